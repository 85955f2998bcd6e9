// The popup stack in the running market scene: opening every kind, the back key, message boxes, the
// single-instance openers, the new-product chain, the stored close callback and the store question.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/GVar.h"
#include "platform/scene/Button.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Text.h"
#include "popups/PopupBase.h"
#include "popups/PopupCloudSave.h"
#include "popups/PopupCostume.h"
#include "popups/PopupDailyReward.h"
#include "popups/PopupEmployee.h"
#include "popups/PopupFreeGift.h"
#include "popups/PopupLands.h"
#include "popups/PopupMsgBox.h"
#include "popups/PopupNewProduct.h"
#include "popups/PopupOfflineEarn.h"
#include "popups/PopupOption.h"
#include "popups/PopupReview.h"
#include "popups/PopupStore.h"
#include "popups/PopupTrophy.h"
#include "presentation/TextLocalization.h"
#include "popups/PopupTestSupport.h"

using namespace qv;

namespace {

// Each test works on the manager of the running market scene. What is open is judged in two ways
// that can differ: Stack() counts the popups the manager still holds for closing, OnScreen() the
// nodes of a name still in the scene, which includes popups animating closed.
class PopupManagerTest : public test::PopupScene {
protected:
    // The last entry of the stack is the popup in front. The stack must not be empty; the result
    // is null if the front popup is of another kind.
    PopupMsgBox* FrontBox() { return dynamic_cast<PopupMsgBox*>(mng()->CStoragePopup.back()); }
    bool Logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PopupManagerTest, EveryKindOpensFromItsTemplateAndClosesByItsButton) {
    for (PopupType type : kPopupTypes) {
        std::string name(PopupTypeName(type));
        SCOPED_TRACE(name);
        PopupBase* popup = mng()->OpenPopup(type);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->node()->name, name);
        EXPECT_EQ(popup->node()->parent(), Find("Popup/Canvas"));
        ASSERT_NE(popup->window, nullptr);
        EXPECT_EQ(popup->window->localScale, (Vec2{0, 0})) << "the window scales in from nothing";
        // Past the end of the scale animation; a tap on the Close button before that could miss,
        // as the window starts at size 0.
        Step(0.45f);
        EXPECT_NEAR(popup->window->localScale.x, 1.0f, 1e-4f);
        // The message box gets its buttons from its mode, so it needs SetMsg before there is an OK
        // to tap. The other kinds have a Close button of their own.
        if (type == PopupType::PopupMsgBox) {
            static_cast<PopupMsgBox*>(popup)->SetMsg("hello", MsgBoxType::OK);
            Tap("Popup/Canvas/PopupMsgBox/Window/OkBtn/Ok");
        } else {
            Tap("Popup/Canvas/" + name + "/Window/Close");
        }
        // The popup leaves the stack when the close starts and the scene only when the animation
        // ends, which is why the two checks have a wait between them.
        EXPECT_FALSE(mng()->ActiveSelf());
        EXPECT_TRUE(popup->isClose);
        Step(0.45f);
        EXPECT_EQ(OnScreen(name), 0);
    }
    // Every field a popup binds is in its template.
    EXPECT_FALSE(Logged("missing")) << (logLines.empty() ? "" : logLines.front());
}

TEST_F(PopupManagerTest, AKindWithoutATemplateOpensNothing) {
    // A value cast from a number, for which no template is found: the opener returns null, leaves
    // the stack alone and logs the path it looked for.
    EXPECT_EQ(mng()->OpenPopup(static_cast<PopupType>(7)), nullptr);
    EXPECT_FALSE(mng()->ActiveSelf());
    EXPECT_TRUE(Logged("Prefab/Popup/"));
}

TEST_F(PopupManagerTest, BackKeyOpensOptionsWhenNothingIsOpenAndClosesThemNext) {
    Back();
    ASSERT_NE(mng()->popupOption, nullptr);
    EXPECT_EQ(Stack(), 1u);
    Step(0.2f);
    Back();
    EXPECT_EQ(Stack(), 0u);
    EXPECT_NE(mng()->popupOption, nullptr) << "the kind stays taken while it animates closed";
    // The stack is empty, so this press asks for the options again, but popupOption is still set
    // and the opener does nothing.
    Back();
    EXPECT_EQ(OnScreen("PopupOption"), 1) << "a press during the close animation opens no second one";
    Step(0.45f);
    EXPECT_EQ(mng()->popupOption, nullptr);
    EXPECT_EQ(OnScreen("PopupOption"), 0);
    Back();
    EXPECT_NE(mng()->popupOption, nullptr);
}

