// Tweens: Penner easing values, timing with delay / loops / yoyo, callbacks, complete and kill, sequences.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

using namespace qv;

namespace {
// Runs tweens and sequences on a node in fixed frames and compares the node's values with results
// worked out by hand. A test makes a tween, sets its ease, loops and callbacks, then calls Step,
// which advances the engine by 0.1 s a frame. Starting values are read when a tween begins to
// play, so changes made to the node before the first Step count. The handles are kept after the
// end to check that a finished or killed tween stays quiet.
class TweenTest : public test::EngineTest {
  protected:
    Node* n = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        n = MakeCanvas()->AddChild("n");
    }
    /// Frames of 0.1 s make tween arithmetic easy to follow.
    void Step(int frames = 1) { Frames(frames, 0.1f); }
};

// One point on a curve: the eased value expected at progress t. Results may leave the range 0 to
// 1, as the Back and Elastic rows do, so Evaluate must not clamp them.
struct EaseCase {
    Ease ease;
    float t, expected;
};
}  // namespace

TEST(EaseTest, PennerValues) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::cos(kPi / 4)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
    };
    // Some rows by hand: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, InCirc at 0.6 is 1 - sqrt(1
    // - 0.36) = 0.2, and InExpo at 0.5 is 2 to the power -5 = 0.03125.
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4) << EaseName(c.ease) << " at " << c.t;
    // Runs over the enum's values up to InOutBounce, so a new ease is covered only if it is placed
    // before that one. The ends need care: the bare InExpo formula gives about 0.001 at 0, far
    // outside the tolerance of 1e-6.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-6) << EaseName(static_cast<Ease>(e));
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-6) << EaseName(static_cast<Ease>(e));
        EXPECT_EQ(EaseFromName(EaseName(static_cast<Ease>(e))), static_cast<Ease>(e));
    }
    // Names are matched without regard to case, and an unknown name falls back to OutQuad.
    EXPECT_EQ(EaseFromName("outelastic"), Ease::OutElastic);
    EXPECT_EQ(EaseFromName("Wobbly"), Ease::OutQuad);
}

TEST_F(TweenTest, RunsFromTheStartValueWithOutQuadByDefault) {
    n->anchoredPosition = {100, 0};
    int started = 0, completed = 0, updates = 0;
    auto t = DoAnchorPosX(n, 200, 1.0f);
    t->OnStart([&] { ++started; }).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
    n->anchoredPosition.x = 0;  // the start value is taken when the tween starts, not when it is made
    Step(5);
    // OutQuad is at 0.75 halfway, so starting from 0 gives 150. Had the start been taken when the
    // tween was made, at 100, this would be 175.
    EXPECT_NEAR(n->anchoredPosition.x, 200 * 0.75f, 1e-3);
    EXPECT_EQ(started, 1);
    Step(5);
    EXPECT_FLOAT_EQ(n->anchoredPosition.x, 200);
    EXPECT_EQ(completed, 1);
    // One update a frame for 1 s, the finishing frame included.
    EXPECT_EQ(updates, 10);
    EXPECT_FALSE(t->IsActive());
    Step(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayLoopsAndYoyo) {
    n->localScale = {1, 1};
    int completed = 0;
    auto t = DoScale(n, 2.0f, 0.5f);
    // The delay comes once, before the loops: 0.3 + 3 * 0.5 = 1.8 s, which is the 18 frames
    // stepped below. With Yoyo an odd number of loops ends at the target, an even number at the
    // start.
    t->SetEase(Ease::Linear).SetDelay(0.3f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completed; });
    Step(3);
    EXPECT_FLOAT_EQ(n->localScale.x, 1) << "still in the delay";
    Step(4);  // 0.4 s into the first loop
    EXPECT_NEAR(n->localScale.x, 1.8f, 1e-3);
    Step(3);  // 0.2 s into the way back
    EXPECT_NEAR(n->localScale.x, 1.6f, 1e-3);
    Step(8);  // end of the third loop (forward again)
    EXPECT_NEAR(n->localScale.x, 2.0f, 1e-3);
    EXPECT_EQ(completed, 1);

    n->anchoredPosition = {0, 0};
    auto inc = DoAnchorPosY(n, 10, 0.2f);
    // Each loop begins where the last one ended, so y goes 0, 10, 20, 30 instead of jumping back
    // to 0.
    inc->SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Step(6);
    EXPECT_NEAR(n->anchoredPosition.y, 30, 1e-3);
}

