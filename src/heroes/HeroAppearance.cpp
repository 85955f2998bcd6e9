// Hair styles: which front pieces each style allows, its back and tail ranges and its gender.
#include "heroes/HeroAppearance.h"

#include <cmath>
#include <vector>

#include "platform/Random.h"

namespace qv {

namespace {
struct HairStyle {
    // Must hold at least one entry, since RandomHair indexes it with a draw below its size.
    std::vector<std::int32_t> fronts;
    std::int32_t backFrom, backTo;  // [from, to); 0, 0: no back piece
    std::int32_t tailFrom, tailTo;
    Zender zender;
};

// The row number is the style number callers pass and HairChoice keeps, so reordering rows changes
// what a given style draws.
const HairStyle kStyles[HeroAppearance::kHairStyles] = {
    {{0, 1, 2, 4, 9, 11, 17, 23, 24}, 3, 6, 6, 8, Zender::Female},
    {{0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 17, 24}, 1, 3, 1, 3, Zender::Female},
    {{1, 2, 3, 4, 5, 6, 11, 24}, 1, 3, 3, 6, Zender::Female},
    {{4, 5, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 0, 0, 0, 0, Zender::Male},
    {{1, 2, 3, 8, 10, 24}, 1, 3, 0, 0, Zender::Female},
};
}  // namespace

HairChoice HeroAppearance::RandomHair() { return RandomHair(Random::Range(0, kHairStyles)); }

// Pieces are drawn in the order front, back, tail, and an empty range uses no draw; changing
// either alters the looks a seed produces.
HairChoice HeroAppearance::RandomHair(std::int32_t style) {
    // An unknown style falls back to row 0.
    if (style < 0 || style >= kHairStyles) style = 0;
    const HairStyle& s = kStyles[style];
    HairChoice c;
    c.style = style;
    c.front = s.fronts[static_cast<std::size_t>(Random::Range(0, static_cast<int>(s.fronts.size())))];
    // Style 0 has 3 to 6, giving 3, 4 or 5; style 3 has 0 to 0, giving -1.
    c.back = s.backTo > s.backFrom ? Random::Range(s.backFrom, s.backTo) : -1;
    c.tail = s.tailTo > s.tailFrom ? Random::Range(s.tailFrom, s.tailTo) : -1;
    c.zender = s.zender;
    return c;
}

std::string HeroAppearance::RandomNameTag(Zender zender) {
    // The upper bound is exclusive, so the + 1 keeps the last name reachable.
    return std::string(zender == Zender::Female ? "Name_F_" : "Name_M_") +
           std::to_string(Random::Range(1, kNamesPerGender + 1));
}

Color HeroAppearance::RandomHairColor() { return HSV(Random::Range(0.0f, 1.0f), 1, 1); }

Color HeroAppearance::HSV(float h, float s, float v) {
    // Wraps the hue into one turn: 1.25 and -0.75 both become 0.25.
    h = h - std::floor(h);
    float f = h * 6;
    // The remainder guards against rounding that leaves h at exactly 1, where sector 6 must be 0.
    int i = static_cast<int>(f) % 6;
    float fr = f - std::floor(f);
    // For h 0.5, s 1, v 1: sector 3, fr 0, p 0, q 1, giving cyan (0, 1, 1).
    float p = v * (1 - s), q = v * (1 - s * fr), t = v * (1 - s * (1 - fr));
    switch (i) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

}  // namespace qv
