// Every stored record read back: a faulty member falls back alone, the text is kept aside, one line is logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/UserInfo.h"
#include "platform/Json.h"
#include "platform/RecordIO.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"
#include "support/GameFixture.h"

using namespace qv;

namespace {
// Checks how the player, trophy, sound and language records survive damaged text. The fixture runs
// one start to capture what a new game stores, then each test writes chosen texts into the store,
// starts again and inspects the store and the log. The expected result of a repair is built from
// two sources: the intact text, and the captured new record for the members that had to fall back.
// Every start goes through new UserInfo and AudioManager objects, so what is compared has come out
// of the store and not out of memory.
constexpr const char* kPlayer = "Quorvandell_UserData";
constexpr const char* kTrophy = "Quorvandell_TrophyData";
constexpr const char* kAudio = "Quorvandell_Audio";
constexpr const char* kLanguage = "curLanguage";
// The position in this list is shared by good, fresh and Index(). The language sits at 3, and the
// table test relies on that number to treat it as plain text instead of JSON.
const char* const kKeys[] = {kPlayer, kTrophy, kAudio, kLanguage};
// The three bytes of the UTF-8 byte-order mark. Put before an otherwise intact text, they are its
// only fault, so no member may fall back.
const std::string kBom = "\xEF\xBB\xBF";

// A stored player whose every member differs from the new record (the fixture has lands 0 to 2).
const Json kGoodPlayer = Json::parse(R"({"nVer":0,"isTuto":false,"isReview":true,
    "saveGold":"123456789012345678901234567890","ulGem":42,"nCostumeTicket":3,"nFeedCnt":[1,2,3,4],
    "ulHonorPoint":77,"ulFamePoint":5,"nCurrAreaIdx":2,"nReachAreaIdx":2,"saveGrossProfit":"999",
    "aCMyUpgrade":[{"nID":8,"nLv":1},{"nID":9,"nLv":2},{"nID":10,"nLv":3},{"nID":11,"nLv":4},{"nID":12,"nLv":4},{"nID":13,"nLv":5}],
    "myDailyReward":{"nDay":3,"getRewardTime":638000000000000000}})");
const Json kGoodAudio = Json::parse(R"({"BGM":false,"SFX":false})");

// Builds 14 trophies and 9 statistics with a different amount in each entry, so a mix-up between
// entries shows. Entry 3, for example, has nID 4, nStep 3 and saveValue "103". The steps k % 6 run
// through 0 to 5, the whole range the reader accepts.
Json GoodTrophy() {
    Json j = Json::object();
    j["CMyTrophy"] = Json::array();
    for (int k = 0; k < 14; ++k)
        j["CMyTrophy"].push_back({{"nID", k + 1}, {"nStep", k % 6}, {"saveValue", std::to_string(100 + k)}, {"nAchieveIdx", 1}});
    j["aMyStatistics"] = Json::array();
    for (int s = 0; s < 9; ++s) j["aMyStatistics"].push_back({{"eType", s}, {"saveValue", std::to_string(11 * s + 1)}});
    return j;
}

std::string Compact(const Json& j) { return j.dump(); }
// Takes the record by value, so the shared good record stays intact and each case carries a single
// fault.
std::string With(Json j, const std::string& pointer, Json value) {
    j[Json::json_pointer(pointer)] = std::move(value);
    return j.dump();
}
// Erases by member name in the parent object: "/CMyTrophy/7/nAchieveIdx" removes nAchieveIdx from
// entry 7. The last part must therefore name an object member, because erasing by name from an
// array throws.
std::string Without(Json j, const std::string& pointer) {
    Json::json_pointer p(pointer);
    j[p.parent_pointer()].erase(p.back());
    return j.dump();
}
}  // namespace

class RecordReadTest : public test::GameFixture {
protected:
    std::string good[4];
    Json fresh[4];  // what a first start stores

