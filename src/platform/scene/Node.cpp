// The node tree: hierarchy edits, activity propagation, deferred destroy and the anchor layout.
#include "platform/scene/Node.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/scene/Canvas.h"

namespace qv {

// Keeps the node tree, where each parent owns its children, and sends activity, destruction and
// layout down through it. Changes of active state or parent end in RefreshActive, which runs the
// component hooks and tells the engine which updates are live. Destroy only flags the subtree and
// queues its top; the last hooks run later through CallOnDestroy. Positions and matrices are
// worked out from the anchors on request, so they follow the fields as they stand at the call. A
// component still registered for updates leaves the engine's list in its destructor, before its
// memory goes.
Component::~Component() {
    if (updateSlot_ >= 0) Engine::Get().UnregisterUpdate(this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag changes before the engine and the hooks are told, so both see the new state, and a
    // hook that sets the same value again returns at once.
    enabled_ = enabled;
    if (updateSlot_ >= 0) Engine::Get().RefreshUpdateLive(this);
    if (!node_ || !node_->activeInHierarchy()) return;
    // Disabling one component is not hiding its node: its routines go on, as in a game engine.
    if (enabled) {
        OnEnable();
    } else {
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy();
}

Node::Node(std::string n) : name(std::move(n)) {}

Node::~Node() {
    // The engine hears of it first, while the children and components are still in place.
    Engine::Get().NodeFreed(this);
    // Children go first so that a subtree is torn down leaves-first, then our own components.
    children_.clear();
    if (boundTweens > 0) Engine::Get().KillTweensOf(this);
    // Emptied here, newest first, while the node's other members still exist: destructors such as
    // ~Image reach back through node() to clear their slot.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    RefreshActive(parentActive);
}

// Carries a change of activity down the tree. A node whose combined state stays the same ends the
// walk there: under a parent being shown, a child with active_ false stays hidden and nothing
// below it is visited.
void Node::RefreshActive(bool parentActive) {
    bool now = parentActive && active_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    RefreshUpdateLive();
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->enabled_) continue;
        if (now) {
            c->OnEnable();
        } else {
            c->OnDisable();
            c->OnDeactivated();
        }
    }
    // The member is read afresh for each child, so if a hook has switched this node again
    // meanwhile, the children get the latest state and not the one this call began with.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

Node* Node::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(i)].get();
}

namespace {

// The first live child of that name, else the first one being destroyed (still there this frame).
const Node* FindChild(const Node* parent, std::string_view name) {
    const Node* dying = nullptr;
    for (const auto& ch : parent->children()) {
        if (ch->name != name) continue;
        if (!ch->destroyed()) return ch.get();
        if (!dying) dying = ch.get();
    }
    return dying;
}

// The count drops only for live children of that name, as the tests before it must pass first:
// with nth 2 the first match leaves 1 and the second reaches 0 and is returned.
const Node* FindNthLiveChild(const Node* parent, std::string_view name, int nth) {
    for (const auto& ch : parent->children())
        if (ch->name == name && !ch->destroyed() && --nth == 0) return ch.get();
    return nullptr;
}

// A decimal ordinal of at most six digits; 0 when the text is anything else.
int ParseOrdinal(std::string_view digits) {
    // Six digits keep n at 999999 or less, so the sum below cannot overflow an int.
    if (digits.empty() || digits.size() > 6) return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// Walks the path one segment at a time from this node's children. Empty segments are skipped, so
// "A//B" equals "A/B", and an empty path gives this node itself. The first segment without a match
// ends the walk with nullptr.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const Node* next = FindChild(cur, seg);
        // "Text#2": the second live child named "Text" (see Path()).
        if (!next) {
            // Tried only after the plain name has failed, so a child really named "Text#2" wins.
            // The last '#' splits the segment, and an ordinal below 2 is refused because Path
            // never writes one.
            size_t hash = seg.rfind('#');
            int nth = hash == std::string_view::npos ? 0 : ParseOrdinal(seg.substr(hash + 1));
            if (nth >= 2) next = FindNthLiveChild(cur, seg.substr(0, hash), nth);
        }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

Node* Node::AddChild(std::string childName) {
    auto child = std::make_unique<Node>(std::move(childName));
    return AdoptChild(std::move(child));
}

Node* Node::AdoptChild(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    // A child added to a dying parent is flagged as well but not queued, since it is freed
    // together with its owner.
    if (destroyed_ && !raw->destroyed_) raw->MarkDestroyed();
    // Runs last, when the parent link and the list are complete, because it may call hooks. A
    // child moved between two active parents keeps its state and gets no OnEnable or OnDisable.
    raw->RefreshActive(activeInHierarchy_);
    return raw;
}

// Passes ownership to the caller; dropping the result frees this node. The active state is left as
// it was until AdoptChild compares it with the new parent's.
std::unique_ptr<Node> Node::DetachFromParent() {
    if (layerRoot_) return Engine::Get().scene().DetachRoot(this);
    if (!parent_) return nullptr;
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it) {
        if (it->get() == this) {
            // Taken out before the erase, which would otherwise delete the very node this method
            // runs on.
            std::unique_ptr<Node> self = std::move(*it);
            sib.erase(it);
            parent_ = nullptr;
            return self;
        }
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* other) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == other) return true;
    return false;
}

