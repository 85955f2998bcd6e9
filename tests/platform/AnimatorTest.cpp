// Animator: rig parts, clip poses (made when read or drawn), parameter and trigger transitions, exit
// times and the time carried past them, events and outfits.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

using namespace qv;

namespace {
class AnimatorTest : public test::EngineTest {
  protected:
    Animator* anim = nullptr;
    std::vector<std::string> events;
    void SetUp() override {
        EngineTest::SetUp();
        anim = MakeCanvas()->AddChild("Hero")->AddComponent<Animator>();
        ASSERT_TRUE(anim->Load("Anim/TestHero"));
        anim->onEvent = [this](const std::string& e) { events.push_back(e); };
    }
    void Step(int frames) { Frames(frames, 0.1f); }
};
}  // namespace

TEST_F(AnimatorTest, BuildsTheRigAndPosesIt) {
    Node* hero = anim->node();
    ASSERT_EQ(hero->childCount(), 3);
    // Draw order follows z: ArmL (5), Body (10), Head (20).
    EXPECT_EQ(hero->GetChild(0)->name, "ArmL");
    EXPECT_EQ(hero->GetChild(1)->name, "Body");
    EXPECT_EQ(hero->GetChild(2)->name, "Head");
    Node* body = anim->Part("Body");
    Node* head = anim->Part("Head");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->pivot, (Vec2{0.5f, 0.1f}));
    EXPECT_EQ(body->size(), (Vec2{8, 8})) << "16 px frame at 2 px per unit";
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(anim->GetInteger("Dress"), 2);
    Step(5);  // Idle: the body rises 10 units at 0.5 s, the head follows as its child
    EXPECT_NEAR(body->localPosition().y, 50, 1e-3);
    EXPECT_NEAR(head->localPosition().y, 70, 1e-3);
    EXPECT_EQ(events, (std::vector<std::string>{"Breath"}));
    Step(10);
    EXPECT_EQ(events.size(), 2u) << "a looping clip fires its events on every loop";
    EXPECT_EQ(Logged("has no part Nose"), 1);
    EXPECT_EQ(Logged("unknown state"), 1);
}

TEST_F(AnimatorTest, ParametersTriggersAndExitTimes) {
    anim->SetFloat("Speed", 1);
    Step(1);
    EXPECT_EQ(anim->currentState(), "Walk");
    Step(1);  // Walk runs at double speed: 0.2 s of clip, past the Step event at 0.25? not yet
    EXPECT_TRUE(events.empty());
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Step"}));
    EXPECT_NEAR(anim->normalizedTime(), 0.8f, 1e-3);
    anim->SetFloat("Speed", 0);
    Step(1);
    EXPECT_EQ(anim->currentState(), "Idle");

    events.clear();
    anim->SetTrigger("Attack");
    Step(1);
    EXPECT_EQ(anim->currentState(), "Attack");
    Node* arm = anim->Part("ArmL");
    Step(2);  // 0.2 s: the fist sprite and the Hit event
    EXPECT_EQ(arm->image()->sprite, Resources::GetSprite("Sprite/Test/Base#ArmL_fist"));
    EXPECT_EQ(events, (std::vector<std::string>{"Hit"}));
    Step(2);  // the end of a clip that does not loop: End, then back to Idle by exit time
    EXPECT_EQ(events, (std::vector<std::string>{"Hit", "End"}));
    EXPECT_EQ(anim->currentState(), "Idle");

    anim->SetTrigger("Die");  // from any state
    Step(1);
    EXPECT_EQ(anim->currentState(), "Die");
    Step(20);
    EXPECT_EQ(anim->currentState(), "Die") << "no transition out, the trigger was used up";
    EXPECT_NEAR(anim->Part("Body")->color.a, 0, 1e-3);

    anim->Play("Walk", 0.5f);
    EXPECT_EQ(anim->currentState(), "Walk");
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-4);
    anim->Play("Fly");
    EXPECT_EQ(anim->currentState(), "Walk");
    EXPECT_EQ(Logged("has no state Fly"), 1);
}

