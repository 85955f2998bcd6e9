// A party's column: the leader walks and shops, the others follow 85 units apart and level up with it.
#include "heroes/Party.h"

#include "heroes/HeroMng.h"
#include "platform/Random.h"
#include "platform/scene/Node.h"

namespace qv {

Party* Party::AttachTo(HeroMng* heroMng) {
    if (!heroMng || !heroMng->parties()) return nullptr;
    return heroMng->parties()->AddChild("Party")->AddComponent<Party>();
}

void Party::Create(HeroMng* heroMng, Hero::Type heroType, Vec2 pos, Vec2 dungeonPos, const std::vector<Vec2>& kioskPos,
                   std::int32_t nPartyCnt) {
    CHeroMng = heroMng;
    CMembers.clear();
    int costume = Random::Range(0, static_cast<int>(heroMng->sprCostume.size()));
    for (std::int32_t i = 0; i < nPartyCnt; ++i) {
        Hero* hero = heroMng->NewHero();
        if (!hero) break;
        hero->CreateParty(this, heroType, costume, pos, dungeonPos, kioskPos);
        hero->ActWalk(0);
        CMembers.push_back(hero);
        pos.x -= fGap;
        pos.y -= 0.1f;
    }
    DestroyParty();
}

int Party::IndexOf(const Hero* hero) const {
    for (std::size_t i = 0; i < CMembers.size(); ++i)
        if (CMembers[i] == hero) return static_cast<int>(i);
    return -1;
}

void Party::Update(float) {
    if (CMembers.empty()) return;
    Hero* leader = CMembers[0];
    switch (leader->eState) {
        case Hero::State::LEAVE: leader->LeaveKiosks(); break;
        case Hero::State::VISIT: leader->VisitingKiosks(); break;
        case Hero::State::WALK:
            for (std::size_t i = 1; i < CMembers.size(); ++i)
                if (CMembers[i]->eState == Hero::State::WALK) CMembers[i]->Walking(fWalkingSpd, false);
            // The leader may walk into the dungeon and leave the column here.
            if (!CMembers.empty() && CMembers[0] == leader) {
                // A long frame carried the leader past its kiosk and it was set back to the door: the
                // column, which walked the whole frame, steps back with it and keeps its gaps.
                float setBack = leader->Walking(fWalkingSpd, true);
                for (std::size_t i = 1; setBack > 0 && i < CMembers.size(); ++i) {
                    Hero* h = CMembers[i];
                    if (h->eState == Hero::State::IDLE) h->v3AnchoredPos(h->v3AnchoredPos() - Vec2{setBack, 0});
                }
            }
            break;
        default: break;
    }
    for (std::size_t i = 1; i < CMembers.size(); ++i)
        if (CMembers[i]->eState == Hero::State::LINEUP) LiningUp(static_cast<std::int32_t>(i));
}

void Party::LiningUp(std::int32_t i) {
    if (i < 1 || i >= static_cast<int>(CMembers.size())) return;
    Hero* member = CMembers[static_cast<std::size_t>(i)];
    const Hero* ahead = CMembers[static_cast<std::size_t>(i - 1)];
    const float place = ahead->v3AnchoredPos().x - fGap;
    if (place > member->v3AnchoredPos().x) {
        // The run ends at its place in the column, however long the frame.
        member->Walking(kLineUpSpd, false, place);
        if (member->eState != Hero::State::LINEUP || member->v3AnchoredPos().x < place) return;
    }
    member->v3AnchoredPos({place, member->v3AnchoredPos().y});
    // Behind a gap the whole tail runs: whoever is still running ahead is followed at its pace, and
    // everybody arrives when the gap is closed.
    if (ahead->eState == Hero::State::LINEUP) return;
    Hero::State lead = CMembers[0]->eState;
    if (lead == Hero::State::VISIT) member->ActIdle();
    else if (lead == Hero::State::WALK) member->ActWalk(0);
}

void Party::SetVisitKiosk() {
    for (std::size_t i = 1; i < CMembers.size(); ++i)
        if (CMembers[i]->eState == Hero::State::WALK) CMembers[i]->ActIdle();
}

void Party::SetLeaveKiosk(std::int32_t k) {
    for (Hero* h : CMembers)
        if (k >= 0 && k < static_cast<int>(h->abVisitKiosk.size())) h->abVisitKiosk[static_cast<std::size_t>(k)] = true;
}

void Party::OnCompleteLeave(const ResultHeroLvUp& result) {
    if (result.nLvUp <= 0) {
        ResultLvUp();
        return;
    }
    for (Hero* h : CMembers) h->ActLvUpMotion(result.CProductData);
    StartRoutine(LvUpSequence(result));
}

Routine Party::LvUpSequence(ResultHeroLvUp result) {
    co_await Wait(1.5f);
    // Whoever was grabbed meanwhile has left the column and gets nothing.
    for (Hero* h : CMembers) h->LvUp(result);
    co_await Wait(1.3f);
    ResultLvUp();
}

void Party::ResultLvUp() {
    if (CMembers.empty()) return;
    Hero* leader = CMembers[0];
    leader->ActWalk(0);
    for (std::size_t a = 1; a < CMembers.size(); ++a) {
        Hero* h = CMembers[a];
        h->ActWalk(0);
        if (h->v3AnchoredPos().x < leader->v3AnchoredPos().x - (10 + static_cast<float>(a) * fGap)) h->ActLineUp();
    }
}

void Party::LeaveOut(Hero* hero) {
    int k = IndexOf(hero);
    if (k == 0) {
        CMembers.erase(CMembers.begin());
        for (Hero* h : CMembers)
            if (h->eState == Hero::State::IDLE || h->eState == Hero::State::LINEUP) h->ActWalk(0);
    } else if (k > 0) {
        for (std::size_t i = static_cast<std::size_t>(k) + 1; i < CMembers.size(); ++i)
            if (CMembers[i]->eState == Hero::State::WALK) CMembers[i]->ActLineUp();
        CMembers.erase(CMembers.begin() + k);
    }
    DestroyParty();
}

void Party::InDungeon(Hero* hero) {
    int k = IndexOf(hero);
    if (k >= 0) CMembers.erase(CMembers.begin() + k);
    DestroyParty();
}

void Party::DestroyParty() {
    if (CMembers.empty()) node()->Destroy();
}

}  // namespace qv
