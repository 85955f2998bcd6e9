// The trophy popup: one row per trophy, the claimable ones first; its close runs the manager's stored close callback.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "popups/PopupBase.h"

namespace qv {

class ListItemTrophy;
class UserInfo;
struct TrophyData;

class PopupTrophy : public PopupBase {
public:
    /// Height of one row, and the list's width.
    static constexpr float fListItemH = 150.0f;
    static constexpr float kListW = 550.0f;
    /// The first row's top, below the list's top edge.
    static constexpr float kFirstRowY = -80.0f;
    /// The gems fly to the gem counter, this far right of its centre.
    static constexpr float kGemTargetDx = 15.0f;

    UserInfo* CUserInfo = nullptr;
    Node* rtfList = nullptr;  ///< "Window/List/Viewport/Content"
    std::map<std::int32_t, const TrophyData*> trophyDatas;
    std::vector<ListItemTrophy*> aCListItem;

    /// The common start, then one row per trophy of the player, ordered.
    void Create(PopupManager* popupManager) override;
    /// Claimable rows first, then the others, each group in trophy order, placed top-down.
    void SetList();
    void HandlerClose() override;

private:
    Routine SizeList();
};

}  // namespace qv
