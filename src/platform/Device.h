// The device services the game asks for: opening an external web address.
#pragma once
#include <string>
#include <string_view>

namespace qv {

class Device {
public:
    /// Opens an http(s) address in the system's browser; in headless and offscreen runs it is only
    /// remembered. False (logged) for an empty or non-web address.
    static bool OpenUrl(std::string_view url);
    /// The address last asked for, opened or remembered (empty if none).
    static const std::string& LastOpenedUrl();
    static void ResetLastOpenedUrl();
};

}  // namespace qv
