// redis-server with no snapshots and no append-only file, on loopback only.
#include "RedisServer.h"

#include <stdexcept>

#include "CloudWorld.h"

namespace qv::cloud::test {

// Runs redis-server as a child process. The constructor picks the port once and Start reuses it
// with the same folder and log name, so Address still holds after Stop and Start.
RedisServer::RedisServer(const std::string& folder, const std::string& name)
    : folder_(folder), name_(name), port_(CloudWorld::FreePort()) {
    Start();
}

void RedisServer::Start() {
    process_ = ChildProcess({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", folder_,
                             "--save", "", "--appendonly", "no", "--protected-mode", "yes"},
                            folder_ + "/" + name_ + ".log");
    // Waiting here lets callers connect as soon as Start returns.
    if (!CloudWorld::WaitListening(port_, 20))
        throw std::runtime_error("redis-server did not start; see " + folder_ + "/" + name_ + ".log");
}

void RedisServer::Stop(int signal) { process_.Stop(signal); }

}  // namespace qv::cloud::test
