// The intro cutscene's script player, its events and its hand-over to the market.
#include "popups/intro/IntroMain.h"

#include <utility>

#include "game/GVar.h"
#include "game/SceneLoader.h"
#include "game/Title.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/intro/Frog.h"
#include "popups/intro/Heroin.h"
#include "popups/intro/IntroMap.h"
#include "popups/intro/Rabbit.h"
#include "presentation/AudioManager.h"
#include "presentation/FxManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Plays a cutscene from a table of rows. Start binds the scene and calls SetTake, which plays one
// row and moves the index on; a row's last callback, or the player's tap on a talk line, calls
// SetTake again, so the story is a chain of tweens, routines and actor callbacks with no central
// wait. Update adds only what runs beside a row: the growl's shake, the blinking marker, the eyes
// and the back key. A scene end row, or the end of the table, leads to SceneEnd, which loads the
// main scene.
IntroMain* g_intro = nullptr;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClearWhite{1, 1, 1, 0};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kClearBlack{0, 0, 0, 0};

// A null node gives a null component, so a layout without one of the actors still plays; the code
// that uses these pointers tests them and takes a shorter path.
template <class T>
T* AttachTo(Node* n) {
    if (!n) return nullptr;
    if (T* existing = n->GetComponent<T>()) return existing;
    return n->AddComponent<T>();
}

float MarkX(Node* root, const std::string& path, float fallback) {
    Node* mark = root ? root->Find(path) : nullptr;
    if (!mark) {
        Log::Once("intro-mark:" + path, "intro: the layout has no mark " + path + "; " + std::to_string(fallback) + " is used");
        return fallback;
    }
    return mark->anchoredPosition.x;
}
}  // namespace

IntroMain* IntroMain::Current() { return g_intro; }

IntroMain* IntroMain::CreateScene() {
    Scene& scene = Engine::Get().scene();
    Node* main = scene.AddRoot("Main");
    Node* ui = scene.AddRoot("UI");
    // Both templates are needed: if either fails, both roots are destroyed, so no half-built intro
    // stays behind, and the caller gets null.
    if (!InstantiateLocalized(kMainTemplate, main) || !InstantiateLocalized(kUITemplate, ui)) {
        Log::Error("intro: its templates are missing; the market opens instead");
        main->Destroy();
        ui->Destroy();
        return nullptr;
    }
    auto* intro = main->AddComponent<IntroMain>();
    intro->Start();
    return intro;
}

