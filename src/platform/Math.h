// Small value types of the engine: 2D vectors, rectangles, colours and a 2D affine transform.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace qv {

// Computes positions, areas, tints and transforms as plain float values. Vec2 links the types:
// Rect gives its corners and centre as Vec2, and Affine maps points and directions given as Vec2.
// TRS builds a transform, operator* chains two of them and Inverse undoes one. Equality compares
// floats exactly, so a result that went through a transform and back may differ from its start.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    /// Component-wise product (scales, anchors).
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector this short has no usable direction and gives (0, 0) instead of a division by
        // zero.
        return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped: values outside 0 to 1 extrapolate past a or b.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
};
constexpr Vec2 operator*(float s, Vec2 v) {
    return {v.x * s, v.y * s};
}

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // (x, y) is the bottom-left corner, y up

    // All four edges count as inside, so a point on an edge shared by two rectangles is in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + w, y + h}; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // Strict comparisons: rectangles that only touch along an edge do not overlap, although
    // Contains accepts points on that edge.
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        // Clamping the size at 0 keeps disjoint inputs from giving a negative one. {0, 0, 4, 4}
        // with {3, 1, 5, 2} gives {3, 1, 1, 2}; {0, 0, 1, 1} with {3, 0, 1, 1} gives {3, 0, 0, 1},
        // of zero width.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); anything else gives opaque white.
    static Color Hex(std::string_view hex) {
        if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
        if (hex.size() != 6 && hex.size() != 8) return {};
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Alpha starts at 1 and stays there when only six digits are given.
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return {};
            // Two digits form a byte scaled to 0 to 1: "80" is 8 * 16 + 0 = 128, or about 0.502.
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, as a direction or an offset has no position to move.
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The order matters: (A * B).Apply(p) equals A.Apply(B.Apply(p)) up to rounding, so a parent's
    // transform goes on the left.
    constexpr Affine operator*(const Affine& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const {
        float det = a * d - b * c;
        // A transform flattened to a line or a point, such as one with a zero scale, cannot be
        // undone; the all-zero result sends every point to (0, 0).
        if (std::fabs(det) < 1e-20f) return {0, 0, 0, 0, 0, 0};
        float id = 1.0f / det;
        Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
        // The new translation is the old one sent through the inverted matrix and negated, so r's
        // a to d must be set first. With scale 2 and tx 10, r.a is 0.5 and r.tx is -5: x = 3 maps
        // to 16, and back to 16 * 0.5 - 5 = 3.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Exact test: a quarter turn swaps the axes and counts as not aligned.
    constexpr bool IsAxisAligned() const { return b == 0 && c == 0; }
    constexpr bool operator==(const Affine&) const = default;
    /// Translation, then rotation (degrees, counter-clockwise), then scale: T·R·S.
    static Affine TRS(Vec2 t, float degrees, Vec2 s) {
        float cs = 1, sn = 0;
        // Skipping the trigonometry for no rotation also keeps b and c exactly zero, which
        // IsAxisAligned relies on.
        if (degrees != 0) {
            float r = degrees * kDegToRad;
            cs = std::cos(r);
            sn = std::sin(r);
        }
        // The scale multiplies whole columns, so it applies before the rotation. With t (10, 0),
        // 90 degrees and s (2, 1), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2), up
        // to rounding.
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

inline constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace qv
