// The chest and the trap slide in along a dungeon card's stage and stop at their place.
#pragma once
#include <algorithm>

namespace qv {

/// Moves `x` left by `d` (this frame's slide), not past `stopX`. True once it stands at `stopX`; then
/// `standing` is the part of the frame's `dt` after it stopped, so what starts there starts on time
/// however long the frame.
inline bool SlideToStop(float& x, float d, float stopX, float dt, float& standing) {
    const float from = x;
    x = std::max(from - d, stopX);
    if (x > stopX) return false;
    standing = d > 0 ? dt * std::max(0.0f, 1 - (from - stopX) / d) : 0;
    return true;
}

}  // namespace qv
