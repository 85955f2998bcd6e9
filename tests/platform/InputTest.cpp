// Input: pointer phases, UI hit test order and tags, clicks through injected input, drags, scroll views.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/ScrollView.h"

using namespace qv;

namespace {
// Injects pointer events, lets the engine take them up in its frames, then checks phases, hits and
// callbacks. A typical test builds a graphic with Box, takes a point on it with Centre, injects
// press, moves and release, and runs Frames before it looks at the result. The screen is 720 by
// 1280 and boxes are placed from their parent's centre, so an unshifted one on the canvas is hit
// at 360, 640. SetEnabled acts at once and needs no frame.
class InputTest : public test::EngineTest {
  protected:
    Input& in() { return engine().input(); }
    Node* Box(Node* parent, std::string name, Vec2 pos, Vec2 size, std::string tag = "") {
        Node* n = parent->AddChild(std::move(name));
        n->anchoredPosition = pos;
        n->sizeDelta = size;
        n->tag = std::move(tag);
        // The image is what the hit test finds; a node without a graphic, such as the canvas
        // itself, does not appear among the hits.
        n->AddComponent<Image>();
        return n;
    }
    void Tap(Vec2 p) {
        in().InjectPointer(Input::Phase::Began, p);
        in().InjectPointer(Input::Phase::Ended, p);
        // A press and a release injected together are spread over two frames. After one frame the
        // release would still be waiting and no click would have happened.
        Frames(2);
    }
    static Vec2 Centre(Node* n) { return n->WorldRect().center(); }
};
}  // namespace

TEST_F(InputTest, PhasesFollowInjectedPointer) {
    std::vector<Input::Phase> seen;
    in().InjectPointer(Input::Phase::Began, {10, 20});
    in().InjectPointer(Input::Phase::Moved, {15, 20});
    in().InjectPointer(Input::Phase::Ended, {15, 25});
    // The first frame takes the press alone. The second takes the move and the release together
    // and reports the release, so three events fill two frames and the other two report None.
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        seen.push_back(in().phase());
    }
    // Press and release never fall into the same frame, so neither is missed.
    EXPECT_EQ(seen, (std::vector<Input::Phase>{Input::Phase::Began, Input::Phase::Ended, Input::Phase::None,
                                               Input::Phase::None}));
    in().InjectPointer(Input::Phase::Began, {1, 1});
    Frames(1);
    EXPECT_TRUE(in().pointerDown());
    // No new event while the pointer is down: the phase turns to Stationary, and the pointer still
    // counts as held.
    Frames(1);
    EXPECT_EQ(in().phase(), Input::Phase::Stationary);
    EXPECT_TRUE(in().pointerHeld());
    in().InjectPointer(Input::Phase::Moved, {5, 1});
    Frames(1);
    EXPECT_EQ(in().phase(), Input::Phase::Moved);
    EXPECT_EQ(in().position(), (Vec2{5, 1}));
    in().InjectBack();
    in().InjectPointer(Input::Phase::Ended, {5, 1});
    Frames(1);
    EXPECT_TRUE(in().backPressed());
    EXPECT_TRUE(in().pointerUp());
    // The back press lasts for a single frame.
    Frames(1);
    EXPECT_FALSE(in().backPressed());
    in().SetEnabled(false);
    in().InjectBack();
    Frames(1);
    EXPECT_FALSE(in().backPressed());
    in().SetEnabled(true);
}

