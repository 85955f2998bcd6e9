// Node tree: paths, sibling order, activity hooks and who gets Update, deferred destroy, anchors and
// pivots to world rectangles.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

using namespace qv;

namespace {

/// Records its lifecycle calls into a shared journal.
struct Probe : Behaviour {
    // Each hook writes its entry as name, colon, hook, so one journal shared by several probes
    // shows the order of calls across nodes. The probe only borrows the journal pointer, so the
    // vector has to outlive the probe.
    explicit Probe(std::vector<std::string>* j, std::string id) : journal(j), name(std::move(id)) {}
    std::vector<std::string>* journal;
    std::string name;
    int updates = 0;
    // Optional. Tests assign it after AddComponent and can set it back to nullptr to silence it.
    std::function<void()> onUpdate;
    void Awake() override { journal->push_back(name + ":awake"); }
    void OnEnable() override { journal->push_back(name + ":enable"); }
    void OnDisable() override { journal->push_back(name + ":disable"); }
    void OnDestroy() override { journal->push_back(name + ":destroy"); }
    // The count goes up before the callback runs, so a probe without a callback still counts its
    // frames.
    void Update(float) override {
        ++updates;
        if (onUpdate) onUpdate();
    }
};

// One journal serves all probes of a test, and tests clear it when they want to compare only the
// hooks that follow.
class NodeTest : public test::EngineTest {
protected:
    /// The probes' journal outlives the scene, which the fixture's teardown frees.
    std::vector<std::string> j;
};

}  // namespace

// A path given to the scene starts with a root's name, while a path given to a node starts below
// that node. The panel is hidden before any lookup, so each match under it shows that activity
// plays no part in the search.
TEST_F(NodeTest, FindFollowsPathsThroughInactiveNodes) {
    Node* canvas = MakeCanvas();
    Node* panel = canvas->AddChild("Panel");
    Node* top = panel->AddChild("TopUI");
    panel->SetActive(false);
    EXPECT_EQ(scene().Find("UI/Canvas/Panel/TopUI"), top);
    EXPECT_EQ(canvas->Find("Panel/TopUI"), top);
    EXPECT_EQ(canvas->Find(""), canvas);
    EXPECT_EQ(scene().Find("UI"), canvas->parent());
    EXPECT_EQ(scene().Find("UI/Canvas/Panel/Nope"), nullptr);
    // MakeCanvas without an argument builds UI/Canvas only, so there is no Popup root here and the
    // lookup gives null.
    EXPECT_EQ(scene().Find("Popup/Canvas"), nullptr);
    EXPECT_EQ(top->Path(), "UI/Canvas/Panel/TopUI");
}

TEST_F(NodeTest, SiblingOrderMovesNodes) {
    Node* p = MakeCanvas();
    Node* a = p->AddChild("a");
    Node* b = p->AddChild("b");
    Node* c = p->AddChild("c");
    // The order goes from a, b, c to b, c, a. Moving c to the front then gives c, b, a, and
    // sending b to index 99 gives c, a, b.
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->GetChild(2), a);
    c->SetAsFirstSibling();
    EXPECT_EQ(c->siblingIndex(), 0);
    // An index past the end is held to the last place, so with three children 99 acts as 2.
    b->SetSiblingIndex(99);
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(p->GetChild(1), a);
    EXPECT_EQ(p->GetChild(2), b);
    // Asking for a child one past the end gives null, so callers can probe an index without
    // checking the count first.
    EXPECT_EQ(p->GetChild(3), nullptr);
}

