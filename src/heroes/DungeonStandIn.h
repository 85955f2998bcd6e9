// A stand-in for the dungeon until it is built: admitted heroes wait out of sight and come back out with
// the gold a lone hero's expedition would earn, so the walk home, the exit fee and the robbing play.
#pragma once
#include <vector>

#include "platform/BigInt.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class GameMain;
class Hero;

class DungeonStandIn : public Behaviour {
public:
    /// Seconds a hero stays inside.
    static constexpr float kStayTime = 20.0f;
    /// An expedition's stamina: what its fights and events turn into gold, per level of its heroes.
    static constexpr int kStamina = 40;

    GameMain* CMain = nullptr;

    void Create(GameMain* main);
    /// A hero walked in.
    void Admission(Hero* hero);
    /// The gold one hero of level `nLv` brings out with `nKioskCnt` kiosks built.
    BigInt ExitGold(std::int32_t nLv) const;
    void Update(float dt) override;
    /// Heroes inside.
    const std::vector<Hero*>& inside() const { return inside_; }
    void Forget(Hero* hero);

private:
    std::vector<Hero*> inside_;
    std::vector<float> time_;
};

}  // namespace qv
