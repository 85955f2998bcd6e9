// An employee: works or dozes when shown, wakes up surprised when tapped, cheers when its building grows.
#include "heroes/NPC.h"

#include <algorithm>
#include <vector>

#include "game/GameTypes.h"
#include "game/UserInfo.h"
#include "heroes/HeroMng.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/Template.h"
#include "presentation/AudioManager.h"

namespace qv {

namespace {
// Gives null for an index outside the set, so -1 (no such piece) needs no test in the callers. The
// pointer goes into the vector itself and holds only while the set is unchanged.
const std::string* Pick(const std::vector<std::string>& set, std::int32_t i) {
    return i >= 0 && i < static_cast<std::int32_t>(set.size()) ? &set[static_cast<std::size_t>(i)] : nullptr;
}

// The index of the sprite a part shows within an appearance set, or -1.
std::int32_t IndexOf(const std::vector<std::string>& set, const Node* part) {
    const Image* image = part ? part->image() : nullptr;
    if (!image || !image->sprite) return -1;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i] == image->sprite->path) return static_cast<std::int32_t>(i);
    return -1;
}

// A part counts as shown only with a sprite and an alpha above 0; CostumeToCostumeData records -1
// for back hair or a tail that fails this.
bool Shows(const Node* part) {
    const Image* image = part ? part->image() : nullptr;
    return image && image->sprite && image->color.a > 0;
}

CostumeColor ColorOf(const Node* part, CostumeColor fallback) {
    const Image* image = part ? part->image() : nullptr;
    if (!image) return fallback;
    return {image->color.r, image->color.g, image->color.b, image->color.a};
}

// Keeps the part's own alpha and ignores the one in `c`: Shows reads alpha as visibility, so a
// tint must not reveal or hide a piece.
void Tint(Node* part, const CostumeColor& c) {
    if (Image* image = part ? part->image() : nullptr) image->color = {c.r, c.g, c.b, image->color.a};
}

// Searching backwards from position 0 can match only at the start, so "work_sell" passes and
// "rework_" does not.
bool IsWorkClip(const std::string& state) { return state.rfind("work_", 0) == 0; }
}  // namespace

void NPC::Setup(bool ui) {
    isUI = ui;
    objHero = node();
    aniHero = node()->GetComponent<Animator>();
    if (aniHero) {
        hairFront = aniHero->Part("HairFront");
        hairBack = aniHero->Part("HairBack");
        hairTail = aniHero->Part("HairTail");
        faceShape = aniHero->Part("Head");
        aniHero->onEvent = [this](const std::string& e) { OnEventAnimationClip(e); };
    } else {
        Log::Once("npc-rig:" + node()->Path(), "employees: " + node()->Path() + " has no animator; it stands still");
    }
    interactObj = node()->Find("Station");
    interactFx = node()->Find("WorkFx");
    if (!isUI) {
        if (Node* emotion = Template::Instantiate(kEmotionTemplate, node())) {
            aniEmotion = emotion->GetComponent<Animator>();
            emotion->SetActive(false);
        }
        // The rig's parts are not hit-testable: an invisible image over the employee takes the tap.
        if (!node()->image()) {
            Image* hit = node()->AddComponent<Image>();
            hit->color = {1, 1, 1, 0};
            hit->raycastTarget = true;
        }
        pointer_ = node()->AddComponent<PointerHandler>();
        pointer_->onClick = [this](const PointerEvent&) { OnTouch(); };
    }
    // OnEnable does nothing until this flag is set, because the rig was not bound yet. A node that
    // is already active therefore gets its first showing here; an inactive one gets it from
    // OnEnable later.
    ready_ = true;
    if (node()->activeInHierarchy()) OnShown();
}

void NPC::OnEnable() {
    if (ready_) OnShown();
}

// Clears the doze flag first, since ActWork leaves it alone. A preview skips the roll and works;
// on the map a roll of 29 dozes and a roll of 30 works.
void NPC::OnShown() {
    isDoze = false;
    if (isUI || Random::Range(0, 100) >= kDozePercent) ActWork();
    else ActDoze();
}