TEST_F(NodeTest, ActivityPropagatesToComponentsAndGatesUpdate) {
    Node* p = MakeCanvas();
    Node* child = p->AddChild("child");
    auto* probe = child->AddComponent<Probe>(&j, "c");
    // On an active node both hooks run inside AddComponent, Awake before OnEnable, without waiting
    // for a frame.
    EXPECT_EQ(j, (std::vector<std::string>{"c:awake", "c:enable"}));
    Frames(2);
    EXPECT_EQ(probe->updates, 2);

    p->SetActive(false);
    // Hiding the parent leaves the child's own flag alone. Only the combined state changes, and
    // that is what fires OnDisable and stops Update.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(j.back(), "c:disable");
    Frames(3);
    EXPECT_EQ(probe->updates, 2);

    child->SetActive(false);  // no change in hierarchy: no hook
    // The parent is shown again, but the child's own flag is now false, so its combined state
    // stays false and the last journal entry is still the earlier disable.
    p->SetActive(true);
    EXPECT_EQ(j.back(), "c:disable");
    child->SetActive(true);
    EXPECT_EQ(j.back(), "c:enable");
    // Disabling the component fires the same hook as hiding its node, and Update stops although
    // the node itself stays active.
    probe->SetEnabled(false);
    EXPECT_EQ(j.back(), "c:disable");
    Frames(1);
    EXPECT_EQ(probe->updates, 2);
}

// A behaviour gets Update only while its node is active in the hierarchy, it is enabled and it is
// not destroyed. The steps below change these conditions by different routes and count the updates
// after each one.
TEST_F(NodeTest, UpdateFollowsEveryWayOfShowingAndHiding) {
    Node* p = MakeCanvas();
    Node* hidden = p->AddChild("hidden");
    hidden->SetActive(false);
    auto* shower = p->AddChild("shower")->AddComponent<Probe>(&j, "shower");
    Node* later = p->AddChild("later");
    later->SetActive(false);
    // Added while its node is hidden, so this probe gets no Update until the node is shown.
    auto* lateProbe = later->AddComponent<Probe>(&j, "late");
    // The shower's probe was added before the late one and so is updated first. Showing the node
    // from here still leaves the late probe its turn in the same frame.
    shower->onUpdate = [&] { later->SetActive(true); };
    Frames(1);
    EXPECT_EQ(lateProbe->updates, 1) << "shown by an earlier Update: updated in the same frame";
    shower->onUpdate = nullptr;

    // Built apart, then moved between a hidden and a shown parent.
    auto loose = std::make_unique<Node>("loose");
    auto* looseProbe = loose->AddComponent<Probe>(&j, "loose");
    // The parent takes ownership of the loose tree and hands back a plain pointer. looseProbe
    // stays usable because the node is moved, not copied.
    Node* moved = hidden->AdoptChild(std::move(loose));
    Frames(1);
    EXPECT_EQ(looseProbe->updates, 0);
    // Moving from a hidden parent to a shown one changes the combined state without any SetActive
    // call, and the probe must start getting Update all the same.
    moved->SetParent(p);
    Frames(1);
    EXPECT_EQ(looseProbe->updates, 1);

    // Hiding and showing the node while its component is disabled must not bring Update back. The
    // count stays at 1 through the first frame and reaches 2 only in the frame after
    // SetEnabled(true).
    looseProbe->SetEnabled(false);
    moved->SetActive(false);
    moved->SetActive(true);
    Frames(1);
    looseProbe->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(looseProbe->updates, 2) << "shown while disabled, then enabled: updated again";
    // Here the node is shown first and the component added afterwards, the reverse of the late
    // probe's order. One frame then gives it one update.
    hidden->SetActive(true);
    auto* added = hidden->AddComponent<Probe>(&j, "added");
    int lastFrameUpdates = 0;  // the probe itself is gone after the frame
    looseProbe->onUpdate = [&] { ++lastFrameUpdates; };
    // Destroy is called between frames, so the node is already marked when the next frame starts
    // and its probe is passed over even though the node has not yet been freed.
    moved->Destroy();
    Frames(1);
    EXPECT_EQ(added->updates, 1);
    EXPECT_EQ(lastFrameUpdates, 0) << "destroyed: no Update in its last frame";
}

