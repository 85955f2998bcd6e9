// The shipped tables read through the game's own loaders, and every text key the code asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "game/GVar.h"
#include "game/TableData.h"
#include "platform/Json.h"
#include "platform/resources/Resources.h"
#include "presentation/TextLocalization.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {
// Loads the shipped tables from the real resource root through GVar's loaders and checks the
// relations between their rows: ids, order, price texts, whole upgrade steps and text keys. SetUp
// fills the GVar singleton and the two tables the fixture holds itself, lands and intro, and the
// tests only read them. The text test gathers keys from rows, from numbered ranges and from the
// source text, then looks them up in the language table. EXPECT lets a test go on and report
// further rows.
class DataTables : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(QV_DEFAULT_RESOURCES);
        // The instance is fetched only after the reset, so the loaders fill a new one, and the
        // root is set before them because they read from it.
        GVar::ResetInstance();
        auto* g = GVar::Instance();
        g->LoadProductData();
        g->LoadUpgradeData();
        g->LoadAchieveData();
        g->LoadDailyRewardData();
        GVar::LoadTable("Data/lands", lands);
        GVar::LoadTable("Data/intro", intro);
    }
    void TearDown() override { GVar::ResetInstance(); }
    std::vector<AreaData> lands;
    std::vector<IntroData> intro;
};

// A file that does not load, text that does not parse and a root without LANGUAGE all give an
// empty object, so the caller fails with the name of the first key it misses.
Json LanguageTable(const char* path) {
    auto text = Resources::LoadText(path);
    if (!text) return Json::object();
    auto j = ParseJson(*text);
    return j && j->contains("LANGUAGE") ? (*j)["LANGUAGE"] : Json::object();
}

// The numbers go into a set, so order and repeats do not count: "{1} of {0}" and "{0}/{1} {0}"
// both give 0 and 1.
std::set<std::string> Placeholders(const std::string& s) {
    std::set<std::string> out;
    static const std::regex re(R"(\{(\d+)\})");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) out.insert((*it)[1]);
    return out;
}
}  // namespace

TEST_F(DataTables, ProductsPerKioskAscendWithUniqueIds) {
    const auto& rows = GVar::Instance()->productDatas;
    ASSERT_FALSE(rows.empty());
    std::set<int> ids;
    // The pointers lead into productDatas, which must not change while they are in use. Rows keep
    // their table order, so the level check below also checks the order in the table.
    std::map<int, std::vector<const ProductData*>> byKiosk;
    for (const auto& r : rows) {
        EXPECT_TRUE(ids.insert(r.ID).second) << "duplicate product id " << r.ID;
        byKiosk[r.KIOSK_ID].push_back(&r);
        EXPECT_TRUE(bigint::TryParse(r.BUY_PRICE)) << r.ID;
        EXPECT_TRUE(bigint::TryParse(r.SELL_PRICE)) << r.ID;
        EXPECT_GT(r.COOL, 0) << r.ID;
    }
    for (int k = 1; k <= 6; ++k) {
        // A kiosk without rows gets an empty list from operator[] and stops here. Past this point
        // index 0 must hold level 1 and index 29 level 30.
        ASSERT_EQ(byKiosk[k].size(), 30u) << "kiosk " << k;
        for (std::size_t i = 0; i < byKiosk[k].size(); ++i) EXPECT_EQ(byKiosk[k][i]->LV, static_cast<int>(i) + 1) << "kiosk " << k;
    }
    for (const auto* r : byKiosk[2]) EXPECT_LE(r->LV, 31) << "armory levels dress outfit sets 0 to 30";
    auto expectIds = [&](int kiosk, int first20, int first30) {
        for (const auto* r : byKiosk[kiosk]) {
            // Ids come in two runs, split after level 20. For kiosk 1, level 20 is 41 + 20 - 1 =
            // 60, and level 21 is 181 + 21 - 21 = 181.
            int expected = r->LV <= 20 ? first20 + r->LV - 1 : first30 + r->LV - 21;
            EXPECT_EQ(r->ID, expected) << "kiosk " << kiosk << " level " << r->LV;
        }
    };
    expectIds(1, 41, 181);  // weapon smith
    expectIds(3, 61, 201);  // archery
}

