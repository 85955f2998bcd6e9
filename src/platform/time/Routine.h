// Routines: C++20 coroutines owned by a behaviour and resumed by the frame loop (waits, next frame, nesting).
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

class Behaviour;

namespace detail {
enum class WaitKind { None, Scaled, Realtime, NextFrame, Until };

/// What the whole routine (the outermost coroutine and the ones it awaits) is suspended on.
struct RoutineState {
    std::coroutine_handle<> leaf;  ///< the innermost suspended coroutine, resumed next
    WaitKind wait = WaitKind::None;
    double until = 0;  ///< engine time (scaled or real) at which the wait ends
    long frame = 0;    ///< frame in which the wait began; nothing resumes in that same frame
    const std::function<bool()>* predicate = nullptr;
    bool done = false;
    /// The timed wait the routine has just come out of (None after any other), and the moment it
    /// ended: a wait that follows counts from there rather than from the frame that noticed, so a
    /// row of waits ends on time whatever the frame step.
    WaitKind ended = WaitKind::None;
    double endedAt = 0;
};
}  // namespace detail

/// The return type of a routine: `Routine Blink() { co_await Wait(0.5f); ... }`. Start it with
/// Behaviour::StartRoutine, or co_await it from another routine (the caller resumes when it ends).
/// A routine does nothing until started. Member functions are the safe way to write one: a
/// capturing lambda coroutine dies with its closure, so do not pass a temporary lambda's call.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.state) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine runs it as part of the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        handle_.promise().state = parent.promise().state;
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

  private:
    Handle handle_;
};

namespace detail {
double NowScaled();
double NowRealtime();
long FrameNow();

struct TimedAwaiter {
    float seconds;
    WaitKind kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        RoutineState* s = h.promise().state;
        if (!s) return;
        s->leaf = h;
        s->wait = kind;
        s->frame = FrameNow();
        double now = kind == WaitKind::Realtime ? NowRealtime() : NowScaled();
        double from = s->ended == kind && s->endedAt < now ? s->endedAt : now;
        s->until = from + seconds;
        s->ended = WaitKind::None;
    }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        RoutineState* s = h.promise().state;
        if (!s) return;
        s->leaf = h;
        s->wait = WaitKind::Until;
        s->frame = FrameNow();
        s->predicate = &predicate;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of scaled game time (a time scale of 0 holds it); always at least one frame.
/// Right after another wait it counts from the moment that one ended, which may lie inside the
/// last frame.
inline detail::TimedAwaiter Wait(float seconds) {
    return {seconds, detail::WaitKind::Scaled};
}
/// Waits `seconds` of real time, whatever the time scale.
inline detail::TimedAwaiter WaitRealtime(float seconds) {
    return {seconds, detail::WaitKind::Realtime};
}
/// Resumes in the next frame's routine pass.
inline detail::TimedAwaiter NextFrame() {
    return {0, detail::WaitKind::NextFrame};
}
/// Resumes in the first routine pass in which `predicate` is true (at once if it already is).
inline detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

/// Identifies a started routine; stays harmless after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
    explicit operator bool() const { return valid(); }
};

/// The engine's list of running routines, resumed once per frame after the behaviours' Update.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Runs the routine up to its first wait; keeps it if it did not finish.
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(Behaviour* owner, RoutineHandle h);
    void StopAll(Behaviour* owner);
    /// Resumes every routine whose wait is over.
    void Resume();
    bool IsRunning(RoutineHandle h) const;
    size_t count() const;
    /// Destroys everything at once (shutdown).
    void Clear();

  private:
    struct Task {
        uint64_t id = 0;
        Behaviour* owner = nullptr;
        Routine::Handle root;
        detail::RoutineState state;
        bool running = false;
        bool cancelled = false;
    };
    void RunTask(Task& t);
    void Finish(Task& t);
    std::vector<std::unique_ptr<Task>> tasks_;
    uint64_t nextId_ = 1;
    bool resuming_ = false;
    bool dirty_ = false;
};

}  // namespace qv
