// The store popup.
#include "popups/PopupStore.h"

#include <string>

#include "game/UserInfo.h"
#include "platform/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "popups/PopupManager.h"

namespace qv {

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
    auto from = static_cast<std::size_t>(nPageIdx), to = static_cast<std::size_t>(nIdx);
    set(objPanel[from], false);
    set(objPanel[to], true);
    set(objEnableTapBtn[from], false);
    set(objDisableTapBtn[from], true);
    set(objEnableTapBtn[to], true);
    set(objDisableTapBtn[to], false);
    nPageIdx = nIdx;
}

void PopupStore::HandlerClose() {
    if (CPopupMng) CPopupMng->RunHandlerClose();
}

}  // namespace qv
