// Templates: node trees described as JSON ("Prefab/**.json"), nested and overridden, and field binding.
#pragma once
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "platform/scene/Node.h"

namespace qv {

class Template {
  public:
    /// Builds the template at `path` as the last child of `parent`; nullptr if it is missing or
    /// broken (logged).
    static Node* Instantiate(std::string_view path, Node* parent);
    /// Builds a node tree from a template object as the last child of `parent`.
    static Node* FromJson(const nlohmann::ordered_json& j, Node* parent);
    /// Applies the members of a template object to an existing node (only those present).
    static void Apply(Node* node, const nlohmann::ordered_json& j);
};

namespace detail {
void LogMissingField(const Node* root, std::string_view path, const char* what);
}

/// The node at `path` under `root`, or the T component on it. Logs "missing field <path> in <root>"
/// when absent, so a template that lacks what a class needs is found at once.
template <class T>
T* Bind(Node* root, std::string_view path) {
    Node* n = root ? root->Find(path) : nullptr;
    if (!n) {
        detail::LogMissingField(root, path, nullptr);
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Node>) {
        return n;
    } else {
        T* c = n->GetComponent<T>();
        if (!c) detail::LogMissingField(root, path, typeid(T).name());
        return c;
    }
}

}  // namespace qv
