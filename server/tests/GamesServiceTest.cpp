// The games service over TLS against PostgreSQL: achievement unlocks, best scores and the boards' places, as the
// game's build names them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <vector>

#include "CloudClient.h"
#include "CloudWorld.h"
#include "Crypto.h"

namespace qv::cloud::test {
namespace {

using Json = nlohmann::json;

// Signs players in to the shared service and drives its achievement and leaderboard routes through
// one client, going to the database where an answer alone would not prove enough. Unlock, Submit
// and Board check the status themselves, so the tests mostly compare the JSON they return. A
// request without an answer gives a null JSON, and a body that does not parse gives a discarded
// one instead of throwing. The boards are shared between tests, so a test looks at players it
// signed in itself, or uses scores high enough to hold the top.
class GamesServiceTest : public ::testing::Test {
protected:
    CloudClient client{CloudWorld::Get().main.port};

    CloudClient::Session NewSession() { return client.SignIn(CloudWorld::Get().NewPlayer()); }

    Json Unlock(const CloudClient::Session& s, const std::string& id, int expect = 200) {
        auto res = client.Put("/v1/games/achievements/" + id, s.token, "");
        EXPECT_TRUE(res);
        if (!res) return nullptr;
        EXPECT_EQ(res->status, expect) << id << ": " << res->body;
        return Json::parse(res->body, nullptr, false);
    }

    Json Submit(const CloudClient::Session& s, const std::string& board, const std::string& body, int expect = 200) {
        auto res = client.Post("/v1/games/leaderboards/" + board + "/scores", s.token, body);
        EXPECT_TRUE(res);
        if (!res) return nullptr;
        EXPECT_EQ(res->status, expect) << board << " " << body << ": " << res->body;
        return Json::parse(res->body, nullptr, false);
    }

    Json Board(const CloudClient::Session& s, const std::string& board, const std::string& query = "") {
        auto res = client.Get("/v1/games/leaderboards/" + board + query, s.token);
        EXPECT_TRUE(res);
        if (!res) return nullptr;
        EXPECT_EQ(res->status, 200) << res->body;
        return Json::parse(res->body, nullptr, false);
    }
};

// Counts rows in the database, so a duplicate that an answer might hide would show. Tokens are
// looked up by their SHA-256, never by their text, and the expiry is not part of the query, so
// this also works for an expired session.
long long UnlockRows(const std::string& token) {
    auto db = CloudWorld::Get().Db();
    pqxx::work tx(*db);
    return tx.exec_params1(R"SQL(SELECT count(*) FROM achievement_unlocks u JOIN tokens t ON t.account_id = u.account_id
                                 WHERE t.hash = $1)SQL",
                           Crypto::Sha256Hex(token))[0]
        .as<long long>();
}

TEST_F(GamesServiceTest, TheServiceIssuesEveryIdentifierTheGamesBuildNames) {
    std::ifstream file(QV_GAME_SERVICE_CONFIG);
    ASSERT_TRUE(file) << QV_GAME_SERVICE_CONFIG;
    Json config = Json::parse(file);
    auto session = NewSession();
    std::set<std::string> ids;
    for (const auto& [trophy, steps] : config["achievements"].items()) {
        ASSERT_EQ(steps.size(), 5u) << trophy;
        for (size_t step = 0; step < steps.size(); ++step) {
            Json answer = Unlock(session, steps[step]);
            EXPECT_TRUE(answer.value("newlyUnlocked", false)) << steps[step];
            ids.insert(steps[step].get<std::string>());
        }
    }
    // The set drops duplicates, so 70 means 14 trophies of five steps with no identifier used
    // twice.
    EXPECT_EQ(ids.size(), 70u);
    // The service's own record of each step is the trophy and step the game's file puts it at.
    auto list = Json::parse(client.Get("/v1/games/achievements", session.token)->body)["achievements"];
    ASSERT_EQ(list.size(), 70u);
    // Steps count from 1 in the answer but from 0 in the file's arrays, so step 1 is element 0.
    // The file keys its trophies by number written as text, hence to_string.
    for (const auto& a : list)
        EXPECT_EQ(config["achievements"][std::to_string(a["trophy"].get<int>())][a["step"].get<int>() - 1], a["id"]);
    // The player has no score on these boards yet, so a first score of 1 must come back as the
    // best.
    for (const auto& [kind, board] : config["leaderboards"].items())
        EXPECT_EQ(Submit(session, board, R"({"score": 1})")["best"], 1) << kind;
}

TEST_F(GamesServiceTest, AStepIsUnlockedOnceHoweverOftenItIsReported) {
    auto player = NewSession();
    auto other = NewSession();
    Json first = Unlock(player, "ach_merge_2");
    ASSERT_TRUE(first.value("newlyUnlocked", false));
    ASSERT_EQ(first["unlockedAt"].get<std::string>().size(), 20u);
    for (int i = 0; i < 3; ++i) {
        Json again = Unlock(player, "ach_merge_2");
        // The default is the opposite of what is expected, so an answer without the field fails
        // here instead of passing unnoticed.
        EXPECT_FALSE(again.value("newlyUnlocked", true));
        EXPECT_EQ(again["unlockedAt"], first["unlockedAt"]);
    }
    Unlock(player, "ach_dungeon_1");
    EXPECT_EQ(Unlock(player, "ach_no_such_step", 404)["error"].get<std::string>().find("ach_no_such_step") !=
                  std::string::npos,
              true);
    // Four reports of one step and one report of another leave two rows; the unknown step adds
    // none.
    EXPECT_EQ(UnlockRows(player.token), 2);

    // The merge step was unlocked before the dungeon step, so the order checked below cannot be
    // the order of unlocking.
    auto mine = Json::parse(client.Get("/v1/games/achievements", player.token)->body)["achievements"];
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]["id"], "ach_dungeon_1");  // trophy order
    EXPECT_EQ(mine[0]["trophy"], 1);
    EXPECT_EQ(mine[1]["id"], "ach_merge_2");
    EXPECT_EQ(mine[1]["step"], 2);
    EXPECT_EQ(Json::parse(client.Get("/v1/games/achievements", other.token)->body)["achievements"].size(), 0u);
}

