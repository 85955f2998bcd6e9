// Accounts of the login provider's players and the service's tokens for them.
#pragma once
#include <pqxx/pqxx>

#include <optional>
#include <string>

namespace qv::cloud {

class AccountStore {
public:
    /// Whose token this is, and how many requests the account made in the current minute, this one included.
    struct Caller {
        long long accountId = 0;
        std::string subject;  ///< the provider's user id: the name of the account's node
        int requestsThisMinute = 0;
        long long headVersion = 0;  ///< the version of the account's newest copy (0: none yet)
    };

    struct SignedIn {
        std::string token;     ///< handed out once; only its digest is stored
        std::string publicId;  ///< the service's id of the account
    };

    static void Prepare(pqxx::connection& conn);

    /// The account of an unexpired token, counting this request against the account; none for an unknown or
    /// expired token. The count is kept in an unlogged table, so asking costs no disk write. `forWrite` also
    /// locks the account until `tx` ends, so that its head stays what this answer says.
    static std::optional<Caller> Authorize(pqxx::transaction_base& tx, const std::string& token, bool forWrite);

    /// Keeps the account of (provider, subject), creating it on the first sign-in, drops its expired tokens and
    /// issues a new one that lives `lifetimeSeconds`.
    static SignedIn SignIn(pqxx::work& tx, const std::string& provider, const std::string& subject,
                           const std::string& firstName, int lifetimeSeconds);
};

}  // namespace qv::cloud