TEST_F(PopupManagerTest, TwoMessageBoxesAndOneBackPressCloseOnlyTheLaterOne) {
    mng()->OpenMessageBox("first", MsgBoxType::OK);
    mng()->OpenMessageBox("second", MsgBoxType::OK);
    EXPECT_EQ(OnScreen("PopupMsgBox"), 2);
    Back();
    ASSERT_EQ(Stack(), 1u);
    EXPECT_EQ(FrontBox()->txtMsg->text(), "first");
    Step(0.5f);
    EXPECT_EQ(OnScreen("PopupMsgBox"), 1);
    EXPECT_EQ(mng()->popupOption, nullptr);
}

TEST_F(PopupManagerTest, ModalBoxIgnoresTheBackKeyAndClosesItselfAfterHalfASecond) {
    mng()->OpenMessageBox("wait", MsgBoxType::Modal);
    PopupMsgBox* box = FrontBox();
    EXPECT_FALSE(box->objOkBtn->activeSelf());
    EXPECT_FALSE(box->objYesNoBtn->activeSelf());
    // Without buttons the text sits in the middle; the other modes place it at kMsgPosY.
    EXPECT_EQ(box->txtMsg->node()->anchoredPosition, (Vec2{0, 0}));
    Back();
    EXPECT_EQ(Stack(), 1u);
    // ClosePopup returns true only when the stack was empty. Here it held the modal box, so the
    // answer is false even though nothing closed.
    EXPECT_FALSE(mng()->ClosePopup()) << "something was on the stack";
    EXPECT_EQ(Stack(), 1u) << "the modal box refused and went back on the stack";
    EXPECT_FALSE(box->isClose);
    // Brackets the half second: still open at 0.4 s, gone at 0.4 + 0.15 = 0.55 s.
    Step(0.4f);
    EXPECT_EQ(Stack(), 1u);
    Step(0.15f);
    EXPECT_EQ(Stack(), 0u);
    EXPECT_TRUE(box->isClose);
    EXPECT_EQ(box->eMsgBoxType, MsgBoxType::None);
}

TEST_F(PopupManagerTest, ModalBoxClosesItselfNotThePopupInFrontOfIt) {
    struct Case {
        const char* what;
        bool clearStackFirst;  // the cloud restore forgets the stack, then asks to restart
    };
    for (Case c : {Case{"an OK box opened on top", false}, Case{"a box opened after ClearStack", true}}) {
        SCOPED_TRACE(c.what);
        mng()->OpenMessageBox("wait", MsgBoxType::Modal);
        auto* modal = FrontBox();
        // Now the modal box is on screen but no longer on the stack, so closing whatever is in
        // front would take the wrong box.
        if (c.clearStackFirst) mng()->ClearStack();
        mng()->OpenMessageBox("on top", MsgBoxType::OK);
        auto* onTop = FrontBox();
        Step(0.55f);
        EXPECT_TRUE(modal->isClose) << "the modal box goes when its time is up";
        EXPECT_FALSE(onTop->isClose) << "the box the player is reading stays";
        // One entry in both cases: the modal box was either removed from under the front box or
        // already forgotten by ClearStack.
        ASSERT_EQ(Stack(), 1u);
        EXPECT_EQ(FrontBox(), onTop);
        Step(0.45f);
        EXPECT_EQ(OnScreen("PopupMsgBox"), 1);
        Back();
        Step(0.45f);
        EXPECT_EQ(OnScreen("PopupMsgBox"), 0);
    }
}

TEST_F(PopupManagerTest, PopupsLeftOffTheStackByClearStackStillCloseByTheirOwnButtons) {
    int yes = 0;
    mng()->OpenOption();
    mng()->OpenMessageBox("download?", MsgBoxType::YesNo, [&] { ++yes; });
    mng()->ClearStack();
    mng()->OpenMessageBox("restart", MsgBoxType::OK);
    Step(0.45f);
    Back();  // the restart message dismissed with the back key
    Step(0.45f);
    // Both boxes carry the same node name, so the restart box must be gone before the path below
    // can mean only the question.
    ASSERT_EQ(OnScreen("PopupMsgBox"), 1);
    Tap("Popup/Canvas/PopupMsgBox/Window/YesNoBtn/Yes");
    Tap("Popup/Canvas/PopupMsgBox/Window/YesNoBtn/Yes");
    EXPECT_EQ(yes, 1) << "the box went with the first tap";
    Step(0.45f);
    EXPECT_EQ(OnScreen("PopupMsgBox"), 0);
    Tap("Popup/Canvas/PopupOption/Window/Close");
    Step(0.45f);
    EXPECT_EQ(OnScreen("PopupOption"), 0);
    // The field is cleared for a popup off the stack too; otherwise the options could not be
    // opened again.
    EXPECT_EQ(mng()->popupOption, nullptr);
    EXPECT_FALSE(mng()->ActiveSelf());
}

