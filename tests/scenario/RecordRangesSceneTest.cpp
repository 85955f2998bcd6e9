// Every limit a record is read with is one the rules compute with: each member at the edge of its range
// is read as it is and the rules that use it give sound results; one step past the edge it falls back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/Economy.h"
#include "game/GVar.h"
#include "game/UserInfo.h"
#include "market/EventMng.h"
#include "market/InfoCenter.h"
#include "market/Kiosks.h"
#include "market/ListItemLvUpgrade.h"
#include "market/ListItemProduct.h"
#include "market/ListItemUpgrade.h"
#include "market/PagePurchase.h"
#include "market/PageStorageInfo.h"
#include "market/PageUpgrade.h"
#include "platform/Json.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "support/SceneFixture.h"

using namespace qv;

namespace {
// Builds a table of cases, each pairing the extreme accepted values of one record with values just
// past them, and restarts the market on every one. The fixture keeps sound records in `base`;
// StartWith writes them all, patches the record under test and creates a fresh scene. After an
// edge start no log line may name the record and the case's rules must hold. After a start past
// the edge, exactly one line must name the record, and it must contain the member that fell back.
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
const std::string kPlayer = "Quorvandell_UserData";
const std::string kEvent = EventMng::kSaveKey;
// Record keys count kiosks from one, the game's array from zero: key 1 belongs to `aCKiosks[0]`,
// which `kiosk()` returns.
const std::string kKiosk = GVar::KioskKey(1);
const std::string kUpgrade = GVar::KioskUpgradeKey(1);
const std::string kPurchase = GVar::KioskPurchaseKey(1);

/// Members set to values in one record: (JSON pointer, value).
using Values = std::vector<std::pair<std::string, Json>>;

// One row of the table. `past` stays empty where the member's type has no larger value to try.
// `rules` runs on the live scene of the edge start and may spend or change things, since the next
// start rewrites the records.
struct Case {
    std::string what;
    std::string key;
    Values edge;                    // the extreme in-range values: read as they are
    std::vector<Values> past;       // each one step beyond: the member named first falls back
    std::function<void()> rules;    // the rules that reckon with the edge values, checked
};
}  // namespace

class RecordRangesSceneTest : public test::SceneFixture {
protected:
    void SetUp() override {
        test::SceneFixture::SetUp();
        // Taken from what the fixture stored, so the player record is complete and a case patches
        // only the members it is about. The key must exist by now, as the optional is read without
        // a check.
        Json player = Json::parse(*store.GetString(kPlayer));
        player["isTuto"] = false;
        base[kPlayer] = player;
        base[kKiosk] = {{"bOpen", true}, {"nCurrTier", 0}};
        base[kUpgrade] = {{"nUpgradeLv", std::vector<int>(7, 0)}, {"nUpgraeValue", std::vector<int>(7, 0)}};
        base[kPurchase] = {{"fScalePrice", std::vector<float>(28, 1.0f)}};
        base[kEvent] = {{"aCPromotion", Json::array()}, {"nFreePass", 5}, {"lFreePassTime", 0}};
    }
    /// A start of the market on the base records, `values` written into the record under `key`.
    void StartWith(const std::string& key, const Values& values) {
        // All base records are written, not just the one under test, because the rules of an
        // earlier case may have bought something or resigned.
        for (const auto& [k, record] : base.items()) store.SetString(k, record.dump());
        Json record = base[key];
        for (const auto& [pointer, value] : values) record[Json::json_pointer(pointer)] = value;
        store.SetString(key, record.dump());
        // Cleared before the new scene reads its records, so lines found later belong to this
        // start.
        logLines.clear();
        Engine::Get().scene().ClearNow();
        // The new UserInfo needs its store before CreateScene, which starts the market from these
        // records.
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
        Frame();
    }
    std::vector<std::string> LinesAbout(const std::string& key) const {
        std::vector<std::string> out;
        // The quotes keep a key from matching a longer one that begins with it, such as
        // Quorvandell_Kiosk_2 and Quorvandell_Kiosk_2_Upgrade.
        for (const auto& line : logLines)
            if (line.find("\"" + key + "\"") != std::string::npos) out.push_back(line);
        return out;
    }
    Json Stored(const std::string& key) { return Json::parse(*store.GetString(key)); }
    UserInfo& user() { return *UserInfo::Instance(); }
    Kiosks& kiosk() { return *game->aCKiosks[0]; }

    Json base = Json::object();
};

