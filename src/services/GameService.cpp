// The games service's rules: the sign-in, achievement steps, leaderboard scores and the two screens.
#include "services/GameService.h"

#include "game/UserInfo.h"
#include "platform/Log.h"
#include "popups/PopupAchievement.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupManager.h"
#include "services/CloudGamesClient.h"
#include "services/GamesClient.h"

namespace qv {

GameService::GameService() = default;
GameService::~GameService() = default;

void GameService::SetClient(std::unique_ptr<GamesClient> client) { client_ = std::move(client); }

void GameService::Connect() {
    if (isInit) return;
    isInit = true;
    // The cloud service unless a client was set (tests give theirs before the start-up steps).
    if (!client_) client_ = std::make_unique<CloudGamesClient>();
    client_->Authenticate([this](bool success) { OnAuthenticated(success); });
}

void GameService::AccountLoggedIn() {
    if (!isInit || isLogin || !answered_ || !client_) return;
    answered_ = false;
    // A screen asked for before this login is not opened now, long after the press; the scores of the market's
    // start, which went nowhere, go out once signed in.
    batch = kBatchNone;
    if (UserInfo* user = UserInfo::Instance())
        pendingLeader_ = std::make_pair(user->GetStatistics(Statistics::Visitor), user->GetStatistics(Statistics::Merge));
    client_->Authenticate([this](bool success) { OnAuthenticated(success); });
}

void GameService::OnAuthenticated(bool success) {
    answered_ = true;
    if (!success) {
        Log::Info("GPGS : Failed to authenticate");
        isLogin = false;
        pendingLeader_.reset();
        return;
    }
    Log::Info("GPGS : Authenticated");
    isLogin = true;
    if (batch == kBatchAchievements) OpenAchievements();
    else if (batch == kBatchLeaderboards) OpenLeaderboards();
    batch = kBatchNone;
    // The main scene asked for the scores before the sign-in had answered: they are sent now, not a scene later.
    if (pendingLeader_) {
        auto [visitors, merge] = std::move(*pendingLeader_);
        pendingLeader_.reset();
        UpdateLeader(visitors, merge);
    }
}

void GameService::LoadAchievementData(const std::vector<TrophyData>& tempData) {
    trophyDatas.clear();
    achievementTag.clear();
    GameServiceIds ids = GameServiceIds::Load();
    for (const TrophyData& row : tempData) {
        trophyDatas[row.ID] = row;
        if (row.ID < 1 || row.ID > GameServiceIds::kTrophies) continue;
        achievementTag[row.ID] = ids.achievements[row.ID];
    }
    visitorsBoard = ids.visitorsBoard;
    mergesBoard = ids.mergesBoard;
}

bool GameService::UnlockAchievement(MyTrophy& myTrophy) {
    auto row = trophyDatas.find(myTrophy.nID);
    if (row == trophyDatas.end()) return false;
    if (myTrophy.nAchieveIdx >= GameServiceIds::kSteps || myTrophy.nAchieveIdx < 0) return false;
    if (!(BigInt(row->second.Goal(myTrophy.nAchieveIdx)) < myTrophy.ulValue)) return false;
    if (isLogin && client_) {
        auto tags = achievementTag.find(myTrophy.nID);
        const std::string* id = tags != achievementTag.end() && myTrophy.nAchieveIdx < static_cast<int>(tags->second.size())
                                    ? &tags->second[static_cast<size_t>(myTrophy.nAchieveIdx)]
                                    : nullptr;
        // A step without an identifier of this build was logged at start; it is passed as if reported.
        if (id && !id->empty()) {
            std::string sent = *id;
            client_->UnlockAchievement(sent, [sent](bool ok) {
                if (!ok) Log::Warn("games service: achievement " + sent + " was not reported");
            });
        }
    }
    ++myTrophy.nAchieveIdx;
    UserInfo::Instance()->TrophyDataSave();
    return true;
}

void GameService::UpdateLeader(const BigInt& visitors, const BigInt& merge) {
    if (!answered_ && isInit) pendingLeader_ = std::make_pair(visitors, merge);
    SubmitScore(visitorsBoard, bigint::ToInt64(visitors));
    SubmitScore(mergesBoard, bigint::ToInt64(merge));
}

void GameService::SubmitScore(const std::string& tag, std::int64_t score) {
    if (!isLogin || !client_ || tag.empty()) return;
    client_->SubmitScore(tag, score, [](bool ok) { Log::Info(ok ? "Send Board Success" : "Send Board Fail"); });
}

void GameService::ShowAchievement() { Show(kBatchAchievements, &GameService::OpenAchievements); }

void GameService::ShowLeaderBoard() { Show(kBatchLeaderboards, &GameService::OpenLeaderboards); }

void GameService::Show(std::int32_t screen, void (GameService::*open)()) {
    if (isLogin) {
        Log::Info("Player is logged in");
        (this->*open)();
        return;
    }
    Log::Info("Player is not logged in");
    batch = screen;
    Connect();
}

void GameService::OpenAchievements() {
    PopupManager* popups = PopupManager::Instance;
    if (!popups || !client_) return;
    if (!popups->OpenAchievement()) return;
    client_->LoadAchievements([](std::optional<std::vector<AchievementUnlock>> unlocked) {
        // The screen may have been closed, or its scene left, before the answer came.
        if (PopupManager* now = PopupManager::Instance)
            if (PopupAchievement* screen = now->popupAchievement) screen->SetUnlocked(unlocked);
    });
}

void GameService::OpenLeaderboards() {
    PopupManager* popups = PopupManager::Instance;
    if (!popups || !client_) return;
    if (!popups->OpenLeaderboard()) return;
    for (const std::string& board : {visitorsBoard, mergesBoard}) {
        if (board.empty()) continue;
        client_->LoadBoard(board, [board](std::optional<BoardPage> page) {
            if (PopupManager* now = PopupManager::Instance)
                if (PopupLeaderboard* screen = now->popupLeaderboard) screen->SetBoard(board, page);
        });
    }
}

void GameService::Describe(Json& out) const {
    out["games"] = Json{{"connected", isInit}, {"signedIn", isLogin}, {"batch", batch}};
}

}  // namespace qv
