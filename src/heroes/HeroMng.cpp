// The hero manager: arrivals, the exit queue, the curse cycle, touch routing, draw order and the looks.
#include "heroes/HeroMng.h"

#include <algorithm>
#include <cmath>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/GameTypes.h"
#include "game/UserInfo.h"
#include "heroes/Hero.h"
#include "heroes/LoseGoldMng.h"
#include "heroes/Party.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "popups/AlarmMessage.h"
#include "popups/PopupManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

HeroMng* HeroMng::Instance = nullptr;

namespace {
constexpr const char* kHairSheets[4] = {"Sprite/Hero/Hair/Fronthair/frontHair01", "Sprite/Hero/Hair/Backhair/backhair01",
                                        "Sprite/Hero/Hair/Tail/tail01", "Sprite/Hero/Hair/Head/head01"};
constexpr const char* kCostumeSheets[HeroMng::kCostumeCount] = {
    "Female_cloth_0",     "Female_cloth_1",     "Female_cloth_2",     "Female_cloth_2_1",   "Female_cloth_2_2",
    "Female_cloth_2_3",   "Female_cloth_3",     "Female_Leather_0",   "Female_Leather_1",   "Female_Leather_2",
    "Female_Leather_2_1", "Female_Leather_2_2", "Female_Leather_2_3", "Female_Leather_3",   "Female_Leather_3_1",
    "Female_Leather_3_2", "Female_Chain_0",     "Female_Chain_1",     "Female_Chain_2",     "Female_Chain_3",
    "Female_Chain_3_1",   "Female_Chain_3_2",   "Female_Plate_0",     "Female_Plate_1",     "Female_Plate_2",
    "Female_Plate_3",     "Female_legend_0",    "Female_legend_1",    "Female_legend_2",    "Female_legend_3",
    "Female_Underware"};
constexpr const char* kSuit = "Sprite/Hero/Suit/";
// The ticket window and the exit-fee window are 20 units wide; the fee is paid 330 units past the ticket.
constexpr float kWindowHalf = 10, kExitOffset = 330;
// A long frame may be due several arrivals (a short interval, a pamphlet); more than this is a stall.
constexpr int kMaxArrivalsPerFrame = 8;
// A party arrives a little left of the street's start.
constexpr float kPartyStartX = -50;

// The open window (centre ± kWindowHalf) and a frame's walk [from, to] share a point. A walk that ends
// inside is the window's own test; a long frame's walk may also jump over it.
bool PathCrossesWindow(float fromX, float toX, float centre) {
    const float lo = std::min(fromX, toX), hi = std::max(fromX, toX);
    return lo < centre + kWindowHalf && hi > centre - kWindowHalf;
}

std::vector<std::string> SheetFrames(const char* sheetPath) {
    std::vector<std::string> out;
    if (SpriteSheet* sheet = Resources::GetSheet(sheetPath))
        for (const auto& f : sheet->frames) out.push_back(std::string(sheetPath) + "#" + f->name);
    else
        Log::Once(std::string("hero-sheet:") + sheetPath, std::string("heroes: sprite sheet ") + sheetPath + " is missing");
    return out;
}
}  // namespace

HeroMng* HeroMng::AttachTo(Node* street) {
    Node* root = street ? InstantiateLocalized(kTemplate, street) : nullptr;
    if (!root) {
        Log::Error("heroes: template Prefab/Heroes/HeroMng is missing; no heroes come");
        return nullptr;
    }
    return root->AddComponent<HeroMng>();
}

void HeroMng::Init() {
    sprHairFront = SheetFrames(kHairSheets[0]);
    sprHairBack = SheetFrames(kHairSheets[1]);
    sprHairTail = SheetFrames(kHairSheets[2]);
    sprFaceShape = SheetFrames(kHairSheets[3]);
    sprCostume.clear();
    for (const char* name : kCostumeSheets) sprCostume.push_back(std::string(kSuit) + name);
    sprBasicCostume = std::string(kSuit) + "Female_cloth_basics";
    sprNPCCostume.clear();
    for (int k = 0; k < kNpcCostumeCount; ++k) sprNPCCostume.push_back(std::string(kSuit) + "employee_dress" + std::to_string(k));
    sprNPCBasicCostume = std::string(kSuit) + "employee_dress0";
}

