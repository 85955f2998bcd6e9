// The storage yard and offline earnings played on a fake clock: boxes used while away, the popup and its
// bonus, clocks set back and far ahead, restarts, refills, the yard upgrade, statistics and level upgrades.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GVar.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "market/InfoCenter.h"
#include "market/ListItemLvUpgrade.h"
#include "market/MapScroll.h"
#include "market/PageStatistics.h"
#include "market/PageStorageInfo.h"
#include "market/PageStorageYard.h"
#include "market/StorageYardMng.h"
#include "market/StorageYardView.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Text.h"
#include "popups/PopupLands.h"
#include "popups/PopupManager.h"
#include "popups/PopupOfflineEarn.h"
#include "presentation/TextLocalization.h"
#include "support/SceneFixture.h"

using namespace qv;

namespace {
// Stored times and the fake clock count in ticks, so spans of minutes are multiplied by this
// before they are added to a time.
constexpr std::int64_t kMinute = 60 * Clock::kTicksPerSecond;
// The fixture's market starts at this time.
const std::int64_t kAway = *Clock::ParseIso("2024-01-01T09:00:00");
// Kiosk 1 open with two products on sale, of levels 5 and 1: a tenth of each price a minute (PerMinute).
constexpr const char* kKiosk = R"({"bOpen":true,"nCurrTier":0})";
// Stock type 0 puts both products on sale, in sale slots 0 and 1, so both earn while the player is
// away. The open level of 5 agrees with the higher of the two.
constexpr const char* kShelves =
    R"({"aCProduct":[{"bOpen":true,"eGiftType":0,"eStockType":0,"nSaleIdx":0,"nInvenIdx":0,"nProductID":45},)"
    R"({"bOpen":true,"eGiftType":0,"eStockType":0,"nSaleIdx":1,"nInvenIdx":1,"nProductID":41}],)"
    R"("nBaseLv":1,"nQuickSlotLv":1,"nProductOpenLv":5,"nFreeProductCnt":0})";
}  // namespace

// Seeds records in the store, moves the fake clock and starts the market again, then compares
// gold, boxes, popup and records with amounts worked out from the price table. Seeding affects
// only the next start, because a running market has already read its records. Time away is one box
// and one payment per full minute, limited by the boxes in the yard. Frames refill the yard, so
// the checks on box counts are made before further frames run, or allow for the refill.
class StorageYardSceneTest : public test::SceneFixture {
protected:
    StorageYardMng* yard() { return game->CStorageYardMng; }
    // Null when no offline payment is on show, which is how the tests check that nothing was paid
    // out. It is looked up anew each time, because the popup disappears after closing.
    PopupOfflineEarn* popup() { return game->CPopupMng ? game->CPopupMng->popupOffline : nullptr; }
    BigInt Gold() { return UserInfo::Instance()->ulGold(); }
    /// What the seeded counters earn a minute away: a tenth of each price, as the table sets them.
    static BigInt PerMinute() { return Row(1, 5).biSellPrice / 10 + Row(1, 1).biSellPrice / 10; }
    Json Record(const std::string& key) {
        auto text = store.GetString(key);
        return text ? Json::parse(*text) : Json();
    }
    Json Dump() {
        Json j = Json::object();
        game->Describe(j);
        return j;
    }
    // Writes the yard alone. With no kiosk seeded nothing is on sale, so time away uses boxes but
    // earns nothing.
    void SeedYard(std::int64_t storedTime, std::int32_t boxes, std::int32_t lv = 1) {
        store.SetString(GVar::StorageSaveFile, Json{{"lStorageTime", storedTime}, {"nStorageLv", lv}, {"nStorageCnt", boxes}}.dump());
    }
    void SeedMarket(std::int64_t storedTime, std::int32_t boxes, std::int32_t lv = 1) {
        store.SetString(GVar::KioskKey(1), kKiosk);
        store.SetString(GVar::KioskProductKey(1), kShelves);
        SeedYard(storedTime, boxes, lv);
    }
    /// The market scene built again from the store, as a new start of the game does.
    void Restart(bool reload = false) {
        Engine::Get().scene().ClearNow();
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        // Has to be set before the scene is created, as the market decides during its start
        // whether to settle the time away.
        UserInfo::Instance()->isLoading = reload;
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
    }
    /// Stored gold before a start, for what the start credits.
    BigInt StoredGold() { return bigint::ParseOrZero(Record(GVar::UserSaveFile)["saveGold"].get<std::string>()); }
    // The yard sits two pages before the last one. The bound of eight taps ends the loop if paging
    // gets stuck, and the check after it then reports the failure.
    void GoToYard() {
        for (int i = 0; i < 8 && game->CMapScroll->nCurrPage != game->CMapScroll->nMaxPage - 2; ++i) {
            Tap("Main/Canvas/Map/Arrows/Next");
            Step(1.0f);
        }
        ASSERT_EQ(game->CMapScroll->nCurrPage, game->CMapScroll->nMaxPage - 2);
    }
    // An empty string means that the control is not on offer just now, for instance because its
    // page is hidden behind another tab.
    std::string Control(const char* name) {
        Json c = Dump()["controls"];
        return c.contains(name) ? c[name].get<std::string>() : "";
    }

