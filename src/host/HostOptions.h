// The command line of the game: window or headless, save folder, determinism, stopping and automation.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

struct HostOptions {
    static constexpr float kDefaultStep = 1.0f / 60.0f;
    /// A `--step` from here up to the longest frame is taken; "0.0166667" (1/60 written out) is in.
    static constexpr double kMinStep = 0.016;

    bool headless = false;
    std::string dataDir;      // empty: the user's data folder
    std::string resources;    // empty: the built-in resource root
    std::optional<std::uint64_t> seed;
    std::string clock;        // "YYYY-MM-DDTHH:MM:SS" of a fake local clock
    std::optional<long> frames;
    std::optional<double> seconds;
    /// Headless: seconds of game time one frame steps (a fixed step from 1/60 s to the longest frame).
    float step = kDefaultStep;
    std::string screenshot;
    int windowW = 0, windowH = 0;  // 0: the default for the mode
    std::string script;
    std::string language;     // "en" or "ko": the device language a first start picks
    bool quiet = false;
    bool logo = false;        // headless: start through the logo and the title as a window run does
    bool skipIntro = false;   // a first start through the logo opens the market, the intro counted as seen
    std::string deployment;   // a deployment settings file read instead of resources' Config/deployment.json
    std::string loginAs;      // headless: the login answers its own authorization page as this test user
    std::string exportFile;   // write the save to this file and exit, instead of playing
    std::string importFile;   // replace the save by the one in this file and exit, instead of playing

    /// Parses argv; on a bad command line prints the reason and returns the exit code in `exitCode`.
    static std::optional<HostOptions> Parse(int argc, char** argv, int& exitCode);
};

}  // namespace qv
