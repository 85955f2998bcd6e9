// One drifting cloud of up to three parts; it is replaced at the right end once it leaves at the left.
#pragma once
#include <array>

#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class CloudMng;
class Node;

class Cloud : public Behaviour {
public:
    /// Layout units of the sky layer per scene unit of drift.
    static constexpr float kUnitsPerSceneUnit = 100;
    /// A cloud further left than this is replaced.
    static constexpr float kLeaveX = -1000;

    CloudMng* cloudMng = nullptr;
    Node* myRtf = nullptr;
    std::array<Node*, 3> rtfCloud{};
    float spd = 0;

    /// Places the cloud at `pos`, picks its parts and its speed.
    void Create(CloudMng* mng, Vec2 pos);
    void Update(float dt) override;
};

}  // namespace qv
