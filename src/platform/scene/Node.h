// The retained node tree: names, active flags, sibling (draw) order, anchored rectangles and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace qv {

class Image;
class Text;
class Button;
class Mask;
class Canvas;
class Camera;
class ScrollView;
class PointerHandler;
class Animator;

/// One element of the scene. Children are owned (unique_ptr) and drawn in sibling order after their
/// parent. Rectangles follow the anchor model: `anchorMin`/`anchorMax` are fractions of the parent
/// rectangle, `pivot` a fraction of the node's own, `anchoredPosition` the pivot's offset from the
/// anchor reference point and `sizeDelta` the size beyond the anchor span. y grows upwards.
class Node {
  public:
    explicit Node(std::string name = "Node");
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    std::string name, tag;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, anchoredPosition, sizeDelta;
    Vec2 localScale{1, 1};
    float rotation = 0;  ///< degrees, counter-clockwise
    Color color;         ///< rgb tints this node's own graphic; alpha multiplies the whole subtree

    // --- activity --------------------------------------------------------------------------------
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the node; components get OnEnable/OnDisable, behaviours stop their routines.
    void SetActive(bool active);

    // --- hierarchy -------------------------------------------------------------------------------
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// nullptr when out of range.
    Node* GetChild(int i) const;
    /// A '/'-separated path of child names relative to this node (inactive nodes included);
    /// "" is this node. A segment "Name#k" (k >= 2) is the k-th live child named Name, as Path()
    /// writes it. nullptr when a segment is missing.
    Node* Find(std::string_view path) const;
    /// Creates a new last child.
    Node* AddChild(std::string name);
    /// Moves this node to be the last child of `newParent`; with keepWorldPosition its pivot stays
    /// where it was on screen (in the layer's space).
    void SetParent(Node* newParent, bool keepWorldPosition = false);
    /// Adopts a node that has no parent yet as the last child (template instantiation, tests).
    Node* AdoptChild(std::unique_ptr<Node> child);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetSiblingIndex(int index);
    int siblingIndex() const;
    /// "Root/Child/Node" from the top of the tree; Scene::Find resolves it back to this node
    /// ("Row#2" names the second live sibling called "Row").
    std::string Path() const;
    /// This node's own segment of Path().
    std::string PathSegment() const;
    /// True when `other` is this node or one of its ancestors.
    bool IsDescendantOf(const Node* other) const;

    // --- components ------------------------------------------------------------------------------
    /// A component whose class has no Update of its own is never visited by the frame loop.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from Component");
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), HasOwnUpdate<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// This node first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// The nearest ancestor-or-self carrying a T.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- lifetime --------------------------------------------------------------------------------
    /// Marks this node and its subtree for destruction at the end of the frame. From then on it
    /// gets no Update, routines or tweens; OnDestroy runs just before it is freed.
    void Destroy();
    bool destroyed() const { return destroyed_; }

    // --- rectangle and transform -----------------------------------------------------------------
    /// Rectangle size in layout units (stretching anchors follow the parent).
    Vec2 size() const;
    /// Sets sizeDelta so that size() becomes `s`.
    void SetSize(Vec2 s);
    float width() const { return size().x; }
    float height() const { return size().y; }
    /// The pivot's position in the parent's space, relative to the parent's pivot.
    Vec2 localPosition() const;
    void SetLocalPosition(Vec2 p);
    /// The pivot's position in the layer's space (canvas layout units, or world units under a camera).
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 p);
    /// The axis-aligned bounds of the node's rectangle in the layer's space.
    Rect WorldRect() const;
    /// The node's own rectangle relative to its pivot (x, y is the bottom-left corner).
    Rect LocalRect() const;
    /// Local space → the layer's space.
    Affine LocalToLayer() const;
    /// Local rectangle space → parent space.
    Affine LocalMatrix() const;
    /// The top node of the tree this node is in.
    Node* LayerRoot() const;

    /// Layout of one node given its parent's size and rectangle minimum (used by walks that go
    /// top-down and so know the parent already).
    void ComputeLayout(Vec2 parentSize, Vec2 parentRectMin, Vec2& outSize, Vec2& outLocalPos) const;
    /// The rectangle minimum relative to the pivot, for a node of size `s`.
    Vec2 RectMinFor(Vec2 s) const;
    /// Local rectangle space → parent space for a node whose pivot sits at `localPos`.
    Affine LocalMatrixAt(Vec2 localPos) const;
    /// Canvas units → the layer's units (1 unless a canvas matches differently from the screen).
    float CanvasFactor() const;

    // --- engine-side fast access (cached when the component is added) ------------------------------
    Image* image() const { return image_; }
    Text* text() const { return text_; }
    Button* button() const { return button_; }
    Mask* mask() const { return mask_; }
    Canvas* canvas() const { return canvas_; }
    Camera* camera() const { return camera_; }
    ScrollView* scrollView() const { return scroll_; }
    PointerHandler* pointerHandler() const { return pointer_; }
    Animator* animator() const { return animator_; }
    bool isLayerRoot() const { return layerRoot_; }

    /// Tweens bound to this node (the tween system keeps the count so that freeing a node without
    /// tweens costs nothing).
    int boundTweens = 0;

  private:
    friend class Scene;
    friend class Engine;
    friend class Image;
    friend class Text;
    friend class Button;
    friend class Mask;
    friend class Canvas;
    friend class Camera;
    friend class ScrollView;
    friend class PointerHandler;
    friend class Animator;

    void Attach(std::unique_ptr<Component> c, bool updates);
    /// False when T's Update is Component's own, which does nothing; true when T (or a class
    /// between) declares one, or when that cannot be told (an overloaded or hidden Update).
    template <class T>
    static constexpr bool HasOwnUpdate() {
        if constexpr (requires { &T::Update; })
            return !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
        else
            return true;
    }
    void RefreshActive(bool parentActive);
    void MarkDestroyed();
    /// Tells the frame loop which of this node's components are due their Update now.
    void RefreshUpdateLive();
    void CallOnDestroy();
    std::unique_ptr<Node> DetachFromParent();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Image* image_ = nullptr;
    Text* text_ = nullptr;
    Button* button_ = nullptr;
    Mask* mask_ = nullptr;
    Canvas* canvas_ = nullptr;
    Camera* camera_ = nullptr;
    ScrollView* scroll_ = nullptr;
    PointerHandler* pointer_ = nullptr;
    Animator* animator_ = nullptr;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool layerRoot_ = false;
};

}  // namespace qv
