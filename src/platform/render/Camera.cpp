// Camera conversions between screen layout units, world units and viewport fractions.
#include "platform/render/Camera.h"

#include "platform/Engine.h"
#include "platform/scene/Node.h"

namespace qv {

// Maps world points to the screen and back, with the camera's position at the screen's centre.
// Every conversion rests on zoom, read from the current screen size at each call, so a resize
// takes effect at once. A node points to one camera, which clears that pointer when destroyed.
Camera::~Camera() {
    if (node() && node()->camera_ == this) node()->camera_ = nullptr;
}

void Camera::OnAttached() {
    // The first camera attached keeps the place.
    if (!node()->camera_) node()->camera_ = this;
}

float Camera::zoom() const {
    float h = Engine::Get().screenSize().y;
    // orthoSize is half the visible height: 1080 layout units at size 5 give 108 per world unit.
    return orthoSize > 0 ? h / (2 * orthoSize) : 1;
}

Affine Camera::WorldToScreenMatrix() const {
    float z = zoom();
    Vec2 half = Engine::Get().screenSize() * 0.5f;
    // The same mapping as WorldToScreen, multiplied out; change both together.
    return {z, 0, 0, z, half.x - position.x * z, half.y - position.y * z};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    return (world - position) * zoom() + Engine::Get().screenSize() * 0.5f;
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    return (screen - Engine::Get().screenSize() * 0.5f) / zoom() + position;
}

Vec2 Camera::WorldToViewport(Vec2 world) const {
    return WorldToScreen(world) / Engine::Get().screenSize();
}

Vec2 Camera::ViewportToWorld(Vec2 viewport) const {
    return ScreenToWorld(viewport * Engine::Get().screenSize());
}

}  // namespace qv
