// The dungeon's stand-in: heroes wait inside out of sight, then come out with a lone hero's expedition gold.
#include "heroes/DungeonStandIn.h"

#include <algorithm>

#include "game/GameMain.h"
#include "game/UserInfo.h"
#include "heroes/Hero.h"
#include "platform/scene/Node.h"

namespace qv {

void DungeonStandIn::Create(GameMain* main) { CMain = main; }

void DungeonStandIn::Admission(Hero* hero) {
    if (!hero) return;
    // Inside, a hero cannot be grabbed.
    hero->node()->tag = "Untagged";
    hero->node()->SetActive(false);
    inside_.push_back(hero);
    time_.push_back(kStayTime);
}

BigInt DungeonStandIn::ExitGold(std::int32_t nLv) const {
    // An expedition's stamina is spent in fights worth the heroes' total level a point; the exit
    // multiplies by four per kiosk built, then by the land's rate, plus the fame bonus.
    BigInt gold = BigInt(kStamina) * BigInt(std::max(nLv, 1));
    int kiosks = CMain ? CMain->nKioskCnt : 0;
    for (int i = 0; i < kiosks; ++i) gold *= 4;
    if (UserInfo* user = UserInfo::Instance()) {
        gold *= BigInt(user->GetProfitRateDueToLands());
        gold += user->GetProfitRateDueToFamePoint(gold);
    }
    return gold;
}

void DungeonStandIn::Update(float dt) {
    for (std::size_t i = 0; i < inside_.size();) {
        time_[i] -= dt;
        if (time_[i] > 0) {
            ++i;
            continue;
        }
        Hero* hero = inside_[i];
        inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(i));
        time_.erase(time_.begin() + static_cast<std::ptrdiff_t>(i));
        hero->DungeonExit(ExitGold(hero->nLv));
    }
}

void DungeonStandIn::Forget(Hero* hero) {
    auto it = std::find(inside_.begin(), inside_.end(), hero);
    if (it == inside_.end()) return;
    time_.erase(time_.begin() + (it - inside_.begin()));
    inside_.erase(it);
}

}  // namespace qv
