// The social login's steps and the profile request.
#include "services/FacebookManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/net/HttpClient.h"
#include "services/DeploymentSettings.h"
#include "services/GameService.h"
#include "services/OAuthLogin.h"

namespace qv {

std::function<void(bool)> FacebookManager::ActionFacebookLogin;

namespace {
std::string g_headlessUser;
}

void FacebookManager::SetHeadlessLoginUser(std::string userId) { g_headlessUser = std::move(userId); }
const std::string& FacebookManager::HeadlessLoginUser() { return g_headlessUser; }

void FacebookManager::Init() {
    if (!initialised_) {
        // The login service keeps no login across runs: its token lives in this process only, so a new run
        // starts logged out and the player logs in again from the options.
        initialised_ = true;
        IsLoggedIn = !accessToken.empty();
        return;
    }
    IsLoggedIn = !accessToken.empty() && !profileID.empty();
    Deliver(IsLoggedIn);
}

void FacebookManager::CoverGame(bool covered) {
    // While the login page covers the game, the game stands still.
    Engine& engine = Engine::Get();
    if (covered && !covering_) {
        timeScaleBefore_ = engine.timeScale;
        engine.timeScale = 0;
    } else if (!covered && covering_) {
        engine.timeScale = timeScaleBefore_;
    }
    covering_ = covered;
}

FacebookManager::FacebookManager() : login_(std::make_unique<OAuthLogin>()) {}

bool FacebookManager::busy() const { return login_->active() || profilePending_; }

void FacebookManager::LogIn() {
    if (IsLoggedIn || login_->active()) return;
    CoverGame(true);
    std::weak_ptr<int> alive = alive_;
    login_->Start(DeploymentSettings::Get().cloud, g_headlessUser, [this, alive](OAuthLogin::Result result) {
        if (!alive.lock()) return;
        CoverGame(false);
        if (!result.ok) {
            Log::Warn("login: " + result.why);
            Deliver(IsLoggedIn);
            return;
        }
        accessToken = std::move(result.accessToken);
        IsLoggedIn = true;
        GetProfile();
    });
}

void FacebookManager::GetProfile() {
    const auto& cloud = DeploymentSettings::Get().cloud;
    HttpRequest request;
    request.url = cloud.loginProfileUrl + kProfileQuery;
    request.timeoutSeconds = cloud.requestTimeoutSeconds;
    request.headers = {{"Authorization", "Bearer " + accessToken}, {"Accept", "application/json"}};
    profilePending_ = true;
    std::weak_ptr<int> alive = alive_;
    HttpClient::Send(std::move(request), [this, alive](HttpResponse res) {
        if (!alive.lock()) return;
        profilePending_ = false;
        Json body = res.status == 200 ? Json::parse(res.body, nullptr, false) : Json();
        auto text = [&body](const char* key) {
            auto it = body.is_object() ? body.find(key) : body.end();
            return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const std::string id = text("id");
        if (id.empty()) {
            Log::Warn("login: the profile request failed: " +
                      (res.status ? "it answered " + std::to_string(res.status) + (res.status == 200 ? " without an id" : "")
                                  : res.error));
            IsLoggedIn = false;
            accessToken.clear();
            Deliver(false);
            return;
        }
        profileName = text("first_name");
        profileID = id;
        Deliver(IsLoggedIn);
    });
}

void FacebookManager::LogAreaLevelEvent(int areaLv) {
    // The app events have no collector in this game's deployment: the event is written to the log only.
    Log::Info("app event AreaLevel: areaLv=" + std::to_string(areaLv));
}

void FacebookManager::Deliver(bool result) {
    auto listener = std::move(ActionFacebookLogin);
    ActionFacebookLogin = {};
    if (listener) listener(result);
    // The games service signs in on this login: a player who logs in during the run is signed in there too.
    if (result && IsLoggedIn && !profileID.empty())
        if (GameService* games = GameService::Instance()) games->AccountLoggedIn();
}

void FacebookManager::Describe(Json& account) const {
    account["loggedIn"] = IsLoggedIn && !profileID.empty();
    account["profileName"] = profileName;
    account["busy"] = busy();
}

FacebookManager::~FacebookManager() { CoverGame(false); }

}  // namespace qv
