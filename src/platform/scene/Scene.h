// The scene: an ordered list of root layers ("Main", "World", "UI", "Popup"), drawn in that order.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Node.h"

namespace qv {

class Scene {
  public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    /// Adds a layer drawn after the existing ones. A root covers the screen in layout units unless
    /// it carries a Camera, which makes it a world layer.
    Node* AddRoot(std::string name);
    /// The first live root of that name, or nullptr.
    Node* Root(std::string_view name) const;
    /// "UI/Canvas/Panel/TopUI": the first segment names a root.
    Node* Find(std::string_view path) const;
    /// Destroys every root at the end of the frame (scene change). Roots added afterwards are not
    /// affected, and Root() already skips the old ones.
    void Clear();
    /// Frees everything at once (shutdown, tests), OnDestroy first; never call it from inside a frame.
    void ClearNow();
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }

  private:
    friend class Node;
    std::unique_ptr<Node> DetachRoot(Node* root);
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace qv
