// One burst of coins: they fall under gravity, then fly to the gold counter, which is credited on arrival.
#pragma once
#include <vector>

#include "platform/BigInt.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class LoseGold : public Behaviour {
public:
    /// Seconds the coins fall before they fly.
    static constexpr float kFallTime = 1.5f;

    Node* camSub = nullptr;
    PhysicsWorld* physics = nullptr;

    void Create(Node* uiLayer, PhysicsWorld* world, const BigInt& gold, Vec2 worldPos, Node* target);
    void CreateOne(Node* uiLayer, PhysicsWorld* world, const BigInt& gold, Vec2 worldPos, Node* target, int sign);
    void Update(float dt) override;
    void OnDestroy() override;
    /// True once the gold has been credited.
    bool credited() const { return credited_; }

private:
    void Place(Vec2 worldPos, int sign, bool one);
    Routine AcquireGold(BigInt gold, Node* target);
    void ReleaseBodies();

    std::vector<BodyId> coins_;
    BodyId ground_;
    bool falling_ = false;
    bool credited_ = false;
};

}  // namespace qv
