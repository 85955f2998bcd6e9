// The leaderboards' statements, prepared with bound parameters. Every order and every "ahead of" is the row
// (neg_score, reached_at, account_id) of the board's one index, so each query is a range of that index.
#include "LeaderboardStore.h"

#include <algorithm>

namespace qv::cloud {

namespace {
// Runs the board statements that Prepare registers by name, so a connection must have gone through
// Prepare before another method here uses it. The class keeps no state: each call works inside the
// caller's transaction, and committing is left to the caller. Standing finds an account's place
// and hands back the exact position that Around then starts from. Row turns a result into an entry
// and relies on the first three columns being account, name and score, while the rank comes from
// the caller's own counting.
LeaderboardStore::Entry Row(const pqxx::row& row, long long rank) {
    return {rank, row[0].as<long long>(), row[1].as<std::string>(), row[2].as<long long>()};
}
}  // namespace

void LeaderboardStore::Prepare(pqxx::connection& conn) {
    conn.prepare("board_id", "SELECT id FROM leaderboards WHERE name = $1");
    // The best stays unless beaten; its time is when it was reached, which orders equal scores.
    conn.prepare("submit_score", R"SQL(
WITH kept AS (
    INSERT INTO leaderboard_scores AS s (board_id, account_id, score) VALUES ($1, $2, $3)
    ON CONFLICT (board_id, account_id) DO UPDATE SET score = EXCLUDED.score, reached_at = clock_timestamp()
    WHERE s.score < EXCLUDED.score
    RETURNING score, reached_at)
SELECT k.score, (extract(epoch FROM k.reached_at) * 1000000)::bigint,
       b.score, (extract(epoch FROM b.reached_at) * 1000000)::bigint
FROM (SELECT 1) one
LEFT JOIN kept k ON true
LEFT JOIN leaderboard_scores b ON b.board_id = $1 AND b.account_id = $2)SQL");
    // What the fast copy of a board is rebuilt from, a slice of accounts at a time.
    conn.prepare("board_all_after", R"SQL(
SELECT account_id, score, (extract(epoch FROM reached_at) * 1000000)::bigint FROM leaderboard_scores
WHERE board_id = $1 AND account_id > $2 ORDER BY account_id LIMIT $3)SQL");
    // The ids arrive as one array literal in text, so a single prepared statement serves a list of
    // any length.
    conn.prepare("board_names", "SELECT id, first_name FROM accounts WHERE id = ANY($1::bigint[])");
    conn.prepare("board_top", R"SQL(
SELECT s.account_id, a.first_name, s.score FROM leaderboard_scores s JOIN accounts a ON a.id = s.account_id
WHERE s.board_id = $1 ORDER BY s.neg_score, s.reached_at, s.account_id LIMIT $2)SQL");
    // The first three columns are in the order Row reads; the last two are the sort key that
    // board_ahead_count compares with.
    conn.prepare("board_entry", R"SQL(
SELECT s.account_id, a.first_name, s.score, s.neg_score, s.reached_at FROM leaderboard_scores s
JOIN accounts a ON a.id = s.account_id WHERE s.board_id = $1 AND s.account_id = $2)SQL");
    // The comparison is strict, so the account's own row is not counted. With scores 900, 700 and
    // a later 700, the last has two rows ahead and ranks third.
    conn.prepare("board_ahead_count", R"SQL(
SELECT count(*) FROM leaderboard_scores
WHERE board_id = $1 AND (neg_score, reached_at, account_id) < ($2, $3::timestamptz, $4))SQL");
    // Sorted backwards so that LIMIT keeps the rows nearest to the given place; in board order it
    // would keep the top of the board instead.
    conn.prepare("board_above", R"SQL(
SELECT s.account_id, a.first_name, s.score FROM leaderboard_scores s JOIN accounts a ON a.id = s.account_id
WHERE s.board_id = $1 AND (s.neg_score, s.reached_at, s.account_id) < ($2, $3::timestamptz, $4)
ORDER BY s.neg_score DESC, s.reached_at DESC, s.account_id DESC LIMIT $5)SQL");
    conn.prepare("board_below", R"SQL(
SELECT s.account_id, a.first_name, s.score FROM leaderboard_scores s JOIN accounts a ON a.id = s.account_id
WHERE s.board_id = $1 AND (s.neg_score, s.reached_at, s.account_id) > ($2, $3::timestamptz, $4)
ORDER BY s.neg_score, s.reached_at, s.account_id LIMIT $5)SQL");
}

std::optional<int> LeaderboardStore::Board(pqxx::transaction_base& tx, const std::string& name) {
    pqxx::result r = tx.exec_prepared("board_id", name);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<int>();
}

// The statement selects from a one-row table with left joins, so it yields exactly one row even
// when nothing was kept, as exec_prepared1 demands. With a best of 500, submitting 400 leaves the
// kept columns null and returns 500, not improved; submitting 700 returns 700, improved.
LeaderboardStore::Submitted LeaderboardStore::Submit(pqxx::work& tx, int board, long long accountId, long long score) {
    pqxx::row r = tx.exec_prepared1("submit_score", board, accountId, score);
    // Tested first because after an improvement the later columns still show the old best.
    if (!r[0].is_null()) return {r[0].as<long long>(), true, r[1].as<long long>()};
    // Not better than the best, which the statement read as it was before it ran.
    if (r[2].is_null()) return {score, false, std::nullopt};
    return {r[2].as<long long>(), false, r[3].as<long long>()};
}

std::vector<LeaderboardStore::Entry> LeaderboardStore::Top(pqxx::transaction_base& tx, int board, int limit) {
    std::vector<Entry> out;
    long long rank = 0;
    // Ranks follow row position, so equal scores get different ranks.
    for (const auto& row : tx.exec_prepared("board_top", board, limit)) out.push_back(Row(row, ++rank));
    return out;
}

std::optional<LeaderboardStore::Entry> LeaderboardStore::Standing(pqxx::transaction_base& tx, int board,
                                                                  long long accountId) {
    pqxx::result mine = tx.exec_prepared("board_entry", board, accountId);
    if (mine.empty()) return std::nullopt;
    const auto& m = mine[0];
    // The time goes back as the text PostgreSQL gave, which keeps its microseconds; a rounded time
    // could miscount among equal scores.
    long long ahead = tx.exec_prepared1("board_ahead_count", board, m[3].as<long long>(), m[4].c_str(), accountId)[0]
                          .as<long long>();
    Entry out = Row(m, ahead + 1);
    out.reachedAt = m[4].as<std::string>();
    return out;
}

std::vector<LeaderboardStore::Entry> LeaderboardStore::Around(pqxx::transaction_base& tx, int board, const Entry& me,
                                                              int count) {
    std::vector<Entry> out;
    long long rank = me.rank;
    // The negated score equals neg_score. Rows come nearest first, so for rank 5 and a count of 2
    // they get ranks 4 and 3, and the reversal below puts them in board order.
    for (const auto& row : tx.exec_prepared("board_above", board, -me.score, me.reachedAt, me.accountId,
                                            count))
        out.push_back(Row(row, --rank));
    std::reverse(out.begin(), out.end());
    out.push_back(me);
    rank = me.rank;
    for (const auto& row : tx.exec_prepared("board_below", board, -me.score, me.reachedAt, me.accountId,
                                            count))
        out.push_back(Row(row, ++rank));
    return out;
}

// The query may return rows in any order and one per account, so the map puts them back in the
// order asked, repeats included.
std::vector<std::string> LeaderboardStore::Names(pqxx::transaction_base& tx, const std::vector<long long>& accountIds) {
    std::string list = "{";
    for (long long id : accountIds) {
        if (list.size() > 1) list += ',';
        list += std::to_string(id);
    }
    list += '}';
    std::map<long long, std::string> names;
    for (const auto& row : tx.exec_prepared("board_names", list)) names[row[0].as<long long>()] = row[1].as<std::string>();
    std::vector<std::string> out;
    out.reserve(accountIds.size());
    // Indexing the map creates an empty name for an id the query did not return.
    for (long long id : accountIds) out.push_back(names[id]);
    return out;
}

}  // namespace qv::cloud
