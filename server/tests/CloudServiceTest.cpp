// The cloud service as a game meets it: sign-in, the node of "users/<id>", kept copies, conditional writes and
// every refusal, over TLS against PostgreSQL.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "CloudClient.h"
#include "CloudWorld.h"
#include "Crypto.h"
#include "TestBundle.h"

namespace qv::cloud::test {
namespace {

using Json = nlohmann::json;

// Drives the service through its HTTP interface and checks statuses, headers and bodies, going to
// the database only for what the interface doesn't show or to set up a state it can't produce.
// Tests share one running service and one database, so each works with fresh players instead of
// clearing tables. Most tests sign in for a token, upload bundles to the player's node and read
// them back, with ETags carrying the version number from one step to the next. Tests that need
// other settings start a service of their own beside the shared one.
std::string NewPlayer() { return CloudWorld::Get().NewPlayer(); }

// The id goes into the path as it is, with no escaping, so it must hold only characters that are
// valid there.
std::string Node(const std::string& userId) { return "/users/" + userId + ".json"; }

// Counts rows in the database rather than asking the service, so a copy that is merely hidden
// would still be counted. An unknown player gives 0, since count(*) returns one row in any case.
long long StoredCopies(const std::string& userId) {
    auto db = CloudWorld::Get().Db();
    pqxx::work tx(*db);
    return tx.exec_params1("SELECT count(*) FROM saves s JOIN accounts a ON a.id = s.account_id WHERE a.subject = $1",
                           userId)[0]
        .as<long long>();
}

class CloudServiceTest : public ::testing::Test {
protected:
    // Built anew for each test, so no connection state passes from one test to the next.
    CloudClient client{CloudWorld::Get().main.port};
};

TEST_F(CloudServiceTest, SignInKeepsOneAccountPerPlayerAndStoresOnlyTheTokensDigest) {
    std::string player = NewPlayer();
    auto first = client.SignIn(player);
    auto second = client.SignIn(player);
    ASSERT_FALSE(first.token.empty());
    EXPECT_EQ(first.userId, player);
    // Signing in again finds the same account but issues a new token; the line after next shows
    // that a different player gets a different account.
    EXPECT_EQ(first.accountId, second.accountId);
    EXPECT_NE(first.token, second.token);
    EXPECT_NE(client.SignIn(NewPlayer()).accountId, first.accountId);

    auto db = CloudWorld::Get().Db();
    pqxx::work tx(*db);
    // The plain token must not be found in the hash column, while its SHA-256 digest is there
    // exactly once. Both are needed: the first alone would also pass if nothing had been stored.
    EXPECT_EQ(tx.exec_params1("SELECT count(*) FROM tokens WHERE hash = $1", first.token)[0].as<int>(), 0);
    EXPECT_EQ(tx.exec_params1("SELECT count(*) FROM tokens WHERE hash = $1", Crypto::Sha256Hex(first.token))[0].as<int>(), 1);
    // Both tokens of the player work: a second device signs in without logging the first out.
    EXPECT_EQ(client.Get(Node(player), first.token)->status, 200);
    EXPECT_EQ(client.Get(Node(player), second.token)->status, 200);
}

TEST_F(CloudServiceTest, SignInRefusesWhatTheLoginDoesNotVouchFor) {
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // 401 is for a well-formed request whose access token the login doesn't know; 400 is for a
    // body that can't be read as a sign-in at all.
    const Case cases[] = {
        {"an access token the login never issued", Json{{"accessToken", "made-up"}}.dump(), 401},
        {"no access token", Json{{"token", "x"}}.dump(), 400},
        {"an access token that is no text", Json{{"accessToken", 5}}.dump(), 400},
        {"a body that is not JSON", "accessToken=x", 400},
    };
    for (const auto& c : cases) {
        // Posted through the raw client, because SignIn would build a correct body itself.
        auto res = client.Raw().Post("/v1/signin", c.body, "application/json");
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        // A refusal must be JSON too, so that a game can read the reason.
        EXPECT_TRUE(Json::parse(res->body).contains("error")) << c.what;
    }
}

TEST_F(CloudServiceTest, ANewAccountsNodeIsNullAndAnUploadComesBackByteForByte) {
    std::string player = NewPlayer();
    auto session = client.SignIn(player);
    // An account without copies is not an error: it answers 200 with the JSON text null and
    // version 0. That "0" is the tag a first conditional upload sends in If-Match.
    auto empty = client.Get(Node(player), session.token);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "null");
    EXPECT_EQ(empty->get_header_value("ETag"), "\"0\"");

