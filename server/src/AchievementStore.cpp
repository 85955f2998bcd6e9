// Achievement unlocks; every statement prepared with bound parameters.
#include "AchievementStore.h"

namespace qv::cloud {

namespace {
// A timestamp column as the service's answers write times: UTC, ISO 8601, to the second.
std::string Utc(const std::string& column) {
    std::string out = "to_char(";  // appended: gcc 12 warns falsely (-Wrestrict) on replace() here
    out += column;
    out += R"( AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'))";
    return out;
}
}  // namespace

void AchievementStore::Prepare(pqxx::connection& conn) {
    // One round trip: whether the catalog has it, the unlock this call made, else the earlier one.
    conn.prepare("unlock_achievement", R"SQL(
WITH known AS (SELECT id FROM achievements WHERE id = $2),
added AS (
    INSERT INTO achievement_unlocks (account_id, achievement) SELECT $1, id FROM known
    ON CONFLICT DO NOTHING RETURNING unlocked_at)
SELECT (SELECT )SQL" + Utc("unlocked_at") + R"SQL( FROM added),
       (SELECT )SQL" + Utc("unlocked_at") + R"SQL( FROM achievement_unlocks WHERE account_id = $1 AND achievement = $2)
FROM known)SQL");
    conn.prepare("unlocked_at", "SELECT " + Utc("unlocked_at") +
                                    " FROM achievement_unlocks WHERE account_id = $1 AND achievement = $2");
    conn.prepare("list_achievements", "SELECT a.id, a.trophy, a.step, " + Utc("u.unlocked_at") + R"SQL(
FROM achievement_unlocks u JOIN achievements a ON a.id = u.achievement
WHERE u.account_id = $1 ORDER BY a.trophy, a.step)SQL");
}

std::optional<AchievementStore::Unlock> AchievementStore::UnlockStep(pqxx::work& tx, long long accountId,
                                                                     const std::string& id) {
    pqxx::result r = tx.exec_prepared("unlock_achievement", accountId, id);
    if (r.empty()) return std::nullopt;
    if (!r[0][0].is_null()) return Unlock{true, r[0][0].as<std::string>()};
    if (!r[0][1].is_null()) return Unlock{false, r[0][1].as<std::string>()};
    // Another request of the account unlocked it after this statement's snapshot was taken: it is there now.
    pqxx::result again = tx.exec_prepared("unlocked_at", accountId, id);
    return Unlock{false, again.empty() ? std::string() : again[0][0].as<std::string>()};
}

std::vector<AchievementStore::Unlocked> AchievementStore::List(pqxx::transaction_base& tx, long long accountId) {
    std::vector<Unlocked> out;
    for (const auto& row : tx.exec_prepared("list_achievements", accountId))
        out.push_back({row[0].as<std::string>(), row[1].as<int>(), row[2].as<int>(), row[3].as<std::string>()});
    return out;
}

}  // namespace qv::cloud