TEST_F(GamesServiceTest, EveryGamesRouteWantsTheServicesOwnUnexpiredToken) {
    auto player = NewSession();
    auto expired = NewSession();
    {
        auto db = CloudWorld::Get().Db();
        pqxx::work tx(*db);
        tx.exec_params("UPDATE tokens SET expires_at = now() - interval '1 second' WHERE hash = $1",
                       Crypto::Sha256Hex(expired.token));
        // Without the commit the update would be rolled back at the end of this block, and the
        // service would still see an unexpired token.
        tx.commit();
    }
    // No token at all, a random one that was never issued, and one that was issued but has run
    // out.
    const std::string tokens[] = {"", Crypto::RandomToken(), expired.token};
    for (const std::string& token : tokens) {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        // The client's own Get, Put and Post add an Authorization header in every call, so only
        // the raw client can send a request without one.
        auto& raw = client.Raw();
        std::vector<httplib::Result> answers;
        answers.push_back(raw.Get("/v1/games/achievements", headers));
        answers.push_back(raw.Put("/v1/games/achievements/ach_rob_1", headers, "", "application/json"));
        answers.push_back(raw.Post("/v1/games/leaderboards/board_merges/scores", headers, R"({"score": 5})", "application/json"));
        answers.push_back(raw.Get("/v1/games/leaderboards/board_merges", headers));
        for (auto& res : answers) {
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 401) << (token.empty() ? "no token" : token == expired.token ? "expired" : "unknown");
            // HTTP requires a 401 answer to carry this header, which tells the caller how to
            // authenticate.
            EXPECT_TRUE(res->has_header("WWW-Authenticate"));
        }
    }
    // The refused unlock sent with the expired token must not have left a row for its account.
    EXPECT_EQ(UnlockRows(expired.token), 0);
}