TEST_F(TweenTest, CompleteKillAndTheNodesLifetime) {
    n->rotation = 0;
    int completed = 0;
    auto t = DoRotate(n, 90, 2.0f);
    t->OnComplete([&] { ++completed; });
    Step(1);
    t->Complete();
    EXPECT_FLOAT_EQ(n->rotation, 90);
    EXPECT_EQ(completed, 1);
    // Both calls come after the end and must do nothing, least of all run OnComplete again.
    t->Complete();
    t->Kill();
    EXPECT_EQ(completed, 1);

    auto k = DoFade(n, 0, 1.0f);
    k->OnComplete([&] { ++completed; });
    Step(2);
    float alpha = n->color.a;
    k->Kill();
    Step(5);
    EXPECT_FLOAT_EQ(n->color.a, alpha) << "killed where it was";
    EXPECT_EQ(completed, 1);

    auto forever = DoAnchorPosX(n, 50, 0.3f);
    forever->SetLoops(-1);
    // No frame has passed since this tween was made, so completing also has to work on one that
    // hasn't started. The true asks for completion, where a plain kill would leave x alone.
    KillTweens(n, true);
    EXPECT_FLOAT_EQ(n->anchoredPosition.x, 50) << "completing an endless tween ends its current loop";

    auto orphan = DoScale(n, 3.0f, 1.0f);
    orphan->OnComplete([&] { ++completed; });
    n->Destroy();
    Step(1);
    EXPECT_FALSE(orphan->IsActive()) << "a tween dies with its node";
    EXPECT_EQ(orphan->target(), nullptr);
    // Still 1: losing the node ends the tween like a kill, without OnComplete.
    EXPECT_EQ(completed, 1);
    orphan->Complete();  // safe on a dead tween
    // The tweens that were completed, killed or orphaned above have all left the engine's list.
    EXPECT_EQ(engine().tweens().count(), 0u);
}

TEST_F(TweenTest, IgnoresTheTimeScaleWhenAsked) {
    engine().timeScale = 0;
    auto scaled = DoAnchorPosX(n, 100, 1.0f);
    scaled->SetEase(Ease::Linear);
    // A second node, so that the two tweens don't write to the same x.
    Node* m = n->parent()->AddChild("m");
    auto real = DoAnchorPosX(m, 100, 1.0f);
    real->SetEase(Ease::Linear).SetUpdate(true);
    Step(5);
    EXPECT_FLOAT_EQ(n->anchoredPosition.x, 0);
    EXPECT_NEAR(m->anchoredPosition.x, 50, 1e-3);
}

