// Redis connections with short timeouts. While the server is away a failure costs a request nothing but one
// check of the clock; it is tried again once a second, and its going and coming back are each logged once.
#include "RedisClient.h"

#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>

#include "ServiceLog.h"

namespace qv::cloud {

namespace {
constexpr auto kRetryEvery = std::chrono::seconds(1);

// The part under a second is carried in microseconds, as timeval wants it: 1500 ms becomes 1 s and
// 500000 µs, 250 ms becomes 0 s and 250000 µs.
timeval ToTimeval(std::chrono::milliseconds ms) {
    return timeval{static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>((ms.count() % 1000) * 1000)};
}
}  // namespace

// The digest is taken over the exact bytes of the text, because that is how Redis names a script:
// one changed space gives another digest. SHA-1's 20 bytes become 40 hex digits, and each snprintf
// writes two of them and a terminator that the next pair overwrites.
RedisClient::Script::Script(std::string text) : body(std::move(text)) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest);
    char hex[2 * SHA_DIGEST_LENGTH + 1];
    for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    sha1 = hex;
}

RedisClient::RedisClient(const std::string& address, std::chrono::milliseconds timeout)
    : address_(address), timeout_(timeout) {
    // The last colon splits the address: "cache:6380" gives host "cache" and port 6380, while an
    // address without a colon is all host and gets port 6379.
    size_t colon = address.rfind(':');
    host_ = colon == std::string::npos ? address : address.substr(0, colon);
    port_ = colon == std::string::npos ? 6379 : std::atoi(address.c_str() + colon + 1);
    if (const char* password = std::getenv("QV_CLOUD_REDIS_PASSWORD")) password_ = password;
}

// Only idle connections are freed here; one that a thread has taken is not in the list, so no call
// may still be running when the client is destroyed.
RedisClient::~RedisClient() {
    for (auto* ctx : idle_) redisFree(ctx);
}

// Hands out a connection that the caller owns until it goes to Give or Fail. The lock is dropped
// before connecting, so a slow connect does not hold up threads that could use an idle connection.
redisContext* RedisClient::Take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            redisContext* ctx = idle_.back();
            idle_.pop_back();
            return ctx;
        }
    }
    // This throws directly instead of through Fail, which would move the retry time forward again:
    // under steady requests the server would then never be retried.
    if (std::chrono::steady_clock::now().time_since_epoch().count() < retryAfter_.load())
        throw RedisUnavailable("Redis at " + address_ + " is away");
    redisContext* ctx = redisConnectWithTimeout(host_.c_str(), port_, ToTimeval(timeout_));
    if (!ctx || ctx->err) Fail(ctx, ctx ? ctx->errstr : "out of memory");
    redisSetTimeout(ctx, ToTimeval(timeout_));
    // Authentication belongs to the connection, so each new one sends the password before anyone
    // else can use it.
    if (!password_.empty()) {
        Reply auth = Send(ctx, {"AUTH", password_});
        if (auth->type == REDIS_REPLY_ERROR) Fail(ctx, "the password was refused");
    }
    return ctx;
}

void RedisClient::Give(redisContext* ctx) {
    std::lock_guard lock(mutex_);
    idle_.push_back(ctx);
}

// Frees the connection and always throws, so callers must not touch it afterwards. The reason
// arrives as its own string, which keeps text taken from the connection's error buffer readable
// after the free.
void RedisClient::Fail(redisContext* ctx, const std::string& why) {
    if (ctx) redisFree(ctx);
    {
        // The other idle connections most likely went with the server.
        std::lock_guard lock(mutex_);
        for (auto* c : idle_) redisFree(c);
        idle_.clear();
    }
    retryAfter_ = (std::chrono::steady_clock::now() + kRetryEvery).time_since_epoch().count();
    // The exchange returns the old value, so of several threads failing together just one logs.
    if (!away_.exchange(true))
        ServiceLog::Warn("leaderboards: Redis at " + address_ + " cannot be used (" + why +
                         "); the boards are answered from PostgreSQL until it is back");
    throw RedisUnavailable("Redis at " + address_ + ": " + why);
}

RedisClient::Reply RedisClient::Send(redisContext* ctx, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    argv.reserve(args.size());
    lens.reserve(args.size());
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    // Lengths travel beside the pointers, so arguments may hold spaces or zero bytes. A null reply
    // means the connection itself is broken and cannot be used again.
    auto* reply = static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(args.size()), argv.data(), lens.data()));
    if (!reply) Fail(ctx, ctx->errstr[0] ? ctx->errstr : "the connection broke");
    if (away_.load() && away_.exchange(false)) ServiceLog::Info("leaderboards: Redis at " + address_ + " answers again");
    return Reply(reply, freeReplyObject);
}

RedisClient::Reply RedisClient::Command(const std::vector<std::string>& args) {
    redisContext* ctx = Take();
    Reply reply = Send(ctx, args);
    // An error reply leaves the connection usable, so it is given back before the throw. When Send
    // throws, Fail has already freed it and this line is not reached.
    Give(ctx);
    if (reply->type == REDIS_REPLY_ERROR)
        throw RedisUnavailable("Redis at " + address_ + " answered " + std::string(reply->str, reply->len));
    return reply;
}

RedisClient::Reply RedisClient::Run(const Script& script, const std::vector<std::string>& keys,
                                    const std::vector<std::string>& args) {
    std::vector<std::string> command{"EVALSHA", script.sha1, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    redisContext* ctx = Take();
    Reply reply = Send(ctx, command);
    // NOSCRIPT means nothing was run, so sending the full text cannot apply the script twice. EVAL
    // takes its arguments in the same places, so only the first two words change.
    if (reply->type == REDIS_REPLY_ERROR && std::string(reply->str, reply->len).rfind("NOSCRIPT", 0) == 0) {
        command[0] = "EVAL";
        command[1] = script.body;
        reply = Send(ctx, command);
    }
    Give(ctx);
    if (reply->type == REDIS_REPLY_ERROR)
        throw RedisUnavailable("Redis at " + address_ + " answered " + std::string(reply->str, reply->len));
    return reply;
}

}  // namespace qv::cloud
