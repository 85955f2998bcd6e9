// Promotions and free passes in a running market with a fake clock: each kind started from its page,
// its effect, its end in real time (also across a restart), passes spent and recharged.
#include <gtest/gtest.h>

#include <string>

#include "game/UserInfo.h"
#include "heroes/HeroMng.h"
#include "market/EventMng.h"
#include "market/Kiosks.h"
#include "market/ListItemProduct.h"
#include "market/PagePurchase.h"
#include "platform/scene/Button.h"
#include "platform/Json.h"
#include "platform/Random.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Text.h"
#include "presentation/TextLocalization.h"
#include "popups/PopupManager.h"
#include "support/SceneFixture.h"

using namespace qv;

namespace {
constexpr std::int64_t kSecond = Clock::kTicksPerSecond;
}  // namespace

TEST(PromotionRules, TheRechargeStepRegainsWholePeriodsUpToFive) {
    struct Case {
        std::int32_t passes;
        std::int64_t elapsed;  // ticks since the period started
        std::int32_t passesAfter;
        bool recharging;
        float gauge;
        std::int64_t remaining;
    };
    const Case cases[] = {
        {3, 25 * kSecond, 5, false, 1.0f, 0},
        {4, 4 * kSecond, 4, true, 0.4f, 6 * kSecond},
        {2, 15 * kSecond, 3, true, 0.5f, 5 * kSecond},
        {6, 10 * kSecond, 7, false, 1.0f, 0},  // spent from above five: the next pass regained ends it
        {1, -3 * kSecond, 1, true, 0.0f, 10 * kSecond},  // a clock set back regains nothing
    };
    const std::int64_t start = 1'000'000 * kSecond;
    for (const Case& c : cases) {
        EventMng::SaveData data;
        data.nFreePass = c.passes;
        data.lFreePassTime = start;
        std::int64_t remaining = -1;
        float gauge = EventMng::SetFreePass(data, start + c.elapsed, remaining);
        EXPECT_EQ(data.nFreePass, c.passesAfter) << c.passes << " " << c.elapsed;
        EXPECT_EQ(data.lFreePassTime != 0, c.recharging) << c.passes << " " << c.elapsed;
        EXPECT_NEAR(gauge, c.gauge, 1e-6) << c.passes << " " << c.elapsed;
        EXPECT_EQ(remaining, c.remaining) << c.passes << " " << c.elapsed;
    }
}

class PromotionSceneTest : public test::SceneFixture {
protected:
    EventMng* events() { return EventMng::Instance; }
    Json Dump() {
        Json out;
        game->Describe(out);
        return out;
    }
    /// Moves the clock, then runs one frame (promotions end on the frame after their end time).
    void Later(double seconds) {
        clock->Advance(seconds);
        Frame();
    }
    void StartFromPage(const char* control) {
        Json controls = Dump()["controls"];
        if (!controls.contains(control)) {
            Tap(controls["promotionTab"].get<std::string>());
            controls = Dump()["controls"];
        }
        ASSERT_TRUE(controls.contains(control)) << controls.dump();
        Tap(controls[control].get<std::string>());
    }
    Json Record() { return Json::parse(*store.GetString(EventMng::kSaveKey)); }
    std::string AlarmTexts() {
        std::string all;
        if (Node* strip = Find("UI/Canvas/AlarmMessage"))
            for (const Json& t : ShownTextsOf(strip)) all += t.get<std::string>() + "|";
        return all;
    }
    static Json ShownTextsOf(Node* n);
    void Restart() {
        Engine::Get().scene().ClearNow();
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
    }
};

Json PromotionSceneTest::ShownTextsOf(Node* n) { return ShownTexts(n); }

TEST_F(PromotionSceneTest, LeafletsHalveTheArrivalIntervalForTenMinutes) {
    StartFromPage("leaflet");
    ASSERT_TRUE(events()->IsRunning(PromotionType::Pamphleture));
    Frame();
    EXPECT_TRUE(game->CHeroMng->isPamphleture);
    // The interval is drawn at random: the same draw, with and without the leaflets.
    HeroMng* heroes = game->CHeroMng;
    Random::Seed(77);
    heroes->isPamphleture = false;
    heroes->SpawnHero();
    const float plain = heroes->fSpawnTime;
    Random::Seed(77);
    heroes->isPamphleture = true;
    heroes->SpawnHero();
    EXPECT_FLOAT_EQ(heroes->fSpawnTime, plain / 2);
    EXPECT_EQ(UserInfo::Instance()->CMyTrophy()[static_cast<std::size_t>(TrophyType::Promotion)].ulValue, BigInt(1));
    Node* time = Find("Main/Canvas/MenuArea/InfoCenter/Pages/PagePromotion/Rows/Row0/BtnStart/Time");
    ASSERT_TRUE(time->activeSelf());
    Later(60);
    EXPECT_NE(time->text()->text().find("9:00"), std::string::npos) << time->text()->text();
    StartFromPage("leaflet");  // running: nothing
    EXPECT_EQ(Record()["aCPromotion"].size(), 1u);
    Later(9 * 60);
    EXPECT_FALSE(events()->IsRunning(PromotionType::Pamphleture));
    EXPECT_FALSE(game->CHeroMng->isPamphleture);
    EXPECT_FALSE(time->activeSelf());
    EXPECT_TRUE(Record()["aCPromotion"].empty());
}

