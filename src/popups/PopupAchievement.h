// The achievements screen: the seventy steps of the fourteen trophies, unlocked ones with their date, as the games
// service answers them.
#pragma once
#include <optional>
#include <vector>

#include "popups/PopupBase.h"
#include "services/GamesClient.h"

namespace qv {

class ListItemAchievement;
class Text;

class PopupAchievement : public PopupBase {
public:
    Text* txtStatus = nullptr;   ///< "Window/Status": waiting, or why nothing can be shown
    Text* txtSummary = nullptr;  ///< "Window/Summary": unlocked of all
    Node* rtfList = nullptr;     ///< "Window/List/Viewport/Content"
    std::vector<ListItemAchievement*> aCListItem;

    /// The common start; one row per trophy, every step shown locked until the answer comes.
    void Create(PopupManager* popupManager) override;
    /// The service's answer: the unlocked steps, or none when it could not be had.
    void SetUnlocked(const std::optional<std::vector<AchievementUnlock>>& unlocked);
    /// Adds `rows`: per trophy its steps with `id`, `unlocked` and `date`.
    void Describe(Json& popup) const override;
};

}  // namespace qv
