// qv_cloud_load: the cloud service under its player load beside pgbench's single-row updates on the same cluster.
// Each simulated player signs in (login with PKCE, then the service) and makes upload/download pairs of a bundle,
// checking that every download is the upload just made; at the end each player's newest copy is checked in the
// database. Loopback only; every request has a timeout and the whole run a deadline.
#include <CLI/CLI.hpp>
#include <pqxx/pqxx>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <cstdio>
#include <regex>
#include <thread>

#include "CloudClient.h"
#include "SaveStore.h"
#include "ServiceSettings.h"
#include "CloudWorld.h"
#include "TestBundle.h"

using namespace qv::cloud::test;
using Clock = std::chrono::steady_clock;

namespace {

// Sorts the caller's own vector and leaves it sorted, so a caller can read the largest value from
// its end afterwards. An empty vector gives 0, which also keeps ms.size() - 1 from wrapping round.
double Percentile(std::vector<double>& ms, double p) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    // The index is p times the count, cut down to a whole number: 50 values at p = 0.99 give 49.5,
    // so index 49, the largest. The minimum keeps p = 1 on the last element instead of one past
    // it.
    size_t at = std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())));
    return ms[at];
}

/// pgbench's rate of one-row updates (transactions a second), with `clients` connections for `seconds`.
double PgbenchUpdates(CloudWorld& world, int clients, int seconds) {
    // Only the dbname word, up to the next space, is exchanged; the rest of the connection string
    // still leads to the same cluster.
    std::string db = std::regex_replace(world.database, std::regex("dbname=\\S+"), "dbname=pgbench");
    std::string script = world.work + "/update.sql";
    std::FILE* f = std::fopen(script.c_str(), "w");
    // The doubled backslashes reach the script as single ones, which pgbench reads as its own \set
    // commands. Each transaction picks a random row, so connections seldom wait for the same row
    // lock.
    std::fputs("\\set aid random(1, 100000 * :scale)\n\\set delta random(-5000, 5000)\n"
               "UPDATE pgbench_accounts SET abalance = abalance + :delta WHERE aid = :aid;\n",
               f);
    std::fclose(f);
    std::string bin = std::getenv("QV_CLOUD_PG_BIN");
    std::string out = world.work + "/pgbench-" + std::to_string(clients) + ".txt";
    int threads = std::min(clients, static_cast<int>(std::thread::hardware_concurrency()));
    // -n leaves out the vacuum before the run, and -M prepared has each connection parse the
    // UPDATE once and then only execute it.
    int rc = ChildProcess::Run({bin + "/pgbench", "-n", "-M", "prepared", "-c", std::to_string(clients), "-j",
                         std::to_string(threads), "-T", std::to_string(seconds), "-f", script, db},
                        out);
    // A run that fails counts as a rate of 0, so main's larger-of-two comparison falls back on the
    // other run.
    if (rc != 0) return 0;
    std::FILE* in = std::fopen(out.c_str(), "r");
    char line[512];
    // sscanf leaves tps untouched on a line that does not match, so all output lines can be tried
    // in turn and the last match stands.
    double tps = 0;
    while (in && std::fgets(line, sizeof line, in)) std::sscanf(line, "tps = %lf", &tps);
    if (in) std::fclose(in);
    return tps;
}

/// CPU seconds (user + system) used so far by process `pid`, 0 when it is gone.
double CpuSeconds(long pid) {
    // This also covers pid 0: /proc/0 does not exist, so a caller that found no process gets 0.
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char text[1024] = {};
    // One byte is held back for the terminator that the string functions below need.
    size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = 0;
    // Fields after the command name (which may hold spaces) start after its closing parenthesis.
    const char* rest = std::strrchr(text, ')');
    unsigned long utime = 0, stime = 0;
    // rest + 2 steps over the parenthesis and the space to the state letter. The state and the ten
    // numbers after it are read but not stored, and such fields do not count in sscanf's result,
    // so success is exactly 2.
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return 0;
    // The kernel counts in clock ticks: at 100 ticks a second, 250 ticks are 2.5 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// CPU seconds of the cluster: its postmaster and every process it started (the service's connections among them).
double ClusterCpuSeconds() {
    // The first line of postmaster.pid is the process id of the running postmaster.
    std::FILE* f = std::fopen((std::string(std::getenv("QV_CLOUD_PG_DATA")) + "/postmaster.pid").c_str(), "r");
    long postmaster = 0;
    if (!f || std::fscanf(f, "%ld", &postmaster) != 1) postmaster = 0;
    if (f) std::fclose(f);
    double total = CpuSeconds(postmaster);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // atol gives 0 for names that are not numbers, such as "self" or "meminfo", so only
        // process directories pass the next line.
        long pid = std::atol(entry.path().filename().c_str());
        if (pid <= 0) continue;
        std::FILE* st = std::fopen((entry.path() / "stat").c_str(), "r");
        // A process can end between the directory listing and this open; it is passed over, and
        // the total covers the processes alive during the call.
        if (!st) continue;
        char text[1024] = {};
        size_t n = std::fread(text, 1, sizeof text - 1, st);
        std::fclose(st);
        text[n] = 0;
        const char* rest = std::strrchr(text, ')');
        long parent = 0;
        // The field after the state letter is the parent's pid. PostgreSQL forks its backends and
        // helpers straight from the postmaster, so one level of children is enough.
        if (rest && std::sscanf(rest + 2, "%*c %ld", &parent) == 1 && parent == postmaster) total += CpuSeconds(pid);
    }
    return total;
}

