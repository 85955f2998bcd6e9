// The main thread's queue of posts and the count of background work.
#include "platform/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace qv {

namespace {
// Holds the queue and the work count behind one mutex. Post and EndWork change them and wake
// WaitForPost, while RunPending empties the queue on the thread that calls it. A worker must post
// before it calls EndWork; otherwise Busy could briefly report false with the answer still to
// come.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> posts;
    int work = 0;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    if (!fn) return;
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.posts.push_back(std::move(fn));
    }
    s.changed.notify_all();
}

int MainThread::RunPending() {
    State& s = S();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(s.mutex);
        // Taking the whole queue lets the posts run unlocked, so a post may itself call Post; what
        // it adds lands in the emptied queue for the next call.
        batch.swap(s.posts);
    }
    int n = 0;
    for (auto& fn : batch) {
        fn();
        ++n;
    }
    return n;
}

void MainThread::DropPending() {
    State& s = S();
    // Declared outside the lock's block so that the dropped functions, and whatever they captured,
    // are destroyed after the mutex is released.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.posts);
    }
}

void MainThread::BeginWork() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    ++s.work;
}

void MainThread::EndWork() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (s.work > 0) --s.work;
    }
    s.changed.notify_all();
}

bool MainThread::Busy() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.work > 0 || !s.posts.empty();
}

bool MainThread::HasPending() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return !s.posts.empty();
}

bool MainThread::WaitForPost(double seconds) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    // A work count of zero also ends the wait, since nothing counted could still post.
    s.changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !s.posts.empty() || s.work == 0; });
    return !s.posts.empty();
}

}  // namespace qv
