// The leaderboards in PostgreSQL: each account's best score per board, the top of a board and a player's place.
#pragma once
#include <pqxx/pqxx>

#include <optional>
#include <map>
#include <string>
#include <vector>

namespace qv::cloud {

class LeaderboardStore {
public:
    /// A board's order: the highest score first; of equal scores, the one reached first.
    struct Entry {
        long long rank = 0;  ///< 1 for the first place
        long long accountId = 0;
        std::string name;    ///< the player's first name at the login provider
        long long score = 0;
        std::string reachedAt;  ///< set by Standing: with the score, where the entry stands among equal scores
    };

    struct Submitted {
        long long best = 0;     ///< the account's best score on the board after this submission
        bool improved = false;  ///< this score is the new best
        /// When the best was reached, in microseconds since 1970; none when a submission for the same account
        /// running at the same moment holds it, not yet committed.
        std::optional<long long> reachedMicros;
    };

    static void Prepare(pqxx::connection& conn);

    /// The board's id, or none for a name this service does not issue.
    static std::optional<int> Board(pqxx::transaction_base& tx, const std::string& name);
    /// Keeps `score` when it beats the account's best on board `board` (a first score always does).
    static Submitted Submit(pqxx::work& tx, int board, long long accountId, long long score);
    /// The first `limit` places.
    static std::vector<Entry> Top(pqxx::transaction_base& tx, int board, int limit);
    /// The account's place, or none when it has no score on the board.
    static std::optional<Entry> Standing(pqxx::transaction_base& tx, int board, long long accountId);
    /// Up to `count` places on each side of `me` (a Standing of the same board), in board order with `me` among them.
    static std::vector<Entry> Around(pqxx::transaction_base& tx, int board, const Entry& me, int count);
    /// The first names of `accountIds`, in their order ("" for an account that is gone).
    static std::vector<std::string> Names(pqxx::transaction_base& tx, const std::vector<long long>& accountIds);
};

}  // namespace qv::cloud
