// Which ranged weapons are crossbows and which sword attacks a sword allows, by product id.
#pragma once
#include <cstdint>
#include <optional>

namespace qv {

/// The sword attack triggers, numbered as the sword table picks them.
inline constexpr const char* kSwordAttacks[5] = {"Atk_Sword_1Hand_v", "Atk_Sword_1Hand_h", "Atk_Sword_Pounding",
                                                 "Atk_Sword_2Hand_v", "Atk_Sword_2Hand_h"};

/// A uniform choice among the sword attacks first..last (both included).
struct SwordAttackRange {
    int first = 0;
    int last = 0;
};

class WeaponRules {
public:
    /// true: a crossbow, false: a bow, nullopt: not a ranged weapon (the previous choice stays).
    static std::optional<bool> IsCrossBow(std::int32_t nWeaponID);
    /// The attacks a sword allows; nullopt for an id that is no sword (idle stances only).
    static std::optional<SwordAttackRange> SwordAttacks(std::int32_t nWeaponID);
};

}  // namespace qv
