// The review request.
#include "popups/PopupReview.h"

#include "game/UserInfo.h"
#include "platform/Device.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "services/DeploymentSettings.h"

namespace qv {

// Asks for a store rating and, whichever button is pressed, records the question as answered
// before closing. Both handlers ignore taps once the popup is closing.
void PopupReview::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    if (Node* btn = node()->Find("Window/BtnReview"); btn && btn->button()) btn->button()->onClick = [this] { ReviewOnClick(); };
    if (Node* btn = node()->Find("Window/BtnLater"); btn && btn->button()) btn->button()->onClick = [this] { CancelOnClick(); };
}

void PopupReview::ReviewOnClick() {
    if (isClose) return;
    Device::OpenUrl(DeploymentSettings::Get().storePageUrl);
    // Set as soon as the page has been requested; whether the player really leaves a rating is not
    // known here.
    if (UserInfo* user = UserInfo::Instance()) user->isReview(true);
    CloseOnClick();
}

void PopupReview::CancelOnClick() {
    if (isClose) return;
    if (UserInfo* user = UserInfo::Instance()) user->isReview(true);
    CloseOnClick();
}

}  // namespace qv
