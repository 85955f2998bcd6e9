// The leaderboards' fast copy: one Redis sorted set per board, kept beside PostgreSQL, which stays the truth.
// Places, the top and the neighbours are read here; when the set cannot be trusted (Redis away, restarted empty,
// or a score that did not reach it) the caller reads PostgreSQL instead and the set is rebuilt from it.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConnectionPool.h"
#include "RedisClient.h"

namespace qv::cloud {

class RedisBoards {
public:
    /// One place as the set holds it: everything but the name, which stays in PostgreSQL.
    struct Place {
        long long rank = 0;
        long long accountId = 0;
        long long score = 0;
    };
    struct Window {
        std::vector<Place> top;
        std::optional<Place> me;
        std::vector<Place> around;  ///< with `me` among them
    };

    /// Rebuilds read the board from `database`.
    RedisBoards(const std::string& address, std::chrono::milliseconds timeout, ConnectionPool& database);
    ~RedisBoards();

    /// The set's member for a best score: its bytes sort as the board does (score, then who reached it first,
    /// then the account), so equal scores stand in the same order as in PostgreSQL, and the exact 64-bit score is
    /// in it (a sorted set's own score is a double, exact only to 2^53).
    static std::string Member(long long score, long long reachedMicros, long long accountId);
    /// The score and account of a member; none when it is not one.
    static std::optional<Place> Decode(const std::string& member);

    /// Puts an account's best (as PostgreSQL committed it) in the set; a lower one than the set holds changes
    /// nothing. Never throws: when it does not reach the set, the set is rebuilt before it is read again.
    void Keep(int board, long long accountId, long long best, long long reachedMicros);
    /// The board's first `top` places and `around` on each side of the account; none when the set cannot answer
    /// now (the caller asks PostgreSQL). Never throws.
    std::optional<Window> Read(int board, long long accountId, int top, int around);

    /// Whether the set of `board` is complete and readable (for tests and the benchmark).
    bool Ready(int board);
    /// Rebuilds the set of `board` from PostgreSQL now, on the calling thread; false when Redis or PostgreSQL failed.
    bool Rebuild(int board);

private:
    struct BoardState {
        std::atomic<bool> stale{false};       ///< a score may be missing from the set: rebuild before reading it
        std::atomic<bool> rebuilding{false};
        std::thread rebuilder;
    };

    RedisClient redis_;
    ConnectionPool& database_;
    std::mutex mutex_;
    std::map<int, std::unique_ptr<BoardState>> boards_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::chrono::steady_clock::rep> quietUntil_{0};

    BoardState& State(int board);
    void StartRebuild(int board, BoardState& state);
    /// A Redis fault: logged at most once in a while (the client logs the server going away by itself).
    void Note(const std::string& what);
};

}  // namespace qv::cloud