void HeroMng::ReadSetup() {
    Node* root = node();
    tfLayer_ = root->Find("Layer");
    tfParties_ = root->Find("Parties");
    lvColor.clear();
    skinColors.clear();
    if (Node* lv = root->Find("Setup/LvColors"))
        for (const auto& c : lv->children()) lvColor.push_back(c->color);
    if (Node* skins = root->Find("Setup/SkinColors"))
        for (const auto& c : skins->children()) skinColors.push_back(c->color);
    // At least three level colours: singles, (unused), party members.
    while (lvColor.size() < 3) lvColor.push_back(Color{1, 1, 1, 1});
    if (Node* pts = root->Find("Setup/LaunchPoints"))
        for (int i = 0; i < 3 && i < pts->childCount(); ++i) tfSpwanPos[static_cast<std::size_t>(i)] = LayoutToWorld(pts->GetChild(i)->anchoredPosition);
    if (!tfLayer_) {
        Log::Error("heroes: the hero template has no Layer; heroes walk on the manager itself");
        tfLayer_ = root;
    }
    if (!tfParties_) tfParties_ = root;
}

void HeroMng::Create(GameMain* main, Vec2 dungeonPos, std::vector<Vec2> kioskPos) {
    Init();
    Instance = this;
    CMain = main;
    alarmMessage = main ? main->alarmMessage : nullptr;
    ReadSetup();
    // Enough fixed sub-steps for the longest frame: a thrown hero or a coin never slows down in one.
    WorldDef world;
    world.maxSubSteps = static_cast<int>(std::ceil(kMaxFrameStep / world.subStep)) + 1;
    physics_ = std::make_unique<PhysicsWorld>(world);
    if (Node* coins = node()->Find("Coins")) {
        CLoseGoldMng = coins->AddComponent<LoseGoldMng>();
        Scene& scene = Engine::Get().scene();
        CLoseGoldMng->Create(scene.Find("UI/Canvas/Panel/TopUI/Gold"), scene.Find("UI/Canvas"), physics_.get());
    }
    rtfEntrance = main ? main->rtfEntrance : nullptr;
    SetKioskPos(dungeonPos, std::move(kioskPos));
    fSpwanH = tfLayer_->height() / 2;
    // The map stands on its first page: whatever of the street the screen shows left of 0 is seen.
    fStreetStart = std::min(0.0f, std::round(ScreenToLayout({0, 0}).x));
    fExitTime = Random::Range(0.5f, 1.5f);
    CExitHeros.clear();
    isImprecation = {false, false};
    fImprecationTime = static_cast<float>(Random::Range(240, 400));
    fSpawnTime = 0;
}

void HeroMng::SetKioskPos(Vec2 dungeonPos, std::vector<Vec2> kioskPos) {
    // The scene gives the doors and the entrance in street layout units from the street's foot; heroes
    // compare x in their layer's layout and climb to a door's world y.
    float baseY = tfLayer_ ? tfLayer_->anchoredPosition.y : 0;
    float offsetX = tfLayer_ ? std::abs(tfLayer_->anchoredPosition.x) : 0;
    v2DungeonPos = {dungeonPos.x, dungeonPos.y - baseY};
    for (Vec2& k : kioskPos) {
        k.x += offsetX;
        k.y = (k.y - baseY) / kLayoutPerWorld;
    }
    v2KioskPos = std::move(kioskPos);
    for (Hero* h : heroes_) h->SetKioskPos(v2DungeonPos, v2KioskPos);
}

void HeroMng::SetMapW(Vec2 dungeonPos) {
    float baseY = tfLayer_ ? tfLayer_->anchoredPosition.y : 0;
    v2DungeonPos = {dungeonPos.x, dungeonPos.y - baseY};
    for (Hero* h : heroes_) h->SetDungeonEntrance(v2DungeonPos);
}

Hero* HeroMng::NewHero() {
    Node* n = tfLayer_ ? Template::Instantiate(pfHero, tfLayer_) : nullptr;
    if (!n) {
        Log::Once("hero-template", "heroes: template " + pfHero + " is missing; no hero comes");
        return nullptr;
    }
    auto* hero = n->AddComponent<Hero>();
    hero->CHeroMng = this;
    hero->nId = nextId_++;
    heroes_.push_back(hero);
    return hero;
}

Hero* HeroMng::SpawnHero() {
    Hero* hero = NewHero();
    if (hero) hero->Create(this, {fStreetStart, Random::Range(-fSpwanH, fSpwanH)}, v2DungeonPos, v2KioskPos);
    UserInfo* user = UserInfo::Instance();
    float t = user ? user->GetHeroSpawnTime() : 4.0f;
    fSpawnTime = isPamphleture ? t / 2 : t;
    return hero;
}

void HeroMng::SpawnParty() {
    if (Party* p = Party::AttachTo(this))
        p->Create(this, Hero::Type::Party, {fStreetStart + kPartyStartX, Random::Range(-fSpwanH, fSpwanH)}, v2DungeonPos, v2KioskPos, 4);
}

