// The title's fades, loading bar and scene switch.
#include "game/Title.h"

#include <algorithm>
#include <cmath>

#include "game/GameMain.h"
#include "game/SceneLoader.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

#ifndef QV_VERSION
// Covers the current scene with a loading screen, reads the next scene's templates and switches to
// it. Open instantiates the title and calls Create, which binds its parts, blocks input and starts
// LoadingRoutine; that coroutine then does the rest frame by frame. g_title holds the title that
// is up, so a second Open is refused until OnDestroy clears it. Where no title can be built, the
// switch is made at once.
#define QV_VERSION "0"
#endif

namespace qv {

namespace {
Title* g_title = nullptr;
constexpr const char* kMainPopupCanvas = "Popup/Canvas";

void SetMaskAlpha(Image* mask, float alpha) {
    if (mask) mask->color.a = std::clamp(alpha, 0.0f, 1.0f);
}
}  // namespace

Title* Title::Current() { return g_title; }

Title* Title::Open(Node* parent, const std::string& strNextScene) {
    if (g_title) {
        Log::Warn("title: a scene is already loading; " + strNextScene + " waits for nothing");
        return nullptr;
    }
    // The texts are localized by Create, after the language tables have been read again.
    Node* root = parent ? Template::Instantiate(kTemplate, parent) : nullptr;
    // A null parent takes this path as well as a missing template.
    if (!root) {
        Log::Error(std::string("title: template ") + kTemplate + " is missing; the scene switches at once");
        SceneLoader::Switch(strNextScene);
        return nullptr;
    }
    auto* title = root->AddComponent<Title>();
    title->Create(strNextScene);
    return title;
}

Title* Title::RestartMain() {
    Node* canvas = Engine::Get().scene().Find(kMainPopupCanvas);
    if (!canvas) {
        Log::Error("title: the market has no popup canvas; it restarts at once");
        SceneLoader::Switch(SceneLoader::kMainScene);
        return nullptr;
    }
    return Open(canvas, SceneLoader::kMainScene);
}

void Title::Create(const std::string& strNextScene) {
    g_title = this;
    nextScene_ = strNextScene;
    Node* root = node();
    txtVer = Bind<Text>(root, "Ver");
    goTitle = Bind<Node>(root, "Title");
    titleKor = Bind<Node>(root, "Title/Kor");
    objContent = Bind<Node>(root, "Content");
    imgLoading = Bind<Image>(root, "Content/Bar/Fill");
    txtLoading = Bind<Text>(root, "Content/Percent");
    imgMask = Bind<Image>(root, "Mask");

    TextLocalization::LoadLanguage();
    LocalizeTexts(root);
    if (titleKor) titleKor->SetActive(TextLocalization::GetCurLanguage() == TextLocalization::LANGUAGE_CODE::KR);
    // Has to be read while the old scene is still up. Coming from the logo counts as a launch,
    // with artwork, version and the longer minimum time; anything else is a restart.
    const bool atLaunch = SceneLoader::ActiveScene() == SceneLoader::kLogoScene;
    if (goTitle) goTitle->SetActive(atLaunch);
    if (txtVer) txtVer->node()->SetActive(atLaunch);
    sceneTime = atLaunch ? kLaunchTime : kRestartTime;
    DrawLoading(0);
    if (txtVer) txtVer->SetText(TextLocalization::GetLocalText("UI_Version") + " " + QV_VERSION);
    if (objContent) objContent->SetActive(false);
    if (imgMask) {
        imgMask->node()->SetActive(true);
        imgMask->color = Color{0, 0, 0, 0};
    }
    // The closing scene stays on screen but takes no more touches, and the market's own timers
    // (free products, gift boxes) stop, so nothing new lands in the records being replaced.
    Engine::Get().input().SetEnabled(false);
    if (GameMain* game = GameMain::Current()) game->StopForRestart();
    preloads_ = SceneLoader::Preloads(nextScene_);
    StartRoutine(LoadingRoutine());
}

void Title::DrawLoading(float loading) {
    if (imgLoading) imgLoading->fillAmount = std::clamp(loading, 0.0f, 1.0f);
    // The cast drops the fraction: 0.456 shows as 45%.
    if (txtLoading) txtLoading->SetText(std::to_string(static_cast<int>(loading * 100.0f)) + "%");
}

float Title::LoadStep() {
    // One template per call keeps each frame's work small. With the market's ten templates the
    // calls return about 0.09, 0.18 and so on, and the tenth returns kLoadDone itself, which ends
    // the caller's loop without a rounding risk. An empty list is done on the first call.
    if (loaded_ < preloads_.size()) Resources::GetTemplate(preloads_[loaded_++]);
    if (preloads_.empty() || loaded_ >= preloads_.size()) return kLoadDone;
    return kLoadDone * static_cast<float>(loaded_) / static_cast<float>(preloads_.size());
}

Routine Title::FadeOut() {
    loadingTime_ = 0;
    while (loadingTime_ < maskTime_) {
        co_await NextFrame();
        // The cap makes the last frame exactly opaque and leaves loadingTime_ at maskTime_, where
        // the clearing loop in LoadingRoutine picks it up. At 0.1 of 0.5 seconds the alpha is 0.2.
        loadingTime_ = std::min(loadingTime_ + Engine::Get().deltaTime(), maskTime_);
        SetMaskAlpha(imgMask, loadingTime_ / maskTime_);
    }
}

Routine Title::LoadingRoutine() {
    co_await NextFrame();
    maskTime_ = kMaskTime;
    co_await FadeOut();
    // A restart clears the market's popups while the screen is black: the loading panel comes up
    // over the bare market, not over the lands popup that asked for it.
    if (GameMain* game = GameMain::Current())
        if (game->CPopupMng) game->CPopupMng->HideAll();
    if (objContent) objContent->SetActive(true);
    // The mask clears from half opacity: its alpha is the time left itself.
    while (loadingTime_ > 0) {
        co_await NextFrame();
        loadingTime_ = std::max(loadingTime_ - Engine::Get().deltaTime(), 0.0f);
        SetMaskAlpha(imgMask, loadingTime_);
    }
    DrawLoading(0);
    float progress = 0;
    while (progress < kLoadDone) {
        co_await NextFrame();
        // The clearing loop left loadingTime_ at 0, so from here it measures the time since the
        // load began.
        loadingTime_ += Engine::Get().deltaTime();
        progress = LoadStep();
        if (progress < kLoadDone) DrawLoading(progress);
    }
    DrawLoading(Random::Range(0.91f, 0.99f));
    // Only the rest of the minimum time is waited: a restart that loaded in 0.4 seconds waits
    // about 1.1 more, and one that took over 1.5 goes straight on.
    while (loadingTime_ < sceneTime) {
        co_await NextFrame();
        loadingTime_ += Engine::Get().deltaTime();
    }
    co_await FadeOut();
    // Comes last because the switch clears the scene this title belongs to; it also turns input on
    // again.
    SceneLoader::Switch(nextScene_);
}

void Title::Describe(Json& out) const {
    Json title = Json::object();
    title["next"] = nextScene_;
    title["progress"] = imgLoading ? imgLoading->fillAmount : 0.0f;
    title["percent"] = txtLoading ? txtLoading->text() : "";
    out["title"] = std::move(title);
}

void Title::OnDestroy() {
    if (g_title == this) g_title = nullptr;
}

}  // namespace qv
