// The tutorial: step presentation, the per-frame checks of the action steps, taps, the pointing hand,
// the steal-gold scene, the skip button and the end that hands the market to the player.
#include "popups/Tutorial.h"

#include <algorithm>
#include <string>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/UserInfo.h"
#include "heroes/DungeonMng.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "market/Kiosks.h"
#include "market/MapScroll.h"
#include "market/Merchandise.h"
#include "market/PageProduct.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
Tutorial* g_current = nullptr;

// Seconds of the message panel's pop and fold, of one pass of the pointing hand, of the held hero's
// lift and of each of its swings, and of the indicator's blink.
constexpr float kMsgPopTime = 0.4f;
constexpr float kMarkMoveTime = 1.0f;
constexpr float kHeroLiftTime = 0.5f;
constexpr float kHeroSwingTime = 0.3f;
constexpr float kTalkBlink = 0.5f;

// Game time runs three times as fast while the first customer walks to the counter, five times
// while a party gathers and while it explores, and stands still while the player reads about the
// walk home and at the farewell.
constexpr float kShoppingTimeScale = 3, kDungeonTimeScale = 5;

constexpr std::array<int, 12> kActionSteps{1, 6, 7, 11, 12, 13, 14, 18, 22, 25, 26, 29};

/// The ease of the hand's movement at each step that has one.
Ease MarkEase(int step) { return step == 6 || step == 13 || step == 22 ? Ease::Linear : Ease::OutSine; }
bool HasMarkMove(int step) { return step == 1 || step == 6 || step == 11 || step == 12 || step == 13 || step == 22; }

PageProduct* FirstShelf(const GameMain* main) {
    Kiosks* kiosk = main ? main->aCKiosks[0] : nullptr;
    return kiosk ? kiosk->CPageProduct : nullptr;
}
}  // namespace

Tutorial* Tutorial::Current() { return g_current; }

bool Tutorial::IsActionStep(int s) { return std::find(kActionSteps.begin(), kActionSteps.end(), s) != kActionSteps.end(); }

Tutorial* Tutorial::AttachTo(Node* panel) {
    Node* root = panel ? InstantiateLocalized(kTemplate, panel) : nullptr;
    if (!root) return nullptr;
    auto* tutorial = root->AddComponent<Tutorial>();
    // Taps anywhere on the layer's masks and message come here; the skip button keeps its own.
    root->AddComponent<PointerHandler>()->onClick = [tutorial](const PointerEvent&) { tutorial->OnPointerClick(); };
    return tutorial;
}

void Tutorial::Create(GameMain* main) {
    gameMain = main;
    g_current = this;
    CEventSystem = &Engine::Get().input();
    goMask.assign(kStepCount, nullptr);
    if (Node* masks = Bind<Node>(node(), "BGMask")) {
        if (masks->childCount() != kStepCount)
            Log::Warn("tutorial: \"BGMask\" holds " + std::to_string(masks->childCount()) + " masks instead of " +
                      std::to_string(kStepCount) + "; the steps without one show none");
        for (int i = 0; i < kStepCount && i < masks->childCount(); ++i) {
            goMask[static_cast<std::size_t>(i)] = masks->GetChild(i);
            masks->GetChild(i)->SetActive(false);
        }
    }
    rtfMsg = Bind<Node>(node(), "MsgArea/Msg");
    txtMsg = Bind<Text>(node(), "MsgArea/Msg/Text");
    rtfTalkSkip = Bind<Node>(node(), "MsgArea/Msg/TalkSkip");
    rtfMark = Bind<Node>(node(), "Mark");
    // The template lays the panel out around a text of its own height; every message keeps those margins.
    if (rtfMsg && txtMsg) {
        const float textH = txtMsg->node()->height();
        msgMargin_ = rtfMsg->height() - textH;
        textRaise_ = txtMsg->node()->anchoredPosition.y;
        if (rtfTalkSkip) talkGap_ = -rtfTalkSkip->anchoredPosition.y - textH * 0.5f;
    }
    node()->SetActive(true);
    if (rtfMsg) rtfMsg->SetActive(false);
    if (rtfMark) rtfMark->SetActive(false);
    step = 0;
    stepRoutine = StartRoutine(SetStep());
}

// ---- presenting a step -----------------------------------------------------------------------------

