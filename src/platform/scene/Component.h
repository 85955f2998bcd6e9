// Base of everything attached to a node: lifecycle hooks called by the node and the frame loop.
#pragma once

namespace qv {

class Node;

/// A component lives on exactly one node and dies with it. The frame loop calls Update while the
/// node is active in the hierarchy and the component is enabled.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    /// The node this component is attached to (never null once added).
    Node* node() const { return node_; }

    /// Called once, right after the component has been added to its node.
    virtual void Awake() {}
    /// Called every frame with the scaled frame time while active and enabled. A class that does not
    /// override it costs the frame loop nothing (Node::AddComponent tells).
    virtual void Update(float dt) { (void)dt; }
    /// Called when the component becomes active and enabled (also right after Awake if it is).
    virtual void OnEnable() {}
    /// Called when the component stops being active and enabled.
    virtual void OnDisable() {}
    /// Called at the end of the frame in which its node was destroyed, before it is freed.
    virtual void OnDestroy() {}

    bool enabled() const { return enabled_; }
    /// Enables or disables this component alone (OnEnable/OnDisable follow when the node is active).
    void SetEnabled(bool enabled);
    /// Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;

  protected:
    /// The engine's own components that have nothing to do per frame answer false, so the frame
    /// loop never visits them.
    virtual bool WantsUpdate() const { return true; }
    /// Hook for the engine's components to register themselves with their node or the engine.
    virtual void OnAttached() {}
    /// Runs after OnDisable when the node stops being active in the hierarchy or is destroyed
    /// (behaviours stop their routines here); not when only the component is disabled.
    virtual void OnDeactivated() {}

  private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    int updateSlot_ = -1;
    bool enabled_ = true;
    bool destroyCalled_ = false;
};

}  // namespace qv
