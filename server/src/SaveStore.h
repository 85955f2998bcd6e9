// The cloud copies of each account: the newest ten bundles, each with its version, date and size.
#pragma once
#include <pqxx/pqxx>

#include <optional>
#include <string>
#include <vector>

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

    /// Stores a bundle of `size` bytes, packed by Pack, as copy `version` (the locked head + 1, see
    /// AccountStore::Authorize), moves the head there and drops copies past the kept ten.
    static void Write(pqxx::work& tx, long long accountId, long long version, size_t size, const std::string& packed);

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
