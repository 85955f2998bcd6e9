// Parsing and stepping of automation scripts.
#include "host/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "host/Host.h"
#include "platform/input/Input.h"
#include "platform/scene/Node.h"

namespace qv {

namespace {
constexpr int kDragFrames = 8;

bool ParseNumber(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// "+3h", "-30m", "45s", "2d" → seconds.
bool ParseOffset(const std::string& s, double& seconds) {
    if (s.size() < 2) return false;
    double unit = 0;
    switch (s.back()) {
        case 's': unit = 1; break;
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        default: return false;
    }
    double n = 0;
    if (!ParseNumber(s.substr(0, s.size() - 1), n)) return false;
    seconds = n * unit;
    return true;
}
}  // namespace

bool ScriptRunner::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), path, error);
}

bool ScriptRunner::LoadText(const std::string& text, const std::string& name, std::string& error) {
    name_ = name;
    commands_.clear();
    index_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!ParseLine(line, number, error)) return false;
    }
    return true;
}

bool ScriptRunner::ParseLine(const std::string& text, int line, std::string& error) {
    std::istringstream in(text);
    Command c;
    c.line = line;
    if (!(in >> c.verb) || c.verb[0] == '#') return true;
    for (std::string word; in >> word;) c.args.push_back(word);
    auto bad = [&](const std::string& why) {
        error = name_ + ":" + std::to_string(line) + ": " + why + " in '" + text + "'";
        return false;
    };
    const auto& v = c.verb;
    const std::size_t n = c.args.size();
    if (v == "wait" || v == "frames") {
        if (n != 1 || !ParseNumber(c.args[0], c.number) || c.number < 0) return bad(v + " needs one non-negative number");
    } else if (v == "tap") {
        if (n != 1) return bad("tap needs one node path");
    } else if (v == "drag") {
        if (n != 2) return bad("drag needs two node paths");
    } else if (v == "press" || v == "move" || v == "release") {
        double x = 0, y = 0;
        if (n != 2 || !ParseNumber(c.args[0], x) || !ParseNumber(c.args[1], y)) return bad(v + " needs X Y");
        c.a = {static_cast<float>(x), static_cast<float>(y)};
    } else if (v == "key") {
        if (n != 1 || (c.args[0] != "escape" && c.args[0] != "back")) return bad("key knows only 'escape'");
    } else if (v == "focus") {
        if (n != 1 || (c.args[0] != "lost" && c.args[0] != "gained")) return bad("focus needs 'lost' or 'gained'");
    } else if (v == "clock") {
        if (n != 1 || !ParseOffset(c.args[0], c.number)) return bad("clock needs an offset such as +3h");
    } else if (v == "shot" || v == "dump") {
        if (n != 1) return bad(v + " needs a file name");
    } else if (v == "quit") {
        if (n != 0) return bad("quit takes no argument");
    } else {
        return bad("unknown command '" + v + "'");
    }
    commands_.push_back(std::move(c));
    return true;
}

ScriptRunner::Result ScriptRunner::Fail(const Command& c, const std::string& what) {
    error_ = name_ + ":" + std::to_string(c.line) + ": " + what;
    return Result::Failed;
}

ScriptRunner::Result ScriptRunner::BeforeFrame(Host& host) {
    Input& input = host.input();
    // Scripted pointer input queued by tap and drag, one step per frame.
    if (!pending_.empty()) {
        Pending& p = pending_.front();
        if (p.frames > 0) {
            --p.frames;
            return Result::Continue;
        }
        if (p.back) {
            input.InjectBack();
        } else {
            input.InjectPointer(static_cast<Input::Phase>(p.phase), p.at);
        }
        pending_.erase(pending_.begin());
        return Result::Continue;
    }
    if (framesLeft_ > 0) {
        --framesLeft_;
        return Result::Continue;
    }
    while (index_ < commands_.size()) {
        const Command& c = commands_[index_++];
        const auto& v = c.verb;
        if (v == "wait") {
            framesLeft_ = static_cast<long>(std::llround(c.number * host.framesPerSecond()));
            if (framesLeft_ > 0) {
                --framesLeft_;
                return Result::Continue;
            }
        } else if (v == "frames") {
            framesLeft_ = static_cast<long>(c.number);
            if (framesLeft_ > 0) {
                --framesLeft_;
                return Result::Continue;
            }
        } else if (v == "tap" || v == "drag") {
            Node* from = host.FindNode(c.args[0]);
            if (!from || !from->activeInHierarchy()) return Fail(c, "no visible node at '" + c.args[0] + "'");
            Vec2 start = host.NodeCenter(from);
            Vec2 end = start;
            if (v == "drag") {
                Node* to = host.FindNode(c.args[1]);
                if (!to || !to->activeInHierarchy()) return Fail(c, "no visible node at '" + c.args[1] + "'");
                end = host.NodeCenter(to);
            }
            input.InjectPointer(Input::Phase::Began, start);
            if (v == "drag") {
                for (int i = 1; i <= kDragFrames; ++i) {
                    float t = static_cast<float>(i) / kDragFrames;
                    pending_.push_back({0, static_cast<int>(Input::Phase::Moved), start + (end - start) * t});
                }
            }
            pending_.push_back({0, static_cast<int>(Input::Phase::Ended), end});
            return Result::Continue;
        } else if (v == "press" || v == "move" || v == "release") {
            auto phase = v == "press" ? Input::Phase::Began : v == "move" ? Input::Phase::Moved : Input::Phase::Ended;
            input.InjectPointer(phase, c.a);
            return Result::Continue;
        } else if (v == "key") {
            input.InjectBack();
            return Result::Continue;
        } else if (v == "focus") {
            host.SetFocus(c.args[0] == "gained");
        } else if (v == "clock") {
            if (!host.AdvanceClock(c.number)) return Fail(c, "clock needs the fake clock of a headless run or --clock");
        } else if (v == "shot") {
            if (!host.Shot(c.args[0])) return Fail(c, "could not write " + c.args[0]);
        } else if (v == "dump") {
            if (!host.Dump(c.args[0])) return Fail(c, "could not write " + c.args[0]);
        } else if (v == "quit") {
            index_ = commands_.size();
            return Result::Done;
        }
    }
    return Result::Done;
}

}  // namespace qv