TEST_F(TweenTest, SequencesPlaceTweensIntervalsAndCallbacks) {
    std::vector<std::string> j;
    n->anchoredPosition = {0, 0};
    auto s = Sequence::Create(n);
    // The timeline: the move and the joined scale run from 0 to 0.5 s, the interval lasts to 0.7,
    // the callback runs there, and the way back takes 0.7 to 1.0. Insert places the fade at 0.1 to
    // 0.3 without moving the rest, so the length is 1.0 s.
    s->Append(DoAnchorPosX(n, 100, 0.5f)->SetEase(Ease::Linear).OnComplete([&] { j.push_back("moved"); }))
        .Join(DoScale(n, 2.0f, 0.5f)->SetEase(Ease::Linear))
        .AppendInterval(0.2f)
        .AppendCallback([&] { j.push_back("callback"); })
        .Append(DoAnchorPosX(n, 0, 0.3f)->SetEase(Ease::Linear))
        .Insert(0.1f, DoFade(n, 0.5f, 0.2f)->SetEase(Ease::Linear));
    s->OnComplete([&] { j.push_back("done"); });
    EXPECT_FLOAT_EQ(s->Duration(), 1.0f);
    Step(3);
    // At 0.3 s the move and the scale are 0.6 of the way, and the fade has just ended.
    EXPECT_NEAR(n->anchoredPosition.x, 60, 1e-3);
    EXPECT_NEAR(n->localScale.x, 1.6f, 1e-3);
    EXPECT_NEAR(n->color.a, 0.5f, 1e-3);
    Step(3);
    EXPECT_EQ(j, (std::vector<std::string>{"moved"}));
    EXPECT_NEAR(n->anchoredPosition.x, 100, 1e-3) << "held during the interval";
    Step(2);  // 0.8 s: the callback at 0.7 s has run, the way back started from 100
    EXPECT_EQ(j.back(), "callback");
    EXPECT_NEAR(n->anchoredPosition.x, 100 - 100 * (0.1f / 0.3f), 1e-2);
    Step(2);
    EXPECT_NEAR(n->anchoredPosition.x, 0, 1e-3);
    EXPECT_EQ(j, (std::vector<std::string>{"moved", "callback", "done"}));
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, LoopingSequenceRestartsItsChildren) {
    n->anchoredPosition = {0, 0};
    int calls = 0;
    auto s = Sequence::Create(n);
    s->Append(DoAnchorPosX(n, 10, 0.2f)->SetEase(Ease::Linear)).AppendCallback([&] { ++calls; });
    s->SetLoops(3);
    Step(3);  // 0.3 s: second loop, halfway
    // The second loop starts again from 0. If the child took its start afresh from where the first
    // loop left x, it would run from 10 to 10.
    EXPECT_NEAR(n->anchoredPosition.x, 5, 1e-3);
    EXPECT_EQ(calls, 1);
    Step(3);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(n->anchoredPosition.x, 10, 1e-3);
    EXPECT_FALSE(s->IsActive());

    // Killing a sequence stops its children.
    auto s2 = Sequence::Create(n);
    s2->Append(DoAnchorPosY(n, 100, 1.0f));
    Step(1);
    float y = n->anchoredPosition.y;
    s2->Kill();
    Step(3);
    EXPECT_FLOAT_EQ(n->anchoredPosition.y, y);
}

TEST_F(TweenTest, PunchReturnsToTheStartAndTextTypes) {
    n->localScale = {1, 1};
    auto p = DoPunchScale(n, {0.5f, 0.5f}, 1.0f, 4, 1);
    Step(1);
    EXPECT_GT(n->localScale.x, 1.0f);
    bool wentBelow = false;
    // The swing below 1 may last only a few frames, so each frame is looked at. With the step
    // above these make ten frames, the full 1 s.
    for (int i = 0; i < 9; ++i) {
        Step(1);
        if (n->localScale.x < 1.0f) wentBelow = true;
    }
    EXPECT_TRUE(wentBelow) << "elasticity 1 swings both ways";
    EXPECT_FLOAT_EQ(n->localScale.x, 1.0f);

    Text* txt = n->AddComponent<Text>();
    txt->SetText("");
    DoText(txt, "HELLO", 0.5f);
    Step(2);
    // 0.4 of the time shows 2 of 5 letters, so text types at an even pace by default. OutQuad
    // would be at 0.64 here and show three.
    EXPECT_EQ(txt->text(), "HE");
    Step(3);
    EXPECT_EQ(txt->text(), "HELLO");
    // With true the letters not yet typed are filled in with digits, so the text has its full
    // length from early on.
    DoText(txt, "12345", 1.0f, true);
    Step(4);
    ASSERT_EQ(txt->text().size(), 5u);
    EXPECT_EQ(txt->text().substr(0, 2), "12");
    for (char c : txt->text()) EXPECT_TRUE(c >= '0' && c <= '9');

    Image* img = n->AddComponent<Image>();
    img->fillAmount = 0;
    // -1 lies outside the tween's range of 0 to 10, so a setter that is never called can't pass
    // for a value.
    float last = -1;
    DoFloat(n, 0, 10, 0.5f, [&](float v) { last = v; })->SetEase(Ease::Linear);
    DoFill(img, 1, 0.5f)->SetEase(Ease::Linear);
    Step(2);
    EXPECT_NEAR(last, 4, 1e-3);
    EXPECT_NEAR(img->fillAmount, 0.4f, 1e-3);
}

