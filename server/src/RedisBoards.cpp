// The boards' sorted sets. Every write to a set keeps the better of what it holds and what it is given, for each
// account, so writes may come in any order, twice, or from a rebuild running beside them: the set ends as
// PostgreSQL's bests whatever the order. A set is read only while its "ready" key says a rebuild completed on it.
#include "RedisBoards.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "ServiceLog.h"

namespace qv::cloud {

namespace {

// KEYS: the set, the account -> member hash. ARGV: (account, member, score) triples. Members compare byte by byte,
// as the set orders equal scores; of two members of one account the greater is the better best.
const RedisClient::Script kKeep(R"LUA(
local function beats(a, b)
  for i = 1, #a do
    local x, y = a:byte(i), b:byte(i)
    if x ~= y then return x > y end
  end
  return false
end
local changed = 0
for i = 1, #ARGV, 3 do
  local old = redis.call('HGET', KEYS[2], ARGV[i])
  if not old or beats(ARGV[i + 1], old) then
    if old then redis.call('ZREM', KEYS[1], old) end
    redis.call('ZADD', KEYS[1], ARGV[i + 2], ARGV[i + 1])
    redis.call('HSET', KEYS[2], ARGV[i], ARGV[i + 1])
    changed = changed + 1
  end
end
return changed
)LUA");

// KEYS: the set, the hash, the ready key. ARGV: account, top, around. Nothing when the set is not ready; else
// {top members, the account's 0-based place or -1, the members around it}, all read at one instant.
const RedisClient::Script kRead(R"LUA(
if redis.call('EXISTS', KEYS[3]) == 0 then return false end
local top = {}
local n = tonumber(ARGV[2])
if n > 0 then top = redis.call('ZREVRANGE', KEYS[1], 0, n - 1) end
local mine = redis.call('HGET', KEYS[2], ARGV[1])
if not mine then return {top, -1, {}} end
local rank = redis.call('ZREVRANK', KEYS[1], mine)
if not rank then return {top, -1, {}} end
local from = rank - tonumber(ARGV[3])
if from < 0 then from = 0 end
return {top, rank, redis.call('ZREVRANGE', KEYS[1], from, rank + tonumber(ARGV[3]))}
)LUA");

constexpr unsigned long long kSign = 1ULL << 63;
constexpr int kRebuildBatch = 2000;

// The braces keep a board's keys in one slot of a Redis cluster, as a script's keys must be.
std::string Key(int board, const char* what) {
    return "quorvandell:{board:" + std::to_string(board) + "}:" + what;
}

std::string Hex(unsigned long long v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", v);
    return text;
}

bool FromHex(const std::string& text, size_t at, unsigned long long& out) {
    out = 0;
    for (size_t i = at; i < at + 16; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        out = out << 4 | static_cast<unsigned long long>(digit);
    }
    return true;
}

std::string SetScore(long long score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(score));
    return text;
}

}  // namespace

RedisBoards::RedisBoards(const std::string& address, std::chrono::milliseconds timeout, ConnectionPool& database)
    : redis_(address, timeout), database_(database) {}

RedisBoards::~RedisBoards() {
    stopping_ = true;
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex_);
        for (auto& [board, state] : boards_)
            if (state->rebuilder.joinable()) running.push_back(std::move(state->rebuilder));
    }
    for (auto& t : running) t.join();
}

std::string RedisBoards::Member(long long score, long long reachedMicros, long long accountId) {
    // Higher scores, earlier times and lower account ids make greater bytes.
    return Hex(static_cast<unsigned long long>(score) ^ kSign) +
           Hex(~(static_cast<unsigned long long>(reachedMicros) ^ kSign)) +
           Hex(~(static_cast<unsigned long long>(accountId) ^ kSign));
}

std::optional<RedisBoards::Place> RedisBoards::Decode(const std::string& member) {
    unsigned long long score = 0, time = 0, account = 0;
    if (member.size() != 48 || !FromHex(member, 0, score) || !FromHex(member, 16, time) || !FromHex(member, 32, account))
        return std::nullopt;
    return Place{0, static_cast<long long>(~account ^ kSign), static_cast<long long>(score ^ kSign)};
}

RedisBoards::BoardState& RedisBoards::State(int board) {
    std::lock_guard lock(mutex_);
    auto& state = boards_[board];
    if (!state) state = std::make_unique<BoardState>();
    return *state;
}

void RedisBoards::Note(const std::string& what) {
    auto now = std::chrono::steady_clock::now();
    if (now.time_since_epoch().count() < quietUntil_.load()) return;
    quietUntil_ = (now + std::chrono::seconds(10)).time_since_epoch().count();
    ServiceLog::Warn("leaderboards: " + what + "; answering from PostgreSQL");
}

