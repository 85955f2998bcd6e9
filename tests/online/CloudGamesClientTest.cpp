// The game's own games-service client against the real cloud service and login stand-in over TLS, on the temporary
// PostgreSQL cluster of server/tests/with-cluster.sh: each player logs in as the game does (the OAuth login with
// PKCE through its loopback redirect, the profile), signs in, and what the screens are given is what the service
// keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CloudWorld.h"
#include "platform/Json.h"
#include "platform/MainThread.h"
#include "platform/net/HttpClient.h"
#include "platform/resources/Resources.h"
#include "popups/ListItemAchievement.h"
#include "services/CloudGamesClient.h"
#include "services/DeploymentSettings.h"
#include "services/FacebookManager.h"
#include "services/GameServiceIds.h"

namespace qv::test {
namespace {

using cloud::test::CloudWorld;

/// Lets the network's answers in as the frame loop does, until nothing is awaited; false after 20 s.
bool Settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (MainThread::HasPending()) {
            MainThread::RunPending();
            continue;
        }
        if (!MainThread::Busy()) return true;
        MainThread::WaitForPost(0.05);
    }
    return false;
}

class CloudGamesClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CloudWorld& world = CloudWorld::Get();
        Resources::SetRoot(QV_DEFAULT_RESOURCES);
        const std::string login = "https://127.0.0.1:" + std::to_string(world.loginPort);
        deployment_ = world.work + "/game-deployment.json";
        std::ofstream(deployment_) << Json{{"cloud",
                                            {{"serviceUrl", "https://127.0.0.1:" + std::to_string(world.main.port)},
                                             {"loginAuthorizeUrl", login + "/oauth/authorize"},
                                             {"loginTokenUrl", login + "/oauth/token"},
                                             {"loginProfileUrl", login + "/me"},
                                             {"loginClientId", world.clientId},
                                             {"caFile", world.caFile},
                                             {"requestTimeoutSeconds", 5},
                                             {"loginTimeoutSeconds", 10}}}}
                                          .dump();
        DeploymentSettings::SetFile(deployment_);
        ASSERT_TRUE(HttpClient::SetCaFile(world.caFile));
        ids_ = GameServiceIds::Load();
    }
    static void TearDownTestSuite() {
        FacebookManager::ResetInstance();
        DeploymentSettings::SetFile("");
    }
    void TearDown() override {
        FacebookManager::ResetInstance();
        FacebookManager::SetHeadlessLoginUser("");
    }

    /// A new player of the login stand-in logged in as the options' login does, and a client signed in on it.
    std::unique_ptr<CloudGamesClient> SignedIn() {
        FacebookManager::ResetInstance();
        FacebookManager::SetHeadlessLoginUser(CloudWorld::Get().NewPlayer());
        std::optional<bool> loggedIn;
        FacebookManager::ActionFacebookLogin = [&loggedIn](bool ok) { loggedIn = ok; };
        FacebookManager::Instance()->LogIn();
        EXPECT_TRUE(Settle());
        EXPECT_EQ(loggedIn, true) << "the login failed";
        auto client = std::make_unique<CloudGamesClient>();
        std::optional<bool> signedIn;
        client->Authenticate([&signedIn](bool ok) { signedIn = ok; });
        EXPECT_TRUE(Settle());
        EXPECT_EQ(signedIn, true) << "the games service's sign-in failed";
        return client;
    }

    static bool Unlock(CloudGamesClient& client, const std::string& id) {
        std::optional<bool> ok;
        client.UnlockAchievement(id, [&ok](bool r) { ok = r; });
        EXPECT_TRUE(Settle());
        return ok.value_or(false);
    }
    static bool Submit(CloudGamesClient& client, const std::string& board, std::int64_t score) {
        std::optional<bool> ok;
        client.SubmitScore(board, score, [&ok](bool r) { ok = r; });
        EXPECT_TRUE(Settle());
        return ok.value_or(false);
    }
    static std::optional<std::vector<AchievementUnlock>> Achievements(CloudGamesClient& client) {
        std::optional<std::vector<AchievementUnlock>> out;
        bool answered = false;
        client.LoadAchievements([&](std::optional<std::vector<AchievementUnlock>> list) {
            out = std::move(list);
            answered = true;
        });
        EXPECT_TRUE(Settle());
        EXPECT_TRUE(answered);
        return out;
    }
    static std::optional<BoardPage> Board(CloudGamesClient& client, const std::string& board) {
        std::optional<BoardPage> out;
        bool answered = false;
        client.LoadBoard(board, [&](std::optional<BoardPage> page) {
            out = std::move(page);
            answered = true;
        });
        EXPECT_TRUE(Settle());
        EXPECT_TRUE(answered);
        return out;
    }

    static std::string deployment_;
    static GameServiceIds ids_;
};

std::string CloudGamesClientTest::deployment_;
GameServiceIds CloudGamesClientTest::ids_;

TEST_F(CloudGamesClientTest, WithoutALoginNobodyIsSignedInAndNothingIsRead) {
    FacebookManager::ResetInstance();
    CloudGamesClient client;
    std::optional<bool> signedIn;
    client.Authenticate([&signedIn](bool ok) { signedIn = ok; });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(signedIn, false);
    // A client that never signed in is refused by the service, and the screens are told so.
    EXPECT_FALSE(Unlock(client, ids_.achievements.at(1)[0]));
    EXPECT_EQ(Achievements(client), std::nullopt);
    EXPECT_EQ(Board(client, ids_.visitorsBoard), std::nullopt);
}