/// What the cluster wrote: WAL bytes and full-page images (pg_stat_wal), and 8 KB data pages written out.
struct ClusterWrites {
    double walBytes = 0, fullPages = 0, dataPages = 0;
    // The server's counters only grow between resets, so a single reading says little; main takes
    // one before and one after the load and subtracts.
    static ClusterWrites Now(CloudWorld& world) {
        auto db = world.Db();
        pqxx::nontransaction tx(*db);
        auto wal = tx.exec("SELECT wal_bytes, wal_fpi FROM pg_stat_wal")[0];
        // Pages leave the shared buffers by three ways, the checkpointer, the background writer
        // and the backends themselves, hence the sum.
        auto bg = tx.exec("SELECT buffers_checkpoint + buffers_clean + buffers_backend FROM pg_stat_bgwriter")[0];
        // The values fill the members in the order of their declaration, so a reordered struct
        // would swap the figures silently.
        return {wal[0].as<double>(), wal[1].as<double>(), bg[0].as<double>()};
    }
};

/// Bytes written to every disk of the machine so far (every program on it), from /proc/diskstats.
double DiskBytesWritten() {
    std::FILE* f = std::fopen("/proc/diskstats", "r");
    if (!f) return 0;
    char line[512];
    double sectors = 0;
    while (std::fgets(line, sizeof line, f)) {
        unsigned major = 0, minor = 0;
        char name[64] = {};
        unsigned long long v[7] = {};
        // After the device name come four read counters and then the write counters, so v[6] is
        // sectors written. Lines with fewer than ten fields are ignored.
        if (std::sscanf(line, "%u %u %63s %llu %llu %llu %llu %llu %llu %llu", &major, &minor, name, &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6]) == 10 &&
            std::strncmp(name, "loop", 4) != 0 && std::strncmp(name, "ram", 3) != 0 && !std::isdigit(name[std::strlen(name) - 1]))
            sectors += static_cast<double>(v[6]);
    }
    std::fclose(f);
    // /proc/diskstats counts in units of 512 bytes whatever the device's own sector size is.
    return sectors * 512;
}

}  // namespace

