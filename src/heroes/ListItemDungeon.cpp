// The expedition card: gathering, formation, the timed events and their gold, feeding and the exit.
#include "heroes/ListItemDungeon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/GameTypes.h"
#include "game/UserInfo.h"
#include "heroes/DungeonMng.h"
#include "heroes/Feeding.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "heroes/Monster.h"
#include "heroes/Trap.h"
#include "heroes/Treasure.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/AudioManager.h"

namespace qv {

namespace {

// Runs one expedition as a state machine that Update steps through Advance. Add fills the slots,
// LetGo lines the heroes up and starts the first walk, and each walk's end draws an event;
// AfterEvent then chooses between another walk and the exit. fTime is the clock of the timed
// states, fMortality the stamina that a gauge tween changes when it ends, and ulGold the sum that
// Exiting multiplies and Release hands to the heroes. Create has to run first, as it binds the
// nodes and slots the rest works on.
enum MoveKind { kMoveWalk = 0, kMoveFight, kMoveRest, kMoveFeed };

// Stamina is a float worn down by float amounts: "empty" allows for the rounding of the tweens.
constexpr float kMortalityEpsilon = 1e-4f;

// Reads the child positions of one slot group in child order. Slots without a child stay at (0,
// 0), and children past nMaxMemberCnt are ignored.
std::array<Vec2, ListItemDungeon::nMaxMemberCnt> ReadSlots(Node* root, const char* group) {
    std::array<Vec2, ListItemDungeon::nMaxMemberCnt> out{};
    Node* parent = Bind<Node>(root, group);
    for (int i = 0; parent && i < ListItemDungeon::nMaxMemberCnt && i < parent->childCount(); ++i)
        out[static_cast<std::size_t>(i)] = parent->GetChild(i)->anchoredPosition;
    return out;
}

}  // namespace

// The table is indexed by the enum's number, so its order must follow State. A number past its end
// reads as "Idle".
const char* ListItemDungeon::StateName(State s) {
    static constexpr const char* kNames[] = {"Idle",      "Walk",      "MeetMonster", "Fight",        "FindTreasure",
                                             "Treasure",  "SetTrap",   "BeTrapped",   "TreasureTrap", "BreakTime",
                                             "Feed",      "Exit",      "Exiting"};
    auto i = static_cast<std::size_t>(s);
    return i < std::size(kNames) ? kNames[i] : "Idle";
}

// ---- creation and gathering -----------------------------------------------------------------------

void ListItemDungeon::Create(DungeonMng* mng) {
    CDungeonMng = mng;
    CUserInfo = UserInfo::Instance();
    CAdoMng = AudioManager::Instance();
    Node* root = node();
    txtLabelLv = Bind<Text>(root, "Lv/Label");
    txtLv = Bind<Text>(root, "Lv/Value");
    rtfBG = Bind<Node>(root, "View/BG");
    Node* stage = Bind<Node>(root, "View/Stage");
    objCampFire = stage ? Bind<Node>(stage, "CampFire") : nullptr;
    objMelody = stage ? Bind<Node>(stage, "Melody") : nullptr;
    tfHeroes_ = stage ? Bind<Node>(stage, "Heroes") : nullptr;
    if (Node* n = stage ? Bind<Node>(stage, "Monster") : nullptr) (CMonster = n->AddComponent<Monster>())->Init();
    // The type needs its namespace here: inside this class, Treasure alone names the method.
    if (Node* n = stage ? Bind<Node>(stage, "Treasure") : nullptr) (CTreasure = n->AddComponent<qv::Treasure>())->Init();
    if (Node* n = stage ? Bind<Node>(stage, "Trap") : nullptr) (CTrap = n->AddComponent<Trap>())->Init();
    if (stage) {
        rtfStartPos = ReadSlots(stage, "StartPos");
        rtfFrontPos = ReadSlots(stage, "FrontPos");
        rtfRearPos = ReadSlots(stage, "RearPos");
    }
    imgGauge = Bind<Image>(root, "Gauge/Fill");
    goHonor = Bind<Node>(root, "Honor");

    // Stamina and gauge stay at zero while heroes gather; LetGo fills both at departure.
    aCHero = {};
    nMemberCnt = 0;
    nTotalLv = 0;
    if (goHonor) goHonor->SetActive(false);
    if (objCampFire) objCampFire->SetActive(true);
    if (objMelody) objMelody->SetActive(false);
    bFeed = false;
    eFeedType = FeedType::None;
    eState = State::Idle;
    ulGold = 0;
    fMortality = 0;
    if (imgGauge) imgGauge->fillAmount = 0;
    if (txtLv) txtLv->SetText("0");
}

void ListItemDungeon::SetPosition(Vec2 pos) { node()->anchoredPosition = pos; }

void ListItemDungeon::SlideTo(Vec2 pos, float seconds) {
    // Two tweens would both write the card's position, so the running slide is dropped and the new
    // one starts from wherever the card stands.
    if (slide_ && slide_->IsActive()) slide_->Kill();
    slide_ = DoAnchorPos(node(), pos, seconds);
}

// Puts a hero into the next free slot; a null hero or a full card changes nothing. Slots fill
// without gaps, which lets the other loops run to nMemberCnt.
void ListItemDungeon::Add(Hero* hero) {
    if (!hero || nMemberCnt >= nMaxMemberCnt) return;
    const int n = nMemberCnt;
    Node* body = hero->node();
    // Inside the dungeon a hero can no longer be grabbed.
    body->tag = "Untagged";
    // The new parent comes before the slot position, because slots are layout positions on the
    // stage, not on the street.
    if (tfHeroes_) body->SetParent(tfHeroes_);
    hero->SetLayer("UI", true);
    body->localScale = {0.75f, 0.75f};
    hero->SetEventTrigger(false);
    hero->v3AnchoredPos(rtfStartPos[static_cast<std::size_t>(n)]);
    hero->SetOrder(nMaxMemberCnt - n);

    aCHero[static_cast<std::size_t>(n)] = hero;
    nTotalLv += hero->nLv;
    SetUILvText(nTotalLv);
    ++nMemberCnt;
    // The first hero to join carries the request bubble until Formation hands it to whoever leads.
    if (n == 0) CFeeding = Feeding::AttachTo(body);
    SortHeroes();

    bool tutorial = GVar::Instance()->isTuto;
    // The hero who fills the card starts the departure instead of waiting. In the tutorial a full
    // card goes on waiting until TutorialDungeonStart is called.
    if (nMemberCnt == nMaxMemberCnt && !tutorial) letGo_ = StartRoutine(LetGo());
    else hero->ActDungeonWait(n);
}

// Turns slot order into sibling order, reversed: with three members slot 2 becomes sibling 0 and
// slot 0 sibling 2. It has to run again whenever slots are added or permuted.
void ListItemDungeon::SortHeroes() {
    // A hero of a higher order (an earlier slot) stands in front.
    for (int k = 0; k < nMemberCnt; ++k)
        if (Hero* h = aCHero[static_cast<std::size_t>(nMemberCnt - 1 - k)]) h->node()->SetSiblingIndex(k);
}

void ListItemDungeon::SetUILvText(std::int32_t level) {
    if (!txtLv) return;
    float before = txtLv->PreferredWidth();
    txtLv->SetText(std::to_string(level));
    // The label gives way by half the change in width: a value that grows 20 units wider moves it
    // 10 to the left.
    if (txtLabelLv) txtLabelLv->node()->anchoredPosition.x -= (txtLv->PreferredWidth() - before) * 0.5f;
    // A punch still running is left to finish; the scale is set back to 1 only before a new one,
    // so quick joins don't pile up or cut it short.
    if (twPunchLevel && twPunchLevel->IsActive()) return;
    txtLv->node()->localScale = {1, 1};
    twPunchLevel = DoPunchScale(txtLv->node(), {1, 1}, 0.3f, 1, 0);
}

// ---- setting off ----------------------------------------------------------------------------------

Routine ListItemDungeon::LetGo() {
    // The state stays Idle during this wait, so only the routine handle tells that a departure is
    // already under way.
    HeroAction("Hurrah");
    PlayRandomSFX(SFXState::Hero_Go_1, 4);
    co_await Wait(kLetGoTime);
    if (objCampFire) objCampFire->SetActive(false);
    fTime = 0;
    fMortality = kMaxMortality;
    if (imgGauge) imgGauge->fillAmount = 1;
    bBreakTime = false;
    // The order must be settled before the walk, since ActWalk sends each hero to the rear
    // position of its slot.
    Formation();
    ActWalk(false);
}

// Reorders the slots from joining order to marching order: close fighters first, then ranged ones,
// each group as it joined. For Standoff, All, Melee, All the first pass takes slot 2, the second
// takes slot 1 to make a front of two, and the last takes 0 and 3, giving 2, 1, 0, 3.
void ListItemDungeon::Formation() {
    std::array<Hero*, nMaxMemberCnt> joined = aCHero;
    std::array<bool, nMaxMemberCnt> taken{};
    std::array<Hero*, nMaxMemberCnt> order{};
    int count = 0;
    auto take = [&](int i) {
        taken[static_cast<std::size_t>(i)] = true;
        order[static_cast<std::size_t>(count++)] = joined[static_cast<std::size_t>(i)];
    };
    for (int i = 0; i < nMemberCnt; ++i) {
        AttackType t = joined[static_cast<std::size_t>(i)]->eAtkType;
        if (t == AttackType::Melee || t == AttackType::None) take(i);
    }
    // A front of fewer than two is filled up by heroes who can do both.
    if (count <= 1) {
        for (int i = 0; i < nMemberCnt && count < 2; ++i) {
            Hero* h = joined[static_cast<std::size_t>(i)];
            if (taken[static_cast<std::size_t>(i)] || h->eAtkType != AttackType::All) continue;
            h->SetDungeonAtkType(AttackType::Melee);
            take(i);
        }
    }
    // Everyone left fights from a distance, including heroes who can do both but weren't needed in
    // front.
    for (int i = 0; i < nMemberCnt; ++i) {
        if (taken[static_cast<std::size_t>(i)]) continue;
        joined[static_cast<std::size_t>(i)]->SetDungeonAtkType(AttackType::Standoff);
        take(i);
    }
    aCHero = order;
    for (int k = 0; k < nMemberCnt; ++k) aCHero[static_cast<std::size_t>(k)]->SetOrder(nMaxMemberCnt - k);
    // The request bubble belongs over whoever now walks first.
    if (CFeeding && aCHero[0] && CFeeding->node()->parent() != aCHero[0]->node())
        CFeeding->node()->SetParent(aCHero[0]->node());
    SortHeroes();
}

void ListItemDungeon::HeroAction(const char* trigger) {
    for (int k = 0; k < nMemberCnt; ++k)
        if (Hero* h = aCHero[static_cast<std::size_t>(k)]; h && h->aniHero) h->aniHero->SetTrigger(trigger);
}

void ListItemDungeon::ActWalk(bool bWeaponChange) {
    eState = State::Walk;
    fTime = kWalkTime;
    if (!bFeed) {
        // The upper bound is excluded, so this draws 1 to 4. Each walk makes a new request until
        // the heroes have eaten; after that bFeed stops further ones.
        eFeedType = static_cast<FeedType>(Random::Range(1, 5));
        if (CFeeding) CFeeding->SetActive(eFeedType);
    }
    for (int k = 0; k < nMemberCnt; ++k) aCHero[static_cast<std::size_t>(k)]->ExploreDungeon(bWeaponChange);
    MoveHeroes(rtfRearPos, kMoveWalk);
}

// Sends every hero to its slot in `to` and lets OnArrived act by kind. The arrival count serves
// there as the slot number, so the two agree only while the tweens, started in slot order with one
// length, also finish in that order.
void ListItemDungeon::MoveHeroes(const std::array<Vec2, nMaxMemberCnt>& to, int kind) {
    // A new move replaces the last one: its late arrivals must not act on the new state.
    unsigned serial = ++moveSerial_;
    arrived_ = 0;
    for (int k = 0; k < nMemberCnt; ++k) {
        Hero* h = aCHero[static_cast<std::size_t>(k)];
        KillTweens(h->node());
        Vec2 target = to[static_cast<std::size_t>(k)];
        // In a fight `to` holds only for the ranged heroes; the others step up to the front
        // position of the same slot.
        if (kind == kMoveFight && h->eAtkType != AttackType::Standoff) target = rtfFrontPos[static_cast<std::size_t>(k)];
        FeedType feed = feeding_;
        DoAnchorPos(h->node(), target, kMoveTime)->OnComplete([this, serial, kind, feed] {
            if (serial != moveSerial_) return;
            OnArrived(kind, arrived_++, feed);
        });
    }
}

void ListItemDungeon::OnArrived(int kind, int k, FeedType feed) {
    // Release empties the card, and an index past the members must not reach a cleared slot.
    if (k < 0 || k >= nMemberCnt) return;
    Hero* h = aCHero[static_cast<std::size_t>(k)];
    switch (kind) {
        case kMoveFight: {
            // Heroes and props share the stage's layout space; a hero aims in its own world units.
            Vec2 monster = CMonster ? HeroMng::LayoutToWorld(CMonster->node()->anchoredPosition) : h->WorldPos();
            // The hero gets Attack as a callback, which is how its blows reach the monster without
            // it knowing the card.
            h->ActFight([this] { Attack(); }, monster);
            break;
        }
        case kMoveRest:
            h->ActDungeonBreakTime();
            if (k < 2) h->SetDirection(true);
            if (objCampFire) objCampFire->SetActive(true);
            break;
        case kMoveFeed:
            if (k < 2) h->SetDirection(true);
            if (feed == FeedType::Conch) {
                if (objMelody) objMelody->SetActive(true);
            } else if (objCampFire) {
                objCampFire->SetActive(true);
            }
            h->ActFeed(feed, k);
            // Only the last slot's arrival closes the request and marks the card as fed. From then
            // on ActWalk asks for nothing more and ExitGold doubles the gold.
            if (k == nMaxMemberCnt - 1) {
                eFeedType = FeedType::None;
                bFeed = true;
            }
            break;
        default: break;
    }
}

// ---- events ---------------------------------------------------------------------------------------

void ListItemDungeon::MeetMonster() {
    eState = State::MeetMonster;
    if (CMonster) CMonster->Create(Monster::Type::Monster);
}

void ListItemDungeon::Fight() {
    eState = State::Fight;
    fTime = Random::Range(kMinEvent, kMaxEvent);
    MoveHeroes(rtfRearPos, kMoveFight);
    // Gold is earned only for the stamina there is: with 5 left, a fight of 8 seconds and a total
    // level of 20, the loss is 5 and the gold 100, though the fight still lasts 8. Fractions are
    // cut off.
    float loss = std::min(fMortality, fTime);
    ulGold += BigInt(static_cast<std::int64_t>(loss * static_cast<float>(nTotalLv)));
    SetGauge(-loss, fTime);
}

void ListItemDungeon::Attack() {
    if (CMonster) CMonster->Hit();
}

void ListItemDungeon::FindTreasure() {
    eState = State::FindTreasure;
    if (CTreasure) CTreasure->Create();
}

void ListItemDungeon::Treasure() {
    eState = State::Treasure;
    float r = Random::Range(kMinEvent, kMaxEvent);
    // Unlike a fight's gold, this isn't limited by the stamina left: a draw of 6 at total level 20
    // gives 240 even when only 3 can be taken off.
    BigInt gold(static_cast<std::int64_t>(r * 2.0f * static_cast<float>(nTotalLv)));
    ulGold += gold;
    TicketData ticket;
    if (CUserInfo) {
        // The land and fame rates go into the ticket only. ulGold keeps the plain sum, because
        // ExitGold applies those rates to the whole of it later.
        BigInt reward = gold * BigInt(CUserInfo->GetProfitRateDueToLands());
        ticket.ulGold = reward + CUserInfo->GetProfitRateDueToFamePoint(reward);
    } else {
        ticket.ulGold = gold;
    }
    if (CTreasure) CTreasure->Acquire(ticket);
    if (CUserInfo) CUserInfo->SetDungeonTreasure(ticket);
    // The draw r sets gold and stamina loss, not the length; the event lasts kTreasureTime.
    fTime = kTreasureTime;
    HeroAction("Hurrah");
    SetGauge(-std::min(fMortality, r), kTreasureTime);
}

void ListItemDungeon::SetTrap() {
    eState = State::SetTrap;
    if (CTrap) CTrap->Create();
}

void ListItemDungeon::BeTrapped() {
    eState = State::BeTrapped;
    float r = Random::Range(kMinEvent, kMaxEvent);
    fTime = kTrapTime;
    for (int k = 0; k < nMemberCnt; ++k)
        if (Hero* h = aCHero[static_cast<std::size_t>(k)]; h->aniHero) h->aniHero->SetTrigger(Random::Range(0, 2) == 0 ? "Hold" : "Hurt");
    // A trap costs stamina like the other events but adds no gold. The loss is capped at what is
    // left, so stamina doesn't fall below zero.
    SetGauge(-std::min(fMortality, r), kTrapTime);
}

void ListItemDungeon::BreakTime() {
    eState = State::BreakTime;
    fTime = Random::Range(kMinEvent, kMaxEvent);
    MoveHeroes(rtfStartPos, kMoveRest);
    // A rest gives back twice its length in stamina.
    SetGauge(2 * fTime, fTime);
}

// Starts a stamina change that counts only when the tween ends: at 10 with a change of -4,
// fMortality reads 10 for t seconds and then 6. Code that decides by stamina must therefore call
// SettleGauge first. Without a gauge image the change is booked at once.
void ListItemDungeon::SetGauge(float fValue, float t) {
    // Any earlier change is booked first; otherwise its amount would be overwritten in gaugeDelta_
    // and lost.
    SettleGauge();
    gaugeDelta_ = fValue;
    float to = std::clamp((fMortality + fValue) / kMaxMortality, 0.0f, 1.0f);
    if (!imgGauge) {
        fMortality += fValue;
        return;
    }
    imgGauge->fillAmount = std::clamp(fMortality / kMaxMortality, 0.0f, 1.0f);
    gauge_ = DoFill(imgGauge, to, t);
    gauge_->OnComplete([this] {
        fMortality = std::max(fMortality + gaugeDelta_, 0.0f);
        gaugeDelta_ = 0;
        gauge_.reset();
    });
}

void ListItemDungeon::SettleGauge() {
    // Completing the tween, rather than killing it, lets its callback book the pending change.
    if (gauge_ && gauge_->IsActive()) gauge_->Complete();
    gauge_.reset();
}

bool ListItemDungeon::MortalityEmpty() const { return fMortality <= kMortalityEpsilon; }

void ListItemDungeon::AfterEvent() {
    // The event's clock and its gauge tween have the same length but are stepped apart, so the
    // tween may still be open when the clock runs out.
    SettleGauge();
    // This is the only way to the exit: a rest or a meal goes straight on to a walk, whatever the
    // stamina.
    if (MortalityEmpty()) SetExit();
    else ActWalk(true);
}

// ---- feeding --------------------------------------------------------------------------------------

bool ListItemDungeon::Feed(FeedType type) {
    // Only the food asked for is taken. ActWalk sets the request and the end of the walk clears
    // it, so a feed breaks off a walk, and a full new one follows the meal.
    if (type == FeedType::None || type != eFeedType) return false;
    eState = State::Feed;
    fTime = Random::Range(kMinEvent, kMaxEvent);
    feeding_ = type;
    MoveHeroes(rtfStartPos, kMoveFeed);
    PlayRandomSFX(SFXState::Hero_Feeding_1, 3);
    // The heroes' levels double as they eat; the card shows it at once.
    if (txtLv) txtLv->SetText(std::to_string(static_cast<std::int64_t>(nTotalLv) * 2));
    if (CFeeding) CFeeding->SetDisable();
    if (CUserInfo) {
        CUserInfo->UseUpFeedItem(type);
        // A tenth of the total level, cut to a whole number, plus 5: level 37 gives 3 + 5 = 8
        // points.
        CUserInfo->AcquireHonorPoint(static_cast<std::uint64_t>(static_cast<double>(nTotalLv) * 0.1) + 5);
    }
    if (goHonor) {
        goHonor->SetActive(true);
        // Scaling the node to its own scale changes nothing to see; the tween serves as a 0.3
        // second timer that hides it again.
        DoScale(goHonor, goHonor->localScale, 0.3f)->OnComplete([this] { goHonor->SetActive(false); });
    }
    return true;
}

// ---- the exit -------------------------------------------------------------------------------------

void ListItemDungeon::SetExit() {
    eState = State::Exit;
    fTime = kExitTime;
    for (int k = 0; k < nMemberCnt; ++k) aCHero[static_cast<std::size_t>(k)]->FinshDungeon();
}

// Works out the final sum without storing it: 100 gold, fed, with two kiosks goes 200, 800, 3200.
// The land rate then multiplies that, and the fame bonus is reckoned on the multiplied sum and
// added.
BigInt ListItemDungeon::ExitGold(std::int32_t nKioskCnt) const {
    BigInt gold = ulGold;
    if (bFeed) gold *= 2;
    for (std::int32_t i = 0; i < nKioskCnt; ++i) gold *= 4;
    if (CUserInfo) {
        gold *= BigInt(CUserInfo->GetProfitRateDueToLands());
        gold += CUserInfo->GetProfitRateDueToFamePoint(gold);
    }
    return gold;
}

void ListItemDungeon::Exiting() {
    eState = State::Exiting;
    GameMain* main = CDungeonMng ? CDungeonMng->CMain : nullptr;
    // This overwrites the plain sum with the multiplied one, so it may run only once per
    // expedition; leaving State::Exit just above sees to that.
    ulGold = ExitGold(main ? main->nKioskCnt : 0);
    HeroAction("Idle");
    // A slide up the list under way ends where it was going while the card shrinks.
    DoScale(node(), 0.0f, kExitingTime)->SetEase(Ease::InBack).OnComplete([this] { Release(); });
}

void ListItemDungeon::Release() {
    // The bubble hangs on the leading hero's node and would leave the dungeon with it.
    if (CFeeding) {
        CFeeding->node()->Destroy();
        CFeeding = nullptr;
    }
    for (int k = 0; k < nMemberCnt; ++k) {
        Hero* h = aCHero[static_cast<std::size_t>(k)];
        if (!h) continue;
        // A move's callback holds this card, so it is dropped before the hero goes.
        KillTweens(h->node());
        // Each hero is handed the whole sum, not a share of it.
        h->DungeonExit(ulGold);
    }
    aCHero = {};
    nMemberCnt = 0;
    // The card goes last, once its slots no longer point at heroes.
    if (CDungeonMng) CDungeonMng->DestroyDungeon(this);
}

// ---- the frame ------------------------------------------------------------------------------------

void ListItemDungeon::BGMove(float d) {
    if (!rtfBG) return;
    rtfBG->anchoredPosition.x -= d;
    // Adding one width back keeps the overshoot: with a width of 1000, -995 moved by 10 becomes
    // -1005 and then -5. One wrap per call is enough only while d stays below the width.
    if (rtfBG->anchoredPosition.x < -fScrollW) rtfBG->anchoredPosition.x += fScrollW;
}

void ListItemDungeon::Update(float dt) {
    if (!isWait) {
        // A long frame may end an event part way through: the rest of the frame goes to the next one.
        float left = dt;
        // Advance returns the time its state left unused, and 0 ends the loop. Time still left
        // after kMaxEventsPerFrame steps is dropped.
        for (int n = 0; left > 0 && n < kMaxEventsPerFrame; ++n) left = Advance(left);
    }
    // Whole frames: a state begun during this frame's step counts this frame.
    if (eState != shownState_) {
        shownState_ = eState;
        stateTime_ = 0;
    }
    stateTime_ += dt;
}

float ListItemDungeon::Scroll(float dt) { return kScrollStep * ReferenceFrames(dt); }

float ListItemDungeon::Advance(float dt) {
    // With 0.1 left and a step of 0.25 the clock falls to -0.15, and 0.15 goes to the next state.
    // The cap at dt matters in states without a clock, such as MeetMonster, where fTime may
    // already be below zero.
    fTime -= dt;
    // A timed state that ran out hands on what the frame overshot it by.
    const float rest = fTime < 0 ? std::min(-fTime, dt) : 0;
    switch (eState) {
        case State::Walk:
            // The background moves only for the part of the step that was still walking.
            BGMove(Scroll(dt - rest));
            if (fTime < 0) {
                // An unanswered request lapses with the walk, so no feed can break into the event
                // that follows.
                eFeedType = FeedType::None;
                if (CFeeding) CFeeding->SetDisable();
                int b = Random::Range(0, 100);
                SettleGauge();
                // Below kRestMortality one draw per expedition may bring a rest: 60 in 100 a
                // monster, 10 a treasure, 10 a trap, 20 a rest. The flag is set whatever comes, so
                // a missed rest isn't offered again. All other draws split 70, 15 and 15.
                if (fMortality < kRestMortality && !bBreakTime) {
                    bBreakTime = true;
                    if (b < 60) MeetMonster();
                    else if (b < 70) FindTreasure();
                    else if (b < 80) SetTrap();
                    else BreakTime();
                } else if (b < 70) {
                    MeetMonster();
                } else if (b < 85) {
                    FindTreasure();
                } else {
                    SetTrap();
                }
                return rest;
            }
            return 0;
        case State::MeetMonster: {
            // The monster stops in front of the heroes part way through the frame; the fight starts there.
            float used = dt;
            if (CMonster) {
                // The distance has to be measured before Move changes it. With 6 units to go, a
                // scroll of 10 and dt of 0.5, the approach uses 0.3 and the fight gets the other
                // 0.2.
                float way = CMonster->rtfMy->anchoredPosition.x - Monster::kStopX;
                float step = Scroll(dt);
                if (step > way) used = step > 0 ? dt * std::max(way, 0.0f) / step : 0;
            }
            BGMove(Scroll(used));
            if (CMonster && !CMonster->Move(Scroll(dt))) return 0;
            Fight();
            return CMonster ? dt - used : 0;
        }
        case State::Fight:
        case State::Treasure:
            if (fTime < 0) {
                bool fought = eState == State::Fight;
                if (CMonster) CMonster->SetDisable();
                if (CTreasure) CTreasure->SetDisable();
                if (fought) PlayRandomSFX(SFXState::Hero_Win_1, 3);
                AfterEvent();
                return rest;
            }
            return 0;
        case State::FindTreasure: {
            float spare = 0;
            // A result of 0 keeps the background scrolling, 2 starts the event, and anything else
            // waits with the background still. Without a treasure object the event starts at once.
            int r = CTreasure ? CTreasure->Move(Scroll(dt), dt, spare) : 2;
            if (r == 0) BGMove(Scroll(dt));
            if (r != 2) return 0;
            Treasure();
            return spare;
        }
        case State::SetTrap: {
            float spare = 0;
            int r = CTrap ? CTrap->Move(Scroll(dt), dt, spare) : 2;
            if (r == 0) BGMove(Scroll(dt));
            if (r != 2) return 0;
            BeTrapped();
            return spare;
        }
        case State::BeTrapped:
            // The trap is given the time of every step in this state, not one call at the end as
            // the monster and treasure are.
            if (CTrap) CTrap->SetDisable(dt);
            if (fTime < 0) {
                AfterEvent();
                return rest;
            }
            return 0;
        case State::BreakTime:
        case State::Feed:
            if (fTime < 0) {
                if (objMelody) objMelody->SetActive(false);
                if (objCampFire) objCampFire->SetActive(false);
                // No stamina is settled or checked here; a gauge change from the rest is booked at
                // the latest when this walk ends.
                ActWalk(false);
                return rest;
            }
            return 0;
        case State::Exit:
            // From here the shrink tween leads on to Release, so what the frame has left isn't
            // passed on.
            if (fTime < 0) Exiting();
            return 0;
        default: return 0;
    }
}

void ListItemDungeon::PlayRandomSFX(SFXState first, int count) {
    // Expeditions run on while another page is shown; only their voices are kept quiet.
    if (!CDungeonMng || !CDungeonMng->isActive || !CAdoMng) return;
    // Relies on the variants of a sound having consecutive enum numbers: a count of 4 picks
    // `first` or one of the three after it.
    CAdoMng->PlaySFX(static_cast<SFXState>(static_cast<int>(first) + Random::Range(0, count)));
}

// ---- tutorial -------------------------------------------------------------------------------------

void ListItemDungeon::TutorialDungeonStart() {
    // Idle alone isn't enough, as LetGo waits in that state; a second call would otherwise start a
    // second departure.
    if (eState == State::Idle && !IsRoutineRunning(letGo_)) letGo_ = StartRoutine(LetGo());
}

FeedType ListItemDungeon::IsTutorialFeeding() {
    if (!CFeeding || !CFeeding->shown()) return FeedType::None;
    // The question has a side effect: once a request is showing, the card is paused until
    // IsTutorialFeedState finds the meal begun and resumes it.
    WaitForTutorial(true);
    return CFeeding->eFeedingType;
}

bool ListItemDungeon::IsTutorialFeedState() {
    if (eState != State::Feed) return false;
    WaitForTutorial(false);
    return true;
}

void ListItemDungeon::WaitForTutorial(bool wait) {
    // Update then skips Advance, so fTime stands still, while stateTime_ goes on counting.
    isWait = wait;
    for (int k = 0; k < nMemberCnt; ++k)
        if (Hero* h = aCHero[static_cast<std::size_t>(k)]; h && h->aniHero) h->aniHero->speed = wait ? 0.0f : 1.0f;
}

// ---- automation -----------------------------------------------------------------------------------

void ListItemDungeon::Describe(Json& out) const {
    Json ids = Json::array();
    for (int k = 0; k < nMemberCnt; ++k)
        if (const Hero* h = aCHero[static_cast<std::size_t>(k)]) ids.push_back(h->nId);
    out["state"] = StateName(eState);
    out["heroes"] = std::move(ids);
    out["gold"] = bigint::ToDecimal(ulGold);
    out["stamina"] = fMortality;
    out["feed"] = eFeedType == FeedType::None ? Json(nullptr) : Json(FeedName(eFeedType));
    out["fed"] = bFeed;
    out["level"] = nTotalLv;
    // A state entered since the last Update reports 0, because stateTime_ still belongs to the one
    // before.
    out["stateTime"] = eState == shownState_ ? stateTime_ : 0.0f;
    out["path"] = PathOrNull(node());
    // Where a finger drops a feed on it: the middle of the part of the card in sight of the list.
    Rect r;
    bool visible = ReachableRect(node(), r);
    // With no part of the card in reach, the centre of its full rectangle is given, and `visible`
    // tells the two cases apart.
    if (!visible) r = node()->WorldRect();
    out["x"] = r.x + r.w / 2;
    out["y"] = r.y + r.h / 2;
    out["visible"] = visible;
}

}  // namespace qv
