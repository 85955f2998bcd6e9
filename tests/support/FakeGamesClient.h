// A games service the tests answer by hand: it records what the game sends and holds each answer until released.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/GamesClient.h"

namespace qv::test {

class FakeGamesClient : public GamesClient {
public:
    struct Record {
        int authentications = 0;
        std::vector<std::string> unlocked;
        std::vector<std::pair<std::string, std::int64_t>> scores;
        std::vector<std::string> boardsAsked;
        int achievementsAsked = 0;
    };
    /// Shared with the test, which keeps it after the service took the client.
    std::shared_ptr<Record> record = std::make_shared<Record>();
    /// Answers given at once when set; otherwise they wait in the queues below.
    std::optional<bool> signIn;
    std::optional<std::vector<AchievementUnlock>> achievements;
    std::function<std::optional<BoardPage>(const std::string&)> board;
    bool answerAtOnce = true;
    std::shared_ptr<std::deque<Done>> pendingSignIns = std::make_shared<std::deque<Done>>();

    void Authenticate(Done done) override {
        ++record->authentications;
        if (signIn) done(*signIn);
        else pendingSignIns->push_back(std::move(done));
    }
    void UnlockAchievement(const std::string& id, Done done) override {
        record->unlocked.push_back(id);
        done(true);
    }
    void SubmitScore(const std::string& b, std::int64_t score, Done done) override {
        record->scores.emplace_back(b, score);
        done(true);
    }
    void LoadAchievements(std::function<void(std::optional<std::vector<AchievementUnlock>>)> done) override {
        ++record->achievementsAsked;
        done(achievements);
    }
    void LoadBoard(const std::string& b, std::function<void(std::optional<BoardPage>)> done) override {
        record->boardsAsked.push_back(b);
        done(board ? board(b) : std::nullopt);
    }
};

}  // namespace qv::test
