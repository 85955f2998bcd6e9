// The routine scheduler: starts, resumes and stops coroutines, and ends them with their behaviour.
#include "platform/time/Routine.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Node.h"

namespace qv {

namespace detail {
double NowScaled() {
    return Engine::Get().time();
}
double NowRealtime() {
    return Engine::Get().realtime();
}
long FrameNow() {
    return Engine::Get().frameCount();
}
}  // namespace detail

namespace {
// Tolerance in seconds for rounding in the time sums: a wait until 10.5 counts as over at
// 10.4999995.
constexpr double kEps = 1e-6;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (auto& t : tasks_) {
        if (t->root) t->root.destroy();
        t->root = {};
        if (t->owner) t->owner->routineCount_ = 0;
    }
    tasks_.clear();
}

// Leaves out tasks that have ended or been cancelled but are still in the list until the next
// sweep.
size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (const auto& t : tasks_)
        if (!t->cancelled && !t->state.done) ++n;
    return n;
}

// Resumes the innermost coroutine and returns when the routine suspends again or ends. The task is
// freed here if it finished, or if it was stopped while it ran.
void RoutineScheduler::RunTask(Task& t) {
    t.running = true;
    const detail::WaitKind was = t.state.wait;
    const bool timed = was == detail::WaitKind::Scaled || was == detail::WaitKind::Realtime;
    // Hands the planned end of a timed wait to the next one. If a wait due at 10.5 is noticed at
    // 10.52, a following Wait(0.5f) ends at 11.0, not 11.02.
    t.state.ended = timed ? was : detail::WaitKind::None;
    t.state.endedAt = t.state.until;
    t.state.wait = detail::WaitKind::None;
    // The predicate lives in the awaiter inside the coroutine frame, which may be gone once the
    // routine resumes.
    t.state.predicate = nullptr;
    std::coroutine_handle<> h = t.state.leaf;
    h.resume();
    t.running = false;
    if (t.state.done) {
        // An exception in a nested routine is rethrown in its caller, so only one that no caller
        // caught reaches the root. It must be read before Finish destroys the frame.
        if (t.root && t.root.promise().error) {
            try {
                std::rethrow_exception(t.root.promise().error);
            } catch (const std::exception& e) {
                Log::Error(std::string("routine ended by an exception: ") + e.what());
            } catch (...) {
                Log::Error("routine ended by an unknown exception");
            }
        }
        Finish(t);
    } else if (t.cancelled) {
        Finish(t);
    }
}

// Frees the frame and the owner's count, but leaves the task in the list marked as cancelled.
// Erasing is left to the callers, as Resume may be walking the list.
void RoutineScheduler::Finish(Task& t) {
    if (t.root) {
        t.root.destroy();
        t.root = {};
    }
    if (t.owner) {
        --t.owner->routineCount_;
        t.owner = nullptr;
    }
    t.cancelled = true;
    dirty_ = true;
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto task = std::make_unique<Task>();
    Task& t = *task;
    t.id = nextId_++;
    t.owner = owner;
    t.root = routine.release();
    // Both links must be set before the first run: awaiters reach the task's state through the
    // promise, and RunTask resumes the leaf.
    t.root.promise().state = &t.state;
    t.state.leaf = t.root;
    if (owner) ++owner->routineCount_;
    tasks_.push_back(std::move(task));
    RunTask(t);
    RoutineHandle h{t.id};
    // A routine that ended without waiting is swept at once, unless Resume is on the stack and
    // will sweep later. The handle is made first because the sweep frees the task.
    if (!resuming_ && dirty_) {
        std::erase_if(tasks_, [](const std::unique_ptr<Task>& x) { return x->cancelled && !x->running; });
        dirty_ = false;
    }
    return h;
}

// A null owner may stop any routine; otherwise the owner must match. A routine that stops itself
// is only marked, since its frame is still executing, and RunTask frees it after it suspends.
void RoutineScheduler::Stop(Behaviour* owner, RoutineHandle h) {
    if (!h.valid()) return;
    for (auto& t : tasks_) {
        if (t->id != h.id || t->cancelled) continue;
        if (owner && t->owner != owner) return;
        t->cancelled = true;
        if (!t->running) Finish(*t);
        break;
    }
    if (!resuming_ && dirty_) {
        std::erase_if(tasks_, [](const std::unique_ptr<Task>& x) { return x->cancelled && !x->running; });
        dirty_ = false;
    }
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    if (!owner || owner->routineCount_ <= 0) return;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        if (t.owner != owner || t.cancelled) continue;
        t.cancelled = true;
        if (t.running) {
            // Still on the stack: it is freed when it suspends. It no longer counts for its owner.
            --owner->routineCount_;
            // With the owner cleared, the later Finish does not lower the count a second time.
            t.owner = nullptr;
        } else {
            Finish(t);
        }
    }
    if (!resuming_ && dirty_) {
        std::erase_if(tasks_, [](const std::unique_ptr<Task>& x) { return x->cancelled && !x->running; });
        dirty_ = false;
    }
}

// Ids are not reused, so the handle of an ended routine finds nothing or a cancelled task, and
// gives false.
bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    if (!h.valid()) return false;
    for (const auto& t : tasks_)
        if (t->id == h.id) return !t->cancelled && !t->state.done;
    return false;
}

void RoutineScheduler::Resume() {
    resuming_ = true;
    const long frame = detail::FrameNow();
    const double now = detail::NowScaled();
    const double real = detail::NowRealtime();
    // Routines started during the pass are appended beyond n and have already run to their first
    // wait. Erasing is held back until the end, so the indices stay valid.
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        Task& t = *tasks_[i];
        if (t.cancelled || t.state.done || t.running) continue;
        // A wait begun in this frame is not checked until a later one, so even Wait(0) lasts a
        // frame.
        if (frame <= t.state.frame) continue;
        if (t.owner && t.owner->node() && t.owner->node()->destroyed()) continue;
        bool ready = false;
        switch (t.state.wait) {
            case detail::WaitKind::None:
            case detail::WaitKind::NextFrame:
                ready = true;
                break;
            case detail::WaitKind::Scaled:
                ready = now + kEps >= t.state.until;
                break;
            case detail::WaitKind::Realtime:
                ready = real + kEps >= t.state.until;
                break;
            case detail::WaitKind::Until:
                ready = !t.state.predicate || (*t.state.predicate)();
                break;
        }
        if (ready) RunTask(t);
    }
    resuming_ = false;
    if (dirty_) {
        std::erase_if(tasks_, [](const std::unique_ptr<Task>& x) { return x->cancelled && !x->running; });
        dirty_ = false;
    }
}

}  // namespace qv
