// Cut-out rigs: the named part slots of a character with their rest pose and draw order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qv {

struct RigPart {
    std::string name;
    int parent = -1;  ///< index of the parent part, -1 for the animator's node
    Vec2 pos;         ///< rest position relative to the parent part's pivot
    Vec2 pivot{0.5f, 0.5f};
    float rot = 0;
    Vec2 scale{1, 1};
    int z = 0;  ///< draw order among all parts, low first
    std::string sprite;
};

struct Rig {
    std::string name;
    std::vector<RigPart> parts;
    std::vector<int> evalOrder;  ///< parents before children
    std::vector<int> drawOrder;  ///< by z, ties in file order
    int Index(std::string_view part) const;
};

/// "Hero" → Anim/Rigs/Hero.json, parsed once; nullptr if missing or broken (logged).
const Rig* LoadRig(std::string_view name);

}  // namespace qv
