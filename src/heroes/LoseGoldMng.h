// Dropped gold: makes the coin bursts that fall out of robbed heroes and fly to the gold counter.
#pragma once
#include <string>

#include "platform/BigInt.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Node;
class PhysicsWorld;

class LoseGoldMng : public Behaviour {
public:
    Node* tfTarget = nullptr;  ///< the player's gold counter
    Node* camSub = nullptr;    ///< the user-interface layer the coins fly in
    std::string pfLoseGold = "Prefab/Heroes/LoseGold";
    std::string pfLoseGoldOne = "Prefab/Heroes/LoseGoldOne";
    PhysicsWorld* physics = nullptr;

    /// Binds the gold counter, its layer and the physics world of the street.
    void Create(Node* target, Node* uiLayer, PhysicsWorld* world);
    /// A burst of `gold` at `worldPos` (the hero's ground line as y) after a hard landing.
    void SetLoseGold(const BigInt& gold, Vec2 worldPos);
    /// The smaller burst of one shake, thrown towards `sign` (+1 right, −1 left).
    void SetLoseGoldOne(const BigInt& gold, Vec2 worldPos, int sign);
    /// Coin bursts still on their way.
    int bursts() const;
};

}  // namespace qv