void NPC::Update(float) {
    if (firstFrame_) {
        firstFrame_ = false;
        if (lookPending_) ApplyCostume();
        HeroMng* sets = HeroMng::Instance;
        // Runs after the pending look, which fills `sprCostume`, so the basic set goes only to an
        // employee still without a costume.
        if (sprCostume.empty() && sets && aniHero) {
            sprCostume = sets->sprNPCBasicCostume;
            aniHero->SetOutfit(sprCostume);
        }
    } else if (lookPending_) {
        ApplyCostume();
    }
}

// Uses `aniHero` unchecked: callers must have tested it, as the Act methods do before they play a
// clip or start a routine.
void NPC::ClearTriggers() {
    // A trigger meant to end the state before must not end the one just started.
    for (const char* t : {"End", "NotWork", "Hurrah"}) aniHero->ResetTrigger(t);
}

void NPC::ActWork() {
    if (!aniHero) return;
    aniHero->Play(clipName);
    ClearTriggers();
    aniHero->SetFloat("Blend", blend);
    aniHero->speed = speed;
    if (interactFx) interactFx->SetActive(true);
    if (isBlahBlah) ShowEmotion("Blahblah", false);
}

void NPC::ActDoze() {
    // This flag, not the clip playing, is what makes the next tap count for the trophy. It is set
    // even without an animator.
    isDoze = true;
    if (aniHero) {
        aniHero->Play("doze");
        ClearTriggers();
    }
    if (interactFx) interactFx->SetActive(false);
}

void NPC::OnTouch() {
    if (isUI) return;
    if (isDoze) {
        UserInfo::Instance()->UpdateTrophy(TrophyType::Work, BigInt(1));
        // Cleared at the first tap, so one doze pays once however often the employee is tapped.
        isDoze = false;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Hero_Grab_4);
    ActAwake();
    ShowEmotion("Surprise", true);
}

bool NPC::StationShown() const { return interactObj && interactObj->activeInHierarchy(); }

void NPC::StartAct(Routine r) {
    // The old routine is stopped first, or its later steps would play over the new action: a tap
    // during the cheer's delay cancels the cheer. On a hidden node the new routine is dropped and
    // the handle stays empty.
    StopRoutine(act_);
    act_ = node()->activeInHierarchy() ? StartRoutine(std::move(r)) : RoutineHandle{};
}

void NPC::ActAwake() {
    if (!aniHero) return;
    aniHero->Play("surprised");
    ClearTriggers();
    // Must follow ClearTriggers, which would otherwise wipe the "End" or "NotWork" that the
    // routine sets.
    StartAct(AwakeRoutine());
}

Routine NPC::AwakeRoutine() {
    // The station is checked at the moment of waking, before the wait: with one, work resumes
    // after 0.5 s, without one the doze clip returns after 5 s.
    if (StationShown()) {
        aniHero->SetTrigger("End");
        co_await Wait(kWorkAfterWake);
        ActWork();
    } else {
        aniHero->SetTrigger("NotWork");
        co_await Wait(kDozeAgain);
        // Back to sleep in looks only: this doze is not counted when tapped.
        aniHero->Play("doze");
        ClearTriggers();
        if (interactFx) interactFx->SetActive(false);
    }
}

void NPC::ActHurrah() {
    if (!aniHero) return;
    // Also cancels a pending wake-up; the cheer then settles the employee into work or doze
    // itself.
    StartAct(HurrahRoutine());
}

Routine NPC::HurrahRoutine() {
    co_await Wait(kHurrahDelay);
    aniHero->SetTrigger("Hurrah");
    // The cheer plays a moment before the trigger that ends it.
    co_await Wait(kHurrahTime);
    // Checked only now, 3 s after the call, so a station that appeared during the delay or the
    // cheer already counts.
    if (StationShown()) {
        aniHero->SetTrigger("End");
        ActWork();
    } else {
        aniHero->SetTrigger("NotWork");
        co_await Wait(kDozeAgain);
        aniHero->Play("doze");
        ClearTriggers();
    }
}

