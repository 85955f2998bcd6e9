// Scroll view dragging, clamping, inertia and normalized position.
#include "platform/scene/ScrollView.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/scene/Node.h"

namespace qv {

// The node caches one ScrollView pointer; it is cleared only if it is this one, so a second scroll
// view on the node can go without unhooking the first.
ScrollView::~ScrollView() {
    if (node() && node()->scroll_ == this) node()->scroll_ = nullptr;
}

void ScrollView::OnAttached() {
    if (!node()->scroll_) node()->scroll_ = this;
}

// Drag and EndDrag check dragging_, so the rest of an interrupted gesture is ignored, and no old
// glide resumes on re-enabling.
void ScrollView::OnDisable() {
    dragging_ = false;
    velocity = {};
}

// Returns false, with both outputs untouched, when there is no content or it has no parent to
// measure in.
bool ScrollView::Bounds(Rect& contentRect, Rect& viewRect) const {
    if (!content || !content->parent()) return false;
    Node* view = viewport ? viewport : node();
    Node* parent = content->parent();
    // Content: its rectangle in the parent space (no rotation assumed for scroll content).
    Rect lr = content->LocalRect();
    Affine cm = content->LocalMatrix();
    // Two opposite corners are enough without rotation; min and fabs put the rectangle right when
    // a negative scale swaps them.
    Vec2 a = cm.Apply({lr.x, lr.y}), b = cm.Apply({lr.x + lr.w, lr.y + lr.h});
    contentRect = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    // Viewport: into the same space.
    Rect vr = view->LocalRect();
    // The viewport need not be the content's parent, so its corners go up to layer space and back
    // down into the parent's.
    Affine toParent = parent->LocalToLayer().Inverse() * view->LocalToLayer();
    Vec2 c = toParent.Apply({vr.x, vr.y}), d = toParent.Apply({vr.x + vr.w, vr.y + vr.h});
    viewRect = {std::min(c.x, d.x), std::min(c.y, d.y), std::fabs(d.x - c.x), std::fabs(d.y - c.y)};
    return true;
}

// Moves first, then measures and pushes back by the overshoot. With the view at y 0..200 and
// content at -300..200, a delta of -50 puts the content top at 150, so fix.y is 50 and the
// returned move is 0.
Vec2 ScrollView::MoveContent(Vec2 delta) {
    if (!content) return {};
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    Vec2 before = content->anchoredPosition;
    content->anchoredPosition += delta;
    Rect cr, vr;
    if (movement == Movement::Clamped && Bounds(cr, vr)) {
        Vec2 fix;
        if (cr.w <= vr.w) {
            fix.x = vr.x - cr.x;  // smaller than the view: keep it at the left edge
        } else if (cr.x > vr.x) {
            fix.x = vr.x - cr.x;
        } else if (cr.x + cr.w < vr.x + vr.w) {
            fix.x = (vr.x + vr.w) - (cr.x + cr.w);
        }
        if (cr.h <= vr.h) {
            fix.y = (vr.y + vr.h) - (cr.y + cr.h);  // smaller: keep it at the top
        } else if (cr.y > vr.y) {
            fix.y = vr.y - cr.y;
        } else if (cr.y + cr.h < vr.y + vr.h) {
            fix.y = (vr.y + vr.h) - (cr.y + cr.h);
        }
        if (!horizontal) fix.x = 0;
        if (!vertical) fix.y = 0;
        content->anchoredPosition += fix;
    }
    Vec2 moved = content->anchoredPosition - before;
    if ((moved.x != 0 || moved.y != 0) && onValueChanged) onValueChanged(normalizedPosition());
    return moved;
}

Vec2 ScrollView::ScreenToParentDelta(Vec2 screenDelta) const {
    if (!content || !content->parent()) return screenDelta;
    Affine m = content->parent()->LocalToLayer().Inverse();
    // Converted as a vector because a delta has no origin: under a parent scaled by 2, a drag of
    // 10 becomes 5.
    return m.ApplyVector(screenDelta);
}

void ScrollView::BeginDrag(const PointerEvent& e) {
    dragging_ = true;
    velocity = {};
    lastDragDelta_ = {};
    if (onBeginDrag) onBeginDrag(e);
}

void ScrollView::Drag(const PointerEvent& e) {
    if (!dragging_) return;
    Vec2 moved = MoveContent(ScreenToParentDelta(e.delta));
    float dt = Engine::Get().unscaledDeltaTime();
    // Skips the division when no time has passed. The blend weight is dt * 10, so a 0.02 s frame
    // takes 20% of the new speed and 0.1 s or more replaces it.
    if (dt > 0) {
        Vec2 v = moved / dt;
        velocity = Vec2::Lerp(velocity, v, std::min(1.0f, dt * 10));
    }
    movedThisFrame_ = true;
    if (onDrag) onDrag(e);
}

void ScrollView::EndDrag(const PointerEvent& e) {
    if (!dragging_) return;
    dragging_ = false;
    if (!inertia) velocity = {};
    if (onEndDrag) onEndDrag(e);
}

void ScrollView::Update(float) {
    if (dragging_) {
        // A finger held still carries the list at no speed: one that rests before it lifts leaves
        // the list where it is (a frame without a move counts as a move of nothing).
        if (!movedThisFrame_)
            velocity = Vec2::Lerp(velocity, {}, std::min(1.0f, Engine::Get().unscaledDeltaTime() * 10));
        movedThisFrame_ = false;
        return;
    }
    if (!inertia || !content) return;
    if (velocity.SqrLength() < 1) {
        velocity = {};
        return;
    }
    float dt = Engine::Get().unscaledDeltaTime();
    Vec2 moved = MoveContent(velocity * dt);
    // Raising the rate to dt makes the decay over a second the same at any frame rate.
    velocity *= std::pow(decelerationRate, dt);
    // Hitting an edge stops the glide on that axis.
    if (std::fabs(moved.x) < std::fabs(velocity.x * dt) * 0.5f) velocity.x = 0;
    // At 600 units/s, dt 0.02 and rate 0.135, the decayed step is about 11.5; a clamped move of 5
    // is under half of that, so the glide ends.
    if (std::fabs(moved.y) < std::fabs(velocity.y * dt) * 0.5f) velocity.y = 0;
}

Vec2 ScrollView::normalizedPosition() const {
    Rect cr, vr;
    if (!Bounds(cr, vr)) return {};
    Vec2 r;
    r.x = cr.w > vr.w ? Clamp01((vr.x - cr.x) / (cr.w - vr.w)) : 0;
    // Content that fits reports 1, matching MoveContent, which holds it at the top.
    r.y = cr.h > vr.h ? Clamp01((vr.y - cr.y) / (cr.h - vr.h)) : 1;
    return r;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    Rect cr, vr;
    if (!Bounds(cr, vr)) return;
    Vec2 delta;
    if (cr.w > vr.w) delta.x = (vr.x - Clamp01(p.x) * (cr.w - vr.w)) - cr.x;
    if (cr.h > vr.h) delta.y = (vr.y - Clamp01(p.y) * (cr.h - vr.h)) - cr.y;
    // MoveContent drops the delta of a locked axis, so both are unlocked for this call and then
    // restored.
    bool h = horizontal, v = vertical;
    horizontal = vertical = true;
    MoveContent(delta);
    horizontal = h;
    vertical = v;
}

}  // namespace qv
