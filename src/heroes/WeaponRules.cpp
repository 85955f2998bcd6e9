// The weapon tables: crossbow ids among the bows, and the attacks each sword allows.
#include "heroes/WeaponRules.h"

namespace qv {

// Only ids 61 to 80 and 201 to 210 count as ranged: 63 gives true, 64 false and 81 nullopt.
std::optional<bool> WeaponRules::IsCrossBow(std::int32_t id) {
    if (id >= 61 && id <= 80) return id == 63 || id == 73 || id == 77 || id == 80;
    if (id >= 201 && id <= 210) return id == 205;
    return std::nullopt;
}

// The ranges index `kSwordAttacks`, both ends included: id 41 allows the two one-handed swings, 46
// adds the pounding, and 56 allows the pounding and both two-handed swings.
std::optional<SwordAttackRange> WeaponRules::SwordAttacks(std::int32_t id) {
    switch (id) {
        case 41: case 42: case 43: case 44: case 45: case 48: case 49: case 51: case 52: case 53: case 54:
            return SwordAttackRange{0, 1};
        case 46: case 47: case 50: case 55: case 57: case 59: case 188: case 189:
            return SwordAttackRange{0, 2};
        case 56: case 58: case 60: case 181: case 182: case 183: case 184: case 185: case 186: case 187: case 190:
            return SwordAttackRange{2, 4};
        default:
            return std::nullopt;
    }
}

}  // namespace qv
