// The market scene: its start-up order, the frame timers, the layout of the street and focus changes.
#include "game/GameMain.h"

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "popups/AlarmMessage.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
GameMain* g_current = nullptr;
constexpr const char* kLayerTemplates[3][2] = {
    {"Main", "Prefab/Scene/Main"}, {"UI", "Prefab/Scene/UI"}, {"Popup", "Prefab/Scene/Popup"}};

void ShowAlarm(AlarmMessage* alarms, AlarmMessage::IconType icon, const char* key) {
    if (alarms) alarms->ShowMessage(icon, TextLocalization::GetLocalText(key));
}
}  // namespace

GameMain* GameMain::Current() { return g_current; }

GameMain* GameMain::CreateScene() {
    Scene& scene = Engine::Get().scene();
    for (const auto& [root, path] : kLayerTemplates) {
        Node* layer = scene.AddRoot(root);
        if (!InstantiateLocalized(path, layer)) Log::Error(std::string("market scene: template ") + path + " is missing");
    }
    Node* host = scene.Root("Main");
    auto* game = host->AddComponent<GameMain>();
    game->Start();
    return game;
}

void GameMain::BindScene() {
    Scene& scene = Engine::Get().scene();
    txtGold = Bind<Text>(scene.Root("UI"), "Canvas/Panel/TopUI/Gold/Text");
    txtGem = Bind<Text>(scene.Root("UI"), "Canvas/Panel/TopUI/Gem/Text");
    tfHonor = scene.Find("UI/Canvas/Panel/TopUI/Gem");
    objKioskMenuBlock = scene.Find("UI/Canvas/Panel/KioskMenuBlock");
    rtfEntrance = scene.Find("Main/Canvas/Map/Content/Entrance");
    rtfETC = scene.Find("Main/Canvas/Map/Content/ETC");
    rtfDungeon = scene.Find("Main/Canvas/Map/Content/ETC/Dungeon");
    rtfWall = scene.Find("Main/Canvas/Map/Content/Wall");
    Node* kiosks = scene.Find("Main/Canvas/Map/Content/Kiosks");
    for (int i = 0; i < 6; ++i) CKioskView[static_cast<std::size_t>(i)] = kiosks ? kiosks->GetChild(i) : nullptr;
    objEmptyLot = kiosks ? kiosks->Find("EmptyLot") : nullptr;
    tfFreeGift[0] = scene.Find("UI/Canvas/FreeGift/Gold");
    tfFreeGift[1] = scene.Find("UI/Canvas/FreeGift/Normal");
    // The gap after the last building is a layout value of the scene: the width of its marker node.
    if (Node* gap = scene.Find("Main/Canvas/Map/Content/EmptyLotGap")) fEmptyLotGap = gap->width();
}

void GameMain::Start() {
    g_current = this;
    Scene& scene = Engine::Get().scene();
    GVar* gvar = GVar::Instance();
    for (const char* path : kCanvasPaths) {
        Node* n = scene.Find(path);
        if (Canvas* canvas = n ? n->GetComponent<Canvas>() : nullptr)
            canvas->match = gvar->isTablet ? Canvas::Match::Height : Canvas::Match::Width;
    }
    BindScene();
    AudioManager::Instance()->SetScene(SceneState::Play);
    CUserInfo = UserInfo::Instance();
    restart_ = CUserInfo->Init(txtGold, txtGem);
    CPopupMng = PopupManager::AttachTo(scene.Find(kCanvasPaths[2]));
    if (CPopupMng) CPopupMng->Create(this);

    // No kiosk menu opens a kiosk yet: every building waits on its empty lot.
    nKioskCnt = 0;
    for (Node* building : CKioskView)
        if (building) building->SetActive(false);
    alarmMessage = AlarmMessage::AttachTo(scene.Find("UI/Canvas"));
    if (alarmMessage) alarmMessage->Create();
    SetEtcPosition();

    if (objKioskMenuBlock) objKioskMenuBlock->SetActive(false);
    freeGiftTime = {60, 120};
    freeProductTime = {0, 180};
    canFlyBoxes_ = Resources::Exists("Prefab/Flybox", ".json");

    // The tutorial runs from its template; a game without one plays on as after the tutorial.
    bool tutorial = CUserInfo->isTuto() && Resources::Exists("Prefab/Tutorial", ".json");
    if (CUserInfo->isTuto() && !tutorial) Log::Once("no-tutorial", "market: no tutorial template; the tutorial is skipped");
    if (tutorial) {
        gvar->isTuto = true;
        if (Node* top = scene.Find("UI/Canvas/Panel/TopUI")) top->SetActive(false);
    } else if (!restart_) {
        OnResumeCalculate();
        ShowAlarm(alarmMessage, AlarmMessage::IconType::Heart, "Alarm_Welcome");
    }
}

void GameMain::OnResumeCalculate() { isOnResumeCalculate = true; }

