// The cloud copies; every statement prepared with bound parameters.
#include "SaveStore.h"

#include <zstd.h>

#include <stdexcept>

#include "Crypto.h"

namespace qv::cloud {

void SaveStore::Prepare(pqxx::connection& conn) {
    // An upload in one round trip: the caller found, counted and its account locked, then the copy written only
    // if the caller may (within the account's rate, its own node, the head still what If-Match names). The last
    // column is the stored version, null when nothing was written.
    conn.prepare("upload_copy", AccountStore::CallerCte(true) + R"SQL(,
allowed AS (
    SELECT caller.id, caller.head_version + 1 AS version FROM caller, counted
    WHERE counted.hits <= $3 AND caller.subject = $2
      AND ($4 OR ($5 AND caller.head_version > 0) OR caller.head_version = ANY($6::bigint[]))),
stored AS (
    INSERT INTO saves (account_id, version, size, packed) SELECT id, version, $7, $8 FROM allowed RETURNING version),
moved AS (
    UPDATE accounts a SET head_version = allowed.version FROM allowed WHERE a.id = allowed.id),
dropped AS (
    DELETE FROM saves s USING allowed WHERE s.account_id = allowed.id AND s.version <= allowed.version - $9)
SELECT caller.id, caller.subject, counted.hits, caller.head_version, (SELECT version FROM stored) FROM caller, counted)SQL");
    // A download in one round trip: the caller found and counted, and its newest copy if it may read it.
    conn.prepare("download_newest", AccountStore::CallerCte(false) + R"SQL(
SELECT caller.id, caller.subject, counted.hits, caller.head_version, s.version, s.body, s.packed
FROM caller CROSS JOIN counted LEFT JOIN LATERAL (
    SELECT version, body, packed FROM saves
    WHERE account_id = caller.id AND caller.subject = $2 AND counted.hits <= $3
    ORDER BY version DESC LIMIT 1) s ON true)SQL");
    conn.prepare("newest_copy",
                 "SELECT version, body, packed FROM saves WHERE account_id = $1 ORDER BY version DESC LIMIT 1");
    conn.prepare("copy_version", "SELECT version, body, packed FROM saves WHERE account_id = $1 AND version = $2");
    conn.prepare("copy_history", R"SQL(
SELECT version, to_char(saved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'), size
FROM saves WHERE account_id = $1 ORDER BY version DESC)SQL");
}

SaveStore::Upload SaveStore::WriteFor(pqxx::transaction_base& tx, const std::string& token, const std::string& node,
                                      int requestsPerMinute, const WriteCondition& condition, size_t size,
                                      const std::string& packed) {
    pqxx::result r = tx.exec_prepared("upload_copy", Crypto::Sha256Hex(token), node, requestsPerMinute,
                                      condition.anyHead, condition.anyExisting, condition.VersionsArray(),
                                      static_cast<long long>(size), pqxx::binarystring(packed.data(), packed.size()),
                                      kKeptCopies);
    Upload out;
    if (r.empty()) return out;
    out.caller = AccountStore::CallerOf(r[0]);
    if (!r[0][4].is_null()) out.version = r[0][4].as<long long>();
    return out;
}

SaveStore::Download SaveStore::NewestFor(pqxx::transaction_base& tx, const std::string& token, const std::string& node,
                                         int requestsPerMinute) {
    pqxx::result r = tx.exec_prepared("download_newest", Crypto::Sha256Hex(token), node, requestsPerMinute);
    Download out;
    if (r.empty()) return out;
    out.caller = AccountStore::CallerOf(r[0]);
    if (!r[0][4].is_null()) out.copy = FromColumns(r[0][4].as<long long>(), r[0][5], r[0][6]);
    return out;
}

std::string SaveStore::Pack(const std::string& body) {
    // Level 1: of zstd's levels the quickest, and on bundles as small as level 3's.
    std::string out(ZSTD_compressBound(body.size()), '\0');
    size_t n = ZSTD_compress(out.data(), out.size(), body.data(), body.size(), 1);
    if (ZSTD_isError(n)) throw std::runtime_error(std::string("a bundle could not be packed: ") + ZSTD_getErrorName(n));
    out.resize(n);
    return out;
}

SaveStore::Copy SaveStore::FromColumns(long long version, const pqxx::field& body, const pqxx::field& packed) {
    if (packed.is_null()) return Copy{version, std::string(body.c_str(), body.size()), false};
    pqxx::binarystring bytes(packed);
    return Copy{version, bytes.str(), true};
}

std::string SaveStore::Copy::Bundle() const {
    if (!packed) return bytes;
    unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (64ULL << 20))
        throw std::runtime_error("a stored copy is not a packed bundle");
    std::string out(size, '\0');
    size_t n = ZSTD_decompress(out.data(), out.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(n) || n != size) throw std::runtime_error("a stored copy does not unpack");
    return out;
}

std::string SaveStore::Body(const pqxx::field& body, const pqxx::field& packed) {
    return FromColumns(0, body, packed).Bundle();
}

namespace {
std::optional<SaveStore::Copy> FirstCopy(const pqxx::result& r) {
    if (r.empty()) return std::nullopt;
    return SaveStore::FromColumns(r[0][0].as<long long>(), r[0][1], r[0][2]);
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
