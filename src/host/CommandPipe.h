// Standard input and output of an interactive script: command lines in, one flushed answer line out per command.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class CommandPipe {
public:
    enum class Read { Line, Pending, End, TooLong, Error };

    /// Reads command lines from `inFd` and writes answers to `answerFd`; closes `answerFd` at the end if it owns it.
    CommandPipe(int inFd, int answerFd, bool ownsAnswerFd = false);
    ~CommandPipe();
    CommandPipe(const CommandPipe&) = delete;
    CommandPipe& operator=(const CommandPipe&) = delete;

    /// Takes standard output over for the answers and points descriptor 1 at standard error, so that nothing
    /// else the process prints (a library's printf included) can reach the program reading the answers.
    static std::unique_ptr<CommandPipe> OpenStdio(std::string& error);

    /// The next line without its "\n" or "\r\n"; Pending when no whole line arrived within `timeoutMs`, TooLong
    /// when a line grows past `maxBytes`, End after the last line.
    Read ReadLine(std::string& line, std::size_t maxBytes, int timeoutMs);
    /// Writes `text` and a newline straight to the descriptor; false when nobody reads the answers any more.
    bool Answer(std::string_view text);

private:
    int inFd_;
    int answerFd_;
    bool ownsAnswerFd_;
    bool atEnd_ = false;
    std::string buffer_;
};

}  // namespace qv