Routine Tutorial::SetStep() {
    CEventSystem->SetUiEnabled(false);
    MapScroll* map = gameMain ? gameMain->CMapScroll : nullptr;
    HeroMng* heroes = gameMain ? gameMain->CHeroMng : nullptr;
    switch (step) {
        case 0: case 19: case 23: case 27: case 30:
            co_await Wait(0.5f);
            break;
        case 1:
            co_await Wait(0.5f);
            if (map) map->MovedNextKiosk();
            co_await Wait(0.5f);
            break;
        case 2:
            // The new building bounces in and its first product arrives.
            co_await Wait(3.5f);
            break;
        case 17:
            // Three more customers, while the street slides on to the dungeon.
            for (int i = 0; i < 3; ++i) {
                co_await Wait(0.1f);
                if (heroes) heroes->SpawnHero();
            }
            co_await Wait(0.2f);
            for (int i = 0; i < 3; ++i) {
                if (map) map->MovedNextKiosk();
                co_await Wait(0.5f);
            }
            // The message shows the party the first customer starts. A quick player gets here
            // before that hero has walked into the dungeon: the street runs at the pace the party
            // gathers at after the tap until its card is there, then the message comes.
            if (!PartyCardShown()) {
                Engine::Get().timeScale = kDungeonTimeScale;
                co_await WaitUntil([this] { return PartyCardShown(); });
                Engine::Get().timeScale = 1;
            }
            break;
        case 20:
            // The party sets off and starts its first walk.
            co_await Wait(2.5f);
            break;
        default:
            break;
    }
    SetMsg();
    CEventSystem->SetUiEnabled(true);
    // Only this step's mask: a step reached without closing the message (29 to 30) leaves none behind.
    for (std::size_t i = 0; i < goMask.size(); ++i)
        if (goMask[i]) goMask[i]->SetActive(static_cast<int>(i) == step);
    if (!rtfMsg) co_return;
    if (msgTween_) msgTween_->Kill();
    rtfMsg->SetActive(true);
    rtfMsg->localScale = {1, 0};
    msgOpen_ = true;
    const int presented = step;
    msgTween_ = DoScale(rtfMsg, Vec2{1, 1}, kMsgPopTime);
    msgTween_->SetEase(Ease::OutBack).OnComplete([this, presented] {
        msgTween_.reset();
        OnMsgShown(presented);
    });
}

void Tutorial::OnMsgShown(int presented) {
    if (finished_) return;
    switch (presented) {
        case 1:
            // The player may have opened the kiosk while the message popped up.
            if (step != 1 || !rtfMark) break;
            rtfMark->SetActive(true);
            SetMarkMove();
            break;
        case 20:
            // Unless the party has been fed meanwhile (it would never walk on).
            if (step <= 22 && gameMain && gameMain->CDungeonMng) gameMain->CDungeonMng->WaitForTutorial(true);
            break;
        case 27: case 30:
            // Taps may have run on meanwhile; a steal-gold scene already playing keeps its time.
            if (presented == 27 && step >= 29) break;
            Engine::Get().timeScale = 0;
            if (gameMain && gameMain->CHeroMng) gameMain->CHeroMng->WaitForTutorial(true);
            break;
        default:
            break;
    }
}

void Tutorial::SetMsg() {
    if (!txtMsg) return;
    const std::string key = "Tuto_" + std::to_string(step);
    txtMsg->SetText(TextLocalization::GetLocalText(key));
    const float h = txtMsg->PreferredHeight();
    if (rtfMsg) rtfMsg->SetSize({rtfMsg->width(), h + msgMargin_});
    const bool action = IsActionStep(step);
    if (rtfTalkSkip) {
        rtfTalkSkip->anchoredPosition.y = -(talkGap_ + h * 0.5f);
        rtfTalkSkip->SetActive(!action);
    }
    talkSkipTime = 0;
    Node* text = txtMsg->node();
    text->SetSize({text->width(), h});
    text->anchoredPosition.y = action ? 0 : textRaise_;
}

void Tutorial::CloseMsgPopup() {
    if (markTween) markTween->Kill();
    markTween.reset();
    CEventSystem->SetUiEnabled(false);
    if (Node* mask = goMask[static_cast<std::size_t>(step)]) mask->SetActive(false);
    if (rtfMark) rtfMark->SetActive(false);
    msgOpen_ = false;
    if (!rtfMsg) return;
    // Folded to nothing, the panel stays where it is for the next message.
    if (msgTween_) msgTween_->Kill();
    msgTween_ = DoScale(rtfMsg, Vec2{1, 0}, kMsgPopTime);
    msgTween_->SetEase(Ease::InBack);
}

void Tutorial::AdvanceInPlace() {
    if (Node* mask = goMask[static_cast<std::size_t>(step)]) mask->SetActive(false);
    ++step;
    SetMsg();
    if (Node* mask = goMask[static_cast<std::size_t>(step)]) mask->SetActive(true);
}

