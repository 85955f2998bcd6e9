// The login stand-in refuses what a real provider refuses, so the game's login is tested against those refusals.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CloudClient.h"
#include "CloudWorld.h"
#include "Crypto.h"

namespace qv::cloud::test {
namespace {

struct Flow {
    std::string clientId = CloudWorld::Get().clientId;
    std::string redirect = "http://127.0.0.1:49152/callback";
    std::string challengeMethod = "S256";
    std::string user = "1001";
    std::string verifier = Crypto::RandomToken(32);
    std::string tokenVerifier;  // empty: the same as `verifier`
    std::string tokenRedirect;  // empty: the same as `redirect`
    bool reuseCode = false;
};

/// Runs the authorize and token steps; returns the status of the step that refused, or 200 with the access token.
std::pair<int, std::string> RunFlow(const Flow& f) {
    httplib::Client login("https://127.0.0.1:" + std::to_string(CloudWorld::Get().loginPort));
    login.set_ca_cert_path(CloudWorld::Get().caFile.c_str());
    httplib::Params query{{"response_type", "code"},
                          {"client_id", f.clientId},
                          {"redirect_uri", f.redirect},
                          {"code_challenge", Crypto::Sha256Base64Url(f.verifier)},
                          {"code_challenge_method", f.challengeMethod},
                          {"login_hint", f.user}};
    auto authorize = login.Get("/oauth/authorize", query, httplib::Headers{}, httplib::Progress{});
    // Negative results are not HTTP statuses: -1 means no answer came and -2 that the redirect
    // went somewhere unexpected. Neither can equal a status the tests expect.
    if (!authorize) return {-1, ""};
    if (authorize->status != 302) return {authorize->status, authorize->body};
    std::string location = authorize->get_header_value("Location");
    // Searching backwards from position 0 can only match at the start, so the code must come back
    // to exactly the redirect that was asked for.
    if (location.rfind(f.redirect + "?code=", 0) != 0) return {-2, location};
    // The code runs from after `code=` to the next `&`, or to the end if there is none:
    // `?code=abc&state=s1` gives abc.
    std::string code = location.substr(location.find("code=") + 5);
    code = code.substr(0, code.find('&'));
    httplib::Params form{{"grant_type", "authorization_code"},
                         {"code", code},
                         {"redirect_uri", f.tokenRedirect.empty() ? f.redirect : f.tokenRedirect},
                         {"client_id", f.clientId},
                         {"code_verifier", f.tokenVerifier.empty() ? f.verifier : f.tokenVerifier}};
    // The first exchange uses the code up and its answer is dropped, so the status returned is
    // that of the second attempt.
    if (f.reuseCode) login.Post("/oauth/token", form);
    auto token = login.Post("/oauth/token", form);
    if (!token) return {-1, ""};
    if (token->status != 200) return {token->status, token->body};
    return {200, nlohmann::json::parse(token->body)["access_token"].get<std::string>()};
}

TEST(LoginStandInTest, RefusesWhatAnOAuthProviderRefuses) {
    struct Case {
        const char* what;
        Flow flow;
        int status;
    };
    // Each call builds a new Flow, and with it a new random verifier, so the cases share nothing.
    auto with = [](auto change) {
        Flow f;
        change(f);
        return f;
    };
    // The longer name starts with the whole permitted origin, so comparing only the beginning of
    // the redirect would let it through. The plain PKCE case still sends a SHA-256 challenge and
    // changes only the declared method. The wrong verifier has 43 characters, the shortest length
    // PKCE permits, so its length gives no reason to refuse it.
    const Case cases[] = {
        {"the whole flow", Flow{}, 200},
        {"an unknown client", with([](Flow& f) { f.clientId = "someone-else"; }), 400},
        {"a redirect off this machine", with([](Flow& f) { f.redirect = "http://example.test/cb"; }), 400},
        {"an https redirect", with([](Flow& f) { f.redirect = "https://127.0.0.1:1/cb"; }), 400},
        {"the game page's return page",
         with([](Flow& f) { f.redirect = CloudWorld::Get().webOrigin + "/callback.html"; }), 200},
        {"a page on a longer name of that origin",
         with([](Flow& f) { f.redirect = CloudWorld::Get().webOrigin + ".example/callback.html"; }), 400},
        {"a page on that origin by plain http",
         with([](Flow& f) { f.redirect = "http://play.quorvandell.test/callback.html"; }), 400},
        {"plain PKCE", with([](Flow& f) { f.challengeMethod = "plain"; }), 400},
        {"a wrong verifier", with([](Flow& f) { f.tokenVerifier = "not-the-verifier-not-the-verifier-not-the-v"; }), 400},
        {"another redirect at the token step", with([](Flow& f) { f.tokenRedirect = "http://127.0.0.1:2/cb"; }), 400},
        {"a code used twice", with([](Flow& f) { f.reuseCode = true; }), 400},
    };
    for (const auto& c : cases) EXPECT_EQ(RunFlow(c.flow).first, c.status) << c.what;
}

TEST(LoginStandInTest, TheProfileNamesTheUserOfTheTokenAndNoOther) {
    auto [status, token] = RunFlow(Flow{});
    ASSERT_EQ(status, 200);
    httplib::Client login("https://127.0.0.1:" + std::to_string(CloudWorld::Get().loginPort));
    login.set_ca_cert_path(CloudWorld::Get().caFile.c_str());
    auto me = login.Get("/me?fields=first_name", httplib::Headers{{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(me);
    // The whole object is compared, so an extra field in the profile fails the test just as a
    // wrong name does.
    EXPECT_EQ(nlohmann::json::parse(me->body), (nlohmann::json{{"id", "1001"}, {"first_name", "Ada"}}));
    // One more character in front turns the valid token into one that was not issued.
    auto stranger = login.Get("/me?fields=first_name", httplib::Headers{{"Authorization", "Bearer x" + token}});
    EXPECT_EQ(stranger->status, 401);
    // Without a login_hint the page lists the test users to choose from.
    Flow f;
    // The query is written into the path by hand here, so the redirect has to be percent-encoded
    // already.
    auto page = login.Get("/oauth/authorize?response_type=code&client_id=" + f.clientId +
                          "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcb&code_challenge_method=S256&code_challenge=" +
                          Crypto::Sha256Base64Url(f.verifier));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Ada (1001)"), std::string::npos);
}

TEST(LoginStandInTest, OnlyTheGamesPageMayReadTheTokenAndProfileAnswersFromItsScripts) {
    httplib::Client login("https://127.0.0.1:" + std::to_string(CloudWorld::Get().loginPort));
    login.set_ca_cert_path(CloudWorld::Get().caFile.c_str());
    const std::string page = CloudWorld::Get().webOrigin;
    for (const char* path : {"/oauth/token", "/me?fields=first_name"}) {
        for (const std::string& origin : {page, std::string("https://elsewhere.test")}) {
            // This is the preflight a browser sends before a cross-origin request with an
            // Authorization header; if the answer does not allow the origin, the browser does not
            // send the request itself.
            auto ask = login.Options(path, httplib::Headers{{"Origin", origin},
                                                            {"Access-Control-Request-Method", "POST"},
                                                            {"Access-Control-Request-Headers", "authorization"}});
            ASSERT_TRUE(ask) << path;
            // A header that is absent reads as an empty string, so for the other origin this
            // expects no permission at all.
            EXPECT_EQ(ask->get_header_value("Access-Control-Allow-Origin"), origin == page ? page : "") << path << " " << origin;
        }
    }
    auto refused = login.Get("/me?fields=first_name", httplib::Headers{{"Origin", page}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), page);  // the page may read why
}

}  // namespace
}  // namespace qv::cloud::test
