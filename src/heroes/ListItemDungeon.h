// One expedition card of the dungeon: four heroes, their formation, the timed walk through monsters,
// chests, traps and one rest, the stamina gauge, the card's gold and the exit that sends the heroes home.
#pragma once
#include <array>
#include <cstdint>

#include "heroes/FeedType.h"
#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/tween/Tween.h"

namespace qv {

class AudioManager;
class DungeonMng;
class Feeding;
class Hero;
class Image;
class Monster;
class Node;
class Text;
class Trap;
class Treasure;
class UserInfo;
enum class SFXState : std::int32_t;

class ListItemDungeon : public Behaviour {
public:
    enum class State : std::int32_t {
        Idle = 0, Walk, MeetMonster, Fight, FindTreasure, Treasure, SetTrap, BeTrapped, TreasureTrap, BreakTime,
        Feed, Exit, Exiting
    };
    /// The enumerator's name ("Walk"), as the dump shows it.
    static const char* StateName(State s);

    static constexpr const char* kTemplate = "Prefab/Dungeon/ListItemDungeon";
    static constexpr int nMaxMemberCnt = 4;
    /// The background repeats every this many units.
    static constexpr float fScrollW = 320.0f;
    /// Stamina of an expedition that sets off; the gauge is full at this value.
    static constexpr float kMaxMortality = 40.0f;
    /// Below this stamina the expedition may take its one rest.
    static constexpr float kRestMortality = 20.0f;
    /// Units the background and the props move in a reference frame (1/60 s) while walking.
    static constexpr float kScrollStep = 2.4f;
    /// Events one frame can run through (an event lasts at least a few tenths of a second).
    static constexpr int kMaxEventsPerFrame = 8;
    /// Seconds: the cheer before setting off, a walk, a move to a new spot, a treasure, a trap, the cheer
    /// before leaving and the card's shrinking.
    static constexpr float kLetGoTime = 2, kWalkTime = 3, kMoveTime = 1, kTreasureTime = 2, kTrapTime = 0.75f,
                           kExitTime = 2, kExitingTime = 0.5f;
    /// A fight, a rest, a feeding and the events' strength are drawn from [kMinEvent, kMaxEvent].
    static constexpr float kMinEvent = 5, kMaxEvent = 10;

    UserInfo* CUserInfo = nullptr;
    DungeonMng* CDungeonMng = nullptr;
    AudioManager* CAdoMng = nullptr;
    std::array<Hero*, nMaxMemberCnt> aCHero{};
    std::int32_t nMemberCnt = 0;
    Text* txtLabelLv = nullptr;
    Text* txtLv = nullptr;
    TweenRef twPunchLevel;
    std::array<Vec2, nMaxMemberCnt> rtfStartPos{}, rtfFrontPos{}, rtfRearPos{};
    Node* rtfBG = nullptr;
    Node* objCampFire = nullptr;
    Node* objMelody = nullptr;
    Monster* CMonster = nullptr;
    qv::Treasure* CTreasure = nullptr;
    Trap* CTrap = nullptr;
    Image* imgGauge = nullptr;
    Node* goHonor = nullptr;
    Feeding* CFeeding = nullptr;  ///< the bubble over the hero in slot 0

    State eState = State::Idle;
    float fTime = 0;
    float fMortality = 0;
    bool bBreakTime = false;
    std::int32_t nTotalLv = 0;
    BigInt ulGold;
    FeedType eFeedType = FeedType::None;
    bool bFeed = false;
    bool isWait = false;

    /// Binds the card's parts and starts gathering.
    void Create(DungeonMng* mng);
    /// A hero joins in the next free slot.
    void Add(Hero* hero);
    /// Places the card at a slot of its list (layout units of the list).
    void SetPosition(Vec2 pos);
    /// Slides the card to a slot of its list over `seconds`. Only an earlier slide is replaced: the card's
    /// other tweens (its exit shrink above all, whose end lets the heroes out) run on.
    void SlideTo(Vec2 pos, float seconds);
    bool CheckFullMember() const { return nMemberCnt >= nMaxMemberCnt; }
    void SetUILvText(std::int32_t level);
    /// The cheer, the formation and the first walk.
    Routine LetGo();
    void HeroAction(const char* trigger);
    void ActWalk(bool bWeaponChange);
    void MeetMonster();
    void Fight();
    /// A hero's blow reached the monster.
    void Attack();
    void FindTreasure();
    void Treasure();
    void SetTrap();
    void BeTrapped();
    void BreakTime();
    void SetGauge(float fValue, float fTime);
    void SetExit();
    /// Feeds the card with `type`; false, spending nothing, unless it is the feed the card asks for.
    bool Feed(FeedType type);
    void BGMove(float d);
    /// Units the stage moves in `dt` seconds of walking.
    static float Scroll(float dt);
    void Update(float dt) override;

    void TutorialDungeonStart();
    FeedType IsTutorialFeeding();
    bool IsTutorialFeedState();
    void WaitForTutorial(bool wait);

    /// The gold every hero takes home: the card's gold after the feeding, kiosk, land and fame multipliers.
    BigInt ExitGold(std::int32_t nKioskCnt) const;
    /// The card's entry of the automation dump.
    void Describe(Json& out) const;

private:
    /// Runs the current state for `dt` seconds; returns the part of `dt` left once the state ended.
    float Advance(float dt);
    void PlayRandomSFX(SFXState first, int count);
    bool MortalityEmpty() const;
    /// Lets a running gauge tween land before the state's end is judged.
    void SettleGauge();
    void AfterEvent();
    void Formation();
    void Exiting();
    void Release();
    /// Kills the heroes' moves and sends each to `to[slot]`; `arrived(k)` runs as the k-th move ends.
    void MoveHeroes(const std::array<Vec2, nMaxMemberCnt>& to, int kind);
    void OnArrived(int kind, int k, FeedType feed);
    void SortHeroes();

    Node* tfHeroes_ = nullptr;
    TweenRef gauge_;
    TweenRef slide_;
    State shownState_ = State::Idle;  ///< the state the last frame ended in
    float stateTime_ = 0;             ///< seconds of frames that ended in that state
    float gaugeDelta_ = 0;
    int arrived_ = 0;
    unsigned moveSerial_ = 0;
    FeedType feeding_ = FeedType::None;
    RoutineHandle letGo_{};
};

}  // namespace qv