    /// Every field the yard's pages and the popup bind is in their templates.
    void ExpectAllFieldsBound() {
        for (const std::string& line : logLines) EXPECT_EQ(line.find("missing field"), std::string::npos) << line;
    }
};

TEST_F(StorageYardSceneTest, ComingBackPaysTwiceTheShownAmountAndTheBonusOnceMore) {
    // Sixty boxes cover the whole 50 minutes, so time and not stock sets the payment here.
    SeedMarket(kAway, 60);
    clock->SetTicks(kAway + 50 * kMinute);
    BigInt before = StoredGold();
    Restart();
    // 50 minutes of the counters' share, doubled for the amount shown, credited twice.
    const BigInt shownPay = PerMinute() * 50 * 2;
    // In units of one minute's earnings: 50 minutes doubled make 100 on the popup, and crediting
    // that twice makes 200 in gold.
    EXPECT_EQ(Gold() - before, shownPay * 2);
    EXPECT_EQ(UserInfo::Instance()->Income(IncomeSource::Offline), shownPay * 2);
    EXPECT_EQ(yard()->nStorageCnt(), 10);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->ulPayment, shownPay);
    EXPECT_EQ(popup()->txtPayment->text(), TextLocalization::GetFormatText(shownPay, 2));
    EXPECT_EQ(popup()->txtInfo->text(), PopupOfflineEarn::InfoText(false, 50));
    // The sales statistic rises by the shown 100 units only, although the gold rose by 200.
    EXPECT_EQ(UserInfo::Instance()->GetStatistics(Statistics::Sales), shownPay) << "counted once";
    EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageCnt"], 10);

    // Gives the popup's window time to grow, since its buttons are listed only once a tap can
    // reach them.
    Step(0.5f);
    Json entry = Dump()["popups"].back();
    EXPECT_EQ(entry["payment"], bigint::ToDecimal(shownPay));
    ASSERT_TRUE(entry["buttons"].contains("Bonus"));
    EXPECT_FALSE(entry["buttons"].contains("BonusAlt"));
    BigInt shown = Gold();
    Tap(entry["buttons"]["Bonus"].get<std::string>());
    // The bonus adds the shown amount once more, which brings the offline income to three times
    // that amount.
    EXPECT_EQ(Gold() - shown, shownPay);
    EXPECT_EQ(Dump()["income"]["offline"], bigint::ToDecimal(shownPay * 3)) << "the bonus is offline earnings too";
    // A second tap while the window shrinks away pays no second bonus.
    ASSERT_NE(popup(), nullptr);
    // Calls the handler directly, because the shrinking window may no longer take a real tap. The
    // handler itself has to refuse the second payment.
    popup()->ADSOnClick();
    EXPECT_EQ(Gold() - shown, shownPay);
    Step(0.6f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(StoredGold(), Gold());
    ExpectAllFieldsBound();
}

