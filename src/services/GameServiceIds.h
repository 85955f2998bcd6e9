// The games service's identifiers of this build: five achievements per trophy and the two leaderboards, from
// "Config/games_service".
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

struct GameServiceIds {
    static constexpr const char* kPath = "Config/games_service";
    static constexpr int kTrophies = 14;
    static constexpr int kSteps = 5;

    /// Trophy ID → its steps' identifiers in step order; an empty text is a step without an identifier.
    std::map<std::int32_t, std::vector<std::string>> achievements;
    std::string visitorsBoard;
    std::string mergesBoard;

    /// Reads and checks the file: every missing or duplicate identifier is logged, one line each, and left empty
    /// (a duplicate keeps its first place), so that no step can unlock another's achievement.
    static GameServiceIds Load();
    /// The same checks on a file's text (`source` names it in the log).
    static GameServiceIds Parse(const std::string& text, const std::string& source);
};

}  // namespace qv
