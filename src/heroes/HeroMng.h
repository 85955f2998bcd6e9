// The hero manager: the street geometry heroes walk by, arrivals and parties, the exit queue, the curse
// cycle, draw order, touch routing to the hero under the finger, and the appearance sets.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class AlarmMessage;
class GameMain;
class Hero;
class LoseGoldMng;
class Node;
class PhysicsWorld;

class HeroMng : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Heroes/HeroMng";
    static constexpr const char* kHeroTemplate = "Prefab/Heroes/Hero";
    /// Layout units per world unit: a hero about 100 units tall is one world unit.
    static constexpr float kLayoutPerWorld = 100;
    static constexpr int nMaxOrder = 10000;
    /// Hero outfit sets in costume-index order (an armory product of level L dresses set L − 1).
    static constexpr int kCostumeCount = 31;
    static constexpr int kNpcCostumeCount = 18;

    /// The manager of the loaded market scene, or null.
    static HeroMng* Instance;

    GameMain* CMain = nullptr;
    AlarmMessage* alarmMessage = nullptr;
    LoseGoldMng* CLoseGoldMng = nullptr;
    std::array<Vec2, 3> tfSpwanPos{};  ///< launch points of free-pass heroes (world)
    std::string pfHero = kHeroTemplate;
    Hero* CSelectHero = nullptr;
    Node* rtfEntrance = nullptr;
    Vec2 v2DungeonPos;
    std::vector<Vec2> v2KioskPos;
    float fSpwanH = 0;
    /// Layout x where heroes come onto the street and leave it: 0, or left of it on a screen wider
    /// than a page, whose first page shows the street left of 0 too.
    float fStreetStart = 0;
    // Appearance sets: sprite paths in sheet order, outfit sheets in index order.
    std::vector<std::string> sprHairFront, sprHairBack, sprHairTail, sprFaceShape;
    std::vector<std::string> sprCostume, sprNPCCostume;
    std::string sprNPCBasicCostume, sprBasicCostume;
    std::vector<Color> lvColor, skinColors;
    float fSpawnTime = 0;
    float fExitTime = 0;
    std::deque<Hero*> CExitHeros;
    float fImprecationTime = 0;
    std::array<bool, 2> isImprecation{false, false};
    /// Set by the promotions while the pamphlet promotion runs: arrivals come twice as often.
    bool isPamphleture = false;

    /// Builds the manager from its template as the last child of the street's content.
    static HeroMng* AttachTo(Node* street);

    /// Loads the appearance sets.
    void Init();
    void Create(GameMain* main, Vec2 dungeonPos, std::vector<Vec2> kioskPos);
    /// Fresh street geometry, given to every hero.
    void SetKioskPos(Vec2 dungeonPos, std::vector<Vec2> kioskPos);
    /// The dungeon entrance moved (a kiosk was built).
    void SetMapW(Vec2 dungeonPos);

    Hero* SpawnHero();
    void SpawnParty();
    void SpawnRegular(std::int32_t nPartyCnt);
    Hero* SpawnShootingHero();

    int GetOrder(Vec2 worldPos) const;
    int GetMaxOrder() const { return nMaxOrder; }
    /// The ticket window is passed by a walk this frame from layout x `fromX` to `toX` (either way; a walk
    /// that lands in it, or one frame's walk that jumps over it).
    bool CheckTicheting(float fromX, float toX) const;
    /// The exit-fee window is passed by a walk this frame from layout x `fromX` to `toX`.
    bool CheckExiting(float fromX, float toX) const;
    void SetDungeonExitHero(Hero* hero);

    void TouchDown(Vec2 screenPos);
    void TouchMove(Vec2 screenPos);
    void TouchUp(Vec2 screenPos);

    void WaitForTutorial(bool isWait);
    bool IsTutorialDungeonExit() const;
    Hero* TutorialStealGold() const;

    void Update(float dt) override;
    void OnDestroy() override;
    ~HeroMng() override;

    // --- the street's coordinates ---
    Node* layer() const { return tfLayer_; }
    Node* parties() const { return tfParties_; }
    PhysicsWorld* physics() const { return physics_.get(); }
    /// A layout position in the hero layer → world units (and back).
    static Vec2 LayoutToWorld(Vec2 p) { return {p.x / kLayoutPerWorld, p.y / kLayoutPerWorld}; }
    static Vec2 WorldToLayout(Vec2 p) { return {p.x * kLayoutPerWorld, p.y * kLayoutPerWorld}; }
    /// A screen point (layout units) → the hero layer's layout space.
    Vec2 ScreenToLayout(Vec2 screenPos) const;
    /// A hero-layer layout point → screen layout units.
    Vec2 LayoutToScreen(Vec2 layoutPos) const;
    /// World x of the screen's centre: the middle of the shaking band.
    float CameraCentreWorldX() const;
    /// The screen's width in layout units (the viewport the visibility test uses).
    float ScreenWidth() const;
    /// A new hero from the template in the layer, or null when the template is missing.
    Hero* NewHero();
    /// Every hero of the street and the exit queue (not yet destroyed), in creation order.
    const std::vector<Hero*>& heroes() const { return heroes_; }
    /// Heroes currently handed to the dungeon are kept in the list; a removed hero leaves it.
    void Forget(Hero* hero);
    /// A hero's draw order changed: the layer is sorted again before the frame is drawn.
    void OrderChanged() { orderDirty_ = true; }
    /// The `heroes` member of the automation dump.
    void Describe(Json& out) const;

    /// How far across the screen (0 left edge, 1 right edge) a place on the street is, as the street
    /// stood when this frame's update began: good enough to decide who is seen, with a margin.
    float ScreenShareX(Vec2 layoutPos) const;

private:
    void ReadSetup();
    void SortDrawOrder();
    /// A thrown hero or a coin burst is in the air.
    bool PhysicsBusy() const;
    /// After each physics sub-step: every hero in flight follows its body, bounces and lands.
    void ThrowStepHeroes();

    Node* tfLayer_ = nullptr;
    Node* tfParties_ = nullptr;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<Hero*> heroes_;
    std::int32_t nextId_ = 1;
    bool orderDirty_ = false;
    Affine layerToScreen_;
    std::vector<std::pair<int, Node*>> byOrder_;  ///< scratch of the draw-order sort
    float screenWidth_ = 0;
};

}  // namespace qv