void Node::SetParent(Node* newParent, bool keepWorldPosition) {
    // A scene root has a null parent_, so SetParent(nullptr) without keepWorldPosition also comes
    // here and moves the root to the end of the roots.
    if (newParent == parent_ && !keepWorldPosition) {
        SetAsLastSibling();
        return;
    }
    if (!newParent) {
        Log::Warn("SetParent(nullptr) ignored for " + Path() +
                  ": a node always has a parent or is a scene root");
        return;
    }
    // IsDescendantOf counts the node itself, so this refuses both a node as its own parent and a
    // loop in which nodes would own each other.
    if (newParent->IsDescendantOf(this)) {
        Log::Warn("SetParent ignored: " + newParent->Path() + " is inside " + Path());
        return;
    }
    if (!parent_ && !layerRoot_) {
        Log::Warn("SetParent ignored for the free-standing node " + name + ": use AdoptChild");
        return;
    }
    // Must be read before detaching, while the old parents still shape it. Only the position is
    // restored; rotation and scale then act under the new parent.
    Vec2 world = keepWorldPosition ? WorldPosition() : Vec2{};
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) return;
    // Cleared before the position is restored, as SetWorldPosition and the layout ignore the
    // anchors of a layer root.
    layerRoot_ = false;
    newParent->AdoptChild(std::move(self));
    if (keepWorldPosition) SetWorldPosition(world);
}

void Node::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<Node>>* list = nullptr;
    if (layerRoot_) {
        list = &Engine::Get().scene().roots_;
    } else if (parent_) {
        list = &parent_->children_;
    } else {
        return;
    }
    auto& sib = *list;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
    if (it == sib.end()) return;
    int from = static_cast<int>(it - sib.begin());
    int last = static_cast<int>(sib.size()) - 1;
    int to = std::clamp(index, 0, last);
    if (from == to) return;
    // The target counts places after removal: moving B to 2 in A, B, C, D leaves A, C, D and then
    // gives A, C, B, D.
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    sib.insert(sib.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

int Node::siblingIndex() const {
    const std::vector<std::unique_ptr<Node>>* list = nullptr;
    if (layerRoot_) {
        list = &Engine::Get().scene().roots_;
    } else if (parent_) {
        list = &parent_->children_;
    } else {
        return 0;
    }
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

std::string Node::PathSegment() const {
    if (!parent_ || destroyed_) return name;
    // Siblings may share a name (two "Text" labels, rows of one template): the k-th live one of a
    // name, from the second on, is written "Name#k" so that Find comes back to exactly this node.
    int nth = 0;
    // Counts up to and including this node: among Text, Icon, Text the last one reaches 2 and
    // becomes "Text#2", while the first stays "Text". Dying siblings are passed over, as in Find.
    for (const auto& ch : parent_->children_) {
        if (ch->name == name && !ch->destroyed_) ++nth;
        if (ch.get() == this) break;
    }
    return nth >= 2 ? name + "#" + std::to_string(nth) : name;
}

std::string Node::Path() const {
    std::string p = PathSegment();
    for (const Node* n = parent_; n; n = n->parent_) p = n->PathSegment() + "/" + p;
    return p;
}

void Node::Attach(std::unique_ptr<Component> c, bool updates) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    // The node's slots are filled before Awake, so Awake can already use them. Whether OnEnable
    // follows is decided after Awake, which may have disabled the component or hidden the node.
    raw->OnAttached();
    if (updates && raw->WantsUpdate()) Engine::Get().RegisterUpdate(raw);
    raw->Awake();
    if (activeInHierarchy_ && raw->enabled_ && !destroyed_) raw->OnEnable();
}

void Node::Destroy() {
    // Also true for a node below one already destroyed, so a subtree flagged from above is not
    // queued again piece by piece.
    if (destroyed_) return;
    MarkDestroyed();
    Engine::Get().QueueDestroy(this);
}

void Node::RefreshUpdateLive() {
    for (const auto& c : components_)
        if (c->updateSlot_ >= 0) Engine::Get().RefreshUpdateLive(c.get());
    if (animator_) Engine::Get().RefreshAnimatorLive(animator_);
}

void Node::MarkDestroyed() {
    destroyed_ = true;
    // Stops the updates at once, though the node stays in the tree and its hooks have not run yet.
    RefreshUpdateLive();
    for (auto& ch : children_) ch->MarkDestroyed();
}

void Node::CallOnDestroy() {
    // Children are told before their parent, so a parent's OnDestroy runs after those below it.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->CallOnDestroy();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyCalled_) continue;
        // Set before the hooks, so a component gets them once even if the walk comes by again.
        c->destroyCalled_ = true;
        if (activeInHierarchy_ && c->enabled_) {
            c->OnDisable();
            c->OnDeactivated();
        }
        c->OnDestroy();
    }
}

