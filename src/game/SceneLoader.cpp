// Switching scenes.
#include "game/SceneLoader.h"

#include "game/GameMain.h"
#include "game/Logo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "popups/intro/IntroMain.h"

namespace qv {

std::string SceneLoader::ActiveScene() {
    if (GameMain::Current()) return kMainScene;
    if (IntroMain::Current()) return kIntroScene;
    if (Logo::Current()) return kLogoScene;
    return {};
}

bool SceneLoader::Known(std::string_view name) { return name == kLogoScene || name == kIntroScene || name == kMainScene; }

std::vector<std::string> SceneLoader::Preloads(std::string_view name) {
    if (name == kLogoScene) return {Logo::kTemplate};
    if (name == kIntroScene)
        return {IntroMain::kMainTemplate, IntroMain::kUITemplate, "Prefab/Intro/Heroin", "Prefab/Intro/Rabbit",
                "Prefab/Intro/Frog"};
    if (name == kMainScene)
        return {"Prefab/Scene/Main", "Prefab/Scene/UI", "Prefab/Scene/Popup", "Prefab/Toast", "Prefab/AlarmMessage",
                "Prefab/InfoCenter/InfoCenterMenu", "Prefab/Kiosk/KioskMenu", "Prefab/Kiosk/PageProduct",
                "Prefab/Kiosk/PagePurchase", "Prefab/Kiosk/PageUpgrade"};
    return {};
}

bool SceneLoader::Switch(std::string_view name) {
    if (!Known(name)) {
        Log::Error("scenes: there is no scene " + std::string(name));
        return false;
    }
    Engine& engine = Engine::Get();
    // The next market reads its records at once: what the closing one keeps on a timer is saved first.
    if (GameMain* closing = GameMain::Current()) closing->SaveTimedRecords();
    engine.scene().Clear();
    // A loading screen turned input off; the new scene starts with it on.
    engine.input().SetEnabled(true);
    if (name == kLogoScene) {
        Logo::CreateScene();
    } else if (name == kIntroScene) {
        if (!IntroMain::CreateScene()) GameMain::CreateScene();
    } else {
        GameMain::CreateScene();
    }
    return true;
}

}  // namespace qv
