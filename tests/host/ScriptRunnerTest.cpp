// Automation scripts: every command parses, and a wrong line is refused with its line number.
#include <gtest/gtest.h>

#include "host/ScriptRunner.h"

using qv::ScriptRunner;

TEST(ScriptRunner, AcceptsEveryCommand) {
    ScriptRunner s;
    std::string error;
    EXPECT_TRUE(s.LoadText("# a comment\n\nwait 2.5\nframes 3\ntap UI/Canvas/Panel\ndrag A/B C/D\npress 10 20\n"
                           "move 11 21\nrelease 12 22\nkey escape\nfocus lost\nfocus gained\nclock +3h\nclock -30m\n"
                           "shot out.png\ndump out.json\nquit\n",
                           "ok.txt", error))
        << error;
}

TEST(ScriptRunner, RefusesWrongLines) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"bogus 3", "unknown command 'bogus'"}, {"wait", "wait needs one non-negative number"},
        {"wait -1", "non-negative"},            {"wait soon", "non-negative"},
        {"tap", "tap needs one node path"},     {"drag A", "drag needs two node paths"},
        {"press 10", "press needs X Y"},        {"key space", "key knows only 'escape'"},
        {"focus maybe", "focus needs"},         {"clock 3", "clock needs an offset"},
        {"clock +3y", "clock needs an offset"}, {"quit now", "quit takes no argument"},
    };
    for (const auto& c : cases) {
        ScriptRunner s;
        std::string error;
        EXPECT_FALSE(s.LoadText(std::string("wait 1\n") + c.line + "\n", "bad.txt", error)) << c.line;
        EXPECT_NE(error.find("bad.txt:2:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
