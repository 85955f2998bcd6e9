// Starts the login stand-in and the service as separate programs, so the tests see them as a game would.
#include "CloudWorld.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "CloudClient.h"

namespace qv::cloud::test {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v)
        throw std::runtime_error(std::string(name) + " is not set: run the cloud tests through server/tests/with-cluster.sh");
    return v;
}
}  // namespace

// The function-local static is built once even when several threads call first. If the constructor
// throws, nothing is kept and the next call tries the whole start again.
CloudWorld& CloudWorld::Get() {
    static CloudWorld world;
    return world;
}

CloudWorld::CloudWorld() {
    // A service killed on purpose leaves a client writing into a closed socket: that is an error to see, not a death.
    std::signal(SIGPIPE, SIG_IGN);
    database = Env("QV_CLOUD_DATABASE");
    work = Env("QV_CLOUD_WORK");
    caFile = CaFilePath();
    loginPort = FreePort();
    login_ = ChildProcess({QV_LOGIN_BINARY, "--port", std::to_string(loginPort), "--certificate",
                           Env("QV_CLOUD_TLS") + "/server.pem", "--private-key", Env("QV_CLOUD_TLS") + "/server.key",
                           "--client-id", clientId, "--users", QV_TEST_USERS, "--generated-users", "1000",
                           "--web-origin", webOrigin},
                          work + "/login.log");
    if (!WaitListening(loginPort, 20)) throw std::runtime_error("the login stand-in did not start; see " + work + "/login.log");
    redis = RedisServer(work);
    main = StartService("main");
}

std::string CloudWorld::CaFilePath() { return Env("QV_CLOUD_TLS") + "/ca.pem"; }

// The zeroed address asks for port 0, so the kernel picks an unused one and getsockname reads it
// back. The socket is closed before returning, which leaves the port for the program about to
// start.
int CloudWorld::FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

nlohmann::json CloudWorld::Settings(int port, const nlohmann::json& overrides) const {
    std::string tls = Env("QV_CLOUD_TLS");
    nlohmann::json s{
        {"host", "127.0.0.1"},
        {"port", port},
        {"certificateFile", tls + "/server.pem"},
        {"privateKeyFile", tls + "/server.key"},
        {"primaryDatabase", database},
        {"loginProvider", "login"},
        {"loginProfileUrl", "https://127.0.0.1:" + std::to_string(loginPort) + "/me"},
        {"loginCaFile", caFile},
        {"webOrigin", "https://play.quorvandell.test"},
        {"redisAddress", redis.Address()},
        {"requestsPerAccountPerMinute", 120},
        {"requestsPerAddressPerMinute", 1000000},
    };
    // The default overrides value is JSON null, and merging a patch that is not an object would
    // replace all the settings, hence the test. Inside an object patch a null member removes that
    // setting, so a test can drop one as well as change it.
    if (overrides.is_object()) s.merge_patch(overrides);
    return s;
}

CloudWorld::Service CloudWorld::StartService(const std::string& name, const nlohmann::json& overrides) {
    Service service;
    service.port = FreePort();
    RestartService(service, name, overrides);
    return service;
}

// The settings file is written anew from the overrides given here; those of an earlier start are
// not remembered and must be passed again. Only the port is carried over in the Service.
void CloudWorld::RestartService(Service& service, const std::string& name, const nlohmann::json& overrides) {
    std::string settingsFile = work + "/" + name + ".json";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the child process opens it.
    std::ofstream(settingsFile) << Settings(service.port, overrides).dump(2);
    service.log = work + "/" + name + ".log";
    service.process = ChildProcess({QV_CLOUD_BINARY, "--settings", settingsFile}, service.log);
    if (!WaitHealthy(service.port, 20)) throw std::runtime_error("the service " + name + " did not start; see " + service.log);
}

bool CloudWorld::WaitHealthy(int port, double seconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // A failed request leaves res empty, so it is tested before its status is read. Refused
        // connections and answers other than 200 both lead to another try after 50 ms.
        CloudClient client(port);
        auto res = client.Raw().Get("/health");
        if (res && res->status == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool CloudWorld::WaitListening(int port, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Each attempt takes a new socket, as one whose connect failed cannot be relied on for
        // another. An accepted connection is enough here; WaitHealthy also wants an HTTP answer.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool open = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        if (open) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int CloudWorld::PgCtl(const std::string& action) const {
    std::vector<std::string> argv;
    // The variable holds words to put before pg_ctl: "sudo -u postgres" becomes three arguments.
    // Unset, it adds none and pg_ctl runs as the current user.
    std::istringstream as(std::getenv("QV_CLOUD_PG_AS") ? std::getenv("QV_CLOUD_PG_AS") : "");
    for (std::string word; as >> word;) argv.push_back(word);
    argv.push_back(Env("QV_CLOUD_PG_BIN") + "/pg_ctl");
    // The -w option makes pg_ctl wait for the action to finish, for up to 60 seconds. Fast mode
    // disconnects open clients on a stop, so a test's own connection does not hold it up.
    for (const std::string& a : std::vector<std::string>{"-D", Env("QV_CLOUD_PG_DATA"), "-l", work + "/postgres.log", "-w",
                                                         "-t", "60", "-m", "fast"})
        argv.push_back(a);
    argv.push_back(action);
    return ChildProcess::Run(argv, work + "/pg_ctl.log");
}

void CloudWorld::StopPostgres() const {
    if (PgCtl("stop") != 0) throw std::runtime_error("pg_ctl stop failed");
}

void CloudWorld::StartPostgres() const {
    if (PgCtl("start") != 0) throw std::runtime_error("pg_ctl start failed");
}

// The atomic counter is raised before use, so the first name is player-1 and two threads never get
// the same one.
std::string CloudWorld::NewPlayer() { return "player-" + std::to_string(++players_); }

std::unique_ptr<pqxx::connection> CloudWorld::Db() const { return std::make_unique<pqxx::connection>(database); }

}  // namespace qv::cloud::test