    void SetUp() override {
        test::GameFixture::SetUp();
        Start();
        // This has to happen before any test writes to the store, or a damaged or good text would
        // be taken for the new record.
        for (int i = 0; i < 4; ++i) fresh[i] = Stored(kKeys[i]);
        good[0] = Compact(kGoodPlayer);
        good[1] = Compact(GoodTrophy());
        good[2] = Compact(kGoodAudio);
        good[3] = "1";
    }
    /// A start of the game as far as the records go: the player, the sound switches, the language.
    void Start() {
        // Without the resets the objects of the previous start would still hold their values, and
        // a member that was not read again could pass unnoticed.
        UserInfo::ResetInstance();
        AudioManager::ResetInstance();
        // The store is handed over before Init, because Init reads the records through it and
        // writes the repaired ones back.
        UserInfo::Instance()->SetStore(&store);
        AudioManager::Instance()->SetStore(&store);
        UserInfo::Instance()->Init(nullptr, nullptr);
        AudioManager::Instance()->Init();
        TextLocalization::LoadLanguage();
    }
    // A missing key gives a null value. The language is wrapped as a JSON string, since parsing
    // "1" would give the number 1, which does not equal the expected text.
    Json Stored(const char* key) {
        auto text = store.GetString(key);
        if (!text) return Json();
        return std::string(key) == kLanguage ? Json(*text) : Json::parse(*text);
    }
    // Gives the shared position of a key, or -1 for one outside kKeys; the case table uses only
    // those four keys.
    int Index(const std::string& key) {
        for (int i = 0; i < 4; ++i)
            if (key == kKeys[i]) return i;
        return -1;
    }
};