// Runs the same settlement with different spans and stocks. What is credited is the smaller of the
// full minutes away and the boxes in the yard, and the popup's text says whether the boxes ran
// out.
TEST_F(StorageYardSceneTest, MinutesAwayUseBoxesUpToWhatTheYardHolds) {
    struct Case {
        const char* name;
        std::int64_t stored, now;
        std::int32_t boxes, credited;
        bool soldOut;
    };
    // 3652 days are 5,258,880 minutes, far more than the 480 boxes of the largest yard, so the
    // payment must stop at the stock.
    const std::int64_t tenYears = 3652LL * 24 * 60 * kMinute;
    const Case cases[] = {
        {"59.9 minutes", kAway, kAway + 599 * kMinute / 10, 60, 59, false},
        {"three hours", kAway, kAway + 180 * kMinute, 60, 60, true},
        {"never stored", 0, kAway, 60, 60, true},
        {"ten years ahead, a full yard of level 8", kAway, kAway + tenYears, 480, 480, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A yard holds 60 boxes per level, so dividing gives the level at which it is exactly
        // full: 60 boxes for level 1 and 480 for level 8.
        SeedMarket(c.stored, c.boxes, c.boxes / 60);
        clock->SetTicks(c.now);
        // Read again for each case, because the gold paid in the earlier cases remains in the
        // store.
        BigInt before = StoredGold();
        Restart();
        // For 59.9 minutes only 59 full minutes count, so one box is left and the yard is not sold
        // out.
        EXPECT_EQ(yard()->nStorageCnt(), c.boxes - c.credited);
        EXPECT_EQ(yard()->IsSoldOut(), c.soldOut);
        EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageCnt"], c.boxes - c.credited);
        // This is the amount on the popup, and the gold rises by twice as much. For 59 boxes that
        // is 118 minutes' earnings shown and 236 credited.
        BigInt payment = PerMinute() * 2 * c.credited;
        EXPECT_EQ(Gold() - before, payment * 2);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->nStorageCnt, c.credited);
        EXPECT_EQ(popup()->txtInfo->text(), PopupOfflineEarn::InfoText(c.soldOut, c.credited));
        if (c.soldOut) {
            const std::string noBox = TextLocalization::GetLocalText("Offline_Earn_Des_No_Box");
            EXPECT_NE(popup()->txtInfo->text().find("\n" + noBox), std::string::npos);
        }
    }
}

// A stored time that lies in the future must neither pay nor block later payments.
TEST_F(StorageYardSceneTest, AClockSetBackCreditsNothingAndCountsTheNextAbsenceFromNow) {
    SeedMarket(kAway, 60);
    // Five hours before the stored time, so the time away comes out negative.
    clock->SetTicks(kAway - 5 * 60 * kMinute);
    BigInt before = StoredGold();
    Restart();
    EXPECT_EQ(Gold(), before);
    EXPECT_EQ(yard()->nStorageCnt(), 60);
    EXPECT_EQ(popup(), nullptr);
    // The stored time is moved back to the present at once. Otherwise the next absence would earn
    // nothing until the clock had caught up with the old value.
    EXPECT_EQ(Record(GVar::StorageSaveFile)["lStorageTime"], clock->NowTicks());

    // Killed without going to the background: the next start counts from the mended time.
    clock->SetTicks(clock->NowTicks() + 30 * kMinute);
    before = StoredGold();
    Restart();
    // Four per minute is the doubling for the shown amount times the double credit. Thirty minutes
    // also take 30 of the 60 boxes.
    EXPECT_EQ(Gold() - before, PerMinute() * 4 * 30);
    EXPECT_EQ(yard()->nStorageCnt(), 30);
}