// ---- the pointing hand -----------------------------------------------------------------------------

Node* Tutorial::LayoutNode(const std::string& path) const {
    Node* n = node()->Find(path);
    if (!n) Log::Once("tutorial-point-" + path, "tutorial: the template has no point \"" + path + "\"");
    return n;
}

Vec2 Tutorial::LayoutPoint(const std::string& path, Vec2 fallback) const {
    const Node* n = LayoutNode(path);
    return n ? n->anchoredPosition : fallback;
}

void Tutorial::SetMarkMove() {
    if (!rtfMark || !HasMarkMove(step)) return;
    const std::string at = "Marks/" + std::to_string(step) + "/";
    // At step 22 the hand starts from the button of the feed the party asked for. Each point is
    // anchored as what it points at is, so the hand finds it on any width of screen.
    const Node* from = LayoutNode(step == 22 ? at + "Start/" + FeedName(feedType) : at + "Start");
    const Node* to = LayoutNode(at + "Target");
    markFrom_ = from ? from->WorldPosition() : rtfMark->WorldPosition();
    markTo_ = to ? to->WorldPosition() : markFrom_;
    rtfMark->SetWorldPosition(markFrom_);
    MarkMoving(markTo_, kMarkMoveTime, MarkEase(step));
}

void Tutorial::MarkMoving(Vec2 targetPos, float endTime, Ease ease) {
    if (markTween) markTween->Kill();
    // Over and over for as long as the step lasts: each pass ends by starting the next.
    markTween = DoMove(rtfMark, targetPos, endTime);
    markTween->SetEase(ease).OnComplete([this] {
        markTween.reset();
        SetMarkMove();
    });
}

// ---- per frame -------------------------------------------------------------------------------------

bool Tutorial::MerchandiseOnSale() const {
    const PageProduct* shelf = FirstShelf(gameMain);
    if (!shelf || !merchandise) return false;
    return std::find(shelf->aCSale.begin(), shelf->aCSale.end(), merchandise) != shelf->aCSale.end();
}

bool Tutorial::PartyCardShown() const {
    const DungeonMng* dungeon = gameMain ? gameMain->CDungeonMng : nullptr;
    return !dungeon || !dungeon->aListItemDungeons.empty();
}

bool Tutorial::HeroAlive() const {
    const HeroMng* heroes = gameMain ? gameMain->CHeroMng : nullptr;
    if (!hero || !heroes) return false;
    const auto& all = heroes->heroes();
    return std::find(all.begin(), all.end(), hero) != all.end() && !hero->node()->destroyed();
}

void Tutorial::Update(float) {
    if (finished_) return;
    // The skip button has its own hit test: it answers while the UI takes no touches.
    Input& input = *CEventSystem;
    if (input.pointerDown()) TouchDown(input.position());
    else if (input.pointerUp()) TouchUp(input.position());
    if (finished_) return;

    Engine& engine = Engine::Get();
    Kiosks* kiosk = gameMain ? gameMain->aCKiosks[0] : nullptr;
    PageProduct* shelf = FirstShelf(gameMain);
    DungeonMng* dungeon = gameMain ? gameMain->CDungeonMng : nullptr;
    HeroMng* heroes = gameMain ? gameMain->CHeroMng : nullptr;
    PopupManager* popups = gameMain ? gameMain->CPopupMng : nullptr;
    switch (step) {
        case 1:
            if (kiosk && kiosk->bOpen()) {
                CloseMsgPopup();
                step = 2;
                stepRoutine = StartRoutine(SetStep());
            }
            break;
        case 6:
            if (Merchandise* m = shelf ? shelf->GetTutoMerchandise() : nullptr) {
                merchandise = m;
                CloseMsgPopup();
                step = 7;
                if (heroes) heroes->SpawnHero();
                engine.timeScale = kShoppingTimeScale;
            }
            break;
        case 7:
            // Taken off sale or merged away before anyone bought it, it waits: the skip is the way out.
            if (MerchandiseOnSale() && merchandise->isTutoSale) {
                step = 8;
                engine.timeScale = 1;
                stepRoutine = StartRoutine(SetStep());
            }
            break;
        case 11:
            if (!MerchandiseOnSale()) {
                merchandise = nullptr;
                AdvanceInPlace();
                SetMarkMove();
            }
            break;
        case 12:
            if (shelf && shelf->CheckTutoProects()) {
                AdvanceInPlace();
                SetMarkMove();
            }
            break;
        case 13:
            if (popups && popups->isTutoProductLvUp()) {
                CloseMsgPopup();
                step = 14;
                // The player closes the new product's window.
                CEventSystem->SetUiEnabled(true);
            }
            break;
        case 14:
            if (!popups || !popups->ActiveSelf()) {
                step = 15;
                stepRoutine = StartRoutine(SetStep());
            }
            break;
        case 18:
            if (dungeon && dungeon->IsTutorialCheckFull()) {
                step = 19;
                engine.timeScale = 1;
                stepRoutine = StartRoutine(SetStep());
            }
            break;
        case 22:
            if (dungeon && dungeon->IsTutorialFeedState()) {
                if (markTween) markTween->Kill();
                markTween.reset();
                if (rtfMark) rtfMark->SetActive(false);
                if (Node* mask = goMask[22]) mask->SetActive(false);
                step = 23;
                stepRoutine = StartRoutine(SetStep());
            }
            break;
        case 25:
            if (dungeon && dungeon->IsTutorialDungeonExit()) {
                step = 26;
                engine.timeScale = 1;
            }
            break;
        case 26:
            if (heroes && heroes->IsTutorialDungeonExit()) {
                step = 27;
                // From here on the message sits low, off the street where the heroes walk home.
                if (rtfMsg) rtfMsg->anchoredPosition.y = LayoutPoint("MsgArea/MsgLow", rtfMsg->anchoredPosition).y;
                stepRoutine = StartRoutine(SetStep());
            }
            break;
        case 29:
            if (HeroAlive() && hero->IsTutorialWalk()) {
                step = 30;
                stepRoutine = StartRoutine(SetStep());
            }
            break;
        default:
            break;
    }

    // The tap-to-continue indicator blinks in real time, so it still calls while game time stands still.
    if (!IsActionStep(step) && rtfTalkSkip) {
        talkSkipTime += engine.unscaledDeltaTime();
        if (talkSkipTime > kTalkBlink) {
            talkSkipTime = 0;
            rtfTalkSkip->SetActive(!rtfTalkSkip->activeSelf());
        }
    }
}

