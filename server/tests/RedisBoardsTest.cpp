// The leaderboards' fast copy in Redis against the same boards read from PostgreSQL alone: the same places in the
// same order, a best never lowered, and every answer still given while Redis is away, restarted empty or missed
// a score.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

#include "CloudClient.h"
#include "CloudWorld.h"
#include "ConnectionPool.h"
#include "Crypto.h"
#include "RedisBoards.h"
#include "RedisClient.h"

namespace qv::cloud::test {
namespace {

using Json = nlohmann::json;
constexpr int kVisitors = 1;  // board_visitors

long long AccountOf(const std::string& token) {
    auto db = CloudWorld::Get().Db();
    pqxx::work tx(*db);
    return tx.exec_params1("SELECT account_id FROM tokens WHERE hash = $1", Crypto::Sha256Hex(token))[0].as<long long>();
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Waits until the set of `board` on `redis` is marked complete again.
bool WaitReady(RedisClient& redis, int board, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::string key = "quorvandell:{board:" + std::to_string(board) + "}:ready";
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            if (redis.Command({"EXISTS", key})->integer == 1) return true;
        } catch (const RedisUnavailable&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

/// Polls `done` until it holds or `seconds` pass.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

/// The player's best as the set of board_visitors holds it; 0 when it holds none.
long long SetBest(RedisClient& redis, const CloudClient::Session& player) {
    try {
        auto member = redis.Command({"HGET", "quorvandell:{board:1}:members", std::to_string(AccountOf(player.token))});
        if (member->type != REDIS_REPLY_STRING) return 0;
        auto kept = RedisBoards::Decode(std::string(member->str, member->len));
        return kept ? kept->score : 0;
    } catch (const RedisUnavailable&) {
        return 0;
    }
}

TEST(RedisBoardMembers, SortAsTheBoardAndKeepTheExactScore) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kLow = std::numeric_limits<long long>::min() + 1;
    constexpr long long k2p53 = 1LL << 53;
    struct Case {
        long long score, micros, account;
    };
    // Each row stands ahead of the next on a board: higher scores, then earlier times, then lower accounts.
    const Case board[] = {
        {kMax, 0, 7},          {k2p53 + 1, 5, 3},     {k2p53, 5, 2},    {1000, -5, 9},  {1000, 0, 1},
        {1000, 0, 2},          {1000, 1'700'000'000'000'000, 1}, {0, 0, 1}, {-1, 0, 1}, {kLow, kMax, kMax},
    };
    for (size_t i = 0; i < std::size(board); ++i) {
        const Case& c = board[i];
        std::string member = RedisBoards::Member(c.score, c.micros, c.account);
        auto back = RedisBoards::Decode(member);
        ASSERT_TRUE(back) << member;
        EXPECT_EQ(back->score, c.score) << i;
        EXPECT_EQ(back->accountId, c.account) << i;
        if (i + 1 < std::size(board)) {
            const Case& n = board[i + 1];
            EXPECT_GT(member, RedisBoards::Member(n.score, n.micros, n.account)) << "row " << i;
        }
    }
    for (const char* broken : {"", "0123", "zz00000000000000000000000000000000000000000000000"})
        EXPECT_FALSE(RedisBoards::Decode(broken)) << broken;
}

class RedisBoardsTest : public ::testing::Test {
protected:
    static CloudWorld::Service* plain_;  ///< a copy that reads the boards from PostgreSQL alone
    static void SetUpTestSuite() {
        static CloudWorld::Service plain = CloudWorld::Get().StartService("plain", Json{{"redisAddress", ""}});
        plain_ = &plain;
    }

    CloudClient fast{CloudWorld::Get().main.port};

    static Json Board(CloudClient& client, const CloudClient::Session& s, const std::string& query) {
        auto res = client.Get("/v1/games/leaderboards/board_visitors" + query, s.token);
        EXPECT_TRUE(res);
        if (!res) return nullptr;
        EXPECT_EQ(res->status, 200) << res->body;
        return Json::parse(res->body, nullptr, false);
    }
    static Json Submit(CloudClient& client, const CloudClient::Session& s, long long score) {
        auto res = client.Post("/v1/games/leaderboards/board_visitors/scores", s.token, Json{{"score", score}}.dump());
        EXPECT_TRUE(res);
        if (!res) return nullptr;
        EXPECT_EQ(res->status, 200) << res->body;
        return Json::parse(res->body, nullptr, false);
    }
    /// Every player's whole answer from `client` equals the one from PostgreSQL alone.
    static void ExpectSameAsPostgres(CloudClient& client, const std::vector<CloudClient::Session>& players) {
        CloudClient plain(plain_->port);
        for (const auto& p : players) {
            Json fromPlain = Board(plain, p, "?top=100&around=25");
            ASSERT_NE(fromPlain["me"], nullptr);
            EXPECT_EQ(Board(client, p, "?top=100&around=25"), fromPlain) << p.userId;
            EXPECT_EQ(Board(client, p, "?top=3&around=0"), Board(plain, p, "?top=3&around=0")) << p.userId;
        }
    }
};
CloudWorld::Service* RedisBoardsTest::plain_ = nullptr;

TEST_F(RedisBoardsTest, ALowerScoreNeverLowersTheBestInTheSet) {
    auto player = fast.SignIn(CloudWorld::Get().NewPlayer());
    RedisClient redis(CloudWorld::Get().redis.Address(), std::chrono::milliseconds(1000));
    struct Step {
        long long score, best;
    };
    const Step steps[] = {{700, 700}, {699, 700}, {-5, 700}, {700, 700}, {701, 701}, {3, 701}};
    for (const Step& s : steps) {
        EXPECT_EQ(Submit(fast, player, s.score)["best"], s.best) << s.score;
        EXPECT_EQ(SetBest(redis, player), s.best) << s.score;
        EXPECT_EQ(Board(fast, player, "?top=0")["me"]["score"], s.best) << s.score;
    }
    EXPECT_EQ(redis.Command({"ZCARD", "quorvandell:{board:1}:scores"})->integer,
              redis.Command({"HLEN", "quorvandell:{board:1}:members"})->integer);
}

TEST_F(RedisBoardsTest, KeepsThatArriveOutOfOrderLeaveTheBest) {
    // Two submissions of one account race: their writes to the set may come in either order, or again.
    RedisServer own(CloudWorld::Get().work, "redis-keep");
    ConnectionPool unused(CloudWorld::Get().database, 1, nullptr);
    RedisBoards boards(own.Address(), std::chrono::milliseconds(1000), unused);
    RedisClient redis(own.Address(), std::chrono::milliseconds(1000));
    struct Keep {
        long long score, micros;
        long long keptScore, keptMicros;
    };
    const Keep keeps[] = {{500, 20, 500, 20}, {400, 30, 500, 20}, {500, 10, 500, 10},
                          {500, 40, 500, 10}, {501, 50, 501, 50}, {500, 10, 501, 50}};
    for (const Keep& k : keeps) {
        boards.Keep(7, 42, k.score, k.micros);
        auto member = redis.Command({"HGET", "quorvandell:{board:7}:members", "42"});
        ASSERT_EQ(member->type, REDIS_REPLY_STRING);
        EXPECT_EQ(std::string(member->str, member->len), RedisBoards::Member(k.keptScore, k.keptMicros, 42))
            << k.score << " at " << k.micros;
        EXPECT_EQ(redis.Command({"ZCARD", "quorvandell:{board:7}:scores"})->integer, 1);
    }
}

TEST_F(RedisBoardsTest, TheTopAndThePlacesAroundAPlayerAreThoseOfPostgres) {
    // Far above the other tests' scores and beyond a double's exact range, with ties of every kind.
    constexpr long long kBase = 4'000'000'000'000'000'000LL;
    const long long offsets[] = {5, 9, 5, 1, 9, 3, 5, 2, 8, 1};
    std::vector<CloudClient::Session> players;
    for (long long offset : offsets) {
        players.push_back(fast.SignIn(CloudWorld::Get().NewPlayer()));
        Submit(fast, players.back(), kBase + offset);
    }
    ExpectSameAsPostgres(fast, players);

    // Equal scores reached at the same instant stand in account order: made so in the database, then the set
    // is lost as a restarted Redis loses it, and rebuilt.
    {
        auto db = CloudWorld::Get().Db();
        pqxx::work tx(*db);
        for (size_t i = 0; i < 4; ++i)
            tx.exec_params("UPDATE leaderboard_scores SET score = $1, reached_at = '2026-12-01T00:00:00Z' "
                           "WHERE board_id = $2 AND account_id = $3",
                           kBase + 7, kVisitors, AccountOf(players[i * 2].token));
        tx.commit();
    }
    RedisClient redis(CloudWorld::Get().redis.Address(), std::chrono::milliseconds(1000));
    redis.Command({"FLUSHALL"});
    Board(fast, players[0], "?top=1");  // from PostgreSQL; starts the rebuild
    ASSERT_TRUE(WaitReady(redis, kVisitors, 20));
    ExpectSameAsPostgres(fast, players);
    EXPECT_NE(Slurp(CloudWorld::Get().main.log).find("set of board 1 was rebuilt from PostgreSQL"), std::string::npos);
}

TEST_F(RedisBoardsTest, TheBoardsAreAnsweredWhileRedisIsAwayAndRightOnceItIsBack) {
    auto& world = CloudWorld::Get();
    RedisServer own(world.work, "redis-faults");
    auto service = world.StartService("boards-faults", Json{{"redisAddress", own.Address()}});
    CloudClient client(service.port);
    CloudClient plain(plain_->port);
    RedisClient redis(own.Address(), std::chrono::milliseconds(1000));
    constexpr long long kBase = 3'000'000'000'000'000'000LL;
    std::vector<CloudClient::Session> players;
    for (int i = 0; i < 4; ++i) {
        players.push_back(client.SignIn(world.NewPlayer()));
        Submit(client, players.back(), kBase + 10 * i);
    }
    Board(client, players[0], "?top=1");  // the first read finds no set and has it built
    ASSERT_TRUE(WaitReady(redis, kVisitors, 20));
    ExpectSameAsPostgres(client, players);

    struct Fault {
        const char* name;
        std::function<void()> begin, end;
    };
    const Fault faults[] = {
        // Killed, and back empty: the set is rebuilt whole.
        {"killed", [&] { own.Stop(SIGKILL); }, [&] { own.Start(); }},
        // Hung past the service's timeout with its set kept: the scores it missed meanwhile must not be lost.
        {"hung", [&] { kill(own.Pid(), SIGSTOP); }, [&] { kill(own.Pid(), SIGCONT); }},
    };
    long long climb = 100;
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        f.begin();
        for (auto& p : players) {
            climb += 7;
            EXPECT_EQ(Submit(client, p, kBase + climb)["best"], kBase + climb);
        }
        ExpectSameAsPostgres(client, players);
        f.end();
        // The first answers after it is back may still come from PostgreSQL, while the set is rebuilt; then the
        // set holds every best, those it missed included.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        Board(client, players[0], "?top=1");
        EXPECT_TRUE(WaitFor([&] { return SetBest(redis, players.back()) == kBase + climb; }, 20));
        ASSERT_TRUE(WaitReady(redis, kVisitors, 20));
        ExpectSameAsPostgres(client, players);
        for (const auto& p : players) EXPECT_EQ(SetBest(redis, p), Board(plain, p, "?top=0")["me"]["score"]);
    }
    std::string log = Slurp(service.log);
    EXPECT_NE(log.find("boards are answered from PostgreSQL until it is back"), std::string::npos) << log;
    EXPECT_NE(log.find("answers again"), std::string::npos) << log;
}

}  // namespace
}  // namespace qv::cloud::test
