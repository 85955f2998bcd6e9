// One customer of the market: its look, its state machine from arrival to departure, its walk, purchases,
// level-ups, the dungeon visit, the walk home, being grabbed and thrown, and its fighting loop.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "heroes/AttackType.h"
#include "heroes/FeedType.h"
#include "heroes/HeroAppearance.h"
#include "heroes/HeroBase.h"
#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace qv {

class Animator;
class AudioManager;
class EffBuy;
class GameMain;
class HeroMng;
class Party;
class PointerHandler;
class Text;
class UserInfo;
struct ProductData;
enum class SFXState : std::int32_t;

class Hero : public HeroBase {
public:
    enum class State : std::int32_t {
        IDLE = 0, WALK, SPAWNSHOOTING, GRAB, CRASH, INTERACT, LINEUP, VISIT, LEAVE, LVUP, DUNGEON
    };
    enum class Type : std::int32_t { None = 0, Regular, Big, Small, Party };
    using HandlerState = std::function<void()>;
    using ResultLeaveParty = std::function<void()>;
    using HandlerAtkHit = std::function<void()>;

    /// The enumerator's name ("WALK"), as the dump shows it.
    static const char* StateName(State s);

    // Review points stay within these bounds.
    static constexpr float kMinReview = 1, kMaxReview = 5;
    /// Draw-order offset of heroes that have been in the dungeon.
    static constexpr int kHomeOrder = 10000;

    // --- links ---
    UserInfo* CUserInfo = nullptr;
    GameMain* CMain = nullptr;
    HeroMng* CHeroMng = nullptr;
    Party* CParty = nullptr;
    AudioManager* CAdoMng = nullptr;

    // --- presentation ---
    Node* canvas = nullptr;  ///< the label layer
    Animator* aniHero = nullptr;
    Node* hairFront = nullptr;
    Node* hairBack = nullptr;
    Node* hairTail = nullptr;
    Node* faceShape = nullptr;
    Node* objLv = nullptr;
    Text* txtLabelLv = nullptr;
    Text* txtLv = nullptr;
    Text* textName = nullptr;
    Node* objGold = nullptr;
    Node* tfGoldIcon = nullptr;
    Text* txtGoldValue = nullptr;
    EffBuy* CEffBuy = nullptr;
    Node* tfBullet = nullptr;
    std::string sprFrontWeapon, sprBackWeapon, sprPreFrontWeapon, sprPreBackWeapon;
    std::string item;  ///< sprite held in the hand
    Zender zender = Zender::Female;
    std::string sprCostume;  ///< the outfit sheet worn
    std::string sprMeal = "Images/Product/Meal/ingame_kitchen01";
    bool isMeal = false;
    HairChoice hair;
    Color hairColor, skinColor;
    std::int32_t nFaceShape = 0;
    std::string nameTag;

    // --- progress ---
    std::int32_t nId = 0;  ///< a number unique in this scene (the dump's id)
    std::int32_t nLv = 1;
    Type eType = Type::None;
    State eState = State::IDLE;
    AttackType eAtkType = AttackType::None;
    std::array<std::int32_t, 2> nWeaponID{0, 0};
    float reviewPoint = 3;
    ResultHeroLvUp CResultLvUp;

    // --- street ---
    std::vector<Vec2> v2KioskPos;
    Vec2 v2DungeonPos;
    std::vector<bool> abVisitKiosk;
    std::int32_t nKioskIdx = 0;
    float fLimitPosY = 0;
    bool bTicketing = false;
    bool bRun = false;
    int nOrder = 0;

    // --- dungeon and home ---
    bool visitDungeon = false;
    BigInt lGold;
    BigInt ulStealGold;
    std::uint64_t ulHonor = 0;
    bool isHonor = false;
    bool isTip = false;

    // --- handling ---
    bool bOnThrow = false;
    Vec2 v3PreTouchPos, v3HeroDragPos;
    std::deque<Vec2> velocityTable;
    bool shakeOffset = false;
    BodyId body;

    // --- fighting ---
    bool bAttack = false;
    HandlerAtkHit CBHandlerAtkHit;
    bool bCrossBow = false;
    bool bBullet = false;
    float fBulletTime = 0;
    Vec2 v3BulletStartPos, v3BulletEndPos, v3BulletPoint;

    float ReviewPoint() const { return reviewPoint; }
    void ReviewPoint(float v);

    // --- creation and geometry ---
    /// A single hero (also a free-pass one) at layout position `pos`.
    void Create(HeroMng* heroMng, Vec2 pos, Vec2 dungeonPos, const std::vector<Vec2>& kioskPos);
    /// A member of `party`; an invited party (`Regular`) wears the costume set `nCostumeIdx`.
    void CreateParty(Party* party, Type type, std::int32_t nCostumeIdx, Vec2 pos, Vec2 dungeonPos,
                     const std::vector<Vec2>& kioskPos);
    void Init(Vec2 pos, Vec2 dungeonPos, const std::vector<Vec2>& kioskPos);
    /// Keeps a copy of the kiosk doors, each x jittered so that heroes do not stop on the same spot.
    void SetKioskPos(Vec2 dungeonPos, const std::vector<Vec2>& kioskPos);
    void SetDungeonEntrance(Vec2 dungeonPos) { v2DungeonPos = dungeonPos; }
    /// A free-pass hero is shot in from `worldPos` and crashes on the street.
    void SpawnShooting(Vec2 worldPos);

