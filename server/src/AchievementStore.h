// The achievement steps each account unlocked, out of the catalog of identifiers this service issues to the game.
#pragma once
#include <pqxx/pqxx>

#include <optional>
#include <string>
#include <vector>

namespace qv::cloud {

class AchievementStore {
public:
    struct Unlocked {
        std::string id;
        int trophy = 0;          ///< the game's trophy, 1 to 14
        int step = 0;            ///< its goal step, 1 to 5
        std::string unlockedAt;  ///< UTC, "YYYY-MM-DDTHH:MM:SSZ"
    };

    struct Unlock {
        bool newly = false;      ///< this call unlocked it; false: it was unlocked before
        std::string unlockedAt;  ///< when it was first unlocked
    };

    static void Prepare(pqxx::connection& conn);

    /// Unlocks achievement `id` for the account, once: a repeat answers the first unlock's date and changes
    /// nothing. None for an identifier the catalog does not have.
    static std::optional<Unlock> UnlockStep(pqxx::work& tx, long long accountId, const std::string& id);

    /// The account's unlocked achievements in trophy and step order.
    static std::vector<Unlocked> List(pqxx::transaction_base& tx, long long accountId);
};

}  // namespace qv::cloud
