// Pointer and back-key state per frame, the UI hit test and the press / click / drag event pass.
#include "platform/input/Input.h"

#include <SDL.h>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"

namespace qv {

// Turns SDL and scripted input into one pointer state per frame, and that into press, drag and
// click events for scene nodes. Events wait in a queue in layout units; BeginFrame takes entries
// up to one press or release and sets position and phase. DispatchUiEvents reads that state, so it
// has to run after BeginFrame; at a press it hit-tests the scene and remembers one node for the
// click and one for a drag. Later frames work on those raw pointers, which is why ForgetNode,
// Reset and the two switches clear them.
void Input::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) AbandonGesture();
}

void Input::SetUiEnabled(bool enabled) {
    if (uiEnabled_ == enabled) return;
    uiEnabled_ = enabled;
    if (!enabled) AbandonGesture();
}

void Input::AbandonGesture() {
    // A gesture in progress is abandoned: nothing clicks when input comes back.
    if (pressNode_ && pressNode_->button()) pressNode_->button()->pressed_ = false;
    // Cleared before the callback: a handler that turns input back on starts from nothing.
    Node* drag = dragging_ ? dragNode_ : nullptr;
    pressNode_ = dragNode_ = nullptr;
    dragging_ = false;
    eligibleForClick_ = false;
    // Whoever was dragging hears that the drag ended, or it would keep a lifted piece forever.
    if (drag && !drag->destroyed()) {
        PointerEvent ev{position_, pressPos_, {}};
        if (ScrollView* sv = drag->scrollView(); sv && sv->enabled()) {
            sv->EndDrag(ev);
        } else if (PointerHandler* p = drag->pointerHandler(); p && p->onEndDrag) {
            // Runs on a copy, because the handler may replace its own onEndDrag or destroy the
            // node while it is executing. The other handler calls in the event pass do the same.
            auto fn = p->onEndDrag;
            fn(ev);
        }
    }
}

// Nulls the node pointers without touching the nodes or calling a handler, unlike AbandonGesture,
// so it works when the nodes are already gone. With mouseDown_ and fingerId_ cleared, HandleEvent
// ignores the release of a button or finger still held.
void Input::Reset() {
    enabled_ = true;
    uiEnabled_ = true;
    queue_.clear();
    backQueued_ = 0;
    fingerId_ = -1;
    mouseDown_ = false;
    phase_ = Phase::None;
    pressed_ = back_ = false;
    pressNode_ = dragNode_ = nullptr;
    dragging_ = eligibleForClick_ = false;
}

// Has to run before the node's memory goes. Losing the drag node ends the drag without a callback;
// a press on another node stays and can still click if no drag had begun.
void Input::ForgetNode(Node* n) {
    if (pressNode_ == n) pressNode_ = nullptr;
    if (dragNode_ == n) {
        dragNode_ = nullptr;
        dragging_ = false;
    }
}

// Flips y against the window height, then divides by the scale: with a height of 1000 and a scale
// of 2, pixel (100, 200) becomes (50, 400).
Vec2 Input::WindowToLayout(float px, float py) const {
    auto& e = Engine::Get();
    float s = e.layoutScale();
    return {px / s, (static_cast<float>(e.windowHeight()) - py) / s};
}

void Input::InjectPointer(Phase phase, Vec2 position) {
    switch (phase) {
        case Phase::Began:
            queue_.push_back({EvKind::Down, position});
            break;
        case Phase::Moved:
            queue_.push_back({EvKind::Move, position});
            break;
        case Phase::Ended:
            queue_.push_back({EvKind::Up, position});
            break;
        default:
            break;
    }
}

void Input::InjectBack() {
    ++backQueued_;
}