TEST_F(PromotionSceneTest, TheInvitationBringsALargePartyAndEndsSilently) {
    const auto before = Dump()["heroes"].size();
    StartFromPage("invitation");
    Step(1.0f);
    EXPECT_GE(Dump()["heroes"].size(), before + EventMng::kInvitationParty);
    Later(10 * 60);
    EXPECT_FALSE(events()->IsRunning(PromotionType::Invitation));
}

TEST_F(PromotionSceneTest, TheBargainSaleHalvesOpenRecipesAndRestoresThemAcrossARestart) {
    Tap("Main/Canvas/Map/Arrows/Next");
    Step(1.0f);
    Tap("Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen");
    Step(1.0f);
    auto prices = [this] {
        std::vector<std::string> out;
        const Json dump = Dump();
        for (const Json& row : dump["kiosks"][0]["recipes"])
            if (row["state"] == "open") out.push_back(row["price"].get<std::string>());
        return out;
    };
    ASSERT_FALSE(prices().empty());
    events()->SetPromotion(PromotionType::BargainSale);
    // Recipe prices also rise as the market grows: compare at one instant, sale off and on.
    auto halves = [&] {
        ListItemProduct::SetBargainSaleActive(false);
        const std::vector<std::string> full = prices();
        ListItemProduct::SetBargainSaleActive(true);
        const std::vector<std::string> half = prices();
        bool ok = half.size() == full.size();
        for (std::size_t i = 0; ok && i < full.size(); ++i) ok = BigInt(half[i]) == BigInt(full[i]) / 2;
        return ok;
    };
    EXPECT_TRUE(halves());
    EXPECT_EQ(Record()["aCPromotion"][0]["eType"], 2);

    // Closed for 31 minutes: the sale ends on the first frame of the next start, with its alarm.
    Restart();
    EXPECT_TRUE(events()->IsRunning(PromotionType::BargainSale));
    Frame();
    EXPECT_TRUE(ListItemProduct::BargainSaleActive());
    clock->Advance(31 * 60);
    Frame();
    EXPECT_FALSE(events()->IsRunning(PromotionType::BargainSale));
    EXPECT_FALSE(ListItemProduct::BargainSaleActive()) << "full prices again";
    EXPECT_TRUE(Record()["aCPromotion"].empty());
    Step(0.5f);
    EXPECT_NE(AlarmTexts().find(TextLocalization::GetLocalText("Alarm_Cheap_End")), std::string::npos) << AlarmTexts();
}

TEST_F(PromotionSceneTest, TheBargainSaleHalvesEveryOpenRecipeAndRestoresItExactly) {
    Tap("Main/Canvas/Map/Arrows/Next");
    Step(1.0f);
    Tap("Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen");
    Step(1.0f);
    Tap("Main/Canvas/MenuArea/Kiosk1/Tabs/Purchase");
    PagePurchase* recipes = game->aCKiosks[0]->CPagePurchase;
    ListItemProduct* first = recipes->aCListItemProduct[0];
    // One purchase and a small discount first: an odd price whatever the table's round figures, so a
    // halving that does not start from the full price shows.
    UserInfo::Instance()->ulGold(first->GetPrice(false));
    first->PurchaseOnClick();
    recipes->SetDiscount(2);
    struct Row {
        ListItemProduct* item;
        BigInt price;
        std::string text;
    };
    std::vector<Row> open;
    for (ListItemProduct* item : recipes->aCListItemProduct)
        if (item->eState == ListItemProduct::State::Open) open.push_back({item, item->GetPrice(false), item->txtPurchasePrice->text()});
    ASSERT_FALSE(open.empty());
    ASSERT_NE(open[0].price % 2, 0) << open[0].price;
    // Enough gold for the sale price only: the buy button follows the price both ways.
    UserInfo::Instance()->ulGold(open[0].price / 2);
    Frame();
    EXPECT_FALSE(open[0].item->btnBuy->interactable);

    // Started as its page button does, with the recipe list in view.
    events()->SetPromotion(PromotionType::BargainSale);
    Frame();
    for (const Row& r : open) {
        EXPECT_EQ(r.item->GetPrice(false), r.price / 2);
        EXPECT_EQ(r.item->txtPurchasePrice->text(), TextLocalization::GetFormatText(r.price / 2, 2));
    }
    EXPECT_TRUE(open[0].item->btnBuy->interactable) << "affordable at half price";

    Later(30 * 60);
    ASSERT_FALSE(events()->IsRunning(PromotionType::BargainSale));
    for (const Row& r : open) {
        EXPECT_EQ(r.item->GetPrice(false), r.price);
        EXPECT_EQ(r.item->txtPurchasePrice->text(), r.text);
    }
    EXPECT_FALSE(open[0].item->btnBuy->interactable) << "the full price is out of reach again";
    EXPECT_EQ(UserInfo::Instance()->ulGold(), open[0].price / 2) << "nothing bought in between";
}