// --- layout ------------------------------------------------------------------------------------------

Vec2 Node::RectMinFor(Vec2 s) const {
    if (layerRoot_) return {};
    return {-pivot.x * s.x, -pivot.y * s.y};
}

void Node::ComputeLayout(Vec2 parentSize, Vec2 parentRectMin, Vec2& outSize, Vec2& outLocalPos) const {
    if (layerRoot_) {
        outSize = camera_ ? Vec2{} : Engine::Get().screenSize();
        outLocalPos = {};
        return;
    }
    if (canvas_) {
        outSize = canvas_->size();
        // A canvas ignores its anchors: its size is in canvas units, and the factor turns that
        // into the parent's units so that its lower corner falls on parentRectMin.
        outLocalPos = parentRectMin + pivot * outSize * CanvasFactor();
        return;
    }
    Vec2 span = anchorMax - anchorMin;
    // The position is that of the pivot in the parent's space. Across a parent 400 wide starting
    // at -200, anchors 0 to 1, pivot 0.5, sizeDelta -20 and anchoredPosition 10 give a width of
    // 380 and a position of -200 + 200 + 10 = 10.
    outSize = span * parentSize + sizeDelta;
    Vec2 ref = anchorMin + span * pivot;
    outLocalPos = parentRectMin + ref * parentSize + anchoredPosition;
}

Vec2 Node::size() const {
    if (layerRoot_) return camera_ ? Vec2{} : Engine::Get().screenSize();
    if (canvas_) return canvas_->size();
    Vec2 span = anchorMax - anchorMin;
    // With both anchors together the parent's size has no part in it, which saves the climb.
    if (span.x == 0 && span.y == 0) return sizeDelta;
    Vec2 ps = parent_ ? parent_->size() : Vec2{};
    return span * ps + sizeDelta;
}

void Node::SetSize(Vec2 s) {
    Vec2 span = anchorMax - anchorMin;
    if (span.x == 0 && span.y == 0) {
        sizeDelta = s;
        return;
    }
    Vec2 ps = parent_ ? parent_->size() : Vec2{};
    // Solves size() for sizeDelta: 380 wanted across a fully stretched parent of 400 gives -20.
    sizeDelta = s - span * ps;
}

Vec2 Node::localPosition() const {
    // A rig's parts are posed when something looks at them, not every frame: bring this one up to date.
    if (parent_ && parent_->animator_) parent_->animator_->Pose();
    Vec2 ps, pmin;
    if (parent_) {
        ps = parent_->size();
        pmin = parent_->RectMinFor(ps);
    }
    Vec2 s, lp;
    ComputeLayout(ps, pmin, s, lp);
    return lp;
}

