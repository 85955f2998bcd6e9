// Parsing and stepping of automation scripts.
#include "host/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/CommandPipe.h"
#include "host/Host.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/input/Input.h"
#include "platform/scene/Node.h"

namespace qv {

namespace {
// A scripted drag moves for as long as eight frames of a 60 fps window.
constexpr double kDragSeconds = 8.0 / 60.0;
// Far outside any screen, yet small enough that a layout float keeps its precision.
constexpr double kMaxPosition = 1'000'000;
// While waiting for the next interactive command: long enough not to spin, short enough to notice a signal.
constexpr int kPollMs = 50;
// The UTF-8 byte order mark, which some editors put at the start of a file. Left in place it would
// become part of the first verb and make that command unknown.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// "+3h", "-30m", "45s", "2d" → seconds; `why` says what is wrong.
bool ParseOffset(const std::string& s, double& seconds, std::string& why) {
    // The general reason is set up front and stands for each early return; the range check
    // replaces it with a more exact one.
    why = "clock needs an offset such as +3h (a plain decimal number and s, m, h or d)";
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
    if (!ScriptRunner::ParseDecimal(std::string_view(s).substr(0, s.size() - 1), n)) return false;
    // "-30m" gives n = -30 and unit = 60, so -1800 seconds; "2d" gives 172800.
    seconds = n * unit;
    // This bounds the offset by itself. Whether the current time plus the offset still lies in the
    // range is decided later, when Host::AdvanceClock moves the clock.
    if (std::fabs(seconds) > static_cast<double>(Clock::kMaxTicks / Clock::kTicksPerSecond)) {
        why = "clock offset " + s + " is beyond the clock's whole range of years 1 to 9999";
        return false;
    }
    return true;
}

// Twelve digits keep limits readable in messages: with the stream's default of six, 1000000 would
// print as 1e+06.
std::string Seconds(double s) {
    std::ostringstream out;
    out.precision(12);
    out << s;
    return out.str();
}
}  // namespace

// Accepts an optional sign and digits with at most one point, so "5", "-0.5", ".5" and "5." pass
// while "1e3", "inf", " 5" and "5s" do not. `out` is written only on success, which lets callers
// put a default there first.
bool ScriptRunner::ParseDecimal(std::string_view s, double& out) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // No digit at all rules out "", "-" and "."; stopping short of the end rules out a tail.
    if (digits == 0 || i != s.size()) return false;
    // from_chars neither knows the locale's decimal mark nor a leading '+'.
    const char* first = s.data() + start;
    double v = 0;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    // The number was read without its sign, so "-0.5" arrives as 0.5 and is negated here. s[0]
    // exists because at least one digit was found.
    out = s[0] == '-' ? -v : v;
    return true;
}

// Digits only, so signs, spaces and points are refused, while leading zeros are allowed: "007" is
// 7. A number too large for 64 bits is reported by from_chars, a smaller one above `max` by the
// last comparison; `out` is untouched in both cases.
bool ScriptRunner::ParseCount(std::string_view s, std::uint64_t max, std::uint64_t& out) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v > max) return false;
    out = v;
    return true;
}

