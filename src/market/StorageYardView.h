// The storage yard building on the street: one of four looks by the yard's level.
#pragma once
#include <array>
#include <cstdint>

#include "platform/scene/Behaviour.h"

namespace qv {

class Node;

class StorageYardView : public Behaviour {
public:
    static constexpr int kTiers = 4;

    /// The looks "Look0".."Look3", index = tier.
    std::array<Node*, kTiers> goView{};
    std::int32_t tier = 0;

    /// 0 for levels 1 and 2, 1 for 3 and 4, 2 for 5 and 6, 3 from 7 on.
    static std::int32_t GetTier(std::int32_t lv);
    /// Shows the look of level `lv` at once.
    void Init(std::int32_t lv);
    /// A level bought: a new look comes a second after the build sound and burst.
    void Upgrade(std::int32_t lv);

private:
    void Bind();
    void Show(std::int32_t t);
    Routine ChangeLook(std::int32_t next);
};

}  // namespace qv
