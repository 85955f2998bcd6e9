// One login with the provider as a native app does it (OAuth 2.0 authorization code with PKCE): the authorization
// page in the system's browser, the code on a loopback redirect, then the code exchanged for an access token.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/net/LoopbackRedirect.h"
#include "services/DeploymentSettings.h"
#include "services/Pkce.h"

namespace qv {

class OAuthLogin {
public:
    struct Result {
        bool ok = false;
        std::string accessToken;  ///< kept in memory by the caller only
        std::string why;          ///< for the log: never a code, a verifier or a token
    };
    using Done = std::function<void(Result)>;

    /// The path of the loopback redirect.
    static constexpr const char* kRedirectPath = "/callback";
    /// The read permission the game asks for.
    static constexpr const char* kScope = "public_profile";

    OAuthLogin() = default;
    OAuthLogin(const OAuthLogin&) = delete;
    OAuthLogin& operator=(const OAuthLogin&) = delete;

    /// Starts the login; `done` runs once on the main thread, also when it cannot start. With `headlessUser`
    /// set, no browser opens: the game asks the authorization page for that test user itself (`login_hint`)
    /// and follows its redirect to its own listener, as the browser would.
    void Start(const DeploymentSettings::Cloud& cloud, const std::string& headlessUser, Done done);
    /// Drops a login under way: its `done` never runs.
    void Cancel();
    bool active() const { return static_cast<bool>(done_); }

    /// The authorization address of the login under way (tests; it holds no secret).
    const std::string& authorizeUrl() const { return authorizeUrl_; }

private:
    void OnRedirect(LoopbackRedirect::Result redirect);
    void Finish(Result result);

    DeploymentSettings::Cloud cloud_;
    LoopbackRedirect redirect_;
    Pkce pkce_;
    std::string state_;
    std::string authorizeUrl_;
    Done done_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