void IntroMain::BindScene() {
    Scene& scene = Engine::Get().scene();
    Node* main = scene.Root("Main");
    Node* ui = scene.Root("UI");
    rtfMyPanel = Bind<Node>(main, "Canvas/Stage");
    // Read before a growl can jolt the stage. Update offsets the stage from this position and
    // GrowlEventCutOut puts it back there.
    if (rtfMyPanel) stageRest_ = rtfMyPanel->anchoredPosition;
    objInfoCenter = Bind<Node>(main, "Canvas/Stage/World/Map/Panel/InfoCenter");
    CIntroMap = AttachTo<IntroMap>(Bind<Node>(main, "Canvas/Stage/World/Map"));
    CHeroin = AttachTo<Heroin>(Bind<Node>(main, "Canvas/Stage/World/Actors/Heroin"));
    CRabbit[0] = AttachTo<Rabbit>(Bind<Node>(main, "Canvas/Stage/World/Actors/Rabbit"));
    CRabbit[1] = AttachTo<Rabbit>(Bind<Node>(main, "Canvas/Stage/World/Actors/Rabbit2"));
    CFrog = AttachTo<Frog>(Bind<Node>(main, "Canvas/Stage/World/Map/Panel/Frog"));
    objGree = Bind<Node>(main, "Canvas/Stage/World/Map/Panel/Growl/Gree");
    rtfGree = Bind<Node>(main, "Canvas/Stage/World/Map/Panel/Growl/Gree/Burst");

    rtfHeroin = Bind<Node>(ui, "Canvas/Talk/Heroin");
    rtfRabbit[0] = Bind<Node>(ui, "Canvas/Talk/Rabbit");
    rtfRabbit[1] = Bind<Node>(ui, "Canvas/Talk/Rabbit2");
    imgFace = Bind<Image>(ui, "Canvas/Talk/Heroin/Face");
    imgRabbitFace[0] = Bind<Image>(ui, "Canvas/Talk/Rabbit/Face");
    imgRabbitFace[1] = Bind<Image>(ui, "Canvas/Talk/Rabbit2/Face");
    objUIHat = Bind<Node>(ui, "Canvas/Talk/Rabbit/Hat");
    txtName = Bind<Text>(ui, "Canvas/Talk/Box/Name/Text");
    txtTalk = Bind<Text>(ui, "Canvas/Talk/Box/Line");
    objTalkSkip = Bind<Node>(ui, "Canvas/Talk/Box/Next");
    imgTalkCut = Bind<Image>(ui, "Canvas/TalkCut");
    imgIntroCut = Bind<Image>(ui, "Canvas/IntroCut");
    tapArea_ = Bind<Node>(ui, "Canvas/Tap");
    // The face numbers used further down are these suffixes: SetHeroinPortrait(4) shows
    // heroine_face_4.
    for (std::size_t k = 0; k < sprFace.size(); ++k) sprFace[k] = "Images/Intro/heroine_face_" + std::to_string(k);
    for (std::size_t k = 0; k < sprRabbitFace.size(); ++k) sprRabbitFace[k] = "Images/Intro/rabbit_face_" + std::to_string(k);
    if (tapArea_) {
        auto* handler = AttachTo<PointerHandler>(tapArea_);
        handler->onPointerDown = [this](const PointerEvent&) { OnTap(); };
    }
}

void IntroMain::Start() {
    g_intro = this;
    Scene& scene = Engine::Get().scene();
    CAdoMng = AudioManager::Instance();
    BindScene();

    // Phones match the layout's width, tablets its height; each has its own places for the portraits.
    GVar* gvar = GVar::Instance();
    for (const char* path : {"Main/Canvas", "UI/Canvas"}) {
        Node* n = scene.Find(path);
        if (Canvas* canvas = n ? n->GetComponent<Canvas>() : nullptr)
            canvas->match = gvar->isTablet ? Canvas::Match::Height : Canvas::Match::Width;
    }
    Node* layout = scene.Find(gvar->isTablet ? "UI/Canvas/Layout/Tablet" : "UI/Canvas/Layout/Phone");
    // Index 0 is the place out of view, where SlideOut sends a portrait, and index 1 the place
    // where TalkLines brings it. With the fallbacks the heroine's portrait slides from -545 to
    // -250, 295 units to the right, and a rabbit's from 490 to 240, 250 units to the left.
    fHeroinPos = {MarkX(layout, "HeroinOut", -545), MarkX(layout, "HeroinIn", -250)};
    fRabbitPos = {MarkX(layout, "RabbitOut", 490), MarkX(layout, "RabbitIn", 240)};
    if (rtfHeroin) rtfHeroin->anchoredPosition.x = fHeroinPos[0];
    for (Node* panel : rtfRabbit)
        if (panel) panel->anchoredPosition.x = fRabbitPos[0];
    if (rtfRabbit[1]) rtfRabbit[1]->SetActive(false);

    introTake.clear();
    // An empty table needs no branch of its own here: SetTake finds index 0 already past the end
    // and goes to SceneEnd.
    if (!GVar::LoadTable(kScript, introTake) || introTake.empty())
        Log::Error(std::string("intro: the script ") + kScript + " is missing or empty; the intro ends at once");

    if (objInfoCenter) objInfoCenter->SetActive(false);
    for (Rabbit* rabbit : CRabbit)
        if (rabbit) rabbit->Disable();
    if (CFrog) CFrog->node()->SetActive(false);
    if (objGree) objGree->SetActive(false);
    if (objTalkSkip) objTalkSkip->SetActive(false);
    if (CIntroMap) CIntroMap->Create();
    FxManager::instance()->Init();
    nRabbitIdx = 0;
    if (CHeroin) CHeroin->Create();
    if (CRabbit[0]) CRabbit[0]->Create();
    nIdx = 0;
    // 0 is no speaker, so PanelOf gives null for it and the SlideOut before the first line does
    // nothing.
    nPreCharacter = 0;
    isClick = false;
    SetHeroinPortrait(0);
    SetName("");
    SetTake();
    CAdoMng->SetScene(SceneState::Intro);

    if (imgIntroCut) {
        imgIntroCut->node()->SetActive(true);
        // The cover takes raycasts only for the opening fade. The first row is already under way
        // beneath it, since SetTake ran above.
        imgIntroCut->raycastTarget = true;
        DoColor(imgIntroCut, kClearBlack, kOpenFade)->OnComplete([this] { imgIntroCut->raycastTarget = false; });
    }
}

