// Runs the game: the window loop paced to the display, or the headless loop at a fixed frame step.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "host/HostOptions.h"
#include "host/ScriptRunner.h"
#include "platform/Json.h"
#include "platform/Math.h"

namespace qv {

class CommandPipe;
class FakeClock;
class Input;
class Node;

class Host {
public:
    static constexpr int kFramesPerSecond = 60;

    explicit Host(HostOptions options);
    ~Host();
    /// Runs until the window closes, the frame or time limit is reached, or the script ends; the exit code.
    int Run();

    // ---- used by automation scripts ----
    Input& input();
    Node* FindNode(const std::string& path);
    /// Where a finger touches the node: the centre of the part of it in sight. False when the node is
    /// hidden or wholly out of sight (scrolled out of its list, off the screen).
    bool TouchPoint(const Node* node, Vec2& at);
    void SetFocus(bool focused);
    /// Moves the fake clock; false with `error` without one, or when the move would leave years 1 to 9999.
    bool AdvanceClock(double seconds, std::string& error);
    bool Shot(const std::string& path);
    bool Dump(const std::string& path);
    /// The dump's JSON: what `dump` writes and what a page asks for.
    Json Describe() const;
    /// Frames a second of game time takes: 60, or fewer for a headless run with a coarser `--step`.
    double framesPerSecond() const { return options_.headless ? 1.0 / options_.step : kFramesPerSecond; }

private:
    bool StartUp();
    /// `--export` or `--import`: the save to or from a file, without starting the game; the exit code.
    int TransferSave();
    /// One turn of the loop: input, the script, a frame and its picture; false once the run is over.
    bool Step();
    /// After the loop: the closing screenshot and the shutdown; the exit code.
    int Finish();
    void Frame(float dt);
    void Shutdown();

    HostOptions options_;
    std::shared_ptr<FakeClock> fakeClock_;
    long frame_ = 0;
    long frameLimit_ = -1;
    int exitCode_ = 0;
    ScriptRunner script_;
    std::unique_ptr<CommandPipe> pipe_;
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
    bool focused_ = true;
};

}  // namespace qv
