// The social login: the provider's OAuth login, the player's profile (first name and id) and the app events.
// The access token lives in memory only: nothing of the account is stored, logged or dumped.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Json.h"
#include "platform/Singleton.h"
#include "services/OAuthLogin.h"

namespace qv {

class FacebookManager : public Singleton<FacebookManager> {
public:
    static constexpr const char* kTypeName = "FacebookManager";
    /// The profile request of the login provider.
    static constexpr const char* kProfileQuery = "?fields=first_name";

    /// Waits for the result of a login; run once and then cleared.
    static std::function<void(bool)> ActionFacebookLogin;

    bool IsLoggedIn = false;
    std::string profileName;  ///< the player's first name
    std::string profileID;    ///< the player's id at the provider; empty when not logged in

    /// The manager, created when none exists.
    static FacebookManager* instance() { return Instance(); }

    /// Start-up: the login service is ready; a second call reports the login state to the listener.
    void Init();
    /// Logs in (nothing while logged in): the browser's login page, then the profile.
    void LogIn();
    /// Asks the provider for the player's first name and id with the current access token.
    void GetProfile();
    /// The app event of a land reached for the first time.
    void LogAreaLevelEvent(int areaLv);

    /// The login's access token, for the cloud sign-in; empty when not logged in.
    const std::string& AccessToken() const { return accessToken; }
    /// A login or profile request is under way.
    bool busy() const { return login_.active() || profilePending_; }
    /// `account` of the automation dump: `loggedIn`, `profileName` and `busy`; never a token.
    void Describe(Json& account) const;

    /// Headless runs (tests): the login plays the browser itself as this test user of the login stand-in.
    static void SetHeadlessLoginUser(std::string userId);
    static const std::string& HeadlessLoginUser();

    /// A login under way ends with the manager; the game's time runs again.
    ~FacebookManager();

private:

    void Deliver(bool result);
    void CoverGame(bool covered);

    std::string accessToken;
    bool initialised_ = false;
    bool profilePending_ = false;
    bool covering_ = false;
    float timeScaleBefore_ = 1;
    OAuthLogin login_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
