// Helpers for the automation dump: node paths, visible controls, a subtree's visible texts and buttons.
#pragma once
#include <string_view>

#include "platform/Json.h"
#include "platform/Math.h"

namespace qv {

class Node;

/// True when the node exists, is not being destroyed and is active in the hierarchy.
bool IsShown(const Node* node);
/// The node's path (Node::Path(), which Scene::Find resolves back to it), or null when there is no
/// live node.
Json PathOrNull(const Node* node);
/// Like PathOrNull, and null as well while the node is hidden (nothing there for a finger to hit).
Json ShownPathOrNull(const Node* node);
/// The part of the node's rectangle a finger can reach, in screen layout units: the rectangle (turned
/// into screen units for a node under a camera) cut to every mask above it and to the screen. False when
/// the node is hidden or nothing of it is in sight (scrolled out of its list, moved off the screen).
bool ReachableRect(const Node* node, Rect& out);
/// Adds `name` → the node's path to `controls` when the node is shown, else nothing.
void AddControl(Json& controls, std::string_view name, const Node* node);
/// The text of every active, enabled Text component under `root` (itself included), in tree order.
Json ShownTexts(const Node* root);
/// Every shown, enabled Button under `root` (itself included) as node name → path, in tree order.
/// A name already taken gets "#2", "#3", … in order of appearance ("Btn", "Btn#2").
Json ShownButtons(const Node* root);
/// The same buttons as ShownButtons, by the same names, each with the shown texts inside it joined by a
/// space ("" for a button that shows only a picture).
Json ShownButtonTexts(const Node* root);

}  // namespace qv