// The pgbench runs finish before the service starts, so the two loads never compete for the
// machine. Then the players run together, the database is compared with what they uploaded, and
// the report follows.
int main(int argc, char** argv) {
    CLI::App app{"The cloud service's load benchmark (run it through server/bench/load.sh)."};
    int players = 200, pairs = 50, bytes = 100 * 1024, pgbenchSeconds = 10, deadlineSeconds = 300;
    // Taken from the service's settings, so the benchmark follows their default without a second
    // copy of the number.
    int connections = qv::cloud::ServiceSettings{}.databaseConnections;
    int thinkMs = 0;
    // The upper bound matters to the player addresses below: the last part of each is p + 1, so it
    // stays within 1 to 250.
    app.add_option("--players", players, "simulated players at once")->check(CLI::Range(1, 250));
    // Each pair is two requests against the limit of 120 a minute per account set below: 50 pairs
    // make 100. With many more pairs, a pause of 1000 ms keeps a player to 60 pairs, or 120
    // requests, a minute.
    app.add_option("--pairs", pairs, "upload/download pairs per player")->check(CLI::Range(1, 1000));
    app.add_option("--bytes", bytes, "bundle size")->check(CLI::Range(1000, 1 << 20));
    app.add_option("--pgbench-seconds", pgbenchSeconds, "length of each pgbench run")->check(CLI::Range(1, 120));
    app.add_option("--connections", connections, "the service's database connections")->check(CLI::Range(1, 250));
    app.add_option("--think-ms", thinkMs, "pause of each player between its pairs (0: none, as fast as answered)")
        ->check(CLI::Range(0, 60000));
    app.add_option("--deadline", deadlineSeconds, "seconds after which every player stops")->check(CLI::Range(10, 3600));
    CLI11_PARSE(app, argc, argv);

    CloudWorld& world = CloudWorld::Get();
    {
        auto db = world.Db();
        // CREATE DATABASE is refused inside a transaction block, so this has to be a
        // nontransaction.
        pqxx::nontransaction(*db).exec("CREATE DATABASE pgbench");
    }
    std::string pgbenchDb = std::regex_replace(world.database, std::regex("dbname=\\S+"), "dbname=pgbench");
    // Scale 10 fills pgbench_accounts with 1,000,000 rows, 100,000 for each unit of scale.
    if (ChildProcess::Run({std::string(std::getenv("QV_CLOUD_PG_BIN")) + "/pgbench", "-i", "-q", "-s", "10", pgbenchDb},
                   world.work + "/pgbench-init.txt") != 0) {
        std::fprintf(stderr, "pgbench -i failed; see %s/pgbench-init.txt\n", world.work.c_str());
        return 1;
    }
    // Measured at the service's connection count and again at the player count; the better of the
    // two is what the service is compared with.
    double pgbenchAtPool = PgbenchUpdates(world, connections, pgbenchSeconds);
    double pgbenchAtPlayers = PgbenchUpdates(world, players, pgbenchSeconds);

    // The limits a deployment runs with; each player comes from its own loopback address.
    auto service = world.StartService("load", nlohmann::json{{"databaseConnections", connections},
                                                            {"requestsPerAccountPerMinute", 120},
                                                            {"requestsPerAddressPerMinute", 600}});
    // Sized before the threads start, and each player touches only its own index p, so no lock is
    // needed; main reads them after the joins.
    std::vector<std::vector<double>> signInMs(players), putMs(players), getMs(players);
    std::vector<std::string> lastUpload(players), names(players);
    std::atomic<int> failed{0}, mixedUp{0};
    // One place more than there are players, for main, which starts the clock once everyone is
    // ready.
    std::barrier start(players + 1);
    Clock::time_point began, ended;
    // Set before the players are created, so their preparation uses up part of it. It is checked
    // between pairs, and a pair under way is finished.
    const auto deadline = Clock::now() + std::chrono::seconds(deadlineSeconds);

    auto play = [&](int p) {
        // The account and the bundle are made before the barrier, which keeps their cost out of
        // the measured time.
        names[p] = world.NewPlayer();
        const std::string marker = "#UPLOAD-000000#";
        std::string base = qv::cloud::test::TestBundle::Make(names[p] + " " + marker, static_cast<size_t>(bytes));
        size_t at = base.find(marker);
        CloudClient client(service.port, "127.0.1." + std::to_string(p + 1));
        start.arrive_and_wait();
        auto t0 = Clock::now();
        auto session = client.SignIn(names[p]);
        // Recorded before the token is checked, so a refused sign-in has its latency in the table
        // too.
        signInMs[p].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (session.token.empty()) {
            ++failed;
            return;
        }
        const std::string node = "/users/" + names[p] + ".json";
        // Paced players start their pairs spread over one pause, as players who opened the game at different times.
        if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs * p / players));
        for (int i = 0; i < pairs && Clock::now() < deadline; ++i) {
            std::string body = base;
            char stamp[24];
            // The stamp must be as long as the marker, 15 characters, so that replacing it keeps
            // the bundle's size: i = 7 gives #UPLOAD-000007#. Six digits are plenty for the 1000
            // pairs allowed.
            std::snprintf(stamp, sizeof stamp, "#UPLOAD-%06d#", i);
            body.replace(at, marker.size(), stamp);
            auto t1 = Clock::now();
            auto put = client.Put(node, session.token, body);
            auto t2 = Clock::now();
            auto get = client.Get(node, session.token);
            auto t3 = Clock::now();
            // A pair adds one failure even if both its requests failed, and it leaves no latency
            // behind.
            if (!put || put->status != 200 || !get || get->status != 200) {
                ++failed;
                continue;
            }
            putMs[p].push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            getMs[p].push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
            // The stamp makes each of a player's uploads different, so an older copy or another
            // player's bundle shows up here.
            if (get->body != body || get->get_header_value("ETag") != put->get_header_value("ETag")) ++mixedUp;
            // The body is moved from, so this has to come after the comparison above.
            lastUpload[p] = std::move(body);
            if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
        }
    };
    std::vector<std::thread> threads;
    for (int p = 0; p < players; ++p) threads.emplace_back(play, p);
    // No player can pass the barrier before main arrives here, so no sign-in happens before this
    // point.
    start.arrive_and_wait();
    began = Clock::now();
    double serviceCpu0 = CpuSeconds(service.process.Pid()), clusterCpu0 = ClusterCpuSeconds();
    ClusterWrites writes0 = ClusterWrites::Now(world);
    double disk0 = DiskBytesWritten();
    for (auto& t : threads) t.join();
    ended = Clock::now();
    // Read while the service is still running, since CpuSeconds gives 0 for a process that has
    // gone.
    double serviceCpu = CpuSeconds(service.process.Pid()) - serviceCpu0, clusterCpu = ClusterCpuSeconds() - clusterCpu0;
    ClusterWrites writes1 = ClusterWrites::Now(world);
    double disk = DiskBytesWritten() - disk0;

    // Lost: a player whose newest stored copy is not its last acknowledged upload.
    int lost = 0;
    {
        auto db = world.Db();
        pqxx::work tx(*db);
        for (int p = 0; p < players; ++p) {
            auto r = tx.exec_params("SELECT s.body, s.packed FROM saves s JOIN accounts a ON a.id = s.account_id "
                                    "WHERE a.subject = $1 ORDER BY s.version DESC LIMIT 1",
                                    names[p]);
            // A player without a completed pair has nothing to compare and is passed over. For the
            // others a missing row counts as lost, just like a different body.
            if (!lastUpload[p].empty() && (r.empty() || qv::cloud::SaveStore::Body(r[0][0], r[0][1]) != lastUpload[p])) ++lost;
        }
    }

    std::vector<double> all, puts, gets, signIns;
    for (int p = 0; p < players; ++p) {
        puts.insert(puts.end(), putMs[p].begin(), putMs[p].end());
        gets.insert(gets.end(), getMs[p].begin(), getMs[p].end());
        signIns.insert(signIns.end(), signInMs[p].begin(), signInMs[p].end());
    }
    // Sign-ins stay out of this list, so the request rate and the p99 of the goal cover uploads
    // and downloads only.
    all = puts;
    all.insert(all.end(), gets.begin(), gets.end());
    double seconds = std::chrono::duration<double>(ended - began).count();
    // The time is wall time from the barrier to the last join, with sign-ins and pauses in it:
    // 20,000 requests in 10 s are 2,000 a second.
    double rate = static_cast<double>(all.size()) / seconds;
    double best = std::max(pgbenchAtPool, pgbenchAtPlayers);

    std::printf("cloud load: %d players x %d upload/download pairs of %d-byte bundles, %d ms between pairs, %u cores\n",
                players, pairs, bytes, thinkMs, std::thread::hardware_concurrency());
    std::printf("  pgbench single-row update: %.0f tps at %d clients, %.0f tps at %d clients\n", pgbenchAtPool,
                connections, pgbenchAtPlayers, players);
    std::printf("  service: %zu requests in %.2f s = %.0f requests/s (%.0f%% of pgbench's best)\n", all.size(), seconds,
                rate, best > 0 ? 100.0 * rate / best : 0.0);
    std::printf("  CPU per request (sign-ins included): service %.0f us, PostgreSQL %.0f us\n",
                1e6 * serviceCpu / static_cast<double>(all.size()), 1e6 * clusterCpu / static_cast<double>(all.size()));
    const double uploads = static_cast<double>(puts.size());
    std::printf("  written per upload: WAL %.0f KB (%.1f full-page images), data pages %.0f KB; the machine's disks "
                "%.0f MB/s (every program on it)\n",
                (writes1.walBytes - writes0.walBytes) / uploads / 1024, (writes1.fullPages - writes0.fullPages) / uploads,
                (writes1.dataPages - writes0.dataPages) * 8 / uploads, disk / seconds / 1e6);
    std::printf("  latency ms      p50     p99     max\n");
    // The vector comes by value, so sorting does not disturb the caller's. The percentiles must be
    // taken before back(), which is the maximum only once Percentile has sorted.
    auto row = [](const char* name, std::vector<double> v) {
        double p50 = Percentile(v, 0.50), p99 = Percentile(v, 0.99);
        std::printf("  %-10s %8.2f %7.2f %7.2f\n", name, p50, p99, v.empty() ? 0.0 : v.back());
    };
    row("all", all);
    row("upload", puts);
    row("download", gets);
    row("sign-in", signIns);
    std::printf("  failed requests %d, mixed-up downloads %d, lost saves %d\n", failed.load(), mixedUp.load(), lost);
    std::vector<double> sorted = all;
    double p99 = Percentile(sorted, 0.99);
    // If pgbench's best is 3,000 tps, the service needs 1,500 requests a second as well as the
    // latency.
    bool met = p99 <= 25.0 && rate >= best / 2;
    std::printf("  goal (p99 <= 25 ms, >= half of pgbench): %s\n", met ? "met" : "missed");
    // The goal is only printed; the exit status tells whether the data was right, not whether it
    // was fast.
    return failed == 0 && mixedUp == 0 && lost == 0 ? 0 : 1;
}
