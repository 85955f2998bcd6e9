// The login stand-in. It checks what a real provider checks (client id, registered redirect, PKCE S256, single-use
// codes, token expiry) so that the game's side is tested against the same refusals.
#include "LoginStandIn.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <sstream>

#include "Crypto.h"

namespace qv::cloud {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// An authorization code is exchanged within seconds of the redirect.
constexpr auto kCodeLifetime = std::chrono::seconds(60);

// Only fills in the response, so each caller has to return straight after it.
void OAuthError(httplib::Response& res, int status, const std::string& error, const std::string& why) {
    res.status = status;
    res.set_content(Json{{"error", error}, {"error_description", why}}.dump(), "application/json");
}

/// Native apps receive the code on a loopback address of their own (the app's local listener), over plain HTTP.
bool IsLoopbackRedirect(const std::string& uri) {
    // After the host only a port, a path or the end may follow, so a longer host name that merely
    // begins with localhost does not match. The expression is static because building a std::regex
    // is costly.
    static const std::regex loopback(R"(^http://(127\.0\.0\.1|\[::1\]|localhost)(:[0-9]{1,5})?(/[^#]*)?$)");
    return std::regex_match(uri, loopback);
}

// Quotes are replaced too, so the result fits inside an attribute as well as between tags. Working
// in one pass keeps the ampersands it writes from being escaped again.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Bytes are taken as unsigned: a negative char would be undefined for isalnum and would give a
// wrong index into kHex.
std::string QueryEscape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high half of the byte comes first: a slash is 0x2F, so it turns into %2F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

// server_ is built from settings_, not from the moved-out parameter, so the class must declare
// settings_ before server_: members are initialised in that order. The handlers keep this, so the
// object must stay in place while the server runs.
LoginStandIn::LoginStandIn(Settings settings)
    : settings_(std::move(settings)), server_(settings_.certificateFile, settings_.privateKeyFile, 64) {
    server_.Get("/oauth/authorize", [this](const httplib::Request& req, httplib::Response& res) { Authorize(req, res); });
    server_.Post("/oauth/token", [this](const httplib::Request& req, httplib::Response& res) { Token(req, res); });
    server_.Get("/me", [this](const httplib::Request& req, httplib::Response& res) { Me(req, res); });
    server_.set_payload_max_length(64 * 1024);
    if (!settings_.webOrigin.empty()) {
        // The game's page exchanges its code and reads the profile from its own origin; no other origin's
        // scripts may read those answers.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // Unhandled passes the request on to the normal routes, and headers set here stay on
            // the response they fill in.
            if (req.path != "/oauth/token" && req.path != "/me") return httplib::Server::HandlerResponse::Unhandled;
            // Set whether or not the origin matches, so that a cache does not reuse the answer to
            // one origin for another.
            res.set_header("Vary", "Origin");
            if (req.get_header_value("Origin") == settings_.webOrigin) {
                res.set_header("Access-Control-Allow-Origin", settings_.webOrigin);
                // A browser asks with OPTIONS before it sends an Authorization header across
                // origins; it may remember this answer for 600 seconds.
                if (req.method == "OPTIONS") {
                    res.set_header("Access-Control-Allow-Methods", "GET, POST");
                    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Accept");
                    res.set_header("Access-Control-Max-Age", "600");
                }
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // The path is a regular expression covering both endpoints. Other origins get the 204 too,
        // but without the allow headers, so their browser stops there.
        server_.Options("/oauth/token|/me", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    }
}

bool LoginStandIn::AllowedRedirect(const std::string& uri) const {
    if (IsLoopbackRedirect(uri)) return true;
    // A page's return page: on exactly the configured origin, any path, no fragment.
    const std::string& origin = settings_.webOrigin;
    // The character after the origin must be a slash, or a longer host name starting with the same
    // text would pass. The bare origin without a slash is refused.
    return !origin.empty() && uri.size() > origin.size() && uri.compare(0, origin.size(), origin) == 0 &&
           uri[origin.size()] == '/' && uri.find('#') == std::string::npos;
}

// Throws on the first bad entry instead of passing over it, so a damaged list is noticed at once.
// An empty list is accepted.
std::vector<LoginStandIn::User> LoginStandIn::ReadUsers(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": the test users cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error gives a discarded value, which is no array either, so
    // the check below catches both cases.
    Json list = Json::parse(text.str(), nullptr, false);
    if (!list.is_array()) throw std::runtime_error(path + ": the test users are not a JSON list");
    std::vector<User> users;
    for (const auto& u : list) {
        // The order matters: on a const object, operator[] with a missing key is undefined, so
        // contains has to come first.
        if (!u.is_object() || !u.contains("id") || !u["id"].is_string() || !u.contains("first_name") ||
            !u["first_name"].is_string())
            throw std::runtime_error(path + ": each test user needs a text \"id\" and \"first_name\"");
        users.push_back({u["id"].get<std::string>(), u["first_name"].get<std::string>()});
    }
    return users;
}

// The result is -1 without trying the port when the server is not valid, as after a certificate or
// key that could not be loaded.
int LoginStandIn::Bind() { return server_.is_valid() ? server_.Bind(settings_.host, settings_.port) : -1; }
// Needs a successful Bind first, and blocks until Stop is called from another thread.
bool LoginStandIn::Run() { return server_.listen_after_bind(); }
void LoginStandIn::Stop() { server_.stop(); }

// The pointer leads into settings_.users, so it holds only while that list is unchanged. With a
// duplicate id the first entry wins.
const LoginStandIn::User* LoginStandIn::FindUser(const std::string& id) const {
    for (const auto& u : settings_.users)
        if (u.id == id) return &u;
    return nullptr;
}

// One route does two jobs: without a known login_hint it shows the list of users, and a link there
// leads back here with the hint, which then issues the code.
void LoginStandIn::Authorize(const httplib::Request& req, httplib::Response& res) {
    const std::string redirect = req.get_param_value("redirect_uri");
    // Until the client and its redirect are known good, errors are shown here and never sent anywhere.
    if (req.get_param_value("client_id") != settings_.clientId) {
        OAuthError(res, 400, "unauthorized_client", "unknown client_id");
        return;
    }
    if (!AllowedRedirect(redirect)) {
        OAuthError(res, 400, "invalid_request",
                   "redirect_uri must be an http:// loopback address or on the game page's configured origin");
        return;
    }
    if (req.get_param_value("response_type") != "code") {
        OAuthError(res, 400, "unsupported_response_type", "only response_type=code is served");
        return;
    }
    const std::string challenge = req.get_param_value("code_challenge");
    // A SHA-256 digest has 32 bytes, and base64url without padding writes them in 43 characters,
    // so any other length cannot be an S256 challenge.
    if (req.get_param_value("code_challenge_method") != "S256" || challenge.size() != 43) {
        OAuthError(res, 400, "invalid_request", "PKCE with code_challenge_method=S256 is required");
        return;
    }
    const std::string hint = req.get_param_value("login_hint");
    const User* user = FindUser(hint);
    if (!user) {
        // The sign-in page: one link per test user, each carrying the request on with its login_hint.
        std::string query;
        // login_hint is left out on purpose, because each link adds its own. Other parameters not
        // listed here are dropped.
        for (const char* key : {"response_type", "client_id", "redirect_uri", "code_challenge", "code_challenge_method",
                                "state", "scope"}) {
            if (!req.has_param(key)) continue;
            query += std::string(query.empty() ? "" : "&") + key + "=" + QueryEscape(req.get_param_value(key));
        }
        std::string page = "<!doctype html><meta charset=utf-8><title>Sign in (test users)</title>"
                           "<h1>Sign in as a test user</h1><ul>";
        for (const auto& u : settings_.users) {
            // Two layers of escaping: values are escaped for the URL first, then the whole query
            // for the attribute, which turns its & into &amp;.
            page += "<li><a href=\"/oauth/authorize?" + HtmlEscape(query) + "&amp;login_hint=" +
                    HtmlEscape(QueryEscape(u.id)) + "\">" + HtmlEscape(u.firstName) + " (" + HtmlEscape(u.id) +
                    ")</a></li>";
            // The loop variable is a reference into the vector, so the subtraction gives its
            // index; index 49 ends the list after 50 links.
            if (&u - settings_.users.data() >= 49) break;  // generated load-test users need no links
        }
        page += "</ul>";
        res.status = 200;
        res.set_content(page, "text/html; charset=utf-8");
        return;
    }
    std::string code = Crypto::RandomToken(24);
    {
        std::lock_guard lock(mutex_);
        auto now = Clock::now();
        // Codes that nobody exchanged are cleared whenever a new one is issued, so the map does
        // not keep them for good.
        std::erase_if(grants_, [&](const auto& g) { return g.second.expires < now; });
        // The challenge and redirect are kept with the code because Token has to compare them with
        // what the client sends later.
        grants_[code] = Grant{user->id, challenge, redirect, now + kCodeLifetime};
    }
    // A redirect that already has a query gets the code after &, otherwise a ? opens one.
    std::string location = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code;
    if (req.has_param("state")) location += "&state=" + QueryEscape(req.get_param_value("state"));
    res.set_redirect(location, 302);
    // The Location header carries the code, so the answer must not be cached.
    res.set_header("Cache-Control", "no-store");
}

// Turns a code from Authorize into an access token for Me. The code is taken out before the other
// checks, so a request that fails one of them must start again at Authorize.
void LoginStandIn::Token(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    if (req.get_param_value("grant_type") != "authorization_code") {
        OAuthError(res, 400, "unsupported_grant_type", "only authorization_code is served");
        return;
    }
    Grant grant;
    {
        // Finding and erasing happen under one lock, so of two requests with the same code only
        // one gets the grant. The copy lets the checks below run without the lock.
        std::lock_guard lock(mutex_);
        auto it = grants_.find(req.get_param_value("code"));
        if (it == grants_.end()) {
            OAuthError(res, 400, "invalid_grant", "the code is unknown or was used already");
            return;
        }
        grant = it->second;
        grants_.erase(it);  // a code is spent by its first use, right or wrong
    }
    if (grant.expires < Clock::now()) {
        OAuthError(res, 400, "invalid_grant", "the code has expired");
        return;
    }
    // The redirect is compared as plain text, so even a differing trailing slash is refused.
    if (req.get_param_value("client_id") != settings_.clientId || req.get_param_value("redirect_uri") != grant.redirectUri) {
        OAuthError(res, 400, "invalid_grant", "client_id or redirect_uri differ from the authorization request");
        return;
    }
    // The client shows that it began the flow: hashing its verifier must give the challenge that
    // Authorize stored.
    if (!Crypto::SameSecret(Crypto::Sha256Base64Url(req.get_param_value("code_verifier")), grant.challenge)) {
        OAuthError(res, 400, "invalid_grant", "the code_verifier does not match the code_challenge");
        return;
    }
    std::string token = Crypto::RandomToken(32);
    {
        std::lock_guard lock(mutex_);
        auto now = Clock::now();
        std::erase_if(tokens_, [&](const auto& t) { return t.second.expires < now; });
        // The map is keyed by the token's hash, not the token itself, so Me has to hash what it
        // receives in the same way to find it.
        tokens_[Crypto::Sha256Hex(token)] = Issued{grant.userId, now + std::chrono::seconds(settings_.tokenLifetimeSeconds)};
    }
    res.status = 200;
    res.set_content(
        Json{{"access_token", token}, {"token_type", "Bearer"}, {"expires_in", settings_.tokenLifetimeSeconds}}.dump(),
        "application/json");
}

void LoginStandIn::Me(const httplib::Request& req, httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    const std::string scheme = "Bearer ";
    std::string userId;
    // rfind with position 0 looks only at the start of the header, and the scheme must match
    // exactly, capitals and space included.
    if (header.rfind(scheme, 0) == 0) {
        std::lock_guard lock(mutex_);
        auto it = tokens_.find(Crypto::Sha256Hex(header.substr(scheme.size())));
        // The id is copied while the lock is held, since another request may erase the entry
        // afterwards.
        if (it != tokens_.end() && it->second.expires > Clock::now()) userId = it->second.userId;
    }
    // A missing header, an unknown or expired token and an id no longer in the list all end in the
    // same 401.
    const User* user = userId.empty() ? nullptr : FindUser(userId);
    if (!user) {
        res.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        OAuthError(res, 401, "invalid_token", "the access token is unknown or has expired");
        return;
    }
    Json profile{{"id", user->id}};
    // The name is given only on request; fields=id,first_name matches because the text is searched
    // as a whole.
    if (req.get_param_value("fields").find("first_name") != std::string::npos) profile["first_name"] = user->firstName;
    res.status = 200;
    res.set_content(profile.dump(), "application/json");
}

}  // namespace qv::cloud
