// Requests of the games service, their answers checked before anything is shown.
#include "services/CloudGamesClient.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/net/HttpClient.h"
#include "services/DeploymentSettings.h"
#include "services/FacebookManager.h"

namespace qv {

namespace {
// Signs in to the games service with the login's access token, sends achievement and leaderboard
// requests with the token it gets back, and turns the JSON answers into entries or a plain
// failure. The signed-in requests give SendSignedIn a builder instead of a finished request,
// because a refused token leads through SignIn to a second build with the new one. That token is
// the state the requests share; while it is empty they go out without an Authorization header.
// Answers may arrive after the client is gone, so the callbacks watch alive_ before they touch a
// member.
constexpr const char* kTag = "games service: ";

// An empty token leaves the Authorization header out, which the sign-in relies on.
HttpRequest Request(const std::string& method, const std::string& path, const std::string& token) {
    const auto& cloud = DeploymentSettings::Get().cloud;
    HttpRequest request;
    request.method = method;
    request.url = cloud.serviceUrl + path;
    request.timeoutSeconds = cloud.requestTimeoutSeconds;
    request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

/// Why a request failed, for the log: its status or why there was no answer; never a header or a body.
std::string Failure(const HttpResponse& res) {
    return res.status == 0 ? res.error : "answered " + std::to_string(res.status);
}

// Rank and score are required and have to be JSON integers, so a score written 12.0 is refused. A
// missing or mistyped name or "me" is tolerated and keeps the entry's default.
std::optional<BoardEntry> Place(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto rank = j.find("rank"), score = j.find("score"), name = j.find("name");
    if (rank == j.end() || !rank->is_number_integer() || score == j.end() || !score->is_number_integer()) return std::nullopt;
    BoardEntry e;
    e.rank = rank->get<std::int64_t>();
    e.score = score->get<std::int64_t>();
    if (name != j.end() && name->is_string()) e.name = name->get<std::string>();
    if (auto me = j.find("me"); me != j.end() && me->is_boolean()) e.me = me->get<bool>();
    return e;
}

// One bad entry refuses the whole list. `out` may then already hold the entries before it, so the
// caller has to drop it on false.
bool Places(const Json& list, std::vector<BoardEntry>& out) {
    if (!list.is_array()) return false;
    for (const Json& j : list) {
        auto e = Place(j);
        if (!e) return false;
        out.push_back(std::move(*e));
    }
    return true;
}
}  // namespace

std::optional<std::vector<AchievementUnlock>> CloudGamesClient::ParseAchievements(const std::string& body) {
    // Parsed without exceptions: broken JSON gives a discarded value, which is no object and so
    // takes the same refusal as a wrong shape.
    Json j = Json::parse(body, nullptr, false);
    auto list = j.is_object() ? j.find("achievements") : j.end();
    if (list == j.end() || !list->is_array()) {
        Log::Warn(std::string(kTag) + "the achievements answer is not a list of achievements");
        return std::nullopt;
    }
    // An empty list is a valid answer and returns an empty vector, distinct from the nullopt of a
    // refused one.
    std::vector<AchievementUnlock> out;
    for (const Json& a : *list) {
        if (!a.is_object() || !a.contains("id") || !a["id"].is_string() || !a.contains("unlockedAt") ||
            !a["unlockedAt"].is_string()) {
            Log::Warn(std::string(kTag) + "the achievements answer holds an entry without its id and date");
            return std::nullopt;
        }
        out.push_back({a["id"].get<std::string>(), a["unlockedAt"].get<std::string>()});
    }
    return out;
}

std::optional<BoardPage> CloudGamesClient::ParseBoard(const std::string& board, const std::string& body) {
    Json j = Json::parse(body, nullptr, false);
    BoardPage page{board};
    // The order matters: each `contains` guards the lookup after it. "me" has to be present too,
    // but may be null for a player without a place on the board.
    bool ok = j.is_object() && j.contains("top") && Places(j["top"], page.top) && j.contains("around") &&
              Places(j["around"], page.around) && j.contains("me");
    if (ok && !j["me"].is_null()) {
        Json me = j["me"];
        // The player's own entry is marked here whatever the answer says, because Place reads the
        // mark from the entry itself.
        if (me.is_object()) me["me"] = true;
        page.me = Place(me);
        ok = page.me.has_value();
    }
    if (!ok) {
        Log::Warn(std::string(kTag) + "the answer for leaderboard " + board + " is not a board");
        return std::nullopt;
    }
    return page;
}

void CloudGamesClient::Authenticate(Done done) { SignIn(std::move(done)); }

void CloudGamesClient::SignIn(Done done) {
    FacebookManager* login = FacebookManager::Instance();
    const std::string access = login ? login->AccessToken() : std::string();
    // The games service signs in on the account's login: without one there is nobody to sign in.
    if (access.empty() || DeploymentSettings::Get().cloud.serviceUrl.empty()) {
        // Called before SignIn returns, unlike the outcomes below, which come with the answer.
        done(false);
        return;
    }
    HttpRequest request = Request("POST", "/v1/signin", "");
    request.body = Json{{"accessToken", access}}.dump();
    std::weak_ptr<int> alive = alive_;
    HttpClient::Send(std::move(request), [this, alive, done = std::move(done)](HttpResponse res) {
        // Once the client is gone the sign-in ends silently and `done` is not called.
        if (!alive.lock()) return;
        // An answer other than 200 becomes a null value, so it fails the token test below and is
        // logged with its status.
        Json body = res.status == 200 ? Json::parse(res.body, nullptr, false) : Json();
        auto token = body.is_object() ? body.find("token") : body.end();
        if (token == body.end() || !token->is_string() || token->get<std::string>().empty()) {
            Log::Warn(std::string(kTag) + "the sign-in failed: " + (res.status == 200 ? "no token in the answer" : Failure(res)));
            done(false);
            return;
        }
        // Stored before `done` runs, because SendSignedIn builds the repeated request from it
        // there. A failed sign-in leaves the former token in place.
        token_ = token->get<std::string>();
        done(true);
    });
}

// `make` can run twice, first with the current token and again after a renewal, so it has to build
// a complete request each time and own what it captures.
void CloudGamesClient::SendSignedIn(std::function<HttpRequest(const std::string& token)> make,
                                    std::function<void(HttpResponse)> done) {
    std::weak_ptr<int> alive = alive_;
    HttpClient::Send(make(token_), [this, alive, make, done = std::move(done)](HttpResponse res) mutable {
        // The service's sign-in lasts an hour, a session of the market longer: a refused token is renewed on the
        // login once, and the request sent again; the first refusal stands when the renewal fails.
        if (res.status != 401 || !alive.lock()) {
            // Also taken when the client is gone: the caller still gets the answer, just without a
            // renewal. The callbacks the requests below pass in use no member of the client.
            done(std::move(res));
            return;
        }
        SignIn([this, alive, make = std::move(make), done = std::move(done), res = std::move(res)](bool ok) mutable {
            if (!ok || !alive.lock()) {
                done(std::move(res));
                return;
            }
            // `done` is passed on directly, so a second 401 goes to the caller and cannot start
            // another renewal.
            HttpClient::Send(make(token_), std::move(done));
        });
    });
}

void CloudGamesClient::UnlockAchievement(const std::string& id, Done done) {
    // Captures the id by value, since the builder may run again long after this call has returned.
    auto make = [id](const std::string& token) {
        // Escaped so that a slash or question mark in the id stays inside its path segment.
        return Request("PUT", "/v1/games/achievements/" + HttpClient::Escape(id), token);
    };
    SendSignedIn(make, [done = std::move(done)](HttpResponse res) {
        if (res.status != 200) Log::Warn(std::string(kTag) + "an achievement unlock failed: " + Failure(res));
        // Only 200 counts as success; another 2xx status is reported as a failure.
        done(res.status == 200);
    });
}

// The outcome reaches the callback alone; a refused score is not logged here.
void CloudGamesClient::SubmitScore(const std::string& board, std::int64_t score, Done done) {
    auto make = [board, score](const std::string& token) {
        HttpRequest request = Request("POST", "/v1/games/leaderboards/" + HttpClient::Escape(board) + "/scores", token);
        request.body = Json{{"score", score}}.dump();
        return request;
    };
    SendSignedIn(make, [done = std::move(done)](HttpResponse res) { done(res.status == 200); });
}

// The callback gets nullopt both for a failed request and for an unreadable answer, and an empty
// list when nothing is unlocked yet.
void CloudGamesClient::LoadAchievements(std::function<void(std::optional<std::vector<AchievementUnlock>>)> done) {
    auto make = [](const std::string& token) { return Request("GET", "/v1/games/achievements", token); };
    SendSignedIn(make, [done = std::move(done)](HttpResponse res) {
        if (res.status != 200) {
            Log::Warn(std::string(kTag) + "the achievements could not be read: " + Failure(res));
            done(std::nullopt);
            return;
        }
        done(ParseAchievements(res.body));
    });
}

// The board's name is escaped for the address only; the page and the log carry it as given.
void CloudGamesClient::LoadBoard(const std::string& board, std::function<void(std::optional<BoardPage>)> done) {
    auto make = [board](const std::string& token) {
        return Request("GET", "/v1/games/leaderboards/" + HttpClient::Escape(board) + "?top=100&around=2", token);
    };
    SendSignedIn(make, [board, done = std::move(done)](HttpResponse res) {
        if (res.status != 200) {
            Log::Warn(std::string(kTag) + "leaderboard " + board + " could not be read: " + Failure(res));
            done(std::nullopt);
            return;
        }
        done(ParseBoard(board, res.body));
    });
}

}  // namespace qv