// Makes text from outside fit for one line of a message or an answer: line breaks and other
// control characters become escapes, and readable UTF-8 stays as it is. A backslash passes
// unchanged, so the result cannot be turned back into the original with certainty.
std::string ScriptRunner::Printable(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    auto escape = [&](unsigned char b) {
        switch (b) {
            case 0: out += "\\0"; return;
            case '\t': out += "\\t"; return;
            case '\n': out += "\\n"; return;
            case '\r': out += "\\r"; return;
            // Each half of the byte picks a digit: 0x1B gives 1 and b, written as \x1b.
            default: out += "\\x"; out += kHex[b >> 4]; out += kHex[b & 15];
        }
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7f) escape(b);
            else out += static_cast<char>(b);
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence (no overlong form, surrogate or code point past U+10FFFF) passes.
        const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        // The lead byte gives the top bits and each following byte adds six: C3 A9 starts as 3,
        // shifts to 0xC0 and takes in 0x29, giving 0xE9.
        char32_t cp = len == 4 ? b & 0x07 : len == 3 ? b & 0x0F : b & 0x1F;
        // Length 0 marks a continuation byte with no lead byte before it; the second test catches
        // a sequence cut off by the end of the text.
        bool ok = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = cp << 6 | (c & 0x3F);
        }
        static constexpr char32_t kMinFor[] = {0, 0, 0x80, 0x800, 0x10000};
        // Indexed by sequence length, the table holds the smallest code point that needs that
        // length: C0 AF decodes to 0x2F, below the 0x80 for two bytes, and is refused.
        ok = ok && cp >= kMinFor[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!ok || cp < 0xA0) {  // C1 control characters move terminals about like C0 ones
            // For a broken sequence only this one byte is escaped and the next is examined afresh,
            // so a letter after a stray lead byte survives. A well-formed C1 character is escaped
            // whole: C2 85 becomes \xc2\x85.
            escape(b);
            ++i;
            if (ok)
                for (std::size_t k = 1; k < len; ++k) escape(static_cast<unsigned char>(s[i++]));
            continue;
        }
        out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

bool ScriptRunner::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read script " + Printable(path) + ": it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script " + Printable(path);
        return false;
    }
    // Read at most one byte past the limit, so that /dev/zero or a runaway file is refused, not swallowed.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // bad() is tested rather than fail(), because a script shorter than the buffer ends the read
    // early and sets the fail bit as well.
    if (in.bad()) {
        error = "cannot read script " + Printable(path);
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        error = "script " + Printable(path) + " is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return false;
    }
    return LoadText(text, path, error);
}

// Parses the whole script before a command runs, so a mistake in its last line stops Host::Run
// before the game starts. After a failure the commands parsed up to there remain in the list.
bool ScriptRunner::LoadText(const std::string& text, const std::string& name, std::string& error) {
    name_ = Printable(name);
    commands_.clear();
    index_ = 0;
    std::string_view rest = text;
    if (rest.substr(0, kBom.size()) == kBom) rest.remove_prefix(kBom.size());
    int number = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        // Without a final newline the rest of the text is the last line, and it counts as a
        // command like the others.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // Blank lines and comments are counted too, so the numbers in messages match those in an
        // editor.
        ++number;
        // Tested before the '\r' is removed, so that byte counts towards the limit, as it does in
        // CommandPipe::ReadLine.
        if (line.size() > kMaxLineBytes) {
            error = name_ + ":" + std::to_string(number) + ": line longer than " + std::to_string(kMaxLineBytes) +
                    " bytes";
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Command c;
        bool isCommand = false;
        if (!ParseLine(line, number, c, isCommand, error)) return false;
        if (isCommand) commands_.push_back(std::move(c));
    }
    return true;
}

// Switches the runner from a loaded list to live input: from here on a non-null pipe_ decides
// where ReadCommand looks and whether commands are answered. The runner merely borrows the pipe,
// which must outlive its use.
void ScriptRunner::Attach(CommandPipe& pipe) {
    pipe_ = &pipe;
    name_ = "stdin";
    commands_.clear();
    index_ = 0;
    linesRead_ = 0;
}