TEST_F(PopupManagerTest, MessageBoxModesShowTheirButtonsAndPlaceTheText) {
    struct Case {
        MsgBoxType mode;
        bool ok, yesNo;
    };
    for (Case c : {Case{MsgBoxType::OK, true, false}, Case{MsgBoxType::YesNo, false, true}}) {
        mng()->OpenMessageBox("text", c.mode);
        PopupMsgBox* box = FrontBox();
        EXPECT_EQ(box->objOkBtn->activeSelf(), c.ok);
        EXPECT_EQ(box->objYesNoBtn->activeSelf(), c.yesNo);
        EXPECT_EQ(box->txtMsg->node()->anchoredPosition, (Vec2{0, PopupMsgBox::kMsgPosY}));
    }
    // A later SetMsg without a callback keeps the one the box has.
    int runs = 0;
    // The loop left both boxes open, so this is the YesNo box of its second pass.
    PopupMsgBox* box = FrontBox();
    box->SetMsg("a", MsgBoxType::YesNo, [&] { ++runs; });
    // An empty callback does not replace the counter set the line before, so Yes still runs it
    // once.
    box->SetMsg("b", MsgBoxType::YesNo, {});
    Step(0.45f);  // taps land once the window has scaled in
    Tap("Popup/Canvas/PopupMsgBox/Window/YesNoBtn/Yes");
    EXPECT_EQ(runs, 1);
}

TEST_F(PopupManagerTest, YesRunsTheCallbackOnceAndNoDropsIt) {
    int yes = 0;
    mng()->OpenMessageBox("sure?", MsgBoxType::YesNo, [&] { ++yes; });
    PopupMsgBox* box = FrontBox();
    box->YesOnClick();
    box->YesOnClick();  // a second tap while it animates closed
    EXPECT_EQ(yes, 1);
    int no = 0;
    mng()->OpenMessageBox("sure?", MsgBoxType::YesNo, [&] { ++no; });
    Step(0.45f);
    Tap("Popup/Canvas/PopupMsgBox/Window/YesNoBtn/No");
    Step(0.5f);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(OnScreen("PopupMsgBox"), 0);
}

// One row for each single-instance opener: how to call it, and where the manager keeps the popup
// it made. That field is what blocks a second popup, and it stays set until the first is
// destroyed.
struct Opener {
    const char* name;
    std::function<void(PopupManager*)> open;
    std::function<PopupBase*(PopupManager*)> ref;
    bool sound;
};

