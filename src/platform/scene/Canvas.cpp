// Canvas: registration with the engine and the canvas's scale and size.
#include "platform/scene/Canvas.h"

#include "platform/Engine.h"
#include "platform/scene/Node.h"

namespace qv {

Canvas::~Canvas() {
    Engine::Get().UnregisterCanvas(this);
    if (node() && node()->canvas_ == this) node()->canvas_ = nullptr;
}

void Canvas::OnAttached() {
    if (!node()->canvas_) node()->canvas_ = this;
    Engine::Get().RegisterCanvas(this);
}

float Canvas::scale() const {
    return Engine::Get().CanvasScale(match);
}

Vec2 Canvas::size() const {
    float s = scale();
    auto& e = Engine::Get();
    return {static_cast<float>(e.windowWidth()) / s, static_cast<float>(e.windowHeight()) / s};
}

}  // namespace qv
