// The games service: signs the player in once a run, reports each trophy's five goal steps as achievements, submits
// the visitors and merges leaderboards and opens their screens. The game plays the same signed out.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/TableData.h"
#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/Singleton.h"
#include "services/GameServiceIds.h"

namespace qv {

class GamesClient;
struct MyTrophy;

class GameService : public Singleton<GameService> {
public:
    static constexpr const char* kTypeName = "GameService";
    /// `batch`: the screen to open once the sign-in succeeds.
    static constexpr std::int32_t kBatchNone = 0, kBatchAchievements = 1, kBatchLeaderboards = 2;

    bool isLogin = false;
    std::int32_t batch = kBatchNone;
    bool isInit = false;
    std::map<std::int32_t, TrophyData> trophyDatas;
    std::map<std::int32_t, std::vector<std::string>> achievementTag;
    std::string visitorsBoard;
    std::string mergesBoard;

    GameService();
    ~GameService();

    /// Starts the sign-in, once a run; later calls do nothing.
    void Connect();
    /// The account logged in during the run (the options' login): signs in on it unless signed in already. The
    /// buttons never start a second sign-in; a login the player makes does.
    void AccountLoggedIn();
    /// The trophy table and this build's identifiers (checked, each problem logged once).
    void LoadAchievementData(const std::vector<TrophyData>& tempData);
    /// Reports the trophy's next step when its counter has passed that step's goal: one step a call. The step
    /// counts as reported (and the trophy record is saved) also when the player is signed out.
    bool UnlockAchievement(MyTrophy& myTrophy);
    void UpdateLeader(const BigInt& visitors, const BigInt& merge);
    void SubmitScore(const std::string& tag, std::int64_t score);
    void ShowAchievement();
    void ShowLeaderBoard();

    /// The client the service talks through; Connect takes the cloud service's when none was set.
    void SetClient(std::unique_ptr<GamesClient> client);
    GamesClient* client() const { return client_.get(); }
    /// `games` of the automation dump.
    void Describe(Json& out) const;

private:
    std::unique_ptr<GamesClient> client_;
    bool answered_ = false;  ///< the sign-in of this run has answered
    /// Scores asked for before the sign-in answered; submitted when it succeeds.
    std::optional<std::pair<BigInt, BigInt>> pendingLeader_;

    void OnAuthenticated(bool success);
    void OpenAchievements();
    void OpenLeaderboards();
    /// Opens `screen` with `open` when signed in, else signs in and opens it once that succeeds.
    void Show(std::int32_t screen, void (GameService::*open)());
};

}  // namespace qv