void GameMain::Update(float dt) {
    UserInfo* user = CUserInfo;
    if (!user) return;
    playTime += dt;
    if (playTime > 1.0f) {
        // One market second per frame at most: a long frame is paid out over the next frames.
        user->UpdateMarketTrophy();
        ++saveTime;
        playTime -= 1.0f;
        if (saveTime >= 30) {
            user->TrophyDataSave();
            saveTime -= 30;
        }
    }
    if (GVar::Instance()->isTuto) return;
    freeGiftTime[0] -= dt;
    freeGiftTime[1] -= dt;
    // A kind of box flies only while none of the other kind is on screen; a game without the
    // flying box's template announces no box.
    if (freeGiftTime[0] < 0 && tfFreeGift[1] && tfFreeGift[1]->childCount() == 0) {
        if (canFlyBoxes_) ShowAlarm(alarmMessage, AlarmMessage::IconType::GiftSpecial, "Alarm_Fly_Box");
        freeGiftTime[0] = 180;
    }
    if (freeGiftTime[1] < 0 && tfFreeGift[0] && tfFreeGift[0]->childCount() == 0) {
        if (canFlyBoxes_) ShowAlarm(alarmMessage, AlarmMessage::IconType::GiftNormal, "Alarm_Fly_Box");
        freeGiftTime[1] = 180;
    }
    freeProductTime[0] += dt;
    if (freeProductTime[0] > freeProductTime[1]) freeProductTime[0] = 0;
}

void GameMain::OnFocus(bool focused) {
    if (!focused) {
        isOnResumeCalculate = false;
        if (CUserInfo) CUserInfo->TrophyDataSave();
        SaveStore::Main().Flush();
        return;
    }
    if (!isOnResumeCalculate) OnResumeCalculate();
    ShowAlarm(alarmMessage, AlarmMessage::IconType::Heart, "Alarm_Welcome");
}

void GameMain::OnDestroy() {
    if (g_current == this) g_current = nullptr;
}

void GameMain::SetEtcPosition() {
    if (!rtfEntrance || !rtfETC) return;
    int k = nKioskCnt < 6 ? nKioskCnt : 5;
    Node* building = CKioskView[static_cast<std::size_t>(k)];
    // The next kiosk is built on the lot after the last open one.
    if (objEmptyLot) {
        objEmptyLot->SetActive(nKioskCnt < 6);
        if (building) objEmptyLot->anchoredPosition.x = building->anchoredPosition.x;
    }
    float x = rtfEntrance->width() + (building ? building->anchoredPosition.x : 0) + fEmptyLotGap;
    rtfETC->anchoredPosition = {x, rtfETC->anchoredPosition.y};
    if (rtfWall) rtfWall->SetSize({x + 300, rtfWall->height()});
}

void GameMain::OpenKiosk() {
    if (nKioskCnt >= 6) return;
    if (Node* building = CKioskView[static_cast<std::size_t>(nKioskCnt)]) {
        building->SetActive(true);
        building->localScale = {0, 0};
        DoScale(building, 1.0f, 0.5f)->SetEase(Ease::OutElastic);
    }
    ++nKioskCnt;
    SetEtcPosition();
    ShowAlarm(alarmMessage, AlarmMessage::IconType::Notice, "Alarm_BuildStore");
}

void GameMain::HeroBuyProduct(std::int32_t, ResultHeroLvUp& _resultLvUp) {
    // No kiosk sells yet: every purchase comes back empty-handed.
    _resultLvUp.nLvUp = 0;
}

void GameMain::VoluntaryResignation() {
    SaveStore& db = CUserInfo ? CUserInfo->store() : SaveStore::Main();
    db.DeleteKey(GVar::StorageSaveFile);
    db.DeleteKey(GVar::ReviewSaveFile);
    for (int id = 1; id <= 6; ++id) {
        db.DeleteKey(GVar::KioskKey(id));
        db.DeleteKey(GVar::KioskPurchaseKey(id));
        db.DeleteKey(GVar::KioskUpgradeKey(id));
    }
}

std::vector<float> GameMain::GetComponentPostion(float pageGap) const {
    std::vector<float> pages{0};
    float entrance = rtfEntrance ? rtfEntrance->width() : 0;
    for (int i = 0; i < nKioskCnt; ++i) pages.push_back(entrance + pageGap * static_cast<float>(i));
    if (nKioskCnt < 6) pages.push_back(entrance + pageGap * static_cast<float>(nKioskCnt));
    if (rtfETC) {
        for (int i = 0; i + 1 < rtfETC->childCount(); ++i)
            pages.push_back(rtfETC->anchoredPosition.x + rtfETC->GetChild(i)->localPosition().x);
    }
    pages.push_back(pages.back() + 720);
    return pages;
}

Vec2 GameMain::GetDungeonEnterance() const {
    if (!rtfDungeon || !rtfETC) return {};
    return {rtfDungeon->anchoredPosition.x + rtfETC->anchoredPosition.x, rtfDungeon->anchoredPosition.y};
}

std::vector<Vec2> GameMain::GetKioskPos() const {
    std::vector<Vec2> out;
    Node* first = CKioskView[0];
    float parentX = first && first->parent() ? first->parent()->localPosition().x : 0;
    for (Node* b : CKioskView) {
        if (!b) continue;
        out.push_back({parentX + b->anchoredPosition.x, b->localPosition().y});
    }
    return out;
}

}  // namespace qv
