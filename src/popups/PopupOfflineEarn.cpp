// The offline earnings popup: its texts, the close and the bonus that pays the shown amount again.
#include "popups/PopupOfflineEarn.h"

#include "game/UserInfo.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"

namespace qv {

// Shows what was earned offline and lets the player collect the same amount again through a
// rewarded ad. Create binds the texts and both looks of the bonus button, then SetSalePayment
// stores the values and writes the texts. The stored amount later feeds the bonus callback and the
// dump.
std::string PopupOfflineEarn::InfoText(bool isSoldOut, std::int32_t nStorageCnt) {
    std::string text = TextLocalization::Format(TextLocalization::GetCountText("Offline_Earning_Des", nStorageCnt),
                                                {std::to_string(nStorageCnt)});
    if (isSoldOut) text.append("\n").append(TextLocalization::GetLocalText("Offline_Earn_Des_No_Box"));
    return text;
}

void PopupOfflineEarn::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    CUserInfo = UserInfo::Instance();
    Node* root = node();
    txtInfo = Bind<Text>(root, "Window/Info");
    txtPayment = Bind<Text>(root, "Window/Payment/Value");
    goADSBtn = {Bind<Node>(root, "Window/Bonus"), Bind<Node>(root, "Window/BonusAlt")};
    for (Node* btn : goADSBtn)
        if (btn && btn->button()) btn->button()->onClick = [this] { ADSOnClick(); };
    if (goADSBtn[0]) goADSBtn[0]->SetActive(true);
    if (goADSBtn[1]) goADSBtn[1]->SetActive(false);
}

// Call it after Create: before that the text pointers are null, so the values would be stored but
// not shown.
void PopupOfflineEarn::SetSalePayment(bool _isSoldOut, std::int32_t _nStorageCnt, const BigInt& _ulPayment) {
    isSoldOut = _isSoldOut;
    nStorageCnt = _nStorageCnt;
    ulPayment = _ulPayment;
    if (txtInfo) txtInfo->SetText(InfoText(isSoldOut, nStorageCnt));
    if (txtPayment) txtPayment->SetText(TextLocalization::GetFormatText(ulPayment, 2));
}

void PopupOfflineEarn::CloseOnClick() {
    PlayButton();
    if (!isClose && CPopupMng) CPopupMng->ClosePopup(this);
}

void PopupOfflineEarn::ADSOnClick() {
    // A second tap while closing would pay the bonus twice.
    bool closing = isClose;
    // The flag was read before this call because closing may set it; a test made only afterwards
    // could turn away the first tap as well.
    CloseOnClick();
    if (closing) return;
    // The callback owns a copy of the amount and looks the user up again, so it needs nothing from
    // the popup that is closing.
    BigInt payment = ulPayment;
    AdsManager::Instance()->ShowRewardAD([payment](bool granted) {
        if (!granted) return;
        UserInfo* user = UserInfo::Instance();
        if (user) user->Earn(IncomeSource::Offline, payment);
    });
}

void PopupOfflineEarn::Describe(Json& popup) const {
    PopupBase::Describe(popup);
    // Written as text, so an amount too large for a JSON number keeps all its digits.
    popup["payment"] = bigint::ToDecimal(ulPayment);
    popup["boxes"] = nStorageCnt;
    popup["soldOut"] = isSoldOut;
}

}  // namespace qv
