// A hero's day: arrival, ticket, kiosk visits, level-ups, the dungeon, the walk home with its fee, being
// grabbed, shaken and thrown, and the fighting loop driven by the body's animation events.
#include "heroes/Hero.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "heroes/HeroMng.h"
#include "heroes/LoseGoldMng.h"
#include "heroes/Party.h"
#include "heroes/WeaponRules.h"
#include "market/EffBuy.h"
#include "market/Kiosks.h"
#include "market/PageReview.h"
#include "market/StorageYardMng.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "popups/AlarmMessage.h"
#include "presentation/AudioManager.h"
#include "presentation/FxManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// StateName indexes this list with the state's number, so the order here has to follow the State
// enum. A state added in the middle of one and not the other shifts the names after it.
constexpr const char* kStateNames[] = {"IDLE",     "WALK",   "SPAWNSHOOTING", "GRAB", "CRASH", "INTERACT",
                                       "LINEUP",   "VISIT",  "LEAVE",         "LVUP", "DUNGEON"};
// The release speed of a throw: the finger's travel over the last touch points, scaled, capped.
constexpr float kThrowTimeBase = 0.08f, kThrowScale = 0.2f, kMaxThrowSpeed = 5.0f;
// Landing faster than this is a crash.
constexpr float kSoftLanding = 5.5f;
// The shaking band: a swing across ±0.3 world units around the screen's centre.
constexpr float kShakeBand = 0.3f;
// OnTouchMove keeps this many finger positions and OnTouchUp measures the throw from the oldest of
// them, so a larger count makes the throw depend on a longer stretch of the drag.
constexpr int kVelocityPoints = 5;
// A shake takes 21 % of the robbing unit.
constexpr int kShakePercent = 21;
// The exit-fee window and the honor point lie this far left of the entrance and the dungeon.
constexpr float kHonorDistance = 300;
// Added to the manager's fStreetStart: a hero on the way home is destroyed once it is this far
// left of the street's start.
constexpr float kStreetEnd = -100;
// A hero walking by a kiosk's door within this many layout units of it goes in.
constexpr float kKioskWindowHalf = 5.0f;
const Color kCursedFace = {6 / 255.0f, 197 / 255.0f, 19 / 255.0f, 1};
const Color kEmptyGold = {1, 0, 0, 1};
const Color kAlmostEmptyGold = {1, 134 / 255.0f, 0, 1};

using Op = void (Hero::*)();
// The keys are the event strings carried by the animation clips, so they have to match the clips
// letter for letter, "FinshDungeon" included. The table is built on the first call and shared by
// the heroes; OnEventAnimationClip ignores a string that is not in it.
const std::unordered_map<std::string, Op>& EventOps() {
    static const std::unordered_map<std::string, Op> ops = {
        {"HandsAtkIdle", &Hero::HandsAtkIdle}, {"MeleeAtkIdle", &Hero::MeleeAtkIdle},
        {"StandoffIdle", &Hero::StandoffIdle}, {"TakeOutSword", &Hero::TakeOutSword},
        {"Attack", &Hero::Attack},             {"ArcherAttack", &Hero::ArcherAttack},
        {"ActIdle", &Hero::ActIdle},           {"LookAt", &Hero::LookAt},
        {"ActLineUp", &Hero::ActLineUp},       {"ActDeepBreath", &Hero::ActDeepBreath},
        {"ActHold", &Hero::ActHold},           {"ResetTrigger", &Hero::ResetTrigger},
        {"FinshDungeon", &Hero::FinshDungeon}, {"EndEmotion", &Hero::EndEmotion},
    };
    return ops;
}

std::string ProductImage(const ProductData* p) { return p ? "Images/Product/" + p->IMG_USE_PATH : ""; }
}  // namespace

// The cast to an unsigned type turns a negative value into a huge one, so the single upper check
// catches bad values on both sides and they read as "IDLE".
const char* Hero::StateName(State s) {
    auto i = static_cast<std::size_t>(s);
    return i < std::size(kStateNames) ? kStateNames[i] : "IDLE";
}

void Hero::ReviewPoint(float v) { reviewPoint = std::clamp(v, kMinReview, kMaxReview); }

// --- creation --------------------------------------------------------------------------------------

void Hero::Create(HeroMng* heroMng, Vec2 pos, Vec2 dungeonPos, const std::vector<Vec2>& kioskPos) {
    // The manager has to be stored before Init, which takes the physics world, the drawing order
    // and CMain from it. ActWalk has to follow Init, since Init finds the animator and leaves the
    // state at IDLE.
    CHeroMng = heroMng;
    eType = Type::None;
    Init(pos, dungeonPos, kioskPos);
    ActWalk(0);
    SetCostume(CHeroMng ? CHeroMng->sprBasicCostume : "");
    SetRandomHair();
    SetHairColor(HeroAppearance::RandomHairColor());
    if (CHeroMng && !CHeroMng->skinColors.empty())
        SetSkinColor(CHeroMng->skinColors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(CHeroMng->skinColors.size())))]);
    if (txtLv && CHeroMng && !CHeroMng->lvColor.empty()) txtLv->color = CHeroMng->lvColor[0];
    reviewPoint = 3;
    sprFrontWeapon.clear();
    sprBackWeapon.clear();
    SetWeaponSprites();
    if (tfBullet) tfBullet->SetActive(false);
}

// The hero's own type becomes Party whatever is passed in; the `type` argument just chooses the
// level bonus and the costume. The manager comes from the party, or stays as it was when the party
// is null, and it must not be null here because the costume and colour tables are read without a
// check.
void Hero::CreateParty(Party* party, Type type, std::int32_t nCostumeIdx, Vec2 pos, Vec2 dungeonPos,
                       const std::vector<Vec2>& kioskPos) {
    CParty = party;
    eType = Type::Party;
    CHeroMng = party ? party->CHeroMng : CHeroMng;
    Init(pos, dungeonPos, kioskPos);
    if (type == Type::Regular) {
        // The bonus is added after Init because Init overwrites nLv with the player's hero level.
        // From a level of 12, a Regular member ends at 17 and the other kinds at 22.
        nLv += 5;
        const auto& sets = CHeroMng->sprCostume;
        SetCostume(nCostumeIdx >= 0 && nCostumeIdx < static_cast<int>(sets.size()) ? sets[static_cast<std::size_t>(nCostumeIdx)]
                                                                                   : CHeroMng->sprBasicCostume);
    } else {
        nLv += 10;
        SetCostume(CHeroMng->sprBasicCostume);
    }
    // Init has already written the level without the bonus, so the label is written again.
    SetUILvText();
    if (txtLv && CHeroMng->lvColor.size() > 2) txtLv->color = CHeroMng->lvColor[2];
    SetRandomHair();
    SetHairColor(HeroAppearance::RandomHairColor());
    if (!CHeroMng->skinColors.empty())
        SetSkinColor(CHeroMng->skinColors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(CHeroMng->skinColors.size())))]);
    sprFrontWeapon.clear();
    sprBackWeapon.clear();
    SetWeaponSprites();
    if (tfBullet) tfBullet->SetActive(false);
}

