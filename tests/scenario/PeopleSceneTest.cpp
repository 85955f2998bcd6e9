// Reviews written by leaving heroes, employees woken by a tap, costumes paid with a ticket and kept.
#include <gtest/gtest.h>

#include <functional>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "heroes/NPC.h"
#include "market/InfoCenterView.h"
#include "market/PageReview.h"
#include "market/ReplyNode.h"
#include "market/StorageYardMng.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "popups/EmployeeNode.h"
#include "popups/PopupCostume.h"
#include "popups/PopupEmployee.h"
#include "popups/PopupTestSupport.h"

using namespace qv;

// Plays reviews, dozing and costumes through the running scene. Tests act by direct calls or by
// tapping node paths taken from the JSON that Dump gets from the game, then compare that JSON, the
// live objects and the store. Restart builds a second scene on the same store, which shows what
// was really saved. Button paths come from the last popup in the list, so a popup must be open,
// after a Step for its opening, before its buttons are looked up.
class PeopleSceneTest : public test::PopupScene {
protected:
    UserInfo& user() { return *UserInfo::Instance(); }
    PageReview* page() { return game->CStorageYardMng->CPageReview; }
    Json Dump() {
        Json out = Json::object();
        game->Describe(out);
        return out;
    }
    /// A new process on the same store; `stored` runs once the old scene is gone (what was on disk then).
    void Restart(const std::function<void()>& stored = {}) {
        // The order matters. The old scene gets its focus loss and end of frame while it still
        // exists, and is cleared before `stored` runs, so it can't write over what the callback
        // puts in the store. UserInfo is replaced and given the store before the new scene is
        // created from it. Pointers into the old scene are dead afterwards.
        game->OnFocus(false);
        store.EndFrame();
        Engine::Get().scene().ClearNow();
        if (stored) stored();
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
    }
    // A missing record reads as an empty object, so a check on a member fails as a comparison
    // instead of the parse throwing.
    Json StoredReview() { return Json::parse(store.GetString(GVar::ReviewSaveFile).value_or("{}")); }
    // Sets only the score; the review is written when the caller hands the hero to AddReview.
    Hero* Leaving(float point) {
        Hero* hero = game->CHeroMng->SpawnHero();
        hero->ReviewPoint(point);
        return hero;
    }
    // Looked up on each call, because Restart replaces the scene and its employees.
    NPC* Owner() { return game->CInfoCenterView->NPCs[0]; }
    // Goes the player's way: employee list, then the first row's edit button. The button path is
    // read after the first wait, when the list is the last popup. The result is whatever the popup
    // manager holds, so callers check it for null.
    PopupCostume* OpenEditor() {
        mng()->OpenEmployee(game->CInfoCenterView);
        Step(0.5f);
        Tap(Dump()["popups"].back()["buttons"]["Edit0"].get<std::string>());
        Step(0.5f);
        return mng()->popupCostume;
    }
    std::string Button(const std::string& name) { return Dump()["popups"].back()["buttons"][name].get<std::string>(); }
};

TEST_F(PeopleSceneTest, LeavingHeroesWriteTodaysTotalsAndTheNewestCardIsOnTop) {
    ASSERT_NE(page(), nullptr);
    page()->AddReview(Leaving(4.5f));
    EXPECT_EQ(page()->txtReviewCnt->text(), "Today: 1 review");
    page()->AddReview(Leaving(3.0f));
    Json reviews = Dump()["reviews"];
    EXPECT_EQ(reviews["today"]["count"], 2);
    // The average of the day: (4.5 + 3.0) / 2 = 3.75. The store keeps the sum, 7.5, and the count
    // instead.
    EXPECT_EQ(reviews["today"]["point"], "3.75");
    ASSERT_EQ(reviews["cards"].size(), 2u);
    EXPECT_EQ(reviews["cards"][0]["stars"], Json::parse("[1,1,1,0,0]"));
    EXPECT_EQ(page()->txtReviewCnt->text(), "Today: 2 reviews");
    // Written through: the totals are in the store before any focus loss.
    EXPECT_EQ(StoredReview()["nReviewCnt"], 2);
    EXPECT_FLOAT_EQ(StoredReview()["fTotalPoint"].get<float>(), 7.5f);

    // With the two reviews above this makes 22, while the list stays 20 cards high.
    for (int i = 0; i < 20; ++i) page()->AddReview(Leaving(5));
    EXPECT_EQ(page()->aListItem.size(), PageReview::kMaxCards) << "the oldest cards go";
    EXPECT_EQ(page()->nReviewCnt, 22) << "counts keep growing";
    EXPECT_FLOAT_EQ(page()->rtfList->height(), 20 * PageReview::kCardHeight);
    // A full list hands its oldest card to the newest review: on top, with the new hero's stars.
    page()->AddReview(Leaving(1.0f));
    Frame();
    EXPECT_EQ(page()->rtfList->children().size(), PageReview::kMaxCards);
    reviews = Dump()["reviews"];
    ASSERT_EQ(reviews["cards"].size(), PageReview::kMaxCards);
    EXPECT_EQ(reviews["cards"][0]["stars"], Json::parse("[1,0,0,0,0]"));
    EXPECT_EQ(reviews["cards"][1]["stars"], Json::parse("[1,1,1,1,1]"));
    // The widget list runs the other way round from the JSON: the newest card is last in
    // `aListItem` but first in `cards`.
    EXPECT_FLOAT_EQ(page()->aListItem.back()->node()->anchoredPosition.y, 0) << "the newest card is on top";
}

