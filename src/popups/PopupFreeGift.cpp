// The free gift popup.
#include "popups/PopupFreeGift.h"

#include "game/UserInfo.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "services/AdsManager.h"

namespace qv {

void PopupFreeGift::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    goBtn = {node()->Find("Window/BtnReward"), node()->Find("Window/BtnReward2")};
    for (Node* btn : goBtn)
        if (btn && btn->button()) btn->button()->onClick = [this] { RewardOnClick(); };
    if (goBtn[0]) goBtn[0]->SetActive(true);
    if (goBtn[1]) goBtn[1]->SetActive(false);
}

void PopupFreeGift::RewardOnClick() {
    // A second press while the popup closes must not pay twice.
    if (isClose) return;
    CloseOnClick();
    AdsManager::Instance()->ShowRewardAD([](bool rewarded) {
        if (!rewarded) return;
        if (UserInfo* user = UserInfo::Instance()) user->RewardFreeGift();
    });
}

}  // namespace qv
