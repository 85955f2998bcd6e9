// The cloud copies; every statement prepared with bound parameters.
#include "SaveStore.h"

#include <zstd.h>

#include <stdexcept>

namespace qv::cloud {

// Prepared statements belong to one connection, so this must run on each connection before the
// other methods use it. In write_copy the three changes succeed or fail together; with version 12
// and ten kept copies, those up to version 2 go and 3 to 12 stay.
void SaveStore::Prepare(pqxx::connection& conn) {
    // One statement, one round trip: the new copy, the head moved to it, the oldest copy past the kept ones gone.
    conn.prepare("write_copy", R"SQL(
WITH stored AS (
    INSERT INTO saves (account_id, version, size, packed) VALUES ($1, $2, $3, $4) RETURNING version),
moved AS (
    UPDATE accounts SET head_version = $2 WHERE id = $1),
dropped AS (
    DELETE FROM saves WHERE account_id = $1 AND version <= $2 - $5)
SELECT version FROM stored)SQL");
    // This and copy_version must select the same three columns in the same order, since FirstCopy
    // reads them by position.
    conn.prepare("newest_copy",
                 "SELECT version, body, packed FROM saves WHERE account_id = $1 ORDER BY version DESC LIMIT 1");
    conn.prepare("copy_version", "SELECT version, body, packed FROM saves WHERE account_id = $1 AND version = $2");
    conn.prepare("copy_history", R"SQL(
SELECT version, to_char(saved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'), size
FROM saves WHERE account_id = $1 ORDER BY version DESC)SQL");
}

// The size stored is that of the unpacked bundle, not of the bytes sent. exec_prepared1 throws
// unless exactly one row comes back, and binarystring keeps zero bytes intact.
void SaveStore::Write(pqxx::work& tx, long long accountId, long long version, size_t size, const std::string& packed) {
    tx.exec_prepared1("write_copy", accountId, version, static_cast<long long>(size),
                      pqxx::binarystring(packed.data(), packed.size()), kKeptCopies);
}

std::string SaveStore::Pack(const std::string& body) {
    // Level 1: of zstd's levels the quickest, and on bundles as small as level 3's.
    std::string out(ZSTD_compressBound(body.size()), '\0');
    // The buffer has zstd's worst-case size, so even a bundle that does not shrink fits; it is cut
    // to the real length afterwards.
    size_t n = ZSTD_compress(out.data(), out.size(), body.data(), body.size(), 1);
    if (ZSTD_isError(n)) throw std::runtime_error(std::string("a bundle could not be packed: ") + ZSTD_getErrorName(n));
    out.resize(n);
    return out;
}

// The packed column decides: when it is null the text column is the bundle, otherwise the text
// column is not looked at.
SaveStore::Copy SaveStore::FromColumns(long long version, const pqxx::field& body, const pqxx::field& packed) {
    if (packed.is_null()) return Copy{version, std::string(body.c_str(), body.size()), false};
    pqxx::binarystring bytes(packed);
    return Copy{version, bytes.str(), true};
}

std::string SaveStore::Copy::Bundle() const {
    if (!packed) return bytes;
    // The size is read from the frame's header before anything is allocated, so a damaged header
    // cannot ask for more than 64 MiB.
    unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (64ULL << 20))
        throw std::runtime_error("a stored copy is not a packed bundle");
    std::string out(size, '\0');
    size_t n = ZSTD_decompress(out.data(), out.size(), bytes.data(), bytes.size());
    // A frame that unpacks to another length than its header states is refused as well.
    if (ZSTD_isError(n) || n != size) throw std::runtime_error("a stored copy does not unpack");
    return out;
}

// The version 0 is only a filler: Bundle does not read it.
std::string SaveStore::Body(const pqxx::field& body, const pqxx::field& packed) {
    return FromColumns(0, body, packed).Bundle();
}

namespace {
// No row means no such copy, which is an empty result and not an error.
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
