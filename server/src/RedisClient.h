// A few connections to one Redis server, shared by the request threads. Redis holds only what PostgreSQL can give
// again, so every fault here is "not now": the caller answers from PostgreSQL instead.
#pragma once
#include <hiredis/hiredis.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::cloud {

/// Redis cannot be reached, timed out or answered with an error.
class RedisUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RedisClient {
public:
    using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

    /// A server script, sent once per server by its digest and in full only when the server does not know it.
    struct Script {
        explicit Script(std::string body);
        std::string body;
        std::string sha1;
    };

    /// `address` is "host:port". The password, when the server wants one, is the environment's
    /// QV_CLOUD_REDIS_PASSWORD; it is never written anywhere.
    RedisClient(const std::string& address, std::chrono::milliseconds timeout);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    const std::string& Address() const { return address_; }

    /// One command. An error reply throws RedisUnavailable, as a broken connection does.
    Reply Command(const std::vector<std::string>& args);
    /// Runs `script` with its keys and arguments.
    Reply Run(const Script& script, const std::vector<std::string>& keys, const std::vector<std::string>& args);

private:
    std::string address_;
    std::string host_;
    int port_ = 0;
    std::chrono::milliseconds timeout_;
    std::string password_;

    std::mutex mutex_;
    std::vector<redisContext*> idle_;
    /// After a failure, no connection is tried before this time: a request does not wait for a server that is away.
    std::atomic<std::chrono::steady_clock::rep> retryAfter_{0};
    std::atomic<bool> away_{false};

    redisContext* Take();
    void Give(redisContext* ctx);
    Reply Send(redisContext* ctx, const std::vector<std::string>& args);
    [[noreturn]] void Fail(redisContext* ctx, const std::string& why);
};

}  // namespace qv::cloud
