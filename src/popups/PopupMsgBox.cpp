// The generic message box.
#include "popups/PopupMsgBox.h"

#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"

namespace qv {

void PopupMsgBox::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    Node* root = node();
    txtMsg = Bind<Text>(root, "Window/Msg");
    objOkBtn = Bind<Node>(root, "Window/OkBtn");
    objYesNoBtn = Bind<Node>(root, "Window/YesNoBtn");
    if (auto* ok = Bind<Button>(root, "Window/OkBtn/Ok")) ok->onClick = [this] { YesOnClick(); };
    if (auto* yes = Bind<Button>(root, "Window/YesNoBtn/Yes")) yes->onClick = [this] { YesOnClick(); };
    if (auto* no = Bind<Button>(root, "Window/YesNoBtn/No")) no->onClick = [this] { NoOnClick(); };
}

void PopupMsgBox::SetMsg(const std::string& strMsg, MsgBoxType _eMsgBoxType, HandlerOk _handlerOk) {
    if (_handlerOk) handlerOk = std::move(_handlerOk);
    eMsgBoxType = _eMsgBoxType;
    Node* msg = txtMsg ? txtMsg->node() : nullptr;
    if (txtMsg) txtMsg->SetText(strMsg);
    if (msg) msg->anchoredPosition = {0, kMsgPosY};
    switch (eMsgBoxType) {
        case MsgBoxType::Modal:
            if (objOkBtn) objOkBtn->SetActive(false);
            if (objYesNoBtn) objYesNoBtn->SetActive(false);
            if (msg) msg->anchoredPosition = {0, 0};
            StartRoutine(ModalRoutine());
            break;
        case MsgBoxType::OK:
            if (objOkBtn) objOkBtn->SetActive(true);
            if (objYesNoBtn) objYesNoBtn->SetActive(false);
            break;
        case MsgBoxType::YesNo:
            if (objOkBtn) objOkBtn->SetActive(false);
            if (objYesNoBtn) objYesNoBtn->SetActive(true);
            break;
        case MsgBoxType::None: break;
    }
}

Routine PopupMsgBox::ModalRoutine() {
    co_await Wait(kModalTime);
    // No longer modal, so that it lets itself be closed. It closes itself: a popup opened over it
    // in the meantime is the player's, and closing that instead would leave this box up without buttons.
    eMsgBoxType = MsgBoxType::None;
    if (CPopupMng) CPopupMng->ClosePopup(this);
}

void PopupMsgBox::YesOnClick() {
    PlayButton();
    if (isClose) return;
    // The callback may open a popup of its own: it runs after this box has left the stack.
    HandlerOk ok = handlerOk;
    confirming_ = true;
    if (CPopupMng) CPopupMng->ClosePopup(this);
    confirming_ = false;
    if (ok) ok();
}

void PopupMsgBox::NoOnClick() {
    PlayButton();
    if (!isClose && CPopupMng) CPopupMng->ClosePopup(this);
}

bool PopupMsgBox::ClosePopup() {
    if (eMsgBoxType == MsgBoxType::Modal) return false;
    if (!PopupBase::ClosePopup()) return false;
    // Closed by the back key rather than by OK: the box that must not be skipped confirms all the same.
    if (confirmOnBack && !confirming_ && handlerOk) {
        HandlerOk ok = handlerOk;
        ok();
    }
    return true;
}

}  // namespace qv
