// The storage yard building: its looks by tier and the build show when the yard grows into a new one.
#include "market/StorageYardView.h"

#include <algorithm>
#include <string>

#include "platform/scene/Node.h"
#include "presentation/AudioManager.h"
#include "presentation/FxManager.h"

namespace qv {

// Each limit is the last level of its tier, so anything up to 2, zero and negatives included, gets
// the first look, and there is no upper limit on the last.
std::int32_t StorageYardView::GetTier(std::int32_t lv) {
    if (lv <= 2) return 0;
    if (lv <= 4) return 1;
    if (lv <= 6) return 2;
    return 3;
}

void StorageYardView::Bind() {
    for (int t = 0; t < kTiers; ++t) goView[static_cast<std::size_t>(t)] = node()->Find("Look" + std::to_string(t));
}

// Hides every look before showing one, so two are never left on together. The clamp keeps an
// out-of-range tier on the nearest look.
void StorageYardView::Show(std::int32_t t) {
    for (Node* look : goView)
        if (look) look->SetActive(false);
    if (Node* look = goView[static_cast<std::size_t>(std::clamp(t, 0, kTiers - 1))]) look->SetActive(true);
}

void StorageYardView::Init(std::int32_t lv) {
    // The looks must be found before Show, which skips null entries.
    Bind();
    tier = GetTier(lv);
    Show(tier);
}

void StorageYardView::Upgrade(std::int32_t lv) {
    std::int32_t next = GetTier(lv);
    // Levels within one tier change nothing: going from 3 to 4 stays on tier 1 in silence, while 4
    // to 5 moves to tier 2 with sound and effect.
    if (next == tier) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Build);
    if (FxManager* fx = FxManager::instance()) fx->ShowFx(FxManager::FX::Fx_Upgrade_Storage, node());
    // Only a building active in the scene waits for the delayed change; an inactive one takes the
    // new look at once.
    if (node()->activeInHierarchy()) {
        StartRoutine(ChangeLook(next));
    } else {
        Show(next);
        tier = next;
    }
}

Routine StorageYardView::ChangeLook(std::int32_t next) {
    co_await Wait(1.0f);
    Show(next);
    // Set together with the look, so during the wait tier still names the look on display.
    tier = next;
}

}  // namespace qv