TEST_F(DataTables, UpgradesTrophiesLandsRewardsAndIntro) {
    const auto& up = GVar::Instance()->upgradeDatas;
    // At least 14 rows make positions 7 to 13 readable below.
    ASSERT_GE(up.size(), 14u);
    for (int pos = 8; pos <= 13; ++pos) EXPECT_EQ(up[static_cast<std::size_t>(pos)].ID, pos);
    for (const auto& u : up) {
        // Fatal because the next line divides by it.
        ASSERT_GT(u.VALUE_FOR_GRADE, 0) << u.ID;
        EXPECT_EQ(u.MAX_VALUE % u.VALUE_FOR_GRADE, 0) << "upgrade " << u.ID << " completes in whole steps";
    }
    EXPECT_EQ(up[7].VALUE_FOR_GRADE, 60) << "a new storage yard holds 60 boxes";

    const auto& trophies = GVar::Instance()->trophyDatas;
    ASSERT_EQ(trophies.size(), 14u);
    for (std::size_t k = 0; k < trophies.size(); ++k) {
        EXPECT_EQ(trophies[k].ID, static_cast<int>(k) + 1);
        // Goal counts from 0, so this compares the neighbours among goals 0 to 4; two equal goals
        // fail.
        for (int s = 1; s < 5; ++s) EXPECT_LT(trophies[k].Goal(s - 1), trophies[k].Goal(s)) << "trophy " << k + 1;
    }

    ASSERT_EQ(lands.size(), static_cast<std::size_t>(GVar::maxAreaCnt + 1));
    for (std::size_t i = 1; i < lands.size(); ++i) {
        EXPECT_GT(lands[i].GOLD_RATE, lands[i - 1].GOLD_RATE);
        EXPECT_GE(lands[i].PRICE_RATE, lands[i - 1].PRICE_RATE);
        EXPECT_TRUE(bigint::TryParse(lands[i].NEED_GOLD));
    }

    EXPECT_GE(GVar::Instance()->dailyRewardDatas.size(), 28u);

    ASSERT_FALSE(intro.empty());
    EXPECT_EQ(intro.back().Type, 5) << "the intro ends with a scene end row";
    for (const auto& row : intro) {
        EXPECT_GE(row.Type, 1);
        EXPECT_LE(row.Type, 5);
        if (row.Type == 1) {
            EXPECT_TRUE(row.Character >= 2 && row.Character <= 4) << "intro row " << row.ID;
        }
    }
}

TEST_F(DataTables, EveryKeyTheGameAsksForExistsInBothLanguages) {
    Json lang = LanguageTable("Data/language");
    Json names = LanguageTable("Data/names");
    std::set<std::string> keys{"LANGUAGE_NAME"};
    for (const auto& r : GVar::Instance()->productDatas) keys.insert(r.NAME_TAG);
    for (const auto& r : GVar::Instance()->upgradeDatas) keys.insert({r.NAME_TAG, r.DESCRIPTION});
    for (const auto& r : GVar::Instance()->trophyDatas) keys.insert({r.NAME_TAG, r.DESCRIPTION});
    for (const auto& r : lands) keys.insert({r.NAME_TAG, r.NAME_TAG + "_Des"});
    for (const auto& r : intro)
        if (r.Type == 1) keys.insert({r.Name, r.Description});
    for (int i = 0; i <= 30; ++i) keys.insert("Tuto_" + std::to_string(i));
    // Keys written literally in the code.
    static const std::regex literal(R"(GetLocalText\(\s*\"([A-Za-z0-9_]+)\")");
    // The sources are looked for beside the resource directory and searched as plain text. Only a
    // literal right after the bracket is found, so keys built at run time have to be added by
    // hand, as above.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QV_DEFAULT_RESOURCES).parent_path() / "src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string code = ss.str();
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it)
            keys.insert((*it)[1]);
    }
    for (const auto& key : keys) {
        if (key.empty()) continue;
        ASSERT_TRUE(lang.contains(key)) << "missing text " << key;
        const auto& e = lang[key];
        ASSERT_TRUE(e.contains("EN") && e.contains("KR")) << key;
        EXPECT_EQ(Placeholders(e["EN"].get<std::string>()), Placeholders(e["KR"].get<std::string>())) << key;
    }
    for (const char* g : {"F", "M"})
        for (int i = 1; i <= 60; ++i) {
            std::string key = std::string("Name_") + g + "_" + std::to_string(i);
            // contains is asked first, since operator[] on a non-const object would add the
            // missing key.
            EXPECT_TRUE(names.contains(key) && names[key].contains("EN") && names[key].contains("KR")) << key;
        }
}