TEST_F(RecordReadTest, FaultyMembersFallBackAloneAndTheTextIsKept) {
    // One digit over the limit and otherwise a valid number, so only the length can be the reason
    // for refusing it.
    const std::string huge(bigint::kMaxDigits + 1, '7');
    const Json player = kGoodPlayer, trophy = GoodTrophy();
    struct Case {
        const char* key;
        std::string text;
        // An empty list means that the record written back must equal the good one, as when only a
        // byte-order mark was dropped or the highest land was raised to 2.
        std::vector<std::string> fallBack;  // JSON pointers that take the new record's value; "" for all
        std::string logged;                 // what the log line names
    } cases[] = {
        // the player record: every member type
        {kPlayer, With(player, "/saveGold", "12x"), {"/saveGold"}, "saveGold: \"12x\" is not a decimal number"},
        {kPlayer, With(player, "/saveGold", "-5"), {"/saveGold"}, "saveGold: \"-5\" is negative"},
        {kPlayer, With(player, "/saveGold", huge), {"/saveGold"}, "longer than any amount"},
        {kPlayer, With(player, "/saveGold", 500), {"/saveGold"}, "saveGold: 500 is not a decimal text"},
        {kPlayer, Without(player, "/saveGold"), {"/saveGold"}, "saveGold: missing"},
        {kPlayer, With(player, "/saveGrossProfit", "-5"), {"/saveGrossProfit"}, "saveGrossProfit: \"-5\" is negative"},
        {kPlayer, With(player, "/ulGem", -1.0), {"/ulGem"}, "ulGem: -1.0 is negative"},
        {kPlayer, With(player, "/ulGem", 2.5), {"/ulGem"}, "ulGem: 2.5 is not a whole number"},
        {kPlayer, With(player, "/ulGem", "many"), {"/ulGem"}, "ulGem: expected an integer, found \"many\""},
        {kPlayer, With(player, "/ulFamePoint", 1e20), {"/ulFamePoint"}, "ulFamePoint: 1e+20 is out of range"},
        {kPlayer, With(player, "/nCurrAreaIdx", 1e10), {"/nCurrAreaIdx"}, "nCurrAreaIdx: 10000000000.0 is out of range"},
        {kPlayer, With(player, "/nCurrAreaIdx", 3), {"/nCurrAreaIdx"}, "nCurrAreaIdx: 3 is outside 0 to 2"},
        // the highest land reached is repaired to the current land (2), never below it
        {kPlayer, With(player, "/nReachAreaIdx", -1), {}, "nReachAreaIdx: -1 is outside 0 to"},
        {kPlayer, With(player, "/nReachAreaIdx", 7), {}, "nReachAreaIdx: 7 is outside 0 to 2"},
        {kPlayer, With(player, "/nReachAreaIdx", 1), {}, "nReachAreaIdx: 1 is below the current land 2"},
        {kPlayer, Without(player, "/nReachAreaIdx"), {}, "nReachAreaIdx: missing"},
        {kPlayer, With(player, "/nCostumeTicket", -3), {"/nCostumeTicket"}, "nCostumeTicket: -3 is outside"},
        {kPlayer, With(player, "/isReview", 1), {"/isReview"}, "isReview: expected true or false, found 1"},
        {kPlayer, Without(player, "/isTuto"), {"/isTuto"}, "isTuto: missing"},
        {kPlayer, With(player, "/nFeedCnt/1", -2), {"/nFeedCnt/1"}, "nFeedCnt[1]: -2 is outside"},
        {kPlayer, With(player, "/nFeedCnt", Json::parse("[1,2,3]")), {"/nFeedCnt/3"}, "nFeedCnt: expected 4 entries, found 3"},
        {kPlayer, With(player, "/aCMyUpgrade/2/nLv", "x"), {"/aCMyUpgrade/2/nLv"}, "aCMyUpgrade[2].nLv"},
        {kPlayer, With(player, "/aCMyUpgrade/4", 7), {"/aCMyUpgrade/4"}, "aCMyUpgrade[4]: expected an object, found 7"},
        {kPlayer, With(player, "/myDailyReward/getRewardTime", -7), {"/myDailyReward/getRewardTime"}, "getRewardTime: -7"},
        {kPlayer, kBom + Compact(player), {}, "a byte-order mark before the text"},
        {kPlayer, "{}", {""}, "isTuto: missing"},
        {kPlayer, "{\"isTuto\":false,", {""}, "not valid JSON"},
        {kPlayer, "[1,2]", {""}, "not a JSON object but an array"},
        // the trophy record: lists are kept as long as they are, entries fall back per member
        {kTrophy, With(trophy, "/CMyTrophy/3/saveValue", "-5"), {"/CMyTrophy/3/saveValue"}, "CMyTrophy[3].saveValue: \"-5\" is negative"},
        {kTrophy, With(trophy, "/CMyTrophy/3/saveValue", huge), {"/CMyTrophy/3/saveValue"}, "longer than any amount"},
        {kTrophy, With(trophy, "/CMyTrophy/5/nStep", 6), {"/CMyTrophy/5/nStep"}, "CMyTrophy[5].nStep: 6 is outside 0 to 5"},
        {kTrophy, With(trophy, "/CMyTrophy/1", "x"), {"/CMyTrophy/1"}, "CMyTrophy[1]: expected an object"},
        {kTrophy, Without(trophy, "/CMyTrophy/7/nAchieveIdx"), {"/CMyTrophy/7/nAchieveIdx"}, "CMyTrophy[7].nAchieveIdx: missing"},
        {kTrophy, With(trophy, "/aMyStatistics/2/eType", 9), {"/aMyStatistics/2/eType"}, "aMyStatistics[2].eType: 9 is outside 0 to 8"},
        {kTrophy, With(trophy, "/aMyStatistics/4/saveValue", "4.5"), {"/aMyStatistics/4/saveValue"}, "aMyStatistics[4].saveValue"},
        {kTrophy, With(trophy, "/aMyStatistics", Json::object()), {"/aMyStatistics"}, "aMyStatistics: expected an array"},
        {kTrophy, kBom + Compact(trophy), {}, "byte-order mark"},
        {kTrophy, "7", {""}, "not a JSON object but 7"},
        // the sound switches and the language
        {kAudio, R"({"BGM":"yes","SFX":false})", {"/BGM"}, "BGM: expected true or false"},
        {kAudio, R"({"SFX":false})", {"/BGM"}, "BGM: missing"},
        {kAudio, kBom + Compact(kGoodAudio), {}, "byte-order mark"},
        {kAudio, "null", {""}, "not a JSON object"},
        {kLanguage, "7", {""}, "7 is outside 0 to 1"},
        {kLanguage, "1x", {""}, "\"1x\" is not a whole number"},
        {kLanguage, "", {""}, "is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text.substr(0, 120));
        // Each case begins with an empty store. A copy left by the case before would push this
        // one's number past 1 and fail the checks below.
        ASSERT_TRUE(store.OpenInMemory());
        for (int i = 0; i < 4; ++i) store.SetString(kKeys[i], good[i]);
        // Written after the four good texts, so it replaces just one of them and the other three
        // serve as controls.
        store.SetString(c.key, c.text);
        logLines.clear();
        Start();

        // An assertion that stops the test, because the checks below index the first line.
        ASSERT_EQ(logLines.size(), 1u) << "one line for the one faulty record";
        EXPECT_NE(logLines[0].find(std::string("\"") + c.key + "\""), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << logLines[0];
        std::string aside = std::string(c.key) + ".unreadable-1";
        // Compared as raw text, so a byte-order mark or a cut-off object must be kept exactly as
        // it was found.
        EXPECT_EQ(store.GetString(aside), c.text) << "the whole old text is kept";
        EXPECT_NE(logLines[0].find(aside), std::string::npos);
        EXPECT_FALSE(store.HasKey(std::string(c.key) + ".unreadable-2"));

        int k = Index(c.key);
        Json expected = k == 3 ? Json(good[k]) : Json::parse(good[k]);
        // Each pointer copies one value from the new record into the good one. For the stored list
        // [1,2,3] the pointer /nFeedCnt/3 gives [1,2,3,0]: the three entries present stay and just
        // the fourth is filled in. An entry that is not an object, such as aCMyUpgrade[4], is
        // taken over whole.
        for (const auto& pointer : c.fallBack) {
            if (pointer.empty()) expected = fresh[k];
            else expected[Json::json_pointer(pointer)] = fresh[k][Json::json_pointer(pointer)];
        }
        // Compared as parsed values, since the game may lay out the text differently from the
        // compact good one.
        EXPECT_EQ(Stored(c.key), expected) << "the repaired record is written back";
        for (int i = 0; i < 4; ++i) {
            // Compared as text. The good player record is compact while the game saves it
            // indented, so even a rewrite with the same values would show here.
            if (i != k) { EXPECT_EQ(store.GetString(kKeys[i]), good[i]) << kKeys[i] << " is not touched"; }
        }

        logLines.clear();
        // A second start reads what the repair wrote. A log line here would mean that the repair
        // had stored something the reader itself refuses.
        Start();
        EXPECT_TRUE(logLines.empty()) << "the repaired record reads cleanly at the next start";
    }
}

TEST_F(RecordReadTest, KeptCopiesAreNumberedAndNeverOverwritten) {
    const std::string first = With(kGoodPlayer, "/saveGold", "1x");
    const std::string second = With(kGoodPlayer, "/ulGem", "2x");
    // Each start repairs the record, so the faulty text is stored anew every time. The third text
    // equals copy 1 but not the latest copy, 2, and so it still gets a number of its own.
    for (const std::string& text : {first, second, first}) {
        store.SetString(kPlayer, text);
        Start();
    }
    EXPECT_EQ(store.GetString("Quorvandell_UserData.unreadable-1"), first);
    EXPECT_EQ(store.GetString("Quorvandell_UserData.unreadable-2"), second);
    EXPECT_EQ(store.GetString("Quorvandell_UserData.unreadable-3"), first);
    // The same text met again right after its copy (say, written back by a cloud restore) is not copied twice.
    store.SetString(kPlayer, first);
    // The stored text now equals copy 3, the latest one, so no fourth copy is made.
    Start();
    EXPECT_FALSE(store.HasKey("Quorvandell_UserData.unreadable-4"));
}

TEST_F(RecordReadTest, AFaultyPlayerRecordKeepsTheTrophies) {
    // Only a record that says it is in the tutorial is reset with its trophies; one whose flag could
    // not be read is not taken for one.
    store.SetString(kTrophy, good[1]);
    // Both texts end up with the new record's isTuto, which is true. The trophies survive only if
    // the reset depends on a flag that was really read, not on the value that replaced it.
    for (const std::string& text : {std::string("not json"), Without(kGoodPlayer, "/isTuto")}) {
        store.SetString(kPlayer, text);
        Start();
        // 103 is the amount GoodTrophy gives entry 3, that is 100 + 3.
        EXPECT_EQ(UserInfo::Instance()->CMyTrophy()[3].ulValue, 103) << text;
        EXPECT_EQ(store.GetString(kTrophy), good[1]);
    }
}

TEST_F(RecordReadTest, WithoutALandTableTheLandIsKept) {
    store.SetString(kPlayer, good[0]);
    // With no land table to load there is no upper bound to judge the stored land 2 by, so it must
    // be neither lowered nor reported.
    Resources::SetRoot("/nonexistent");
    UserInfo::ResetInstance();
    UserInfo::Instance()->SetStore(&store);
    logLines.clear();
    UserInfo::Instance()->Init(nullptr, nullptr);
    EXPECT_EQ(UserInfo::Instance()->nCurrAreaIdx(), 2);
    // Other lines, for instance about the absent resources, may appear; only one naming the player
    // record fails the test.
    for (const auto& line : logLines) EXPECT_EQ(line.find("Quorvandell_UserData"), std::string::npos) << line;
}