TEST_F(NodeTest, DestroyWaitsForTheEndOfTheFrame) {
    Node* p = MakeCanvas();
    Node* victim = p->AddChild("victim");
    victim->AddChild("inner")->AddComponent<Probe>(&j, "inner");
    // Probes are added in the order inner, killer, victim. The killer therefore acts before the
    // victim's probe has had its turn in the frame.
    auto* killer = p->AddChild("killer")->AddComponent<Probe>(&j, "killer");
    // A local counter is used because the victim's probe no longer exists when the count is
    // checked.
    int victimUpdates = 0;
    victim->AddComponent<Probe>(&j, "victim")->onUpdate = [&] { ++victimUpdates; };
    bool seenDuringFrame = false;
    killer->onUpdate = [&] {
        // The lambda holds the victim variable by reference, so setting that variable to null in
        // the test also turns this callback off.
        if (!victim) return;
        victim->Destroy();
        victim->Destroy();  // twice is harmless
        // Within the frame the node can still be found by its path, and the destroyed mark already
        // covers its descendants as well as the node itself.
        seenDuringFrame =
            p->Find("victim") == victim && victim->destroyed() && victim->Find("inner")->destroyed();
    };
    // Drops the awake and enable entries from the setup, so that the exact comparison below holds
    // only what the destroying frame caused.
    j.clear();
    engine().Frame(1.0f / 60);
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_EQ(p->Find("victim"), nullptr);
    EXPECT_EQ(victimUpdates, 0) << "registered after the killer: skipped once destroyed";
    // Children first, then the node; each component once, with OnDisable before OnDestroy.
    EXPECT_EQ(
        j, (std::vector<std::string>{"inner:disable", "inner:destroy", "victim:disable", "victim:destroy"}));
    // The killer's callback runs again in the next frame and would otherwise call Destroy through
    // a pointer to a freed node.
    victim = nullptr;
    Frames(1);
}

// ClearNow runs the hooks and empties the root list before it returns, with no frame in between.
// Any OnDestroy may still look up other nodes, so the hooks must all run before the tree they
// search is taken down.
TEST_F(NodeTest, ClearNowTellsEveryBehaviourWhileTheTreeStands) {
    // Managers forget their instance in OnDestroy; a scene freed at once must not skip it.
    Node* ui = MakeCanvas();
    Node* popup = MakeCanvas("Popup");
    ui->AddChild("a")->AddComponent<Probe>(&j, "ui");
    popup->AddChild("b")->AddComponent<Probe>(&j, "popup");
    // Hiding this node fires its OnDisable now, before the journal is cleared. The clear below
    // therefore adds only its destroy entry, with no second disable.
    popup->AddChild("hidden")->AddComponent<Probe>(&j, "hidden")->node()->SetActive(false);
    bool treeStood = false;
    struct Witness : Probe {
        using Probe::Probe;
        // Must be set before the scene is cleared, because OnDestroy writes through it without a
        // null check.
        bool* stood = nullptr;
        void OnDestroy() override {
            Probe::OnDestroy();
            *stood = Engine::Get().scene().Find("UI/Canvas/a") != nullptr;
        }
    };
    popup->AddChild("witness")->AddComponent<Witness>(&j, "witness")->stood = &treeStood;
    j.clear();
    scene().ClearNow();
    EXPECT_TRUE(scene().roots().empty());
    EXPECT_TRUE(treeStood) << "the layer below the popups was still there";
    // The Popup root comes before UI although UI was made first, so roots are told in reverse
    // order of creation. Inside a root the children go in sibling order: b, hidden, witness.
    EXPECT_EQ(j, (std::vector<std::string>{"popup:disable", "popup:destroy", "hidden:destroy", "witness:disable",
                                           "witness:destroy", "ui:disable", "ui:destroy"}));
}

// Clear takes the old roots out of lookup by name straight away, so a new root may reuse the name
// UI before the next frame. After that frame the new root is the only one in the list.
TEST_F(NodeTest, SceneClearSkipsOldRootsAtOnce) {
    Node* oldUi = MakeCanvas()->parent();
    scene().Clear();
    EXPECT_EQ(scene().Root("UI"), nullptr);
    Node* fresh = scene().AddRoot("UI");
    EXPECT_EQ(scene().Root("UI"), fresh);
    // The old pointer is only compared here, never followed.
    EXPECT_NE(oldUi, fresh);
    Frames(1);
    ASSERT_EQ(scene().roots().size(), 1u);
    EXPECT_EQ(scene().roots()[0].get(), fresh);
}