// Binds the nodes of the hero's template and puts the day's state back to its start. Parts missing
// from the template stay null, which is why the rest of the class tests them before use. The
// amount effect, the pointer receiver and the physics body are created just when absent, so a
// second Init on the same hero does not double them.
void Hero::Init(Vec2 pos, Vec2 dungeonPos, const std::vector<Vec2>& kioskPos) {
    Node* root = node();
    CUserInfo = UserInfo::Instance();
    CAdoMng = AudioManager::Instance();
    CMain = CHeroMng ? CHeroMng->CMain : nullptr;
    objHero = root->Find("Body");
    aniHero = objHero ? objHero->GetComponent<Animator>() : nullptr;
    if (Node* emo = root->Find("Emotion")) {
        aniEmotion = emo->GetComponent<Animator>();
        emo->SetActive(false);
    }
    canvas = root->Find("Canvas");
    objLv = root->Find("Canvas/Lv");
    txtLabelLv = Bind<Text>(root, "Canvas/Lv/Label");
    txtLv = Bind<Text>(root, "Canvas/Lv/Value");
    textName = Bind<Text>(root, "Canvas/Name");
    objGold = root->Find("Canvas/Gold");
    tfGoldIcon = root->Find("Canvas/Gold/Icon");
    txtGoldValue = Bind<Text>(root, "Canvas/Gold/Value");
    tfBullet = root->Find("Bullet");
    if (aniHero) {
        hairFront = aniHero->Part("HairFront");
        hairBack = aniHero->Part("HairBack");
        hairTail = aniHero->Part("HairTail");
        faceShape = aniHero->Part("Head");
        aniHero->onEvent = [this](const std::string& e) { OnEventAnimationClip(e); };
    }
    if (!CEffBuy && (CEffBuy = EffBuy::AttachTo(root))) {
        // The amounts rise from just over the hero's head.
        CEffBuy->node()->anchorMin = CEffBuy->node()->anchorMax = {0.5f, 1};
        CEffBuy->node()->anchoredPosition = {0, 20};
    }
    if (!pointer_) pointer_ = root->AddComponent<PointerHandler>();
    SetEventTrigger(true);

    eState = State::IDLE;
    if (CEffBuy) CEffBuy->SetDisable();
    visitDungeon = false;
    v3AnchoredPos(pos);
    // The ground line in world units, taken from the position set just above, so the two lines
    // cannot be swapped. Leaving a kiosk, dragging and landing all stop at it.
    fLimitPosY = WorldPos().y;
    velocityTable.clear();
    if (CHeroMng) SetOrder(CHeroMng->GetOrder(WorldPos()));
    if (objLv) objLv->SetActive(true);
    if (objGold) objGold->SetActive(false);
    nLv = CUserInfo ? CUserInfo->GetHeroLv() : 1;
    SetUILvText();
    abVisitKiosk.assign(kioskPos.size(), false);
    SetKioskPos(dungeonPos, kioskPos);
    CResultLvUp = ResultHeroLvUp{};
    eAtkType = AttackType::None;
    nWeaponID = {0, 0};
    isMeal = false;
    sprMeal = "Images/Product/Meal/ingame_kitchen01";
    // The body starts kinematic and out of the simulation: while the hero walks or is dragged, the
    // node's position is the true one and the body is not moved along. A throw reverses this, and
    // from then until landing ThrowStep copies the body's position to the node.
    if (CHeroMng && CHeroMng->physics() && body.IsNull()) {
        BodyDef def;
        def.type = BodyType::Kinematic;
        def.simulated = false;
        def.fixedRotation = true;
        def.position = WorldPos();
        body = CHeroMng->physics()->CreateBody(def);
        ShapeDef shape;
        shape.group = -1;  // heroes fly through each other
        CHeroMng->physics()->AddBox(body, {0.25f, 0.5f}, shape, {0, 0.5f});
    }
}

// Gives the hero its own spot at each door so that heroes do not line up on one point. The upper
// bound of the integer range is exclusive, so the shift is a multiple of 12 from -24 to 36 layout
// units. The visited flags are just extended for new kiosks, so doors already visited stay
// visited.
void Hero::SetKioskPos(Vec2 dungeonPos, const std::vector<Vec2>& kioskPos) {
    v2KioskPos = kioskPos;
    for (Vec2& k : v2KioskPos) k.x += 12.0f * static_cast<float>(Random::Range(-2, 4));
    v2DungeonPos = dungeonPos;
    if (abVisitKiosk.size() < v2KioskPos.size()) abVisitKiosk.resize(v2KioskPos.size(), false);
}

// Brings the hero in by a fall instead of a walk. Setting bTicketing beforehand means
// CheckTicketing will not sell it a ticket. The velocity goes straight to the body because Throw
// would cap it at 5, and the SPAWNSHOOTING state makes ThrowStep end the fall in a crash whatever
// the landing speed.
void Hero::SpawnShooting(Vec2 worldPos) {
    eState = State::SPAWNSHOOTING;
    SetWorldPos(worldPos);
    bTicketing = true;
    if (PhysicsWorld* w = CHeroMng ? CHeroMng->physics() : nullptr) {
        w->SetPosition(body, worldPos);
        w->SetType(body, BodyType::Dynamic);
        w->SetSimulated(body, true);
        w->SetGravityScale(body, 1);
        w->SetLinearVelocity(body, {3, -10});
    }
    bOnThrow = true;
    ActFallDown(true);
}

// --- state entries ---------------------------------------------------------------------------------

void Hero::SetState(State s) {
    eState = s;
    if (aniHero) {
        aniHero->speed = 1;
        if (s != State::IDLE) aniHero->Play("Face.face-none");
    }
}

void Hero::ActIdle() {
    SetState(State::IDLE);
    if (aniHero) aniHero->SetTrigger("Roger");
}

void Hero::ActWalk(std::int32_t) {
    SetState(State::WALK);
    bRun = false;
    if (aniHero) aniHero->SetTrigger("Walk");
}

// An index of 1 is the robbed hero, crying and confused; other values just hurry. bRun stays set
// afterwards, so a hero who visits a kiosk while running goes back to running through WalkAgain.
void Hero::ActRun(std::int32_t nIdx) {
    bRun = true;
    eState = State::WALK;
    if (nIdx == 1) {
        if (aniHero) aniHero->Play("Face.face-crying");
        ShowEmotion("Confuse", true);
    } else {
        ShowEmotion("Hurry", true);
    }
    if (aniHero) aniHero->SetTrigger("Run");
}

void Hero::WalkAgain(std::int32_t nIdx) {
    if (bRun) ActRun(nIdx);
    else ActWalk(nIdx);
}

void Hero::ActLineUp() {
    eState = State::LINEUP;
    if (aniHero) {
        aniHero->SetTrigger("Run");
        aniHero->Play("Face.face-scared");
    }
}

// The breath is the "Hurt" motion played at three tenths of its speed; the next SetState brings
// the speed back to 1.
void Hero::ActDeepBreath() {
    SetState(State::INTERACT);
    bRun = false;
    if (aniHero) {
        aniHero->SetTrigger("Hurt");
        aniHero->speed = 0.3f;
    }
}

void Hero::ActAngry(std::int32_t motion, HandlerState callback) {
    SetState(State::INTERACT);
    ShowInteract(motion == 1 ? "casting-up" : "casting-down", 0, 2, std::move(callback));
}

// The serial number marks which interaction is current. If one started with serial 7 is still
// waiting when another starts with 8, the first wakes, sees that 7 is no longer current and ends
// without playing its clip or calling back.
void Hero::ShowInteract(const std::string& clipName, float delay, float time, HandlerState callback) {
    SetState(State::INTERACT);
    StartRoutine(InteractSequence(clipName, delay, time, std::move(callback), ++interactSerial_));
}

// State and serial are tested after each wait, because a grab or a newer interaction may have come
// in between. When the time is up the callback has to move the hero on; without one it stays in
// INTERACT until something else changes the state.
Routine Hero::InteractSequence(std::string clip, float delay, float time, HandlerState callback, unsigned serial) {
    co_await Wait(delay);
    if (eState != State::INTERACT || serial != interactSerial_) co_return;
    if (aniHero) aniHero->Play(clip);
    co_await Wait(time);
    if (eState != State::INTERACT || serial != interactSerial_) co_return;
    if (callback) callback();
}

Routine Hero::TimedInteract(float time, HandlerState callback, unsigned serial) {
    co_await Wait(time);
    if (eState != State::INTERACT || serial != interactSerial_) co_return;
    if (callback) callback();
}

// Reached from a clip event, which can arrive after the hero has been grabbed or has turned to a
// kiosk, so a hero that is not walking ignores it. After one second of looking the hero runs on.
void Hero::LookAt() {
    if (eState != State::WALK) return;
    if (aniHero) {
        aniHero->SetTrigger("LookAt");
        aniHero->SetFloat("Blend", 1);
    }
    SetState(State::INTERACT);
    StartRoutine(TimedInteract(1, [this] { ActRun(0); }, ++interactSerial_));
}

// Entered when the hero is back on the street after a kiosk. A visit without a purchase leaves
// nLvUp at 0 and the hero simply walks on; otherwise the motion starts at once and the level
// follows in LvUpSequence.
void Hero::ActLvUp() {
    if (CResultLvUp.nLvUp <= 0) {
        WalkAgain(0);
        return;
    }
    ActLvUpMotion(CResultLvUp.CProductData);
    StartRoutine(LvUpSequence());
}