TEST_F(PeopleSceneTest, ANewDayMovesTodaysTotalsToThePreviousDayOnce) {
    int today = Clock::DateFromTicks(Clock::Get().NowTicks()).day;
    // A day from 1 to 28 that is never today: 5 gives 6, 28 gives 1, 31 gives 4.
    int other = today % 28 + 1;
    Restart([&] {
        // The old previous-day values of 1 must be replaced, not added to: 7.5 over 2 reviews
        // gives the 3.75 expected below.
        store.SetString(GVar::ReviewSaveFile, R"({"fPreTotalPoint":1,"nPreReviewCnt":1,"fTotalPoint":7.5,"nReviewCnt":2,"nDay":)" +
                                                  std::to_string(other) + "}");
    });
    // The first pass sees the start that moved the totals, the second a start on a record already
    // dated today. Moving them again would leave yesterday with a count of 0.
    for (int run = 0; run < 2; ++run) {
        Json reviews = Dump()["reviews"];
        EXPECT_EQ(reviews["yesterday"]["count"], 2) << run;
        EXPECT_EQ(reviews["yesterday"]["point"], "3.75") << run;
        EXPECT_EQ(reviews["today"]["count"], 0) << run;
        EXPECT_EQ(StoredReview()["nDay"], today) << run;
        Restart();  // a second start on the same day keeps the previous day's values
    }
}

TEST_F(PeopleSceneTest, TappingADozingEmployeeCountsTheWorkTrophyOnce) {
    NPC* npc = Owner();
    ASSERT_NE(npc, nullptr);
    npc->ActDoze();
    // Reads the counter afresh on each call, so it can be compared before and after a tap.
    auto work = [&] { return user().CMyTrophy()[static_cast<std::size_t>(TrophyType::Work)].ulValue; };
    BigInt before = work();
    Json entry = Dump()["employees"][0];
    EXPECT_EQ(entry["state"], "doze");
    Tap(entry["path"].get<std::string>());
    EXPECT_EQ(work(), before + 1);
    EXPECT_EQ(npc->emotion(), "Surprise");
    Tap(entry["path"].get<std::string>());
    EXPECT_EQ(work(), before + 1) << "an awake employee counts nothing";
    // No work station: it nods off again five seconds later, and that doze does not count.
    Step(5.5f);
    EXPECT_EQ(Dump()["employees"][0]["state"], "doze");
    // The JSON state says doze while `isDoze` is false, so the two can't be used for each other: a
    // doze it falls into by itself leaves the flag down.
    EXPECT_FALSE(npc->isDoze);
}

TEST_F(PeopleSceneTest, ACostumeCostsOneTicketAndComesBackAfterARestart) {
    user().nCostumeTicket(0);
    PopupCostume* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const std::string key = GVar::KioskNpcKey(0);
    // Read once the editor is open, so that only a write made by the refused confirm would show as
    // a change.
    const std::string stored = store.GetString(key).value_or("");
    Tap(Button("Swatch5"));
    // The swatch changes the preview alone; the employee keeps the old look until a paid confirm.
    EXPECT_EQ(editor->previewLook().hairFront, 5);
    Tap(Button("Confirm"));
    EXPECT_EQ(Dump()["popups"].back()["name"], "PopupMsgBox") << "no ticket: the store question";
    EXPECT_EQ(store.GetString(key).value_or(""), stored) << "no ticket, no change";
    EXPECT_NE(Owner()->costumeData.hairFront, 5);
    // Closes the message box only. The editor below stays open with front hair 5 still chosen,
    // which is why the saved record holds it without a second tap.
    Back();
    Step(0.5f);

    user().nCostumeTicket(1);
    // The ticket count was changed from outside while the editor was open, so the editor is told
    // about it here.
    editor->SetTicket();
    Tap(Button("Hair_Back"));
    // Choosing none is a real choice and is saved as -1, which must also survive the restart.
    Tap(Button("SwatchNone"));
    Tap(Button("Confirm"));
    Step(0.5f);
    EXPECT_EQ(user().nCostumeTicket(), 0);
    EXPECT_EQ(mng()->popupCostume, nullptr);
    Json record = Json::parse(store.GetString(key).value_or("{}"));
    EXPECT_EQ(record["costumeDatas"][0]["hairFront"], 5);
    EXPECT_EQ(record["costumeDatas"][0]["hairBack"], -1);

    Restart();
    Step(0.1f);
    EXPECT_EQ(Owner()->costumeData.hairFront, 5);
    EXPECT_EQ(Owner()->costumeData.hairBack, -1);
    PopupCostume* again = OpenEditor();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->imgConfirm->spritePath(), again->sprBtn[1]) << "no ticket left: the confirm button says so";
}

TEST_F(PeopleSceneTest, TheInfoCentersFirstEmployeeIsTheOwnerAndUnhiredRowsAreLocked) {
    mng()->OpenEmployee(game->CInfoCenterView);
    Step(0.5f);
    PopupEmployee* list = mng()->popupEmployee;
    ASSERT_NE(list, nullptr);
    // The rows are named by index plus one, so index 1 reads "Employee 2"; index 0 has its own
    // title.
    EXPECT_EQ(list->nodes[0]->textName->text(), "Owner");
    EXPECT_EQ(list->nodes[1]->textName->text(), "Employee 2");
    EXPECT_FALSE(list->nodes[1]->panelUnlock->activeSelf());
    EXPECT_TRUE(list->nodes[1]->panelLock->activeSelf());
}
