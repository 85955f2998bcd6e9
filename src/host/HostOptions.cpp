// Command-line parsing with CLI11, and the checks that turn every usage error into one message and exit code 2.
#include "host/HostOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "game/GameTypes.h"
#include "host/ScriptRunner.h"
#include "platform/Clock.h"

namespace qv {

namespace {
// Every usage error ends the same way: the reason on stderr and exit code 2.
std::optional<HostOptions> Refuse(int& exitCode, const std::string& option, const std::string& expected,
                                  const std::string& got) {
    // The refused text comes straight from the command line, so it goes through Printable: a
    // control character in it shows up as an escape instead of acting on the terminal.
    std::fprintf(stderr, "%s: expected %s, got '%s'\nRun with --help for more information.\n", option.c_str(),
                 expected.c_str(), ScriptRunner::Printable(got).c_str());
    exitCode = 2;
    return std::nullopt;
}

// "720x1280": two plain whole numbers; sscanf would also take signs, spaces and a tail.
bool ParseWindow(const std::string& text, int& w, int& h) {
    // The split is at the first 'x', so "720x1280x2" leaves "1280x2" for the height, which
    // ParseCount refuses because of the second 'x'. A missing side, as in "720x", is an empty text
    // and is refused too. On failure w and h keep their values.
    const std::size_t x = text.find('x');
    std::uint64_t a = 0, b = 0;
    if (x == std::string::npos || !ScriptRunner::ParseCount(std::string_view(text).substr(0, x), 8192, a) ||
        !ScriptRunner::ParseCount(std::string_view(text).substr(x + 1), 8192, b) || a < 16 || b < 16)
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
}  // namespace

// CLI11 first sorts the arguments into fields, then the checks below run one by one, and the first
// that fails decides the message. Because the whole command line is parsed by then, checks that
// need another option, such as --headless, hold whatever order the options were typed in.
std::optional<HostOptions> HostOptions::Parse(int argc, char** argv, int& exitCode) {
    HostOptions o;
    CLI::App app{"Quorvandell: an idle and merge market at the mouth of a dungeon"};
    // These values are taken as text, so that the strict parsers of ScriptRunner judge them
    // further down and the refusal can quote exactly what was typed.
    std::string window, seed, frames, seconds, step;
    app.add_flag("--headless", o.headless, "No window and no audio device; fixed frame step");
    auto* dataDirOpt = app.add_option("--data-dir", o.dataDir, "Folder of the save store save.db");
    auto* resourcesOpt = app.add_option("--resources", o.resources, "Resource root");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of every random number");
    auto* clockOpt = app.add_option("--clock", o.clock, "Start of a fake local clock, YYYY-MM-DDTHH:MM:SS");
    auto* framesOpt = app.add_option("--frames", frames, "Stop after N frames");
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after S seconds of game time");
    auto* stepOpt = app.add_option("--step", step, "Headless: seconds of game time per frame, 0.0166667 (the default) to 0.25");
    auto* screenshotOpt = app.add_option("--screenshot", o.screenshot, "Write the last frame to a PNG");
    auto* windowOpt = app.add_option("--window", window, "Window or offscreen size WxH in pixels");
    auto* scriptOpt = app.add_option("--script", o.script, "Automation script; - reads commands from standard input");
    app.add_option("--language", o.language, "Device language for a first start")->check(CLI::IsMember({"en", "ko"}));
    app.add_flag("--quiet", o.quiet, "Log only warnings and errors");
    app.add_flag("--logo", o.logo, "Start with the logo and the title, as a window run does (headless runs open the market at once)");
    app.add_flag("--skip-intro", o.skipIntro, "A first start through the logo opens the market, as if the intro had been seen");
    auto* deploymentOpt = app.add_option("--deployment", o.deployment, "Deployment settings file (cloud addresses) instead of Config/deployment.json");
    auto* loginOpt = app.add_option("--login-as", o.loginAs,
                                    "Headless: log in as this test user of the login stand-in, no browser (login_hint)");
    auto* exportOpt = app.add_option("--export", o.exportFile, "Write the save to FILE.json and exit (the game does not start)");
    auto* importOpt = app.add_option("--import", o.importFile,
                                     "Check the save in FILE.json, back up the current one, replace it and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so its handler has to stand first; otherwise --help
        // would end as a usage error. Here app.exit prints the help text and gives exit code 0.
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s\nRun with --help for more information.\n", ScriptRunner::Printable(e.what()).c_str());
        exitCode = 2;
        return std::nullopt;
    }
    // An option given with an empty value is a mistake like any other malformed value: taken as not
    // given, `--data-dir ''` would quietly play the player's own save.
    if (*dataDirOpt && o.dataDir.empty()) return Refuse(exitCode, "--data-dir", "a folder for the save store", o.dataDir);
    if (*screenshotOpt && o.screenshot.empty())
        return Refuse(exitCode, "--screenshot", "a PNG file to write", o.screenshot);
    const auto maxFrames = static_cast<std::uint64_t>(ScriptRunner::kMaxFrames);
    if (*seedOpt) {
        std::uint64_t value = 0;
        // With UINT64_MAX as the limit, the refusal of a larger number comes from the overflow
        // check inside ParseCount. Seed 0 is a real seed, distinct from no seed, which leaves the
        // optional empty.
        if (!ScriptRunner::ParseCount(seed, UINT64_MAX, value))
            return Refuse(exitCode, "--seed", "a whole number from 0 to 18446744073709551615", seed);
        o.seed = value;
    }
    if (*framesOpt) {
        std::uint64_t value = 0;
        // Zero is refused because Host::Step compares the frame count with the limit before
        // running a frame, so a limit of 0 would end the run without one.
        if (!ScriptRunner::ParseCount(frames, maxFrames, value) || value == 0)
            return Refuse(exitCode, "--frames", "a whole number of frames from 1 to " + std::to_string(maxFrames),
                          frames);
        o.frames = static_cast<long>(value);
    }
    // The save goes to or comes from a file the player names; an empty name is no file.
    if (*exportOpt && o.exportFile.empty()) return Refuse(exitCode, "--export", "a file to write the save to", o.exportFile);
    if (*importOpt && o.importFile.empty()) return Refuse(exitCode, "--import", "a save file to read", o.importFile);
    // Host::TransferSave looks at the export file first and returns after it, so an import asked
    // for in the same run would go unnoticed.
    if (*exportOpt && *importOpt)
        return Refuse(exitCode, "--import", "no --export in the same run (one or the other)", o.importFile);
    if (*secondsOpt) {
        double value = 0;
        if (!ScriptRunner::ParseDecimal(seconds, value) || value < 0 || value > ScriptRunner::kMaxSeconds)
            return Refuse(exitCode, "--seconds",
                          "a plain decimal number of seconds from 0 to " +
                              std::to_string(static_cast<long>(ScriptRunner::kMaxSeconds)),
                          seconds);
        // Host::Run turns this into a frame limit by rounding: 1.5 seconds at 60 frames a second
        // stops after 90 frames. It replaces the limit of --frames when both are given.
        o.seconds = value;
    }
    if (*stepOpt) {
        double value = 0;
        // The lower bound also keeps the step above zero, which Host::framesPerSecond relies on
        // when it divides 1 by it: a step of 0.25 gives 4 frames a second.
        if (!ScriptRunner::ParseDecimal(step, value) || value < kMinStep || value > kMaxFrameStep)
            return Refuse(exitCode, "--step", "a plain decimal number of seconds per frame from 0.016 (1/60) to 0.25", step);
        if (!o.headless) return Refuse(exitCode, "--step", "--headless as well (a window steps by its display)", step);
        // "0.0166667" and its like mean the 60-frames-a-second default exactly.
        o.step = std::fabs(value - kDefaultStep) < 1e-6 ? kDefaultStep : static_cast<float>(value);
    }
    // Without the option both sizes stay 0, which Host::StartUp reads as the default size of the
    // chosen mode.
    if (*windowOpt && !ParseWindow(window, o.windowW, o.windowH))
        return Refuse(exitCode, "--window", "WxH from 16x16 to 8192x8192 such as 720x1280", window);
    // Host::StartUp and Host::TransferSave dereference the result of Clock::ParseIso without
    // testing it, so a text that cannot be parsed has to be stopped here.
    if (*clockOpt && !Clock::ParseIso(o.clock))
        return Refuse(exitCode, "--clock", "a real date and time YYYY-MM-DDTHH:MM:SS of the years 1 to 9999",
                      o.clock);
    if (*resourcesOpt) {
        // Playing on without resources only buries the mistake under a warning per missing file.
        std::error_code ec;
        // The error_code overload reports a path that cannot be examined as not being a folder
        // instead of throwing.
        if (o.resources.empty() || !std::filesystem::is_directory(std::filesystem::path(o.resources) / "Data", ec))
            return Refuse(exitCode, "--resources", "a resource folder (one with a Data folder)", o.resources);
    }
    if (*deploymentOpt) {
        std::error_code ec;
        if (o.deployment.empty() || !std::filesystem::is_regular_file(o.deployment, ec))
            return Refuse(exitCode, "--deployment", "a deployment settings file (JSON)", o.deployment);
    }
    if (*loginOpt) {
        // The length is counted in bytes, so a character that UTF-8 writes in three bytes uses up
        // three of the 128.
        bool plain = !o.loginAs.empty() && o.loginAs.size() <= 128;
        // The cast matters where char is signed: the bytes of non-ASCII characters would be
        // negative and fail the comparison. Spaces, control characters and DEL are refused.
        for (char c : o.loginAs) plain = plain && static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
        if (!plain) return Refuse(exitCode, "--login-as", "a test user's id (1 to 128 visible characters)", o.loginAs);
        if (!o.headless) return Refuse(exitCode, "--login-as", "--headless as well (a window logs in in the browser)", o.loginAs);
    }
    // An empty script name means "no script" to Host::Run, so an option given with an empty value
    // would otherwise start an ordinary run.
    if (o.script.empty() && *scriptOpt)
        return Refuse(exitCode, "--script", "a script file, or - for standard input", o.script);
    exitCode = 0;
    return o;
}

}  // namespace qv