    // Stored verbatim: the indentation, the key order and the escapes of the game's writer survive.
    std::string bundle = TestBundle::Make("verbatim \u00e9\\u00e9", 100 * 1024);
    auto put = client.Put(Node(player), session.token, bundle);
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    // Versions count from 1 for each account, so a first upload always gets "1".
    EXPECT_EQ(put->get_header_value("ETag"), "\"1\"");
    auto got = client.Get(Node(player), session.token);
    EXPECT_EQ(got->body, bundle);
    EXPECT_EQ(got->get_header_value("ETag"), "\"1\"");
}

TEST_F(CloudServiceTest, TenCopiesAreKeptAndTheEleventhDropsTheOldest) {
    std::string player = NewPlayer();
    auto session = client.SignIn(player);
    // Each copy asks for its own size, 510 for copy 1 up to 610 for copy 11, so mixed-up entries
    // in the history would show.
    for (int i = 1; i <= 11; ++i)
        ASSERT_EQ(client.Put(Node(player), session.token, TestBundle::Make("copy " + std::to_string(i), 500 + 10 * i))->status, 200);

    auto history = client.Get("/users/" + player + "/history.json", session.token);
    ASSERT_EQ(history->status, 200);
    Json list = Json::parse(history->body);
    ASSERT_EQ(list.size(), 10u);
    for (size_t i = 0; i < list.size(); ++i) {
        // Index 0 is version 11 and index 9 is version 2; version 1 has been dropped.
        long long version = 11 - static_cast<long long>(i);  // newest first
        EXPECT_EQ(list[i]["version"], version);
        // Builds the same bundle again to learn its size, which works only while Make gives equal
        // bytes for equal arguments.
        EXPECT_EQ(list[i]["size"], TestBundle::Make("copy " + std::to_string(version), 500 + 10 * version).size());
        // Only the length is checked, as the time itself differs on each run.
        EXPECT_EQ(list[i]["savedAt"].get<std::string>().size(), 20u);
    }
    EXPECT_EQ(client.Get("/users/" + player + "/history/1.json", session.token)->status, 404);
    // Version 2 is now the oldest copy and must be intact: dropping the eleventh's surplus may
    // take one copy and no more.
    auto oldest = client.Get("/users/" + player + "/history/2.json", session.token);
    EXPECT_EQ(oldest->body, TestBundle::Make("copy 2", 520));
    EXPECT_EQ(client.Get(Node(player), session.token)->body, TestBundle::Make("copy 11", 610));
    // The dropped copy's row is really gone, not just left out of the history.
    EXPECT_EQ(StoredCopies(player), 10);
}

TEST_F(CloudServiceTest, AWriteBasedOnAnOlderVersionIsRefusedAndChangesNothing) {
    std::string player = NewPlayer();
    auto phone = client.SignIn(player);
    CloudClient tabletClient(CloudWorld::Get().main.port);
    auto tablet = tabletClient.SignIn(player);

    // "0" is the version of a node that has no copy yet: a first upload that must not overwrite anything.
    ASSERT_EQ(client.Put(Node(player), phone.token, TestBundle::Make("phone 1"), "\"0\"")->status, 200);
    // The tablet remembers version 1, and the phone then moves the node on to version 2, which
    // makes the tablet's tag stale.
    std::string seen = tabletClient.Get(Node(player), tablet.token)->get_header_value("ETag");
    ASSERT_EQ(seen, "\"1\"");
    ASSERT_EQ(client.Put(Node(player), phone.token, TestBundle::Make("phone 2"), "\"1\"")->status, 200);

    auto stale = tabletClient.Put(Node(player), tablet.token, TestBundle::Make("tablet"), seen);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 412);
    // The refusal carries the current version, so a device knows what it has to catch up with.
    EXPECT_EQ(stale->get_header_value("ETag"), "\"2\"");
    EXPECT_EQ(client.Get(Node(player), phone.token)->body, TestBundle::Make("phone 2"));

