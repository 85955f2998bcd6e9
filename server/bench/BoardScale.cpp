// qv_board_scale: one leaderboard of a million players, in PostgreSQL as the service keeps it and in a Redis sorted
// set beside it, measured in the same run: a player's place, the top 100, and score submissions a second.
// Loopback only; Redis is started here in the run's temporary folder and stopped at the end; every phase is timed.
#include <CLI/CLI.hpp>
#include <hiredis/hiredis.h>
#include <pqxx/pqxx>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "CloudWorld.h"
#include "ConnectionPool.h"
#include "LeaderboardStore.h"
#include "NameCache.h"
#include "RedisBoards.h"
#include "RedisServer.h"

using namespace qv::cloud;
using namespace qv::cloud::test;
using Clock = std::chrono::steady_clock;

namespace {

// Fills PostgreSQL with generated accounts and scores, then builds two sorted sets from them in
// Redis: one by the service's own rebuild, one by plain ZADD. Nine phases then run one after
// another through Run, which turns an operation into a Phase of latencies and failures. The goal
// check picks phases by index, so the order in which they are pushed matters. CPU samples taken
// around all the phases give one busy share for the whole series.
constexpr int kBoard = 1;  // board_visitors
// The set that main fills by hand and the three bare Redis phases use; RedisBoards is not given
// this key.
constexpr const char* kRedisKey = "board:1";

// Outcome of one phase. `ms` holds successful calls only, so Rate is successes a second and
// failures do not touch the percentiles.
struct Phase {
    std::string name;
    std::vector<double> ms;
    double seconds = 0;
    long long failed = 0;
    double Rate() const { return seconds > 0 ? static_cast<double>(ms.size()) / seconds : 0; }
    // Sorts `ms` in place, so it cannot be const, and afterwards the last element is the maximum.
    // The index is p times the count, cut to a whole number: 150 samples at 0.99 give 148.5, so
    // index 148. The min keeps p = 1 inside the vector.
    double Percentile(double p) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
    }
};

/// Runs `op(client, random)` on `clients` threads for `seconds`; each thread gets its own client from `connect`.
template <class Client>
Phase Run(const std::string& name, int clients, double seconds, const std::function<std::unique_ptr<Client>()>& connect,
          const std::function<bool(Client&, std::mt19937_64&)>& op) {
    Phase phase{name};
    // One list per thread, so samples are recorded without a lock; they are merged after the
    // joins.
    std::vector<std::vector<double>> ms(static_cast<size_t>(clients));
    std::atomic<long long> failed{0};
    // The extra place is for the calling thread, which takes part in both waits.
    std::barrier start(clients + 1);
    Clock::time_point end;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // Connecting comes before the first wait, so its cost stays out of the phase.
            auto client = connect();
            // Fixed seeds, different for each client (17, 7936, ...), so every run draws the same
            // sequences.
            std::mt19937_64 random(static_cast<unsigned long long>(c) * 7919 + 17);
            start.arrive_and_wait();
            start.arrive_and_wait();  // `end` is set between the two
            // The deadline is checked only between calls; one begun just before it still runs to
            // its end and is counted.
            while (Clock::now() < end) {
                auto t0 = Clock::now();
                bool ok = false;
                // An exception leaves `ok` false and counts as a failure; if it escaped the thread
                // it would end the whole program.
                try {
                    ok = op(*client, random);
                } catch (const std::exception&) {
                }
                if (!ok) {
                    ++failed;
                    continue;
                }
                ms[static_cast<size_t>(c)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        });
    }
    start.arrive_and_wait();
    auto began = Clock::now();
    // Written while every worker is held between the two waits, so the plain variable is read
    // without a race.
    end = began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    start.arrive_and_wait();
    for (auto& t : threads) t.join();
    // Measured after the joins, so the overrun of the last calls counts: a 10 s phase whose last
    // call ends 0.2 s late is divided by 10.2.
    phase.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    for (auto& v : ms) phase.ms.insert(phase.ms.end(), v.begin(), v.end());
    phase.failed = failed;
    return phase;
}

// Owns one hiredis connection, with a 5 s limit on connecting and on each command. A context must
// not be used by two threads at once, so Run makes one per client.
struct Redis {
    redisContext* ctx = nullptr;
    explicit Redis(int port) {
        timeval timeout{5, 0};
        ctx = redisConnectWithTimeout("127.0.0.1", port, timeout);
        if (!ctx || ctx->err) throw std::runtime_error("cannot reach redis-server");
        redisSetTimeout(ctx, timeout);
    }
    ~Redis() { redisFree(ctx); }
    /// One command; the reply, or null on a broken connection.
    std::unique_ptr<redisReply, void (*)(void*)> Command(const std::vector<std::string>& args) {
        // Lengths go along with the pointers, so an argument is never parsed for spaces or format
        // signs. The pointers borrow from `args` and are needed only during the call.
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        auto* reply = static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(args.size()), argv.data(), lens.data()));
        // An error answered by Redis is a non-null reply too, so callers also check its type.
        return {reply, freeReplyObject};
    }
};

