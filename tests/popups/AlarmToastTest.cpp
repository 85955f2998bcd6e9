// Alarms slide into stacked slots, stay ten seconds and leave in order; the toast hides on its
// earliest timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "popups/AlarmMessage.h"
#include "popups/AlarmNode.h"
#include "popups/FlyBox.h"
#include "popups/PopupTestSupport.h"
#include "popups/Toast.h"
#include "popups/Tutorial.h"
#include "presentation/TextLocalization.h"

using namespace qv;

namespace {

// Steps game time through a running scene and reads back where alarms and the toast sit, what they
// say and when they go. AlarmTest takes the scene's AlarmMessage in SetUp, and tests that count
// slots first call Settle, since the welcome alarm of an ordinary start would otherwise hold the
// first slot. AlarmFirstStartTest begins in the tutorial instead, with no welcome. ToastTest works
// on the popup manager's one toast. Checks sit just before or after a deadline, so the step
// lengths of a test add up to a timeline.
class AlarmTest : public test::PopupScene {
protected:
    void SetUp() override {
        PopupScene::SetUp();
        alarms = game->alarmMessage;
        ASSERT_NE(alarms, nullptr);
        ASSERT_EQ(AlarmMessage::Instance, alarms);
    }
    /// Lets the alarms of the scene's start leave.
    void Settle() {
        // An alarm is gone 10.2 s after it is raised, so 10.5 s outlasts those of the start. The
        // ASSERT below returns only from this helper; the calling test would carry on.
        Step(10.5f);
        ASSERT_TRUE(alarms->alarmNodes.empty());
    }
    // Heights come in list order, oldest alarm first, and are compared exactly, so expected values
    // must be computed the way the slots are: -20 minus whole multiples of sizeH.
    std::vector<float> SlotsY() const {
        std::vector<float> ys;
        for (AlarmNode* a : alarms->alarmNodes) ys.push_back(a->node()->localPosition().y);
        return ys;
    }
    AlarmMessage* alarms = nullptr;
};

// A new save's first start is the tutorial: nobody is welcomed back yet. Every later start is.
class AlarmFirstStartTest : public AlarmTest {
protected:
    bool NewPlayer() const override { return true; }
};

TEST_F(AlarmFirstStartTest, AlarmsDuringTheTutorialAreDrawnUnderItsMasks) {
    // Siblings are drawn in order, so the sibling indices from the layer down order any two nodes.
    auto drawPath = [](const Node* n) {
        std::vector<int> path;
        // Climbs to the root, putting each index in front, and leaves out the root's own. Vectors
        // compare element by element, so {0, 2, 5} is drawn before {0, 3}, and a parent, being a
        // prefix, before its children.
        for (; n && n->parent(); n = n->parent()) path.insert(path.begin(), n->siblingIndex());
        return path;
    };
    ASSERT_NE(Tutorial::Current(), nullptr);
    Step(0.6f);
    Node* mask = Tutorial::Current()->goMask[0];
    ASSERT_TRUE(mask->activeInHierarchy());
    alarms->ShowMessage(AlarmMessage::IconType::Notice, TextLocalization::GetLocalText("Alarm_BuildStore"));
    Step(0.3f);
    ASSERT_EQ(alarms->alarmNodes.size(), 1u);
    EXPECT_LT(drawPath(alarms->alarmNodes[0]->node()), drawPath(mask)) << "the dim covers the notice";
    EXPECT_LT(drawPath(alarms->alarmNodes[0]->node()), drawPath(Find("UI/Canvas/Panel/Tutorial/MsgArea/Msg")));
    EXPECT_EQ(alarms->node()->Path(), "UI/Canvas/AlarmMessage");
}

TEST_F(AlarmFirstStartTest, TheTutorialStartWelcomesNobodyBackAndEveryLaterStartDoes) {
    // Reads the alarms member at each call, so it follows the new AlarmMessage that the loop below
    // stores there.
    auto welcomedBack = [this] {
        for (AlarmNode* a : alarms->alarmNodes)
            if (a->textMsg->text() == TextLocalization::GetLocalText("Alarm_Welcome")) return true;
        return false;
    };
    ASSERT_NE(Tutorial::Current(), nullptr);
    EXPECT_FALSE(welcomedBack());
    Tutorial::Current()->Finish();
    Step(0.5f);
    EXPECT_FALSE(welcomedBack()) << "the end of the tutorial is not a return";
    for (int start = 0; start < 2; ++start) {
        // The player leaves and comes back in a new process on the same store.
        game->OnFocus(false);
        store.EndFrame();
        // Clearing the scene ends the old market, so game and alarms must both be fetched again
        // below. The new UserInfo gets the store before CreateScene, so that the market starts
        // from the records the last one left.
        Engine::Get().scene().ClearNow();
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
        alarms = game->alarmMessage;
        ASSERT_NE(alarms, nullptr);
        ASSERT_EQ(Tutorial::Current(), nullptr);
        ASSERT_EQ(alarms->alarmNodes.size(), 1u) << "start " << start;
        EXPECT_TRUE(welcomedBack()) << "start " << start;
        EXPECT_EQ(alarms->alarmNodes[0]->imgIcon->sprite,
                  alarms->sprIcon[static_cast<size_t>(AlarmMessage::IconType::Heart)]);
    }
}

TEST_F(AlarmTest, SlotPitchIsTheTemplateHeightPlusTwo) {
    const auto* tpl = Resources::GetTemplate(AlarmMessage::kNodeTemplate);
    ASSERT_NE(tpl, nullptr);
    EXPECT_FLOAT_EQ(alarms->sizeH, (*tpl)["size"][1].get<float>() + 2);
    EXPECT_FLOAT_EQ(alarms->standardPosY, -20);
    for (Sprite* s : alarms->sprIcon) EXPECT_NE(s, nullptr) << "every icon type has its picture";
}

TEST_F(AlarmTest, ThreeAtOnceTakeThreeSlotsAndAllLeaveAfterTenPointTwoSeconds) {
    Settle();
    alarms->ShowMessage(AlarmMessage::IconType::Box, "a");
    alarms->ShowMessage(AlarmMessage::IconType::GiftNormal, "b");
    alarms->ShowMessage("c");
    const float h = alarms->sizeH;
    // With a pitch of 60, for example, the three slots would be at -20, -80 and -140.
    EXPECT_EQ(SlotsY(), (std::vector<float>{-20, -20 - h, -20 - 2 * h}));
    EXPECT_EQ(alarms->alarmNodes[2]->imgIcon->sprite, alarms->sprIcon[0]) << "the plain alarm is a notice";
    EXPECT_FLOAT_EQ(alarms->alarmNodes[0]->node()->localPosition().x, AlarmNode::kHiddenX);
    Step(0.25f);
    for (AlarmNode* a : alarms->alarmNodes) EXPECT_FLOAT_EQ(a->node()->localPosition().x, 0);
    Step(9.8f);  // 10.05 s: sliding out together
    ASSERT_EQ(alarms->alarmNodes.size(), 3u);
    EXPECT_LT(alarms->alarmNodes[0]->node()->localPosition().x, 0);
    Step(0.2f);  // 10.25 s
    EXPECT_TRUE(alarms->alarmNodes.empty());
    // A destroyed node can stay among its parent's children for a while, so one more frame runs
    // before they are counted.
    Frame();
    EXPECT_EQ(Find("UI/Canvas/AlarmMessage")->childCount(), 1) << "only the icon holder is left";
}

TEST_F(AlarmTest, EachDepartureMovesTheOthersUpOneSlot) {
    Settle();
    const float h = alarms->sizeH;
    alarms->ShowMessage("a");
    Step(1.0f);
    alarms->ShowMessage("b");
    Step(1.0f);
    alarms->ShowMessage("c");
    // The alarms are now 10.25, 9.25 and 8.25 s old: only the first has left, and the others have
    // each moved up one pitch.
    Step(8.25f);  // 10.25 s after the first
    EXPECT_EQ(SlotsY(), (std::vector<float>{-20, -20 - h}));
    EXPECT_EQ(alarms->alarmNodes[0]->textMsg->text(), "b");
    Step(1.0f);
    EXPECT_EQ(SlotsY(), (std::vector<float>{-20}));
    Step(1.0f);
    EXPECT_TRUE(alarms->alarmNodes.empty());
}

TEST_F(AlarmTest, AnAlarmRaisedDuringASlideOutMovesUpWhenTheOtherIsGone) {
    Settle();
    const float h = alarms->sizeH;
    alarms->ShowMessage("leaving");
    Step(10.1f);
    alarms->ShowMessage("new");
    EXPECT_EQ(SlotsY(), (std::vector<float>{-20, -20 - h}));
    // At 10.25 s the old alarm is gone. The exact comparison below also shows that the new one is
    // already in the first slot.
    Step(0.15f);
    EXPECT_EQ(SlotsY(), (std::vector<float>{-20}));
    EXPECT_EQ(alarms->alarmNodes[0]->textMsg->text(), "new");
}

TEST_F(AlarmTest, AlarmsKeepGameTime) {
    Settle();
    alarms->ShowMessage("held");
    Engine::Get().timeScale = 0;
    // Longer than an alarm's whole life of 10.2 s, so it would be gone if it did not follow the
    // time scale.
    Step(12.0f);
    Engine::Get().timeScale = 1;
    EXPECT_EQ(alarms->alarmNodes.size(), 1u) << "a time scale of 0 holds the ten seconds";
}

TEST_F(AlarmTest, FocusRegainedWelcomesAgain) {
    Settle();
    game->OnFocus(false);
    game->OnFocus(true);
    ASSERT_EQ(alarms->alarmNodes.size(), 1u);
    EXPECT_EQ(alarms->alarmNodes[0]->textMsg->text(), TextLocalization::GetLocalText("Alarm_Welcome"));
}

TEST_F(AlarmTest, EachGiftBoxLaunchIsAnnounced) {
    // The gold box flies first at 60 s and the normal boxes at 120 s, each launch with its own icon.
    auto boxes = [](Node* container) {
        int n = 0;
        // Adds 1 for a child that is a live FlyBox, so trails and boxes already destroyed are not
        // counted.
        for (const auto& child : container->children()) n += child->GetComponent<FlyBox>() && !child->destroyed();
        return n;
    };
    auto expectLaunch = [&](AlarmMessage::IconType icon, Node* container) {
        ASSERT_EQ(alarms->alarmNodes.size(), 1u);
        EXPECT_EQ(alarms->alarmNodes[0]->textMsg->text(), TextLocalization::GetLocalText("Alarm_Fly_Box"));
        EXPECT_EQ(alarms->alarmNodes[0]->imgIcon->sprite, alarms->sprIcon[static_cast<size_t>(icon)]);
        EXPECT_EQ(boxes(container), 1) << "normal boxes follow each other 0.5 s apart";
    };
    // No Settle here, because the launch times count from the scene's start. The welcome alarm has
    // long left by 59.9 s, and the next step crosses 60 s.
    Step(59.9f);
    EXPECT_TRUE(alarms->alarmNodes.empty());
    EXPECT_EQ(boxes(game->tfFreeGift[0]), 0);
    Step(0.2f);
    expectLaunch(AlarmMessage::IconType::GiftSpecial, game->tfFreeGift[0]);
    EXPECT_NEAR(game->freeGiftTime[0], 180.0f, 0.2f);
    // Now at 119.9 s: the alarm of the gold launch left at about 70 s, so the next one found must
    // belong to the normal boxes.
    Step(59.8f);
    ASSERT_EQ(game->tfFreeGift[0]->childCount(), 0) << "the gold box and its trail have gone";
    EXPECT_TRUE(alarms->alarmNodes.empty());
    Step(0.2f);
    expectLaunch(AlarmMessage::IconType::GiftNormal, game->tfFreeGift[1]);
    EXPECT_NEAR(game->freeGiftTime[1], 180.0f, 0.2f);
    // The gold countdown went back to 180 s at its launch, and 60.1 s later about 119.9 s are
    // left.
    EXPECT_NEAR(game->freeGiftTime[0], 120.0f, 0.2f);
}

class ToastTest : public test::PopupScene {
protected:
    Node* ToastNode() { return mng()->CToast->node(); }
};

TEST_F(ToastTest, HiddenAtStartAndShownInFrontOfThePopups) {
    ASSERT_NE(mng()->CToast, nullptr);
    EXPECT_FALSE(ToastNode()->activeSelf());
    // An open popup gives the toast something to be in front of; the last sibling is drawn last.
    mng()->OpenOption();
    mng()->OpenToast("saved");
    EXPECT_TRUE(ToastNode()->activeSelf());
    EXPECT_EQ(mng()->CToast->txtMsg->text(), "saved");
    EXPECT_EQ(ToastNode()->siblingIndex(), Find("Popup/Canvas")->childCount() - 1);
}

TEST_F(ToastTest, TwoToastsHalfASecondApartHideOneSecondAfterTheFirst) {
    mng()->OpenToast("first");
    Step(0.5f);
    // The same toast takes the new text, but the first call's timer still hides it at 1.0 s.
    mng()->OpenToast("second");
    EXPECT_EQ(mng()->CToast->txtMsg->text(), "second");
    Step(0.45f);  // 0.95 s
    EXPECT_TRUE(ToastNode()->activeSelf());
    Step(0.1f);  // 1.05 s
    EXPECT_FALSE(ToastNode()->activeSelf());
    // A message after the hide gets its full second: the second call's timer went with the hide.
    Step(0.15f);
    // Raised at 1.2 s. The second call's timer would have ended at 1.5 s, 0.3 s into this message,
    // so a toast still shown after 0.9 s proves that timer is gone.
    mng()->OpenToast("third");
    Step(0.9f);
    EXPECT_TRUE(ToastNode()->activeSelf());
    Step(0.15f);
    EXPECT_FALSE(ToastNode()->activeSelf());
}

}  // namespace
