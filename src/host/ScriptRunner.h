// Automation scripts: one command per line, run between frames by the host.
#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace qv {

class Host;

class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
        double number = 0;  // seconds, frames or clock offset
        Vec2 a, b;          // positions of press/move/release
    };
    enum class Result { Continue, Done, Failed };

    /// Reads and checks the whole script; false (with `error`) on an unknown command or bad arguments.
    bool Load(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);
    /// Runs commands until one needs frames; called before every frame.
    Result BeforeFrame(Host& host);
    const std::string& error() const { return error_; }
    bool finished() const { return index_ >= commands_.size() && framesLeft_ == 0 && pending_.empty(); }

private:
    struct Pending {
        int frames;  // frames to run before this input
        int phase;   // Input::Phase as int
        Vec2 at;
        bool back = false;
    };
    Result Fail(const Command& c, const std::string& what);
    bool ParseLine(const std::string& text, int line, std::string& error);

    std::vector<Command> commands_;
    std::size_t index_ = 0;
    long framesLeft_ = 0;
    std::vector<Pending> pending_;
    std::string name_;
    std::string error_;
};

}  // namespace qv
