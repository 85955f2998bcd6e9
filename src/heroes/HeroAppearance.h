// The look of a new hero: hair styles and the gender they imply, the hair colour, the name tag.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Math.h"

namespace qv {

/// A hero's gender decides its name list; a hero starts as Female.
enum class Zender : std::int32_t { Male = 0, Female = 1 };

/// One drawn hair style: sprite indices of the three pieces (-1: the piece is hidden).
struct HairChoice {
    std::int32_t front = 0;
    std::int32_t back = -1;
    std::int32_t tail = -1;
    Zender zender = Zender::Female;
    std::int32_t style = 0;
};

class HeroAppearance {
public:
    static constexpr int kHairStyles = 5;
    /// Face shapes heroes use (the sheet has more, for employees).
    static constexpr int kHeroFaceShapes = 6;
    /// Names per gender in the names table ("Name_F_1" … "Name_F_60").
    static constexpr int kNamesPerGender = 60;

    /// Draws a style, then its front, back and tail pieces, from the seeded random numbers.
    static HairChoice RandomHair();
    /// The same for a given style (0–4).
    static HairChoice RandomHair(std::int32_t style);
    /// "Name_F_" or "Name_M_" followed by a number drawn from 1 to 60.
    static std::string RandomNameTag(Zender zender);
    /// A random hue at full saturation and value, opaque.
    static Color RandomHairColor();
    /// Hue (0–1), saturation and value to RGB.
    static Color HSV(float h, float s, float v);
};

}  // namespace qv