// False means a malformed line, with `error` filled in; a blank line or comment returns true with
// isCommand false. Words are split at white space without any quoting, so a node path or file name
// containing a space cannot be given. A '#' starts a comment only at the beginning of the line's
// first word.
bool ScriptRunner::ParseLine(const std::string& text, int line, Command& c, bool& isCommand, std::string& error) {
    std::istringstream in(text);
    c = Command{};
    c.line = line;
    isCommand = false;
    if (!(in >> c.verb) || c.verb[0] == '#') return true;
    for (std::string word; in >> word;) c.args.push_back(word);
    auto bad = [&](const std::string& why) {
        error = name_ + ":" + std::to_string(line) + ": " + Printable(why) + " in '" + Printable(text) + "'";
        return false;
    };
    const auto& v = c.verb;
    const std::size_t n = c.args.size();
    if (v == "wait") {
        if (n != 1 || !ParseDecimal(c.args[0], c.number) || c.number < 0 || c.number > kMaxSeconds)
            return bad("wait needs one plain decimal number of seconds from 0 to " + Seconds(kMaxSeconds));
    } else if (v == "frames") {
        std::uint64_t count = 0;
        if (n != 1 || !ParseCount(c.args[0], static_cast<std::uint64_t>(kMaxFrames), count))
            return bad("frames needs one whole number of frames from 0 to " + std::to_string(kMaxFrames));
        c.number = static_cast<double>(count);
    } else if (v == "tap") {
        if (n != 1) return bad("tap needs one node path");
    } else if (v == "drag") {
        if (n != 2) return bad("drag needs two node paths");
    } else if (v == "press" || v == "move" || v == "release") {
        double x = 0, y = 0;
        if (n != 2 || !ParseDecimal(c.args[0], x) || !ParseDecimal(c.args[1], y) || std::fabs(x) > kMaxPosition ||
            std::fabs(y) > kMaxPosition)
            return bad(v + " needs X Y, plain decimal layout units within " + Seconds(kMaxPosition));
        c.a = {static_cast<float>(x), static_cast<float>(y)};
    } else if (v == "key") {
        // "back" is a second spelling of "escape"; Run treats both alike.
        if (n != 1 || (c.args[0] != "escape" && c.args[0] != "back")) return bad("key knows only 'escape'");
    } else if (v == "focus") {
        if (n != 1 || (c.args[0] != "lost" && c.args[0] != "gained")) return bad("focus needs 'lost' or 'gained'");
    } else if (v == "clock") {
        std::string why = "clock needs one offset such as +3h";
        if (n != 1 || !ParseOffset(c.args[0], c.number, why)) return bad(why);
    } else if (v == "shot" || v == "dump") {
        if (n != 1) return bad(v + " needs a file name");
    } else if (v == "settle") {
        // The default goes in first: without an argument ParseDecimal is not called, and with one
        // it overwrites the number.
        c.number = kDefaultSettleSeconds;
        if (n > 1 || (n == 1 && (!ParseDecimal(c.args[0], c.number) || c.number <= 0 || c.number > kMaxSettleSeconds)))
            return bad("settle takes at most one plain decimal number of seconds, above 0 and up to " +
                       Seconds(kMaxSettleSeconds));
    } else if (v == "quit") {
        if (n != 0) return bad("quit takes no argument");
    } else {
        // Unknown verbs end here, so Run gets only verbs it has a branch for.
        return bad("unknown command '" + v + "'");
    }
    isCommand = true;
    return true;
}

// Host::Run hooks this to the engine's notice of freed nodes. Without it a drag whose target is
// freed midway would follow a dangling pointer; with it the drag heads for the target's last known
// position.
void ScriptRunner::ForgetNode(const Node* node) {
    if (node == dragTarget_) dragTarget_ = nullptr;
}

// Keeps the message for Host::Step to print and also sends it to the driver. The result of that
// answer is ignored, since the run is failing anyway. `what` must already be printable, which Fail
// sees to.
ScriptRunner::Result ScriptRunner::FailLine(int line, const std::string& what) {
    error_ = name_ + ":" + std::to_string(line) + ": " + what;
    if (pipe_) pipe_->Answer(error_);
    return Result::Failed;
}

ScriptRunner::Result ScriptRunner::Fail(const Command& c, const std::string& what) {
    return FailLine(c.line, Printable(what));
}