// The level rises 1.5 seconds into the motion and the hero moves on 1.3 seconds later. A hero
// taken out of LVUP in the meantime, for instance by a grab, ends the sequence, so WalkAgain
// cannot pull it out of the player's hand.
Routine Hero::LvUpSequence() {
    co_await Wait(1.5f);
    if (eState != State::LVUP) co_return;
    LvUp(CResultLvUp);
    co_await Wait(1.3f);
    if (eState != State::LVUP) co_return;
    WalkAgain(0);
}

// The kiosk decides what the purchase looks like: 1 puts the product in the front weapon slot, 3
// in the back one, 2 changes the costume, and 4 to 6 place it in the hand to be eaten or drunk.
// Without a product or an animator just the heart appears.
void Hero::ActLvUpMotion(const ProductData* product) {
    SetState(State::LVUP);
    ShowEmotion("Heart", true);
    if (!product || !aniHero) return;
    std::string image = ProductImage(product);
    switch (product->KIOSK_ID) {
        case 1:
            aniHero->SetTrigger("Hurrah");
            sprFrontWeapon = image;
            SetWeaponSprites();
            break;
        case 2:
            aniHero->SetTrigger("Hurrah");
            // The product's level counts from 1 and the costume list from 0, so level 3 wears
            // sprCostume[2]. A level outside the list keeps the present costume.
            if (CHeroMng && product->LV >= 1 && product->LV <= static_cast<int>(CHeroMng->sprCostume.size()))
                SetCostume(CHeroMng->sprCostume[static_cast<std::size_t>(product->LV - 1)]);
            if (Node* fx = FxManager::instance()->ShowFx(FxManager::FX::Fx_ChangeCloth, node())) fx->anchoredPosition = {0, 50};
            break;
        case 3:
            aniHero->SetTrigger("Hurrah");
            sprBackWeapon = image;
            SetWeaponSprites();
            break;
        case 4:
            // The meal is remembered beyond this motion: isMeal lets ActDungeonWait choose the
            // eating pose, and sprMeal is the picture held there and in ActDungeonBreakTime.
            isMeal = true;
            sprMeal = image;
            item = image;
            aniHero->SetPartSprite("Item", item);
            aniHero->SetTrigger("Eat");
            break;
        case 5:
            item = image;
            aniHero->SetPartSprite("Item", item);
            aniHero->SetTrigger("Drink");
            break;
        case 6:
            item = image;
            aniHero->SetPartSprite("Item", item);
            aniHero->SetTrigger("IceCream");
            break;
        default:
            break;
    }
}

// Applies the purchase to the hero's numbers: level, rating and weapon IDs. nWeaponID[0] holds the
// weapon of kiosk 1, used by the melee attacks, and nWeaponID[1] that of kiosk 3, used to tell a
// crossbow from a bow. A hero with a melee weapon who buys at kiosk 3 becomes All, and an unarmed
// one Standoff.
void Hero::LvUp(const ResultHeroLvUp& result) {
    nLv += result.nLvUp;
    ReviewPoint(reviewPoint + 1);
    SetUILvText();
    if (txtLv) {
        Node* lv = txtLv->node();
        // The scale is set back to 1 first, so that a punch begun while an earlier one is still
        // swinging starts from the label's true size.
        lv->localScale = {1, 1};
        DoPunchScale(lv, {1, 1}, 0.3f, 1, 0);
    }
    const ProductData* p = result.CProductData;
    int kiosk = p ? p->KIOSK_ID : 0;
    if (kiosk == 3) {
        nWeaponID[1] = p->ID;
        if (eAtkType == AttackType::Melee) eAtkType = AttackType::All;
        else if (eAtkType == AttackType::None) eAtkType = AttackType::Standoff;
    } else if (kiosk == 1) {
        eAtkType = AttackType::Melee;
        nWeaponID[0] = p->ID;
    }
    TrophyType kind = TrophyType::Sword;
    switch (kiosk) {
        case 2: kind = TrophyType::Armor; break;
        case 3: kind = TrophyType::Arrow; break;
        case 4: kind = TrophyType::Food; break;
        case 5: kind = TrophyType::Potion; break;
        default: break;
    }
    if (CUserInfo) CUserInfo->UpdateTrophy(kind, BigInt(result.nLvUp));
}

// --- walking, tickets, kiosks ----------------------------------------------------------------------

float Hero::Walking(float spd, bool bVisitKiosk, float stopX) {
    if (visitDungeon) {
        WalkHome(spd);
        return 0;
    }
    const float fromX = v3AnchoredPos().x;
    Vec2 w = WorldPos();
    w.x += spd * Engine::Get().deltaTime();
    SetWorldPos(w);
    if (v3AnchoredPos().x > stopX) v3AnchoredPos({stopX, v3AnchoredPos().y});
    CheckTicketing(fromX);
    float setBack = bVisitKiosk ? CheckVisitKiosks(fromX) : 0;
    // The kiosk check just before may have turned the hero to a door, and such a hero must not be
    // admitted in the same frame. The test for DUNGEON keeps a hero already inside from being
    // admitted again.
    if (eState != State::DUNGEON && eState != State::VISIT && v3AnchoredPos().x > v2DungeonPos.x) DungeonAdmission();
    return setBack;
}

// Sells the entrance ticket when the step from fromX to the present position crosses the entrance.
// bTicketing is set on the first crossing, so a hero carried back and walking past again does not
// pay twice.
void Hero::CheckTicketing(float fromX) {
    if (bOnThrow || bTicketing || !CHeroMng) return;
    if (!CHeroMng->CheckTicheting(fromX, v3AnchoredPos().x)) return;
    bTicketing = true;
    TicketData ticket = CUserInfo ? CUserInfo->SetTicketing() : TicketData{};
    ShowBuyGold(ticket.ulGold);
    ShowEmotion("Freepass", true);
    PlaySFX(SFXState::Entrance);
    PlayRandomSFX(SFXState::Hero_Entrance_1, 5);
}

// Looks for an unvisited, open kiosk whose window overlaps the way walked in this frame, and turns
// the hero to it. Kiosks already visited and closed ones are passed over. Returns how far back the
// hero had to be put.
float Hero::CheckVisitKiosks(float fromX) {
    if (bOnThrow || !CMain) return 0;
    const float x = v3AnchoredPos().x;
    const float lo = std::min(fromX, x), hi = std::max(fromX, x);
    // The first open door on this frame's way: at 60 frames a second the hero is always inside the
    // window in some frame; a longer frame may carry it over the window, or over two.
    int found = -1;
    float foundEdge = 0;
    for (std::size_t i = 0; i < CMain->aCKiosks.size() && i < v2KioskPos.size(); ++i) {
        const float door = v2KioskPos[i].x;
        if (abVisitKiosk[i] || !(lo < door + kKioskWindowHalf && hi > door - kKioskWindowHalf)) continue;
        Kiosks* kiosk = CMain->aCKiosks[i];
        if (!kiosk || !kiosk->OpenKiosks()) continue;
        // The point where the hero first stood inside the window; the smallest one wins, so of two
        // doors crossed in one frame the nearer is taken whatever their order in the list. With a
        // door at 300 and a step from 290 to 320, the edge is 295, and the hero is put back there
        // by 25.
        const float edge = std::max(fromX, door - kKioskWindowHalf);
        if (found < 0 || edge < foundEdge) {
            found = static_cast<int>(i);
            foundEdge = edge;
        }
    }
    if (found < 0) return 0;
    float setBack = 0;
    const float door = v2KioskPos[static_cast<std::size_t>(found)].x;
    if (std::fabs(x - door) >= kKioskWindowHalf) {
        // Carried past the window: the hero stops where the window would have caught it.
        setBack = x - foundEdge;
        v3AnchoredPos({foundEdge, v3AnchoredPos().y});
    }
    nKioskIdx = found;
    SetState(State::VISIT);
    if (eType == Type::Party && CParty) CParty->SetVisitKiosk();
    return setBack;
}