// The row on stage is the one before nIdx, because SetTake moves the index on before it plays a
// row. Null until the first row has been taken.
const IntroData* IntroMain::CurrentRow() const {
    if (nIdx <= 0 || nIdx > static_cast<std::int32_t>(introTake.size())) return nullptr;
    return &introTake[static_cast<std::size_t>(nIdx - 1)];
}

// Takes the next row and hands it to its handler. It must be called once for each finished row: a
// second call would start the following row while the first one's tweens and callbacks are still
// running, and a missing call would stop the story.
void IntroMain::SetTake() {
    silentLine_ = false;
    if (nIdx < 0 || nIdx >= static_cast<std::int32_t>(introTake.size())) {
        // The script ran out before its scene end row: the intro ends as that row would end it.
        if (!isClick && !introTake.empty())
            Log::Error("intro: the script has no scene end after row " + std::to_string(nIdx - 1) + "; it ends here");
        nTakeType = SceneEndRow;
        SceneEnd();
        return;
    }
    const IntroData& row = introTake[static_cast<std::size_t>(nIdx)];
    nTakeType = row.Type;
    // Moved on before the handler runs, so that nIdx - 1 names the playing row in the logs and the
    // dump: row 0 plays with nIdx at 1.
    ++nIdx;
    switch (row.Type) {
        case TalkLine: TalkLines(row); break;
        case Event: SetEventAction(row.Action); break;
        case SceneStartRow: SceneStart(); break;
        case SceneChangeRow: SceneChange(); break;
        case SceneEndRow: SceneEnd(); break;
        default: SkipRow("its type " + std::to_string(row.Type) + " is none of 1 to 5"); break;
    }
}

void IntroMain::SkipRow(const std::string& why) {
    const IntroData* row = CurrentRow();
    Log::Error("intro: row " + std::to_string(nIdx - 1) + " (ID " + std::to_string(row ? row->ID : 0) + ") cannot play: " +
               why + "; the story goes on with the next row");
    StartRoutine(After(0, [this] { SetTake(); }));
}

// The step is taken by value so that it lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle once the wait suspends.
Routine IntroMain::After(float seconds, std::function<void()> step) {
    co_await Wait(seconds);
    step();
}

// Both rabbit ids give the panel of the rabbit now on stage: nRabbitIdx picks it, not the id. It
// is 0 until SceneChange sets it to 1.
Node* IntroMain::PanelOf(std::int32_t character) const {
    if (character == kHeroine) return rtfHeroin;
    if (character == kRabbit || character == kRabbit2) return rtfRabbit[static_cast<std::size_t>(nRabbitIdx)];
    return nullptr;
}

void IntroMain::SlideOut(std::int32_t character, bool resetFace) {
    Node* panel = PanelOf(character);
    if (!panel) return;
    const bool heroine = character == kHeroine;
    KillTweens(panel);
    auto slide = DoAnchorPosX(panel, heroine ? fHeroinPos[0] : fRabbitPos[0], kPanelSlide);
    // The face goes back to normal only once the portrait has left, so the change is not seen in
    // it. The same call puts the actor on the stage back to idle, which is why events pass false:
    // they pose the actors themselves.
    if (resetFace)
        slide->OnComplete([this, heroine] {
            if (heroine) SetHeroinFace("Normal");
            else SetRabbitFace("Normal");
        });
}