TEST_F(InputTest, RaycastListsTargetsTopmostFirstWithTags) {
    Node* canvas = MakeCanvas();
    Node* back = Box(canvas, "back", {0, 0}, {400, 400}, "Panel");
    Node* front = Box(back, "front", {0, 0}, {100, 100}, "Item");
    Node* glass = Box(canvas, "glass", {0, 0}, {50, 50});
    glass->image()->raycastTarget = false;
    Node* hidden = Box(canvas, "hidden", {0, 0}, {500, 500});
    hidden->SetActive(false);
    // A later root is drawn, and hit, above earlier ones.
    Node* popup = scene().AddRoot("Popup")->AddChild("Canvas");
    popup->AddComponent<Canvas>();
    Node* toast = Box(popup, "toast", {150, 0}, {100, 100}, "Toast");

    // Four boxes cover this point, but the glass is no raycast target and the hidden one is
    // inactive. The toast spans 100 to 200 right of the centre and misses it. The child comes
    // before the parent it is drawn over.
    auto hits = in().RaycastUI({360, 640});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node, front);
    EXPECT_EQ(hits[0].tag, "Item");
    EXPECT_EQ(hits[1].node, back);
    // At 160 to the right the toast (100 to 200) and the back panel (up to 200) are hit; the front
    // box ends at 50.
    hits = in().RaycastUI({360 + 160, 640});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node, toast);
    EXPECT_EQ(hits[1].node, back);
    EXPECT_TRUE(in().RaycastUI({5, 5}).empty());
    // The toast would otherwise lie on top at the point 180 to the right, which is tested next.
    toast->SetActive(false);

    // A mask cuts off what lies outside it.
    back->AddComponent<Mask>();
    front->anchoredPosition = {190, 0};  // half outside the back panel
    // The front box now spans 140 to 240 and the mask ends at 200. So 180 hits it, while 220 lies
    // on the box but outside the mask and hits nothing.
    EXPECT_EQ(in().RaycastTop({360 + 180, 640}), front);
    EXPECT_EQ(in().RaycastTop({360 + 220, 640}), nullptr);

    // Rotation and scale are taken into account.
    front->anchoredPosition = {0, 0};
    front->sizeDelta = {200, 20};
    front->rotation = 90;
    // Turned by 90 degrees, the 200 by 20 box is 20 wide and 200 high. A point 90 above the centre
    // is inside it, one 90 to the side meets only the panel behind.
    EXPECT_EQ(in().RaycastTop({360, 640 + 90}), front);
    EXPECT_EQ(in().RaycastTop({360 + 90, 640}), back);

    // World layers hit through their camera.
    Node* world = scene().AddRoot("World");
    Camera* cam = world->AddComponent<Camera>();
    cam->orthoSize = 320;  // 2 layout units per world unit
    cam->position = {1000, 0};
    Node* hero = world->AddChild("hero");
    hero->anchoredPosition = {1010, 10};
    hero->sizeDelta = {10, 10};
    hero->tag = "Hero";
    hero->AddComponent<Image>();
    // The hero is 10 world units from the camera on both axes, which at 2 screen units each gives
    // 20. Its root was added last, so it comes first in the list.
    EXPECT_EQ(in().RaycastUI({360 + 20, 640 + 20})[0].tag, "Hero");
    EXPECT_NEAR(cam->ScreenToWorld({360 + 20, 640 + 20}).x, 1010, 1e-3);
    EXPECT_NEAR(cam->WorldToViewport({1000, 0}).x, 0.5f, 1e-4);
}

TEST_F(InputTest, ButtonsClickOnReleaseOverTheSameButton) {
    Node* canvas = MakeCanvas();
    Node* a = Box(canvas, "a", {-150, 0}, {100, 100});
    Node* b = Box(canvas, "b", {150, 0}, {100, 100});
    Node* label = Box(a, "label", {0, 0}, {60, 30});  // a child graphic passes the press up to its button
    int clicksA = 0, clicksB = 0;
    a->AddComponent<Button>()->onClick = [&] { ++clicksA; };
    b->AddComponent<Button>()->onClick = [&] { ++clicksB; };

    Tap(Centre(label));
    EXPECT_EQ(clicksA, 1);

    in().InjectPointer(Input::Phase::Began, Centre(a));
    Frames(1);
    EXPECT_TRUE(a->button()->pressed());
    // Press and release meet different buttons, so neither clicks, yet the pressed button must
    // still drop its pressed state.
    in().InjectPointer(Input::Phase::Ended, Centre(b));
    Frames(1);
    EXPECT_FALSE(a->button()->pressed());
    EXPECT_EQ(clicksA, 1) << "released elsewhere";
    EXPECT_EQ(clicksB, 0) << "pressed elsewhere";

    a->button()->interactable = false;
    Tap(Centre(a));
    EXPECT_EQ(clicksA, 1);
    a->button()->interactable = true;

    // A button whose image is not a raycast target lets the press through to what lies below.
    Node* under = Box(canvas, "under", {150, 0}, {300, 300});
    under->AddComponent<Button>();
    int clicksUnder = 0;
    under->button()->onClick = [&] { ++clicksUnder; };
    // Added later, the larger box would cover this button anyway. Only with the button back on top
    // does the tap show that its image lets the press through.
    b->SetAsLastSibling();
    b->image()->raycastTarget = false;
    Tap(Centre(b));
    EXPECT_EQ(clicksB, 0);
    EXPECT_EQ(clicksUnder, 1);

    // A click may destroy its own button.
    a->button()->onClick = [&] {
        ++clicksA;
        // The node goes away while its own click is being handled, so input must not rely on it
        // after the callback. The tap's frames also complete the removal, hence the null below.
        a->Destroy();
    };
    Tap(Centre(a));
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(canvas->Find("a"), nullptr);

    in().SetEnabled(false);
    Tap(Centre(under));
    EXPECT_EQ(clicksUnder, 1);
}