// Settling is tied to leaving and coming back. A reload skips it at the start, and a second focus
// event without a focus loss in between does nothing.
TEST_F(StorageYardSceneTest, ARestartSettlesNothingAndFocusSettlesOncePerStay) {
    SeedMarket(kAway, 60);
    clock->SetTicks(kAway + 40 * kMinute);
    BigInt before = StoredGold();
    Restart(/*reload=*/true);
    EXPECT_EQ(Gold(), before);
    EXPECT_EQ(yard()->nStorageCnt(), 60);
    EXPECT_EQ(popup(), nullptr);

    game->OnFocus(false);
    // Losing focus stamps the moment of leaving, and the next settlement counts from it. The 40
    // minutes before the reload are therefore never paid.
    EXPECT_EQ(Record(GVar::StorageSaveFile)["lStorageTime"], clock->NowTicks());
    clock->SetTicks(clock->NowTicks() + 10 * kMinute);
    before = Gold();
    game->OnFocus(true);
    EXPECT_EQ(Gold() - before, PerMinute() * 4 * 10);
    // No frame runs between the return and this check, so the refill has not yet hidden the ten
    // boxes used.
    EXPECT_EQ(yard()->nStorageCnt(), 50);
    clock->SetTicks(clock->NowTicks() + 10 * kMinute);
    game->OnFocus(true);
    EXPECT_EQ(yard()->nStorageCnt(), 50) << "settled already in this stay";
}

// The popup a return opens comes before any frame has grown its window: a dump taken then lists no button a
// tap cannot reach, and once the window has popped in its bonus is listed and pays.
TEST_F(StorageYardSceneTest, TheReturnsPopupListsOnlyButtonsATapReaches) {
    SeedMarket(kAway, 60);
    Restart(/*reload=*/true);
    game->OnFocus(false);
    clock->SetTicks(clock->NowTicks() + 10 * kMinute);
    game->OnFocus(true);
    ASSERT_NE(popup(), nullptr);
    // The steps add up: the dumps are taken at 0 s, 0.05 s and 0.55 s after the return, which is
    // before, during and after the window's growth.
    for (float seconds : {0.0f, 0.05f, 0.5f}) {
        Step(seconds);
        const Json entry = Dump()["popups"].back();
        ASSERT_EQ(entry["name"], "PopupOfflineEarn");
        // A button text without a matching path would tell the reader of the dump about a button
        // that cannot be used.
        EXPECT_EQ(entry["buttonTexts"].size(), entry["buttons"].size()) << "after " << seconds << " s";
        for (const auto& [name, path] : entry["buttons"].items()) {
            Rect r;
            EXPECT_TRUE(ReachableRect(Find(path.get<std::string>()), r)) << name << " after " << seconds << " s";
        }
    }
    const Json entry = Dump()["popups"].back();
    ASSERT_TRUE(entry["buttons"].contains("Bonus"));
    const BigInt shown = Gold();
    Tap(entry["buttons"]["Bonus"].get<std::string>());
    // One bonus for ten minutes: the shown amount, which is twice the minutes' earnings.
    EXPECT_EQ(Gold() - shown, PerMinute() * 10 * 2);
}

// The settlement, the boxes it took and the time the next absence counts from reach the store together:
// a game killed afterwards (no focus loss) does not pay the same time away again at its next start, even
// once the yard has refilled.
TEST_F(StorageYardSceneTest, AStartAfterAKillDoesNotPayTheSameAbsenceAgain) {
    SeedMarket(kAway, 60);
    clock->SetTicks(kAway + 30 * kMinute);
    BigInt before = StoredGold();
    Restart();
    ASSERT_EQ(Gold() - before, PerMinute() * 4 * 30);
    // One frame lets the writes reach the store. The refill it brings is not stored yet, so the
    // record still says 30.
    Frame();
    EXPECT_EQ(Record(GVar::StorageSaveFile)["lStorageTime"], kAway + 30 * kMinute);
    EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageCnt"], 30);
    Step(1.0f);
    // One box a frame fills the missing 30 well within the second. With a full yard, only the
    // stored time can prevent a second payment.
    ASSERT_EQ(yard()->nStorageCnt(), 60);
    // Two seconds after the settlement is less than a full minute, so nothing is due if the time
    // was stored along with it.
    clock->SetTicks(kAway + 30 * kMinute + 2 * Clock::kTicksPerSecond);
    before = StoredGold();
    Restart();
    EXPECT_EQ(Gold(), before) << "the same half hour paid a second time";
    EXPECT_EQ(popup(), nullptr);
}

