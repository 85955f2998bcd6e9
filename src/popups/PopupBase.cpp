// The common open and close of a popup.
#include "popups/PopupBase.h"

#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"

namespace qv {

void PopupBase::Create(PopupManager* popupManager) {
    CPopupMng = popupManager;
    CAdoMng = AudioManager::Instance();
    isClose = false;
    Node* root = node();
    window = root->Find("Window");
    Node* close = window ? window->Find("Close") : root->Find("Close");
    if (Button* btn = close ? close->GetComponent<Button>() : nullptr) btn->onClick = [this] { CloseOnClick(); };
    if (window) {
        // The window pops in; the popup takes input at once, the animation does not block it.
        window->localScale = {0, 0};
        DoScale(window, Vec2{1, 1}, kAnimTime)->SetEase(Ease::OutBack);
    }
}

bool PopupBase::ClosePopup() {
    isClose = true;
    if (window) {
        KillTweens(window);
        DoScale(window, Vec2{0, 0}, kAnimTime)->SetEase(Ease::InBack);
    }
    if (isActiveAndEnabled()) {
        StartRoutine(CloseRoutine());
    } else {
        // A hidden popup has no frame timers: it goes at once.
        HandlerClose();
        finished_ = true;
        if (CPopupMng) CPopupMng->PopupDestroyed(this);
        node()->Destroy();
    }
    return true;
}

Routine PopupBase::CloseRoutine() {
    co_await Wait(kAnimTime);
    HandlerClose();
    finished_ = true;
    if (CPopupMng) CPopupMng->PopupDestroyed(this);
    node()->Destroy();
}

void PopupBase::CloseOnClick() {
    PlayButton();
    // Its own popup: the same as the front-most one, except for a popup that ClearStack left on screen.
    if (!isClose && CPopupMng) CPopupMng->ClosePopup(this);
}

void PopupBase::Describe(Json& popup) const {
    popup["name"] = node()->name;
    popup["path"] = node()->Path();
    popup["texts"] = ShownTexts(node());
    popup["buttons"] = ShownButtons(node());
    popup["buttonTexts"] = ShownButtonTexts(node());
}

void PopupBase::PlayButton() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Button);
}

PopupBase::~PopupBase() {
    // Gone with its scene before its close ended: the manager must not keep it.
    if (!finished_ && CPopupMng && PopupManager::Instance == CPopupMng) CPopupMng->PopupDestroyed(this);
}

}  // namespace qv
