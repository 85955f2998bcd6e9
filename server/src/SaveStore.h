// The cloud copies of each account: the newest ten bundles, each with its version, date and size.
#pragma once
#include <pqxx/pqxx>

#include <optional>
#include <string>
#include <vector>

#include "AccountStore.h"
#include "WriteCondition.h"

namespace qv::cloud {

class SaveStore {
public:
    /// Copies kept per account, the current one included; an upload past that drops the oldest.
    static constexpr int kKeptCopies = 10;

    /// A stored copy as the database holds it: the bundle's zstd frame, or for copies of older versions of this
    /// service the bundle itself.
    struct Copy {
        long long version = 0;
        std::string bytes;
        bool packed = false;
        /// The bundle exactly as uploaded. Throws std::runtime_error when packed bytes do not unpack.
        std::string Bundle() const;
    };

    struct CopyInfo {
        long long version = 0;
        std::string savedAt;  ///< UTC, "YYYY-MM-DDTHH:MM:SSZ"
        long long size = 0;   ///< bytes of the bundle
    };

    static void Prepare(pqxx::connection& conn);

    /// What one statement found and did for an upload or a download: the token's caller (none: unknown or
    /// expired) and, if the caller may (AccountStore's count within `requestsPerMinute`, `node` its own), the
    /// version written or the newest copy read.
    struct Upload {
        std::optional<AccountStore::Caller> caller;
        std::optional<long long> version;  ///< none: nothing written (refused, or `condition` did not hold)
    };
    struct Download {
        std::optional<AccountStore::Caller> caller;
        std::optional<Copy> copy;
    };
    /// Authorizes, counts and writes in one round trip, committed by itself when `tx` is a nontransaction.
    static Upload WriteFor(pqxx::transaction_base& tx, const std::string& token, const std::string& node,
                           int requestsPerMinute, const WriteCondition& condition, size_t size, const std::string& packed);
    static Download NewestFor(pqxx::transaction_base& tx, const std::string& token, const std::string& node,
                              int requestsPerMinute);

    static std::optional<Copy> Newest(pqxx::transaction_base& tx, long long accountId);
    static std::optional<Copy> Version(pqxx::transaction_base& tx, long long accountId, long long version);
    /// The kept copies, newest first.
    static std::vector<CopyInfo> History(pqxx::transaction_base& tx, long long accountId);

    /// A stored copy from its two columns: `body` (text, copies of older versions of this service) or `packed`.
    static Copy FromColumns(long long version, const pqxx::field& body, const pqxx::field& packed);
    /// The bundle of a stored copy from its two columns (FromColumns(…).Bundle()).
    static std::string Body(const pqxx::field& body, const pqxx::field& packed);
    /// The packed form of a bundle, as the column `packed` holds it.
    static std::string Pack(const std::string& body);
};

}  // namespace qv::cloud
