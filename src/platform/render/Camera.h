// Orthographic camera of a world layer: screen ↔ world ↔ viewport conversions.
#pragma once
#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace qv {

/// Put on a scene root to make it a world layer: its children are placed in world units and drawn
/// through this camera. `orthoSize` is half the visible height in world units; the screen is the
/// window in layout units (y up, (0, 0) bottom-left), the viewport is the screen in fractions 0..1.
class Camera : public Component {
  public:
    Vec2 position;
    float orthoSize = 640;

    ~Camera() override;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 WorldToViewport(Vec2 world) const;
    Vec2 ViewportToWorld(Vec2 viewport) const;
    /// Layout units per world unit.
    float zoom() const;
    /// World → screen layout units as a transform.
    Affine WorldToScreenMatrix() const;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;
};

}  // namespace qv
