// Entry point: the command line goes to the host, which runs the game with a window or headless.
#include "host/Host.h"
#include "host/HostOptions.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = qv::HostOptions::Parse(argc, argv, exitCode);
    if (!options) return exitCode;
    qv::Host host(std::move(*options));
    return host.Run();
}