void IntroMain::TalkLines(const IntroData& row) {
    const std::int32_t who = row.Character;
    if (who != nPreCharacter) {
        SlideOut(nPreCharacter, true);
        nPreCharacter = who;
    }
    // From here until the panel has arrived twTalk is null, and TouchDown does nothing in that
    // state, so a tap during the slide cannot skip a line that has not been shown.
    twTalk.reset();
    SetName("");
    if (txtTalk) txtTalk->SetText("");
    Node* panel = PanelOf(who);
    if (!panel) {
        // Nobody to show: the line stays empty, and a tap moves on rather than leaving the player stuck.
        Log::Error("intro: row " + std::to_string(nIdx - 1) + " (ID " + std::to_string(row.ID) + ") is spoken by " +
                   std::to_string(who) + ", who is none of the heroine (2) and the rabbits (3, 4); a tap moves on");
        silentLine_ = true;
        return;
    }
    const bool heroine = who == kHeroine;
    KillTweens(panel);
    // The slide runs even when the speaker has not changed, because an event in between sends the
    // portrait out without clearing nPreCharacter. The texts are looked up now and captured by
    // value, since the typing starts only when the slide ends.
    DoAnchorPosX(panel, heroine ? fHeroinPos[1] : fRabbitPos[1], kPanelSlide)
        ->OnComplete([this, heroine, name = TextLocalization::GetLocalText(row.Name),
                      line = TextLocalization::GetLocalText(row.Description), action = row.Action] {
            SetName(name);
            if (txtTalk) twTalk = DoText(txtTalk, line, kTyping);
            if (heroine) SetHeroinFace(action);
            else SetRabbitFace(action);
        });
}

void IntroMain::SetName(const std::string& name) {
    if (!txtName) return;
    txtName->SetText(name);
    // An empty plate is no name at all: it goes with its text.
    if (Node* plate = txtName->node()->parent()) plate->SetActive(!name.empty());
}

// A tap has three outcomes. With no typing tween it moves on if the line has nobody to speak it,
// and is ignored while the panel slides. During typing it completes the text. After typing it
// takes the next row, so an impatient player needs two taps for a line.
void IntroMain::TouchDown() {
    if (!twTalk) {
        if (silentLine_) SetTake();
        return;
    }
    if (twTalk->IsActive()) {
        twTalk->Complete();
        return;
    }
    SetTake();
}

// True just when a tap would take the next row instead of completing the text or being ignored;
// its conditions must stay in step with OnTap and TouchDown.
bool IntroMain::ReadyForNext() const {
    if (isClick || nTakeType != TalkLine || (objGree && objGree->activeSelf())) return false;
    return silentLine_ || (twTalk && !twTalk->IsActive());
}

void IntroMain::OnTap() {
    // Taps count only on a talk line, and not while a growl shakes the stage.
    if (nTakeType != TalkLine || (objGree && objGree->activeSelf())) return;
    TouchDown();
}

void IntroMain::Update(float dt) {
    // An active growl takes over the whole update: the marker, the back key and the eyes stand
    // still until GrowlEventCutOut hides it.
    if (objGree && objGree->activeSelf()) {
        fEventTime += dt;
        if (fEventTime > kGrowlJitter) {
            fEventTime = 0;
            const float r = Random::Range(0.7f, 1.2f);
            if (rtfGree) {
                // The jolts scale the burst, a child of objGree, while the growth tween scales
                // objGree itself, so neither overwrites the other.
                rtfGree->localScale = {r, r};
                rtfGree->rotation = static_cast<float>(Random::Range(-15, 15));
                rtfGree->anchoredPosition = {static_cast<float>(Random::Range(-40, -30)),
                                             static_cast<float>(Random::Range(-10, 18))};
            }
            if (rtfMyPanel)
                rtfMyPanel->anchoredPosition = stageRest_ + Vec2{Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)};
        }
        return;
    }
    if (nTakeType != TalkLine) {
        if (objTalkSkip && objTalkSkip->activeSelf()) objTalkSkip->SetActive(false);
        return;
    }
    fMarkTime += dt;
    if (fMarkTime > kMarkBlink) {
        fMarkTime = 0;
        if (objTalkSkip) objTalkSkip->SetActive(!objTalkSkip->activeSelf());
    }
    // The back key counts as a tap, and the two early returns above hold it to the same limits as
    // OnTap.
    if (Engine::Get().input().backPressed()) TouchDown();
    fFaceTime += dt;
    // Only portraits 0 and 1 alternate. The angry, sad and surprised ones stay until an action
    // sets another, and SetHeroinPortrait restarts the timer at each change.
    if (nHeroFaceIdx == 0 && fFaceTime > kEyesOpen) SetHeroinPortrait(1);
    else if (nHeroFaceIdx == 1 && fFaceTime > kEyesClosed) SetHeroinPortrait(0);
}