TEST_F(PromotionSceneTest, FreePassesAreSpentAndRecharged) {
    Frame();
    Json controls = Dump()["controls"];
    ASSERT_TRUE(controls.contains("freePass"));
    const auto heroes = Dump()["heroes"].size();
    Tap(controls["freePass"].get<std::string>());
    Tap(controls["freePass"].get<std::string>());
    EXPECT_EQ(Record()["nFreePass"], 3);
    EXPECT_NE(Record()["lFreePassTime"], 0);
    EXPECT_EQ(Dump()["heroes"].size(), heroes + 2) << "each pass calls in a hero";
    Node* count = Find("Main/Canvas/MenuArea/InfoCenter/Pages/PageEntrance/FreePass/Count");
    EXPECT_EQ(count->text()->text(), "3 / 5");
    Later(10);
    EXPECT_EQ(count->text()->text(), "4 / 5");
    Later(10);
    EXPECT_EQ(count->text()->text(), "5 / 5");
    EXPECT_FALSE(Dump()["promotions"]["recharging"].get<bool>());
    // Regained passes are written with the next save: a daily reward of 2 leaves 7 and no recharge.
    events()->DailyReward(2);
    EXPECT_EQ(Record()["nFreePass"], 7);
    EXPECT_EQ(Record()["lFreePassTime"], 0);
}

namespace {
Json PromotionRecord(const std::vector<std::pair<int, std::int64_t>>& entries, int passes) {
    Json list = Json::array();
    for (const auto& [kind, end] : entries) list.push_back({{"eType", kind}, {"lEventTime", end}});
    return {{"aCPromotion", list}, {"nFreePass", passes}, {"lFreePassTime", 0}};
}
}  // namespace

TEST_F(PromotionSceneTest, PromotionsThatEndedWhileClosedAllEndOnTheFirstFrameAndTheRestRunOn) {
    const std::int64_t now = Clock::Get().NowTicks();
    store.SetString(EventMng::kSaveKey, PromotionRecord({{0, now - kSecond}, {1, now + 60 * kSecond}, {2, now - 60 * kSecond}}, 5).dump());
    Restart();
    Frame();
    EXPECT_FALSE(events()->IsRunning(PromotionType::Pamphleture));
    EXPECT_TRUE(events()->IsRunning(PromotionType::Invitation));
    EXPECT_FALSE(events()->IsRunning(PromotionType::BargainSale));
    EXPECT_FALSE(game->CHeroMng->isPamphleture);
    EXPECT_FALSE(ListItemProduct::BargainSaleActive());
    const Json left = Record()["aCPromotion"];
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["eType"], 1);
    Step(0.5f);
    for (const char* key : {"Alarm_Leaflet_End", "Alarm_Cheap_End"})
        EXPECT_NE(AlarmTexts().find(TextLocalization::GetLocalText(key)), std::string::npos) << key << ": " << AlarmTexts();
}

TEST_F(PromotionSceneTest, ARecordListingMorePromotionsThanCanRunIsDamaged) {
    // Each kind runs once at a time, so four entries (or the 200,000 of a record that once hung the
    // start) are no list the game wrote: none of them is trusted, the passes are kept.
    const std::int64_t now = Clock::Get().NowTicks();
    const std::string text =
        PromotionRecord({{0, now + 60 * kSecond}, {1, now + 60 * kSecond}, {2, now + 60 * kSecond}, {0, now - kSecond}}, 2).dump();
    store.SetString(EventMng::kSaveKey, text);
    logLines.clear();
    Restart();
    for (auto kind : {PromotionType::Pamphleture, PromotionType::Invitation, PromotionType::BargainSale})
        EXPECT_FALSE(events()->IsRunning(kind)) << static_cast<int>(kind);
    EXPECT_TRUE(Record()["aCPromotion"].empty());
    EXPECT_EQ(Record()["nFreePass"], 2);
    EXPECT_EQ(store.GetString(std::string(EventMng::kSaveKey) + ".unreadable-1"), text);
    std::vector<std::string> lines;
    for (const auto& line : logLines)
        if (line.find(EventMng::kSaveKey) != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("aCPromotion: holds 4 entries, at most 3"), std::string::npos) << lines[0];
}