TEST_F(CloudGamesClientTest, EachStepIsKeptOnceWithTheDayOfItsFirstUnlock) {
    auto client = SignedIn();
    ASSERT_TRUE(client);
    ASSERT_EQ(Achievements(*client).value_or(std::vector<AchievementUnlock>{{"x", ""}}).size(), 0u)
        << "a new player has unlocked nothing";
    // Steps of three trophies, one of them sent twice (a game killed before it stored the step sends it again).
    const std::vector<std::string> sent = {ids_.achievements.at(1)[0], ids_.achievements.at(1)[1],
                                           ids_.achievements.at(7)[0], ids_.achievements.at(14)[4],
                                           ids_.achievements.at(1)[0]};
    for (const std::string& id : sent) EXPECT_TRUE(Unlock(*client, id)) << id;
    EXPECT_FALSE(Unlock(*client, "not-an-achievement-of-this-game"));

    auto list = Achievements(*client);
    ASSERT_TRUE(list);
    std::set<std::string> got;
    for (const AchievementUnlock& a : *list) {
        EXPECT_TRUE(got.insert(a.id).second) << a.id << " listed twice";
        EXPECT_EQ(ListItemAchievement::DateText(a.unlockedAt).size(), 10u) << a.id << ": " << a.unlockedAt;
    }
    EXPECT_EQ(got, std::set<std::string>(sent.begin(), sent.end()));
}

TEST_F(CloudGamesClientTest, ASignInThatRanOutIsRenewedOnTheLoginAndTheRequestGoesThrough) {
    auto client = SignedIn();
    ASSERT_TRUE(client);
    ASSERT_TRUE(Unlock(*client, ids_.achievements.at(2)[0]));
    // The service's sign-in lasts an hour, a session of the market longer: every sign-in of the service runs out.
    {
        auto db = CloudWorld::Get().Db();
        pqxx::work tx(*db);
        tx.exec("UPDATE tokens SET expires_at = now() - interval '1 second'");
        tx.commit();
    }
    EXPECT_TRUE(Unlock(*client, ids_.achievements.at(2)[1]));
    EXPECT_TRUE(Submit(*client, ids_.visitorsBoard, 42));
    auto list = Achievements(*client);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    auto page = Board(*client, ids_.visitorsBoard);
    ASSERT_TRUE(page && page->me);
    EXPECT_EQ(page->me->score, 42);
}

TEST_F(CloudGamesClientTest, BoardsKeepEachPlayersBestAndShowTheTopAndThePlacesAroundThePlayer) {
    const std::string& board = ids_.mergesBoard;
    // Five players; each row: the scores sent in order, and the best the board keeps.
    struct Player {
        std::vector<std::int64_t> sent;
        std::int64_t best;
    };
    const std::vector<Player> players = {
        {{500}, 500}, {{100, 900, 300}, 900}, {{700}, 700}, {{0}, 0}, {{9'000'000'000'000}, 9'000'000'000'000}};
    std::vector<std::unique_ptr<CloudGamesClient>> clients;
    for (const Player& p : players) {
        clients.push_back(SignedIn());
        ASSERT_TRUE(clients.back());
        for (std::int64_t score : p.sent) EXPECT_TRUE(Submit(*clients.back(), board, score)) << score;
    }
    // By best score from the highest: players 4, 1, 2, 0, 3.
    const std::vector<size_t> order = {4, 1, 2, 0, 3};
    for (size_t k = 0; k < clients.size(); ++k) {
        auto page = Board(*clients[k], board);
        ASSERT_TRUE(page) << "player " << k;
        EXPECT_EQ(page->board, board);
        ASSERT_EQ(page->top.size(), players.size());
        for (size_t place = 0; place < order.size(); ++place) {
            const BoardEntry& e = page->top[place];
            EXPECT_EQ(e.rank, static_cast<std::int64_t>(place + 1));
            EXPECT_EQ(e.score, players[order[place]].best);
            EXPECT_EQ(e.me, order[place] == k) << "place " << place + 1 << " seen by player " << k;
            EXPECT_FALSE(e.name.empty());
        }
        const auto rank = static_cast<std::int64_t>(std::find(order.begin(), order.end(), k) - order.begin()) + 1;
        ASSERT_TRUE(page->me) << "player " << k;
        EXPECT_EQ(page->me->rank, rank);
        EXPECT_EQ(page->me->score, players[k].best);
        EXPECT_TRUE(page->me->me);
        // The places around the player's own: their own among them, in order, none further than the client asks.
        ASSERT_FALSE(page->around.empty());
        int mine = 0;
        for (size_t i = 0; i < page->around.size(); ++i) {
            const BoardEntry& e = page->around[i];
            if (i > 0) {
                EXPECT_EQ(e.rank, page->around[i - 1].rank + 1);
            }
            EXPECT_LE(std::abs(e.rank - rank), 2) << "player " << k;
            mine += e.me;
            if (e.me) {
                EXPECT_EQ(e.rank, rank);
            }
        }
        EXPECT_EQ(mine, 1);
    }
    // A board without this player's score: their place is none, the others still show.
    auto other = Board(*clients[0], ids_.visitorsBoard);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->me);
    EXPECT_TRUE(other->around.empty());
}

}  // namespace
}  // namespace qv::test