void IntroMain::SetHeroinPortrait(std::int32_t face) {
    nHeroFaceIdx = face;
    fFaceTime = 0;
    if (imgFace && face >= 0 && face < static_cast<std::int32_t>(sprFace.size()))
        imgFace->SetSprite(sprFace[static_cast<std::size_t>(face)]);
}

// Sets the portrait and the stage pose together, but some actions touch just one. "Angry_1", "Sad"
// and "Surprise" change the portrait and leave the pose; "Absurd", "No_Action" and the talk poses
// for other words leave the portrait as it was.
void IntroMain::SetHeroinFace(std::string_view action) {
    if (!CHeroin) return;
    if (action == "Normal") {
        SetHeroinPortrait(0);
        CHeroin->SetIdle();
    } else if (action == "Question") {
        SetHeroinPortrait(0);
        CHeroin->SetQuestion();
    } else if (action == "Angry") {
        SetHeroinPortrait(4);
        CHeroin->SetAngry();
    } else if (action == "Angry_1") {
        SetHeroinPortrait(4);
    } else if (action == "Sad") {
        SetHeroinPortrait(5);
    } else if (action == "Surprise") {
        SetHeroinPortrait(2);
    } else if (action == "Absurd") {
        CHeroin->SetEmbarrassed();
    } else if (action == "No_Action") {
        CHeroin->SetNoAction();
    } else {
        CHeroin->SetTalk();
    }
}

void IntroMain::SetRabbitFace(std::string_view action) {
    Rabbit* rabbit = CRabbit[static_cast<std::size_t>(nRabbitIdx)];
    Image* face = imgRabbitFace[static_cast<std::size_t>(nRabbitIdx)];
    // The face is an image of its own that "Normal" hides again, so showing one has to activate
    // its node as well as set the sprite.
    auto show = [&](std::size_t sprite) {
        if (!face) return;
        face->node()->SetActive(true);
        face->SetSprite(sprRabbitFace[sprite]);
    };
    if (action == "Normal") {
        if (face) face->node()->SetActive(false);
        if (rabbit) rabbit->SetIdle();
    } else if (action == "Angry") {
        show(0);
        if (rabbit) rabbit->SetAngry();
    } else if (action == "Hat_Lost" || action == "Surprise") {
        show(1);
    } else if (rabbit) {
        rabbit->SetTalk();
    }
}

// Only the sign of alpha counts: above 0 the cover fades to opaque white, otherwise to clear.
// Without the image, done still runs after the same seconds, so callers can rely on it to continue
// the story.
void IntroMain::FadeTalkCut(float alpha, float seconds, std::function<void()> done) {
    if (!imgTalkCut) {
        if (done) StartRoutine(After(seconds, std::move(done)));
        return;
    }
    imgTalkCut->node()->SetActive(true);
    // A new fade takes over from one still running (the build fades the cover out as it fades in).
    KillTweens(imgTalkCut->node());
    auto fade = DoColor(imgTalkCut, alpha > 0 ? kWhite : kClearWhite, seconds);
    if (done) fade->OnComplete(std::move(done));
}

// ---- events ------------------------------------------------------------------------------------------

