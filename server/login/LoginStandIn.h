// A login provider for tests and local play: OAuth 2.0 authorization codes with PKCE for a loopback redirect
// (or the game's page on its configured origin),
// the token exchange, and the profile "/me?fields=first_name", for a fixed list of test users.
#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HttpsServer.h"

namespace qv::cloud {

class LoginStandIn {
public:
    struct User {
        std::string id;
        std::string firstName;
    };

    struct Settings {
        std::string host = "127.0.0.1";
        int port = 8444;
        std::string certificateFile;
        std::string privateKeyFile;
        std::string clientId;
        std::vector<User> users;
        int tokenLifetimeSeconds = 3600;
        /// The game's page in a browser ("https://host[:port]", no path): its return page on that origin is a
        /// redirect this client may name, and its scripts may read the token and profile answers (CORS).
        /// Empty: native apps alone, on their loopback redirects.
        std::string webOrigin;
    };

    explicit LoginStandIn(Settings settings);

    /// Reads a JSON list of {"id", "first_name"}; throws std::runtime_error naming the file.
    static std::vector<User> ReadUsers(const std::string& path);

    int Bind();
    bool Run();
    void Stop();

private:
    struct Grant {
        std::string userId;
        std::string challenge;
        std::string redirectUri;
        std::chrono::steady_clock::time_point expires;
    };
    struct Issued {
        std::string userId;
        std::chrono::steady_clock::time_point expires;
    };

    Settings settings_;
    HttpsServer server_;
    std::mutex mutex_;
    std::map<std::string, Grant> grants_;   ///< by code; each is taken once
    std::map<std::string, Issued> tokens_;  ///< by the token's SHA-256

    const User* FindUser(const std::string& id) const;
    bool AllowedRedirect(const std::string& uri) const;
    void Authorize(const httplib::Request& req, httplib::Response& res);
    void Token(const httplib::Request& req, httplib::Response& res);
    void Me(const httplib::Request& req, httplib::Response& res);
};

}  // namespace qv::cloud
