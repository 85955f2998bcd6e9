// Reads and checks the games service's identifiers.
#include "services/GameServiceIds.h"

#include <set>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace qv {

namespace {
constexpr const char* kTag = "games service: ";
}

// Both paths return the same shape: each trophy has its five slots, so a caller may index any step
// without a size check.
GameServiceIds GameServiceIds::Load() {
    auto text = Resources::LoadText(kPath);
    if (!text) {
        Log::Warn(std::string(kTag) + kPath + " is missing: no achievement or leaderboard can be reported");
        GameServiceIds ids;
        for (int trophy = 1; trophy <= kTrophies; ++trophy) ids.achievements[trophy].assign(kSteps, "");
        return ids;
    }
    return Parse(*text, kPath);
}

GameServiceIds GameServiceIds::Parse(const std::string& text, const std::string& source) {
    GameServiceIds ids;
    // The slots must exist before `take` runs, because it writes through a reference into them; a
    // refused identifier simply leaves its slot empty.
    for (int trophy = 1; trophy <= kTrophies; ++trophy) ids.achievements[trophy].assign(kSteps, "");
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // ends in the warning below.
    Json root = Json::parse(text, nullptr, false);
    if (!root.is_object()) {
        Log::Warn(std::string(kTag) + source + " is not a JSON object: no achievement or leaderboard can be reported");
        return ids;
    }
    // One set serves achievements and leaderboards alike, so a board cannot reuse an achievement's
    // identifier. Reading order decides who keeps a duplicate: trophies 1 to 14 by step, then
    // visitors, then merges.
    std::set<std::string> seen;
    // Takes one identifier; false (logged) when it is missing or already used.
    auto take = [&](const Json* value, const std::string& what, std::string& out) {
        if (!value || !value->is_string() || value->get<std::string>().empty()) {
            Log::Warn(std::string(kTag) + source + ": no identifier for " + what + "; it is not reported");
            return;
        }
        const std::string id = value->get<std::string>();
        if (!seen.insert(id).second) {
            Log::Warn(std::string(kTag) + source + ": identifier '" + id + "' of " + what +
                      " is already used; it is not reported for " + what);
            return;
        }
        out = id;
    };
    // Stands in for a section that is absent or of the wrong type, so the loops still run and log
    // each of its identifiers.
    const Json empty = Json::object();
    const Json& achievements = root.contains("achievements") && root["achievements"].is_object() ? root["achievements"] : empty;
    for (int trophy = 1; trophy <= kTrophies; ++trophy) {
        auto list = achievements.find(std::to_string(trophy));
        for (int step = 0; step < kSteps; ++step) {
            const Json* value = nullptr;
            // A short list is allowed: with three entries, indexes 3 and 4 pass null and are
            // logged as steps 4 and 5.
            if (list != achievements.end() && list->is_array() && step < static_cast<int>(list->size())) value = &(*list)[static_cast<size_t>(step)];
            take(value, "trophy " + std::to_string(trophy) + " step " + std::to_string(step + 1),
                 ids.achievements[trophy][static_cast<size_t>(step)]);
        }
    }
    const Json& boards = root.contains("leaderboards") && root["leaderboards"].is_object() ? root["leaderboards"] : empty;
    auto board = [&](const char* key, std::string& out) {
        auto it = boards.find(key);
        take(it == boards.end() ? nullptr : &*it, std::string("the ") + key + " leaderboard", out);
    };
    board("visitors", ids.visitorsBoard);
    board("merges", ids.mergesBoard);
    return ids;
}

}  // namespace qv
