// Pointer callbacks on any node: down, up, click, drag begin / drag / drag end (from the UI event pass).
#pragma once
#include <functional>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace qv {

/// Pointer data handed to the callbacks, in screen layout units (y up).
struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;  ///< movement since the previous callback of this gesture
};

/// The topmost raycast target under the pointer, or its nearest ancestor with a handler, receives
/// the press; a drag starts once the pointer has moved `kDragThreshold` units and then goes to the
/// nearest handler with drag callbacks. A drag cancels the click.
class PointerHandler : public Component {
  public:
    std::function<void(const PointerEvent&)> onPointerDown, onPointerUp, onClick;
    std::function<void(const PointerEvent&)> onBeginDrag, onDrag, onEndDrag;

    bool handlesDrag() const { return onBeginDrag || onDrag || onEndDrag; }
    ~PointerHandler() override;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;
};

}  // namespace qv