    struct Case {
        const char* ifMatch;
        int status;
    };
    // The order matters. The first three run against version 2 and are refused; the weak tag fails
    // although its number fits, because If-Match compares strongly. The list then matches through
    // its "2" and writes version 3, after which only the star, which takes whatever copy exists,
    // can still succeed and writes version 4.
    const Case cases[] = {{"\"0\"", 412}, {"W/\"2\"", 412}, {"garbage", 412}, {"\"1\", \"2\"", 200}, {"*", 200}};
    for (const auto& c : cases)
        EXPECT_EQ(tabletClient.Put(Node(player), tablet.token, TestBundle::Make("tablet"), c.ifMatch)->status, c.status)
            << c.ifMatch;
    // Two copies from the phone and two accepted ones from the tablet; the four refusals left
    // nothing.
    EXPECT_EQ(StoredCopies(player), 4);
}

TEST_F(CloudServiceTest, DevicesUploadingAtOnceTakeTurnsAndNoneOverwritesAnother) {
    constexpr int kDevices = 8, kUploadsEach = 4;
    std::string player = NewPlayer();
    std::vector<std::unique_ptr<CloudClient>> devices;
    std::vector<std::string> tokens;
    for (int d = 0; d < kDevices; ++d) {
        // One client and one token per device, so the uploads run on separate connections and can
        // truly overlap.
        devices.push_back(std::make_unique<CloudClient>(CloudWorld::Get().main.port));
        tokens.push_back(devices.back()->SignIn(player).token);
    }
    // Runs the upload on one thread per device and returns only when all are done, so the checks
    // that follow may read shared results without a lock.
    auto atOnce = [&](auto upload) {
        std::vector<std::thread> threads;
        for (int d = 0; d < kDevices; ++d) threads.emplace_back(upload, d);
        for (auto& t : threads) t.join();
    };

    // A first copy asked for by every device at once ("0": none yet): exactly one is written.
    std::atomic<int> written{0}, refused{0};
    atOnce([&](int d) {
        auto res = devices[d]->Put(Node(player), tokens[d], TestBundle::Make("first " + std::to_string(d)), "\"0\"");
        (res && res->status == 200 ? written : refused)++;
    });
    EXPECT_EQ(written, 1);
    // An upload that got no answer is counted here as well, so only the count of 1 above proves a
    // write was acknowledged.
    EXPECT_EQ(refused, kDevices - 1);

    // Plain uploads at once: each gets a version of its own, and the newest ten are the ones acknowledged.
    std::mutex mutex;
    std::map<long long, std::string> acked;
    atOnce([&](int d) {
        for (int i = 0; i < kUploadsEach; ++i) {
            std::string body = TestBundle::Make("device " + std::to_string(d) + " upload " + std::to_string(i));
            auto res = devices[d]->Put(Node(player), tokens[d], body);
            // A failure here ends only this device's thread. The missing uploads then show in the
            // count after the threads have joined.
            ASSERT_TRUE(res && res->status == 200);
            std::string tag = res->get_header_value("ETag");
            std::lock_guard lock(mutex);
            // emplace refuses a version that is already in the map, which would mean two uploads
            // were told the same number.
            EXPECT_TRUE(acked.emplace(std::stoll(tag.substr(1, tag.size() - 2)), body).second) << tag << " twice";
        }
    });
    ASSERT_EQ(acked.size(), static_cast<size_t>(kDevices * kUploadsEach));
    // Version 1 went to the first copy. 32 distinct versions from 2 to 33 leave no room for a gap,
    // so no number was skipped or given twice.
    EXPECT_EQ(acked.begin()->first, 2);
    EXPECT_EQ(acked.rbegin()->first, 1 + kDevices * kUploadsEach);
    EXPECT_EQ(client.Get(Node(player), tokens[0])->body, acked.rbegin()->second);
    EXPECT_EQ(StoredCopies(player), 10);
    // Versions 24 to 33 are the ten that remain, and each must hold the body its own device sent.
    for (long long v = acked.rbegin()->first - 9; v <= acked.rbegin()->first; ++v)
        EXPECT_EQ(client.Get("/users/" + player + "/history/" + std::to_string(v) + ".json", tokens[0])->body, acked[v]);
}

