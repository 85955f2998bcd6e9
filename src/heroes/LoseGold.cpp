// A coin burst: pushed out on its bodies, it falls to the hero's ground line, then every coin flies to the
// gold counter; the first to arrive credits the whole amount.
#include "heroes/LoseGold.h"

#include "game/UserInfo.h"
#include "heroes/HeroMng.h"
#include "platform/Random.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"
#include "presentation/AudioManager.h"

namespace qv {

namespace {
constexpr float kCoinRadius = 0.1f;
// Heavy enough that the push of the drop (100–300 force units for one step) throws a coin a hand high.
constexpr float kCoinMass = 1.5f;
// The two masks name only each other's category, so a coin lands on the ground line but passes
// through other coins.
constexpr std::uint16_t kCoinCategory = 0x0004, kGroundCategory = 0x0002;
constexpr float kGroundHalfWidth = 100;
}  // namespace

void LoseGold::Create(Node* uiLayer, PhysicsWorld* world, const BigInt& gold, Vec2 worldPos, Node* target) {
    camSub = uiLayer;
    physics = world;
    Place(worldPos, 0, false);
    StartRoutine(AcquireGold(gold, target));
}

void LoseGold::CreateOne(Node* uiLayer, PhysicsWorld* world, const BigInt& gold, Vec2 worldPos, Node* target, int sign) {
    camSub = uiLayer;
    physics = world;
    Place(worldPos, sign, true);
    StartRoutine(AcquireGold(gold, target));
}

// Sets the burst's origin in layout units and builds one body per child coin. Without a physics
// world it stops after the origin: the coins hang at their template places, yet the caller's
// AcquireGold still pays out.
void LoseGold::Place(Vec2 worldPos, int sign, bool one) {
    Node* burst = node();
    burst->anchorMin = burst->anchorMax = {0, 0.5f};
    burst->anchoredPosition = HeroMng::WorldToLayout(worldPos);
    if (!physics) return;
    ShapeDef ground;
    ground.category = kGroundCategory;
    ground.mask = kCoinCategory;
    ground_ = physics->CreateGround({worldPos.x - kGroundHalfWidth, worldPos.y}, {worldPos.x + kGroundHalfWidth, worldPos.y}, ground);
    ShapeDef coin;
    coin.category = kCoinCategory;
    coin.mask = kGroundCategory;
    coin.restitution = 0.4f;
    // Mass divided by the circle's area, so the body weighs kCoinMass whatever the radius: 1.5 /
    // (3.14159 × 0.01) is about 47.7.
    coin.density = kCoinMass / (3.14159265f * kCoinRadius * kCoinRadius);
    for (const auto& c : burst->children()) {
        BodyDef def;
        // The 0.3 lift starts a coin above the ground line instead of inside it.
        def.position = worldPos + HeroMng::LayoutToWorld(c->anchoredPosition) + Vec2{0, 0.3f};
        BodyId b = physics->CreateBody(def);
        physics->AddCircle(b, kCoinRadius, coin);
        // The upper bound is exclusive. With sign -1 a single shake pushes by -99 to 0, so no coin
        // goes against the sign; a full burst spreads both ways.
        int x = one ? sign * Random::Range(0, 100) : Random::Range(-100, 100);
        physics->ApplyForce(b, {static_cast<float>(x), static_cast<float>(Random::Range(100, 300))});
        coins_.push_back(b);
    }
    falling_ = true;
}

void LoseGold::Update(float) {
    if (!falling_ || !physics) return;
    Node* burst = node();
    // Body i drives child i, the order in which Place created them. The burst's own position is
    // subtracted because a coin's position is relative to its parent.
    for (std::size_t i = 0; i < coins_.size() && i < static_cast<std::size_t>(burst->childCount()); ++i)
        burst->GetChild(static_cast<int>(i))->anchoredPosition = HeroMng::WorldToLayout(physics->Position(coins_[i])) - burst->anchoredPosition;
}

// Takes the gold by value: the coroutine outlives the caller's reference across its waits.
Routine LoseGold::AcquireGold(BigInt gold, Node* target) {
    co_await Wait(kFallTime);
    // Cleared before the bodies go, so Update no longer reads their positions and the coins rest
    // where they last were.
    falling_ = false;
    ReleaseBodies();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::CoinDrop);
    Node* burst = node();
    int count = burst->childCount();
    // With nowhere to fly to, or no coin to carry the credit, the gold is paid here at once.
    if (!target || !camSub || count == 0) {
        if (UserInfo* user = UserInfo::Instance()) user->Earn(IncomeSource::Dropped, gold);
        credited_ = true;
        burst->Destroy();
        co_return;
    }
    // The street and the user interface share the screen's layout units: the coins keep their place.
    Vec2 at = burst->WorldPosition();
    burst->SetParent(camSub);
    burst->SetWorldPosition(at);
    Vec2 goal = target->WorldPosition();
    for (int k = 0; k < count; ++k) {
        Node* c = burst->GetChild(k);
        auto tw = DoMove(c, goal, 0.2f + 0.1f * static_cast<float>(k));
        // Coin 0 has the shortest flight, 0.2 s, and alone carries the credit; paying in each
        // callback would multiply the gold.
        if (k == 0) {
            tw->OnComplete([this, c, gold] {
                if (UserInfo* user = UserInfo::Instance()) user->Earn(IncomeSource::Dropped, gold);
                credited_ = true;
                c->SetActive(false);
            });
        } else {
            tw->OnComplete([c] { c->SetActive(false); });
        }
    }
    // Outlasts the last flight by 0.1 s: of five coins the last lands at 0.6 s and the burst goes
    // at 0.7 s.
    co_await Wait(0.2f + 0.1f * static_cast<float>(count));
    burst->Destroy();
}

// Runs after the fall and again from OnDestroy, which covers a burst removed in mid-fall. Emptying
// the list keeps a coin's body from being destroyed twice.
void LoseGold::ReleaseBodies() {
    if (physics) {
        for (BodyId b : coins_) physics->DestroyBody(b);
        physics->DestroyBody(ground_);
    }
    coins_.clear();
    ground_ = {};
}

void LoseGold::OnDestroy() { ReleaseBodies(); }

}  // namespace qv