std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    f >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

/// CPU seconds (user + system) of all processes, from /proc/stat, and the machine's busy share between two reads.
struct CpuSample {
    // Counters running since boot: a single sample says little, the difference of two gives the
    // share.
    unsigned long long busy = 0, total = 0;
    static CpuSample Now() {
        std::ifstream f("/proc/stat");
        std::string cpu;
        unsigned long long v[8] = {};
        f >> cpu >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7];
        CpuSample s;
        for (auto x : v) s.total += x;
        // Fields 3 and 4 are idle time and waiting for I/O; all the rest counts as busy.
        s.busy = s.total - v[3] - v[4];
        return s;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"One leaderboard of a million players in PostgreSQL and in Redis (run it through server/bench/boards.sh)."};
    int players = 1'000'000, readers = 16, writers = 64;
    double seconds = 10;
    app.add_option("--players", players, "players on the board")->check(CLI::Range(1000, 5'000'000));
    app.add_option("--readers", readers, "clients asking for places and the top at once")->check(CLI::Range(1, 200));
    app.add_option("--writers", writers, "clients submitting scores at once")->check(CLI::Range(1, 200));
    app.add_option("--seconds", seconds, "length of each measured phase")->check(CLI::Range(1.0, 120.0));
    // Returns from main here on a bad option or on --help, before any database is touched.
    CLI11_PARSE(app, argc, argv);

    std::printf("board scale: %d players, %u cores, load average before %s\n", players,
                std::thread::hardware_concurrency(), LoadAverage().c_str());
    CloudWorld& world = CloudWorld::Get();  // a migrated database (and the service, unused here)

    // The board: scores spread over many orders of magnitude as play time spreads them, reached over a month.
    auto t0 = Clock::now();
    long long firstId = 0;
    {
        auto db = world.Db();
        pqxx::work tx(*db);
        tx.exec_params(R"SQL(INSERT INTO accounts (public_id, provider, subject, first_name)
                             SELECT 'bench-' || g, 'bench', 'bench-' || g, 'Player ' || g FROM generate_series(1, $1) g)SQL",
                       players);
        // randomPlayer adds an offset to this id, which relies on the insert having handed out
        // consecutive ids.
        firstId = tx.exec("SELECT min(id) FROM accounts WHERE provider = 'bench'")[0][0].as<long long>();
        // exp(random() * 16) runs from 1 to about 8.9 million, with half of the scores at or below
        // about 2,980.
        tx.exec_params(R"SQL(INSERT INTO leaderboard_scores (board_id, account_id, score, reached_at)
                             SELECT $1, id, floor(exp(random() * 16))::bigint, now() - random() * interval '30 days'
                             FROM accounts WHERE provider = 'bench')SQL",
                       kBoard);
        tx.commit();
        // VACUUM cannot run inside a transaction block, hence nontransaction after the commit.
        // ANALYZE gives the planner statistics on the freshly loaded rows.
        pqxx::nontransaction(*db).exec("VACUUM ANALYZE leaderboard_scores");
        pqxx::nontransaction(*db).exec("VACUUM ANALYZE accounts");
    }
    std::printf("  PostgreSQL loaded in %.1f s\n", std::chrono::duration<double>(Clock::now() - t0).count());

    RedisServer redisServer(world.work, "redis-bench");
    const int redisPort = redisServer.Port();
    // The service's own rebuild of a board's set from PostgreSQL, as after a Redis restart.
    ConnectionPool pool(world.database, 4, [](pqxx::connection& c) { LeaderboardStore::Prepare(c); });
    RedisBoards boards(redisServer.Address(), std::chrono::milliseconds(1000), pool);
    t0 = Clock::now();
    // Without a complete set the service phases would measure nothing useful, so the run ends
    // here.
    if (!boards.Rebuild(kBoard) || !boards.Ready(kBoard)) {
        std::fprintf(stderr, "the set could not be rebuilt from PostgreSQL\n");
        return 1;
    }
    std::printf("  Redis set rebuilt from PostgreSQL by the service's code in %.1f s\n",
                std::chrono::duration<double>(Clock::now() - t0).count());
    // The bare sorted set beside it: the anchor of what Redis itself costs.
    t0 = Clock::now();
    {
        Redis r(redisPort);
        auto db = world.Db();
        pqxx::work tx(*db);
        std::vector<std::string> zadd{"ZADD", kRedisKey};
        auto flush = [&] {
            // ZADD without a pair is an error, and the last flush has none when the row count is a
            // multiple of 1,000. The resize keeps the command and the key for the next batch.
            if (zadd.size() > 2) r.Command(zadd);
            zadd.resize(2);
        };
        for (const auto& row : tx.exec_params("SELECT account_id, score FROM leaderboard_scores WHERE board_id = $1", kBoard)) {
            // ZADD takes the score before the member, the reverse of the query's column order.
            zadd.push_back(row[1].c_str());
            zadd.push_back(row[0].c_str());
            // Two fixed words plus 1,000 pairs make 2,002 arguments a command, so a million
            // players take 1,000 round trips.
            if (zadd.size() >= 2 + 2 * 1000) flush();
        }
        flush();
        auto card = r.Command({"ZCARD", kRedisKey});
        std::printf("  Redis bare set loaded %lld members in %.1f s\n", card ? card->integer : -1LL,
                    std::chrono::duration<double>(Clock::now() - t0).count());
    }

    // Offsets run from 0 to players - 1. The generator is the calling thread's own, so nothing is
    // shared but values that are only read.
    auto randomPlayer = [&](std::mt19937_64& random) {
        return firstId + static_cast<long long>(random() % static_cast<unsigned long long>(players));
    };
    // Prepared statements belong to one connection, so each new one is prepared before it is used.
    std::function<std::unique_ptr<pqxx::connection>()> pg = [&] {
        auto conn = world.Db();
        LeaderboardStore::Prepare(*conn);
        return conn;
    };
    std::function<std::unique_ptr<Redis>()> rd = [&] { return std::make_unique<Redis>(redisPort); };

    std::vector<Phase> phases;
    // Sampled after all loading, so only the phases count towards the busy share.
    auto cpu0 = CpuSample::Now();
    // A player without a standing counts as a failure. The nontransaction saves the round trips of
    // BEGIN and COMMIT.
    phases.push_back(Run<pqxx::connection>("PostgreSQL place", readers, seconds, pg, [&](pqxx::connection& c, auto& random) {
        pqxx::nontransaction tx(c);
        return LeaderboardStore::Standing(tx, kBoard, randomPlayer(random)).has_value();
    }));
    phases.push_back(Run<pqxx::connection>("PostgreSQL top 100", readers, seconds, pg, [&](pqxx::connection& c, auto&) {
        pqxx::nontransaction tx(c);
        // The board has at least 1,000 players, so fewer than 100 rows is a failure.
        return LeaderboardStore::Top(tx, kBoard, 100).size() == 100;
    }));
    // Each submission is a transaction of its own, so the commit is part of its latency.
    phases.push_back(Run<pqxx::connection>("PostgreSQL submit", writers, seconds, pg, [&](pqxx::connection& c, auto& random) {
        pqxx::work tx(c);
        LeaderboardStore::Submit(tx, kBoard, randomPlayer(random), static_cast<long long>(random() % 10'000'000));
        tx.commit();
        return true;
    }));
    phases.push_back(Run<Redis>("Redis place", readers, seconds, rd, [&](Redis& r, auto& random) {
        std::string member = std::to_string(randomPlayer(random));
        // Place and score in one round trip, as the PostgreSQL query answers both.
        redisAppendCommand(r.ctx, "ZREVRANK %s %s", kRedisKey, member.c_str());
        redisAppendCommand(r.ctx, "ZSCORE %s %s", kRedisKey, member.c_str());
        void* a = nullptr;
        void* b = nullptr;
        // Replies arrive in the order queued. A rank that is not an integer means the member is
        // not in the set; if the first read fails, the second is skipped and `b` stays null.
        bool ok = redisGetReply(r.ctx, &a) == REDIS_OK && redisGetReply(r.ctx, &b) == REDIS_OK && a &&
                  static_cast<redisReply*>(a)->type == REDIS_REPLY_INTEGER;
        if (a) freeReplyObject(a);
        if (b) freeReplyObject(b);
        return ok;
    }));
    phases.push_back(Run<Redis>("Redis top 100", readers, seconds, rd, [&](Redis& r, auto&) {
        auto reply = r.Command({"ZREVRANGE", kRedisKey, "0", "99", "WITHSCORES"});
        // With scores included, 100 members come back as 200 elements.
        return reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 200;
    }));
    phases.push_back(Run<Redis>("Redis submit", writers, seconds, rd, [&](Redis& r, auto& random) {
        // GT keeps the higher of the stored and new score. ZADD answers with the number of members
        // added, 0 for a player already there, so success is judged by the reply's type and not
        // its value.
        auto reply = r.Command({"ZADD", kRedisKey, "GT", std::to_string(random() % 10'000'000),
                                std::to_string(randomPlayer(random))});
        return reply && reply->type == REDIS_REPLY_INTEGER;
    }));
    // What the service runs: one script for the top 100, the player's place and 5 on each side; one to keep a best.
    std::function<std::unique_ptr<int>()> none = [] { return std::make_unique<int>(0); };
    // Run needs a client for each thread, but here all threads share `boards`; the int is only a
    // placeholder.
    phases.push_back(Run<int>("service: window", readers, seconds, none, [&](int&, auto& random) {
        auto window = boards.Read(kBoard, randomPlayer(random), 100, 5);
        return window && window->top.size() == 100 && window->me;
    }));
    // The whole board answer but for HTTP and the token check: the window, then the names, as the service reads them.
    NameCache names;
    phases.push_back(Run<pqxx::connection>("service: + names", readers, seconds, pg, [&](pqxx::connection& c, auto& random) {
        auto window = boards.Read(kBoard, randomPlayer(random), 100, 5);
        if (!window || window->top.size() != 100 || !window->me) return false;
        std::vector<long long> ids;
        for (const auto& p : window->top) ids.push_back(p.accountId);
        for (const auto& p : window->around) ids.push_back(p.accountId);
        pqxx::nontransaction tx(c);
        // Succeeds only when as many names come back as ids were asked for, those of the top and
        // of the player's neighbours together.
        return names.Names(tx, ids).size() == ids.size();
    }));
    phases.push_back(Run<int>("service: keep", writers, seconds, none, [&](int&, auto& random) {
        boards.Keep(kBoard, randomPlayer(random), static_cast<long long>(random() % 10'000'000),
                    1'790'000'000'000'000LL + static_cast<long long>(random() % 1'000'000'000));
        // Keep's outcome is not seen here; the Ready check after the phases covers it.
        return true;
    }));
    auto cpu1 = CpuSample::Now();
    // Asked before the server is stopped, while the set can still be there.
    bool stillReady = boards.Ready(kBoard);  // no keep failed: the set was never marked for a rebuild
    redisServer.Stop(SIGTERM);

    std::printf("  %-20s %9s %8s %8s %8s %7s\n", "", "per s", "p50 ms", "p99 ms", "max ms", "failed");
    for (auto& p : phases) {
        // Both percentiles are taken before the row is printed, because their sort is what makes
        // `ms.back()` the maximum.
        double p50 = p.Percentile(0.5), p99 = p.Percentile(0.99);
        std::printf("  %-20s %9.0f %8.3f %8.3f %8.3f %7lld\n", p.name.c_str(), p.Rate(), p50, p99,
                    p.ms.empty() ? 0.0 : p.ms.back(), p.failed);
    }
    // Busy ticks over all ticks between the samples: 300 of 400 gives 75%. If the counters did not
    // advance or could not be read, it prints 0.
    double busy = cpu1.total > cpu0.total ? 100.0 * static_cast<double>(cpu1.busy - cpu0.busy) /
                                                static_cast<double>(cpu1.total - cpu0.total)
                                          : 0.0;
    std::printf("  the machine was %.0f%% busy during the phases (every program on it); load average after %s\n", busy,
                LoadAverage().c_str());
    // Arguments are positions in `phases`: 0 to 2 are PostgreSQL, 3 to 5 bare Redis, 6 to 8 the
    // service.
    auto verdict = [&](size_t place, size_t top, size_t submit) {
        bool met = phases[place].Percentile(0.99) <= 5.0 && phases[top].Percentile(0.99) <= 5.0 &&
                   phases[submit].Rate() >= 5000;
        return met ? "met" : "missed";
    };
    // The service answers place and top in one call, so phase 7, the window with names, stands for
    // both; phase 6 is printed but not judged.
    std::printf("  goal (place and top 100 p99 <= 5 ms, >= 5,000 submissions/s): PostgreSQL %s, Redis %s, service %s\n",
                verdict(0, 1, 2), verdict(3, 4, 5), verdict(7, 7, 8));
    // The exit status reflects failed operations and a set no longer ready; a missed goal is only
    // printed.
    long long failed = stillReady ? 0 : 1;
    for (const auto& p : phases) failed += p.failed;
    return failed == 0 ? 0 : 1;
}
