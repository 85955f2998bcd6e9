// Automation scripts: every command parses, and a wrong line is refused with its line number and a readable reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/ScriptRunner.h"

using qv::ScriptRunner;

// Checks how ScriptRunner reads automation scripts, from text, from a path and number by number.
// Scripts are only loaded here, not played, so node paths and output files need not exist. Wrong
// input must return false with a message that names the source and the reason, and for a bad line
// also its number. The number tests at the end call the two parsing helpers directly, where the
// exact limits can be tried.
TEST(ScriptRunner, AcceptsEveryCommand) {
    ScriptRunner s;
    std::string error;
    // The text also covers the odd forms of a line: a byte order mark, a comment, an empty line, a
    // carriage return before the newline and a last line without one.
    EXPECT_TRUE(s.LoadText("\xEF\xBB\xBF# a comment after a byte order mark\n\nwait 2.5\r\nwait .5\nframes 3\n"
                           "tap UI/Canvas/Panel\ndrag A/B C/D\npress 10 20\nmove -11.5 +21\nrelease 12 22\n"
                           "key escape\nfocus lost\nfocus gained\nclock +3h\nclock -30m\nclock 1.5d\n"
                           "shot out.png\ndump out.json\nsettle\nsettle 2.5\nquit",
                           "ok.txt", error))
        << error;
}

TEST(ScriptRunner, RefusesWrongLines) {
    struct Case {
        // A std::string and not a plain pointer, because one case has a zero byte in the middle
        // and needs its length of 7 given.
        std::string line;
        const char* says;
    } cases[] = {
        {"bogus 3", "unknown command 'bogus'"},
        {"wait", "wait needs one plain decimal number of seconds from 0 to 10000000"},
        {"wait -1", "wait needs"},
        {"wait soon", "wait needs"},
        {"wait 0x10", "wait needs"},
        {"wait 1e18", "wait needs"},
        {"wait 10000000.5", "wait needs"},
        {"wait nan", "wait needs"},
        {"wait inf", "wait needs"},
        {"wait 2,5", "wait needs"},
        {"wait .", "wait needs"},
        {"frames 1.5", "frames needs one whole number of frames from 0 to 600000000"},
        {"frames 1e19", "frames needs"},
        {"frames 600000001", "frames needs"},
        {"frames 99999999999999999999999", "frames needs"},
        {"frames -1", "frames needs"},
        {"tap", "tap needs one node path"},
        {"drag A", "drag needs two node paths"},
        {"press 10", "press needs X Y"},
        {"press 1e3 5", "press needs X Y"},
        {"move 10 2000000", "move needs X Y"},
        {"key space", "key knows only 'escape'"},
        {"focus maybe", "focus needs"},
        {"clock 3", "clock needs an offset"},
        {"clock +3y", "clock needs an offset"},
        {"clock +0x3h", "clock needs an offset"},
        {"clock +nand", "clock needs an offset"},
        {"clock +10000000d", "beyond the clock's whole range of years 1 to 9999"},
        {"quit now", "quit takes no argument"},
        {"settle 0", "settle takes at most one plain decimal number of seconds, above 0 and up to 600"},
        {"settle 601", "settle takes"},
        {"settle 1 2", "settle takes"},
        // Control bytes show as escapes, never raw.
        {std::string("wa\0it 1", 7), "unknown command 'wa\\0it' in 'wa\\0it 1'"},
        {"tap\x1b[2J", "unknown command 'tap\\x1b[2J'"},
        {"\xC2\x85oops", "unknown command '\\xc2\\x85oops'"},
        {"caf\xC3\xA9 \xFF", "unknown command 'caf\xC3\xA9' in 'caf\xC3\xA9 \\xff'"},
        {std::string(5000, 'w'), "line longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        ScriptRunner s;
        std::string error;
        EXPECT_FALSE(s.LoadText("wait 1\n" + c.line + "\n", "bad.txt", error)) << c.line;
        EXPECT_EQ(error.find("bad.txt:2: "), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The cast matters where char is signed: the bytes of "é" would be negative and pass for
        // control bytes.
        for (char ch : error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << "raw control byte in " << error;
    }
}

TEST(ScriptRunner, RefusesScriptsItCannotOrShouldNotRead) {
    const auto dir = std::filesystem::temp_directory_path() / ("qv_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the whole file is on disk before Load opens it.
        std::ofstream big(dir / "big.txt");
        // Each line is 7 bytes, and the loop writes one more than fits: for 4 MiB that is 599187
        // lines or 4194309 bytes, 5 over the limit.
        for (std::size_t i = 0; i * 7 <= ScriptRunner::kMaxScriptBytes; ++i) big << "wait 1\n";
    }
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {"/dev/zero", "script /dev/zero is larger than 4 MiB"},
        {(dir / "big.txt").string(), "is larger than 4 MiB"},
        {(dir / "missing.txt").string(), "cannot read script"},
        {dir.string(), "it is a folder"},
    };
    // /dev/zero has no end, so Load must stop reading at the limit by itself, while the folder and
    // the missing file fail before there is any text.
    for (const auto& c : cases) {
        ScriptRunner s;
        std::string error;
        EXPECT_FALSE(s.Load(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(ScriptRunner, ReadsOnlyPlainDecimalNumbers) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2", true, 2},       {"2.5", true, 2.5},   {"+3", true, 3},    {"-1.25", true, -1.25}, {".5", true, 0.5},
        {"5.", true, 5},      {"007", true, 7},     {"", false, 0},     {"+", false, 0},        {"-.", false, 0},
        {"1e3", false, 0},    {"0x10", false, 0},   {"inf", false, 0},  {"nan", false, 0},      {" 1", false, 0},
        {"1 ", false, 0},     {"1.2.3", false, 0},  {"--1", false, 0},  {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at a number no case expects, so an accepted text that left the value unset would
        // fail the comparison.
        double v = -99;
        EXPECT_EQ(ScriptRunner::ParseDecimal(c.text, v), c.ok) << c.text;
        if (c.ok) { EXPECT_DOUBLE_EQ(v, c.value) << c.text; }
    }
    std::uint64_t n = 0;
    // The largest 64-bit number is still accepted, and one more must be refused rather than wrap
    // around to 0.
    EXPECT_TRUE(ScriptRunner::ParseCount("18446744073709551615", UINT64_MAX, n));
    EXPECT_EQ(n, UINT64_MAX);
    EXPECT_FALSE(ScriptRunner::ParseCount("18446744073709551616", UINT64_MAX, n));
    EXPECT_FALSE(ScriptRunner::ParseCount("11", 10, n));
    // A count takes digits only; the plus sign that ParseDecimal accepts is refused here.
    EXPECT_FALSE(ScriptRunner::ParseCount("+1", 10, n));
}