void Node::SetLocalPosition(Vec2 p) {
    if (layerRoot_) return;
    // The anchored position enters the layout as a plain sum, so adding the missing distance lands
    // exactly on p without touching the anchors.
    anchoredPosition += p - localPosition();
}

float Node::CanvasFactor() const {
    if (!canvas_) return 1;
    float layout = Engine::Get().layoutScale();
    // Canvas units to layer units: a canvas scale of 1.5 over a layout scale of 1 gives 1.5. A
    // layout scale of zero falls back to 1 instead of dividing.
    return layout > 0 ? canvas_->scale() / layout : 1;
}

Affine Node::LocalMatrixAt(Vec2 localPos) const {
    if (canvas_) {
        // A canvas node's own rotation and localScale are not used.
        float k = CanvasFactor();
        return Affine::TRS(localPos, 0, {k, k});
    }
    return Affine::TRS(localPos, rotation, localScale);
}

Affine Node::LocalMatrix() const {
    return LocalMatrixAt(localPosition());
}

Affine Node::LocalToLayer() const {
    // Laid out from the top down, so that every rectangle's size is found once (size() on its own
    // climbs to the top again for each level that stretches); multiplied from the bottom up as ever.
    constexpr int kMaxDepth = 32;
    const Node* chain[kMaxDepth];
    float posX[kMaxDepth], posY[kMaxDepth];
    int depth = 0;
    for (const Node* n = this; n; n = n->parent_) {
        // Reached only by a 33rd level, which the arrays cannot hold; this way gives the same
        // matrix but repeats the climb for each level.
        if (depth == kMaxDepth) {
            Affine m = LocalMatrix();
            for (const Node* up = parent_; up; up = up->parent_) m = up->LocalMatrix() * m;
            return m;
        }
        chain[depth++] = n;
    }
    Vec2 parentSize, parentMin;
    for (int i = depth - 1; i >= 0; --i) {
        const Node* n = chain[i];
        // Posing may change the fields ComputeLayout reads, so it has to come first.
        if (n->parent_ && n->parent_->animator_) n->parent_->animator_->Pose();
        Vec2 s, lp;
        n->ComputeLayout(parentSize, parentMin, s, lp);
        posX[i] = lp.x;
        posY[i] = lp.y;
        parentSize = s;
        parentMin = n->RectMinFor(s);
    }
    Affine m = LocalMatrixAt({posX[0], posY[0]});
    for (int i = 1; i < depth; ++i) {
        const Node* n = chain[i];
        // Most levels only move what is under them: the product with a pure shift is the sum.
        if (!n->canvas_ && n->rotation == 0 && n->localScale.x == 1 && n->localScale.y == 1) {
            m.tx += posX[i];
            m.ty += posY[i];
        } else {
            // The parent's matrix goes on the left, so a point passes through the inner levels
            // first.
            m = n->LocalMatrixAt({posX[i], posY[i]}) * m;
        }
    }
    return m;
}

Vec2 Node::WorldPosition() const {
    if (!parent_) return localPosition();
    // The local position is already in the parent's space, so the parent's matrix applies and not
    // this node's own.
    return parent_->LocalToLayer().Apply(localPosition());
}

void Node::SetWorldPosition(Vec2 p) {
    if (layerRoot_) return;
    Vec2 local = parent_ ? parent_->LocalToLayer().Inverse().Apply(p) : p;
    SetLocalPosition(local);
}

// The origin is the pivot: a 200 by 100 node with its pivot in the middle gives -100, -50, 200,
// 100.
Rect Node::LocalRect() const {
    Vec2 s = size();
    Vec2 m = RectMinFor(s);
    return {m.x, m.y, s.x, s.y};
}

// The upright box around the four transformed corners, so a turned node gets more than its own
// area: a square of 100 turned by 45 degrees yields about 141 each way.
Rect Node::WorldRect() const {
    Rect r = LocalRect();
    Affine m = LocalToLayer();
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A node without a parent is its own answer, be it a scene root or a free-standing node.
Node* Node::LayerRoot() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return const_cast<Node*>(n);
}

}  // namespace qv
