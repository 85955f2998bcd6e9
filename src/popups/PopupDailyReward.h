// The daily reward popup: the calendar of the reward cycle and the reward-received panel.
#pragma once
#include <array>
#include <string>

#include "popups/PopupBase.h"

namespace qv {

class Image;
class Text;

class PopupDailyReward : public PopupBase {
public:
    /// One icon per reward kind, indexed by the kind minus one.
    std::array<std::string, 7> sprIcon{"Images/UI/icon_meat",   "Images/UI/icon_coffee", "Images/UI/icon_conch",
                                       "Images/UI/icon_book",   "Images/UI/icon_gem",    "Images/UI/icon_ticket",
                                       "Images/UI/icon_freepass"};
    Node* goGetReward = nullptr;
    Image* imgRewardIcon = nullptr;
    Text* txtRewardValue = nullptr;

    /// Fills the calendar from the reward table and the days received; the panel starts hidden.
    void Create(PopupManager* popupManager) override;
    /// Shows the reward-received panel ("GetReward") over the calendar.
    void OpenGetReward();
    /// The panel's button: the level-up sound, the panel goes.
    void GetRewardOnClick();
    /// With the panel showing, the panel goes and the popup stays.
    bool ClosePopup() override;
    void Describe(Json& popup) const override;
};

}  // namespace qv
