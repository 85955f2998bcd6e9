// Helpers for the automation dump: node paths, visible controls, a subtree's visible texts and buttons.
#include "platform/scene/Describe.h"

#include <string>

#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"

namespace qv {

namespace {

void CollectTexts(const Node* node, Json& out) {
    if (!IsShown(node)) return;
    if (const Text* t = node->text(); t && t->enabled()) out.push_back(t->text());
    for (const auto& child : node->children()) CollectTexts(child.get(), out);
}

void CollectButtons(const Node* node, Json& out) {
    if (!IsShown(node)) return;
    if (const Button* b = node->button(); b && b->enabled()) {
        std::string key = node->name;
        for (int n = 2; out.contains(key); ++n) key = node->name + "#" + std::to_string(n);
        out[key] = node->Path();
    }
    for (const auto& child : node->children()) CollectButtons(child.get(), out);
}

void CollectButtonTexts(const Node* node, Json& out) {
    if (!IsShown(node)) return;
    if (const Button* b = node->button(); b && b->enabled()) {
        std::string key = node->name;
        for (int n = 2; out.contains(key); ++n) key = node->name + "#" + std::to_string(n);
        std::string joined;
        for (const auto& t : ShownTexts(node)) joined += (joined.empty() ? "" : " ") + t.get<std::string>();
        out[key] = joined;
    }
    for (const auto& child : node->children()) CollectButtonTexts(child.get(), out);
}

}  // namespace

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
