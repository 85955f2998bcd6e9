// The games service's rules: one achievement step per trophy addition once its goal is passed, the signed-out game
// that still counts its steps, the leaderboard scores, and the identifiers this build checks at start.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Json.h"
#include "services/CloudGamesClient.h"
#include "services/GameService.h"
#include "services/GameServiceIds.h"
#include "support/FakeGamesClient.h"
#include "support/GameFixture.h"

using namespace qv;

namespace {

// Drives the game service through a fake client and compares three things: what the client was
// sent, the trophy's step in memory and the step in the save store. Trophy additions enter through
// UserInfo and scores through GameService. The client belongs to the service once it is set, so
// tests look at it through the record they share with it. The last tests also hand text straight
// to the identifier and answer parsers.
class GameServiceTest : public test::GameFixture {
protected:
    std::shared_ptr<test::FakeGamesClient::Record> SignIn(bool success) {
        auto client = std::make_unique<test::FakeGamesClient>();
        client->signIn = success;
        // Taken before the move below, which leaves client null.
        auto record = client->record;
        service()->SetClient(std::move(client));
        // With signIn set, the fake answers inside Authenticate, so the sign-in is already settled
        // when this returns.
        service()->Connect();
        return record;
    }
    // Fetched anew on each call, so it stays right after a test resets the instance.
    GameService* service() { return GameService::Instance(); }
    UserInfo& user() { return *UserInfo::Instance(); }
    MyTrophy& Dungeon() { return user().CMyTrophy()[static_cast<size_t>(TrophyType::Dungeon)]; }
    int StoredAchieveIdx() {
        // Needs a trophy record already in the store: the result is dereferenced unchecked, so
        // call this only after an UpdateTrophy.
        auto json = Json::parse(*store.GetString(GVar::TrophySaveFile));
        return json["CMyTrophy"][0]["nAchieveIdx"].get<int>();
    }
    bool LoggedInfo(const std::string& line) { return std::count(infoLines.begin(), infoLines.end(), line) > 0; }
    void SetUp() override {
        GameFixture::SetUp();
        user().Init(nullptr, nullptr);
        // Replaces the sink of GameFixture::SetUp, which drops info lines, so it must come after
        // that call. The base TearDown clears the sink before this object, which the lambda
        // captures, is gone.
        Log::SetSink([this](Log::Level level, std::string_view msg) {
            (level == Log::Level::Info ? infoLines : logLines).emplace_back(msg);
        });
    }
    std::vector<std::string> infoLines;
};

TEST_F(GameServiceTest, OneStepIsReportedPerAdditionOnceItsGoalIsPassed) {
    auto sent = SignIn(true);
    EXPECT_TRUE(LoggedInfo("GPGS : Authenticated"));
    // The fixture's dungeon goals are 1, 10, 100, 1000 and 10000.
    struct Case {
        long long add;
        int achieveIdx;  // after the addition
        const char* reported;
    };
    // The running totals are 1, 2, 502, 502, 502, 20502, 20503 and 20504. A goal must be exceeded,
    // not just reached, and each call moves at most one step: 502 is past 10 and 100, yet the step
    // for 100 waits for the addition of 0.
    const Case cases[] = {
        {1, 0, nullptr},              // at its first goal: nothing yet
        {1, 1, "ach_dungeon_1"},      // past it
        {500, 2, "ach_dungeon_2"},    // past the second and third goals at once: one step now
        {0, 3, "ach_dungeon_3"},      // the next addition reports the one left behind
        {0, 3, nullptr},
        {20000, 4, "ach_dungeon_4"},
        {1, 5, "ach_dungeon_5"},
        {1, 5, nullptr},              // after five steps nothing more
    };
    size_t reported = 0;
    for (const auto& c : cases) {
        user().UpdateTrophy(TrophyType::Dungeon, c.add);
        EXPECT_EQ(Dungeon().nAchieveIdx, c.achieveIdx) << "after adding " << c.add;
        if (c.reported) {
            ASSERT_EQ(sent->unlocked.size(), ++reported);
            EXPECT_EQ(sent->unlocked.back(), c.reported);
        }
        // Also catches a send in the rows that expect none, since the count then runs ahead.
        EXPECT_EQ(sent->unlocked.size(), reported);
        EXPECT_EQ(StoredAchieveIdx(), c.achieveIdx) << "each step is saved with the trophy record";
    }
    // The market's seconds of play reach the service through no step.
    user().UpdateMarketTrophy();
    EXPECT_EQ(sent->unlocked.size(), 5u);
}

TEST_F(GameServiceTest, SignedOutAPassedGoalCountsAndIsSavedButNothingIsSent) {
    auto sent = SignIn(false);
    EXPECT_TRUE(LoggedInfo("GPGS : Failed to authenticate"));
    EXPECT_FALSE(service()->isLogin);
    user().UpdateTrophy(TrophyType::Dungeon, 2);
    EXPECT_EQ(Dungeon().nAchieveIdx, 1);
    EXPECT_EQ(StoredAchieveIdx(), 1);
    service()->UpdateLeader(BigInt(40), BigInt(3));
    EXPECT_TRUE(sent->unlocked.empty());
    EXPECT_TRUE(sent->scores.empty());
    // A game whose account is not logged in is a signed-out game.
    GameService::ResetInstance();
    GVar::Instance()->LoadAchieveData();
    // The new instance was given no fake client, so this sign-in does not go through the record
    // above.
    service()->Connect();
    EXPECT_FALSE(service()->isLogin);
    // The trophy total lives in UserInfo and survives the service's reset: 2 + 10 = 12 passes the
    // goal of 10.
    user().UpdateTrophy(TrophyType::Dungeon, 10);
    EXPECT_EQ(Dungeon().nAchieveIdx, 2);
}

TEST_F(GameServiceTest, TheScoresGoToTheirBoardsAsSixtyFourBitNumbers) {
    auto sent = SignIn(true);
    service()->UpdateLeader(bigint::ParseOrZero("123456789012345678901234567890"), BigInt(77));
    ASSERT_EQ(sent->scores.size(), 2u);
    // The 30-digit count does not fit in 64 bits and must arrive as the largest signed value, not
    // wrapped round; 77 passes unchanged.
    EXPECT_EQ(sent->scores[0], std::make_pair(std::string("board_visitors"), std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(sent->scores[1], std::make_pair(std::string("board_merges"), std::int64_t{77}));
    EXPECT_TRUE(LoggedInfo("Send Board Success"));
}

TEST_F(GameServiceTest, ScoresAskedForBeforeTheSignInAnsweredGoOutWhenItSucceeds) {
    auto client = std::make_unique<test::FakeGamesClient>();
    auto sent = client->record;
    // signIn is left unset, so the fake queues the callback here instead of answering.
    auto pending = client->pendingSignIns;
    service()->SetClient(std::move(client));
    service()->Connect();
    service()->Connect();  // once a run
    EXPECT_EQ(sent->authentications, 1);
    service()->UpdateLeader(BigInt(12), BigInt(5));
    EXPECT_TRUE(sent->scores.empty());
    // A single waiting callback also shows that the second Connect asked nothing, and guards the
    // front() below.
    ASSERT_EQ(pending->size(), 1u);
    // Answering the held sign-in must itself send the scores of 12 and 5; UpdateLeader is not
    // called again.
    pending->front()(true);
    EXPECT_EQ(sent->scores.size(), 2u);
    EXPECT_EQ(sent->scores[0].second, 12);
}

TEST_F(GameServiceTest, AMissingOrRepeatedIdentifierIsOneLogLineAndThatStepIsNeverSent) {
    Json ids = Json::parse(*Resources::LoadText(GameServiceIds::kPath));
    ids["achievements"]["1"][1] = "ach_dungeon_1";       // the first step's identifier again
    ids["achievements"]["3"].erase(4);                    // trophy 3 lacks its fifth
    ids["achievements"].erase("9");                       // trophy 9 has none
    ids["leaderboards"].erase("merges");
    logLines.clear();
    GameServiceIds parsed = GameServiceIds::Parse(ids.dump(), "test");
    // One line for the repeated identifier, one for trophy 3's fifth, five for trophy 9's steps
    // and one for the merges board: eight in all.
    EXPECT_EQ(logLines.size(), 1u + 1u + 5u + 1u) << (logLines.empty() ? "" : logLines.front());
    EXPECT_EQ(parsed.achievements[1][0], "ach_dungeon_1");
    // The first holder of a repeated identifier keeps it and the later step is blanked, so one
    // achievement can't stand for two steps.
    EXPECT_EQ(parsed.achievements[1][1], "");
    EXPECT_EQ(parsed.achievements[3][4], "");
    EXPECT_EQ(parsed.achievements[9], std::vector<std::string>(5, ""));
    EXPECT_EQ(parsed.visitorsBoard, "board_visitors");
    EXPECT_EQ(parsed.mergesBoard, "");
    for (const char* broken : {"not json", "[]", "{}"}) {
        logLines.clear();
        GameServiceIds none = GameServiceIds::Parse(broken, "test");
        EXPECT_FALSE(logLines.empty()) << broken;
        // Even unusable text yields an entry for each of the 14 trophies, so indexing by trophy
        // stays in range.
        EXPECT_EQ(none.achievements.size(), 14u) << broken;
    }

    // A step without an identifier still counts: it is passed, never sent under another step's name.
    auto sent = SignIn(true);
    service()->achievementTag[1] = parsed.achievements[1];
    user().UpdateTrophy(TrophyType::Dungeon, 2);
    // The total goes from 2 to 12 and passes the second goal, whose identifier is blank: the step
    // advances to 2 while the sent list keeps only the first.
    user().UpdateTrophy(TrophyType::Dungeon, 10);
    EXPECT_EQ(Dungeon().nAchieveIdx, 2);
    EXPECT_EQ(sent->unlocked, std::vector<std::string>{"ach_dungeon_1"});
}

TEST_F(GameServiceTest, AnswersOfAnotherShapeShowNothingAndSaySo) {
    auto board = CloudGamesClient::ParseBoard(
        "board_merges", R"({"top": [{"rank": 1, "name": "Ann", "score": 9, "me": false}], "me": {"rank": 4, "score": 2},
                            "around": [{"rank": 4, "name": "Me", "score": 2, "me": true}]})");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->top[0].name, "Ann");
    ASSERT_TRUE(board->me);
    EXPECT_EQ(board->me->rank, 4);
    EXPECT_TRUE(board->me->me);
    // A null "me" is a valid answer, but the list below shows that leaving the key out, or giving
    // a number, is rejected.
    EXPECT_TRUE(CloudGamesClient::ParseBoard("b", R"({"top": [], "me": null, "around": []})"));
    for (const char* broken : {"", "null", "[]", R"({"top": [{"rank": "1", "score": 2}], "me": null, "around": []})",
                               R"({"top": [], "around": []})", R"({"top": [], "me": 5, "around": []})"}) {
        logLines.clear();
        EXPECT_FALSE(CloudGamesClient::ParseBoard("b", broken)) << broken;
        // One line per refused answer, whichever way its shape is wrong; the clear above keeps the
        // counts apart.
        EXPECT_EQ(logLines.size(), 1u) << broken;
    }
    auto unlocked = CloudGamesClient::ParseAchievements(R"({"achievements": [{"id": "a", "unlockedAt": "2026-01-02T03:04:05Z"}]})");
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->at(0).id, "a");
    // In turn: the list is missing, an id is a number, and the text is not JSON.
    for (const char* broken : {"{}", R"({"achievements": [{"id": 4}]})", "oops"})
        EXPECT_FALSE(CloudGamesClient::ParseAchievements(broken)) << broken;
}

}  // namespace