void HeroMng::SpawnRegular(std::int32_t nPartyCnt) {
    if (Party* p = Party::AttachTo(this))
        p->Create(this, Hero::Type::Regular, {fStreetStart + kPartyStartX, Random::Range(-fSpwanH, fSpwanH)}, v2DungeonPos, v2KioskPos,
                  nPartyCnt);
}

Hero* HeroMng::SpawnShootingHero() {
    Hero* hero = NewHero();
    if (!hero) return nullptr;
    hero->Create(this, {fStreetStart, Random::Range(-fSpwanH, fSpwanH)}, v2DungeonPos, v2KioskPos);
    hero->SpawnShooting(tfSpwanPos[static_cast<std::size_t>(Random::Range(0, 3))]);
    return hero;
}

int HeroMng::GetOrder(Vec2 worldPos) const {
    float base = v2KioskPos.empty() ? 0 : v2KioskPos[0].y;
    return static_cast<int>(base - static_cast<float>(nMaxOrder) * worldPos.y);
}

bool HeroMng::CheckTicheting(float fromX, float toX) const {
    if (!rtfEntrance) return false;
    return PathCrossesWindow(fromX, toX, rtfEntrance->anchoredPosition.x + rtfEntrance->width() / 2);
}

bool HeroMng::CheckExiting(float fromX, float toX) const {
    if (!rtfEntrance) return false;
    return PathCrossesWindow(fromX, toX, rtfEntrance->anchoredPosition.x + rtfEntrance->width() / 2 + kExitOffset);
}

void HeroMng::SetDungeonExitHero(Hero* hero) { CExitHeros.push_back(hero); }

void HeroMng::TouchDown(Vec2 screenPos) {
    if (CMain && CMain->CPopupMng && CMain->CPopupMng->ActiveSelf()) return;
    CSelectHero = nullptr;
    for (const Input::Hit& hit : Engine::Get().input().RaycastUI(screenPos)) {
        if (hit.tag != "Hero") continue;
        Hero* h = hit.node->GetComponent<Hero>();
        if (h && (!CSelectHero || h->nOrder > CSelectHero->nOrder)) CSelectHero = h;
    }
    if (CSelectHero) CSelectHero->OnTouchDown(screenPos);
}

void HeroMng::TouchMove(Vec2 screenPos) {
    if (CSelectHero) CSelectHero->OnTouchMove(screenPos);
}

void HeroMng::TouchUp(Vec2 screenPos) {
    if (!CSelectHero) return;
    CSelectHero->OnTouchUp(screenPos);
    CSelectHero = nullptr;
}

void HeroMng::WaitForTutorial(bool isWait) {
    for (Hero* h : heroes_)
        if (h->aniHero) h->aniHero->speed = isWait ? 0.0f : 1.0f;
}

bool HeroMng::IsTutorialDungeonExit() const {
    Hero* first = TutorialStealGold();
    return first && first->v3AnchoredPos().x < 3150;
}

Hero* HeroMng::TutorialStealGold() const {
    if (!tfLayer_) return nullptr;
    // Heroes back from the dungeon wait hidden in the layer, where the card left them, until the exit
    // queue lets them go: the first hero is the first one on the street.
    for (const auto& c : tfLayer_->children())
        if (!c->destroyed() && c->activeSelf())
            if (Hero* h = c->GetComponent<Hero>(); h && h->eState != Hero::State::DUNGEON) return h;
    return nullptr;
}

