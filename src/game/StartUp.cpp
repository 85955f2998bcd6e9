// The start-up steps of a run.
#include "game/StartUp.h"

#include "game/GVar.h"
#include "presentation/AudioManager.h"
#include "presentation/FxManager.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"
#include "services/GameService.h"

namespace qv {

// Maps a step number to the singletons it starts; a number without a case does nothing, so callers
// can count straight through from 0.
void RunStartUpStep(int step) {
    switch (step) {
        case 0:
            FacebookManager::Instance()->Init();
            FirebaseManager::Instance()->Init();
            break;
        case 1: GameService::Instance()->Connect(); break;
        case 3: AudioManager::Instance()->Init(); break;
        case 4: AdsManager::Instance()->Init(); break;
        case 6: {
            GVar* gvar = GVar::Instance();
            // All the tables load within this one step, so no later step sees only some of them.
            gvar->LoadSprite();
            gvar->LoadProductData();
            gvar->LoadUpgradeData();
            gvar->LoadAchieveData();
            gvar->LoadDailyRewardData();
            break;
        }
        case 7: FxManager::instance()->Init(); break;
        default: break;
    }
}

void RunStartUpSteps() {
    for (int step = 0; step < kStartUpSteps; ++step) RunStartUpStep(step);
    // The language is not a numbered step: a caller that runs the steps singly has to load it
    // itself.
    TextLocalization::LoadLanguage();
}

}  // namespace qv