TEST_F(PopupManagerTest, OpenersMakeOnePopupWhenCalledTwiceOrDuringTheClose) {
    const std::vector<Opener> openers = {
        {"PopupOfflineEarn", [](PopupManager* m) { m->OpenOfflineEarn(false, 3, 100); }, [](PopupManager* m) -> PopupBase* { return m->popupOffline; }, false},
        {"PopupTrophy", [](PopupManager* m) { m->OpenTrophoy(); }, [](PopupManager* m) -> PopupBase* { return m->popupTrophy; }, true},
        {"PopupOption", [](PopupManager* m) { m->OpenOption(); }, [](PopupManager* m) -> PopupBase* { return m->popupOption; }, true},
        {"PopupDailyReward", [](PopupManager* m) { m->OpenDailyReward(false); }, [](PopupManager* m) -> PopupBase* { return m->popupDailyReward; }, true},
        {"PopupCostume", [](PopupManager* m) { m->OpenCostume(nullptr, 1, nullptr); }, [](PopupManager* m) -> PopupBase* { return m->popupCostume; }, true},
        {"PopupLands", [](PopupManager* m) { m->OpenLands(); }, [](PopupManager* m) -> PopupBase* { return m->popupLands; }, true},
        {"PopupEmployee", [](PopupManager* m) { m->OpenEmployee(nullptr); }, [](PopupManager* m) -> PopupBase* { return m->popupEmployee; }, true},
        {"PopupFreeGift", [](PopupManager* m) { m->OpenFreeGift(); }, [](PopupManager* m) -> PopupBase* { return m->popupFreeGift; }, true},
        {"PopupReview", [](PopupManager* m) { m->OpenReview(); }, [](PopupManager* m) -> PopupBase* { return m->popupReview; }, false},
        {"PopupCloudSave", [](PopupManager* m) { m->OpenCloudSave(); }, [](PopupManager* m) -> PopupBase* { return m->popupCloudSave; }, false},
        {"PopupStore", [](PopupManager* m) { m->OpenStoreOnClick(2); }, [](PopupManager* m) -> PopupBase* { return m->popupStore; }, true},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        o.open(mng());
        PopupBase* first = o.ref(mng());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->node()->name, o.name);
        // Counted after the first call, so the difference below belongs to the second alone: 1 for
        // an opener with a click sound, 0 for a silent one.
        int afterOne = Clicks();
        o.open(mng());
        EXPECT_EQ(OnScreen(o.name), 1);
        EXPECT_EQ(o.ref(mng()), first);
        EXPECT_EQ(Clicks() - afterOne, o.sound ? 1 : 0) << "the second call only plays the sound";
        mng()->ClosePopup();
        // The stack is empty at this point but the field is still set, so the call must be
        // refused.
        o.open(mng());
        EXPECT_EQ(OnScreen(o.name), 1) << "nothing opens while the previous one animates closed";
        Step(0.45f);
        EXPECT_EQ(o.ref(mng()), nullptr);
        EXPECT_EQ(OnScreen(o.name), 0);
        o.open(mng());
        EXPECT_NE(o.ref(mng()), nullptr) << "free again once destroyed";
        mng()->ClosePopup();
        Step(0.45f);
    }
}

TEST_F(PopupManagerTest, OpenersPassTheirDataToThePopup) {
    // The payment has 30 digits while a 64-bit integer ends at about 20, so the value survives
    // only if it stays a big number all the way.
    mng()->OpenOfflineEarn(true, 42, bigint::ParseOrZero("123456789012345678901234567890"));
    ASSERT_NE(mng()->popupOffline, nullptr);
    EXPECT_TRUE(mng()->popupOffline->isSoldOut);
    EXPECT_EQ(mng()->popupOffline->nStorageCnt, 42);
    EXPECT_EQ(bigint::ToDecimal(mng()->popupOffline->ulPayment), "123456789012345678901234567890");
    mng()->OpenOfflineEarn(false, 1, 1);
    EXPECT_EQ(mng()->popupOffline->nStorageCnt, 42) << "an existing popup keeps its data";
    mng()->OpenStore(2, {});
    EXPECT_EQ(mng()->popupStore->nPageIdx, 2);
    EXPECT_TRUE(mng()->popupStore->objPanel[2]->activeSelf());
    EXPECT_FALSE(mng()->popupStore->objPanel[1]->activeSelf());
    EXPECT_FALSE(mng()->popupStore->objPanel[0]->activeSelf());
}

TEST_F(PopupManagerTest, ThreeNewProductsShowOneAfterAnotherInQueueOrder) {
    const auto& rows = GVar::Instance()->productDatas;
    ASSERT_GE(rows.size(), 3u);
    EXPECT_FALSE(mng()->isTutoProductLvUp());
    mng()->OpenNewProduct({rows[0], rows[1], rows[2]});
    EXPECT_TRUE(mng()->isTutoProductLvUp());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Stack(), 1u);
        auto* popup = dynamic_cast<PopupNewProduct*>(mng()->CStoragePopup.back());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->pData.ID, rows[static_cast<size_t>(i)].ID);
        // For each product: 0.5 s to open, then the close begins. At 0.3 s it is still running and
        // the stack is empty; 0.15 s later, at 0.45 s, it has ended and the next product is open,
        // or none after the third.
        Step(0.5f);
        mng()->ClosePopup();
        Step(0.3f);
        EXPECT_EQ(Stack(), 0u) << "the next one waits for the end of the close animation";
        EXPECT_EQ(OnScreen("PopupNewProduct"), 1);
        Step(0.15f);
    }
    EXPECT_EQ(Stack(), 0u);
    EXPECT_EQ(OnScreen("PopupNewProduct"), 0);
    EXPECT_TRUE(mng()->isTutoProductLvUp());
}

