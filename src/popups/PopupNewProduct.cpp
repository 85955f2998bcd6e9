// The new-product announcement.
#include "popups/PopupNewProduct.h"

#include "game/Economy.h"
#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"

namespace qv {

namespace {
// Presents a new product in timed steps and offers its opening reward once more for a rewarded ad.
// Create binds the nodes and starts the icon's pop, and SetProduct fills in the data and hides the
// buttons. The end of the pop calls OnName, which types the name and starts the reward rolls; the
// end of the typing calls OnButtonShow. Closing passes control back to the manager.
template <class C>
C* At(Node* root, const char* path, C* (Node::*get)() const) {
    Node* n = root->Find(path);
    return n ? (n->*get)() : nullptr;
}
}  // namespace

void PopupNewProduct::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    CUserInfo = UserInfo::Instance();
    Node* root = node();
    imgProductIcon = At(root, "Window/Icon", &Node::image);
    txtProductName = At(root, "Window/Name", &Node::text);
    txtTopic = At(root, "Window/Title/Text", &Node::text);
    ptcShining = root->Find("Window/Shine");
    txtGold = At(root, "Window/Gold/Value", &Node::text);
    txtGem = At(root, "Window/Gem/Value", &Node::text);
    objButton = {root->Find("Window/Buttons/BtnADS"), root->Find("Window/Buttons/BtnOk"), root->Find("Window/Close")};
    goADSBtn = {root->Find("Window/Buttons/BtnADS/Ads"), root->Find("Window/Buttons/BtnADS/Ads2")};
    for (Node* btn : goADSBtn)
        if (btn && btn->button()) btn->button()->onClick = [this] { ADSOnClick(); };
    if (Node* ok = objButton[1]; ok && ok->button()) ok->button()->onClick = [this] { CloseOnClick(); };

    if (CAdoMng) CAdoMng->PlaySFX(SFXState::NewProduct);
    if (goADSBtn[0]) goADSBtn[0]->SetActive(true);
    if (goADSBtn[1]) goADSBtn[1]->SetActive(false);
    SetSequence();
}

void PopupNewProduct::SetSequence() {
    if (txtTopic)
        DoColor(txtTopic, Color{1, 1, 0, 1}, kTitleBlink)->SetLoops(kTitleBlinks, LoopType::Yoyo);
    if (!imgProductIcon) {
        OnName();
        return;
    }
    Node* icon = imgProductIcon->node();
    // The icon starts at zero size so that the half-second tween to 1.0 is seen as a pop.
    icon->localScale = {0, 0};
    DoScale(icon, 1.0f, kIconPop)
        ->SetEase(Ease::OutElastic)
        .OnStart([this] {
            if (ptcShining) ptcShining->SetActive(true);
        })
        .OnComplete([this] { OnName(); });
}

// Needs the nodes bound by Create, and has to run before the icon's pop ends, because OnName gives
// the three prepared strings to the tweens as they are at that moment.
void PopupNewProduct::SetProduct(const ProductData& _pData) {
    pData = _pData;
    if (imgProductIcon) imgProductIcon->SetSprite(pData.imgIcon);
    if (txtProductName) txtProductName->SetText("");
    strProductName = TextLocalization::GetLocalText(pData.NAME_TAG);
    if (ptcShining) ptcShining->SetActive(false);
    strGold = TextLocalization::GetFormatText(pData.OPEN_REWARD_GOLD, 2);
    strGem = TextLocalization::GetFormatText(pData.OPEN_REWARD_GEM, 2);
    // The rolls start later: until then the lines stay empty.
    if (txtGold) txtGold->SetText("");
    if (txtGem) txtGem->SetText("");
    for (Node* btn : objButton)
        if (btn) btn->SetActive(false);
}

void PopupNewProduct::OnName() {
    if (ptcShining) ptcShining->SetActive(true);
    // The end of the typing is what brings the buttons; with no name text to type, they have to be
    // shown directly or they would stay hidden.
    if (txtProductName) {
        DoText(txtProductName, strProductName, kNameTyping)->OnComplete([this] { OnButtonShow(); });
    } else {
        OnButtonShow();
    }
    // Counted from this call, the name is done at 0.5 s, gold rolls from 1.0 to 2.0 s and gems
    // from 1.5 to 2.5 s, so the buttons appear before the amounts.
    if (txtGold) DoText(txtGold, strGold, kRewardTyping, true)->SetDelay(kGoldDelay);
    if (txtGem) DoText(txtGem, strGem, kRewardTyping, true)->SetDelay(kGemDelay);
}

void PopupNewProduct::OnButtonShow() {
    const bool tutorial = GVar::Instance()->isTuto;
    for (std::size_t i = 0; i < objButton.size(); ++i)
        if (objButton[i]) objButton[i]->SetActive(!tutorial || i == 1);
}

void PopupNewProduct::ADSOnClick() {
    if (isClose) return;
    CloseOnClick();
    // The amounts are copied into the callback, which does not use this popup: the popup is
    // already closing when the ad is requested.
    const std::uint64_t gold = pData.OPEN_REWARD_GOLD;
    const std::uint64_t gem = pData.OPEN_REWARD_GEM;
    AdsManager::Instance()->ShowRewardAD([gold, gem](bool rewarded) {
        UserInfo* user = UserInfo::Instance();
        if (!rewarded || !user) return;
        user->Earn(IncomeSource::Rewards, BigInt(gold));
        // The sum goes through AddCapped so that a large balance cannot wrap around.
        user->ulGem(economy::AddCapped(user->ulGem(), gem));
    });
}

void PopupNewProduct::HandlerClose() {
    if (CPopupMng) CPopupMng->NextNewProduct();
}

}  // namespace qv
