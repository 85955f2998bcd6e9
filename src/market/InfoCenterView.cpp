// The info center building: trophies by step, the VAT figure, the tier show.
#include "market/InfoCenterView.h"

#include <algorithm>

#include "game/UserInfo.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "presentation/AudioManager.h"
#include "presentation/FxManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Draws the player's trophies and VAT figure on the building and redraws single parts on request.
// Init comes first and needs a live UserInfo: it keeps a pointer to the trophy list, collects one
// image slot per trophy and draws each. A missing child still gets a null slot, which keeps image
// and trophy indexes equal. UpdateTrophy and UpdateVAT do nothing before that.
void InfoCenterView::Init(std::int32_t tier) {
    CUserInfo = UserInfo::Instance();
    myTrophies = &CUserInfo->CMyTrophy();
    SetTier(tier);
    txtVAT = node()->Find("VAT") ? node()->Find("VAT")->text() : nullptr;
    imgTrophies.clear();
    Node* row = node()->Find("Trophy");
    for (std::size_t i = 0; i < myTrophies->size(); ++i) {
        Node* child = row ? row->GetChild(static_cast<int>(i)) : nullptr;
        imgTrophies.push_back(child ? child->image() : nullptr);
        UpdateTrophy(static_cast<std::int32_t>(i));
    }
    UpdateVAT();
}

void InfoCenterView::UpdateTrophy(std::int32_t idx) {
    if (!myTrophies || idx < 0 || idx >= static_cast<std::int32_t>(imgTrophies.size())) return;
    Image* img = imgTrophies[static_cast<std::size_t>(idx)];
    if (!img) return;
    std::int32_t step = (*myTrophies)[static_cast<std::size_t>(idx)].nStep;
    if (step <= 0) {
        img->node()->SetActive(false);
        return;
    }
    img->node()->SetActive(true);
    // Steps past the last picture keep showing it: step 3 gives index 2, step 7 gives min(6, 4) =
    // 4.
    std::size_t sprite = std::min<std::size_t>(static_cast<std::size_t>(step - 1), sprTrophy.size() - 1);
    img->SetSprite(sprTrophy[sprite]);
}

void InfoCenterView::UpdateVAT() {
    if (txtVAT && CUserInfo) txtVAT->SetText(TextLocalization::Format("{0}", {std::to_string(CUserInfo->GetTextVAT())}));
}

void InfoCenterView::Upgrade(std::int32_t tier) {
    FxManager::instance()->ShowFx(FxManager::FX::Fx_Upgrade_InfoCenter, node());
    AudioManager::Instance()->PlaySFX(SFXState::Build);
    // The one-second wait is only for a building in view; a hidden one takes its tier at once.
    if (node()->activeInHierarchy()) StartRoutine(DelayedTier(tier));
    else SetTier(tier);
}

}  // namespace qv
