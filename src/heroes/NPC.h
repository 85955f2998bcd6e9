// An employee of a building: its work and doze cycle, waking by a tap, the cheer, and its costume.
#pragma once
#include <cstdint>
#include <string>

#include "heroes/CostumeData.h"
#include "heroes/HeroBase.h"
#include "platform/Json.h"

namespace qv {

class Animator;
class HeroMng;
class Node;
class PointerHandler;

class NPC : public HeroBase {
public:
    static constexpr const char* kEmotionTemplate = "Prefab/Heroes/NpcEmotion";
    /// A map employee shown dozes with this chance in percent (else it works).
    static constexpr int kDozePercent = 30;
    /// Seconds from waking to work again (with a station) or to dozing off again (without one).
    static constexpr float kWorkAfterWake = 0.5f, kDozeAgain = 5.0f;
    /// Seconds from a tier rise to the cheer, and of the cheer before the employee settles.
    static constexpr float kHurrahDelay = 2.0f, kHurrahTime = 1.0f;

    // Scene values: the work clip, its "Blend", the playback speed.
    std::string clipName = "work_sell";
    float blend = 0;
    float speed = 1;
    Animator* aniHero = nullptr;
    std::string sprCostume;         ///< the employee costume set worn
    Node* interactObj = nullptr;    ///< the work station ("Station"), if any
    Node* interactFx = nullptr;     ///< the effect played while working ("WorkFx"), if any
    Node* hairFront = nullptr;
    Node* hairBack = nullptr;
    Node* hairTail = nullptr;
    Node* faceShape = nullptr;
    CostumeData costumeData;
    bool isUI = false;
    bool isBlahBlah = false;
    bool isDoze = false;

    /// Binds the rig on this node; a map employee (`ui` false) also gets its bubble and its tap target.
    void Setup(bool ui);
    /// Wears the look `cd` (a default look when null).
    void SetCostume(const CostumeData* cd);
    /// Copies the current look into `cd`.
    void CopyCustumeData(CostumeData& cd) const;
    /// Reads the look the employee is shown with into `cd` (by sprite name) and takes it as its own.
    void CostumeToCostumeData(CostumeData& cd);

    void ActWork();
    void ActDoze();
    void ActAwake();
    void ActHurrah();
    /// The tap on a map employee: a dozing one is woken (the Work trophy) and is surprised.
    void OnTouch();
    void OnEventAnimationClip(const std::string& eventStr) override;

    /// The employee's own members of its dump entry: `shown`, `state`, `dozing`, `path`.
    void Describe(Json& out) const;
    /// "work", "doze", "surprised", "hurrah", "idle", or "hidden".
    std::string StateName() const;

    void OnEnable() override;
    void Update(float dt) override;

private:
    /// When shown: previews work; map employees work or doze off.
    void OnShown();
    /// Puts the look on the rig once the appearance sets are loaded.
    bool ApplyCostume();
    /// Replaces the pending action routine (a newer action cancels the older one).
    void StartAct(Routine r);
    Routine AwakeRoutine();
    Routine HurrahRoutine();
    bool StationShown() const;
    void ClearTriggers();

    PointerHandler* pointer_ = nullptr;
    RoutineHandle act_;
    bool ready_ = false;
    bool lookPending_ = false;
    bool firstFrame_ = true;
};

}  // namespace qv
