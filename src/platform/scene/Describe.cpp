// Helpers for the automation dump: node paths, visible controls, a subtree's visible texts and buttons.
#include "platform/scene/Describe.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/Button.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"

namespace qv {

namespace {

void CollectTexts(const Node* node, Json& out) {
    if (!IsShown(node)) return;
    if (const Text* t = node->text(); t && t->enabled()) out.push_back(t->text());
    for (const auto& child : node->children()) CollectTexts(child.get(), out);
}

/// A button a finger can reach now: shown, enabled, and some of it in sight. A window still at zero
/// size before the first frame of its pop-in, or a row scrolled out of its list's viewport, is not.
bool Tappable(const Node* node) {
    const Button* b = node->button();
    Rect r;
    return b && b->enabled() && ReachableRect(node, r);
}

void CollectButtons(const Node* node, Json& out) {
    if (!IsShown(node)) return;
    if (Tappable(node)) {
        std::string key = node->name;
        for (int n = 2; out.contains(key); ++n) key = node->name + "#" + std::to_string(n);
        out[key] = node->Path();
    }
    for (const auto& child : node->children()) CollectButtons(child.get(), out);
}

void CollectButtonTexts(const Node* node, Json& out) {
    if (!IsShown(node)) return;
    if (Tappable(node)) {
        std::string key = node->name;
        for (int n = 2; out.contains(key); ++n) key = node->name + "#" + std::to_string(n);
        std::string joined;
        for (const auto& t : ShownTexts(node)) {
            if (!joined.empty()) joined += ' ';
            joined += t.get<std::string>();
        }
        out[key] = joined;
    }
    for (const auto& child : node->children()) CollectButtonTexts(child.get(), out);
}

/// The node's rectangle on the screen: its layer rectangle, through the layer's camera for a world layer.
Rect ScreenRect(const Node* node) {
    Rect r = node->WorldRect();
    const Camera* camera = node->LayerRoot()->camera();
    if (!camera) return r;
    Affine m = camera->WorldToScreenMatrix();
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool ReachableRect(const Node* node, Rect& out) {
    if (!IsShown(node)) return false;
    Vec2 screen = Engine::Get().screenSize();
    Rect r = Rect::Intersect(ScreenRect(node), {0, 0, screen.x, screen.y});
    // The hit test sees nothing of a masked subtree outside its mask.
    for (const Node* p = node->parent(); p; p = p->parent())
        if (const Mask* m = p->mask(); m && m->enabled()) r = Rect::Intersect(r, ScreenRect(p));
    out = r;
    return r.w > 0 && r.h > 0;
}

bool IsShown(const Node* node) { return node && !node->destroyed() && node->activeInHierarchy(); }

Json PathOrNull(const Node* node) {
    if (!node || node->destroyed()) return nullptr;
    return node->Path();
}

Json ShownPathOrNull(const Node* node) { return IsShown(node) ? Json(node->Path()) : Json(nullptr); }

void AddControl(Json& controls, std::string_view name, const Node* node) {
    if (!IsShown(node)) return;
    controls[std::string(name)] = node->Path();
}

Json ShownTexts(const Node* root) {
    Json out = Json::array();
    CollectTexts(root, out);
    return out;
}

Json ShownButtons(const Node* root) {
    Json out = Json::object();
    CollectButtons(root, out);
    return out;
}

Json ShownButtonTexts(const Node* root) {
    Json out = Json::object();
    CollectButtonTexts(root, out);
    return out;
}

}  // namespace qv