void IntroMain::SetEventAction(const std::string& action) {
    SetName("");
    if (txtTalk) txtTalk->SetText("");
    SlideOut(nPreCharacter, false);
    FadeTalkCut(1, kTalkCutFade);
    Rabbit* rabbit = CRabbit[static_cast<std::size_t>(nRabbitIdx)];
    if (action == "Growl_Dungeon") {
        if (CIntroMap) CIntroMap->GrowlEventToMove(kGrowlLurch, [this] { GrowlEventEndMove(); });
        else GrowlEventEndMove();
    } else if (action == "Growl_Dungeon_2") {
        CAdoMng->PlaySFX(SFXState::Grrrr);
        if (objGree) {
            if (Node* place = objGree->parent()->Find("Gree2"))
                objGree->anchoredPosition = place->anchoredPosition;
            objGree->localScale = {0, 0};
            // Activating the growl also starts the shake in Update and stops taps from counting.
            // The scale is zeroed first so that it grows from nothing.
            objGree->SetActive(true);
            DoScale(objGree, 1.0f, kGrowlGrow)->OnComplete([this] { GrowlDungone2CutIn(); });
        } else {
            GrowlDungone2CutIn();
        }
    } else if (action == "Disappear") {
        // The rabbit's run has no handler: the heroine's chase, begun kChaseDelay later, is what
        // ends the event when she arrives.
        if (rabbit) rabbit->ToMoveRun(kThiefRun, kThiefRunSpeed);
        StartRoutine(After(kChaseDelay, [this] {
            if (CIntroMap) CIntroMap->DisappearToMove();
            if (!CHeroin) {
                DisappearCutIn();
                return;
            }
            CHeroin->Face(-1);
            CHeroin->ToMoveRun(kChaseRun, kChaseRunSpeed, [this] { DisappearCutIn(); });
        }));
    } else if (action == "Appear") {
        if (!rabbit) {
            AppearCutIn();
            return;
        }
        // It comes back the way it ran, so it walks facing that way.
        rabbit->Face(1);
        rabbit->ToMoveWalk(kReturnWalk, [this] { AppearCutIn(); });
    } else if (action == "Build_InfoCenter") {
        BuildInfoCenter();
    } else if (action == "Frog_Appear") {
        if (rabbit) {
            rabbit->Face(-1);
            rabbit->ToMoveRun(kFleeRun, kFleeRunSpeed);
        }
        // The rabbit flees at once and nobody waits for it. The heroine's pose follows after
        // kFrogFright, and the map starts to move kFrogWait after that.
        StartRoutine(After(kFrogFright, [this] {
            if (CHeroin) CHeroin->SetEmbarrassed();
            StartRoutine(After(kFrogWait, [this] {
                if (CIntroMap) CIntroMap->FrogAppear([this] { FrogAppearCutIn(); });
                else FrogAppearCutIn();
            }));
        }));
    } else {
        // Replaces the fade to white begun above, so the next row does not start under a closing
        // cover.
        FadeTalkCut(0, kTalkCutFade);
        SkipRow("there is no event \"" + action + "\"");
    }
}

void IntroMain::GrowlEventEndMove() {
    if (!objGree) {
        GrowlEventCutIn(true);
        return;
    }
    objGree->localScale = {0, 0};
    objGree->SetActive(true);
    CAdoMng->PlaySFX(SFXState::Grrrr);
    DoScale(objGree, 1.0f, kGrowlGrow)->OnComplete([this] { GrowlEventCutIn(true); });
}

void IntroMain::GrowlDungone2CutIn() { GrowlEventCutIn(false); }

