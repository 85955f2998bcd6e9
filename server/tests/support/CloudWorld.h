// What the cloud tests run against: the temporary PostgreSQL cluster of tests/with-cluster.sh, the login stand-in
// and copies of the real service over TLS, started once per test program.
#pragma once
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <atomic>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "RedisServer.h"

namespace qv::cloud::test {

class CloudWorld {
public:
    struct Service {
        ChildProcess process;
        int port = 0;
        std::string log;
    };

    /// The world of this test program; the first call starts the login stand-in and the main service.
    /// Throws with a clear message when not run through with-cluster.sh.
    static CloudWorld& Get();

    std::string database;  ///< libpq connection string of the test database
    std::string caFile;
    std::string work;      ///< the cluster's temporary folder; logs and settings go here
    int loginPort = 0;
    std::string clientId = "quorvandell-test";
    /// The origin of the game's page in a browser that the login stand-in serves besides native apps.
    std::string webOrigin = "https://play.quorvandell.test";
    RedisServer redis;     ///< the leaderboards' fast copy of every service copy that names no other
    Service main;          ///< the service every test shares

    /// The settings of a service copy on `port`, with `overrides` merged over them.
    nlohmann::json Settings(int port, const nlohmann::json& overrides = {}) const;
    /// Starts another copy of the service (its own settings, the same database) and waits until it serves.
    Service StartService(const std::string& name, const nlohmann::json& overrides = {});
    /// Starts the copy again on the same port after it was stopped or killed.
    void RestartService(Service& service, const std::string& name, const nlohmann::json& overrides = {});
    /// Waits until something listens on the loopback `port` (true) or `seconds` pass.
    static bool WaitListening(int port, double seconds);
    /// Waits until /health answers 200 (true) or `seconds` pass.
    bool WaitHealthy(int port, double seconds) const;

    void StopPostgres() const;
    void StartPostgres() const;

    std::unique_ptr<pqxx::connection> Db() const;
    /// A test user no other test has played, so no test's counts or copies reach another's.
    std::string NewPlayer();
    static int FreePort();
    /// The test CA's certificate (readable before the world has started).
    static std::string CaFilePath();

private:
    CloudWorld();
    ChildProcess login_;
    std::atomic<int> players_{0};
    int PgCtl(const std::string& action) const;
};

}  // namespace qv::cloud::test