// Climbs from the street to the door's height, twice as fast for a running hero, then buys once
// and turns back. An index outside the door list skips the purchase and goes straight to leaving.
void Hero::VisitingKiosks() {
    if (nKioskIdx < 0 || nKioskIdx >= static_cast<int>(v2KioskPos.size())) {
        SetState(State::LEAVE);
        return;
    }
    Vec2 w = WorldPos();
    float target = v2KioskPos[static_cast<std::size_t>(nKioskIdx)].y;
    const float speed = bRun ? 1.6f : 0.8f, dt = Engine::Get().deltaTime();
    w.y += speed * dt;
    bool arrived = w.y >= target;
    // The part of the frame after reaching the door is spent on the way down.
    float spare = 0;
    if (arrived) {
        // The overshoot turned back into time: at speed 0.8, ending 0.04 above the door leaves
        // 0.05 seconds for the way down. The clamp covers a hero who was already above the door
        // when the frame began, whose overshoot would be worth more than the frame.
        spare = std::clamp((w.y - target) / speed, 0.0f, dt);
        w.y = target;
    }
    SetWorldPos(w);
    if (CHeroMng) SetOrder(CHeroMng->GetOrder(w));
    if (!arrived) return;
    // Marked before the purchase is known, so a hero who buys nothing does not turn to the same
    // door again. The result is cleared next, otherwise a level gained at the previous kiosk would
    // be applied a second time by ActLvUp.
    abVisitKiosk[static_cast<std::size_t>(nKioskIdx)] = true;
    CResultLvUp = ResultHeroLvUp{};
    if (CMain) CMain->HeroBuyProduct(nKioskIdx, CResultLvUp);
    else CResultLvUp.nLvUp = 0;
    if (CResultLvUp.nLvUp > 0) {
        PlaySFX(SFXState::Coin);
        PlayRandomSFX(SFXState::Hero_Buy_1, 5);
        ShowBuyGold(CResultLvUp.ulSellingPrice);
    }
    // LEAVE has to be set before the spare time is spent: LeaveKiosksFor may reach the street at
    // once and start the level-up or the walk, and setting LEAVE after that would undo it.
    SetState(State::LEAVE);
    if (eType == Type::Party && CParty) CParty->SetLeaveKiosk(nKioskIdx);
    if (spare > 0) LeaveKiosksFor(spare);
}

void Hero::LeaveKiosks() { LeaveKiosksFor(Engine::Get().deltaTime()); }

// Goes down at the walking pace even for a running hero. On reaching the street a party member
// hands its purchase to the party, which decides how to go on, while a lone hero goes on by itself
// through ActLvUp.
void Hero::LeaveKiosksFor(float dt) {
    Vec2 w = WorldPos();
    w.y -= 0.8f * dt;
    bool down = w.y < fLimitPosY;
    if (down) w.y = fLimitPosY;
    SetWorldPos(w);
    if (CHeroMng) SetOrder(CHeroMng->GetOrder(w));
    if (!down) return;
    if (eType == Type::Party && CParty) CParty->OnCompleteLeave(CResultLvUp);
    else if (eType == Type::None || eType == Type::Big || eType == Type::Small) ActLvUp();
}

// The body is switched on again because a hero admitted off screen was hidden by UpdateVisibility,
// and Update no longer calls that in the DUNGEON state. The level and gold labels go off with the
// canvas until GotoHome.
void Hero::DungeonAdmission() {
    eState = State::DUNGEON;
    if (objHero) objHero->SetActive(true);
    if (canvas) canvas->SetActive(false);
    EndEmotion();
    if (CMain) CMain->HeroDungeonAdmission(this);
    if (CUserInfo) CUserInfo->UpdateTrophy(TrophyType::Dungeon, BigInt(1));
    if (eType == Type::Party && CParty) {
        // LeaveParty clears CParty before it runs the callback, so the party is kept in a local
        // that the callback captures.
        Party* party = CParty;
        LeaveParty([party, this] { party->InDungeon(this); });
    }
}

// --- dungeon exit and the walk home ----------------------------------------------------------------

void Hero::DungeonExit(BigInt gold) {
    Node* root = node();
    root->SetActive(false);
    root->tag = "Hero";
    if (CHeroMng && root->parent() != CHeroMng->layer()) root->SetParent(CHeroMng->layer());
    bool tutorial = GVar::Instance()->isTuto;
    if (CHeroMng && CHeroMng->isImprecation[0]) {
        eType = Type::Small;
        ulStealGold = gold;
        root->localScale = {0.7f, 0.7f};
        if (faceShape && faceShape->image()) faceShape->image()->color = kCursedFace;
    } else if (Random::Range(0, 100) == 0 && !tutorial) {
        // One hero in a hundred comes out rich, but not during the tutorial and not while the
        // first imprecation is on, as that case is taken first. With 500 gold earned the hero
        // carries 5000, and ulStealGold is 5000 * 10 / 100 = 500, so one crash takes a tenth.
        eType = Type::Big;
        gold = gold * 10;
        ulStealGold = gold * 10 / 100;
        root->localScale = {1.5f, 1.5f};
    } else {
        ulStealGold = gold;
        root->localScale = {1, 1};
    }
    SetWeaponSprites();
    SetLayer("Hero", false);
    visitDungeon = true;
    SetDirection(true);
    SetEventTrigger(true);
    if (objLv) objLv->SetActive(false);
    if (objGold) objGold->SetActive(true);
    lGold = gold;
    UpdateUIGold();
    // The bound is exclusive: level 35 gives 3 and so 0 to 2 points, while a hero below level 20
    // brings none. The points are credited here, but WalkHome shows them later, once the hero is
    // some way from the dungeon.
    int bound = nLv / 10;
    ulHonor = bound > 1 ? static_cast<std::uint64_t>(Random::Range(0, bound)) : 0;
    if (CUserInfo && ulHonor > 0) CUserInfo->AcquireHonorPoint(ulHonor);
    if (CHeroMng) CHeroMng->SetDungeonExitHero(this);
}

void Hero::GotoHome() {
    Node* root = node();
    root->SetActive(true);
    if (canvas) canvas->SetActive(true);
    // The small shift in height spreads the returning heroes over the street. It moves the ground
    // line too, so fLimitPosY is read again after the new position is set, and a thrown hero lands
    // on its own lane.
    v2DungeonPos.y += Random::Range(-5.0f, 5.0f);
    v3AnchoredPos({v2DungeonPos.x, v2DungeonPos.y});
    fLimitPosY = WorldPos().y;
    if (CHeroMng) SetOrder(CHeroMng->GetOrder(WorldPos()) + kHomeOrder);
    if (aniHero) aniHero->Play("idle-out-combat");
    ActWalk(0);
    if (eType == Type::Big && CHeroMng && CHeroMng->alarmMessage)
        CHeroMng->alarmMessage->ShowMessage(TextLocalization::GetLocalText("Alarm_Rich_Hero"));
}

// Moves the hero left and handles three points on the way: the honor display, the exit and the
// street's end. isHonor and isTip make the first two happen once, even if the player carries the
// hero back and it passes them again.
void Hero::WalkHome(float spd) {
    const float fromX = v3AnchoredPos().x;
    Vec2 w = WorldPos();
    w.x -= spd * Engine::Get().deltaTime();
    SetWorldPos(w);
    Vec2 p = v3AnchoredPos();
    if (!isHonor && p.x < v2DungeonPos.x - kHonorDistance) {
        isHonor = true;
        if (ulHonor != 0 && CEffBuy) CEffBuy->SetActiveHonor(ulHonor);
    }
    if (!isTip && CHeroMng && CHeroMng->CheckExiting(fromX, p.x)) {
        isTip = true;
        // The fee is worked out from ulStealGold and not from the gold carried, so a rich hero
        // pays on a tenth of its gold. It is then taken from the purse, which stops at 0 when
        // shaking has left less than the fee.
        BigInt fee = CUserInfo ? CUserInfo->GetVAT(ulStealGold) : BigInt(0);
        if (fee > 0) {
            ShowBuyGold(fee);
            ShowEmotion("Fee", true);
        }
        if (CUserInfo) CUserInfo->Earn(IncomeSource::Vat, fee);
        lGold = lGold > fee ? lGold - fee : BigInt(0);
        UpdateUIGold();
        if (CMain && CMain->CStorageYardMng && CMain->CStorageYardMng->CPageReview)
            CMain->CStorageYardMng->CPageReview->AddReview(this);
    }
    if (p.x < kStreetEnd + (CHeroMng ? CHeroMng->fStreetStart : 0.0f)) {
        // The manager lets go of the hero before the node is destroyed, so it does not keep a
        // pointer to it. OnDestroy calls Forget once more, so that call has to accept a hero
        // already removed.
        if (CHeroMng) CHeroMng->Forget(this);
        node()->Destroy();
    }
}

