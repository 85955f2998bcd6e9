// Penner easing equations (the forms of easings.net) and the name table.
#include "platform/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/Log.h"

namespace qv {
namespace {

// Single-precision pi, so the trigonometric cases of Evaluate stay in float arithmetic.
constexpr float kPiF = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// The In-Out form squeezes each pull-back into half the time, so its factor is larger: 1.70158 *
// 1.525 is about 2.595.
constexpr float kBackInOut = kBack * 1.525f;
// Evaluate multiplies this by 10 * t, so one full swing takes 3 / 10 = 0.3 of the tween.
constexpr float kElastic = (2 * kPiF) / 3;
// Used with 20 * t, which makes one swing last 4.5 / 20 = 0.225 of the tween.
constexpr float kElasticInOut = (2 * kPiF) / 4.5f;

float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Indexed by the numeric value of Ease, so the order must match the enum exactly. A new enumerator
// needs its name at the same position and a larger array size.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

float Evaluate(Ease ease, float t) {
    // The two guards make the ends exact. Without them InExpo would start at 2^-10, about 0.001,
    // and OutExpo would stop at about 0.999.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    using std::cos;
    using std::pow;
    using std::sin;
    using std::sqrt;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - cos(t * kPiF / 2);
        case Ease::OutSine:
            return sin(t * kPiF / 2);
        case Ease::InOutSine:
            return -(cos(kPiF * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The In-Out cases run the In curve at double speed and half height, then its mirror
            // image: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1 - pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InExpo:
            return pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? pow(2.0f, 20 * t - 10) / 2 : (2 - pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - sqrt(1 - t * t);
        case Ease::OutCirc:
            return sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - sqrt(1 - 4 * t * t)) / 2 : (sqrt(1 - pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InElastic:
            return -pow(2.0f, 10 * t - 10) * sin((t * 10 - 10.75f) * kElastic);
        case Ease::OutElastic:
            return pow(2.0f, -10 * t) * sin((t * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(pow(2.0f, 20 * t - 10) * sin((20 * t - 11.125f) * kElasticInOut)) / 2
                            : (pow(2.0f, -20 * t + 10) * sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
        case Ease::InBack:
            // Goes below zero early on: t = 0.5 gives about 0.338 - 0.425 = -0.088. Code that uses
            // the result must accept values outside 0 to 1.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 + (kBack + 1) * pow(t - 1, 3.0f) + kBack * pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                            : (pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only for a value that is not an enumerator, which then behaves as Linear.
    return t;
}

Ease EaseFromName(std::string_view name) {
    auto lower = [](std::string_view s) {
        std::string r(s);
        // The cast to unsigned char is required, because std::tolower is undefined for negative
        // values other than EOF.
        for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return r;
    };
    std::string want = lower(name);
    for (size_t i = 0; i < kNames.size(); ++i)
        if (lower(kNames[i]) == want) return static_cast<Ease>(i);
    // The key contains the name as it was passed, so each different spelling has its own key.
    Log::Once("ease:" + std::string(name), "unknown ease \"" + std::string(name) + "\", using OutQuad");
    return Ease::OutQuad;
}

std::string_view EaseName(Ease ease) {
    // A negative value becomes a very large size_t, so the single upper bound check below covers
    // both directions.
    auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("OutQuad");
}

}  // namespace qv
