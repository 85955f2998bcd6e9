// The desktop's frame loop: a frame, then a sleep to the next tick of the frame rate; no spinning.
#include "platform/FrameLoop.h"

#include <chrono>
#include <thread>

namespace qv {

void RunFrameLoop(const std::function<bool()>& frame, int framesPerSecond, const std::function<void()>& onEnd) {
    const auto period = std::chrono::microseconds(1'000'000 / (framesPerSecond > 0 ? framesPerSecond : 60));
    for (;;) {
        auto start = std::chrono::steady_clock::now();
        if (!frame()) break;
        std::this_thread::sleep_until(start + period);
    }
    if (onEnd) onEnd();
}

}  // namespace qv