// Makes the hero a lone one again: with type None, Update moves it from now on. The callback comes
// last, when CParty is already null, so it sees the hero as no longer a member.
void Hero::LeaveParty(ResultLeaveParty callback) {
    eType = Type::None;
    if (txtLv && CHeroMng && !CHeroMng->lvColor.empty()) txtLv->color = CHeroMng->lvColor[0];
    CParty = nullptr;
    if (callback) callback();
}

// --- presentation ----------------------------------------------------------------------------------

void Hero::SetOrder(int order) {
    if (order == nOrder) return;
    nOrder = order;
    if (CHeroMng) CHeroMng->OrderChanged();
}

void Hero::SetLayer(const std::string& layer, bool) { layer_ = layer; }

void Hero::SetEventTrigger(bool enable) {
    if (!pointer_) return;
    // The receiver keeps a drag that starts on a hero from scrolling the street.
    if (enable) {
        pointer_->onBeginDrag = [](const PointerEvent&) {};
        pointer_->onDrag = [](const PointerEvent&) {};
        pointer_->onEndDrag = [](const PointerEvent&) {};
    } else {
        pointer_->onBeginDrag = nullptr;
        pointer_->onDrag = nullptr;
        pointer_->onEndDrag = nullptr;
    }
}

void Hero::SetDirection(bool bLeft) {
    if (objHero) objHero->localScale = {bLeft ? -1.0f : 1.0f, 1.0f};
}

// The value's width is measured before and after the new text, and the label moves by half the
// difference: growing from 20 to 32 moves it 6 to the left. The shift adds to the present
// position, so text changed by another way would leave the label out of place.
void Hero::SetUILvText() {
    if (!txtLv) return;
    float before = txtLv->PreferredWidth();
    txtLv->SetText(std::to_string(nLv));
    float grow = txtLv->PreferredWidth() - before;
    if (txtLabelLv) txtLabelLv->node()->anchoredPosition.x -= grow * 0.5f;
}

// The same correction as for the level, with the icon moving by 0.55 of the growth. As the purse
// empties and the text gets shorter, the growth is negative and the icon comes back to the right.
void Hero::UpdateUIGold() {
    if (!txtGoldValue) return;
    float before = txtGoldValue->PreferredWidth();
    txtGoldValue->SetText(TextLocalization::GetFormatText(lGold, 2));
    float grow = txtGoldValue->PreferredWidth() - before;
    if (tfGoldIcon) tfGoldIcon->anchoredPosition.x -= grow * 0.55f;
}

void Hero::OnEventAnimationClip(const std::string& eventStr) {
    const auto& ops = EventOps();
    if (auto it = ops.find(eventStr); it != ops.end()) (this->*(it->second))();
}

// The hair is drawn first because it settles the zender, and the name is then picked to go with
// it.
void Hero::SetRandomHair() {
    hair = HeroAppearance::RandomHair();
    zender = hair.zender;
    SetHair(hair.front, hair.back, hair.tail);
    nameTag = HeroAppearance::RandomNameTag(zender);
    if (textName) textName->SetText(TextLocalization::GetLocalName(nameTag));
}

void Hero::SetHair(std::int32_t front, std::int32_t back, std::int32_t tail) {
    hair.front = front;
    hair.back = back;
    hair.tail = tail;
    if (!aniHero || !CHeroMng) return;
    auto pick = [](const std::vector<std::string>& set, std::int32_t i) -> std::string {
        return i >= 0 && i < static_cast<int>(set.size()) ? set[static_cast<std::size_t>(i)] : "";
    };
    aniHero->SetPartSprite("HairFront", pick(CHeroMng->sprHairFront, front));
    // For the back hair and the tail, index 0 and below mean none and clear the part, while front
    // index 0 is a real entry. An index past the end of a list also gives an empty sprite.
    aniHero->SetPartSprite("HairBack", back < 1 ? "" : pick(CHeroMng->sprHairBack, back));
    aniHero->SetPartSprite("HairTail", tail < 1 ? "" : pick(CHeroMng->sprHairTail, tail));
}

void Hero::SetHairColor(Color c) {
    hairColor = c;
    // Just the red, green and blue are replaced; each part keeps its own alpha.
    for (Node* n : {hairFront, hairBack, hairTail})
        if (n && n->image()) n->image()->color = {c.r, c.g, c.b, n->image()->color.a};
}

// Also draws a new face shape, so calling this merely to recolour a hero changes its face as well.
void Hero::SetSkinColor(Color c) {
    skinColor = c;
    nFaceShape = Random::Range(0, HeroAppearance::kHeroFaceShapes);
    if (aniHero && CHeroMng && nFaceShape < static_cast<int>(CHeroMng->sprFaceShape.size()))
        aniHero->SetPartSprite("Head", CHeroMng->sprFaceShape[static_cast<std::size_t>(nFaceShape)]);
    if (faceShape && faceShape->image()) faceShape->image()->color = {c.r, c.g, c.b, faceShape->image()->color.a};
}

void Hero::SetCostume(const std::string& sheet) {
    sprCostume = sheet;
    if (aniHero && !sheet.empty()) aniHero->SetOutfit(sheet);
}

void Hero::SetWeaponSprites() {
    if (!aniHero) return;
    aniHero->SetPartSprite("WeaponFront", sprFrontWeapon);
    aniHero->SetPartSprite("WeaponBack", sprBackWeapon);
}

// A hero out of view or with its body switched off makes no sound, so the far ends of the street
// stay quiet.
void Hero::PlaySFX(SFXState s) {
    if (visible_ && objHero && objHero->activeInHierarchy() && CAdoMng) CAdoMng->PlaySFX(s);
}

void Hero::PlayRandomSFX(SFXState first, int count) {
    PlaySFX(static_cast<SFXState>(static_cast<int>(first) + Random::Range(0, count)));
}

// With an effect present the amount is passed to it to be shown; without one the gold is booked to
// the trophy here instead.
void Hero::ShowBuyGold(const BigInt& gold) {
    if (CEffBuy) CEffBuy->SetActiveGold(gold);
    else if (CUserInfo) CUserInfo->UpdateTrophy(TrophyType::Gold, gold);
}

// --- positions -------------------------------------------------------------------------------------

Vec2 Hero::v3AnchoredPos() const { return node()->anchoredPosition; }
void Hero::v3AnchoredPos(Vec2 p) { node()->anchoredPosition = p; }
Vec2 Hero::WorldPos() const { return HeroMng::LayoutToWorld(node()->anchoredPosition); }
void Hero::SetWorldPos(Vec2 p) { node()->anchoredPosition = HeroMng::WorldToLayout(p); }

