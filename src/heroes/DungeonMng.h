// The dungeon page: the expedition cards in their two-column list, admission of heroes, the feed buttons
// with the player's stock, and the drag of a feed onto a card.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "heroes/FeedType.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class GameMain;
class Hero;
class ListItemDungeon;
class Node;
class Text;
class UIIconFeed;
class UserInfo;

class DungeonMng : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Dungeon/DungeonMng";
    /// Where the panel waits while another page is shown.
    static constexpr float kHiddenX = -2000;
    /// Card slots: two columns kSlotW apart around the list's centre, rows kSlotH apart from kFirstRowY.
    static constexpr float kSlotW = 340, kSlotH = 160, kFirstRowY = 85;
    /// The list is never shorter than its viewport.
    static constexpr float kMinListH = 450;
    /// Seconds the cards below a removed one take to move up.
    static constexpr float kSlideTime = 0.2f;
    /// A stock above this shows as "999+".
    static constexpr int kMaxShownFeed = 999;

    GameMain* CMain = nullptr;
    UserInfo* CUserInfo = nullptr;
    Node* rtfMy = nullptr;
    Node* rtfList = nullptr;  ///< "List/Viewport/Content"
    std::string pfListItemDungeon;  ///< the card template (set by Create)
    ListItemDungeon* listItemDungeon = nullptr;
    std::vector<ListItemDungeon*> aListItemDungeons;
    std::array<Text*, 4> txtFeedCnt{};  ///< "Feeds/<Name>/Badge/Count"
    std::array<Node*, 4> btnFeed{};     ///< "Feeds/<Name>": tagged with the feed's name
    Node* btnStore = nullptr;
    Vec2 v3StartPos{-kSlotW / 2, 0};
    UIIconFeed* CUIIconFeed = nullptr;
    bool isActive = false;

    /// Builds the page from its template under the menu area; null if the template is missing.
    static DungeonMng* AttachTo(Node* menuArea);

    bool Create(GameMain* gameMain);
    /// The dungeon page is shown (true) or another one.
    void SetActive(bool active);
    /// A hero walked in: it joins the gathering card, or a new one.
    void Admission(Hero* hero);
    void SetListSize();
    /// Removes a finished card; the cards after it move up a slot.
    void DestroyDungeon(ListItemDungeon* card);
    /// The layout point of slot `nIdx` in the list.
    Vec2 GetDungeonPos(int nIdx) const;
    void UpdateFeedCnt();
    /// The count label's text for a stock of `count`.
    static std::string FeedCountText(int count);

    void TouchDown(Vec2 screenPos);
    void TouchMove(Vec2 screenPos);
    void TouchUp(Vec2 screenPos);
    void Update(float dt) override;

    bool IsTutorialCheckFull() const;
    FeedType IsTutorialFeeding();
    bool IsTutorialFeedState();
    void TutorialDungeonStart();
    bool IsTutorialDungeonExit() const;
    void WaitForTutorial(bool wait);

    /// On the dungeon page: `feeds` of the automation dump and the store button in `controls`.
    void Describe(Json& out, Json& controls) const;
    /// `cards` of the automation dump, in list order.
    void DescribeCards(Json& out) const;
    void OnDestroy() override;

private:
    void StoreOnClick();
};

}  // namespace qv