// Focus coming back while the title rebuilds the market settles nothing: no payment under the loading
// screen, and no free products written into the cleared shelves of the land being left.
TEST_F(StorageYardSceneTest, FocusRegainedWhileTheMarketRestartsSettlesNothing) {
    SeedMarket(kAway, 60);
    Restart(/*reload=*/true);
    ASSERT_EQ(yard()->nStorageCnt(), 60);
    // Starts the rebuild through the title. The old market remains the current one while the
    // loading screen covers it.
    PopupLands::ConfirmLandChange(/*move=*/false);
    ASSERT_NE(Title::Current(), nullptr);
    game->OnFocus(false);
    // Ninety minutes would be worth a payment in a running market, so the unchanged gold shows
    // that the settlement was really skipped.
    clock->SetTicks(clock->NowTicks() + 90 * kMinute);
    BigInt gold = Gold();
    game->OnFocus(true);
    EXPECT_EQ(popup(), nullptr) << "a payment over the loading screen";
    EXPECT_EQ(Gold(), gold);
    // Long enough for the title to finish and leave. The old market is gone afterwards, which is
    // why game is fetched anew.
    Step(4.5f);
    game = GameMain::Current();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(Title::Current(), nullptr);
    EXPECT_EQ(popup(), nullptr);
    Json shelf = Record(GVar::KioskProductKey(1));
    EXPECT_TRUE(shelf["aCProduct"].empty());
    EXPECT_EQ(shelf["nFreeProductCnt"], 0) << "free products carried into the new land";
}

// While isLoading is set the store may already hold records from elsewhere, and a save by the old
// market would overwrite them.
TEST_F(StorageYardSceneTest, WhileRecordsAreReplacedTheYardWritesNothing) {
    game->OnFocus(false);
    auto stored = store.GetString(GVar::StorageSaveFile);
    ASSERT_TRUE(stored.has_value());
    UserInfo::Instance()->isLoading = true;
    // Moves the clock so that a save would write a different time and could not pass as the
    // unchanged text.
    clock->SetTicks(kAway + 5 * kMinute);
    game->OnFocus(false);
    Step(1.0f);
    EXPECT_EQ(store.GetString(GVar::StorageSaveFile), stored);
}

TEST_F(StorageYardSceneTest, TheYardRefillsABoxAFrameAndStoresEveryThirtyFirst) {
    // Three hours away empty a yard of 60 boxes; nothing is on sale, so nothing is paid.
    SeedYard(kAway, 60);
    clock->SetTicks(kAway + 180 * kMinute);
    Restart();
    ASSERT_EQ(yard()->nStorageCnt(), 0);
    // The boxes are used up even though there is nothing to sell, but without a payment no popup
    // opens.
    EXPECT_EQ(popup(), nullptr);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(yard()->nStorageCnt(), 30);
    // Thirty boxes are in the yard, yet the record still has the 0 from the settlement. The next
    // frame brings the thirty-first box, and with it the write.
    EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageCnt"], 0);
    Frame();
    EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageCnt"], 31);
    Step(1.0f);
    EXPECT_EQ(yard()->nStorageCnt(), 60);
    // Another write would need 31 more boxes, up to 62, but the yard is full at 60. The last 29
    // are stored only when the game loses focus.
    EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageCnt"], 31) << "a full yard waits for the next store";
    game->OnFocus(false);
    EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageCnt"], 60);
    Json storage = Dump()["storage"];
    EXPECT_EQ(storage, (Json{{"boxes", 60}, {"level", 1}, {"capacity", 60}}));
}

