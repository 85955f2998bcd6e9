// How a hero fights: with fists, a sword, a bow or crossbow, or both.
#pragma once
#include <cstdint>

namespace qv {

enum class AttackType : std::int32_t { None = 0, Melee, Standoff, All };

}  // namespace qv
