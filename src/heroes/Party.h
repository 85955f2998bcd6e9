// A party: heroes walking in a column behind a leader, who shops for everybody; they level up together.
#pragma once
#include <cstdint>
#include <vector>

#include "game/GameTypes.h"
#include "heroes/Hero.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class HeroMng;

class Party : public Behaviour {
public:
    /// Layout distance between two heroes of the column.
    static constexpr float fGap = 85.0f;
    /// World units a second of a member running to close a gap in the column.
    static constexpr float kLineUpSpd = 3.0f;

    HeroMng* CHeroMng = nullptr;
    std::vector<Hero*> CMembers;  ///< index 0 is the leader
    float fWalkingSpd = 0.8f;

    /// A new party on its own node under the manager's party list.
    static Party* AttachTo(HeroMng* heroMng);

    void Create(HeroMng* heroMng, Hero::Type heroType, Vec2 pos, Vec2 dungeonPos, const std::vector<Vec2>& kioskPos,
                std::int32_t nPartyCnt);
    void Update(float dt) override;
    void SetVisitKiosk();
    void SetLeaveKiosk(std::int32_t nKioskIdx);
    void OnCompleteLeave(const ResultHeroLvUp& resultLvUp);
    void LeaveOut(Hero* hero);
    void InDungeon(Hero* hero);
    void LiningUp(std::int32_t nIdx);
    void ResultLvUp();
    void DestroyParty();
    /// Index of the hero in the column, or -1.
    int IndexOf(const Hero* hero) const;

private:
    Routine LvUpSequence(ResultHeroLvUp result);
};

}  // namespace qv