void NPC::OnEventAnimationClip(const std::string& eventStr) {
    // Switching the effect off and on starts it over at the clip's event. The active check keeps a
    // late event from bringing back an effect that dozing has hidden.
    if (eventStr == "Fx" && interactFx && interactFx->activeInHierarchy()) {
        interactFx->SetActive(false);
        interactFx->SetActive(true);
    }
}

void NPC::SetCostume(const CostumeData* cd) {
    costumeData = cd ? *cd : CostumeData{};
    // Set before the attempt: ApplyCostume clears it on success, otherwise Update tries again on
    // each frame.
    lookPending_ = true;
    ApplyCostume();
}

bool NPC::ApplyCostume() {
    HeroMng* sets = HeroMng::Instance;
    // Buildings are dressed before the hero manager has loaded the sets: the look follows on a later frame.
    if (!sets || !aniHero) return false;
    lookPending_ = false;
    const CostumeData& cd = costumeData;
    if (const std::string* s = Pick(sets->sprHairFront, cd.hairFront)) aniHero->SetPartSprite("HairFront", *s);
    const std::string* back = Pick(sets->sprHairBack, cd.hairBack);
    // Unlike front hair and face, which keep their sprite when the index is out of range, back
    // hair and tail are emptied, so -1 takes off a piece worn before.
    aniHero->SetPartSprite("HairBack", back ? *back : std::string());
    const std::string* tail = Pick(sets->sprHairTail, cd.hairTail);
    aniHero->SetPartSprite("HairTail", tail ? *tail : std::string());
    for (Node* part : {hairFront, hairBack, hairTail}) Tint(part, cd.colorHair);
    if (const std::string* s = Pick(sets->sprFaceShape, cd.skin)) aniHero->SetPartSprite("Head", *s);
    Tint(faceShape, cd.colorSkin);
    const std::string* body = Pick(sets->sprNPCCostume, cd.body);
    // A body index outside the set falls back to the basic costume.
    sprCostume = body ? *body : sets->sprNPCBasicCostume;
    aniHero->SetOutfit(sprCostume);
    return true;
}

void NPC::CopyCustumeData(CostumeData& cd) const { cd = costumeData; }

void NPC::CostumeToCostumeData(CostumeData& cd) {
    if (HeroMng* sets = HeroMng::Instance) {
        // `cd` is input as well as output: a sprite not found in its set leaves the caller's index
        // as it was, so the caller must pass it filled.
        if (std::int32_t i = IndexOf(sets->sprHairFront, hairFront); i >= 0) cd.hairFront = i;
        if (!Shows(hairBack)) cd.hairBack = -1;
        else if (std::int32_t i = IndexOf(sets->sprHairBack, hairBack); i >= 0) cd.hairBack = i;
        if (!Shows(hairTail)) cd.hairTail = -1;
        else if (std::int32_t i = IndexOf(sets->sprHairTail, hairTail); i >= 0) cd.hairTail = i;
        if (std::int32_t i = IndexOf(sets->sprFaceShape, faceShape); i >= 0) cd.skin = i;
    } else {
        // Without the sets no name can be found: the indices stay; a missing piece still reads as none.
        if (!Shows(hairBack)) cd.hairBack = -1;
        if (!Shows(hairTail)) cd.hairTail = -1;
    }
    cd.colorHair = ColorOf(hairFront, cd.colorHair);
    cd.colorSkin = ColorOf(faceShape, cd.colorSkin);
    // The outfit worn is not read back: the body index becomes 0 whatever `sprCostume` holds.
    cd.body = 0;
    costumeData = cd;
}

// Folds every work clip into one name, so "work_sell" reads as "work"; states other than work and
// the cheer pass through under the animator's own name.
std::string NPC::StateName() const {
    if (!node()->activeInHierarchy()) return "hidden";
    if (!aniHero) return "idle";
    std::string s = aniHero->currentState();
    if (IsWorkClip(s)) return "work";
    if (s == "Hurrah") return "hurrah";
    return s;
}

void NPC::Describe(Json& out) const {
    out["shown"] = node()->activeInHierarchy();
    out["state"] = StateName();
    // Can be false while `state` says "doze": an employee that dropped off again after a tap only
    // looks asleep.
    out["dozing"] = isDoze;
    out["path"] = PathOrNull(node());
}

}  // namespace qv