namespace {
// What a callback does to the tween that runs it.
enum class SelfAction { CompleteFromUpdate, KillFromUpdate, CompleteFromStart, DestroyNodeFromComplete };
struct SelfCase {
    const char* name;
    SelfAction action;
    float endX;      ///< where the node is left
    int completes;   ///< OnComplete calls
};
}  // namespace

TEST_F(TweenTest, CallbacksMayEndTheirOwnTween) {
    const SelfCase cases[] = {
        {"complete from OnUpdate", SelfAction::CompleteFromUpdate, 10, 1},
        {"kill from OnUpdate", SelfAction::KillFromUpdate, 2, 0},
        {"complete from OnStart", SelfAction::CompleteFromStart, 10, 1},
        {"destroy the node from OnComplete", SelfAction::DestroyNodeFromComplete, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own layer, so a node destroyed or left over in one row doesn't touch
        // the next.
        Node* layer = MakeCanvas(c.name);
        Node* m = layer->AddChild("m");
        m->anchoredPosition = {0, 0};
        int completes = 0;
        auto t = DoAnchorPosX(m, 10, 0.5f);
        t->SetEase(Ease::Linear).OnComplete([&, m] {
            ++completes;
            if (c.action == SelfAction::DestroyNodeFromComplete) m->Destroy();
        });
        // The callbacks get the plain pointer, since a tween whose own callback held an owning
        // handle could keep itself alive. It stays valid because t lives to the end of the row.
        Tween* self = t.get();
        if (c.action == SelfAction::CompleteFromUpdate)
            t->OnUpdate([self, m] {
                if (m->anchoredPosition.x >= 2) self->Complete();
            });
        if (c.action == SelfAction::KillFromUpdate)
            t->OnUpdate([self, m] {
                // The node is moved before OnUpdate runs: the first frame brings x to 10 * 0.1 /
                // 0.5 = 2, and the kill leaves it there.
                if (m->anchoredPosition.x >= 2) self->Kill();
            });
        if (c.action == SelfAction::CompleteFromStart) t->OnStart([self] { self->Complete(); });
        // 0.8 s goes past the 0.5 s the tween lasts, so one that carried on after its callback
        // ended it would show in the counts or the position.
        Step(8);
        EXPECT_FALSE(t->IsActive());
        EXPECT_EQ(completes, c.completes);
        // Here m has been destroyed and must not be read, so the layer and the tween are asked
        // instead.
        if (c.action == SelfAction::DestroyNodeFromComplete) {
            EXPECT_EQ(layer->Find("m"), nullptr);
            EXPECT_EQ(t->target(), nullptr);
        } else {
            EXPECT_NEAR(m->anchoredPosition.x, c.endX, 1e-3);
        }
    }
}

TEST_F(TweenTest, ANestedSequenceReplaysItsCallbacksOnEveryLoopOfItsParent) {
    n->anchoredPosition = {0, 0};
    int inner = 0, innerTweenDone = 0;
    auto in = Sequence::Create(n);
    in->Append(DoAnchorPosX(n, 10, 0.2f)->SetEase(Ease::Linear).OnComplete([&] { ++innerTweenDone; }))
        .AppendCallback([&] { ++inner; });
    auto out = Sequence::Create(n);
    // A parent loop is 0.2 + 0.1 = 0.3 s, so the inner sequence ends at 0.2, 0.5 and 0.8 s. That
    // gives two calls by 0.5 s and three by 1 s, for the callback and for the inner tween's
    // OnComplete alike.
    out->Append(in).AppendInterval(0.1f);
    out->SetLoops(3);
    Step(5);  // 0.5 s: the second loop of the parent is under way
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(innerTweenDone, 2);
    Step(5);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(innerTweenDone, 3);
    EXPECT_FALSE(out->IsActive());
}
