// The command line: every option that takes a value refuses an empty one with exit code 2 and the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostOptions.h"

using qv::HostOptions;

namespace {
// Feeds command lines to HostOptions::Parse and checks the outcome. Parse builds an argument
// vector with a program name in front, captures the error output around the call and returns
// options, exit code and message together. Refused lines must give no options, exit code 2 and a
// message with the expected reason; accepted ones give code 0 and the values as typed.
struct Parsed {
    std::optional<HostOptions> options;
    // Starts at a value neither test expects, so a 0 or 2 must have been set by the parser.
    int exitCode = -1;
    std::string err;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "quorvandell");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so the list must not change between here and the
    // call.
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    // The capture has to be ended by the matching Get call, or the next one would fail.
    testing::internal::CaptureStderr();
    p.options = HostOptions::Parse(static_cast<int>(argv.size()), argv.data(), p.exitCode);
    p.err = testing::internal::GetCapturedStderr();
    return p;
}
}  // namespace

TEST(HostOptions, AnEmptyValueIsRefusedLikeAnyMalformedOne) {
    // An empty value is tried both as a separate argument and after an equals sign. Some entries
    // add --headless, since an option that needs it could otherwise be refused for that reason
    // instead.
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--data-dir", ""}, "--data-dir: expected a folder for the save store, got ''"},
        {{"--data-dir="}, "--data-dir"},
        {{"--resources", ""}, "--resources: expected a resource folder (one with a Data folder), got ''"},
        {{"--clock", ""}, "--clock: expected a real date and time YYYY-MM-DDTHH:MM:SS of the years 1 to 9999, got ''"},
        {{"--screenshot", ""}, "--screenshot: expected a PNG file to write, got ''"},
        {{"--window", ""}, "--window: expected WxH from 16x16 to 8192x8192 such as 720x1280, got ''"},
        {{"--seed", ""}, "--seed: expected a whole number"},
        {{"--frames", ""}, "--frames: expected a whole number of frames"},
        {{"--seconds", ""}, "--seconds: expected a plain decimal number of seconds"},
        {{"--headless", "--step", ""}, "--step: expected a plain decimal number of seconds per frame"},
        {{"--script", ""}, "--script: expected a script file, or - for standard input, got ''"},
        {{"--language", ""}, "--language"},
        {{"--deployment", ""}, "--deployment: expected a deployment settings file (JSON), got ''"},
        {{"--deployment", "/no/such/deployment.json"}, "--deployment: expected a deployment settings file"},
        {{"--headless", "--login-as", ""}, "--login-as: expected a test user's id (1 to 128 visible characters), got ''"},
        {{"--headless", "--login-as", "10 01"}, "--login-as: expected a test user's id"},
        // A window logs in in the browser: only a headless run plays the browser itself.
        {{"--login-as", "1001"}, "--login-as: expected --headless as well"},
        {{"--export", ""}, "--export"},
        {{"--import", ""}, "--import"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Parsed p = Parse(c.args);
        EXPECT_FALSE(p.options);
        EXPECT_EQ(p.exitCode, 2);
        // Looks for the reason anywhere in the message, so a short entry such as "--export" only
        // checks that the option is named.
        EXPECT_NE(p.err.find(c.reason), std::string::npos) << p.err;
    }
}

TEST(HostOptions, GivenValuesAreTaken) {
    // --resources wants a folder with a Data folder in it, so the built-in default is passed here
    // and not a made-up path.
    Parsed p = Parse({"--headless", "--data-dir", "/tmp/qv", "--resources", QV_DEFAULT_RESOURCES, "--clock",
                      "2026-12-24T09:00:00", "--screenshot", "/tmp/qv/last.png", "--window", "720x1280"});
    // Stops the test on a refusal and shows the reason, because the lines below dereference the
    // options.
    ASSERT_TRUE(p.options) << p.err;
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.options->dataDir, "/tmp/qv");
    EXPECT_EQ(p.options->resources, QV_DEFAULT_RESOURCES);
    EXPECT_EQ(p.options->clock, "2026-12-24T09:00:00");
    EXPECT_EQ(p.options->screenshot, "/tmp/qv/last.png");
    EXPECT_EQ(p.options->windowW, 720);
    EXPECT_EQ(p.options->windowH, 1280);
}