// Buys each level from 2 to 8. The button, the stored level, the cost, the capacity and the look
// of the building must all follow.
TEST_F(StorageYardSceneTest, TheUpgradeButtonBuysLevelsAndTheBuildingChangesLookByTier) {
    UserInfo::Instance()->ulGold(bigint::ParseOrZero("10000000000"));
    GoToYard();
    auto look = [this](int t) { return Find(std::string(StorageYardMng::kBuildingPath) + "/Look" + std::to_string(t))->activeSelf(); };
    ASSERT_TRUE(look(0));
    for (int lv = 2; lv <= 8; ++lv) {
        SCOPED_TRACE(lv);
        BigInt before = Gold();
        // Read before the tap, because afterwards the page moves on to the next level.
        BigInt cost = yard()->CPageStorage->ulUpgradeCost;
        std::string button = Control("yardUpgrade");
        ASSERT_FALSE(button.empty());
        // Several levels can share a tier. In that case the look before and after the wait is the
        // same one, and both checks still hold.
        int tierBefore = StorageYardView::GetTier(lv - 1);
        Tap(button);
        EXPECT_EQ(yard()->nStorageLv(), lv);
        EXPECT_EQ(Record(GVar::StorageSaveFile)["nStorageLv"], lv);
        EXPECT_EQ(before - Gold(), cost);
        EXPECT_EQ(yard()->CPageStorage->nMaxBox, 60 * lv);
        // A new look waits a second after the build show.
        EXPECT_TRUE(look(tierBefore));
        Step(1.1f);
        EXPECT_TRUE(look(StorageYardView::GetTier(lv)));
    }
    // At level 8 there is nothing left to buy: the button is no longer offered and the page shows
    // its marker for the top level instead.
    EXPECT_TRUE(Control("yardUpgrade").empty());
    EXPECT_TRUE(yard()->CPageStorage->goMax->activeSelf());
    EXPECT_EQ(Dump()["storage"]["capacity"], 480);
}

TEST_F(StorageYardSceneTest, AnUnaffordableUpgradeIsDisabledAndBuysNothing) {
    UserInfo::Instance()->ulGold(BigInt(100));
    GoToYard();
    std::string button = Control("yardUpgrade");
    // The button is still listed although it cannot be used. It is the disabled state, not a
    // missing button, that stops the purchase.
    ASSERT_FALSE(button.empty());
    EXPECT_FALSE(yard()->CPageStorage->btnBuy->interactable);
    Tap(button);
    EXPECT_EQ(yard()->nStorageLv(), 1);
    EXPECT_EQ(Gold(), BigInt(100));
}

TEST_F(StorageYardSceneTest, TheStatisticsPageShowsEveryCounter) {
    UserInfo* user = UserInfo::Instance();
    // Each counter gets a different multiple, so a line that showed its neighbour's value would be
    // caught.
    for (int i = 0; i < PageStatistics::kStatistics; ++i) user->SetStatistics(static_cast<Statistics>(i), BigInt(1234567 * (i + 1)));
    GoToYard();
    std::string tab = Control("statisticsTab");
    ASSERT_FALSE(tab.empty());
    Tap(tab);
    PageStatistics* page = yard()->CPageStatistics;
    ASSERT_TRUE(page->node()->activeInHierarchy());
    for (int i = 0; i < PageStatistics::kStatistics; ++i)
        EXPECT_EQ(page->txtStatistics[static_cast<std::size_t>(i)]->text(),
                  PageStatistics::Line(i, TextLocalization::GetCommaText(BigInt(1234567 * (i + 1)))))
            << i;
    EXPECT_EQ(page->txtStatistics[0]->text(), TextLocalization::GetLocalText("Total_Revenue") + " : 1,234,567");
    // The call adds to the counter and does not replace it: 9 × 1,234,567 + 1 = 11,111,104.
    user->SetStatistics(Statistics::Merge, BigInt(1));
    // The open page is not touched again. The wait gives it time to pick up the new value by
    // itself.
    Step(1.1f);
    EXPECT_EQ(page->txtStatistics[8]->text(), PageStatistics::Line(8, TextLocalization::GetCommaText(BigInt(1234567 * 9 + 1))));
    EXPECT_TRUE(Control("yardUpgrade").empty()) << "the yard page is hidden behind its tab";
    EXPECT_FALSE(Control("reviewsTab").empty());
    ExpectAllFieldsBound();
}