TEST_F(CloudServiceTest, ATokenReachesOnlyItsOwnAccountsNode) {
    std::string owner = NewPlayer(), other = NewPlayer();
    auto mine = client.SignIn(owner);
    auto theirs = client.SignIn(other);
    ASSERT_EQ(client.Put(Node(other), theirs.token, TestBundle::Make("theirs"))->status, 200);

    // A second token for the same owner, so that expiring it leaves the first one valid for the
    // cases that need it.
    auto expired = client.SignIn(owner);
    {
        auto db = CloudWorld::Get().Db();
        pqxx::work tx(*db);
        // Moves the expiry into the past instead of waiting for it. The row is found by digest,
        // the form in which tokens are stored.
        tx.exec_params("UPDATE tokens SET expires_at = now() - interval '1 second' WHERE hash = $1",
                       Crypto::Sha256Hex(expired.token));
        // Without the commit the transaction would roll back when it goes out of scope, and the
        // token would stay valid.
        tx.commit();
    }
    struct Case {
        const char* what;
        std::string path;
        std::string authorization;  // empty: no header at all
        int status;
    };
    // 401 means the service doesn't know who is asking; 403 means it does, but the node belongs to
    // someone else. The 403 cases therefore use a token that is valid for its own account.
    const Case cases[] = {
        {"no token", Node(owner), "", 401},
        {"a token the service never issued", Node(owner), "Bearer " + Crypto::RandomToken(), 401},
        {"an expired token", Node(owner), "Bearer " + expired.token, 401},
        {"a login access token instead of the service's", Node(owner), "Bearer " + CloudClient::LoginAccessToken(owner), 401},
        {"another scheme", Node(owner), "Basic " + mine.token, 401},
        {"another account's node", Node(other), "Bearer " + mine.token, 403},
        {"another account's copies", "/users/" + other + "/history.json", "Bearer " + mine.token, 403},
    };
    // Each case is tried as a read and as a write, since both have to be refused.
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (!c.authorization.empty()) headers.emplace("Authorization", c.authorization);
        auto get = client.Raw().Get(c.path.c_str(), headers);
        auto put = client.Raw().Put(c.path.c_str(), headers, TestBundle::Make("intruder"), "application/json");
        ASSERT_TRUE(get && put) << c.what;
        EXPECT_EQ(get->status, c.status) << c.what;
        // For the history path only the read's status is judged.
        if (c.path.find("history") == std::string::npos) {
            EXPECT_EQ(put->status, c.status) << c.what;
        }
        if (c.status == 401) {
            // HTTP asks for this header on a 401, to name the scheme the client should use.
            EXPECT_TRUE(get->has_header("WWW-Authenticate")) << c.what;
        }
    }
    EXPECT_EQ(client.Get(Node(other), theirs.token)->body, TestBundle::Make("theirs"));
    // None of the refused writes may have left a copy, neither with the owner nor with the other
    // player.
    EXPECT_EQ(StoredCopies(owner), 0);
    EXPECT_EQ(StoredCopies(other), 1);
}

