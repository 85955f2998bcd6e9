// Dropped gold: one burst of coins per crash or shake, made from the coin templates.
#include "heroes/LoseGoldMng.h"

#include "heroes/LoseGold.h"
#include "platform/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"

namespace qv {

// Call before either SetLoseGold method: each burst receives these pointers as they stand when it
// is made. A null target is only logged, since the burst then credits the gold itself after its
// fall.
void LoseGoldMng::Create(Node* target, Node* uiLayer, PhysicsWorld* world) {
    tfTarget = target;
    camSub = uiLayer;
    physics = world;
    if (!tfTarget) Log::Once("lose-gold-target", "heroes: no gold counter; dropped gold is credited where it falls");
}

void LoseGoldMng::SetLoseGold(const BigInt& gold, Vec2 worldPos) {
    Node* n = Template::Instantiate(pfLoseGold, node());
    if (!n) {
        Log::Once("lose-gold-template", "heroes: template " + pfLoseGold + " is missing");
        n = node()->AddChild("LoseGold");
    }
    // A node made in place of a missing template has no coins, so AcquireGold finds a count of 0
    // and pays without a flight. The gold is not lost.
    n->AddComponent<LoseGold>()->Create(camSub, physics, gold, worldPos, tfTarget);
}

void LoseGoldMng::SetLoseGoldOne(const BigInt& gold, Vec2 worldPos, int sign) {
    Node* n = Template::Instantiate(pfLoseGoldOne, node());
    if (!n) {
        Log::Once("lose-gold-one-template", "heroes: template " + pfLoseGoldOne + " is missing");
        n = node()->AddChild("LoseGoldOne");
    }
    n->AddComponent<LoseGold>()->CreateOne(camSub, physics, gold, worldPos, tfTarget, sign);
}

int LoseGoldMng::bursts() const {
    int n = 0;
    // Skips nodes already marked destroyed but still listed as children. Both kinds of burst
    // count, as both carry a LoseGold.
    for (const auto& c : node()->children())
        if (!c->destroyed() && c->GetComponent<LoseGold>()) ++n;
    return n;
}

}  // namespace qv
