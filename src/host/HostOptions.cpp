// Command-line parsing with CLI11.
#include "host/HostOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/Clock.h"

namespace qv {

std::optional<HostOptions> HostOptions::Parse(int argc, char** argv, int& exitCode) {
    HostOptions o;
    CLI::App app{"Quorvandell: an idle and merge market at the mouth of a dungeon"};
    std::string window;
    std::uint64_t seed = 0;
    long frames = 0;
    double seconds = 0;
    app.add_flag("--headless", o.headless, "No window and no audio device; fixed frame step");
    app.add_option("--data-dir", o.dataDir, "Folder of the save store save.db");
    app.add_option("--resources", o.resources, "Resource root");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of every random number");
    app.add_option("--clock", o.clock, "Start of a fake local clock, YYYY-MM-DDTHH:MM:SS");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", o.screenshot, "Write the last frame to a PNG");
    app.add_option("--window", window, "Window or offscreen size WxH in pixels");
    app.add_option("--script", o.script, "Automation script")->check(CLI::ExistingFile);
    app.add_option("--language", o.language, "Device language for a first start")->check(CLI::IsMember({"en", "ko"}));
    app.add_flag("--quiet", o.quiet, "Log only warnings and errors");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (*seedOpt) o.seed = seed;
    if (*framesOpt) o.frames = frames;
    if (*secondsOpt) o.seconds = seconds;
    if (!window.empty()) {
        if (std::sscanf(window.c_str(), "%dx%d", &o.windowW, &o.windowH) != 2 || o.windowW < 16 || o.windowH < 16 ||
            o.windowW > 8192 || o.windowH > 8192) {
            std::fprintf(stderr, "--window: expected WxH such as 720x1280, got '%s'\n", window.c_str());
            exitCode = 2;
            return std::nullopt;
        }
    }
    if (!o.clock.empty() && !Clock::ParseIso(o.clock)) {
        std::fprintf(stderr, "--clock: expected YYYY-MM-DDTHH:MM:SS, got '%s'\n", o.clock.c_str());
        exitCode = 2;
        return std::nullopt;
    }
    exitCode = 0;
    return o;
}

}  // namespace qv