TEST_F(CloudServiceTest, BodiesOverOneMebibyteAndBrokenBundlesAreRefusedAndStoreNothing) {
    std::string player = NewPlayer();
    auto session = client.SignIn(player);

    // The limit is 1,048,576 bytes, and a body of exactly that size must pass.
    std::string largest = TestBundle::Make("largest", 1 << 20);
    // If Make gave 1,048,000 bytes, 576 spaces would go in before the last two characters. Make
    // must not return more than the limit, or the unsigned subtraction would wrap round.
    largest.insert(largest.size() - 2, std::string((1 << 20) - largest.size(), ' '));  // whitespace pads it exactly
    ASSERT_EQ(largest.size(), 1u << 20);
    EXPECT_EQ(client.Put(Node(player), session.token, largest)->status, 200);

    // One space after the bundle keeps the JSON valid, so the size is the only reason left to
    // refuse it.
    std::string tooLarge = largest + " ";
    auto huge = client.Put(Node(player), session.token, tooLarge);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);

    std::string good = TestBundle::Make("good");
    // Well-formed JSON that lacks one required key, to show that parsing alone isn't enough.
    Json missing = Json::parse(good);
    missing.erase("strCostume");
    // One case each for JSON cut off halfway, a value that is no object, and an object with a key
    // missing.
    for (const std::string& broken : {good.substr(0, good.size() / 2), std::string("[]"), missing.dump()}) {
        auto res = client.Put(Node(player), session.token, broken);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_NE(Json::parse(res->body)["error"].get<std::string>().find("not a cloud save bundle"), std::string::npos);
    }
    // Only the largest bundle was stored, and the refused uploads didn't replace it.
    EXPECT_EQ(StoredCopies(player), 1);
    EXPECT_EQ(client.Get(Node(player), session.token)->body, largest);
}

TEST_F(CloudServiceTest, ABurstFromOneAccountIsSlowedWithoutSlowingOthers) {
    std::string player = NewPlayer(), bystander = NewPlayer();
    auto session = client.SignIn(player);
    auto other = client.SignIn(bystander);
    // Twice the limit and more: however the burst straddles the turn of a minute, one minute sees more than 120.
    int okBeforeSlowed = 0;
    std::string retryAfter;
    // Stops at the first 429 that carries Retry-After. A 429 without the header lets the loop run
    // on, and the check after it then fails.
    for (int i = 0; i < 260 && retryAfter.empty(); ++i) {
        auto res = client.Get(Node(player), session.token);
        ASSERT_TRUE(res);
        if (res->status == 200) ++okBeforeSlowed;
        if (res->status == 429) retryAfter = res->get_header_value("Retry-After");
    }
    EXPECT_FALSE(retryAfter.empty()) << "260 requests and no 429";
    // A lower bound, not an exact count: if the minute turns during the burst, the count starts
    // again and more than 120 requests succeed.
    EXPECT_GE(okBeforeSlowed, 120);
    EXPECT_EQ(client.Get(Node(bystander), other.token)->status, 200);
}

TEST_F(CloudServiceTest, ASecondCopyOfTheServiceHonoursTheFirstsTokensAndLimitsAddresses) {
    // Runs on the same database as the shared service but allows only 20 requests a minute from
    // one address.
    auto copy = CloudWorld::Get().StartService("second", Json{{"requestsPerAddressPerMinute", 20}});
    std::string player = NewPlayer();
    // Signed in at the shared service and used at the copy, which works only because tokens live
    // in the database and not in one service's memory.
    auto session = client.SignIn(player);
    ASSERT_EQ(client.Put(Node(player), session.token, TestBundle::Make("first copy"))->status, 200);

    // Two loopback addresses, so the copy sees two separate callers although both run on this
    // machine.
    CloudClient noisy(copy.port, "127.0.0.77");
    CloudClient quiet(copy.port, "127.0.0.78");
    EXPECT_EQ(noisy.Get(Node(player), session.token)->body, TestBundle::Make("first copy"));
    int okBeforeSlowed = 1;  // the read above
    bool slowed = false;
    // With the read above that makes up to 61 requests. Even if the minute turns halfway, one of
    // the two minutes sees at least 31, well over 20.
    for (int i = 0; i < 60 && !slowed; ++i) {
        // Sent without a token, so it is answered 401 until the limit steps in: requests that
        // belong to no account count against the address too.
        int status = noisy.Raw().Get("/users/x.json")->status;
        slowed = status == 429;
        okBeforeSlowed += status == 401;
    }
    EXPECT_TRUE(slowed);
    EXPECT_GE(okBeforeSlowed, 20);
    // The same account and token still work from the other address, so it was the address that was
    // slowed and not the player.
    EXPECT_EQ(quiet.Get(Node(player), session.token)->status, 200);
    EXPECT_EQ(quiet.Raw().Get("/health")->status, 200);
}