    // --- state entries ---
    void SetState(State s);
    void ActIdle();
    void ActWalk(std::int32_t nIdx);
    void ActRun(std::int32_t nIdx);
    void WalkAgain(std::int32_t nIdx);
    void ActLineUp();
    void ActDeepBreath();
    void ActAngry(std::int32_t motion, HandlerState callback);
    void ShowInteract(const std::string& clipName, float delay, float time, HandlerState callback);
    void LookAt();
    void ActLvUp();
    void ActLvUpMotion(const ProductData* product);
    void LvUp(const ResultHeroLvUp& result);

    // --- movement (called by the hero itself or its party) ---
    /// One frame's walk at `spd` world units a second, never past layout x `stopX`, with the street's
    /// windows on the way. Returns how far (layout units) a kiosk it reached set it back: a long frame
    /// carries a hero past a kiosk, and it stops where the kiosk would have caught it.
    float Walking(float spd, bool bVisitKiosk, float stopX = std::numeric_limits<float>::infinity());
    void VisitingKiosks();
    void LeaveKiosks();
    /// The ticket window, for a walk this frame from layout x `fromX` to where the hero is now.
    void CheckTicketing(float fromX);
    /// The kiosk doors, for a walk this frame from layout x `fromX`; see Walking for the set-back.
    float CheckVisitKiosks(float fromX);
    /// The kiosk doors at where the hero stands.
    void CheckVisitKiosks() { CheckVisitKiosks(v3AnchoredPos().x); }
    void DungeonAdmission();

    // --- dungeon ---
    /// The dungeon lets the hero out with `gold`; it waits in the manager's exit queue.
    void DungeonExit(BigInt gold);
    /// Released from the exit queue: appears at the dungeon entrance and walks home.
    void GotoHome();

    void LeaveParty(ResultLeaveParty callback);

    // --- presentation services ---
    void SetOrder(int order);
    int GetOrderIdx() const { return nOrder; }
    void SetLayer(const std::string& layer, bool bMaskEnable);
    void SetEventTrigger(bool enable);
    void SetDirection(bool bLeft);
    void SetUILvText();
    void UpdateUIGold();
    void OnEventAnimationClip(const std::string& eventStr) override;

    // --- appearance ---
    void SetRandomHair();
    void SetHair(std::int32_t front, std::int32_t back, std::int32_t tail);
    void SetHairColor(Color c);
    void SetSkinColor(Color c);
    void SetCostume(const std::string& sheet);

    // --- grabbing and throwing ---
    void OnTouchDown(Vec2 screenPos);
    void OnTouchMove(Vec2 screenPos);
    void OnTouchUp(Vec2 screenPos);
    void ActHold();
    void ActFallDown(bool isFront);
    void ActCrash(bool isFront);
    void TutorialGrab();
    bool TutorialShake(bool shakeOffset);
    void TutorialThrow();
    bool IsTutorialWalk() const { return eState == State::WALK; }

    // --- inside the dungeon ---
    /// A waiting pose in slot `n` of an expedition card while it fills.
    void ActDungeonWait(std::int32_t n);
    /// The rest of an expedition: the hero eats its meal.
    void ActDungeonBreakTime();
    /// The player fed the expedition: level doubled, best review, a feeding motion by feed and slot.
    void ActFeed(FeedType type, std::int32_t slot);

    // --- fighting ---
    void SetDungeonAtkType(AttackType type);
    void ActFight(HandlerAtkHit callback, Vec2 monsterPos);
    void ExploreDungeon(bool bWeaponChange);
    void FinshDungeon();
    void ResetTrigger();
    void HandsAtkIdle();
    void MeleeAtkIdle();
    void StandoffIdle();
    void TakeOutSword();
    void Attack();
    void ArcherAttack();

    // --- positions ---
    /// The layout position in the hero layer.
    Vec2 v3AnchoredPos() const;
    void v3AnchoredPos(Vec2 p);
    Vec2 WorldPos() const;
    void SetWorldPos(Vec2 p);
    /// The hero's rectangle in screen layout units (what a finger hits).
    Rect rtfMy() const;

    void Update(float dt) override;
    /// In flight: follows the body after a physics sub-step, bounces off the dungeon's wall, lands or crashes.
    void ThrowStep();
    void OnDestroy() override;
    /// The hero's entry of the automation dump.
    void Describe(Json& out) const;

private:
    void PlaySFX(SFXState s);
    void PlayRandomSFX(SFXState first, int count);
    void ShowBuyGold(const BigInt& gold);
    void UpdateVisibility();
    void BulletStep(float dt);
    void WalkHome(float spd);
    /// `dt` seconds of the way down from a kiosk's door.
    void LeaveKiosksFor(float dt);
    void SetWeaponSprites();
    void Throw(Vec2 velocity);
    void SetBodyKinematic();
    Vec2 TouchToWorld(Vec2 screenPos) const;
    Routine LvUpSequence();
    Routine InteractSequence(std::string clip, float delay, float time, HandlerState callback, unsigned serial);
    Routine TimedInteract(float time, HandlerState callback, unsigned serial);
    Routine CrashSequence(bool isFront);
    Routine AttackAfter(float seconds, std::string trigger);
    Routine ResetSelector(std::string name);
    void HoldItem(const std::string& sprite);

    PointerHandler* pointer_ = nullptr;
    unsigned interactSerial_ = 0;
    bool visible_ = true;
    std::string layer_ = "Hero";
};

}  // namespace qv
