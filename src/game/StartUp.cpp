// The start-up steps of a run.
#include "game/StartUp.h"

#include "game/GVar.h"
#include "presentation/AudioManager.h"
#include "presentation/FxManager.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"

namespace qv {

void RunStartUpSteps() {
    AudioManager::Instance()->Init();
    AdsManager::Instance()->Init();
    GVar* gvar = GVar::Instance();
    gvar->LoadSprite();
    gvar->LoadProductData();
    gvar->LoadUpgradeData();
    gvar->LoadAchieveData();
    gvar->LoadDailyRewardData();
    FxManager::instance()->Init();
    TextLocalization::LoadLanguage();
}

}  // namespace qv
