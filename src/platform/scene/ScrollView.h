// Scroll view: drags its content inside its rectangle, with inertia, clamping and drag callbacks.
#pragma once
#include <functional>

#include "platform/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/PointerHandler.h"

namespace qv {

class Node;

class ScrollView : public Component {
  public:
    enum class Movement { Unrestricted, Clamped };

    Node* content = nullptr;   ///< the node that moves (usually a child of the viewport)
    Node* viewport = nullptr;  ///< the visible rectangle; null means this node
    bool horizontal = true, vertical = true;
    Movement movement = Movement::Clamped;
    bool inertia = true;
    /// Fraction of the velocity kept after one second of gliding.
    float decelerationRate = 0.135f;
    Vec2 velocity;  ///< layout units per second

    std::function<void(const PointerEvent&)> onBeginDrag, onDrag, onEndDrag;
    std::function<void(Vec2)> onValueChanged;

    bool dragging() const { return dragging_; }
    /// 0..1 across the scrollable range: x 0 = left edge shown, y 0 = bottom edge shown.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    void StopMovement() { velocity = {}; }

    void Update(float dt) override;
    void OnDisable() override;

    // Called by the UI event pass.
    void BeginDrag(const PointerEvent& e);
    void Drag(const PointerEvent& e);
    void EndDrag(const PointerEvent& e);

    ~ScrollView() override;

  protected:
    void OnAttached() override;

  private:
    /// Content and viewport bounds in the content's parent space.
    bool Bounds(Rect& contentRect, Rect& viewRect) const;
    /// Moves the content by `delta` (parent space) and clamps; returns the move applied.
    Vec2 MoveContent(Vec2 delta);
    Vec2 ScreenToParentDelta(Vec2 screenDelta) const;
    bool dragging_ = false;
    bool movedThisFrame_ = false;  ///< a drag event moved the content since the last update
    Vec2 lastDragDelta_;
};

}  // namespace qv
