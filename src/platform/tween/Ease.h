// The standard Penner easings, by enumerator and by name ("OutQuad", "InOutBack", ...).
#pragma once
#include <string_view>

namespace qv {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce
};

/// The eased fraction for t in [0, 1]; 0 → 0 and 1 → 1 for every ease (Back and Elastic overshoot
/// in between).
float Evaluate(Ease ease, float t);
/// Case-insensitive name ("OutQuad", "outquad", "Linear"); unknown names give OutQuad (logged once).
Ease EaseFromName(std::string_view name);
/// The enumerator's name.
std::string_view EaseName(Ease ease);

}  // namespace qv
