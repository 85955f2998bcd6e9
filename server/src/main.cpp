// quorvandell-cloud: the cloud service. Reads its settings, brings the schema up to date, serves until SIGTERM.
#include <CLI/CLI.hpp>
#include <pqxx/pqxx>

#include <malloc.h>

#include <csignal>
#include <pthread.h>
#include <thread>

#include "CloudService.h"
#include "Migrations.h"
#include "ServiceLog.h"
#include "ServiceSettings.h"

using namespace qv::cloud;

namespace {

/// The database may still be starting with the service (a fresh machine, a restart of both): wait for it a while.
bool Migrate(const ServiceSettings& settings, int waitSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    for (;;) {
        try {
            pqxx::connection conn(settings.primaryDatabase);
            int version = Migrations::Apply(conn);
            ServiceLog::Info("database schema at step " + std::to_string(version));
            return true;
        } catch (const pqxx::broken_connection& e) {
            if (std::chrono::steady_clock::now() > deadline) {
                ServiceLog::Error(std::string("the database cannot be reached: ") + e.what());
                return false;
            }
        } catch (const std::exception& e) {
            ServiceLog::Error(std::string("the schema cannot be brought up to date: ") + e.what());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The Quorvandell cloud service: accounts and cloud saves over HTTPS, on PostgreSQL."};
    std::string settingsPath;
    int waitSeconds = 30;
    app.add_option("--settings", settingsPath, "the service's JSON settings file")->required();
    app.add_option("--wait-for-database", waitSeconds, "seconds to wait for the database at start")
        ->check(CLI::Range(0, 3600));
    CLI11_PARSE(app, argc, argv);

    ServiceSettings settings;
    try {
        settings = ServiceSettings::Load(settingsPath);
    } catch (const std::exception& e) {
        ServiceLog::Error(e.what());
        return 2;
    }

    // Every request holds a bundle of about 100 KB, a few times over. Past 128 KB the allocator would map and unmap
    // fresh pages for each of them; below this threshold they are reused from the heap.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);

    // The signals are taken by one thread that stops the server, never by whichever thread they land on.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    if (!Migrate(settings, waitSeconds)) return 1;

    CloudService service(settings);
    int port = service.Bind();
    if (port < 0) {
        ServiceLog::Error("cannot listen on " + settings.host + ":" + std::to_string(settings.port));
        return 1;
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        ServiceLog::Info("stopping");
        service.Stop();
    });
    stopper.detach();
    ServiceLog::Info("serving https://" + settings.host + ":" + std::to_string(port));
    bool ok = service.Run();
    return ok ? 0 : 1;
}