TEST_F(PopupManagerTest, ANewQueueReplacesTheProductsStillWaiting) {
    const auto& rows = GVar::Instance()->productDatas;
    mng()->OpenNewProduct({rows[0], rows[1], rows[2]});
    // The first call shows row 0 and leaves rows 1 and 2 waiting. This one discards those two,
    // shows row 3 at once and leaves nothing waiting.
    mng()->OpenNewProduct({rows[3]});
    EXPECT_TRUE(mng()->CProductDatas.empty());
    EXPECT_EQ(Stack(), 2u) << "each call shows its first product at once";
}

TEST_F(PopupManagerTest, StoreCallbackReplacesTheLandsCallback) {
    int lands = 0, store = 0;
    mng()->OpenLands([&] { ++lands; });
    // The manager keeps a single close callback, so this one takes the place of the callback for
    // the lands, which then never runs.
    mng()->OpenStore(1, [&] { ++store; });
    mng()->ClosePopup();
    EXPECT_EQ(store, 0) << "the callback runs at the end of the close, not at its start";
    Step(0.45f);
    EXPECT_EQ(store, 1);
    // Closes the lands popup underneath. The slot was emptied when the store's callback ran, so
    // nothing is called.
    mng()->ClosePopup();
    Step(0.45f);
    EXPECT_EQ(lands, 0);
    EXPECT_EQ(store, 1);
    EXPECT_FALSE(static_cast<bool>(mng()->handlerClose));
}

TEST_F(PopupManagerTest, AnOpenerIgnoredBecauseItsPopupExistsKeepsTheStoredCallback) {
    int first = 0, second = 0;
    mng()->OpenTrophoy([&] { ++first; });
    // The popup exists, so the call is ignored together with its callback; storing it would have
    // lost the first one.
    mng()->OpenTrophoy([&] { ++second; });
    mng()->ClosePopup();
    Step(0.45f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// A lack and the answer the manager gives to it: a plain notice for gems, or a question whose Yes
// leads to the store page that sells what is missing.
struct QuestionCase {
    StoreType type;
    const char* key;
    MsgBoxType mode;
    int page;  // the store page Yes opens, -1 for none
};

TEST_F(PopupManagerTest, QuestionStoreForEachKind) {
    const QuestionCase cases[] = {
        {StoreType::Gem, "Not_Enough_Gem", MsgBoxType::OK, -1},
        {StoreType::Feed, "Not_Enough_Feed", MsgBoxType::YesNo, 1},
        {StoreType::CostumeTicket, "Not_Enough_C_Ticket", MsgBoxType::YesNo, 2},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.key);
        int refreshed = 0;
        // Confirm: the store opens on the page that sells what was lacking and keeps the callback.
        mng()->QuestionStore(c.type, [&] { ++refreshed; });
        PopupMsgBox* box = FrontBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->eMsgBoxType, c.mode);
        EXPECT_EQ(box->txtMsg->text(), TextLocalization::GetLocalText(c.key));
        Step(0.45f);
        Tap(c.mode == MsgBoxType::OK ? "Popup/Canvas/PopupMsgBox/Window/OkBtn/Ok"
                                     : "Popup/Canvas/PopupMsgBox/Window/YesNoBtn/Yes");
        if (c.page < 0) {
            EXPECT_EQ(mng()->popupStore, nullptr) << "gems are never offered in the store";
        } else {
            ASSERT_NE(mng()->popupStore, nullptr);
            EXPECT_EQ(mng()->popupStore->nPageIdx, c.page);
            // Yes alone does not run the callback. It passes to the store and runs when that has
            // closed.
            Step(0.45f);
            mng()->ClosePopup();
        }
        Step(0.45f);
        EXPECT_EQ(refreshed, c.page < 0 ? 0 : 1);
        EXPECT_EQ(Stack(), 0u);
        // The gem notice has only an OK button, so there is no refusal to try.
        if (c.page < 0) continue;
        // Decline: nothing opens and the callback is dropped.
        mng()->QuestionStore(c.type, [&] { ++refreshed; });
        Step(0.45f);
        Tap("Popup/Canvas/PopupMsgBox/Window/YesNoBtn/No");
        Step(0.45f);
        EXPECT_EQ(mng()->popupStore, nullptr);
        EXPECT_EQ(refreshed, 1);
        EXPECT_EQ(Stack(), 0u);
    }
}