TEST_F(InputTest, DraggingScrollsAndCancelsTheClick) {
    Node* canvas = MakeCanvas();
    Node* view = Box(canvas, "view", {0, 0}, {300, 200});
    view->AddComponent<Mask>();
    Node* content = view->AddChild("content");
    // The content hangs from the view's top left corner: position 0 is the start, and scrolling
    // right moves x below zero.
    content->anchorMin = content->anchorMax = content->pivot = {0, 1};
    content->sizeDelta = {900, 200};
    ScrollView* sv = view->AddComponent<ScrollView>();
    sv->content = content;
    sv->vertical = false;
    // Without gliding, the position after each move can be compared exactly.
    sv->inertia = false;
    int begins = 0, ends = 0, clicks = 0;
    sv->onBeginDrag = [&](const PointerEvent&) { ++begins; };
    sv->onEndDrag = [&](const PointerEvent&) { ++ends; };
    Node* item = Box(content, "item", {0, 0}, {100, 100});
    item->anchorMin = item->anchorMax = {0, 1};
    item->pivot = {0, 1};
    item->AddComponent<Button>()->onClick = [&] { ++clicks; };

    // Taken once, because the item moves with the content and its centre would shift during the
    // drag.
    Vec2 start = Centre(item);
    Tap(start);
    EXPECT_EQ(clicks, 1) << "a tap on an item in a scroll view clicks";

    in().InjectPointer(Input::Phase::Began, start);
    Frames(1);
    in().InjectPointer(Input::Phase::Moved, start + Vec2{-40, 5});
    Frames(1);
    EXPECT_EQ(begins, 1);
    EXPECT_NEAR(content->anchoredPosition.x, -40, 1e-3);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3) << "vertical scrolling is off";
    // Content of 900 in a view of 300 leaves 600 to scroll, so a pull of 1000 stops at -600, which
    // is normalized position 1. Half of that range gives the -300 further down.
    in().InjectPointer(Input::Phase::Moved, start + Vec2{-1000, 0});
    Frames(1);
    EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-3) << "clamped at the right edge";
    EXPECT_NEAR(sv->normalizedPosition().x, 1, 1e-4);
    in().InjectPointer(Input::Phase::Ended, start + Vec2{-1000, 0});
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 1) << "a drag is not a click";
    sv->SetNormalizedPosition({0.5f, 0});
    EXPECT_NEAR(content->anchoredPosition.x, -300, 1e-3);

    // Drag callbacks on any node.
    Node* chip = Box(canvas, "chip", {0, -400}, {80, 80});
    auto* h = chip->AddComponent<PointerHandler>();
    Vec2 total;
    int downs = 0;
    h->onPointerDown = [&](const PointerEvent&) { ++downs; };
    h->onDrag = [&](const PointerEvent& e) { total += e.delta; };
    Vec2 c = Centre(chip);
    in().InjectPointer(Input::Phase::Began, c);
    in().InjectPointer(Input::Phase::Moved, c + Vec2{30, 0});
    in().InjectPointer(Input::Phase::Moved, c + Vec2{30, 50});
    in().InjectPointer(Input::Phase::Ended, c + Vec2{30, 50});
    // The moves may share a frame with each other or with the release. The deltas must still add
    // up to the whole way: 30 across, then 50 up.
    Frames(3);
    EXPECT_EQ(downs, 1);
    EXPECT_NEAR(total.x, 30, 1e-3);
    EXPECT_NEAR(total.y, 50, 1e-3);
}

