// What the games service offers the game: sign-in, achievement unlocks, leaderboard scores and what the screens show.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// One achievement the signed-in player has unlocked.
struct AchievementUnlock {
    std::string id;
    std::string unlockedAt;  ///< UTC, "YYYY-MM-DDTHH:MM:SSZ"
};

/// One place on a leaderboard.
struct BoardEntry {
    std::int64_t rank = 0;  ///< 1 for the first place
    std::string name;
    std::int64_t score = 0;
    bool me = false;        ///< the signed-in player's own place
};

/// What one leaderboard's screen shows: its top, the player's place (none without a score) and the places around it.
struct BoardPage {
    std::string board;
    std::vector<BoardEntry> top;
    std::optional<BoardEntry> me;
    std::vector<BoardEntry> around;
};

/// The games service's client. Every answer is delivered on the main thread, each callback once.
class GamesClient {
public:
    using Done = std::function<void(bool)>;
    virtual ~GamesClient() = default;

    /// Signs the player in with the account login; true when signed in.
    virtual void Authenticate(Done done) = 0;
    virtual void UnlockAchievement(const std::string& id, Done done) = 0;
    virtual void SubmitScore(const std::string& board, std::int64_t score, Done done) = 0;
    /// The player's unlocked achievements; none when the service could not be asked or answered nonsense.
    virtual void LoadAchievements(std::function<void(std::optional<std::vector<AchievementUnlock>>)> done) = 0;
    virtual void LoadBoard(const std::string& board, std::function<void(std::optional<BoardPage>)> done) = 0;
};

}  // namespace qv