void Tutorial::OnPointerClick() {
    if (finished_) return;
    DungeonMng* dungeon = gameMain ? gameMain->CDungeonMng : nullptr;
    switch (step) {
        case 0: case 16:
            CloseMsgPopup();
            ++step;
            stepRoutine = StartRoutine(SetStep());
            break;
        case 2: case 3: case 4: case 5: case 8: case 9: case 10: case 15: case 20: case 21: case 23: case 27: case 28:
            AdvanceInPlace();
            switch (step) {
                case 6: case 11:
                    if (rtfMark) rtfMark->SetActive(true);
                    SetMarkMove();
                    break;
                case 21:
                    feedType = dungeon ? dungeon->IsTutorialFeeding() : FeedType::None;
                    break;
                case 22:
                    if (UserInfo* user = UserInfo::Instance()) user->SetTutoFeedCnt(feedType);
                    if (rtfMark) rtfMark->SetActive(true);
                    SetMarkMove();
                    break;
                case 29:
                    CEventSystem->SetUiEnabled(false);
                    hero = gameMain && gameMain->CHeroMng ? gameMain->CHeroMng->TutorialStealGold() : nullptr;
                    SetHeroStealGold();
                    break;
                default:
                    break;
            }
            break;
        case 17: case 24:
            CloseMsgPopup();
            ++step;
            Engine::Get().timeScale = kDungeonTimeScale;
            break;
        case 19:
            CloseMsgPopup();
            step = 20;
            if (dungeon) dungeon->TutorialDungeonStart();
            stepRoutine = StartRoutine(SetStep());
            break;
        case 30:
            Finish();
            break;
        default:
            break;
    }
}

// ---- the steal-gold scene --------------------------------------------------------------------------

void Tutorial::SetHeroStealGold() {
    Engine::Get().timeScale = 1;
    if (gameMain && gameMain->CHeroMng) gameMain->CHeroMng->WaitForTutorial(false);
    if (!HeroAlive()) return;
    hero->TutorialGrab();
    heroTweener = DoAnchorPos(hero->node(), LayoutPoint("Street/Hold", hero->v3AnchoredPos()), kHeroLiftTime);
    heroTweener->SetEase(Ease::InSine).OnComplete([this] { ShakeHero(0, false); });
}

void Tutorial::ShakeHero(int swing, bool isNext) {
    heroTweener.reset();
    if (finished_ || !HeroAlive()) return;
    if (isNext) {
        hero->TutorialThrow();
        return;
    }
    // One shake at the start of every swing; the swing after the last one ends in the throw.
    const bool done = hero->TutorialShake(swing == 1);
    const Vec2 to = LayoutPoint(swing == 0 ? "Street/Swing" : "Street/Hold", hero->v3AnchoredPos());
    heroTweener = DoAnchorPos(hero->node(), to, kHeroSwingTime);
    heroTweener->SetEase(Ease::InSine).OnComplete([this, swing, done] { ShakeHero(1 - swing, done); });
}