TEST_F(CloudServiceTest, WithAReplicaReadsAreAnsweredFromItAndWritesStillGoToThePrimary) {
    // The same database under another name stands in for a streaming replica: what is checked is the routing.
    const std::string replica = CloudWorld::Get().database + " application_name=qv-replica";
    auto copy = CloudWorld::Get().StartService("replica", Json{{"replicaDatabase", replica}});
    CloudClient reader(copy.port);
    std::string player = NewPlayer();
    auto session = reader.SignIn(player);
    // The read that follows can expect this copy at once only because both names lead to the same
    // database; a real streaming replica may lag behind.
    ASSERT_EQ(reader.Put(Node(player), session.token, TestBundle::Make("via the primary"))->status, 200);
    EXPECT_EQ(reader.Get(Node(player), session.token)->body, TestBundle::Make("via the primary"));
    EXPECT_EQ(Json::parse(reader.Get("/users/" + player + "/history.json", session.token)->body).size(), 1u);

    auto db = CloudWorld::Get().Db();
    pqxx::work tx(*db);
    // The application name appears only in the replica's connection string, so a session that
    // carries it must have been opened through that setting. At least one is asked for, as the
    // number of open connections is the service's own affair.
    EXPECT_GE(tx.exec("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'qv-replica'")[0][0].as<int>(), 1);
}

TEST_F(CloudServiceTest, OnlyTheConfiguredWebOriginMayCallFromABrowser) {
    // The preflight a browser sends before a cross-origin PUT. Without a matching answer it never
    // sends the PUT.
    auto allowed = client.Raw().Options("/users/x.json", httplib::Headers{{"Origin", "https://play.quorvandell.test"},
                                                                          {"Access-Control-Request-Method", "PUT"}});
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://play.quorvandell.test");
    // If-Match is not among the headers a page may send freely, so conditional writes from a
    // browser depend on its being listed here.
    EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("If-Match"), std::string::npos);
    auto foreign = client.Raw().Get("/users/x.json", httplib::Headers{{"Origin", "https://elsewhere.test"}});
    ASSERT_TRUE(foreign);
    // The request itself is answered; leaving the header out is what makes the browser keep the
    // answer from the page.
    EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
}

TEST_F(CloudServiceTest, ServesOnlyTlsThatChecksOut) {
    httplib::Client plain("127.0.0.1", CloudWorld::Get().main.port);
    // A TLS port may just stay silent when spoken to in plain HTTP, so the wait is cut to 2
    // seconds.
    plain.set_read_timeout(2);
    auto res = plain.Get("/health");
    // No answer at all and an error answer are both fine; only a served page would be wrong.
    EXPECT_TRUE(!res || res->status != 200);

    httplib::Client untrusting("https://127.0.0.1:" + std::to_string(CloudWorld::Get().main.port));
    untrusting.enable_server_certificate_verification(true);  // the system's store, which knows no test CA
    auto refused = untrusting.Get("/health");
    EXPECT_FALSE(refused);
    // The exact error matters: a refused connection would also give no answer but would say
    // nothing about the certificate.
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);
}

}  // namespace
}  // namespace qv::cloud::test