TEST_F(GamesServiceTest, ABoardKeepsEachPlayersBestAndRefusesWhatIsNoScore) {
    auto player = NewSession();
    struct Case {
        long long score;
        long long best;
        bool improved;
    };
    // The scores are sent in this order by one player. 25 is below the best of 40, and a second 40
    // only equals it, so neither counts as improved. -3 is a valid score and answered with 200,
    // but 41 stays.
    const Case cases[] = {{40, 40, true}, {25, 40, false}, {40, 40, false}, {41, 41, true}, {-3, 41, false}};
    for (const auto& c : cases) {
        Json kept = Submit(player, "board_visitors", Json{{"score", c.score}}.dump());
        EXPECT_EQ(kept["best"], c.best) << c.score;
        EXPECT_EQ(kept["improved"], c.improved) << c.score;
    }
    EXPECT_EQ(Board(player, "board_visitors", "?top=0")["me"]["score"], 41);
    // The other board is its own.
    EXPECT_EQ(Board(player, "board_merges")["me"], nullptr);

    // 9223372036854775808 is one above the largest signed 64-bit number. -9223372036854775808
    // would still fit in 64 bits but is refused too. The rest are text, a fraction, a missing
    // field, JSON that is not an object, and JSON cut short.
    const char* broken[] = {R"({"score": "41"})", R"({"score": 4.5})", R"({"score": 9223372036854775808})",
                            R"({"score": -9223372036854775808})", R"({"points": 4})", "[41]", "41", "{"};
    for (const char* body : broken) Submit(player, "board_visitors", body, 400);
    Submit(player, "board_no_such", R"({"score": 1})", 404);
    EXPECT_EQ(Board(player, "board_visitors", "?top=0")["me"]["score"], 41);
    EXPECT_EQ(client.Get("/v1/games/leaderboards/board_no_such", player.token)->status, 404);
    // 101 and 26 are one above 100 and 25, which the board tests elsewhere read with successfully.
    // 1e3 must be refused as a whole, not read as the 1 it starts with.
    for (const char* query : {"?top=101", "?top=-1", "?around=26", "?top=x", "?around=1e3"})
        EXPECT_EQ(client.Get(std::string("/v1/games/leaderboards/board_visitors") + query, player.token)->status, 400)
            << query;
}

TEST_F(GamesServiceTest, TheTopAndAPlayersPlaceFollowTheScoresThenWhoReachedThemFirst) {
    // Far above every other test's scores, so these players hold the top of the board.
    constexpr long long kBase = 1'000'000'000'000'000LL;
    const long long offsets[] = {50, 70, 90, 70, 10, 30, 60};
    std::vector<CloudClient::Session> players;
    // The scores go in one after another, so player 1 reaches 70 before player 3 does, and the tie
    // has a known order.
    for (long long offset : offsets) {
        players.push_back(NewSession());
        Submit(players.back(), "board_merges", Json{{"score", kBase + offset}}.dump());
    }
    // Board order: 90 (2), 70 (1, first to reach it), 70 (3), 60 (6), 50 (0), 30 (5), 10 (4).
    const int order[] = {2, 1, 3, 6, 0, 5, 4};
    Json top = Board(players[0], "board_merges", "?top=7&around=2");
    ASSERT_EQ(top["top"].size(), 7u);
    for (int place = 0; place < 7; ++place) {
        const Json& e = top["top"][place];
        EXPECT_EQ(e["rank"], place + 1);
        EXPECT_EQ(e["score"], kBase + offsets[order[place]]) << place;
        EXPECT_EQ(e["me"], order[place] == 0);
        EXPECT_FALSE(e["name"].get<std::string>().empty());
    }
    // Four scores stand above player 0's 50: 90, 70, 70 and 60.
    EXPECT_EQ(top["me"]["rank"], 5);
    ASSERT_EQ(top["around"].size(), 5u);  // two above, the player, two below
    // Rank 3 is element 2 of `order`, hence the 2 + i: i = 0 expects player 3 with 70, and i = 4
    // expects player 4 with 10.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(top["around"][i]["rank"], 3 + i);
        EXPECT_EQ(top["around"][i]["score"], kBase + offsets[order[2 + i]]);
    }
    // At the very top and the very bottom of the places shown, the window is cut, not shifted.
    Json first = Board(players[2], "board_merges", "?top=1&around=3");
    // Nobody stands above rank 1, so the window holds the player and the three below, four entries
    // instead of seven.
    EXPECT_EQ(first["me"]["rank"], 1);
    EXPECT_EQ(first["around"].size(), 4u);
    EXPECT_EQ(first["around"][0]["me"], true);

    // A player who climbs past another takes the place; the one passed moves down one.
    Submit(players[4], "board_merges", Json{{"score", kBase + 80}}.dump());
    // Player 4 climbs from 10 to 80, between the 90 and the two 70s, so player 1 goes from rank 2
    // to rank 3.
    EXPECT_EQ(Board(players[4], "board_merges", "?top=0")["me"]["rank"], 2);
    EXPECT_EQ(Board(players[1], "board_merges", "?top=0")["me"]["rank"], 3);
}

}  // namespace
}  // namespace qv::cloud::test