// ---- the skip button -------------------------------------------------------------------------------

namespace {
bool SkipUnder(Vec2 pos) {
    for (const Input::Hit& hit : Engine::Get().input().RaycastUI(pos))
        if (hit.tag == Tutorial::kSkipTag) return true;
    return false;
}
}  // namespace

void Tutorial::TouchDown(Vec2 pos) {
    CPointer = pos;
    isTutoSkip = SkipUnder(pos);
}

void Tutorial::TouchUp(Vec2 pos) {
    const bool began = isTutoSkip;
    isTutoSkip = false;
    if (!began || !SkipUnder(pos)) return;
    StopRoutine(stepRoutine);
    if (heroTweener) heroTweener->Kill();
    heroTweener.reset();
    if (markTween) markTween->Kill();
    markTween.reset();
    Finish();
}

// ---- the end ---------------------------------------------------------------------------------------

void Tutorial::RestoreGame() {
    Engine::Get().timeScale = 1;
    CEventSystem->SetUiEnabled(true);
    if (!gameMain) return;
    if (gameMain->CHeroMng) gameMain->CHeroMng->WaitForTutorial(false);
    if (DungeonMng* dungeon = gameMain->CDungeonMng) {
        // A party paused for its snack walks on; a full party still waiting for the word sets off.
        dungeon->WaitForTutorial(false);
        if (dungeon->IsTutorialCheckFull()) dungeon->TutorialDungeonStart();
    }
    // A hero held up by the steal-gold scene is let go rather than left hanging in the air.
    if (HeroAlive() && hero->eState == Hero::State::GRAB && !hero->bOnThrow) hero->TutorialThrow();
}

void Tutorial::Finish() {
    if (finished_) return;
    finished_ = true;
    // Over at once for everybody who asks, though the layer goes only at the end of the frame.
    if (g_current == this) g_current = nullptr;
    StopAllRoutines();
    for (TweenRef* t : {&msgTween_, &markTween, &heroTweener}) {
        if (*t) (*t)->Kill();
        t->reset();
    }
    if (gameMain && gameMain->CMapScroll) gameMain->CMapScroll->MovedKiosk(0);
    if (Node* top = Engine::Get().scene().Find("UI/Canvas/Panel/TopUI")) top->SetActive(true);
    RestoreGame();
    GVar::Instance()->isTuto = false;
    if (UserInfo* user = UserInfo::Instance()) user->TuturialFinish();
    node()->Destroy();
}

void Tutorial::OnDestroy() {
    if (g_current == this) g_current = nullptr;
    if (finished_) return;
    // The scene went away mid-tutorial (a restart through the title): the next start runs it again
    // from step 0, and meanwhile nothing stays frozen or deaf.
    finished_ = true;
    Engine::Get().timeScale = 1;
    if (CEventSystem) CEventSystem->SetUiEnabled(true);
    GVar::Instance()->isTuto = false;
}

// ---- automation ------------------------------------------------------------------------------------

bool Tutorial::WaitsForTap() const {
    return !finished_ && msgOpen_ && !IsActionStep(step) && CEventSystem && CEventSystem->uiEnabled();
}

void Tutorial::Describe(Json& out) const {
    auto point = [](Vec2 p) { return Json{{"x", p.x}, {"y", p.y}}; };
    Json mark = nullptr;
    if (rtfMark && IsShown(rtfMark)) {
        const Vec2 p = rtfMark->WorldPosition();
        mark = {{"x", p.x}, {"y", p.y}, {"from", point(markFrom_)}, {"to", point(markTo_)}};
    }
    Json message = nullptr;
    if (msgOpen_ && rtfMsg) {
        const Rect r = rtfMsg->WorldRect();
        message = {{"x", r.x + r.w / 2}, {"y", r.y + r.h / 2}};
    }
    Json controls = Json::object();
    if (msgOpen_) AddControl(controls, "layer", rtfMsg);
    AddControl(controls, "skip", node()->Find("Skip"));
    out = {{"step", step},
           {"waitsFor", WaitsForTap() ? "tap" : "action"},
           {"text", msgOpen_ && txtMsg ? txtMsg->text() : std::string()},
           {"message", std::move(message)},
           {"mark", std::move(mark)},
           {"timeScale", Engine::Get().timeScale},
           {"controls", std::move(controls)}};
}

}  // namespace qv