TEST_F(AnimatorTest, EventHandlersMayChangeTheState) {
    anim->onEvent = [this](const std::string& e) {
        events.push_back(e);
        if (e == "Breath") anim->Play("Die");
    };
    Step(6);
    EXPECT_EQ(anim->currentState(), "Die");
    EXPECT_EQ(events, (std::vector<std::string>{"Breath"}));
}

TEST_F(AnimatorTest, OutfitsDressTheSlotsTheyName) {
    Sprite* blue = Resources::GetSprite("Sprite/Test/Blue#Body");
    ASSERT_NE(blue, nullptr);
    anim->SetOutfit("Sprite/Test/Blue");
    EXPECT_EQ(anim->Part("Body")->image()->sprite, blue);
    EXPECT_EQ(anim->Part("Head")->image()->sprite, Resources::GetSprite("Sprite/Test/Base#Head"))
        << "not in the set";
    anim->SetPartSprite("Head", "Images/Test/red");
    EXPECT_EQ(anim->Part("Head")->image()->sprite, Resources::GetSprite("Images/Test/red"));
    anim->SetPartSprite("Tail", "Images/Test/red");
    EXPECT_EQ(Logged("no slot Tail"), 1);
    anim->SetOutfit("Sprite/Test/Nothing");
    EXPECT_EQ(anim->Part("Body")->image()->sprite, blue);
    EXPECT_EQ(Logged("missing resource: Sprite/Test/Nothing"), 1);
    // A controller that is not there leaves an animator without parts.
    Animator* other = anim->node()->parent()->AddChild("Other")->AddComponent<Animator>();
    EXPECT_FALSE(other->Load("Anim/Nobody"));
    other->SetTrigger("Die");
    Step(1);
    EXPECT_EQ(other->currentState(), "");
}

TEST_F(AnimatorTest, AStateChangeShowsTheNewClipsSpritesAndLayersPlayOverTheBody) {
    ASSERT_TRUE(anim->Load("Anim/TestFace"));
    Sprite* fist = Resources::GetSprite("Sprite/Test/Base#ArmL_fist");
    Sprite* body = Resources::GetSprite("Sprite/Test/Base#Body");
    Sprite* head = Resources::GetSprite("Sprite/Test/Base#Head");
    Image* arm = anim->Part("ArmL")->GetComponent<Image>();
    Image* face = anim->Part("Head")->GetComponent<Image>();
    EXPECT_EQ(arm->sprite, fist);
    // Both clips key the arm's sprite at their first key: the second must still show its own.
    anim->Play("Open");
    EXPECT_EQ(arm->sprite, body);
    EXPECT_EQ(face->sprite, head);

    anim->Play("Face.smile");
    EXPECT_EQ(anim->currentState(), "Open") << "a layer leaves the base state alone";
    EXPECT_EQ(anim->layerState("Face"), "smile");
    EXPECT_EQ(face->sprite, fist);
    Step(5);
    EXPECT_EQ(face->sprite, fist) << "the layer keeps its face while the body moves";
    EXPECT_NEAR(anim->Part("Body")->anchoredPosition.x, 5, 1e-3);
    anim->Play("Face.none");
    EXPECT_EQ(face->sprite, head);
    anim->Play("Face.frown");
    EXPECT_EQ(anim->layerState("Face"), "none");
    EXPECT_EQ(Logged("has no state Face.frown"), 1);
    EXPECT_EQ(anim->layerState("Hands"), "");
}