// Continue means `c` holds a command. Done is the end of a script file, after which Host::Step
// runs on to a frame limit if there is one; Quit is the end of standard input and stops the run at
// once.
ScriptRunner::Result ScriptRunner::ReadCommand(Command& c) {
    if (!pipe_) {
        if (index_ >= commands_.size()) return Result::Done;
        c = commands_[index_++];
        return Result::Continue;
    }
    for (;;) {
        std::string line;
        switch (pipe_->ReadLine(line, kMaxLineBytes, kPollMs)) {
            case CommandPipe::Read::Pending: return Result::Waiting;
            case CommandPipe::Read::End: return Result::Quit;
            case CommandPipe::Read::TooLong:
                // The line was not delivered and is not counted yet, hence the + 1.
                return FailLine(linesRead_ + 1, "line longer than " + std::to_string(kMaxLineBytes) + " bytes");
            case CommandPipe::Read::Error: return FailLine(linesRead_ + 1, "cannot read standard input");
            case CommandPipe::Read::Line: break;
        }
        // The count goes up first because the parser's messages use it; the byte order mark is
        // looked for on the first line alone.
        if (++linesRead_ == 1 && line.compare(0, kBom.size(), kBom) == 0) line.erase(0, kBom.size());
        bool isCommand = false;
        std::string error;
        if (!ParseLine(line, linesRead_, c, isCommand, error)) {
            error_ = error;
            // The parser's message already carries the name and line, which FailLine would add a
            // second time.
            pipe_->Answer(error_);
            return Result::Failed;
        }
        if (isCommand) return Result::Continue;
        // A blank line or a comment is answered too: one line in, one line out keeps a driver in step.
        if (!pipe_->Answer("ok")) return FailLine(linesRead_, "nobody reads the answers on standard output");
    }
}

// Starts a command. Instant lets the next one follow before any frame runs; Frames hands control
// back so that the game can react, and BeforeFrame carries on from the state left here.
ScriptRunner::Step ScriptRunner::Run(const Command& c, Host& host) {
    Input& input = host.input();
    const auto& v = c.verb;
    if (v == "wait" || v == "frames") {
        // At 60 frames a second, 0.5 seconds is 30 frames and 0.005 seconds rounds to 0, which
        // ends the command at once.
        framesLeft_ = v == "wait" ? static_cast<std::int64_t>(std::llround(c.number * host.framesPerSecond()))
                                  : static_cast<std::int64_t>(c.number);
        if (framesLeft_ == 0) return Step::Instant;
        // The frame that follows this return is the first of the count: "frames 3" leaves 2 here,
        // and two later calls of BeforeFrame use them up.
        --framesLeft_;
        return Step::Frames;
    }
    if (v == "tap" || v == "drag") {
        // A finger touches what it sees: the visible part of the node, and nothing of one out of sight.
        Vec2 start, end;
        // Both ends of a drag are looked up before the finger goes down, so a missing target
        // leaves no press behind.
        for (std::size_t k = 0; k < (v == "drag" ? 2u : 1u); ++k) {
            if (!host.TouchPoint(host.FindNode(c.args[k]), k == 0 ? start : end)) {
                Fail(c, "no visible node at '" + c.args[k] + "'");
                return Step::Failed;
            }
        }
        input.InjectPointer(Input::Phase::Began, start);
        if (v == "tap") {
            // The release waits for the next call, so the game sees the finger down for one frame.
            pending_.push_back({0, static_cast<int>(Input::Phase::Ended), start});
            return Step::Frames;
        }
        dragTarget_ = host.FindNode(c.args[1]);
        dragStart_ = start;
        dragEnd_ = end;
        // A drag takes a finger's time whatever the frame step: at least one frame of moving.
        const int moves = std::max(1, static_cast<int>(std::lround(kDragSeconds * host.framesPerSecond())));
        for (int i = 1; i <= moves; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(moves);
            // Each step stores its share of the way rather than a fixed point. At 60 frames a
            // second there are eight steps, from 0.125 to 1; at 4 frames a second there is one.
            pending_.push_back({0, static_cast<int>(Input::Phase::Moved), end, false, t});
        }
        pending_.push_back({0, static_cast<int>(Input::Phase::Ended), end, false, 1});
        return Step::Frames;
    }
    if (v == "press" || v == "move" || v == "release") {
        auto phase = v == "press" ? Input::Phase::Began : v == "move" ? Input::Phase::Moved : Input::Phase::Ended;
        input.InjectPointer(phase, c.a);
        return Step::Frames;
    }
    if (v == "key") {
        input.InjectBack();
        return Step::Frames;
    }
    if (v == "focus") {
        host.SetFocus(c.args[0] == "gained");
    } else if (v == "clock") {
        std::string error;
        if (!host.AdvanceClock(c.number, error)) {
            Fail(c, error);
            return Step::Failed;
        }
    } else if (v == "shot" || v == "dump") {
        if (!(v == "shot" ? host.Shot(c.args[0]) : host.Dump(c.args[0]))) {
            Fail(c, "could not write " + c.args[0]);
            return Step::Failed;
        }
    } else if (v == "settle") {
        // The failure may come many calls later, when this command is gone, so its line and
        // duration are kept. The deadline uses real time, as the network does not follow the
        // game's clock.
        settleLine_ = c.line;
        settleSeconds_ = c.number;
        settleUntil_ = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(c.number));
        settling_ = true;
        return Step::Frames;
    } else if (v == "quit") {
        index_ = commands_.size();
        return Step::Quit;
    }
    return Step::Instant;
}

