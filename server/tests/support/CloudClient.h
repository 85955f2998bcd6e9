// A player's client for the tests: the login's OAuth flow with PKCE, then the service's sign-in and nodes.
#pragma once
#include <httplib.h>

#include <memory>
#include <string>

namespace qv::cloud::test {

class CloudClient {
public:
    struct Session {
        std::string token;
        std::string accountId;
        std::string userId;
    };

    /// A client of the service on `port` that trusts the test CA; `sourceAddress` (a 127.x.y.z) to appear
    /// as another player's address.
    explicit CloudClient(int port, const std::string& sourceAddress = "");

    httplib::Client& Raw() { return *client_; }

    /// The login provider's access token of `userId`: authorize with PKCE and a loopback redirect, then the token
    /// exchange. Empty when the stand-in refused.
    static std::string LoginAccessToken(const std::string& userId);
    /// Login plus the service's sign-in; an empty token when either refused.
    Session SignIn(const std::string& userId);

    /// A GET that takes `acceptEncoding` ("zstd" unless told: what the game's clients take); a zstd answer's body
    /// is unpacked, its Content-Encoding header left to see.
    httplib::Result Get(const std::string& path, const std::string& token, const std::string& acceptEncoding = "zstd");
    httplib::Result Put(const std::string& path, const std::string& token, const std::string& body,
                        const std::string& ifMatch = "");
    httplib::Result Post(const std::string& path, const std::string& token, const std::string& body);

private:
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace qv::cloud::test
