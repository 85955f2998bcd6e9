// The games service's client on our cloud service: the sign-in with the account login's access token, then the
// achievement and leaderboard requests with the service's token, all through the engine's HTTP client.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "services/GamesClient.h"

namespace qv {

class CloudGamesClient : public GamesClient {
public:
    void Authenticate(Done done) override;
    void UnlockAchievement(const std::string& id, Done done) override;
    void SubmitScore(const std::string& board, std::int64_t score, Done done) override;
    void LoadAchievements(std::function<void(std::optional<std::vector<AchievementUnlock>>)> done) override;
    void LoadBoard(const std::string& board, std::function<void(std::optional<BoardPage>)> done) override;

    /// The service's answers read into what the screens show; none (logged) for an answer of another shape.
    static std::optional<std::vector<AchievementUnlock>> ParseAchievements(const std::string& body);
    static std::optional<BoardPage> ParseBoard(const std::string& board, const std::string& body);

private:
    /// The sign-in with the login's access token.
    void SignIn(Done done);
    /// Sends the request `make` builds with the service's token, renewing a token the service refuses once.
    void SendSignedIn(std::function<HttpRequest(const std::string& token)> make, std::function<void(HttpResponse)> done);

    std::string token_;  ///< the service's bearer token; in memory only, never logged
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
