// The service under faults: killed in the middle of uploads, its database restarted under load, a client gone
// halfway through a body. An acknowledged upload is never lost and nothing is ever half written.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "CloudBundle.h"
#include "CloudClient.h"
#include "CloudWorld.h"
#include "SaveStore.h"
#include "TestBundle.h"

namespace qv::cloud::test {
namespace {

using namespace std::chrono_literals;

// Runs the service while things break around it, then compares what clients were told with what
// the database holds. The kill test records each body before sending it and each version once
// acknowledged, then reads the rows through CopiesOf, so a fault in the service's own reads can't
// hide a loss. The restart test sorts answers by the phase in which their request began. The last
// test tears uploads off through SendAndVanish, a bare TLS client, because a normal client would
// finish its request.
struct StoredCopy {
    long long version;
    std::string body;
    long long size;
};

// Reads the rows straight from the database, oldest version first, and lets SaveStore::Body
// rebuild the text from the body and packed columns. A player without rows gets no entry in the
// map.
std::map<std::string, std::vector<StoredCopy>> CopiesOf(const std::vector<std::string>& players) {
    std::map<std::string, std::vector<StoredCopy>> out;
    auto db = CloudWorld::Get().Db();
    pqxx::work tx(*db);
    for (const auto& p : players) {
        for (const auto& row : tx.exec_params(
                 "SELECT s.version, s.body, s.packed, s.size FROM saves s JOIN accounts a ON a.id = s.account_id "
                 "WHERE a.subject = $1 ORDER BY s.version",
                 p))
            out[p].push_back({row[0].as<long long>(), SaveStore::Body(row[1], row[2]), row[3].as<long long>()});
    }
    return out;
}

// Strips the quotes, so "12" with its quotes (4 characters) gives 12. A missing or empty tag gives
// -1, which matches no stored version and so shows up later as a lost copy.
long long ParseETag(const std::string& tag) { return tag.size() > 2 ? std::stoll(tag.substr(1, tag.size() - 2)) : -1; }

TEST(CloudFaultTest, KilledDuringAThousandUploadsItLosesNoAcknowledgedCopyAndHalfWritesNone) {
    CloudWorld& world = CloudWorld::Get();
    auto victim = world.StartService("victim");
    constexpr int kPlayers = 125, kUploadsEach = 8, kWorkers = 10;  // 1,000 uploads, none past the kept ten

    std::vector<std::string> players;
    std::vector<std::string> tokens;
    {
        CloudClient signer(victim.port);
        for (int i = 0; i < kPlayers; ++i) {
            players.push_back(world.NewPlayer());
            tokens.push_back(signer.SignIn(players.back()).token);
            ASSERT_FALSE(tokens.back().empty());
        }
    }
    // What the service promised: this version holds this body.
    struct Ack {
        long long version;
        std::string body;
    };
    std::mutex mutex;
    std::map<std::string, std::vector<Ack>> acked;
    // Bodies are noted before they are sent, because a killed service may have stored one whose
    // answer never arrived. Such a copy is legitimate though it was never acknowledged.
    std::map<std::string, std::set<std::string>> sent;
    std::atomic<int> acks{0}, failures{0};

    auto work = [&](int worker) {
        CloudClient client(victim.port);
        for (int upload = 0; upload < kUploadsEach; ++upload) {
            // Worker 3 takes players 3, 13, 23 up to 123. No player is shared between workers, so
            // one player's uploads run strictly one after another.
            for (int p = worker; p < kPlayers; p += kWorkers) {
                std::string body = TestBundle::Make(players[p] + " upload " + std::to_string(upload), 3000 + 97 * upload);
                {
                    std::lock_guard lock(mutex);
                    sent[players[p]].insert(body);
                }
                // 400 attempts with 20 ms between them give the service at least 8 seconds to
                // return. A retry may store the same body a second time under a new version; eight
                // uploads leave room for that within the ten kept copies.
                for (int attempt = 0; attempt < 400; ++attempt) {  // the service is back within seconds
                    auto res = client.Put("/users/" + players[p] + ".json", tokens[p], body);
                    if (res && res->status == 200) {
                        std::lock_guard lock(mutex);
                        acked[players[p]].push_back({ParseETag(res->get_header_value("ETag")), body});
                        ++acks;
                        break;
                    }
                    ++failures;
                    std::this_thread::sleep_for(20ms);
                }
            }
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) workers.emplace_back(work, w);
    while (acks < 400) std::this_thread::sleep_for(1ms);
    // Only for the printed figures: workers go on between this read and the kill, so the true
    // count may be a little higher.
    int ackedAtKill = acks;
    // SIGKILL can't be caught, so the service gets no chance to finish or tidy up its open
    // uploads.
    victim.process.Stop(SIGKILL);
    std::this_thread::sleep_for(300ms);
    // The workers' clients keep the port they were built with, so the service has to come back on
    // that same port.
    world.RestartService(victim, "victim");
    for (auto& t : workers) t.join();

    // A worker that runs out of attempts moves on silently; this count of 1,000 is where a missing
    // upload shows.
    ASSERT_EQ(acks, kPlayers * kUploadsEach);
    EXPECT_GT(failures, 0) << "the kill came after every upload was done";
    std::printf("[ figures  ] killed after %d acknowledged uploads; %d attempts failed while it was down\n", ackedAtKill,
                failures.load());

    auto stored = CopiesOf(players);
    for (const auto& player : players) {
        // The lookup creates an empty list for a player without rows, which the next check then
        // reports.
        const auto& copies = stored[player];
        ASSERT_FALSE(copies.empty()) << player;
        for (const auto& copy : copies) {
            // Whole: the bytes of one upload, sized as stored, a bundle end to end.
            EXPECT_EQ(sent[player].count(copy.body), 1u) << player << " v" << copy.version << " holds bytes never sent";
            EXPECT_EQ(copy.size, static_cast<long long>(copy.body.size()));
            EXPECT_EQ(CloudBundle::Check(copy.body), "");
        }
        // The reverse direction: every acknowledged version must still exist and hold exactly the
        // body it was acknowledged for.
        for (const auto& ack : acked[player]) {
            auto it = std::find_if(copies.begin(), copies.end(), [&](const StoredCopy& c) { return c.version == ack.version; });
            ASSERT_NE(it, copies.end()) << player << " lost acknowledged version " << ack.version;
            EXPECT_EQ(it->body, ack.body) << player << " v" << ack.version;
        }
    }
}

TEST(CloudFaultTest, WhileItsDatabaseRestartsItAnswersErrorsAndThenServesAgain) {
    CloudWorld& world = CloudWorld::Get();
    // Its own copy, with no account limit: the workers ask far faster than a player would.
    auto service = world.StartService("restart", nlohmann::json{{"requestsPerAccountPerMinute", 1000000}});
    CloudClient signer(service.port);
    constexpr int kWorkers = 8;
    std::vector<std::string> players;
    std::vector<std::string> tokens;
    for (int i = 0; i < kWorkers; ++i) {
        players.push_back(world.NewPlayer());
        tokens.push_back(signer.SignIn(players.back()).token);
    }
    // Only requests begun in Down or After are judged. Before and Starting cover the moments when
    // the database is going or coming, where either outcome is fair.
    enum Phase { Before, Down, Starting, After };
    std::atomic<int> phase{Before};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::map<int, int> statusesWhileDown, statusesAfter;
    int unanswered = 0;

    auto work = [&](int w) {
        CloudClient client(service.port);
        for (int i = 0; !stop; ++i) {
            // Read before the request goes out, so an answer counts for the phase in which its
            // request began, even if the phase changes meanwhile.
            int seen = phase;
            auto res = i % 2 ? client.Get("/users/" + players[w] + ".json", tokens[w])
                             : client.Put("/users/" + players[w] + ".json", tokens[w], TestBundle::Make(players[w]));
            std::lock_guard lock(mutex);
            if (!res) {
                ++unanswered;
                continue;
            }
            if (seen == Down) ++statusesWhileDown[res->status];
            if (seen == After) ++statusesAfter[res->status];
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) workers.emplace_back(work, w);
    std::this_thread::sleep_for(300ms);
    world.StopPostgres();
    // Set only after the database has stopped, so a request that sees Down was sent with no
    // database there.
    phase = Down;
    std::this_thread::sleep_for(700ms);
    phase = Starting;
    world.StartPostgres();
    // A short grace for the service to reconnect; requests begun in it are not judged.
    std::this_thread::sleep_for(100ms);
    phase = After;
    std::this_thread::sleep_for(700ms);
    stop = true;
    for (auto& t : workers) t.join();

    EXPECT_TRUE(service.process.Running());
    // An outage of the database must still produce an HTTP answer for each request, never a
    // dropped connection.
    EXPECT_EQ(unanswered, 0);
    // The count proves that 503 was seen at all; the loop after it proves that nothing else was.
    EXPECT_GT(statusesWhileDown[503], 0);
    for (const auto& [status, count] : statusesWhileDown) EXPECT_EQ(status, 503) << count << " answers of " << status;
    EXPECT_GT(statusesAfter[200], 0);
    for (const auto& [status, count] : statusesAfter) EXPECT_EQ(status, 200) << count << " answers of " << status;
    EXPECT_TRUE(world.WaitHealthy(service.port, 1));
    // The shared service lives through the same restart, and the next test sends its requests
    // there.
    EXPECT_TRUE(world.WaitHealthy(world.main.port, 1));
}

/// Sends the start of a request over TLS and drops the connection without a word.
void SendAndVanish(int port, const std::string& bytes) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx, CloudWorld::Get().caFile.c_str(), nullptr);
    // With peer verification on, SSL_connect fails unless the service's certificate chains to the
    // test CA.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    ASSERT_EQ(SSL_connect(ssl), 1);
    ASSERT_EQ(SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    // Gives the service time to read the partial request before the connection goes.
    std::this_thread::sleep_for(50ms);
    close(fd);  // no close_notify: the player's phone lost its network
    // Frees only memory: SSL_set_fd leaves the socket with the caller, so it isn't closed twice.
    SSL_free(ssl);
    SSL_CTX_free(ctx);
}

TEST(CloudFaultTest, AClientThatVanishesMidBodyLeavesNothing) {
    CloudWorld& world = CloudWorld::Get();
    CloudClient client(world.main.port);
    std::string player = world.NewPlayer();
    auto session = client.SignIn(player);
    std::string kept = TestBundle::Make("kept");
    ASSERT_EQ(client.Put("/users/" + player + ".json", session.token, kept)->status, 200);

    std::string body = TestBundle::Make("never whole", 200 * 1024);
    std::string head = "PUT /users/" + player + ".json HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                       session.token + "\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n";
    // Nothing of the body, half of it, and all but its last byte, each under a Content-Length that
    // promises the whole.
    for (size_t cut : {size_t(0), body.size() / 2, body.size() - 1}) SendAndVanish(world.main.port, head + body.substr(0, cut));
    // Chunked, stopped before the last chunk.
    SendAndVanish(world.main.port, "PUT /users/" + player + ".json HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                       session.token + "\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" +
                                       body.substr(0, 1024) + "\r\n");

    // After four torn uploads the node must still be the first copy. The tag "1" shows that none
    // of them became a new version, and the row count that none left a stray copy.
    auto now = client.Get("/users/" + player + ".json", session.token);
    EXPECT_EQ(now->body, kept);
    EXPECT_EQ(now->get_header_value("ETag"), "\"1\"");
    EXPECT_EQ(CopiesOf({player})[player].size(), 1u);
}

}  // namespace
}  // namespace qv::cloud::test
