// quorvandell-login: the login stand-in for tests and local play.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

#include "LoginStandIn.h"
#include "ServiceLog.h"

using namespace qv::cloud;

int main(int argc, char** argv) {
    CLI::App app{"A login provider stand-in: OAuth 2.0 with PKCE and a profile endpoint, for test users."};
    LoginStandIn::Settings settings;
    std::string usersFile;
    int generated = 0;
    app.add_option("--host", settings.host, "address to listen on")->capture_default_str();
    app.add_option("--port", settings.port, "port (0: any free one)")->check(CLI::Range(0, 65535))->capture_default_str();
    app.add_option("--certificate", settings.certificateFile, "PEM certificate chain")->required();
    app.add_option("--private-key", settings.privateKeyFile, "PEM private key")->required();
    app.add_option("--client-id", settings.clientId, "the one client id it serves")->required();
    app.add_option("--users", usersFile, "JSON list of test users {\"id\", \"first_name\"}");
    app.add_option("--generated-users", generated, "also serve users player-1 .. player-N (load tests)")
        ->check(CLI::Range(0, 1000000));
    app.add_option("--web-origin", settings.webOrigin,
                   "the game page's origin (https://host[:port]): its return page may be the redirect, and its "
                   "scripts may read the token and profile answers")
        ->check([](const std::string& o) {
            const bool https = o.rfind("https://", 0) == 0, loopback = o.rfind("http://127.0.0.1:", 0) == 0 ||
                                                                    o.rfind("http://localhost:", 0) == 0;
            return (https || loopback) && o.find('/', o.find("://") + 3) == std::string::npos
                       ? std::string()
                       : std::string("an origin: https://host[:port] (or http to the loopback), without a path");
        });
    app.add_option("--token-lifetime", settings.tokenLifetimeSeconds, "seconds an access token lives")
        ->check(CLI::Range(1, 86400));
    CLI11_PARSE(app, argc, argv);

    try {
        if (!usersFile.empty()) settings.users = LoginStandIn::ReadUsers(usersFile);
    } catch (const std::exception& e) {
        ServiceLog::Error(e.what());
        return 2;
    }
    // Appended after the file's users, so both kinds can be served together: 2 adds player-1 and
    // player-2, the default 0 adds none.
    for (int i = 1; i <= generated; ++i) settings.users.push_back({"player-" + std::to_string(i), "Player " + std::to_string(i)});

    // Blocked before the threads below start, because a new thread inherits the mask: SIGINT and
    // SIGTERM then stay pending until sigwait takes them, where their default action would end the
    // process without Stop.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Passed as a copy, since the log line below still reads the host and the number of users.
    LoginStandIn login(settings);
    int port = login.Bind();
    if (port < 0) {
        ServiceLog::Error("cannot listen on " + settings.host + ":" + std::to_string(settings.port));
        return 1;
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        login.Stop();
    });
    stopper.detach();
    ServiceLog::Info("login stand-in serving https://" + settings.host + ":" + std::to_string(port) + " for " +
                     std::to_string(settings.users.size()) + " test users");
    return login.Run() ? 0 : 1;
}
