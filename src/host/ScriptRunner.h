// Automation scripts: one command per line, from a file or interactively from standard input, run between frames.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qv {

class CommandPipe;
class Host;
class Node;

class ScriptRunner {
public:
    /// Longer scripts and lines are refused: no hand-written or generated script comes near these.
    static constexpr std::size_t kMaxScriptBytes = 4u << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;
    /// The longest run one `wait`, `frames`, `--frames` or `--seconds` can ask for: about 116 days of game time.
    static constexpr std::int64_t kMaxFrames = 600'000'000;
    static constexpr double kMaxSeconds = static_cast<double>(kMaxFrames) / 60;
    /// Real seconds `settle` waits for the network at most, unless told otherwise, and at most when told.
    static constexpr double kDefaultSettleSeconds = 60;
    static constexpr double kMaxSettleSeconds = 600;

    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
        double number = 0;  // seconds, frames or clock offset
        Vec2 a, b;          // positions of press/move/release
    };
    /// Waiting: no command is ready yet (interactive), so no frame should run. Quit: `quit` or the end of input.
    enum class Result { Continue, Waiting, Done, Quit, Failed };

    /// Reads and checks the whole script; false (with `error`) on an unreadable, oversized or wrong script.
    bool Load(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);
    /// Takes the commands one at a time from `pipe` and answers each on it once it has run.
    void Attach(CommandPipe& pipe);
    /// Runs commands until one needs frames; called before every frame.
    Result BeforeFrame(Host& host);
    const std::string& error() const { return error_; }
    /// The node is being freed: a drag under way stops following it.
    void ForgetNode(const Node* node);

    /// A plain decimal number such as "2", "-1.5", "+3" or ".5": no exponent, hex, infinity or nan.
    static bool ParseDecimal(std::string_view text, double& out);
    /// A whole number of ASCII digits that fits `max`.
    static bool ParseCount(std::string_view text, std::uint64_t max, std::uint64_t& out);
    /// `text` with control bytes and broken UTF-8 shown as escapes (\0, \t, \x1b), safe to print in a message.
    static std::string Printable(std::string_view text);

private:
    struct Pending {
        int frames;  // frames to run before this input
        int phase;   // Input::Phase as int
        Vec2 at;
        bool back = false;
        float along = -1;  // 0 to 1: the way from the drag's start to its target as it is now; -1: `at`
    };
    enum class Step { Instant, Frames, Quit, Failed };

    Result Fail(const Command& c, const std::string& what);
    Result FailLine(int line, const std::string& what);
    /// False with `error` on a wrong line; `isCommand` false for blank lines and comments.
    bool ParseLine(const std::string& text, int line, Command& c, bool& isCommand, std::string& error);
    Step Run(const Command& c, Host& host);
    Result ReadCommand(Command& c);

    std::vector<Command> commands_;
    std::size_t index_ = 0;
    std::int64_t framesLeft_ = 0;
    std::vector<Pending> pending_;
    // A drag follows its target: a card that slides up the list while the pointer moves is dropped on
    // where it is, as a finger would.
    const Node* dragTarget_ = nullptr;
    Vec2 dragStart_, dragEnd_;
    std::string name_;
    std::string error_;
    CommandPipe* pipe_ = nullptr;
    int linesRead_ = 0;
    bool awaitingAnswer_ = false;
    bool settling_ = false;
    int settleLine_ = 0;
    double settleSeconds_ = 0;
    std::chrono::steady_clock::time_point settleUntil_;
};

}  // namespace qv