// Checks that the rows stand for the upgrades numbered from 8 on, then buys the first one and
// follows the gems, the level and the player record.
TEST_F(StorageYardSceneTest, TheStorageInformationPageSellsTheLevelUpgradesForGems) {
    UserInfo* user = UserInfo::Instance();
    user->ulGem(1000);
    std::string tab = Control("storageInfoTab");
    ASSERT_FALSE(tab.empty());
    Tap(tab);
    PageStorageInfo* page = game->CInfoCenter->CPageStorageInfo;
    ASSERT_NE(page, nullptr);
    for (int k = 0; k < PageStorageInfo::kRows; ++k) {
        ASSERT_NE(page->aCListItem[static_cast<std::size_t>(k)], nullptr) << k;
        // The control names use the same number, so "lvUpgrade8" is the button of row 0, while the
        // player's own list of upgrades starts at index 0.
        EXPECT_EQ(page->aCListItem[static_cast<std::size_t>(k)]->CMyUpgrade->nID, 8 + k);
    }
    std::string buy = Control("lvUpgrade8");
    ASSERT_FALSE(buy.empty());
    // Taken before the purchase, since the row may show another price once the level has risen.
    std::uint64_t cost = page->aCListItem[0]->ulCost;
    Tap(buy);
    EXPECT_EQ(user->aCMyUpgrade()[0].nLv, 1);
    EXPECT_EQ(user->ulGem(), 1000 - cost);
    EXPECT_EQ(Record(GVar::UserSaveFile)["aCMyUpgrade"][0]["nLv"], 1);
}

// Each bad member is replaced by itself and the good ones are kept. Where keptCopy is set, the
// damaged text is also saved under a numbered key.
TEST_F(StorageYardSceneTest, ABrokenYardRecordFallsBackMemberByMember) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t lv, boxes;
        bool keptCopy;
    };
    // A bad level falls back to 1 but keeps its 50 boxes, and a negative count falls back to 60
    // but keeps its level 2. A count above the capacity ends as 0 and leaves no copy.
    const Case cases[] = {
        {"not JSON", "{boxes", 1, 0, true},  // a new record's time was never stored: its 60 boxes are credited
        {"a level past the top", Json{{"lStorageTime", kAway}, {"nStorageLv", 99}, {"nStorageCnt", 50}}.dump(), 1, 50, true},
        {"a negative count", Json{{"lStorageTime", kAway}, {"nStorageLv", 2}, {"nStorageCnt", -5}}.dump(), 2, 60, true},
        {"more boxes than the yard holds", Json{{"lStorageTime", kAway}, {"nStorageLv", 1}, {"nStorageCnt", 100}}.dump(), 1, 0, false},
    };
    int copies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetString(GVar::StorageSaveFile, c.text);
        std::string player = *store.GetString(GVar::UserSaveFile);
        // The clock stands at the time stored in the records, so no minutes are credited and the
        // box count shows the repair alone. Only the text that is not JSON has no time to offer.
        clock->SetTicks(kAway);
        Restart();
        EXPECT_EQ(yard()->nStorageLv(), c.lv);
        EXPECT_EQ(yard()->nStorageCnt(), c.boxes);
        if (c.keptCopy) ++copies;
        // The number goes up only for cases that keep a copy. In the last case it stays at 3, and
        // the check finds the third copy still in place.
        EXPECT_EQ(store.HasKey(std::string(GVar::StorageSaveFile) + ".unreadable-" + std::to_string(copies)), copies > 0);
        // No kiosk is seeded, so even the case that uses up its boxes pays no gold that would
        // alter the player record.
        EXPECT_EQ(*store.GetString(GVar::UserSaveFile), player) << "the player record is untouched";
    }
}
