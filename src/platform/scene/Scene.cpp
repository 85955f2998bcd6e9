// The scene's root layers: lookup by name and path, deferred clearing.
#include "platform/scene/Scene.h"

namespace qv {

Scene::~Scene() {
    ClearNow();
}

Node* Scene::AddRoot(std::string name) {
    auto root = std::make_unique<Node>(std::move(name));
    root->layerRoot_ = true;
    root->anchorMin = root->anchorMax = root->pivot = {0, 0};
    Node* raw = root.get();
    roots_.push_back(std::move(root));
    return raw;
}

Node* Scene::Root(std::string_view name) const {
    for (const auto& r : roots_)
        if (!r->destroyed() && r->name == name) return r.get();
    return nullptr;
}

Node* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    Node* root = Root(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(path.substr(slash + 1));
}

void Scene::Clear() {
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->Destroy();
}

void Scene::ClearNow() {
    // Every behaviour hears OnDestroy while the whole tree still stands, as a deferred destroy
    // gives it: managers that clear their instance pointers there must not outlive the scene.
    for (size_t i = roots_.size(); i-- > 0;) roots_[i]->CallOnDestroy();
    // Free the last root first so that later layers (popups) go before the ones they refer to.
    while (!roots_.empty()) {
        std::unique_ptr<Node> r = std::move(roots_.back());
        roots_.pop_back();
        r.reset();
    }
}

std::unique_ptr<Node> Scene::DetachRoot(Node* root) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == root) {
            std::unique_ptr<Node> r = std::move(*it);
            roots_.erase(it);
            return r;
        }
    }
    return nullptr;
}

}  // namespace qv
