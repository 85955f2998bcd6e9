// The generic message box: a message with an OK button, Yes and No buttons, or none (modal, closes itself).
#pragma once
#include <functional>
#include <string>

#include "popups/PopupBase.h"
#include "popups/PopupTypes.h"

namespace qv {

class Text;

class PopupMsgBox : public PopupBase {
public:
    using HandlerOk = std::function<void()>;

    /// The message's place with buttons below it, and a modal box's message in the middle.
    static constexpr float kMsgPosY = 50.5f;
    /// Seconds a modal box stays before it closes itself.
    static constexpr float kModalTime = 0.5f;

    Text* txtMsg = nullptr;          ///< "Window/Msg"
    Node* objOkBtn = nullptr;        ///< "Window/OkBtn", with the button "Ok"
    Node* objYesNoBtn = nullptr;     ///< "Window/YesNoBtn", with the buttons "Yes" and "No"
    MsgBoxType eMsgBoxType = MsgBoxType::None;
    HandlerOk handlerOk;
    /// The back key confirms the box as its OK button does: for a message whose OK must not be skipped
    /// (the restart after a cloud restore).
    bool confirmOnBack = false;

    void Create(PopupManager* popupManager) override;
    void SetMsg(const std::string& strMsg, MsgBoxType _eMsgBoxType, HandlerOk _handlerOk = {});
    /// The OK and the Yes button: closes this box, then runs the callback.
    void YesOnClick();
    /// Closes this box; the callback is dropped.
    void NoOnClick();
    bool ClosePopup() override;

private:
    Routine ModalRoutine();
    bool confirming_ = false;
};

}  // namespace qv
