// The login's steps: listener, authorization page, redirect, token exchange.
#include "services/OAuthLogin.h"

#include "platform/Device.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/net/HttpClient.h"

namespace qv {

namespace {
constexpr const char* kPage =
    "<!doctype html><meta charset=utf-8><title>Quorvandell</title>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:20%\">"
    "<h1>Logged in</h1><p>You can close this page and go back to the game.</p>";

// Joins the fields as "a=x&b=y", for the authorization query and the token request's body alike.
// Only values are escaped, so keys must be plain literals.
std::string Form(std::initializer_list<std::pair<const char*, std::string>> fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out += '&';
        out += key;
        out += '=';
        out += HttpClient::Escape(value);
    }
    return out;
}
}  // namespace

// Runs up to the point where the provider has been asked; OnRedirect takes over when the listener
// reports. `done_` is stored before the first check because Finish delivers through it, and each
// early failure ends there.
void OAuthLogin::Start(const DeploymentSettings::Cloud& cloud, const std::string& headlessUser, Done done) {
    Cancel();
    cloud_ = cloud;
    done_ = std::move(done);
    if (cloud_.loginAuthorizeUrl.empty() || cloud_.loginTokenUrl.empty() || cloud_.loginClientId.empty()) {
        Finish({false, {}, "the login provider is not configured (cloud.loginAuthorizeUrl, loginTokenUrl, loginClientId)"});
        return;
    }
    // Pkce throws when the system gives no random bytes; that becomes a failed result here. The 16
    // bytes of state make 22 characters of base64url.
    try {
        pkce_ = Pkce::Make();
        state_ = Pkce::RandomText(16);
    } catch (const std::exception& e) {
        Finish({false, {}, e.what()});
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // The listener must be running before the address is built, since the address carries its
    // uri().
    if (!redirect_.Start(kRedirectPath, cloud_.loginTimeoutSeconds, kPage, [this, alive](LoopbackRedirect::Result r) {
            if (alive.lock()) OnRedirect(std::move(r));
        })) {
        Finish({false, {}, "no loopback listener for the login's redirect"});
        return;
    }
    // A configured address that already has a query is extended with "&", otherwise the query is
    // opened with "?".
    authorizeUrl_ = cloud_.loginAuthorizeUrl + (cloud_.loginAuthorizeUrl.find('?') == std::string::npos ? "?" : "&") +
                    Form({{"response_type", "code"},
                          {"client_id", cloud_.loginClientId},
                          {"redirect_uri", redirect_.uri()},
                          {"code_challenge", pkce_.challenge},
                          {"code_challenge_method", "S256"},
                          {"state", state_},
                          {"scope", kScope}});
    if (headlessUser.empty()) {
        if (!Device::OpenUrl(authorizeUrl_)) Finish({false, {}, "the browser cannot be opened for the login"});
        return;
    }
    // The browser's part, played by the game itself: the authorization page for the test user, then its redirect.
    HttpRequest ask;
    ask.url = authorizeUrl_ + "&login_hint=" + HttpClient::Escape(headlessUser);
    ask.timeoutSeconds = cloud_.requestTimeoutSeconds;
    HttpClient::Send(std::move(ask), [this, alive](HttpResponse res) {
        // The answer may come after this object is gone, so `alive` is tested before active()
        // reads a member.
        if (!alive.lock() || !active()) return;
        const std::string location = res.Header("location");
        // Only a 302 to this login's own listener is followed. The "?" in the prefix keeps out a
        // longer path that merely begins with the same text. A status of 0 means there was no
        // answer, and the client's error text is reported instead.
        if (res.status != 302 || location.rfind(redirect_.uri() + "?", 0) != 0) {
            Finish({false, {}, res.status ? "the authorization page answered " + std::to_string(res.status) + " for the test user"
                                          : res.error});
            return;
        }
        HttpRequest follow;
        follow.url = location;
        follow.timeoutSeconds = cloud_.requestTimeoutSeconds;
        // The listener takes the redirect and reports it; this answer is only the page a browser would show.
        HttpClient::Send(std::move(follow), [](HttpResponse) {});
    });
}

void OAuthLogin::OnRedirect(LoopbackRedirect::Result r) {
    if (!active()) return;
    if (r.timedOut) {
        Finish({false, {}, "the login was not finished in the browser within " +
                               std::to_string(static_cast<int>(cloud_.loginTimeoutSeconds)) + " s"});
        return;
    }
    // Compared before anything else in the query is used. A redirect without a state reads as
    // empty text, which never equals the generated one.
    if (r.query["state"] != state_) {
        Finish({false, {}, "the login's redirect carries another state: it is not the answer to this login"});
        return;
    }
    if (r.query.count("error")) {
        Finish({false, {}, "the login provider refused: " + r.query["error"]});
        return;
    }
    const std::string code = r.query["code"];
    if (code.empty()) {
        Finish({false, {}, "the login's redirect carries no code"});
        return;
    }
    // The redirect address must be the same one the authorization request named, and the verifier
    // proves that this exchange belongs to the challenge sent there. The code alone is not enough
    // for a provider that checks PKCE.
    HttpRequest exchange;
    exchange.method = "POST";
    exchange.url = cloud_.loginTokenUrl;
    exchange.timeoutSeconds = cloud_.requestTimeoutSeconds;
    exchange.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    exchange.body = Form({{"grant_type", "authorization_code"},
                          {"code", code},
                          {"redirect_uri", redirect_.uri()},
                          {"client_id", cloud_.loginClientId},
                          {"code_verifier", pkce_.verifier}});
    std::weak_ptr<int> alive = alive_;
    HttpClient::Send(std::move(exchange), [this, alive](HttpResponse res) {
        if (!alive.lock() || !active()) return;
        if (res.status != 200) {
            Finish({false, {}, res.status ? "the token exchange answered " + std::to_string(res.status) : res.error});
            return;
        }
        // A body that is not JSON parses to a discarded value instead of throwing, and falls into
        // the same failure as a missing, non-text or empty token.
        Json body = Json::parse(res.body, nullptr, false);
        auto token = body.is_object() ? body.find("access_token") : body.end();
        if (!body.is_object() || token == body.end() || !token->is_string() || token->get<std::string>().empty()) {
            Finish({false, {}, "the token exchange answered no access token"});
            return;
        }
        Finish({true, token->get<std::string>(), {}});
    });
}

// The single way a login ends with a result. The callback is moved out and `done_` emptied first,
// so active() is false at once and a second Finish delivers nothing; the verifier and state are
// dropped and the listener stopped.
void OAuthLogin::Finish(Result result) {
    Done done = std::move(done_);
    done_ = {};
    pkce_ = {};
    state_.clear();
    redirect_.Cancel();
    if (!done) return;
    // Always delivered between frames, also when the login could not even start.
    std::weak_ptr<int> alive = alive_;
    // The task owns the callback and the result, so it needs no member of this object; it is
    // skipped if the object is destroyed before it runs.
    MainThread::Post([alive, done = std::move(done), result = std::move(result)]() mutable {
        if (alive.lock()) done(std::move(result));
    });
}

// Clears the same state as Finish but delivers nothing. A result Finish has already posted is not
// withdrawn, because the task holds its own callback.
void OAuthLogin::Cancel() {
    done_ = {};
    pkce_ = {};
    state_.clear();
    redirect_.Cancel();
}

}  // namespace qv