// The frame loop visits only classes with an Update of their own, including one they inherit.
TEST_F(NodeTest, UpdateReachesAClassThatInheritsIt) {
    // Quiet has no Update at all, while LeafProbe gets its Update from Probe without declaring
    // one. Testing only what the class itself declares would leave LeafProbe out.
    struct Quiet : Behaviour {};
    struct LeafProbe : Probe {
        using Probe::Probe;
    };
    Node* n = MakeCanvas()->AddChild("n");
    n->AddComponent<Quiet>();
    auto* leaf = n->AddComponent<LeafProbe>(&j, "leaf");
    Frames(2);
    EXPECT_EQ(leaf->updates, 2);
}

// Sizes that stretch with their parents, through a turned and scaled level, down to a corner.
TEST_F(NodeTest, NestedStretchesAndTurnsGiveTheWorldRect) {
    Node* p = MakeCanvas()->AddChild("p");  // 400 x 200 on the screen's centre (360, 640)
    p->sizeDelta = {400, 200};
    Node* q = p->AddChild("q");  // fills p less 20 a side: 360 x 160, turned a quarter, doubled
    q->anchorMin = {0, 0};
    q->anchorMax = {1, 1};
    // sizeDelta is added to the span between the anchors, so a negative value shrinks the node:
    // 400 - 40 = 360 wide and 200 - 40 = 160 high.
    q->sizeDelta = {-40, -40};
    q->rotation = 90;
    q->localScale = {2, 2};
    Node* r = q->AddChild("r");  // 300 x 100 from q's bottom-left corner
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->pivot = {0, 0};
    r->sizeDelta = {-60, -60};
    Node* s = r->AddChild("s");  // 20 x 10 in r's top-right corner: (100, 10) to (120, 20) in q
    s->anchorMin = s->anchorMax = s->pivot = {1, 1};
    s->sizeDelta = {20, 10};
    // Measured from q's centre, s runs from (100, 10) to (120, 20). Doubling and a quarter turn
    // send (x, y) to (-2y, 2x), which gives (-20, 200) and (-40, 240). Added to q's centre at
    // (360, 640), the corners are (340, 840) and (320, 880), so the upright rectangle is 20 wide
    // and 40 high.
    Rect w = s->WorldRect();
    EXPECT_NEAR(w.x, 320, 1e-3);
    EXPECT_NEAR(w.y, 840, 1e-3);
    EXPECT_NEAR(w.w, 20, 1e-3);
    EXPECT_NEAR(w.h, 40, 1e-3);
    // WorldPosition is the place of the pivot. s has its pivot in its top-right corner, (120, 20)
    // in q, which the turn carries to (320, 880), the top-left of the world rectangle.
    EXPECT_NEAR(s->WorldPosition().x, 320, 1e-3);
    EXPECT_NEAR(s->WorldPosition().y, 880, 1e-3);
}

TEST_F(NodeTest, SetParentKeepsTheWorldPositionWhenAsked) {
    Node* c = MakeCanvas();
    Node* a = c->AddChild("a");
    a->anchoredPosition = {100, 50};
    a->rotation = 90;
    a->localScale = {2, 2};
    Node* b = c->AddChild("b");
    b->anchoredPosition = {-30, 10};
    Vec2 before = b->WorldPosition();
    // b lies (-130, -40) from a. Undoing a's quarter turn and double scale makes that (-20, 65) in
    // a's own units, so the local placement has to change for the world position to stay.
    b->SetParent(a, true);
    EXPECT_EQ(b->parent(), a);
    EXPECT_NEAR(b->WorldPosition().x, before.x, 1e-3);
    EXPECT_NEAR(b->WorldPosition().y, before.y, 1e-3);
    // The new child goes to the end of the list, after a, which is why b is found at index 1.
    b->SetParent(c, false);
    EXPECT_EQ(c->GetChild(1), b);
    b->SetParent(b);  // into itself: refused
    EXPECT_EQ(b->parent(), c);
}

// The expected rectangle is the upright box in canvas units, with x and y at its bottom-left
// corner. The rotation is in degrees.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta, scale;
    float rotation;
    Rect expected;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class NodeLayoutTest : public test::EngineTest, public ::testing::WithParamInterface<LayoutCase> {};

