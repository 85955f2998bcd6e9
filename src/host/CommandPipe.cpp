// Line reading that never blocks the frame loop for long, and answers written past any stdio buffer.
#include "host/CommandPipe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace qv {

CommandPipe::CommandPipe(int inFd, int answerFd, bool ownsAnswerFd)
    : inFd_(inFd), answerFd_(answerFd), ownsAnswerFd_(ownsAnswerFd) {}

CommandPipe::~CommandPipe() {
    if (ownsAnswerFd_ && answerFd_ >= 0) ::close(answerFd_);
}

std::unique_ptr<CommandPipe> CommandPipe::OpenStdio(std::string& error) {
    std::fflush(stdout);
    const int answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        error = std::string("cannot set up the answer channel on standard output: ") + std::strerror(errno);
        if (answers >= 0) ::close(answers);
        return nullptr;
    }
    // A driver that stops reading must end the run with a message, not kill it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return std::make_unique<CommandPipe>(STDIN_FILENO, answers, true);
}

CommandPipe::Read CommandPipe::ReadLine(std::string& line, std::size_t maxBytes, int timeoutMs) {
    for (;;) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos || atEnd_) {
            if (end == std::string::npos && buffer_.empty()) return Read::End;
            const std::size_t size = end == std::string::npos ? buffer_.size() : end;
            if (size > maxBytes) return Read::TooLong;
            line.assign(buffer_, 0, size);
            buffer_.erase(0, end == std::string::npos ? size : size + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return Read::Line;
        }
        if (buffer_.size() > maxBytes) return Read::TooLong;
        pollfd p{inFd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0) return errno == EINTR ? Read::Pending : Read::Error;
        if (ready == 0) return Read::Pending;
        char chunk[4096];
        const ssize_t n = ::read(inFd_, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) return Read::Pending;
            return Read::Error;
        }
        if (n == 0) atEnd_ = true;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        timeoutMs = 0;  // the rest of a line already on its way is read at once, nothing more is waited for
    }
}

bool CommandPipe::Answer(std::string_view text) {
    std::string out(text);
    out += '\n';
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(answerFd_, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace qv
