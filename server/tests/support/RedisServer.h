// A redis-server the tests and benchmarks start on loopback, keeping nothing on disk, as a restarted production
// server without persistence would come back: empty.
#pragma once
#include <string>

#include "ChildProcess.h"

namespace qv::cloud::test {

class RedisServer {
public:
    RedisServer() = default;
    /// Starts it on a free port, its log in `folder`; throws when it does not listen within seconds.
    explicit RedisServer(const std::string& folder, const std::string& name = "redis");

    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    pid_t Pid() const { return process_.Pid(); }
    /// Kills it with `signal` and waits for its end.
    void Stop(int signal);
    /// Starts it again on the same port, empty.
    void Start();

private:
    std::string folder_;
    std::string name_;
    int port_ = 0;
    ChildProcess process_;
};

}  // namespace qv::cloud::test