// The pivot is placed at the anchor point plus the anchored position, and the size is the anchor
// span plus sizeDelta. For the centred case the pivot lands at (360 + 10, 640 + 20) = (370, 660),
// and a 100 x 50 box around it starts at (320, 635).
TEST_P(NodeLayoutTest, AnchorsAndPivotsGiveTheWorldRect) {
    const LayoutCase& k = GetParam();
    Node* canvas = MakeCanvas();
    Node* parent = canvas->AddChild("parent");  // 400 x 200 centred: (160, 540) to (560, 740)
    parent->sizeDelta = {400, 200};
    Node* n = parent->AddChild("n");
    n->anchorMin = k.anchorMin;
    n->anchorMax = k.anchorMax;
    n->pivot = k.pivot;
    n->anchoredPosition = k.pos;
    n->sizeDelta = k.sizeDelta;
    n->localScale = k.scale;
    n->rotation = k.rotation;
    Rect r = n->WorldRect();
    EXPECT_NEAR(r.x, k.expected.x, 1e-3) << k.what;
    EXPECT_NEAR(r.y, k.expected.y, 1e-3) << k.what;
    EXPECT_NEAR(r.w, k.expected.w, 1e-3) << k.what;
    EXPECT_NEAR(r.h, k.expected.h, 1e-3) << k.what;
}

// In the turned case 100 x 50 doubles to 200 x 100, and the quarter turn swaps the sides to 100 x
// 200 around (360, 640). The tests are named by index, case0 onwards, because GoogleTest allows no
// spaces or hyphens in parameter names and the descriptions contain both.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeLayoutTest,
    ::testing::Values(
        LayoutCase{"centred",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {10, 20},
                   {100, 50},
                   {1, 1},
                   0,
                   {320, 635, 100, 50}},
        LayoutCase{"stretched with margins",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {-20, -20},
                   {1, 1},
                   0,
                   {170, 550, 380, 180}},
        LayoutCase{
            "top-left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 30}, {1, 1}, 0, {165, 705, 50, 30}},
        LayoutCase{
            "bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {40, 40}, {1, 1}, 0, {520, 540, 40, 40}},
        LayoutCase{"horizontal stretch",
                   {0, 0.5f},
                   {1, 0.5f},
                   {0.5f, 0},
                   {0, 10},
                   {0, 60},
                   {1, 1},
                   0,
                   {160, 650, 400, 60}},
        LayoutCase{"scaled and turned",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {100, 50},
                   {2, 2},
                   90,
                   {310, 540, 100, 200}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(NodeTest, CanvasMatchSetsTheScreenInLayoutUnits) {
    Node* canvas = MakeCanvas();
    // The window has twice the size of the 720 x 1280 layout in both directions, so the layout
    // size comes out unchanged.
    engine().SetWindowSize(1440, 2560);
    EXPECT_NEAR(engine().screenSize().x, 720, 1e-3);
    EXPECT_NEAR(engine().screenSize().y, 1280, 1e-3);
    engine().SetWindowSize(1000, 1280);  // a tablet: height ÷ width < 1.7
    // Matching the height keeps 1280 units vertically. The window is 1280 pixels high, so one unit
    // is one pixel and the width becomes 1000 units.
    canvas->canvas()->match = Canvas::Match::Height;
    EXPECT_NEAR(engine().screenSize().x, 1000, 1e-3);
    EXPECT_NEAR(engine().screenSize().y, 1280, 1e-3);
    // A node pinned to the top-right corner lands on the new screen size, which shows that the
    // canvas rectangle itself follows and not just the reported number.
    Node* corner = canvas->AddChild("corner");
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    EXPECT_NEAR(corner->WorldPosition().x, 1000, 1e-3);
    EXPECT_NEAR(corner->WorldPosition().y, 1280, 1e-3);
    // Matching the width fixes 720 units across 1000 pixels, so the height shrinks to 1280 x 0.72
    // = 921.6 units. The change shows at once, without a frame in between.
    canvas->canvas()->match = Canvas::Match::Width;
    EXPECT_NEAR(engine().screenSize().y, 1280 * 720.0f / 1000.0f, 1e-2);
}
