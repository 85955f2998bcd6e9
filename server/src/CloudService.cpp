// The cloud service's routes. Every answer that reports a write goes out after PostgreSQL committed it.
#include "CloudService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <chrono>

#include "AchievementStore.h"
#include "CloudBundle.h"
#include "LeaderboardStore.h"
#include "Migrations.h"
#include "SaveStore.h"
#include "ServiceLog.h"

namespace qv::cloud {

namespace {

using Json = nlohmann::json;
using httplib::Request;
using httplib::Response;

// Answers are sent as they are stored. The HTTP library gzips a plain "application/json" answer for any client that
// accepts gzip, which costs milliseconds of CPU on every 100 KB download: the charset parameter keeps it from that.
constexpr const char* kJson = "application/json; charset=utf-8";

// A node is named by the provider's user id.
constexpr const char* kNode = R"(/users/([A-Za-z0-9_-]{1,128}))";
// Achievement and leaderboard identifiers as this service issues them.
constexpr const char* kGameId = R"(([A-Za-z0-9_.-]{1,64}))";
/// A board's answer holds at most this many places from the top, and this many on each side of the player.
constexpr int kMaxTop = 100;
constexpr int kMaxAround = 25;

void Answer(Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), kJson);
}

// The body is never empty, which is how the error handler in Route tells a refusal made here from
// one the HTTP library made.
void Refuse(Response& res, int status, const std::string& why) { Answer(res, status, Json{{"error", why}}); }

// Version 7 becomes "7", quotes included, as HTTP writes a strong tag. IfMatchHolds compares whole
// tags with this text, so both sides must keep the same form.
std::string ETag(long long version) {
    std::string tag(1, '"');
    tag += std::to_string(version);
    tag += '"';
    return tag;
}