// Finishes what the last command began, in this order: queued pointer steps, frames left,
// settling, the owed answer. Then it reads new commands until one needs a frame. At most one
// pointer step is sent per call, so the game sees each in a frame of its own.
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
            if (p.along >= 0) {
                // The target's centre in sight now, or where it was last seen.
                if (Vec2 now; dragTarget_ && host.TouchPoint(dragTarget_, now)) dragEnd_ = now;
                // Aiming afresh at each step follows a target that moves during the drag. From x =
                // 100 to x = 300, the third of eight steps has along = 0.375 and lands at 175.
                p.at = dragStart_ + (dragEnd_ - dragStart_) * p.along;
                if (static_cast<Input::Phase>(p.phase) == Input::Phase::Ended) dragTarget_ = nullptr;
            }
            input.InjectPointer(static_cast<Input::Phase>(p.phase), p.at);
        }
        // `p` refers to the front entry, so it must not be used after this.
        pending_.erase(pending_.begin());
        return Result::Continue;
    }
    if (framesLeft_ > 0) {
        --framesLeft_;
        return Result::Continue;
    }
    if (settling_) {
        // An answer that has arrived is taken in by one frame; while answers are only awaited, no frame runs,
        // so the game reaches the same state however fast the network answers.
        if (MainThread::HasPending()) return Result::Continue;
        if (MainThread::Busy()) {
            if (std::chrono::steady_clock::now() >= settleUntil_) {
                settling_ = false;
                return FailLine(settleLine_, "settle: the network still had not answered after " + Seconds(settleSeconds_) + " s");
            }
            // A short wait keeps the loop from spinning; returning afterwards lets Host::Step
            // notice a signal or a closed window.
            MainThread::WaitForPost(0.05);
            return Result::Waiting;
        }
        settling_ = false;
    }
    // The command that needed frames has had them, the frame after its last input included.
    auto answer = [&](int line) {
        return !pipe_ || pipe_->Answer("ok") ? Result::Continue
                                             : FailLine(line, "nobody reads the answers on standard output");
    };
    if (awaitingAnswer_) {
        awaitingAnswer_ = false;
        // No further line is read while an answer is owed, so linesRead_ is still the line of the
        // finished command.
        if (answer(linesRead_) == Result::Failed) return Result::Failed;
    }
    for (;;) {
        Command c;
        const Result read = ReadCommand(c);
        if (read != Result::Continue) return read;
        switch (Run(c, host)) {
            case Step::Failed: return Result::Failed;
            case Step::Frames:
                // Set before the nested call below, which may find the network idle and then has
                // to send this answer itself. That call reaches the settling block directly,
                // because no pointer steps or frames are left when a command is read.
                awaitingAnswer_ = pipe_ != nullptr;
                // `settle` runs no frame of its own: only those that take answers in.
                return settling_ ? BeforeFrame(host) : Result::Continue;
            // A quit is answered before the run ends, so the driver gets its line for this command
            // too.
            case Step::Quit: return answer(c.line) == Result::Failed ? Result::Failed : Result::Quit;
            case Step::Instant:
                if (answer(c.line) == Result::Failed) return Result::Failed;
                break;
        }
    }
}

}  // namespace qv