void RedisBoards::Keep(int board, long long accountId, long long best, long long reachedMicros) {
    BoardState& state = State(board);
    try {
        redis_.Run(kKeep, {Key(board, "scores"), Key(board, "members")},
                   {std::to_string(accountId), Member(best, reachedMicros, accountId), SetScore(best)});
    } catch (const RedisUnavailable& e) {
        state.stale = true;
        Note(std::string("a score did not reach the set of board ") + std::to_string(board) + " (" + e.what() + ")");
    }
}

std::optional<RedisBoards::Window> RedisBoards::Read(int board, long long accountId, int top, int around) {
    BoardState& state = State(board);
    if (state.stale) {
        StartRebuild(board, state);
        return std::nullopt;
    }
    RedisClient::Reply reply{nullptr, freeReplyObject};
    try {
        reply = redis_.Run(kRead, {Key(board, "scores"), Key(board, "members"), Key(board, "ready")},
                           {std::to_string(accountId), std::to_string(top), std::to_string(around)});
    } catch (const RedisUnavailable& e) {
        Note(e.what());
        return std::nullopt;
    }
    if (reply->type == REDIS_REPLY_NIL) {
        StartRebuild(board, state);
        return std::nullopt;
    }
    auto members = [](const redisReply* list, long long firstRank, std::vector<Place>& out) {
        if (list->type != REDIS_REPLY_ARRAY) return false;
        for (size_t i = 0; i < list->elements; ++i) {
            const redisReply* m = list->element[i];
            auto place = m->type == REDIS_REPLY_STRING ? Decode(std::string(m->str, m->len)) : std::nullopt;
            if (!place) return false;
            place->rank = firstRank + static_cast<long long>(i);
            out.push_back(*place);
        }
        return true;
    };
    Window window;
    bool sound = reply->type == REDIS_REPLY_ARRAY && reply->elements == 3 &&
                 reply->element[1]->type == REDIS_REPLY_INTEGER && members(reply->element[0], 1, window.top);
    if (sound && reply->element[1]->integer >= 0) {
        long long rank = reply->element[1]->integer + 1;
        long long from = std::max(1LL, rank - around);
        sound = members(reply->element[2], from, window.around);
        for (const auto& p : window.around)
            if (p.rank == rank && p.accountId == accountId) window.me = p;
        sound = sound && window.me;
    }
    if (!sound) {
        Note("the set of board " + std::to_string(board) + " holds what is no board");
        state.stale = true;
        return std::nullopt;
    }
    if (around == 0) window.around.clear();
    return window;
}

bool RedisBoards::Ready(int board) {
    try {
        return !State(board).stale && redis_.Command({"EXISTS", Key(board, "ready")})->integer == 1;
    } catch (const RedisUnavailable&) {
        return false;
    }
}

void RedisBoards::StartRebuild(int board, BoardState& state) {
    if (stopping_ || state.rebuilding.exchange(true)) return;
    std::lock_guard lock(mutex_);
    if (state.rebuilder.joinable()) state.rebuilder.join();  // the last one, which has ended
    state.rebuilder = std::thread([this, board, &state] {
        if (!Rebuild(board)) {
            // Tried again at most once a second, whoever asks meanwhile.
            for (int i = 0; i < 10 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        state.rebuilding = false;
    });
}

bool RedisBoards::Rebuild(int board) {
    BoardState& state = State(board);
    auto began = std::chrono::steady_clock::now();
    long long players = 0;
    try {
        redis_.Command({"DEL", Key(board, "ready")});
        // From here on the set is not read; a score that misses it now is read from PostgreSQL below, or marks
        // the set again for the next rebuild.
        state.stale = false;
        long long after = 0;
        for (;;) {
            if (stopping_) return false;
            std::vector<std::string> args;
            {
                auto lease = database_.Acquire();
                try {
                    pqxx::nontransaction tx(*lease);
                    for (const auto& row : tx.exec_prepared("board_all_after", board, after, kRebuildBatch)) {
                        long long account = row[0].as<long long>(), score = row[1].as<long long>();
                        args.push_back(std::to_string(account));
                        args.push_back(Member(score, row[2].as<long long>(), account));
                        args.push_back(SetScore(score));
                        after = account;
                    }
                } catch (const pqxx::broken_connection&) {
                    lease.Discard();
                    throw;
                }
            }
            if (args.empty()) break;
            players += static_cast<long long>(args.size() / 3);
            redis_.Run(kKeep, {Key(board, "scores"), Key(board, "members")}, args);
            if (args.size() < 3 * kRebuildBatch) break;
        }
        redis_.Command({"SET", Key(board, "ready"), "1"});
    } catch (const std::exception& e) {
        state.stale = true;
        Note("the set of board " + std::to_string(board) + " could not be rebuilt (" + e.what() + ")");
        return false;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    ServiceLog::Info("leaderboards: the set of board " + std::to_string(board) + " was rebuilt from PostgreSQL (" +
                     std::to_string(players) + " players in " + seconds + " s)");
    return true;
}

}  // namespace qv::cloud
