// Work handed back to the main thread: background threads post what they found, and the frame loop runs the
// posts before a frame starts, so no game state ever changes from another thread or in the middle of a frame.
#pragma once
#include <functional>

namespace qv {

class MainThread {
public:
    /// Queues `fn` to run on the main thread before the next frame. Safe from any thread.
    static void Post(std::function<void()> fn);
    /// Runs what has been posted so far, in posting order (the engine calls it before each frame). Posts made
    /// while these run wait for the next call. Returns how many ran.
    static int RunPending();
    /// Drops what is queued without running it (tests, shutdown).
    static void DropPending();

    /// Background work that will end in a post (a request in flight, a listener waiting for a browser) is
    /// counted from its start to its post, so that a script can wait for the answers: BeginWork when it
    /// starts, EndWork once it has posted (or given up).
    static void BeginWork();
    static void EndWork();
    /// Work in flight or posts waiting to run.
    static bool Busy();
    /// Whether posts are waiting to run.
    static bool HasPending();
    /// Blocks until something is posted or no work is in flight any more, at most `seconds`; true when
    /// posts are waiting.
    static bool WaitForPost(double seconds);
};

}  // namespace qv
