// One row of the trophy popup: the trophy's step icon, title, progress gauge, reward and claim button.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/BigInt.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;
class PopupTrophy;
class Text;
struct MyTrophy;
struct TrophyData;

class ListItemTrophy : public Behaviour {
public:
    /// "(counter/goal)" under the description: gold in the large-number display as every amount of gold,
    /// the market's seconds of play in hours as its description and goals say, other counts in full.
    static std::string ProgressText(const TrophyData& row, const BigInt& value, std::uint64_t goal);

    static constexpr const char* kTemplate = "Prefab/ListItemTrophy";
    /// The claim button's node is named this prefix + the trophy's position, for scripts.
    static constexpr const char* kClaimPrefix = "Claim";

    Text* txtReward = nullptr;    ///< "Achieve/Reward/Value": gems for the next step
    Text* txtTitle = nullptr;     ///< "Title"
    Text* txtAchieve = nullptr;   ///< "Achieve/Content/Text": description and counter / goal
    Image* imgGauge = nullptr;    ///< "Achieve/Content/Gauge/Fill"
    Image* imgTrophy = nullptr;   ///< "Icon"
    /// The icon of each step value 0 to 4.
    std::array<std::string, 5> sprIcon{"Images/Trophy/trophy_step_1", "Images/Trophy/trophy_step_2",
                                       "Images/Trophy/trophy_step_3", "Images/Trophy/trophy_step_4",
                                       "Images/Trophy/trophy_step_5"};
    Node* objAchieve = nullptr;   ///< "Achieve": everything of a trophy still in progress
    Node* objContent = nullptr;   ///< "Achieve/Content"
    Node* objRewardBtn = nullptr; ///< "Achieve/Claim", renamed Claim<position>
    Node* objComplete = nullptr;  ///< "Complete"
    PopupTrophy* CPopupTrophy = nullptr;
    const TrophyData* CTrophyData = nullptr;
    MyTrophy* CMyTrophy = nullptr;
    Node* rtfMy = nullptr;
    Vec2 v3GemPos;
    std::uint64_t ulReward = 0;

    /// Builds a row from its template under `parent`, bound; null if the template is missing.
    static ListItemTrophy* AttachTo(Node* parent);

    /// `position` is the trophy's place in the player's list (its TrophyType).
    void Create(PopupTrophy* popupTrophy, const TrophyData& trophyData, MyTrophy& myTrophy, Vec2 gemPos, int position);
    /// Shows the trophy's step; true when the step can be claimed.
    bool UpdateList();
    /// Places the row's top at `fPosY` in the list.
    void SetPos(float fPosY);
    /// Claims the current step: its gems, the next step, the flying gems.
    void RewardOnClick();
};

}  // namespace qv