// The scheme is compared without regard to case, so "bearer abc" gives "abc". A missing header,
// another scheme or nothing after the blank gives an empty string, which AsOwner answers with 401.
// The size test comes first because std::equal reads seven characters of the header.
std::string BearerToken(const Request& req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string scheme = "Bearer ";
    if (header.size() <= scheme.size() || !std::equal(scheme.begin(), scheme.end(), header.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
        return {};
    return header.substr(scheme.size());
}

/// Whether an If-Match list names the current version. "*" matches any existing copy; a weak or foreign tag
/// never matches, so the write is refused rather than guessed.
bool IfMatchHolds(const std::string& header, long long head) {
    // With head 5, the list "3", "5" fails on its first tag and holds on its second. An empty
    // header never enters the loop and does not hold.
    size_t at = 0;
    while (at < header.size()) {
        size_t comma = header.find(',', at);
        std::string tag = header.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // On an item of blanks alone the first erase removes everything; the second then gets npos
        // + 1, which is 0, and stays valid on the empty string.
        tag.erase(0, tag.find_first_not_of(" \t"));
        tag.erase(tag.find_last_not_of(" \t") + 1);
        if (tag == "*") return head > 0;
        // Head 0 matches the tag "0", which AnswerCopy sends for a node without a copy. A client
        // can so ask for its first write to succeed only while the node is still empty, which "*"
        // cannot express.
        if (tag == ETag(head)) return true;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return false;
}

/// Whether an Accept-Encoding list takes zstd: named, or "*", with a weight above zero.
bool AcceptsZstd(const std::string& header) {
    // Kept apart because an explicit entry for zstd outweighs "*" wherever it stands in the list:
    // "*, zstd;q=0" sets any and refused and gives false, while "gzip, *" sets any alone and gives
    // true.
    bool any = false, named = false, refused = false;
    size_t at = 0;
    while (at < header.size()) {
        size_t comma = header.find(',', at);
        std::string item = header.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t semicolon = item.find(';');
        std::string coding = item.substr(0, semicolon);
        coding.erase(0, coding.find_first_not_of(" \t"));
        coding.erase(coding.find_last_not_of(" \t") + 1);
        std::transform(coding.begin(), coding.end(), coding.begin(), [](unsigned char c) { return std::tolower(c); });
        bool zero = false;
        if (semicolon != std::string::npos) {
            // Blanks are removed and case is folded first, so "; Q = 0.0" is read as "q=0.0". From
            // position 2 on, only zeros and dots mean a zero weight; in "q=0.5" the 5 is found and
            // the coding is accepted.
            std::string weight = item.substr(semicolon + 1);
            weight.erase(std::remove_if(weight.begin(), weight.end(), [](unsigned char c) { return std::isspace(c); }),
                         weight.end());
            std::transform(weight.begin(), weight.end(), weight.begin(), [](unsigned char c) { return std::tolower(c); });
            // "q=0", "q=0.", "q=0.000": refused; any other weight takes it.
            zero = weight.rfind("q=0", 0) == 0 && weight.find_first_not_of("0.", 2) == std::string::npos;
        }
        if (coding == "zstd") (zero ? refused : named) = true;
        if (coding == "*" && !zero) any = true;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return named || (any && !refused);
}

/// A node's or a kept copy's answer: the bundle as uploaded, sent as its stored zstd frame to a client that takes
/// zstd (less than half the bytes of a bundle, and nothing to unpack here), as it is to any other.
void AnswerCopy(const Request& req, Response& res, std::optional<SaveStore::Copy> copy) {
    res.status = 200;
    // A node without a copy is answered as version 0 with the body null, not as an error, and its
    // tag can be sent back in If-Match for the first write.
    res.set_header("ETag", ETag(copy ? copy->version : 0));
    // The HTTP library's set_header adds a header beside one of the same name, so the old value is
    // taken out and joined with the new one. Vary names Accept-Encoding even when the plain bundle
    // is sent, since a cache must not reuse either form for a client that asked differently.
    const std::string vary = res.get_header_value("Vary");  // "Origin" when a web origin is set
    res.headers.erase("Vary");
    res.set_header("Vary", vary.empty() ? "Accept-Encoding" : vary + ", Accept-Encoding");
    if (!copy) {
        res.set_content("null", kJson);
    } else if (copy->packed && AcceptsZstd(req.get_header_value("Accept-Encoding"))) {
        // Must go with the packed bytes: the client unpacks by this header, and without it would
        // take the zstd frame for JSON.
        res.set_header("Content-Encoding", "zstd");
        res.set_content(std::move(copy->bytes), kJson);
    } else {
        res.set_content(copy->Bundle(), kJson);
    }
}

/// Connection faults and a server shutting down or out of room: the request may succeed once it is back.
bool DatabaseIsAway(const pqxx::sql_error& e) {
    // SQLSTATE classes: 08 is a connection fault, 57 an operator's intervention, 53 a lack of
    // resources. An empty state means the error carries no code from the server. So 57P01, a
    // shutdown, counts as away and leads to a 503, while 23505, a duplicate key, does not; it is
    // rethrown and ends in the 500 of Route's exception handler.
    const std::string state = e.sqlstate();
    return state.rfind("08", 0) == 0 || state.rfind("57", 0) == 0 || state.rfind("53", 0) == 0 || state.empty();
}

/// The text of the refusals the HTTP library makes by itself.
std::string LibraryRefusal(int status) {
    switch (status) {
    case 404: return "no such address";
    case 405: return "that method is not served here";
    // The limit is written out here, apart from kMaxBodyBytes, which Route enforces; a change to
    // one has to be made in the other.
    case 413: return "the body is larger than 1 MiB";
    case 414: return "the address is too long";
    default: return "the request cannot be read";
    }
}

// Prepared statements belong to one connection in PostgreSQL, so both pools are given this
// function. All stores share a connection's statement names, so a new statement needs a name that
// none of them uses.
void PrepareAll(pqxx::connection& conn) {
    AccountStore::Prepare(conn);
    SaveStore::Prepare(conn);
    AchievementStore::Prepare(conn);
    LeaderboardStore::Prepare(conn);
    conn.prepare("health", "SELECT 1");
}

}  // namespace

// C++ initializes members in the order the class declares them, not the order written here. The
// pool, the profile client, the limiter and the server all read settings_, so it must stay
// declared ahead of them. The parameter has been moved from, so the body reads settings_ too.
CloudService::CloudService(ServiceSettings settings)
    : settings_(std::move(settings)),
      primary_(settings_.primaryDatabase, static_cast<size_t>(settings_.databaseConnections), PrepareAll),
      profiles_(settings_.loginProfileUrl, settings_.loginCaFile),
      addresses_(settings_.requestsPerAddressPerMinute),
      server_(settings_.certificateFile, settings_.privateKeyFile, settings_.threads) {
    // Left null without a replica, and ReadFor then reads on the primary. In the same way a null
    // boards_ makes ReadBoard compute its answer in SQL.
    if (!settings_.replicaDatabase.empty())
        replica_ = std::make_unique<ConnectionPool>(settings_.replicaDatabase,
                                                    static_cast<size_t>(settings_.databaseConnections), PrepareAll);
    if (!settings_.redisAddress.empty())
        boards_ = std::make_unique<RedisBoards>(settings_.redisAddress,
                                                std::chrono::milliseconds(settings_.redisTimeoutMilliseconds), primary_);
    Route();
}

int CloudService::Bind() {
    if (!server_.is_valid()) {
        ServiceLog::Error("the TLS certificate or key cannot be loaded");
        return -1;
    }
    return server_.Bind(settings_.host, settings_.port);
}

// Needs a successful Bind first. It blocks while serving and returns after Stop, which therefore
// has to come from another thread.
bool CloudService::Run() { return server_.listen_after_bind(); }

void CloudService::Stop() { server_.stop(); }

void CloudService::Route() {
    server_.set_payload_max_length(kMaxBodyBytes);
    server_.set_pre_routing_handler([this](const Request& req, Response& res) { return BeforeRouting(req, res); });
    // The library calls this for error statuses, those the handlers set included. Only an empty
    // body is filled in, so a handler's own reason reaches the client unchanged.
    server_.set_error_handler([](const Request&, Response& res) {
        if (res.body.empty()) Refuse(res, res.status, LibraryRefusal(res.status));
    });
    // Takes what the handlers let through, such as an SQL error that DatabaseIsAway does not
    // accept. The exception's text goes to the log alone; the client gets a general sentence.
    server_.set_exception_handler([](const Request& req, Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        ServiceLog::Error(req.method + " " + req.path + " failed: " + what);
        Refuse(res, 500, "the service failed; nothing was changed by this request");
    });
    if (settings_.accessLog) {
        server_.set_logger([this](const Request& req, const Response& res) {
            // The path names only the node; headers (and the token among them) and bodies are never written.
            ServiceLog::Info(ClientAddress(req) + " " + req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }

    server_.Post("/v1/signin", [this](const Request& req, Response& res) { SignIn(req, res); });
    // Group 1 of each node route is the user id, which AsOwner compares with the token's account.
    // The id can hold neither a dot nor a slash, so this pattern cannot take the history addresses
    // below.
    server_.Get(std::string(kNode) + R"(\.json)", [this](const Request& req, Response& res) { ReadNode(req, res); });
    server_.Put(std::string(kNode) + R"(\.json)", [this](const Request& req, Response& res) { WriteNode(req, res); });
    server_.Get(std::string(kNode) + R"(/history\.json)",
                [this](const Request& req, Response& res) { ListCopies(req, res); });
    server_.Get(std::string(kNode) + R"(/history/([0-9]{1,18})\.json)",
                [this](const Request& req, Response& res) { ReadCopy(req, res); });
    server_.Get("/health", [this](const Request& req, Response& res) { Health(req, res); });
    server_.Get("/v1/games/achievements", [this](const Request& req, Response& res) { ListAchievements(req, res); });
    server_.Put(std::string("/v1/games/achievements/") + kGameId,
                [this](const Request& req, Response& res) { UnlockAchievement(req, res); });
    server_.Post(std::string("/v1/games/leaderboards/") + kGameId + "/scores",
                 [this](const Request& req, Response& res) { SubmitScore(req, res); });
    server_.Get(std::string("/v1/games/leaderboards/") + kGameId,
                [this](const Request& req, Response& res) { ReadBoard(req, res); });
    // Answers a browser's preflight. BeforeRouting has set the CORS headers by then, so only the
    // status is missing, and one set to another value is kept.
    server_.Options(".*", [](const Request&, Response& res) {
        if (res.status == -1 || res.status == 200) res.status = 204;
    });
}

std::string CloudService::ClientAddress(const Request& req) const {
    const auto& proxies = settings_.trustedProxies;
    // The header counts only when the connection comes from a configured proxy; otherwise a client
    // could pick the address it is counted under. From "a, b" the part after the last comma, "b",
    // is taken. With a missing or blank header the proxy's own address is used.
    if (std::find(proxies.begin(), proxies.end(), req.remote_addr) != proxies.end()) {
        // The balancer appends the address it saw; earlier entries are whatever the client claimed.
        std::string forwarded = req.get_header_value("X-Forwarded-For");
        size_t comma = forwarded.rfind(',');
        std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        if (!last.empty()) return last;
    }
    return req.remote_addr;
}

httplib::Server::HandlerResponse CloudService::BeforeRouting(const Request& req, Response& res) {
    if (!settings_.webOrigin.empty()) {
        // Set for other origins as well, because the answer differs by Origin: a cache could
        // otherwise hand the game's page a copy that lacks the allowing header.
        res.set_header("Vary", "Origin");
        if (req.get_header_value("Origin") == settings_.webOrigin) {
            res.set_header("Access-Control-Allow-Origin", settings_.webOrigin);
            // Scripts cannot read ETag across origins unless it is exposed, and the page needs it
            // to send If-Match with its next write.
            res.set_header("Access-Control-Expose-Headers", "ETag");
            if (req.method == "OPTIONS") {
                res.set_header("Access-Control-Allow-Methods", "GET, PUT, POST");
                res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, If-Match");
                res.set_header("Access-Control-Max-Age", "600");
            }
        }
    }
    // Comes after the CORS headers, so that the page's scripts can read this 429 too, and before
    // routing, so that a refused request costs no database connection. Health probes are not
    // counted.
    if (req.path != "/health" && !addresses_.Admit(ClientAddress(req))) {
        res.set_header("Retry-After", std::to_string(AddressRateLimiter::SecondsLeftInMinute()));
        Refuse(res, 429, "too many requests from this address; try again in a minute");
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

// Runs `work` for the holder of a valid token, inside the transaction that identified and counted
// the caller. `work` must commit that transaction, directly or through ReadFor, and fill in the
// answer. With kOwnNode, group 1 of the route must be a user id; routes whose group 1 is a board
// or an achievement have to run without it.
template <class Transaction, bool kOwnNode, class Work>
void CloudService::AsOwner(const Request& req, Response& res, Work work) {
    const std::string token = BearerToken(req);
    if (token.empty()) {
        res.set_header("WWW-Authenticate", "Bearer");
        Refuse(res, 401, "sign in first: the request has no bearer token");
        return;
    }
    try {
        // The outer try also covers a failed Acquire. The inner one lies within the lease's life,
        // so its handlers can discard the connection, and it encloses tx, which is therefore gone
        // before they run.
        auto lease = primary_.Acquire();
        try {
            Transaction tx(*lease);
            // The transaction type decides the lock. A pqxx::work holds the account's row from
            // here to its commit, so writes of one account take turns; reads through
            // nontransaction take no such lock and do not wait for each other.
            constexpr bool kWrite = std::is_same_v<Transaction, pqxx::work>;
            auto caller = AccountStore::Authorize(tx, token, kWrite);
            if (!caller) {
                tx.commit();
                res.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
                Refuse(res, 401, "the token is unknown or has expired; sign in again");
                return;
            }
            // The count includes this request: with a limit of 60 the 60th passes and the 61st is
            // refused.
            if (caller->requestsThisMinute > settings_.requestsPerAccountPerMinute) {
                // Needed although the request is refused. A pqxx::work destroyed without commit
                // rolls back, which would undo the count just made, and refused writes would no
                // longer count against the account. Commit also frees the account's lock. The same
                // holds for the early commits in the write handlers.
                tx.commit();
                res.set_header("Retry-After", std::to_string(AddressRateLimiter::SecondsLeftInMinute()));
                Refuse(res, 429, "too many requests for this account; try again in a minute");
                return;
            }
            if (kOwnNode && caller->subject != req.matches[1].str()) {
                tx.commit();
                Refuse(res, 403, "this token reads and writes only its own account's node");
                return;
            }
            work(tx, *caller);
        } catch (const pqxx::broken_connection&) {
            // A broken connection must not go back to the pool, where the next request would fail
            // on it.
            lease.Discard();
            throw DatabaseUnavailable("the database connection broke");
        } catch (const pqxx::in_doubt_error&) {
            // The connection was lost during commit, so nobody knows whether the write was kept.
            // This is answered here, with a return, because the outer handler says that nothing
            // was changed.
            lease.Discard();
            Refuse(res, 503, "the database went away while committing; read the node to see whether the write is there");
            return;
        } catch (const pqxx::sql_error& e) {
            if (!DatabaseIsAway(e)) throw;
            lease.Discard();
            throw DatabaseUnavailable(e.what());
        }
    } catch (const DatabaseUnavailable& e) {
        ServiceLog::Warn(req.method + " " + req.path + ": " + e.what());
        res.set_header("Retry-After", "1");
        Refuse(res, 503, "the database is unavailable; nothing was changed, try again shortly");
    }
}

template <class Read>
auto CloudService::ReadFor(pqxx::transaction_base& tx, Read read) {
    // Without a replica the read shares the caller's transaction, and the commit ends it. `read`
    // must return finished values in either case, since no transaction is open once this function
    // returns.
    if (!replica_) {
        auto out = read(tx);
        tx.commit();
        return out;
    }
    // Ends the caller's transaction before the replica is asked, so a handler cannot run another
    // statement on `tx` after ReadFor. AsOwner still holds the primary lease meanwhile, so such a
    // request occupies one connection of each pool. A replica can lag, so the answer may be older
    // than a write just reported.
    tx.commit();
    auto lease = replica_->Acquire();
    try {
        pqxx::read_transaction rtx(*lease);
        return read(rtx);
    } catch (const pqxx::broken_connection&) {
        lease.Discard();
        // Turned into DatabaseUnavailable before it reaches AsOwner: a pqxx error would be taken
        // there for a fault of the primary, and its working connection would be discarded.
        throw DatabaseUnavailable("the replica connection broke");
    } catch (const pqxx::sql_error& e) {
        if (!DatabaseIsAway(e)) throw;
        lease.Discard();
        throw DatabaseUnavailable(std::string("the replica: ") + e.what());
    }
}

void CloudService::SignIn(const Request& req, Response& res) {
    // With exceptions switched off, broken JSON gives a discarded value. That is not an object, so
    // it gets the same 400 as a wrong shape.
    Json body = Json::parse(req.body, nullptr, false);
    auto token = body.is_object() ? body.find("accessToken") : body.end();
    if (!body.is_object() || token == body.end() || !token->is_string() || token->get<std::string>().empty()) {
        Refuse(res, 400, "the body must be {\"accessToken\": \"<the login provider's access token>\"}");
        return;
    }
    // Asked before a database connection is taken, so a slow login provider does not keep one from
    // other requests.
    ProfileClient::Profile profile = profiles_.Lookup(token->get<std::string>());
    if (profile.outcome == ProfileClient::Outcome::Refused) {
        Refuse(res, 401, "the login provider does not know this access token");
        return;
    }
    if (profile.outcome == ProfileClient::Outcome::Unreachable) {
        ServiceLog::Warn("sign-in: " + profile.problem);
        Refuse(res, 502, "the login provider cannot be asked now; try again shortly");
        return;
    }
    try {
        auto lease = primary_.Acquire();
        try {
            pqxx::work tx(*lease);
            auto signedIn = AccountStore::SignIn(tx, settings_.loginProvider, profile.id, profile.firstName,
                                                 settings_.tokenLifetimeSeconds);
            // Commit comes before the answer, so the client never holds a token whose digest was
            // not stored.
            tx.commit();
            Answer(res, 200,
                   Json{{"token", signedIn.token},
                        {"accountId", signedIn.publicId},
                        {"userId", profile.id},
                        {"expiresIn", settings_.tokenLifetimeSeconds}});
        } catch (const pqxx::broken_connection&) {
            lease.Discard();
            throw DatabaseUnavailable("the database connection broke");
        } catch (const pqxx::sql_error& e) {
            if (!DatabaseIsAway(e)) throw;
            lease.Discard();
            throw DatabaseUnavailable(e.what());
        }
    } catch (const DatabaseUnavailable& e) {
        ServiceLog::Warn(std::string("sign-in: ") + e.what());
        res.set_header("Retry-After", "1");
        Refuse(res, 503, "the database is unavailable; try again shortly");
    }
}

void CloudService::ReadNode(const Request& req, Response& res) {
    AsOwner<pqxx::nontransaction>(req, res, [&](pqxx::transaction_base& tx, const AccountStore::Caller& caller) {
        AnswerCopy(req, res,
                   ReadFor(tx, [&](pqxx::transaction_base& t) { return SaveStore::Newest(t, caller.accountId); }));
    });
}

void CloudService::WriteNode(const Request& req, Response& res) {
    // Checked and packed before a database connection is taken: a broken body costs the database nothing, and the
    // connection (and the account's lock) is held only for the statements.
    std::string problem = CloudBundle::Check(req.body);
    const std::string packed = problem.empty() ? SaveStore::Pack(req.body) : std::string();
    // The bundle's problem is reported only inside the callback, so a request without a valid
    // token gets 401 and learns nothing about its body.
    AsOwner<pqxx::work>(req, res, [&](pqxx::work& tx, const AccountStore::Caller& caller) {
        if (!problem.empty()) {
            tx.commit();
            Refuse(res, 400, "the body is not a cloud save bundle: " + problem);
            return;
        }
        // Read under the account's lock, so it stays the head until commit and head + 1 cannot be
        // given out twice.
        long long head = caller.headVersion;
        // Without If-Match the write replaces whatever is newest. With it, two devices that both
        // read version 4 cannot overwrite each other: the first writes 5, and the second, still
        // naming "4", gets 412 with the tag "5".
        if (req.has_header("If-Match") && !IfMatchHolds(req.get_header_value("If-Match"), head)) {
            tx.commit();
            res.set_header("ETag", ETag(head));
            Refuse(res, 412, "the node has changed since that version; read it before writing");
            return;
        }
        SaveStore::Write(tx, caller.accountId, head + 1, req.body.size(), packed);
        tx.commit();
        res.set_header("ETag", ETag(head + 1));
        Answer(res, 200, Json{{"version", head + 1}, {"size", req.body.size()}});
    });
}

void CloudService::ListCopies(const Request& req, Response& res) {
    AsOwner<pqxx::nontransaction>(req, res, [&](pqxx::transaction_base& tx, const AccountStore::Caller& caller) {
        auto copies = ReadFor(tx, [&](pqxx::transaction_base& t) { return SaveStore::History(t, caller.accountId); });
        Json list = Json::array();
        for (const auto& c : copies) list.push_back(Json{{"version", c.version}, {"savedAt", c.savedAt}, {"size", c.size}});
        Answer(res, 200, list);
    });
}

void CloudService::ReadCopy(const Request& req, Response& res) {
    // The route admits 1 to 18 digits, and the largest such number is below the long long maximum
    // of about 9.2e18, so stoll can neither overflow nor find no number.
    long long version = std::stoll(req.matches[2].str());
    AsOwner<pqxx::nontransaction>(req, res, [&](pqxx::transaction_base& tx, const AccountStore::Caller& caller) {
        auto copy =
            ReadFor(tx, [&](pqxx::transaction_base& t) { return SaveStore::Version(t, caller.accountId, version); });
        if (!copy) {
            Refuse(res, 404, "no kept copy has that version");
            return;
        }
        AnswerCopy(req, res, std::move(copy));
    });
}

void CloudService::Health(const Request&, Response& res) {
    try {
        // Waits at most half a second for a connection, so that a probe gets its 503 promptly when
        // the pool is exhausted. Only the primary is asked; the replica and Redis do not affect
        // the result.
        auto lease = primary_.Acquire(std::chrono::milliseconds(500));
        try {
            pqxx::nontransaction tx(*lease);
            tx.exec_prepared("health");
            Answer(res, 200, Json{{"status", "ok"}, {"schema", Migrations::Latest()}});
        } catch (const pqxx::failure&) {
            lease.Discard();
            throw DatabaseUnavailable("health check failed");
        }
    } catch (const DatabaseUnavailable&) {
        Refuse(res, 503, "the database is unavailable");
    }
}

namespace {

// The account id serves only to set "me" and is not sent.
Json EntryJson(const LeaderboardStore::Entry& e, long long me) {
    return Json{{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"me", e.accountId == me}};
}

/// A board's answer from its fast copy, with the names from the cache or the database.
Json BoardJson(pqxx::transaction_base& tx, NameCache& cache, const std::string& name, const RedisBoards::Window& window,
               long long me) {
    std::vector<long long> ids;
    for (const auto& p : window.top) ids.push_back(p.accountId);
    for (const auto& p : window.around) ids.push_back(p.accountId);
    std::vector<std::string> names = cache.Names(tx, ids);
    // One counter runs through both lists, in the order the ids were gathered. With 2 top places
    // and 3 around, top takes names 0 and 1 and around takes 2 to 4, so `top` has to be built
    // first.
    size_t next = 0;
    auto places = [&](const std::vector<RedisBoards::Place>& from) {
        Json out = Json::array();
        for (const auto& p : from) out.push_back(EntryJson({p.rank, p.accountId, names[next++], p.score}, me));
        return out;
    };
    Json top = places(window.top);
    Json around = places(window.around);
    Json mine = window.me ? Json{{"rank", window.me->rank}, {"score", window.me->score}} : Json(nullptr);
    return Json{{"board", name}, {"top", std::move(top)}, {"me", std::move(mine)}, {"around", std::move(around)}};
}

/// A whole number from the query within [lowest, highest], `fallback` when absent; none when it is not one.
std::optional<int> QueryNumber(const Request& req, const char* name, int fallback, int lowest, int highest) {
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    // At most four digits reach stoi, so it cannot throw; a sign, a blank or a fraction is
    // refused. The fallback is returned without a range check, so callers must pass a valid one.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int value = std::stoi(text);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

}  // namespace

void CloudService::UnlockAchievement(const Request& req, Response& res) {
    const std::string id = req.matches[1].str();
    AsCaller<pqxx::work>(req, res, [&](pqxx::work& tx, const AccountStore::Caller& caller) {
        auto unlock = AchievementStore::UnlockStep(tx, caller.accountId, id);
        // Commits for an unknown identifier too, so that the request still counts against the
        // account.
        tx.commit();
        if (!unlock) {
            Refuse(res, 404, "no achievement has the identifier " + id);
            return;
        }
        Answer(res, 200, Json{{"id", id}, {"unlockedAt", unlock->unlockedAt}, {"newlyUnlocked", unlock->newly}});
    });
}

void CloudService::ListAchievements(const Request& req, Response& res) {
    AsCaller<pqxx::nontransaction>(req, res, [&](pqxx::transaction_base& tx, const AccountStore::Caller& caller) {
        auto unlocked = ReadFor(tx, [&](pqxx::transaction_base& t) { return AchievementStore::List(t, caller.accountId); });
        Json list = Json::array();
        for (const auto& u : unlocked)
            list.push_back(Json{{"id", u.id}, {"trophy", u.trophy}, {"step", u.step}, {"unlockedAt", u.unlockedAt}});
        Answer(res, 200, Json{{"achievements", std::move(list)}});
    });
}

void CloudService::SubmitScore(const Request& req, Response& res) {
    const std::string name = req.matches[1].str();
    Json body = Json::parse(req.body, nullptr, false);
    auto score = body.is_object() ? body.find("score") : body.end();
    // The JSON library keeps non-negative integers as unsigned, so one above the signed maximum
    // passes the integer test and would wrap in get<long long>. A fraction such as 3.0, or a
    // number too large for 64 bits, is parsed as floating point and fails the test.
    bool whole = body.is_object() && score != body.end() && score->is_number_integer() &&
                 !(score->is_number_unsigned() && score->get<unsigned long long>() > 9223372036854775807ULL);
    // The order matters: `score` may be the end iterator, and only `whole` guarantees a value to
    // read. The lowest long long is refused as well, the one value whose negation overflows.
    if (!whole || score->get<long long>() == std::numeric_limits<long long>::min()) {
        Refuse(res, 400, "the body must be {\"score\": <a whole number that fits in 64 bits>}");
        return;
    }
    const long long value = score->get<long long>();
    AsCaller<pqxx::work>(req, res, [&](pqxx::work& tx, const AccountStore::Caller& caller) {
        auto board = LeaderboardStore::Board(tx, name);
        if (!board) {
            tx.commit();
            Refuse(res, 404, "no leaderboard has the identifier " + name);
            return;
        }
        auto kept = LeaderboardStore::Submit(tx, *board, caller.accountId, value);
        tx.commit();
        // Done after the commit, so Redis never receives a score that PostgreSQL rolled back. It
        // is passed the best score kept, which can be an earlier one than the score just sent.
        if (boards_ && kept.reachedMicros) boards_->Keep(*board, caller.accountId, kept.best, *kept.reachedMicros);
        Answer(res, 200, Json{{"board", name}, {"best", kept.best}, {"improved", kept.improved}});
    });
}

void CloudService::ReadBoard(const Request& req, Response& res) {
    const std::string name = req.matches[1].str();
    // Checked before a connection is taken. Zero is allowed for both and leaves that list empty.
    auto top = QueryNumber(req, "top", kMaxTop, 0, kMaxTop);
    auto around = QueryNumber(req, "around", 5, 0, kMaxAround);
    if (!top || !around) {
        Refuse(res, 400, "top is 0 to " + std::to_string(kMaxTop) + " places and around 0 to " +
                             std::to_string(kMaxAround) + " on each side");
        return;
    }
    AsCaller<pqxx::nontransaction>(req, res, [&](pqxx::transaction_base& tx, const AccountStore::Caller& caller) {
        Json answer;
        bool known = ReadFor(tx, [&](pqxx::transaction_base& t) {
            auto board = LeaderboardStore::Board(t, name);
            if (!board) return false;
            // Falls through to the SQL queries when Redis is not configured or Read gives no
            // result, so the board can still be answered from PostgreSQL in the same shape.
            if (auto fast = boards_ ? boards_->Read(*board, caller.accountId, *top, *around) : std::nullopt) {
                answer = BoardJson(t, names_, name, *fast, caller.accountId);
                return true;
            }
            Json first = Json::array();
            for (const auto& e : LeaderboardStore::Top(t, *board, *top)) first.push_back(EntryJson(e, caller.accountId));
            Json near = Json::array();
            Json me = nullptr;
            // A player without a standing on this board gets null for "me" and an empty "around",
            // since there is no place to look around from.
            if (auto mine = LeaderboardStore::Standing(t, *board, caller.accountId)) {
                me = Json{{"rank", mine->rank}, {"score", mine->score}};
                if (*around > 0)
                    for (const auto& e : LeaderboardStore::Around(t, *board, *mine, *around))
                        near.push_back(EntryJson(e, caller.accountId));
            }
            answer = Json{{"board", name}, {"top", std::move(first)}, {"me", std::move(me)}, {"around", std::move(near)}};
            return true;
        });
        if (!known) {
            Refuse(res, 404, "no leaderboard has the identifier " + name);
            return;
        }
        Answer(res, 200, answer);
    });
}

}  // namespace qv::cloud
