// The loop that runs the game once a display frame: paced with sleeps on the desktop, driven by the page in a browser.
#pragma once
#include <functional>

namespace qv {

/// Calls `frame` about `framesPerSecond` times a second until it returns false, then `onEnd`.
/// The desktop sleeps between frames and returns after `onEnd`. A browser may not be kept waiting: its
/// animation frames call `frame` instead, and this call never returns to its caller, whose locals stay
/// alive for the loop (the stack is left as it is, no destructor runs).
void RunFrameLoop(const std::function<bool()>& frame, int framesPerSecond, const std::function<void()>& onEnd);

}  // namespace qv
