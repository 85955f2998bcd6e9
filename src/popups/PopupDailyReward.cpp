// The daily reward popup.
#include "popups/PopupDailyReward.h"

#include "platform/scene/Node.h"

namespace qv {

void PopupDailyReward::OpenGetReward() {
    if (Node* panel = node()->Find("GetReward")) panel->SetActive(true);
}

}  // namespace qv
