// The gem store popup: its tabs, the feed and costume-ticket offers and what a purchase pays and gives.
#include "popups/PopupStore.h"

#include <string>

#include "game/UserInfo.h"
#include "platform/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "popups/PopupManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Sells feed and costume tickets for gems on tabbed pages. Create wires the tabs and offers, then
// opens the feed page through MenuOnClick, which keeps `nPageIdx` as the page to hide at the next
// switch. Both purchase handlers compare the price with the gem balance first and report the
// outcome in a message box.
void PopupStore::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    CUserInfo = UserInfo::Instance();
    Node* root = node();
    for (int i = 0; i < kPageCount; ++i) {
        std::string tab = "Window/Tabs/" + std::to_string(i);
        auto idx = static_cast<std::size_t>(i);
        objPanel[idx] = Bind<Node>(root, "Window/Panels/" + std::to_string(i));
        objEnableTapBtn[idx] = Bind<Node>(root, tab + "/On");
        objDisableTapBtn[idx] = Bind<Node>(root, tab + "/Off");
        if (auto* btn = Bind<Button>(root, tab)) btn->onClick = [this, i] { MenuOnClick(i); };
    }
    for (int i = 0; i < static_cast<int>(kFeedPrice.size()); ++i)
        if (auto* btn = Bind<Button>(root, "Window/Panels/1/Feed" + std::to_string(i))) btn->onClick = [this, i] { FeedOnClick(i); };
    if (auto* btn = Bind<Button>(root, "Window/Panels/2/Costume")) btn->onClick = [this] { BuyCustomeOnClick(); };
    MenuOnClick(1);
}

void PopupStore::MenuOnClick(int nIdx) {
    PlayButton();
    if (nIdx < 0 || nIdx >= kPageCount) {
        Log::Warn("store: no page " + std::to_string(nIdx));
        return;
    }
    auto set = [](Node* n, bool on) {
        if (n) n->SetActive(on);
    };
    // Only the old and the new page are touched. The old one is switched off first, so choosing
    // the current tab again still leaves it on.
    auto from = static_cast<std::size_t>(nPageIdx), to = static_cast<std::size_t>(nIdx);
    set(objPanel[from], false);
    set(objPanel[to], true);
    set(objEnableTapBtn[from], false);
    set(objDisableTapBtn[from], true);
    set(objEnableTapBtn[to], true);
    set(objDisableTapBtn[to], false);
    nPageIdx = nIdx;
}

void PopupStore::FeedOnClick(int nIdx) {
    PlayButton();
    if (!CUserInfo || !CPopupMng || nIdx < 0 || nIdx >= static_cast<int>(kFeedPrice.size())) return;
    auto idx = static_cast<std::size_t>(nIdx);
    std::uint64_t price = kFeedPrice[idx];
    if (CUserInfo->ulGem() < price) {
        CPopupMng->OpenMessageBox(TextLocalization::GetLocalText("Not_Enough_Gem"), MsgBoxType::OK);
        return;
    }
    // The packs add to every feed kind at once.
    CUserInfo->SetFeedCnt(nIdx < 4 ? nIdx : 4, kFeedCount[idx], price);
    CPopupMng->OpenMessageBox(TextLocalization::GetLocalText("Buy_Succ"), MsgBoxType::OK);
}

void PopupStore::BuyCustomeOnClick() {
    PlayButton();
    if (!CUserInfo || !CPopupMng) return;
    // Keeps the unsigned subtraction below from wrapping: 49 gems are refused, and 50 leave
    // exactly 0.
    if (CUserInfo->ulGem() < kCostumePrice) {
        CPopupMng->OpenMessageBox(TextLocalization::GetLocalText("Not_Enough_Gem"), MsgBoxType::OK);
        return;
    }
    CUserInfo->ulGem(CUserInfo->ulGem() - kCostumePrice);
    CUserInfo->BuyCustomTicket();
    CPopupMng->OpenMessageBox(TextLocalization::GetLocalText("Buy_Succ"), MsgBoxType::OK);
}

void PopupStore::HandlerClose() {
    // Hands over to the manager, which runs the close handler it holds.
    if (CPopupMng) CPopupMng->RunHandlerClose();
}

}  // namespace qv