void Input::HandleEvent(const SDL_Event& e) {
    auto& eng = Engine::Get();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; taking those would
            // queue a touch twice. A mouse press while a finger is down is ignored too, so one
            // device owns the pointer at a time.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerId_ >= 0)
                break;
            mouseDown_ = true;
            queue_.push_back({EvKind::Down, WindowToLayout(static_cast<float>(e.button.x),
                                                           static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerId_ >= 0) break;
            queue_.push_back({EvKind::Move, WindowToLayout(static_cast<float>(e.motion.x),
                                                           static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            // Without mouseDown_ the press was refused or dropped by Reset, so this release must
            // not end a press made by a finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            queue_.push_back(
                {EvKind::Up, WindowToLayout(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_FINGERDOWN:
            if (fingerId_ >= 0 || mouseDown_) break;
            fingerId_ = static_cast<int64_t>(e.tfinger.fingerId);
            queue_.push_back(
                {EvKind::Down, WindowToLayout(e.tfinger.x * static_cast<float>(eng.windowWidth()),
                                              e.tfinger.y * static_cast<float>(eng.windowHeight()))});
            break;
        case SDL_FINGERMOTION:
            if (static_cast<int64_t>(e.tfinger.fingerId) != fingerId_) break;
            queue_.push_back(
                {EvKind::Move, WindowToLayout(e.tfinger.x * static_cast<float>(eng.windowWidth()),
                                              e.tfinger.y * static_cast<float>(eng.windowHeight()))});
            break;
        case SDL_FINGERUP:
            if (static_cast<int64_t>(e.tfinger.fingerId) != fingerId_) break;
            fingerId_ = -1;
            queue_.push_back(
                {EvKind::Up, WindowToLayout(e.tfinger.x * static_cast<float>(eng.windowWidth()),
                                            e.tfinger.y * static_cast<float>(eng.windowHeight()))});
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                ++backQueued_;
            break;
        default:
            break;
    }
}

void Input::BeginFrame() {
    back_ = false;
    // Two back presses that arrive together show up in two successive frames instead of merging
    // into one.
    if (backQueued_ > 0) {
        --backQueued_;
        back_ = true;
    }
    if (phase_ == Phase::Ended) phase_ = Phase::None;
    bool transition = false, moved = false;
    size_t i = 0;
    // Takes moves until the first press or release that changes the state. With Down, Move, Up
    // queued, this frame reports Began at the press position; the next applies the move, then
    // reports Ended. A quick tap thus spans two frames even if all of it arrived at once.
    for (; i < queue_.size(); ++i) {
        const Ev& ev = queue_[i];
        if (ev.kind == EvKind::Move) {
            if (pressed_ && !(ev.pos == position_)) moved = true;
            position_ = ev.pos;
            continue;
        }
        if (ev.kind == EvKind::Down) {
            if (pressed_) continue;
            pressed_ = true;
            phase_ = Phase::Began;
        } else {
            if (!pressed_) continue;
            pressed_ = false;
            phase_ = Phase::Ended;
        }
        position_ = ev.pos;
        transition = true;
        ++i;
        break;  // later moves belong to the next frame, so a press is hit where it began
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!transition) phase_ = pressed_ ? (moved ? Phase::Moved : Phase::Stationary) : Phase::None;
    // The queue and press state are still worked through while input is off, so a release is not
    // missed; a back press falling in such a frame is used up and not reported later.
    if (!enabled_) {
        back_ = false;
    }
}

// --- hit test --------------------------------------------------------------------------------------------

namespace {

// Walks a node tree depth first and collects the raycast targets under the point, parents before
// children and earlier siblings before later ones. The last entry is therefore the topmost.
struct HitWalk {
    Vec2 point;  // screen layout units
    std::vector<Node*>* out;

    void Visit(Node* n, const Affine& parentM, Vec2 parentSize, Vec2 parentMin, const Rect* clip) {
        if (!n->activeSelf() || n->destroyed()) return;
        Vec2 size, lp;
        n->ComputeLayout(parentSize, parentMin, size, lp);
        Affine m = parentM * n->LocalMatrixAt(lp);
        Vec2 rmin = n->RectMinFor(size);
        bool inside = false;
        bool needInside = false;
        const bool target = (n->image() && n->image()->raycastTarget && n->image()->enabled()) ||
                            (n->text() && n->text()->raycastTarget && n->text()->enabled());
        needInside = target || n->mask();
        if (needInside) {
            // Bringing the point into the node's own space keeps the test exact for rotated and
            // scaled nodes; edges count as inside.
            Vec2 local = m.Inverse().Apply(point);
            inside = local.x >= rmin.x && local.x <= rmin.x + size.x && local.y >= rmin.y &&
                     local.y <= rmin.y + size.y;
        }
        if (target && inside && (!clip || clip->Contains(point))) out->push_back(n);
        Rect childClip;
        const Rect* cc = clip;
        if (n->mask() && n->mask()->enabled()) {
            if (!inside) return;  // nothing under a mask can be hit outside it
            // The clip passed down is the upright box around the four transformed corners. For a
            // 100 by 100 mask turned by 45 degrees it is about 141 wide, larger than the mask, so
            // the exact limit is the inside test above.
            Vec2 c[4] = {m.Apply(rmin), m.Apply({rmin.x + size.x, rmin.y}),
                         m.Apply({rmin.x, rmin.y + size.y}), m.Apply(rmin + size)};
            float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
            for (const Vec2& v : c) {
                x0 = std::min(x0, v.x);
                x1 = std::max(x1, v.x);
                y0 = std::min(y0, v.y);
                y1 = std::max(y1, v.y);
            }
            childClip = {x0, y0, x1 - x0, y1 - y0};
            if (clip) childClip = Rect::Intersect(childClip, *clip);
            cc = &childClip;
        }
        for (size_t i = 0; i < n->children().size(); ++i) Visit(n->children()[i].get(), m, size, rmin, cc);
    }
};

// Climbs to the nearest node that takes presses, so hitting a label inside a button finds the
// button. interactable is not asked here: an enabled button that is not interactable still takes
// the press and keeps it from its ancestors.
Node* PressTarget(Node* n) {
    for (; n; n = n->parent()) {
        if ((n->button() && n->button()->enabled()) ||
            (n->pointerHandler() && n->pointerHandler()->enabled()))
            return n;
    }
    return nullptr;
}

// Searched separately from the press target: for a plain button inside a scroll view, the press
// goes to the button and the drag to the scroll view.
Node* DragTarget(Node* n) {
    for (; n; n = n->parent()) {
        if (n->scrollView() && n->scrollView()->enabled()) return n;
        if (n->pointerHandler() && n->pointerHandler()->enabled() && n->pointerHandler()->handlesDrag())
            return n;
    }
    return nullptr;
}

}  // namespace

std::vector<Input::Hit> Input::RaycastUI(Vec2 screenPoint) const {
    // Hits are tested against what the screen shows: the rigs as posed now.
    Engine::Get().PoseAnimators();
    std::vector<Node*> nodes;
    HitWalk walk{screenPoint, &nodes};
    for (const auto& root : Engine::Get().scene().roots()) {
        Node* r = root.get();
        Affine layer = r->camera() ? r->camera()->WorldToScreenMatrix() : Affine{};
        walk.Visit(r, layer, {}, {}, nullptr);
    }
    std::vector<Hit> hits;
    hits.reserve(nodes.size());
    // Copied back to front, which puts the topmost node first.
    for (size_t i = nodes.size(); i-- > 0;) hits.push_back({nodes[i], nodes[i]->tag});
    return hits;
}

Node* Input::RaycastTop(Vec2 screenPoint) const {
    Engine::Get().PoseAnimators();
    std::vector<Node*> nodes;
    HitWalk walk{screenPoint, &nodes};
    for (const auto& root : Engine::Get().scene().roots()) {
        Node* r = root.get();
        Affine layer = r->camera() ? r->camera()->WorldToScreenMatrix() : Affine{};
        walk.Visit(r, layer, {}, {}, nullptr);
    }
    return nodes.empty() ? nullptr : nodes.back();
}

// --- UI event pass ---------------------------------------------------------------------------------------

void Input::DispatchUiEvents() {
    if (!enabled_ || !uiEnabled_) return;
    PointerEvent ev{position_, pressPos_, {}};
    if (phase_ == Phase::Began) {
        Node* top = RaycastTop(position_);
        pressNode_ = PressTarget(top);
        dragNode_ = DragTarget(top);
        pressPos_ = lastPos_ = position_;
        dragging_ = false;
        eligibleForClick_ = true;
        ev.pressPosition = pressPos_;
        if (pressNode_) {
            if (Button* b = pressNode_->button(); b && b->interactable) b->pressed_ = true;
            if (PointerHandler* p = pressNode_->pointerHandler(); p && p->onPointerDown) {
                auto fn = p->onPointerDown;
                fn(ev);
            }
        }
        return;
    }
    // Movement first, also in the frame of the release: moves and the release can arrive together.
    if (phase_ == Phase::Moved || phase_ == Phase::Stationary || phase_ == Phase::Ended) {
        // With the press at (100, 100), a pointer at (106, 108) is exactly 10 away and starts the
        // drag. The first delta is the whole (6, 8), so the movement below the threshold is not
        // lost.
        if (!dragging_ && dragNode_ && Vec2::Distance(position_, pressPos_) >= kDragThreshold) {
            dragging_ = true;
            eligibleForClick_ = false;
            if (pressNode_ && pressNode_->button()) pressNode_->button()->pressed_ = false;
            ev.delta = position_ - pressPos_;
            Node* d = dragNode_;
            if (ScrollView* sv = d->scrollView(); sv && sv->enabled()) {
                sv->BeginDrag(ev);
                sv->Drag(ev);
            } else if (PointerHandler* p = d->pointerHandler()) {
                if (p->onBeginDrag) {
                    auto fn = p->onBeginDrag;
                    fn(ev);
                }
                // onBeginDrag may have switched input off, which abandons the gesture and clears
                // dragNode_; onDrag must not follow then.
                if (dragNode_ == d && p->onDrag) {
                    auto fn = p->onDrag;
                    fn(ev);
                }
            }
        } else if (dragging_ && dragNode_ && !(position_ == lastPos_)) {
            ev.delta = position_ - lastPos_;
            if (ScrollView* sv = dragNode_->scrollView(); sv && sv->enabled()) {
                sv->Drag(ev);
            } else if (PointerHandler* p = dragNode_->pointerHandler(); p && p->onDrag) {
                auto fn = p->onDrag;
                fn(ev);
            }
        }
        lastPos_ = position_;
        if (phase_ != Phase::Ended) return;
    }
    if (phase_ == Phase::Ended) {
        // The gesture state is cleared before a handler runs: one that switches input off here
        // would otherwise reach AbandonGesture with the drag still set and end it twice.
        Node* press = pressNode_;
        Node* drag = dragging_ ? dragNode_ : nullptr;
        bool click = eligibleForClick_;
        pressNode_ = dragNode_ = nullptr;
        dragging_ = false;
        eligibleForClick_ = false;
        ev.delta = {};
        if (drag) {
            if (ScrollView* sv = drag->scrollView(); sv && sv->enabled()) {
                sv->EndDrag(ev);
            } else if (PointerHandler* p = drag->pointerHandler()) {
                if (p->onEndDrag) {
                    auto fn = p->onEndDrag;
                    fn(ev);
                }
            }
        }
        if (!press) return;
        // The handlers above may have destroyed the pressed node; ForgetNode cannot run before the
        // end of the frame, but destroyed() tells.
        if (press->destroyed()) return;
        Node* releaseTarget = PressTarget(RaycastTop(position_));
        Button* b = press->button();
        if (b) b->pressed_ = false;
        // Also sent when the pointer was released elsewhere or the press turned into a drag, so a
        // handler can undo what it did in onPointerDown.
        if (PointerHandler* p = press->pointerHandler(); p && p->onPointerUp) {
            auto fn = p->onPointerUp;
            fn(ev);
        }
        // A click needs press and release to lead to the same node with no drag between. The
        // node's state is checked again because onPointerUp may have destroyed or hidden it.
        if (!click || releaseTarget != press || press->destroyed() || !press->activeInHierarchy()) return;
        if (b && b->interactable && b->enabled() && b->onClick) {
            auto fn = b->onClick;
            fn();
        }
        // A button and a pointer handler on one node both get the click, the button first; its
        // onClick may destroy the node, hence the renewed check.
        if (PointerHandler* p = press->pointerHandler();
            p && p->enabled() && p->onClick && !press->destroyed()) {
            auto fn = p->onClick;
            fn(ev);
        }
    }
}

}  // namespace qv