Rect Hero::rtfMy() const {
    // Inside an expedition card the hero is laid out by the card.
    if (!CHeroMng || node()->parent() != CHeroMng->layer()) return node()->WorldRect();
    // On the street the rectangle is built from two opposite corners, scaled by the hero's size
    // and turned into screen points. The minimum and the absolute differences keep width and
    // height positive even if an axis runs the other way on the screen.
    Rect r = node()->LocalRect();
    Vec2 a = CHeroMng->LayoutToScreen(v3AnchoredPos() + Vec2{r.x * node()->localScale.x, r.y * node()->localScale.y});
    Vec2 b = CHeroMng->LayoutToScreen(v3AnchoredPos() + Vec2{(r.x + r.w) * node()->localScale.x, (r.y + r.h) * node()->localScale.y});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vec2 Hero::TouchToWorld(Vec2 screenPos) const {
    return CHeroMng ? HeroMng::LayoutToWorld(CHeroMng->ScreenToLayout(screenPos)) : Vec2{};
}

// --- per frame -------------------------------------------------------------------------------------

void Hero::Update(float dt) {
    if (eState == State::DUNGEON) {
        if (bBullet) BulletStep(dt);
        return;
    }
    UpdateVisibility();
    if (eType == Type::None || eType == Type::Big || eType == Type::Small) {
        switch (eState) {
            case State::WALK: Walking(bRun ? 2.0f : 1.0f, true); break;
            case State::VISIT: VisitingKiosks(); break;
            case State::LEAVE: LeaveKiosks(); break;
            default: break;
        }
    }
}

void Hero::UpdateVisibility() {
    if (!CHeroMng) return;
    float vx = CHeroMng->ScreenShareX(v3AnchoredPos());
    // The margin of a tenth of the screen on both sides keeps a hero from vanishing while part of
    // it can still be seen. Nodes are touched just when the answer changes.
    bool shown = vx > -0.1f && vx < 1.1f;
    if (shown == visible_) return;
    visible_ = shown;
    if (objHero) objHero->SetActive(shown);
    if (canvas) canvas->SetActive(shown);
    // Effects under way are cut off here, so the hero does not return with an old emotion, an
    // amount half risen or a level label caught in mid-punch.
    if (!shown) {
        if (aniEmotion) aniEmotion->node()->SetActive(false);
        if (txtLv) txtLv->node()->localScale = {1, 1};
        if (CEffBuy) CEffBuy->SetDisable();
    }
}

// Takes the hero out of the party's and the manager's lists, which hold plain pointers, and
// removes its body from the physics world, which would otherwise keep it after the hero is gone.
void Hero::OnDestroy() {
    if (CParty) {
        auto& m = CParty->CMembers;
        m.erase(std::remove(m.begin(), m.end(), this), m.end());
        CParty = nullptr;
    }
    if (CHeroMng) {
        CHeroMng->Forget(this);
        if (PhysicsWorld* w = CHeroMng->physics()) w->DestroyBody(body);
    }
    body = {};
}

void Hero::Describe(Json& out) const {
    Rect r = rtfMy();
    out = {{"id", nId},
           {"name", textName ? textName->text() : nameTag},
           {"state", StateName(eState)},
           {"type", static_cast<int>(eType)},
           {"lv", nLv},
           {"gold", bigint::ToDecimal(lGold)},
           {"party", CParty != nullptr},
           {"path", PathOrNull(node())},
           {"x", r.x + r.w / 2},
           {"y", r.y + r.h / 2},
           {"visible", node()->activeInHierarchy() && visible_},
           {"costume", sprCostume},
           {"emotion", emotion()}};
}

// --- grabbing and throwing -------------------------------------------------------------------------

void Hero::ActHold() {
    ShowEmotion("Surprise", true);
    SetState(State::GRAB);
    if (aniHero) aniHero->Play("unsteady");
}

// The drag works by differences: the finger's position and the hero's are stored separately, so
// the hero does not jump to the fingertip. A party member leaves its party on being grabbed, so
// the others do not wait for it.
void Hero::OnTouchDown(Vec2 screenPos) {
    ActHold();
    v3PreTouchPos = TouchToWorld(screenPos);
    v3HeroDragPos = WorldPos();
    // A hero caught in flight is held where it is.
    if (bOnThrow) {
        bOnThrow = false;
        SetBodyKinematic();
    }
    PlayRandomSFX(SFXState::Hero_Grab_1, 4);
    if (eType == Type::Party && CParty) {
        Party* party = CParty;
        LeaveParty([party, this] { party->LeaveOut(this); });
    }
}

void Hero::OnTouchMove(Vec2 screenPos) {
    Vec2 t = TouchToWorld(screenPos);
    v3HeroDragPos = v3HeroDragPos + (t - v3PreTouchPos);
    // Below the ground line the hero stays on it, and the stored finger point is lifted to it as
    // well, so the next difference and the throw are measured from the ground and not from the
    // finger under it.
    if (v3HeroDragPos.y < fLimitPosY) {
        v3HeroDragPos.y = fLimitPosY;
        t.y = fLimitPosY;
    }
    SetWorldPos(v3HeroDragPos);
    // Just the node is held at the dungeon's edge; v3HeroDragPos keeps running on, so the hero
    // comes away from the edge once the finger has come back as far as it went over.
    if (v3AnchoredPos().x > v2DungeonPos.x) v3AnchoredPos({v2DungeonPos.x, v3AnchoredPos().y});
    velocityTable.push_back(t);
    if (static_cast<int>(velocityTable.size()) > kVelocityPoints) velocityTable.pop_front();
    v3PreTouchPos = t;

    if (!visitDungeon || lGold <= 0 || !CHeroMng) return;
    // The band is fixed on the screen: a swing of the finger across its middle.
    float cx = t.x - CHeroMng->CameraCentreWorldX();
    bool shake = false;
    // shakeOffset remembers the side of the last swing, so the finger has to cross the whole band
    // for the next one to count. Going from 0.4 to -0.4 is one shake; trembling between 0.2 and
    // 0.4 gives no more after the first.
    if (cx < -kShakeBand && shakeOffset) {
        shakeOffset = false;
        shake = true;
    } else if (cx > kShakeBand && !shakeOffset) {
        shakeOffset = true;
        shake = true;
    }
    if (!shake) return;
    // The share is of ulStealGold and not of what is left, so the shakes are equal: with 1000 it
    // is 210 each time, four leave 160, and the fifth takes that rest. The division drops
    // fractions, so a base of 4 gives 0.
    BigInt r = ulStealGold * kShakePercent / 100;
    if (lGold < r) r = lGold;
    lGold -= r;
    if (lGold <= 0 && txtGoldValue) txtGoldValue->color = kEmptyGold;
    if (CUserInfo) {
        CUserInfo->UpdateTrophy(TrophyType::Gold, r);
        CUserInfo->UpdateTrophy(TrophyType::Rob, r);
    }
    if (CHeroMng->CLoseGoldMng) CHeroMng->CLoseGoldMng->SetLoseGoldOne(r, WorldPos(), shakeOffset ? 1 : -1);
    PlaySFX(SFXState::Coin);
    UpdateUIGold();
}

// The divisor is a fixed time, not the real one, so the speed is simply 2.5 times the travel over
// the kept points: 1 unit gives 2.5, and from 2 units on the cap of 5 holds. A touch without a
// move has no points and drops the hero straight down.
void Hero::OnTouchUp(Vec2 screenPos) {
    Vec2 t = TouchToWorld(screenPos);
    Vec2 d = velocityTable.empty() ? Vec2{} : t - velocityTable.front();
    velocityTable.clear();
    Throw(d / kThrowTimeBase * kThrowScale);
    ActFallDown(d.x > 0);
}

// The cap shortens the vector but keeps its direction. The body has not followed the walk or the
// drag, so it has to be put at the hero's position before the simulation takes over. bOnThrow then
// also blocks ticket and kiosk checks until landing.
void Hero::Throw(Vec2 v) {
    if (v.Length() > kMaxThrowSpeed) v = v.Normalized() * kMaxThrowSpeed;
    if (PhysicsWorld* w = CHeroMng ? CHeroMng->physics() : nullptr) {
        w->SetPosition(body, WorldPos());
        w->SetType(body, BodyType::Dynamic);
        w->SetSimulated(body, true);
        w->SetGravityScale(body, 1);
        w->SetLinearVelocity(body, v);
    }
    bOnThrow = true;
}

void Hero::SetBodyKinematic() {
    if (PhysicsWorld* w = CHeroMng ? CHeroMng->physics() : nullptr) {
        w->SetType(body, BodyType::Kinematic);
        w->SetSimulated(body, false);
        w->SetLinearVelocity(body, {0, 0});
    }
}

// `isFront` means flying to the right. A hero going home faces left, so to the right is backwards
// for it, while for an arriving hero it is forwards; comparing the two flags gives the motion for
// both cases.
void Hero::ActFallDown(bool isFront) {
    if (aniHero) aniHero->SetTrigger(isFront == visitDungeon ? "ThrowBack" : "ThrowFront");
}

// One step of a flight: the body's position is copied to the node until it falls below the ground
// line, where the landing is decided and the body goes back to rest. Without a physics world the
// flight ends at once.
void Hero::ThrowStep() {
    PhysicsWorld* w = CHeroMng ? CHeroMng->physics() : nullptr;
    if (!w) {
        bOnThrow = false;
        return;
    }
    Vec2 v = w->LinearVelocity(body);
    Vec2 p = w->Position(body);
    // The dungeon's edge acts as a wall. The test on the direction is needed because the body may
    // still be past the edge in the next step, and turning it round again would hold it there.
    if (v.x > 0 && HeroMng::WorldToLayout(p).x > v2DungeonPos.x) {
        v.x = -v.x;
        w->SetLinearVelocity(body, v);
    }
    if (p.y < fLimitPosY) {
        if (eState == State::SPAWNSHOOTING) {
            ActCrash(v.x > 0);
        } else if (v.Length() < kSoftLanding) {
            ActRun(0);
            if (Node* fx = FxManager::instance()->ShowFx(FxManager::FX::Fx_Crash, CHeroMng->layer())) {
                fx->anchorMin = fx->anchorMax = {0, 0.5f};
                fx->anchoredPosition = HeroMng::WorldToLayout({p.x, fLimitPosY});
                fx->localScale = {0.5f, 0.5f};
            }
        } else {
            if (CUserInfo) CUserInfo->UpdateTrophy(TrophyType::FallDown, BigInt(1));
            ActCrash(v.x > 0);
        }
        p.y = fLimitPosY;
        SetBodyKinematic();
        w->SetPosition(body, p);
        bOnThrow = false;
        SetOrder(CHeroMng->GetOrder({p.x, fLimitPosY}) + (visitDungeon ? kHomeOrder : 0));
    }
    SetWorldPos(p);
}

// Ends a hard landing. A hero on the way home who still has gold loses ulStealGold, or the rest if
// that is less; the loss goes to the trophies and the gold lying on the street. The rating drops
// by half a point, and CrashSequence brings the hero back to its feet.
void Hero::ActCrash(bool isFront) {
    SetState(State::CRASH);
    EndEmotion();
    if (aniHero) aniHero->Play(isFront != visitDungeon ? "die2" : "die");
    if (CHeroMng) {
        if (Node* fx = FxManager::instance()->ShowFx(FxManager::FX::Fx_Crash, CHeroMng->layer())) {
            fx->anchorMin = fx->anchorMax = {0, 0.5f};
            fx->anchoredPosition = v3AnchoredPos();
        }
    }
    if (visitDungeon && lGold > 0) {
        BigInt s = ulStealGold;
        // An ordinary hero usually loses its whole purse here: with 1000 earned and a fee of 100
        // paid, 900 is below the base of 1000, so 900 falls and nothing is left. A rich hero with
        // 5000 and a base of 500 keeps 4500 and can be thrown again.
        if (lGold <= s) {
            s = lGold;
            lGold = 0;
            if (txtGoldValue) txtGoldValue->color = kEmptyGold;
        } else {
            lGold -= s;
        }
        if (eType == Type::Small && CUserInfo) {
            CUserInfo->AcquireHonorPoint(1);
            if (CEffBuy) CEffBuy->SetActiveHonor(1);
        }
        ReviewPoint(reviewPoint - 0.5f);
        // Lowered to what was really lost, so later shares and fees are not worked out from gold
        // the hero did not have.
        ulStealGold = s;
        if (CUserInfo) {
            CUserInfo->UpdateTrophy(TrophyType::Gold, s);
            CUserInfo->UpdateTrophy(TrophyType::Rob, s);
        }
        if (CHeroMng && CHeroMng->CLoseGoldMng) CHeroMng->CLoseGoldMng->SetLoseGold(s, {WorldPos().x, fLimitPosY});
        UpdateUIGold();
    }
    StartRoutine(CrashSequence(isFront));
}

// Stands the hero up and shows its mood. A grab in between changes the state and ends the routine
// at the next check. ActRun sets WALK, so for a robbed hero the last check ends it too, and the
// final WalkAgain serves just the angry ones.
Routine Hero::CrashSequence(bool) {
    PlaySFX(SFXState::HeroCrash);
    co_await Wait(0.3f);
    if (eState != State::CRASH) co_return;
    if (aniHero) aniHero->SetTrigger("StandUp");
    co_await Wait(0.2f);
    if (eState != State::CRASH) co_return;
    if (lGold <= 0 && visitDungeon) {
        ActRun(1);
        PlayRandomSFX(SFXState::Hero_No_1, 2);
    } else {
        ShowEmotion("Angry", true);
        PlayRandomSFX(SFXState::Hero_Angry_1, 4);
    }
    co_await Wait(1.5f);
    if (eState != State::CRASH) co_return;
    WalkAgain(0);
}

void Hero::TutorialGrab() {
    ActHold();
    eState = State::GRAB;
    PlayRandomSFX(SFXState::Hero_Grab_1, 4);
}

// Returns true when what is left is no more than one further shake. From 1000 with shakes of 210
// the purse goes 790, 580, 370, 160, and the fourth call returns true. The purse is not held at 0
// here, so the caller has to stop then. Trophies are not counted.
bool Hero::TutorialShake(bool offset) {
    BigInt r = ulStealGold * kShakePercent / 100;
    BigInt rest = lGold - r;
    bool last = rest <= r;
    if (last && txtGoldValue) txtGoldValue->color = kAlmostEmptyGold;
    lGold = rest;
    if (CHeroMng && CHeroMng->CLoseGoldMng) CHeroMng->CLoseGoldMng->SetLoseGoldOne(r, WorldPos(), offset ? 1 : -1);
    UpdateUIGold();
    return last;
}

void Hero::TutorialThrow() {
    // The scaled vector is about 125 long, so the cap in Throw brings it to 5: nearly straight up,
    // with a slight drift to the right.
    Throw(Vec2{1, 50} / kThrowTimeBase * kThrowScale);
    ActFallDown(true);
}

// --- inside the dungeon --------------------------------------------------------------------------

void Hero::HoldItem(const std::string& sprite) {
    item = sprite;
    if (aniHero) aniHero->SetPartSprite("Item", item);
}

void Hero::ActDungeonWait(std::int32_t n) {
    if (n == 0 || n == 1) SetDirection(true);
    // Idle and doze always; eating only with a meal bought, fear only for a weak hero.
    enum Pose { kIdle, kDoze, kEat, kFear };
    // The list is built for the hero and one entry is drawn evenly, so a hero of level 4 or less
    // with a meal shows each of the four poses a quarter of the time.
    std::vector<Pose> poses{kIdle, kDoze};
    if (isMeal) poses.push_back(kEat);
    if (nLv <= 4) poses.push_back(kFear);
    if (!aniHero) return;
    switch (poses[static_cast<std::size_t>(Random::Range(0, static_cast<int>(poses.size())))]) {
        case kIdle:
            HoldItem("Images/Dungeon/dungeon_img09");
            aniHero->Play("Dungeon_Idle_" + std::to_string(Random::Range(0, 2)));
            break;
        case kDoze: aniHero->SetTrigger("Doze"); break;
        case kEat:
            HoldItem(sprMeal);
            aniHero->SetTrigger("Eat");
            break;
        case kFear: aniHero->SetTrigger("Fear"); break;
    }
}

void Hero::ActDungeonBreakTime() {
    HoldItem(sprMeal);
    if (aniHero) aniHero->SetTrigger("Eat");
}

// The doubled level and the better rating come first and hold even without an animator. The rest
// is just the motion for the feed; with a book, the hero in slot 1 talks and the others doze off.
void Hero::ActFeed(FeedType type, std::int32_t slot) {
    nLv *= 2;
    ReviewPoint(reviewPoint + 5);
    if (!aniHero) return;
    std::string selector;
    switch (type) {
        case FeedType::Meat:
            HoldItem("Images/Dungeon/dungeon_img08");
            selector = "Feed_Meet";
            aniHero->SetInteger(selector, Random::Range(1, 3));
            break;
        case FeedType::Coffee:
            HoldItem("Images/Dungeon/dungeon_img07");
            aniHero->SetTrigger("Feed_Coffee");
            break;
        case FeedType::Conch:
            selector = "Feed_Dance";
            aniHero->SetInteger(selector, Random::Range(1, 4));
            break;
        case FeedType::Book:
            if (slot == 1) {
                ShowEmotion("Blahblah", true);
                selector = "Feed_Talking";
                aniHero->SetInteger(selector, Random::Range(1, 4));
            } else {
                aniHero->SetTrigger("Doze");
            }
            break;
        default: break;
    }
    // The integer picks the variant for one frame only.
    if (!selector.empty()) StartRoutine(ResetSelector(selector));
}

// The variants drawn in ActFeed start at 1, so 0 selects none of them and the motion is not
// started over.
Routine Hero::ResetSelector(std::string name) {
    co_await NextFrame();
    if (aniHero) aniHero->SetInteger(name, 0);
}

// --- fighting --------------------------------------------------------------------------------------

void Hero::SetDungeonAtkType(AttackType type) {
    if (type == AttackType::Standoff) eAtkType = AttackType::Standoff;
    else if (type == AttackType::Melee) eAtkType = nWeaponID[0] != 0 ? AttackType::Melee : AttackType::None;
}

// Starts a fight and works out the arrow's path in advance. bAttack has to be set before the idle
// methods are called, since they return without it. The sprites are saved before they change, so
// that ExploreDungeon and FinshDungeon can put them back.
void Hero::ActFight(HandlerAtkHit callback, Vec2 monsterPos) {
    bAttack = true;
    sprPreFrontWeapon = sprFrontWeapon;
    sprPreBackWeapon = sprBackWeapon;
    switch (eAtkType) {
        case AttackType::Standoff:
            if (auto cross = WeaponRules::IsCrossBow(nWeaponID[1])) bCrossBow = *cross;
            if (bCrossBow) {
                // A crossbow is held in the hand.
                sprFrontWeapon = sprBackWeapon;
                sprBackWeapon.clear();
                SetWeaponSprites();
            }
            StandoffIdle();
            break;
        case AttackType::Melee: TakeOutSword(); break;
        case AttackType::None: HandsAtkIdle(); break;
        default: break;
    }
    Vec2 start = WorldPos() + Vec2{0.22f, 0.3f};
    Vec2 end = monsterPos + Vec2{-0.16f, 0.3f};
    // The arrow lives under the hero: its path is kept in the hero's own layout space. The hand's offset
    // is already in the hero's units; the way to the target is in its parent's, so a hero drawn smaller
    // (an expedition card shows them at three quarters) needs it scaled back or the arrow falls short.
    v3BulletStartPos = HeroMng::WorldToLayout(start) - v3AnchoredPos();
    Vec2 toTarget = HeroMng::WorldToLayout(end) - v3AnchoredPos();
    Vec2 scale = node()->localScale;
    // On a card drawn at 0.75, a target 90 units away in the parent's space becomes 120 in the
    // hero's, which is drawn as 90 again. A scale of 0 is left out to avoid the division.
    v3BulletEndPos = {scale.x != 0 ? toTarget.x / scale.x : toTarget.x, scale.y != 0 ? toTarget.y / scale.y : toTarget.y};
    // The arc's control point lies halfway along and 0.85 world units above the start; raising it
    // makes the arrow fly higher without moving its ends.
    v3BulletPoint = {v3BulletStartPos.x + (v3BulletEndPos.x - v3BulletStartPos.x) * 0.5f,
                     v3BulletStartPos.y + 0.85f * HeroMng::kLayoutPerWorld};
    // A null callback leaves the one from an earlier fight in place.
    if (callback) CBHandlerAtkHit = std::move(callback);
}

// Takes the guard, then after a short random pause triggers one of three blows. As this is also a
// clip event, a clip can bring the hero back here for the next round; the test of bAttack is what
// ends that circle.
void Hero::HandsAtkIdle() {
    if (!bAttack || !aniHero) return;
    aniHero->SetTrigger("Atk_Hands_Idle");
    static constexpr const char* kFists[3] = {"Atk_Kick", "Atk_Punch", "Atk_Uppercut"};
    StartRoutine(AttackAfter(Random::Range(0.4f, 0.5f), kFists[Random::Range(0, 3)]));
}

void Hero::MeleeAtkIdle() {
    if (!bAttack || !aniHero) return;
    aniHero->SetTrigger("Atk_Sword_Idle");
    auto range = WeaponRules::SwordAttacks(nWeaponID[0]);
    // The weapon's range includes its last entry while Random::Range leaves out its upper bound,
    // hence the + 1: 2 to 4 becomes Range(2, 5). A weapon without a range gives an empty name, and
    // AttackAfter then triggers nothing.
    std::string attack = range ? kSwordAttacks[Random::Range(range->first, range->last + 1)] : "";
    StartRoutine(AttackAfter(Random::Range(0.5f, 0.6f), attack));
}

void Hero::StandoffIdle() {
    if (!bAttack || !aniHero) return;
    aniHero->SetTrigger(bCrossBow ? "Atk_Crossbow_Idle" : "Atk_Bow_Idle");
    StartRoutine(AttackAfter(Random::Range(0.5f, 0.7f), bCrossBow ? "Atk_Crossbow" : "Atk_Bow"));
}

// The fight may end during the pause, so bAttack is tested again before the blow.
Routine Hero::AttackAfter(float seconds, std::string trigger) {
    co_await Wait(seconds);
    if (!bAttack || trigger.empty() || !aniHero) co_return;
    aniHero->SetTrigger(trigger);
}

void Hero::TakeOutSword() {
    if (!bAttack || !aniHero) return;
    sprBackWeapon.clear();
    SetWeaponSprites();
    aniHero->SetTrigger("TakeOut_Sword");
}

// The moment of contact in a melee clip, where the hit is reported directly. A bow's clip calls
// ArcherAttack instead, and its hit is reported when the arrow arrives.
void Hero::Attack() {
    if (bAttack && CBHandlerAtkHit) CBHandlerAtkHit();
}

void Hero::ArcherAttack() {
    if (!bAttack) return;
    bBullet = true;
    if (tfBullet) {
        tfBullet->SetActive(true);
        tfBullet->anchoredPosition = v3BulletStartPos;
        tfBullet->rotation = 32;
    }
    fBulletTime = 0;
}

// Carries the arrow along a quadratic curve in half a second. After 0.25 seconds t is 0.5, and
// start, control and end point weigh 0.25, 0.5 and 0.25. The hit is reported on arrival, unless
// the fight has ended meanwhile. Update calls this in the DUNGEON state.
void Hero::BulletStep(float dt) {
    fBulletTime += dt;
    if (fBulletTime > 0.5f) {
        bBullet = false;
        if (tfBullet) tfBullet->SetActive(false);
        if (bAttack && CBHandlerAtkHit) CBHandlerAtkHit();
        return;
    }
    float t = fBulletTime * 2;
    Vec2 p = v3BulletStartPos * ((1 - t) * (1 - t)) + v3BulletPoint * (2 * t * (1 - t)) + v3BulletEndPos * (t * t);
    Vec2 a = v3BulletStartPos * (1 - t) + v3BulletPoint * t;
    Vec2 b = v3BulletPoint * (1 - t) + v3BulletEndPos * t;
    // The line between the two intermediate points is the curve's tangent, so the arrow points
    // where it flies; the factor turns radians into degrees.
    Vec2 dir = b - a;
    if (tfBullet) {
        tfBullet->anchoredPosition = p;
        tfBullet->rotation = std::atan2(dir.y, dir.x) * 57.29578f;
    }
}

// Sends the hero on after a fight. The saved sprites belong to a running fight, so bAttack has to
// be tested before it is cleared below; without a fight they could be from an earlier one.
void Hero::ExploreDungeon(bool bWeaponChange) {
    SetDirection(false);
    if (bAttack && bWeaponChange) {
        sprFrontWeapon = sprPreFrontWeapon;
        sprBackWeapon = sprPreBackWeapon;
        SetWeaponSprites();
    }
    bAttack = false;
    bBullet = false;
    if (tfBullet) tfBullet->SetActive(false);
    // A guard trigger still pending would fire after the walk has begun and pull the hero back
    // into its fighting stance.
    ResetTrigger();
    if (aniHero) aniHero->SetTrigger("Walk");
}

void Hero::FinshDungeon() {
    bAttack = false;
    sprFrontWeapon = sprPreFrontWeapon;
    sprBackWeapon = sprPreBackWeapon;
    SetWeaponSprites();
    bBullet = false;
    if (tfBullet) tfBullet->SetActive(false);
    ResetTrigger();
    if (aniHero) aniHero->SetTrigger("Hurrah");
}

void Hero::ResetTrigger() {
    if (!aniHero) return;
    for (const char* t : {"Atk_Hands_Idle", "Atk_Sword_Idle", "Atk_Crossbow_Idle", "Atk_Bow_Idle"}) aniHero->ResetTrigger(t);
}

}  // namespace qv
