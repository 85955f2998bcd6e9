// The toast line.
#include "popups/Toast.h"

#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"

namespace qv {

void Toast::Create() {
    txtMsg = Bind<Text>(node(), "Message");
    node()->SetActive(false);
}

void Toast::SetMessage(const std::string& strMsg, float fDurationTime) {
    Node* n = node();
    n->SetActive(true);
    if (txtMsg) txtMsg->SetText(strMsg);
    n->SetAsLastSibling();
    StartRoutine(HideAfter(fDurationTime));
}

Routine Toast::HideAfter(float seconds) {
    co_await Wait(seconds);
    // Hiding stops the toast's other timers too, so a later message never hides it a second time.
    node()->SetActive(false);
}

}  // namespace qv
