// The cloud copies; every statement prepared with bound parameters.
#include "SaveStore.h"

namespace qv::cloud {

void SaveStore::Prepare(pqxx::connection& conn) {
    // One statement, one round trip: the new copy, the head moved to it, the oldest copy past the kept ones gone.
    conn.prepare("write_copy", R"SQL(
WITH stored AS (
    INSERT INTO saves (account_id, version, size, body) VALUES ($1, $2, $3, $4) RETURNING version),
moved AS (
    UPDATE accounts SET head_version = $2 WHERE id = $1),
dropped AS (
    DELETE FROM saves WHERE account_id = $1 AND version <= $2 - $5)
SELECT version FROM stored)SQL");
    conn.prepare("newest_copy",
                 "SELECT version, body FROM saves WHERE account_id = $1 ORDER BY version DESC LIMIT 1");
    conn.prepare("copy_version", "SELECT version, body FROM saves WHERE account_id = $1 AND version = $2");
    conn.prepare("copy_history", R"SQL(
SELECT version, to_char(saved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'), size
FROM saves WHERE account_id = $1 ORDER BY version DESC)SQL");
}

void SaveStore::Write(pqxx::work& tx, long long accountId, long long version, const std::string& body) {
    tx.exec_prepared1("write_copy", accountId, version, static_cast<long long>(body.size()), body, kKeptCopies);
}

namespace {
std::optional<SaveStore::Copy> FirstCopy(const pqxx::result& r) {
    if (r.empty()) return std::nullopt;
    return SaveStore::Copy{r[0][0].as<long long>(), std::string(r[0][1].c_str(), r[0][1].size())};
}
}  // namespace

std::optional<SaveStore::Copy> SaveStore::Newest(pqxx::transaction_base& tx, long long accountId) {
    return FirstCopy(tx.exec_prepared("newest_copy", accountId));
}

std::optional<SaveStore::Copy> SaveStore::Version(pqxx::transaction_base& tx, long long accountId, long long version) {
    return FirstCopy(tx.exec_prepared("copy_version", accountId, version));
}

std::vector<SaveStore::CopyInfo> SaveStore::History(pqxx::transaction_base& tx, long long accountId) {
    std::vector<CopyInfo> out;
    for (const auto& row : tx.exec_prepared("copy_history", accountId))
        out.push_back({row[0].as<long long>(), row[1].as<std::string>(), row[2].as<long long>()});
    return out;
}

}  // namespace qv::cloud