// Frames only advance time; the pose is made when a part or a node under one is read.
TEST_F(AnimatorTest, PartsArePosedWhenTheirTransformIsRead) {
    Node* body = anim->Part("Body");
    Node* arm = anim->Part("ArmL");
    Node* hat = anim->Part("Head")->AddChild("Hat");  // something a game hangs on a part
    hat->anchoredPosition = {0, 5};
    const float heroY = anim->node()->WorldPosition().y;
    Step(5);  // Idle at 0.5 s: the body 10 up, the head 20 above it
    EXPECT_TRUE(anim->poseStale()) << "a frame without a reader poses nothing";
    EXPECT_NEAR(hat->WorldPosition().y - heroY, 75, 1e-3) << "read under a part first";
    EXPECT_FALSE(anim->poseStale());
    EXPECT_NEAR(body->WorldPosition().y - heroY, 50, 1e-3);
    Step(3);  // 0.8 s: on its way back down
    EXPECT_NEAR(body->localPosition().y, 44, 1e-3);
    EXPECT_NEAR(body->LocalToLayer().Apply({}).y - heroY, 44, 1e-3);
    // A clip's sprite keys show at once, before anything is posed.
    anim->SetTrigger("Attack");
    Step(3);  // into Attack, then 0.2 s of it: the fist
    EXPECT_TRUE(anim->poseStale());
    EXPECT_EQ(arm->image()->sprite, Resources::GetSprite("Sprite/Test/Base#ArmL_fist"));
    EXPECT_NEAR(anim->Part("Body")->rotation, 45, 1e-3) << "fields are current after Part()";
    EXPECT_NEAR(arm->rotation, 45, 1e-3) << "the arm turns with the body it hangs on";
}

// A chain of clips left at their exit times ends when their lengths add up to, whatever the frame
// step: what a frame plays past an exit goes to the next clip, events included.
TEST_F(AnimatorTest, TimePastAnExitTimeCarriesIntoTheNextState) {
    constexpr float kChain = 0.3f + 0.9f / 2 + 0.35f;  // B plays at double speed
    // When each event happens in the chain: the frame's end less the lag its handler is told.
    const std::vector<float> kAt{0, 0.3f, 0.3f + 0.4f / 2, 0.3f + 0.9f / 2, 0.3f + 0.9f / 2};
    for (float step : {1.0f / 60, 0.1f, 0.25f}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(anim->Load("Anim/TestChain"));
        events.clear();
        int frames = 0;
        std::vector<float> at;
        anim->onEvent = [&](const std::string& e) {
            events.push_back(e);
            at.push_back(static_cast<float>(frames + 1) * step - anim->eventLag());
        };
        while (anim->currentState() != "Done" && frames < 1000) {
            Frames(1, step);
            ++frames;
        }
        const float elapsed = static_cast<float>(frames) * step;
        EXPECT_GE(elapsed, kChain - 1e-4f);
        EXPECT_LT(elapsed, kChain + step + 1e-4f) << "at most one frame late";
        EXPECT_NEAR(anim->normalizedTime(), elapsed - kChain, 1e-3) << "the last clip's overshoot is kept too";
        EXPECT_EQ(events, (std::vector<std::string>{"A", "B", "B-mid", "B-end", "C"}));
        ASSERT_EQ(at.size(), kAt.size());
        for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], kAt[i], 1e-4f) << events[i];
        EXPECT_EQ(anim->eventLag(), 0) << "only while a handler runs";
    }
}

namespace {
class AnimatorDrawTest : public AnimatorTest {
  protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
};
}  // namespace

TEST_F(AnimatorDrawTest, ARenderPosesWhatItDraws) {
    Node* body = anim->Part("Body");
    Step(5);
    EXPECT_TRUE(anim->poseStale());
    EXPECT_TRUE(engine().Render());
    EXPECT_FALSE(anim->poseStale());
    EXPECT_NEAR(body->anchoredPosition.y, 50, 1e-3) << "drawn at 0.5 s, not at the rest pose";
    Step(3);
    EXPECT_TRUE(engine().Render()) << "the moved rig is a changed picture";
    EXPECT_NEAR(body->anchoredPosition.y, 44, 1e-3);
    // A hidden rig is not drawn, so a render leaves it as it is.
    anim->node()->SetActive(false);
    anim->Play("Walk");
    engine().Render();
    EXPECT_TRUE(anim->poseStale());
}
