// The daily reward popup: the 28-day calendar and the reward-received panel.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupDailyReward : public PopupBase {
public:
    /// Shows the reward-received panel ("GetReward") over the calendar.
    void OpenGetReward();
};

}  // namespace qv