// isTake2 is true for "Growl_Dungeon" and false for "Growl_Dungeon_2". After the hold and the
// fade, true sends the map back before the story goes on, while false takes the hat from the
// portrait and the actor.
void IntroMain::GrowlEventCutIn(bool isTake2) {
    Rabbit* rabbit = CRabbit[static_cast<std::size_t>(nRabbitIdx)];
    if (CHeroin) CHeroin->SetSurprise();
    if (rabbit) {
        if (isTake2) rabbit->SetSurprise();
        else rabbit->SetHatLost();
    }
    StartRoutine(After(kGrowlHold, [this, isTake2] {
        FadeTalkCut(0, kTalkCutFade, [this, isTake2] {
            if (isTake2) {
                if (CIntroMap) CIntroMap->GrrReturnEventToMove(kGrowlLurch, [this] { GrowlEventCutOut(); });
                else GrowlEventCutOut();
                return;
            }
            if (objUIHat) objUIHat->SetActive(false);
            if (Rabbit* r = CRabbit[static_cast<std::size_t>(nRabbitIdx)]) r->DisableHat();
            GrowlEventCutOut();
        });
    }));
}

void IntroMain::GrowlEventCutOut() {
    // Must come before SetTake: while the growl is active, Update serves only the shake and OnTap
    // drops taps, so the next line could not be advanced.
    if (objGree) objGree->SetActive(false);
    // The last jolt would otherwise leave the whole stage a few units off.
    if (rtfMyPanel) rtfMyPanel->anchoredPosition = stageRest_;
    SetTake();
}

// The next row starts at once, while the cover is still fading. If that row is an event too, its
// own fade takes over.
void IntroMain::DisappearCutIn() {
    FadeTalkCut(0, kTalkCutFade);
    if (CHeroin) CHeroin->SetFailCatchThief();
    DisappearCutOut();
}

void IntroMain::DisappearCutOut() { SetTake(); }

void IntroMain::AppearCutIn() {
    SetRabbitFace("Normal");
    FadeTalkCut(0, kTalkCutFade, [this] { AppearCutOut(); });
}

void IntroMain::AppearCutOut() { SetTake(); }

void IntroMain::BuildInfoCenter() {
    if (objInfoCenter) {
        objInfoCenter->localScale = {0, 0};
        objInfoCenter->SetActive(true);
        DoScale(objInfoCenter, 1.0f, kBuildGrow)->SetEase(Ease::OutElastic);
        // The burst goes where the layout puts it beside the building ("BuildFx"), else on the building.
        Node* place = objInfoCenter->parent()->Find("BuildFx");
        FxManager::instance()->ShowFx(FxManager::FX::Fx_Upgrade_InfoCenter, place ? place : objInfoCenter);
    }
    CAdoMng->PlaySFX(SFXState::Build);
    // The story waits for the cover's fade and not for the building's growth or the burst.
    FadeTalkCut(0, kTalkCutFade, [this] { SetTake(); });
}

void IntroMain::FrogAppearCutIn() {
    if (!CFrog) {
        FrogAppearCutOut();
        return;
    }
    // Create must precede Action: it shows the frog, hidden since Start, and finds the animator.
    // The handler also runs when the frog has no animation or its hops do not finish in time, so
    // the story cannot hang here.
    CFrog->Create();
    CFrog->Action([this] { FrogAppearCutOut(); });
}

void IntroMain::FrogAppearCutOut() { FadeTalkCut(0, kTalkCutFade, [this] { SetTake(); }); }

// ---- scene markers -----------------------------------------------------------------------------------

void IntroMain::SceneStart() {
    if (objGree) objGree->SetActive(false);
    if (imgTalkCut) {
        imgTalkCut->node()->SetActive(true);
        // The cover is set to white at once, without a fade, and SceneStartEnd fades it out after
        // the walk.
        imgTalkCut->color = kWhite;
    }
    Rabbit* rabbit = CRabbit[static_cast<std::size_t>(nRabbitIdx)];
    // The heroine's arrival ends the walk-in for both; the rabbit covers the same distance without
    // a handler. If she is missing, the last line of this method ends the scene start instead.
    if (CHeroin) CHeroin->ToMoveWalk(kWalkIn, [this] { SceneStartEnd(); });
    if (rabbit) rabbit->ToMoveWalk(kWalkIn);
    if (CIntroMap) CIntroMap->AppearToMove();
    if (!CHeroin) SceneStartEnd();
}

