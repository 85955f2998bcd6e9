// The logo scene's start-up sequence.
#include "game/Logo.h"

#include "game/GVar.h"
#include "game/SceneLoader.h"
#include "game/StartUp.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/tween/Tween.h"

namespace qv {

namespace {
// Set in Start and cleared in OnDestroy, so Current() gives null before the logo starts and after
// it is gone.
Logo* g_logo = nullptr;
}

Logo* Logo::Current() { return g_logo; }

Logo* Logo::CreateScene() {
    Node* layer = Engine::Get().scene().AddRoot("Logo");
    // The template has to be in place before Start runs, because Start looks up its canvas and
    // images by path under this layer.
    if (!Template::Instantiate(kTemplate, layer)) {
        Log::Error(std::string("logo scene: template ") + kTemplate + " is missing");
        return nullptr;
    }
    auto* logo = layer->AddComponent<Logo>();
    logo->Start();
    return logo;
}

void Logo::Start() {
    g_logo = this;
    gVar = GVar::Instance();
    // Phones match the width of the layout, tablets (wide for their height) its height.
    Engine& engine = Engine::Get();
    // Height over width: 1080 x 1920 gives 1.78, a phone; 1536 x 2048 gives 1.33, a tablet. A zero
    // width would divide by zero, so the flag then keeps its earlier value.
    if (engine.windowWidth() > 0)
        gVar->isTablet = static_cast<float>(engine.windowHeight()) / static_cast<float>(engine.windowWidth()) < 1.7f;
    if (Node* canvasNode = node()->Find("Canvas"))
        if (Canvas* canvas = canvasNode->GetComponent<Canvas>())
            canvas->match = gVar->isTablet ? Canvas::Match::Height : Canvas::Match::Width;
    imgLogo = Bind<Image>(node(), "Canvas/Logo");
    imgLogoBG = Bind<Image>(node(), "Canvas/BG");
    if (imgLogo) DoColor(imgLogo, Color{0, 0, 0, 1}, kFadeTime);
    if (imgLogoBG) DoColor(imgLogoBG, Color{1, 1, 1, 1}, kFadeTime);
    StartRoutine(StartUpRoutine());
}

Routine Logo::StartUpRoutine() {
    co_await Wait(kFadeTime);
    // The first step follows the fade directly and each later one waits first, so with the wait
    // after the loop, n steps add n * 0.05 s to the 1.5 s fade.
    for (int step = 0; step < kStartUpSteps; ++step) {
        if (step > 0) co_await Wait(kStepWait);
        RunStartUpStep(step);
    }
    co_await Wait(kStepWait);
    // The intro plays once: its key is written before it starts, so quitting during it still skips it.
    SaveStore& store = UserInfo::Instance()->store();
    std::string next = SceneLoader::kMainScene;
    if (!store.HasKey(GVar::IntroSaveFile)) {
        store.SetString(GVar::IntroSaveFile, "1");
        store.Flush();
        next = SceneLoader::kIntroScene;
    }
    ChangeScene(next);
}

void Logo::ChangeScene(const std::string& strScene) { Title::Open(node(), strScene); }

void Logo::OnDestroy() {
    // A newer logo may have registered itself before this one is destroyed; the check keeps its
    // pointer from being cleared.
    if (g_logo == this) g_logo = nullptr;
}

}  // namespace qv
