// Interactive command lines: whole lines however they arrive, a bounded length, and answers on their own descriptor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "host/CommandPipe.h"

using qv::CommandPipe;

namespace {

// Drives CommandPipe over two real pipes, one carrying commands in and one carrying answers out.
// Tests write raw bytes with Send and read with a timeout of 0, so a read without a full line
// reports Pending instead of blocking. The fixture owns the four descriptors and marks closed ones
// with -1, so TearDown closes each one once.
struct PipeFixture : ::testing::Test {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    void SetUp() override {
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
    }
    void TearDown() override {
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) ::close(fd);
    }
    void Send(const std::string& s) { ASSERT_EQ(::write(in[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    void CloseInput() {
        ::close(in[1]);
        in[1] = -1;
    }
    // Closes the writing end first: read reports the end only when no writer is left, and the loop
    // would otherwise wait for good.
    std::string Answers() {
        ::close(out[1]);
        out[1] = -1;
        std::string all;
        char buf[256];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
        return all;
    }
};

TEST_F(PipeFixture, GivesWholeLinesHoweverTheyArrive) {
    CommandPipe pipe(in[0], out[1]);
    std::string line;
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::Pending);
    Send("wa");
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::Pending) << "half a line is not a command";
    // One write completes "wait 2" and brings a second line, an empty one and the start of a
    // fourth. The carriage return is dropped and the empty line still counts.
    Send("it 2\r\ntap A\n\nquit");
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::Line);
    EXPECT_EQ(line, "wait 2");
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::Line);
    EXPECT_EQ(line, "tap A");
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::Line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::Pending) << "'quit' may still be growing";
    CloseInput();
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::Line) << "the last line needs no newline";
    EXPECT_EQ(line, "quit");
    EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::End);
}

TEST_F(PipeFixture, RefusesALineLongerThanTheLimitWithOrWithoutItsEnd) {
    // 65 bytes are one over the limit of 64. The 200 have no newline, so the reader must refuse
    // before it sees an end.
    for (const std::string& text : {std::string(65, 'x') + "\n", std::string(200, 'x')}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        CommandPipe pipe(fds[0], out[1]);
        std::string line;
        EXPECT_EQ(pipe.ReadLine(line, 64, 0), CommandPipe::Read::TooLong) << text.size();
        ::close(fds[0]);
        ::close(fds[1]);
    }
}

TEST_F(PipeFixture, WritesOneLinePerAnswer) {
    {
        // The inner block ends the CommandPipe before Answers closes the descriptor it writes to.
        CommandPipe pipe(in[0], out[1]);
        EXPECT_TRUE(pipe.Answer("ok"));
        EXPECT_TRUE(pipe.Answer("stdin:2: unknown command 'bogus' in 'bogus'"));
    }
    EXPECT_EQ(Answers(), "ok\nstdin:2: unknown command 'bogus' in 'bogus'\n");
}

}  // namespace