TEST_F(PopupManagerTest, MapSwipesAgainWhenTheLastPopupCloses) {
    Node* map = Find("Main/Canvas/Map");
    ASSERT_NE(map, nullptr);
    // Uses the map's own scroll view if there is one and otherwise adds one, since the manager
    // acts on that component.
    ScrollView* scroll = map->scrollView() ? map->scrollView() : map->AddComponent<ScrollView>();
    mng()->OpenOption();
    mng()->OpenMessageBox("one more", MsgBoxType::OK);
    scroll->SetEnabled(false);  // a drag began under the popups
    // The options are still on the stack, so the map stays locked; the second close empties it and
    // turns swiping on.
    mng()->ClosePopup();
    EXPECT_FALSE(scroll->enabled());
    mng()->ClosePopup();
    EXPECT_TRUE(scroll->enabled());
}

TEST_F(PopupManagerTest, ClearStackForgetsThePopupsWithoutClosingThem) {
    mng()->OpenOption();
    mng()->OpenMessageBox("restart", MsgBoxType::OK);
    mng()->ClearStack();
    EXPECT_FALSE(mng()->ActiveSelf());
    // Longer than the 0.45 s the other tests allow for a close, so a popup that was closing would
    // be gone.
    Step(1.0f);
    EXPECT_EQ(OnScreen("PopupOption"), 1);
    EXPECT_EQ(OnScreen("PopupMsgBox"), 1);
    EXPECT_TRUE(mng()->ClosePopup()) << "nothing is on the stack to close";
}

TEST_F(PopupManagerTest, PopupsBlockTouchesToTheMarketBelow) {
    mng()->OpenOption();
    Step(0.5f);
    // Asks directly which node would take a touch at this point; anything outside the popup would
    // mean the market could still be pressed.
    Node* top = Engine::Get().input().RaycastTop({360, 1240});
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsDescendantOf(Find("Popup/Canvas/PopupOption")));
}

}  // namespace

#include "market/EffBuy.h"
#include "market/EffHonor.h"
#include "platform/Engine.h"
#include "popups/AlarmMessage.h"
#include "support/GameFixture.h"

namespace {

// Resources without any template: every opener, alarm and effect logs and does nothing.
class PopupsWithoutTemplatesTest : public qv::test::GameFixture {
protected:
    // The scene is cleared first, so that its components are gone before the base fixture releases
    // what it set up.
    void TearDown() override {
        qv::Engine::Get().scene().ClearNow();
        GameFixture::TearDown();
    }
};

TEST_F(PopupsWithoutTemplatesTest, NothingOpensAndNothingBreaks) {
    using namespace qv;
    Node* canvas = Engine::Get().scene().AddRoot("Popup")->AddChild("Canvas");
    PopupManager* mng = PopupManager::AttachTo(canvas);
    ASSERT_NE(mng, nullptr);
    mng->Create(nullptr);
    EXPECT_EQ(mng->CToast, nullptr);
    mng->OpenToast("hello");
    mng->OpenMessageBox("hello", MsgBoxType::YesNo, [] {});
    mng->QuestionStore(StoreType::Feed, [] {});
    mng->OpenStore(1, [] {});
    mng->OpenNewProduct({ProductData{}, ProductData{}});
    EXPECT_FALSE(mng->ActiveSelf());
    EXPECT_EQ(mng->popupStore, nullptr);
    EXPECT_TRUE(mng->ClosePopup());
    EXPECT_EQ(AlarmMessage::AttachTo(canvas), nullptr);
    // AttachTo gives null without the template, so the component is added by hand to reach Create
    // and ShowMessage in that state.
    auto* alarms = canvas->AddComponent<AlarmMessage>();
    alarms->Create();
    alarms->ShowMessage("hello");
    EXPECT_TRUE(alarms->alarmNodes.empty());
    EXPECT_EQ(EffBuy::AttachTo(canvas), nullptr);
    EXPECT_EQ(EffHonor::AttachTo(canvas), nullptr);
    // Each of these absent templates has to be named in some line of the log, whatever else that
    // line says.
    for (const char* path : {"Prefab/Popup/PopupMsgBox", "Prefab/Toast", "Prefab/AlarmNode", "Prefab/EffBuy"}) {
        bool logged = false;
        for (const auto& l : logLines) logged = logged || l.find(path) != std::string::npos;
        EXPECT_TRUE(logged) << path;
    }
}

}  // namespace