TEST_F(InputTest, AListGlidesOnAfterAMovingFingerLiftsAndStaysWhereARestingOneLeftIt) {
    for (bool rests : {false, true}) {
        SCOPED_TRACE(rests ? "the finger rests before it lifts" : "the finger lifts while it moves");
        Node* canvas = MakeCanvas(rests ? "R" : "M");
        Node* view = Box(canvas, "view", {0, 0}, {300, 300});
        view->AddComponent<Mask>();
        Node* content = view->AddChild("content");
        content->anchorMin = content->anchorMax = content->pivot = {0, 1};
        content->sizeDelta = {300, 3000};
        auto* sv = view->AddComponent<ScrollView>();
        sv->content = content;
        sv->horizontal = false;
        Vec2 at = Centre(view);
        in().InjectPointer(Input::Phase::Began, at);
        Frames(1);
        // Ten steps of 10 units, one per frame of 1/60 s, carry the list 100 units, so the finger
        // is moving at 600 units a second when it lifts.
        for (int i = 1; i <= 10; ++i) {
            in().InjectPointer(Input::Phase::Moved, at + Vec2{0, 10.0f * static_cast<float>(i)});
            Frames(1);
        }
        const float carried = content->anchoredPosition.y;
        EXPECT_NEAR(carried, 100, 1e-3);
        // Half a second without movement: the earlier speed must be forgotten by the time the
        // finger lifts.
        if (rests) Frames(30);
        in().InjectPointer(Input::Phase::Ended, at + Vec2{0, 100});
        // Two seconds for the glide to show. The moving case must add more than 100 units, the
        // resting one may drift by 2 at most.
        Frames(120);
        if (rests)
            EXPECT_NEAR(content->anchoredPosition.y, carried, 2);
        else
            EXPECT_GT(content->anchoredPosition.y, carried + 100);
        // Removes the root with its canvas, so this round's list does not lie under the pointer in
        // the next round. The frame after it carries out the removal.
        canvas->parent()->Destroy();
        Frames(1);
    }
}

TEST_F(InputTest, TurningInputOffEndsADragOnceWhateverTakesIt) {
    for (bool scroll : {true, false}) {
        SCOPED_TRACE(scroll ? "scroll view" : "pointer handler");
        Node* canvas = MakeCanvas(scroll ? "S" : "P");
        Node* area = Box(canvas, "area", {0, 0}, {300, 300});
        int begins = 0, ends = 0, clicks = 0, ups = 0;
        // Both kinds of component share these callbacks, so the same expectations hold for either.
        auto begin = [&](const PointerEvent&) { ++begins; };
        auto end = [&](const PointerEvent&) { ++ends; };
        if (scroll) {
            Node* content = area->AddChild("content");
            content->sizeDelta = {900, 300};
            auto* sv = area->AddComponent<ScrollView>();
            sv->content = content;
            sv->onBeginDrag = begin;
            sv->onEndDrag = end;
        } else {
            auto* h = area->AddComponent<PointerHandler>();
            h->onBeginDrag = begin;
            h->onEndDrag = end;
            h->onPointerUp = [&](const PointerEvent&) { ++ups; };
            h->onClick = [&](const PointerEvent&) { ++clicks; };
        }
        Vec2 at = Centre(area);
        in().InjectPointer(Input::Phase::Began, at);
        Frames(1);
        // A move of 30 units is enough to start a drag, which the assertion after the frame
        // confirms before input is turned off.
        in().InjectPointer(Input::Phase::Moved, at + Vec2{30, 0});
        Frames(1);
        ASSERT_EQ(begins, 1);
        // No frame runs before the next check, so the end of the drag has to be delivered from
        // within this call.
        in().SetEnabled(false);
        EXPECT_EQ(ends, 1) << "the gesture is abandoned, and whoever dragged hears of it";
        in().SetEnabled(true);
        // This release belongs to a gesture already given up. It must not end the drag again, and
        // the pointer handler gets neither a click nor a pointer-up from it.
        in().InjectPointer(Input::Phase::Ended, at);
        Frames(2);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(ups, 0);
        canvas->parent()->Destroy();
        Frames(1);
    }
}