namespace qv::cloud::test {
namespace {

TEST_F(CloudServiceTest, CopiesAreAnsweredVerbatimWhetherStoredPackedOrAsTextByAnEarlierService) {
    std::string player = NewPlayer();
    auto session = client.SignIn(player);
    const std::string packed = TestBundle::Make(player + " packed", 100 * 1024);
    const std::string text = TestBundle::Make(player + " text", 30 * 1024);
    ASSERT_EQ(client.Put(Node(player), session.token, packed)->status, 200);
    // The same bundle twice gives versions 1 and 2. Version 2 stays as the service packed it, and
    // version 1 is rewritten below as plain text.
    ASSERT_EQ(client.Put(Node(player), session.token, packed)->status, 200);
    {
        auto db = CloudWorld::Get().Db();
        // pg_column_size gives the bytes the value takes up in storage. It must stay below six
        // tenths of the bundle, about 61,000 bytes for one of 100 KiB.
        pqxx::work tx(*db);
        // Packed: well under the bundle's size, as the disk writes it.
        EXPECT_LT(tx.exec_params1("SELECT pg_column_size(s.packed) FROM saves s JOIN accounts a ON a.id = s.account_id "
                                  "WHERE a.subject = $1 AND s.version = 2",
                                  player)[0]
                      .as<long long>(),
                  static_cast<long long>(packed.size()) * 6 / 10);
        // Version 1 as a service before packing stored it.
        tx.exec_params("UPDATE saves s SET body = $2, packed = NULL, size = $3 FROM accounts a "
                       "WHERE a.id = s.account_id AND a.subject = $1 AND s.version = 1",
                       player, text, static_cast<long long>(text.size()));
        // The service reads through its own connections and sees the rewritten row only once it is
        // committed.
        tx.commit();
    }
    EXPECT_EQ(client.Get(Node(player), session.token)->body, packed);
    // The older form has the text in body and nothing in packed, and both forms must read the same
    // from outside.
    auto old = client.Get("/users/" + player + "/history/1.json", session.token);
    EXPECT_EQ(old->body, text);
    EXPECT_EQ(old->get_header_value("Content-Encoding"), "");  // nothing packed to send as it is
    EXPECT_EQ(client.Get("/users/" + player + "/history/2.json", session.token)->body, packed);
}

TEST_F(CloudServiceTest, ACopyTravelsAsItsPackedFrameOnlyToAClientThatTakesZstd) {
    std::string player = NewPlayer();
    auto session = client.SignIn(player);
    const std::string bundle = TestBundle::Make(player, 100 * 1024);
    ASSERT_EQ(client.Put(Node(player), session.token, bundle)->status, 200);
    struct Case {
        const char* acceptEncoding;
        bool zstd;
    };
    // Names and the q parameter are matched without regard to case. A weight of zero refuses zstd
    // however many decimals it has, while any weight above zero accepts it. A star includes zstd
    // unless zstd is named with a weight of its own, which then wins.
    const Case cases[] = {{"", false},          {"gzip, deflate, br", false}, {"zstd", true},
                          {"gzip, ZSTD;q=0.5", true}, {"*", true},           {"*, zstd;q=0", false},
                          {"zstd; Q=0.000", false}, {"br, zstd;q=0.01", true}};
    for (const auto& c : cases) {
        // The current node and a kept copy must follow the same rules.
        for (const std::string& path : {Node(player), "/users/" + player + "/history/1.json"}) {
            auto got = client.Get(path, session.token, c.acceptEncoding);
            ASSERT_TRUE(got) << c.acceptEncoding;
            // The client has already unpacked the body at this point, so it equals the bundle in
            // both cases. What really travelled is judged by Content-Length instead.
            EXPECT_EQ(got->body, bundle) << c.acceptEncoding << " " << path;
            EXPECT_EQ(got->get_header_value("Content-Encoding"), c.zstd ? "zstd" : "") << c.acceptEncoding;
            // Tells caches that the answer depends on Accept-Encoding, so a packed answer isn't
            // handed to a client that can't read it.
            EXPECT_NE(got->get_header_value("Vary").find("Accept-Encoding"), std::string::npos);
            // The tag names the version of the copy and not its encoding, so it fits If-Match
            // whichever way the copy was fetched.
            EXPECT_EQ(got->get_header_value("ETag"), "\"1\"");
            // Packed, the answer is well under half the bundle's bytes.
            size_t sent = std::stoul(got->get_header_value("Content-Length"));
            if (c.zstd) {
                EXPECT_LT(sent, bundle.size() / 2) << c.acceptEncoding;
            } else {
                EXPECT_EQ(sent, bundle.size()) << c.acceptEncoding;
            }
        }
    }
}

}  // namespace
}  // namespace qv::cloud::test
