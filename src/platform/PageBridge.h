// What the page around a browser build asks of the game: the automation dump and where a node is on screen.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Math.h"

namespace qv {

/// The host fills these in while the game runs. The browser build hands them to the page's script as
/// `window.quorvandell.dump()` and `locate(path)`; the desktop has no page and never calls them.
struct PageBridge {
    /// The dump as JSON text, the same a `dump` command writes.
    static std::function<std::string()> dump;
    /// The centre of the shown node at `path`, in layout units (y up); nullopt when there is none.
    static std::function<std::optional<Vec2>(const std::string& path)> locate;
};

}  // namespace qv