void HeroMng::Update(float dt) {
    // Where the street is on screen this frame, for the heroes that decide whether they are seen.
    layerToScreen_ = tfLayer_ ? tfLayer_->LocalToLayer() : Affine{};
    screenWidth_ = ScreenWidth();
    // The world only moves thrown heroes and falling coins: with neither, there is nothing to step.
    // A thrown hero lands in the sub-step it reaches the ground, at its speed then, however long the frame.
    if (physics_ && PhysicsBusy()) physics_->Step(dt, [this] { ThrowStepHeroes(); });

    // Each timer keeps what a frame overshot, so a long frame stretches no interval.
    fExitTime -= dt;
    while (fExitTime < 0) {
        fExitTime += Random::Range(0.5f, 1.5f);
        if (!CExitHeros.empty()) {
            Hero* hero = CExitHeros.front();
            CExitHeros.pop_front();
            hero->GotoHome();
            if (isImprecation[0] && !isImprecation[1] && hero->eType == Hero::Type::Small) {
                isImprecation[1] = true;
                if (alarmMessage) alarmMessage->ShowMessage(TextLocalization::GetLocalText("Alarm_Small_Hero"));
                fImprecationTime = 60;
            }
        }
    }
    SortDrawOrder();
    if (GVar::Instance()->isTuto) return;

    Input& input = Engine::Get().input();
    if (input.pointerDown()) TouchDown(input.position());
    else if (input.pointerHeld()) TouchMove(input.position());
    else if (input.pointerUp()) TouchUp(input.position());

    fSpawnTime -= dt;
    for (int n = 0; fSpawnTime < 0 && n < kMaxArrivalsPerFrame; ++n) {
        if (Random::Range(0, 100) != 0) {
            // The next arrival is due an interval after this one was, not after the frame it came in.
            float late = -fSpawnTime;
            SpawnHero();
            fSpawnTime -= late;
        } else {
            // A party leaves the clock run out: a single hero follows in the next frame.
            SpawnParty();
            if (alarmMessage) alarmMessage->ShowMessage(TextLocalization::GetLocalText("Alarm_Party"));
            break;
        }
    }

    if (!isImprecation[0]) {
        fImprecationTime -= dt;
        if (fImprecationTime < 0) isImprecation[0] = true;
    } else if (isImprecation[1]) {
        fImprecationTime -= dt;
        if (fImprecationTime < 0) {
            fImprecationTime += static_cast<float>(Random::Range(240, 400));
            isImprecation = {false, false};
        }
    }
}

void HeroMng::ThrowStepHeroes() {
    for (Hero* h : std::vector<Hero*>(heroes_))
        if (h->bOnThrow && !h->node()->destroyed()) h->ThrowStep();
}

bool HeroMng::PhysicsBusy() const {
    if (CLoseGoldMng && CLoseGoldMng->bursts() > 0) return true;
    return std::any_of(heroes_.begin(), heroes_.end(), [](const Hero* h) { return h->bOnThrow; });
}

void HeroMng::SortDrawOrder() {
    if (!tfLayer_ || !orderDirty_) return;
    orderDirty_ = false;
    const auto& kids = tfLayer_->children();
    // One look-up of each child's hero; a lower hero (greater order) is drawn later, in front.
    byOrder_.clear();
    for (const auto& k : kids) {
        const Hero* h = k->GetComponent<Hero>();
        byOrder_.emplace_back(h ? h->nOrder : 0, k.get());
    }
    auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (std::is_sorted(byOrder_.begin(), byOrder_.end(), less)) return;
    std::stable_sort(byOrder_.begin(), byOrder_.end(), less);
    for (std::size_t i = 0; i < byOrder_.size(); ++i)
        if (kids[i].get() != byOrder_[i].second) byOrder_[i].second->SetSiblingIndex(static_cast<int>(i));
}

void HeroMng::Forget(Hero* hero) {
    heroes_.erase(std::remove(heroes_.begin(), heroes_.end(), hero), heroes_.end());
    CExitHeros.erase(std::remove(CExitHeros.begin(), CExitHeros.end(), hero), CExitHeros.end());
    if (CSelectHero == hero) CSelectHero = nullptr;
}

void HeroMng::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Heroes and coins are freed with the scene; their bodies go with the world.
    for (Hero* h : heroes_) h->CHeroMng = nullptr;
    heroes_.clear();
    if (CLoseGoldMng) CLoseGoldMng->physics = nullptr;
}

// A scene freed at once (no end-of-frame destroy) skips OnDestroy: the instance must not outlive it.
HeroMng::~HeroMng() {
    if (Instance == this) Instance = nullptr;
}

Vec2 HeroMng::ScreenToLayout(Vec2 screenPos) const {
    return tfLayer_ ? tfLayer_->LocalToLayer().Inverse().Apply(screenPos) : screenPos;
}

Vec2 HeroMng::LayoutToScreen(Vec2 layoutPos) const {
    return tfLayer_ ? tfLayer_->LocalToLayer().Apply(layoutPos) : layoutPos;
}

float HeroMng::ScreenWidth() const { return Engine::Get().screenSize().x; }

float HeroMng::ScreenShareX(Vec2 layoutPos) const {
    return screenWidth_ > 0 ? layerToScreen_.Apply(layoutPos).x / screenWidth_ : 0.5f;
}

float HeroMng::CameraCentreWorldX() const { return ScreenToLayout({ScreenWidth() / 2, 0}).x / kLayoutPerWorld; }

void HeroMng::Describe(Json& out) const {
    Json list = Json::array();
    for (const Hero* h : heroes_) {
        if (h->node()->destroyed()) continue;
        Json entry;
        h->Describe(entry);
        list.push_back(std::move(entry));
    }
    out["heroes"] = std::move(list);
}

}  // namespace qv