void IntroMain::SceneStartEnd() {
    SetName("");
    if (txtTalk) txtTalk->SetText("");
    if (CHeroin) CHeroin->SetIdle();
    if (Rabbit* rabbit = CRabbit[static_cast<std::size_t>(nRabbitIdx)]) rabbit->FaceToFaceTalk();
    FadeTalkCut(0, kStartCutFade, [this] {
        SetHeroinFace("Normal");
        SetRabbitFace("Normal");
        SetTake();
    });
}

void IntroMain::SceneChange() {
    auto afterBlack = [this] {
        if (CHeroin) CHeroin->SetDespair();
        // From here on the second rabbit answers wherever nRabbitIdx is used: poses, portrait and
        // PanelOf. The swap happens while the screen is black, and the second panel has waited at
        // its outer place since Start, ready to slide in.
        nRabbitIdx = 1;
        if (CRabbit[0]) CRabbit[0]->Disable();
        if (CRabbit[1]) CRabbit[1]->Create();
        if (rtfRabbit[0]) rtfRabbit[0]->SetActive(false);
        if (rtfRabbit[1]) rtfRabbit[1]->SetActive(true);
        SetName("");
        if (txtTalk) txtTalk->SetText("");
        if (rtfHeroin) {
            KillTweens(rtfHeroin);
            // "Sad" changes only the portrait, so the despair pose set above stays.
            DoAnchorPosX(rtfHeroin, fHeroinPos[0], kChangeSlide)->OnComplete([this] { SetHeroinFace("Sad"); });
        }
        StartRoutine(After(kChangeHold, [this] {
            if (imgIntroCut) DoColor(imgIntroCut, kClearBlack, kChangeFade)->OnComplete([this] { SetTake(); });
            else SetTake();
        }));
    };
    // Without the cover image the swap happens at once, and after kChangeHold the story goes on
    // without a fade.
    if (imgIntroCut) DoColor(imgIntroCut, kBlack, kChangeFade)->OnComplete(afterBlack);
    else afterBlack();
}

void IntroMain::SceneEnd() {
    // The ending runs once: later calls return here, and ReadyForNext stays false from now on.
    if (isClick) return;
    isClick = true;
    CAdoMng->PlaySFX(SFXState::Button);
    // Captures nothing and looks the canvas up when it runs, after the fade. With a canvas the
    // title opens over it and is given the scene to load; without one the scene is switched
    // directly.
    auto load = [] {
        Node* canvas = Engine::Get().scene().Find("UI/Canvas");
        if (canvas) Title::Open(canvas, SceneLoader::kMainScene);
        else SceneLoader::Switch(SceneLoader::kMainScene);
    };
    if (imgIntroCut) DoColor(imgIntroCut, kBlack, kEndFade)->OnComplete(load);
    else StartRoutine(After(kEndFade, load));
}

// ---- the dump ----------------------------------------------------------------------------------------

void IntroMain::Describe(Json& out) const {
    const Engine& engine = Engine::Get();
    out["scene"] = SceneLoader::kIntroScene;
    out["frame"] = engine.frameCount();
    out["time"] = engine.realtime();
    out["clock"] = Clock::Format(Clock::Get().NowTicks());
    Json intro = Json::object();
    const IntroData* row = CurrentRow();
    // Counts from 0, and is -1 before the first row has been taken; the id is then 0 and the
    // action empty.
    intro["row"] = nIdx - 1;
    intro["id"] = row ? row->ID : 0;
    intro["type"] = nTakeType;
    intro["action"] = row ? row->Action : "";
    intro["speaker"] = txtName ? txtName->text() : "";
    intro["text"] = txtTalk ? txtTalk->text() : "";
    intro["typing"] = twTalk && twTalk->IsActive();
    intro["ready"] = ReadyForNext();
    intro["ending"] = isClick;
    Json controls = Json::object();
    AddControl(controls, "tap", tapArea_);
    intro["controls"] = std::move(controls);
    out["intro"] = std::move(intro);
    if (const Title* title = Title::Current()) title->Describe(out);
}

void IntroMain::OnDestroy() {
    // Cleared only by the intro it points to, so destroying an old one after a new one has started
    // does not lose the new one.
    if (g_intro == this) g_intro = nullptr;
}

}  // namespace qv