TEST_F(RecordRangesSceneTest, EveryMemberAtTheEdgeOfItsRangeIsReadAndReckonedWith) {
    // The cases hold references to these rows and use them after many restarts. That works because
    // StartWith replaces UserInfo and the scene but not GVar.
    const auto& table = GVar::Instance()->upgradeDatas;
    ASSERT_GE(table.size(), 14u);
    std::vector<Case> cases;

    // The info center's level upgrades: entry k of the player's list is table row 8 + k.
    for (std::size_t k = 0; k < PageStorageInfo::kRows; ++k) {
        const UpgradeData& row = table[PageStorageInfo::kFirstRow + k];
        // The highest stored level, at which the effect has reached MAX_VALUE. Stored levels start
        // at zero and labels at one, so a top of 9 would read "LV 10".
        const std::int32_t top = economy::CompletedLevel(row.VALUE_FOR_GRADE, row.MAX_VALUE);
        const std::string lv = "/aCMyUpgrade/" + std::to_string(k) + "/nLv";
        // Besides the next level, the largest 32-bit value is tried: adding one to it for the
        // label would overflow.
        cases.push_back({"level upgrade " + std::to_string(row.ID), kPlayer, {{lv, top}}, {{{lv, top + 1}}, {{lv, 2147483647}}},
                         [this, k, &row, top] {
                             const ListItemLvUpgrade* item = game->CInfoCenter->CPageStorageInfo->aCListItem[k];
                             ASSERT_NE(item, nullptr);
                             EXPECT_EQ(item->txtLv->text(), "LV " + std::to_string(top + 1));
                             EXPECT_TRUE(item->objCost[1]->activeSelf()) << "complete";
                             EXPECT_EQ(user().UpgradeEffect(row.ID), std::int64_t{row.MAX_VALUE});
                             // Only these two units have their text checked. A MAX_VALUE of 50
                             // reads "+50" for unit 1 and "+50%" for unit 2.
                             if (row.UNIT == 1 || row.UNIT == 2) {
                                 std::string shown = std::to_string(row.MAX_VALUE);
                                 shown.insert(0, 1, '+');
                                 if (row.UNIT == 2) shown += '%';
                                 EXPECT_EQ(item->txtValue->text(), shown);
                             }
                             if (row.ID == 10) {
                                 EXPECT_EQ(user().GetHeroLv(), 1 + row.MAX_VALUE);
                             }
                         }});
    }
    // The kiosk upgrades: their price is a power of the level.
    for (std::size_t k = 0; k < PageUpgrade::kRows; ++k) {
        const UpgradeData& row = table[k];
        const std::int32_t top = economy::CompletedLevel(row.VALUE_FOR_GRADE, row.MAX_VALUE);
        const std::string i = std::to_string(k);
        // Level and value are set together as a finished upgrade. The step past the edge raises
        // the level alone and keeps the value in range, so just one log line is due.
        const Values complete = {{"/nUpgradeLv/" + i, top}, {"/nUpgraeValue/" + i, row.MAX_VALUE}};
        cases.push_back({"kiosk upgrade " + i, kUpgrade, complete,
                         {{{"/nUpgradeLv/" + i, top + 1}, {"/nUpgraeValue/" + i, row.MAX_VALUE}}},
                         [this, k, top] {
                             const ListItemUpgrade* item = kiosk().CPageUpgrade->aCListItem[k];
                             ASSERT_NE(item, nullptr);
                             EXPECT_EQ(item->txtLv->text(), "LV " + std::to_string(top + 1));
                             EXPECT_TRUE(item->objMax->activeSelf());
                             // The price must still come out positive at the highest level, where
                             // the power is largest.
                             EXPECT_GT(kiosk().CPageUpgrade->GetPrice(static_cast<std::int32_t>(k)), 0);
                         }});
    }
    // Promotion and free-pass times: a clock time (a promotion may end half an hour past the last one).
    const std::int64_t lastEnd = Clock::kMaxTicks + EventMng::kLongestPromotion;
    // Makes a promotion list with a single entry; its type 2 is the BargainSale the rules ask
    // about.
    auto sale = [](std::int64_t end) {
        Json entry = {{"eType", 2}, {"lEventTime", end}};
        return Json::array({entry});
    };
    // The value past the edge replaces the whole list, so the log line is only required to contain
    // `aCPromotion`.
    cases.push_back({"a promotion ending at the end of time", kEvent, {{"/aCPromotion", sale(lastEnd)}},
                     {{{"/aCPromotion", sale(lastEnd + 1)}}}, [this] {
                         EXPECT_TRUE(EventMng::Instance->IsRunning(PromotionType::BargainSale));
                         Json out;
                         EventMng::Instance->Describe(out);
                         EXPECT_GT(out["promotions"]["running"][0]["secondsLeft"].get<double>(), 0);
                     }});
    // Zero is a valid end time, merely long over: the entry is read without complaint but doesn't
    // run. One tick earlier is damage.
    cases.push_back({"a promotion ended at the start of time", kEvent, {{"/aCPromotion", sale(0)}},
                     {{{"/aCPromotion", sale(-1)}}}, [] {
                         EXPECT_FALSE(EventMng::Instance->IsRunning(PromotionType::BargainSale));
                     }});
    // Both ends of the clock range are tried. A recharge start later than now gives a negative
    // elapsed time, which must neither add passes nor take any from the 3.
    cases.push_back({"a recharge started at the end of time", kEvent, {{"/nFreePass", 3}, {"/lFreePassTime", Clock::kMaxTicks}},
                     {{{"/lFreePassTime", Clock::kMaxTicks + 1}}, {{"/lFreePassTime", -1}}}, [this] {
                         Frame();
                         EXPECT_EQ(EventMng::Instance->CSaveData.nFreePass, 3) << "a time ahead of the clock regains nothing";
                     }});
    // A recipe's price multiplier: the most it reaches, and it stays there.
    cases.push_back({"a recipe's top price multiplier", kPurchase, {{"/fScalePrice/0", ListItemProduct::kMaxScalePrice}},
                     {{{"/fScalePrice/0", ListItemProduct::kMaxScalePrice * 1.01f}}}, [this] {
                         ListItemProduct* item = kiosk().CPagePurchase->aCListItemProduct[0];
                         ASSERT_NE(item, nullptr);
                         const BigInt price = item->GetPrice(false);
                         EXPECT_GT(price, 0);
                         // Twice the price, so that exactly one price is left if the purchase
                         // takes the amount asked: with a price of 500, 1000 becomes 500.
                         user().ulGold(price * 2);
                         item->PurchaseOnClick();
                         EXPECT_EQ(user().ulGold(), price) << "bought";
                         // Read back from the store right after the purchase: a multiplier already
                         // at its top must not be saved any higher, or the next start would reject
                         // it.
                         EXPECT_EQ(Stored(kPurchase)["fScalePrice"][0].get<float>(), ListItemProduct::kMaxScalePrice)
                             << "the multiplier a record can hold";
                     }});
    // Gems, honor and fame hold any 64-bit count; what is added stops at the largest.
    cases.push_back({"the most gems", kPlayer, {{"/ulGem", kU64Max}}, {}, [this] {
                         user().RewardFreeGift();
                         EXPECT_EQ(user().ulGem(), kU64Max);
                     }});
    cases.push_back({"the most honor", kPlayer, {{"/ulHonorPoint", kU64Max}}, {}, [this] {
                         user().AcquireHonorPoint(1);
                         EXPECT_EQ(user().ulHonorPoint(), kU64Max);
                     }});
    // The record also holds 120 honor points when the resignation runs; fame must stay at the
    // largest value instead of wrapping.
    cases.push_back({"the most fame", kPlayer, {{"/ulFamePoint", kU64Max}, {"/ulHonorPoint", 120}}, {}, [this] {
                         user().VoluntaryResignation();
                         EXPECT_EQ(user().ulFamePoint(), kU64Max);
                     }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(c.key, c.edge);
        // The streamed text is evaluated only when the check fails, so `front()` isn't called on
        // an empty list.
        EXPECT_TRUE(LinesAbout(c.key).empty()) << "in range: " << LinesAbout(c.key).front();
        c.rules();
        for (const Values& past : c.past) {
            SCOPED_TRACE(past.front().second.dump());
            StartWith(c.key, past);
            const auto lines = LinesAbout(c.key);
            EXPECT_EQ(lines.size(), 1u) << "one step past the range is a damaged record";
            // The name check below reads `lines[0]`, so a wrong count moves on to the next value.
            if (lines.size() != 1) continue;
            // "/aCMyUpgrade/2/nLv" is logged as "aCMyUpgrade[2].nLv".
            std::string member = past.front().first.substr(1);
            // Each pass replaces one slash, so the loop ends. "aCMyUpgrade/2/nLv" has its first
            // slash at 11; the part "2" is all digits and gives "aCMyUpgrade[2]/nLv", then "nLv"
            // gives "aCMyUpgrade[2].nLv". A pointer with one member, such as "/lFreePassTime", has
            // lost its only slash already and skips the loop.
            for (std::size_t at = member.find('/'); at != std::string::npos; at = member.find('/')) {
                const std::size_t next = member.find('/', at + 1);
                const std::string part = member.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
                const bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
                member.replace(at, part.size() + 1, index ? "[" + part + "]" : "." + part);
            }
            EXPECT_NE(lines[0].find(member), std::string::npos) << lines[0];
        }
    }
}
