// The layout rule the market's scrolling lists share, and whether a row's button shows in the list's window.
#pragma once
#include "platform/Math.h"
#include "platform/scene/Node.h"

namespace qv::listrows {

// The list's top margin, the gap between rows and the extra room below them (layout units).
inline constexpr float kTop = 40;
inline constexpr float kGap = 10;
inline constexpr float kPad = 50;

/// Anchored position of row `k` of rows `h` high.
inline Vec2 RowPosition(int k, float h) { return {0, -kTop - static_cast<float>(k) * (h + kGap)}; }
/// Height of the content holding `rows` rows of `h`.
inline float ContentHeight(std::size_t rows, float h) { return kPad + static_cast<float>(rows) * (h + kGap); }

/// A button scrolled out of the list's window (the content's parent) cannot be hit: the dump lists it without a path.
inline bool InView(const Node* button, const Node* content) {
    const Node* viewport = content ? content->parent() : nullptr;
    if (!button || !viewport) return button != nullptr;
    Rect b = button->WorldRect(), v = viewport->WorldRect();
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    return cx >= v.x && cx <= v.x + v.w && cy >= v.y && cy <= v.y + v.h;
}

}  // namespace qv::listrows
