// The market scene: its start-up order, the frame timers, the layout of the street and focus changes.
#include "game/GameMain.h"

#include "game/GVar.h"
#include "game/GameTypes.h"
#include "game/PendingLandChange.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "heroes/DungeonMng.h"
#include "heroes/HeroMng.h"
#include "market/InfoCenter.h"
#include "market/InfoCenterView.h"
#include "market/KioskView.h"
#include "market/EventMng.h"
#include "market/Kiosks.h"
#include "market/MapScroll.h"
#include "market/PageProduct.h"
#include "market/PageReview.h"
#include "market/StorageYardMng.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Button.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "popups/AlarmMessage.h"
#include "popups/CloudMng.h"
#include "popups/FlyBox.h"
#include "popups/PopupManager.h"
#include "popups/Tutorial.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"
#include "services/CloudSaveData.h"
#include "services/FacebookManager.h"
#include "services/GameService.h"

namespace qv {

namespace {
// Builds the market scene and drives it from frame to frame. CreateScene loads the three layers
// and calls Start, which binds the nodes and then creates the player's record, popups, kiosks,
// menus, map and heroes, later steps using what earlier ones made. Update runs the timers; OnFocus
// stores the moment of leaving and settles the time away on return. The street's layout follows
// from nKioskCnt, so a change to it must be followed by new positions for the ETC block, the pages
// and the heroes. A missing node or manager leaves a null pointer, hence the many tests.
GameMain* g_current = nullptr;
constexpr const char* kLayerTemplates[3][2] = {
    {"Main", "Prefab/Scene/Main"}, {"UI", "Prefab/Scene/UI"}, {"Popup", "Prefab/Scene/Popup"}};

// The next flying box: a box due this frame keeps what the frame overshot; one that had to wait for the
// other kind to leave counts from now.
float NextGiftTime(float timer, float dt) { return GameMain::kFreeGiftGap + std::max(timer, -dt); }

void ShowAlarm(AlarmMessage* alarms, AlarmMessage::IconType icon, const char* key) {
    if (alarms) alarms->ShowMessage(icon, TextLocalization::GetLocalText(key));
}
}  // namespace

GameMain* GameMain::Current() { return g_current; }

GameMain* GameMain::CreateScene() {
    Scene& scene = Engine::Get().scene();
    for (const auto& [root, path] : kLayerTemplates) {
        Node* layer = scene.AddRoot(root);
        // A missing template is logged and its root stays empty; the start goes on and the lookups
        // below that root yield null.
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
    // The buildings are taken by child order, not by name, so the first six children of Kiosks
    // must stand in kiosk id order. EmptyLot is found by name and has to come after them.
    for (int i = 0; i < 6; ++i) CKioskView[static_cast<std::size_t>(i)] = kiosks ? kiosks->GetChild(i) : nullptr;
    objEmptyLot = kiosks ? kiosks->Find("EmptyLot") : nullptr;
    tfFreeGift[0] = scene.Find("UI/Canvas/FreeGift/Gold");
    tfFreeGift[1] = scene.Find("UI/Canvas/FreeGift/Normal");
    // The gap after the last building is a layout value of the scene: the width of its marker node.
    if (Node* gap = scene.Find("Main/Canvas/Map/Content/EmptyLotGap")) fEmptyLotGap = gap->width();
    btnAchievement = scene.Find("UI/Canvas/Panel/TopUI/Achievements");
    btnLeaderboard = scene.Find("UI/Canvas/Panel/TopUI/Leaderboards");
    if (Button* b = btnAchievement ? btnAchievement->button() : nullptr) b->onClick = [this] { ShowAchievement(); };
    if (Button* b = btnLeaderboard ? btnLeaderboard->button() : nullptr) b->onClick = [this] { ShowLeaderboard(); };
}

void GameMain::Start() {
    // Set before anything is created, so that whatever Start builds can already reach this market
    // through Current.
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
    // Init receives the gold and gem texts, so BindScene has to run first. Its result, kept in
    // restart_, later decides whether this start settles the time away and shows the welcome.
    restart_ = CUserInfo->Init(txtGold, txtGem);
    CPopupMng = PopupManager::AttachTo(scene.Find(kCanvasPaths[2]));
    if (CPopupMng) CPopupMng->Create(this);
    // The options button of the top bar opens what the back key opens.
    if (Node* option = scene.Find(kOptionButton); option && option->button())
        option->button()->onClick = [this] {
            if (CPopupMng) CPopupMng->OpenOption();
        };
    if ((CEventMng = EventMng::AttachTo(scene.Root("Main")))) CEventMng->Create(this);

    // The kiosk menus in id order; the buildings of open kiosks stand, the others wait on their lots.
    Node* menuArea = scene.Find("Main/Canvas/MenuArea");
    nKioskCnt = 0;
    for (std::size_t i = 0; i < aCKiosks.size(); ++i) {
        auto id = static_cast<std::int32_t>(i) + 1;
        Node* building = CKioskView[i];
        kioskViews[i] = KioskView::AttachTo(building, id);
        aCKiosks[i] = Kiosks::AttachTo(menuArea, id);
        bool open = aCKiosks[i] && aCKiosks[i]->Create(this, id, kioskViews[i]);
        // The count doubles as the index of the next building: with three kiosks open, index 3 is
        // the fourth lot. This holds only while kiosks open in id order without gaps.
        if (open) ++nKioskCnt;
        if (building) building->SetActive(open);
    }
    CInfoCenterView = KioskView::AttachTo<InfoCenterView>(scene.Find("Main/Canvas/Map/Content/Entrance/InfoCenter"), 0);
    CUserInfo->infoCenterView = CInfoCenterView;
    // Comes after the loop because it needs the final count. The info center gets the number of
    // kiosks beyond the first, the same figure OpenKiosk passes to its view later.
    if ((CInfoCenter = InfoCenter::AttachTo(menuArea))) CInfoCenter->Create(this, CInfoCenterView, nKioskCnt - 1);
    if ((CStorageYardMng = StorageYardMng::AttachTo(menuArea))) CStorageYardMng->Create(this);
    if ((CDungeonMng = DungeonMng::AttachTo(menuArea))) CDungeonMng->Create(this);
    alarmMessage = AlarmMessage::AttachTo(scene.Find("UI/Canvas"));
    if (alarmMessage) {
        // Drawn under the panel: the notices belong to the market, which the tutorial's masks dim.
        if (Node* panel = scene.Find("UI/Canvas/Panel")) alarmMessage->node()->SetSiblingIndex(panel->siblingIndex());
        alarmMessage->Create();
    }
    // Needs the kiosk count from the loop above, and must precede the map's page positions, which
    // read the x of the ETC block set here.
    SetEtcPosition();
    if (CInfoCenter) CInfoCenter->SetActive(true);
    if ((CMapScroll = MapScroll::AttachTo(scene.Find("Main/Canvas/Map")))) {
        CMapScroll->Create(this, CUserInfo->nCurrAreaIdx());
        CMapScroll->SetComponentPosition(GetComponentPostion(CMapScroll->fPageGap));
        cloudMng = CloudMng::AttachTo(CMapScroll->tfCloud);
    }
    CreateHeroes();

    if (objKioskMenuBlock) objKioskMenuBlock->SetActive(false);
    // Seconds until the first gold box and the first normal box. The pair below works differently:
    // it holds the time elapsed and the period, and counts up.
    freeGiftTime = {60, 120};
    freeProductTime = {0, 180};
    // Looked up once here rather than on each launch; Update reads the flag before it spawns or
    // announces a box.
    canFlyBoxes_ = Resources::Exists("Prefab/Flybox", ".json");

    // A first start plays the tutorial over the market. A game without its template ends it in
    // the record: left pending, the next start would wipe the player's progress as that of a game
    // quit mid-tutorial. Its daily reward then comes as on any later start, below.
    bool tutorial = false;
    if (CUserInfo->isTuto()) {
        // This run-time flag holds back storage, gifts and free products in Update. It is separate
        // from the record's isTuto, which says whether the tutorial is still to be played.
        gvar->isTuto = true;
        Node* top = scene.Find("UI/Canvas/Panel/TopUI");
        if (top) top->SetActive(false);
        if (Tutorial* layer = Tutorial::AttachTo(scene.Find("UI/Canvas/Panel"))) {
            layer->Create(this);
            tutorial = true;
        } else {
            // Without a layer nothing would end the tutorial, so the flag and the hidden top bar
            // are put back at once; otherwise the market's timers would stay stopped.
            gvar->isTuto = false;
            if (top) top->SetActive(true);
        }
    }
    // Taken before EndTutorialRecord changes the record, because the settling and the choice of
    // greeting below still need to know that this was a first start.
    bool skippedTutorial = CUserInfo->isTuto() && !tutorial;
    if (skippedTutorial) {
        Log::Once("no-tutorial", "market: no tutorial template; the tutorial is skipped");
        CUserInfo->EndTutorialRecord();
    }
    if (!tutorial) {
        if (CUserInfo->GetDailyReward() && CPopupMng) CPopupMng->OpenDailyReward(true);
    }
    // Neither the payment nor the greeting comes when the tutorial plays or when Init reported a
    // restart. The daily reward above does not depend on restart_.
    if (!tutorial && !restart_) {
        // A start that would have played the tutorial has no time away to settle, as with the tutorial.
        if (!skippedTutorial) OnResumeCalculate();
        // The first start of a market welcomes its owner: there is nobody yet to welcome back.
        ShowAlarm(alarmMessage, AlarmMessage::IconType::Heart, skippedTutorial ? "Alarm_Welcome_First" : "Alarm_Welcome");
    }
    GameService::Instance()->UpdateLeader(CUserInfo->GetStatistics(Statistics::Visitor),
                                          CUserInfo->GetStatistics(Statistics::Merge));
}

void GameMain::ShowAchievement() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Button);
    GameService::Instance()->ShowAchievement();
}

void GameMain::ShowLeaderboard() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Button);
    GameService::Instance()->ShowLeaderBoard();
}

// Each bonus is worked out on the amount so far. For a total of 1000, the doubling gives 2000; a
// vending share of 200 makes 2200, and the fame bonus is then asked for on 2200, not on 2000.
BigInt GameMain::OfflinePayment(const UserInfo& user, const BigInt& total) {
    BigInt amount = total * 2;
    amount += user.GetVendingMachine(amount);
    return amount + user.GetProfitRateDueToFamePoint(amount);
}

void GameMain::OnResumeCalculate() {
    // Set even when the method returns early or nothing was earned, so one return to the market is
    // settled once. OnFocus clears it when the game loses focus.
    isOnResumeCalculate = true;
    if (!CStorageYardMng || !CUserInfo) return;
    // The yard says how much was used while away, and each kiosk turns that same figure into its
    // own earnings. With none used or nothing earned there is no credit and no popup.
    std::int32_t n = CStorageYardMng->CalculateStorage();
    BigInt total;
    if (n > 0)
        for (Kiosks* kiosk : aCKiosks)
            if (kiosk) total += kiosk->CalculateStorage(n);
    if (total <= 0) return;
    BigInt payment = OfflinePayment(*CUserInfo, total);
    // Credited twice and shown once: the popup's bonus pays the shown amount a third time.
    CUserInfo->Earn(IncomeSource::Offline, payment);
    CUserInfo->Earn(IncomeSource::Offline, payment);
    CUserInfo->UpdateTrophy(TrophyType::Gold, payment);
    if (CPopupMng) CPopupMng->OpenOfflineEarn(CStorageYardMng->IsSoldOut(), n, payment);
}

void GameMain::Update(float dt) {
    UserInfo* user = CUserInfo;
    if (!user) return;
    playTime += dt;
    if (playTime > 1.0f) {
        // One market second per frame at most: a long frame is paid out over the next frames.
        user->UpdateMarketTrophy();
        ++saveTime;
        playTime -= 1.0f;
        // saveTime counts market seconds, not frames, so the trophies are saved once in 30 of
        // them. OnFocus and SaveTimedRecords also save them in between.
        if (saveTime >= 30) {
            user->TrophyDataSave();
            saveTime -= 30;
        }
    }
    for (Kiosks* kiosk : aCKiosks)
        if (kiosk && kiosk->CPageProduct) kiosk->CPageProduct->SaleCoolTime(dt);
    // The trophy clock and the sale cooldowns above run during the tutorial too. Storage, gift
    // boxes and free products wait for its end, and their timers stand still meanwhile.
    if (GVar::Instance()->isTuto) return;
    if (CStorageYardMng) CStorageYardMng->UpdateStorage();
    freeGiftTime[0] -= dt;
    freeGiftTime[1] -= dt;
    // A kind of box flies only while none of the other kind is on screen; a game without the
    // flying box's template announces no box.
    if (freeGiftTime[0] < 0 && tfFreeGift[1] && tfFreeGift[1]->childCount() == 0) {
        // The alarm follows only a box that was really spawned. The timer is set again either way,
        // so a failed spawn is not retried on every frame.
        if (canFlyBoxes_ && FlyBox::Spawn(tfFreeGift[0], GetDungeonEnterance(), PopupFreeGift::Type::Gold))
            ShowAlarm(alarmMessage, AlarmMessage::IconType::GiftSpecial, "Alarm_Fly_Box");
        // With a frame of 0.016 s, a timer at -0.01 carries that -0.01 into the next gap. One that
        // waited down to -5 for the other kind to leave carries only -0.016.
        freeGiftTime[0] = NextGiftTime(freeGiftTime[0], dt);
    }
    if (freeGiftTime[1] < 0 && tfFreeGift[0] && tfFreeGift[0]->childCount() == 0) {
        if (canFlyBoxes_) {
            ShowAlarm(alarmMessage, AlarmMessage::IconType::GiftNormal, "Alarm_Fly_Box");
            // The boxes leave one after another in a routine, so this frame goes on at once and
            // the timer below starts with the first box, not the last.
            StartRoutine(LaunchNormalBoxes(Random::Range(1, kMaxNormalBoxes + 1)));
        }
        freeGiftTime[1] = NextGiftTime(freeGiftTime[1], dt);
    }
    freeProductTime[0] += dt;
    // Free products go out to all kiosks on one shared timer. At 180.01 seconds the period of 180
    // is taken off and 0.01 carries over, which keeps the rhythm steady.
    if (freeProductTime[0] > freeProductTime[1]) {
        for (Kiosks* kiosk : aCKiosks)
            if (kiosk && kiosk->CPageProduct) kiosk->CPageProduct->FreeProduct();
        // The next gift counts from when this one was due, not from the end of a long frame.
        freeProductTime[0] = std::min(freeProductTime[0] - freeProductTime[1], dt);
    }
}

void GameMain::OnFocus(bool focused) {
    if (!focused) {
        // Clears the mark so that the next return settles the time away again.
        isOnResumeCalculate = false;
        // After VoluntaryResignation the market's records are deleted, and saving the yard or the
        // reviews here would write them back for the next start to load.
        if (CStorageYardMng && !marketReset_) {
            CStorageYardMng->lStorageTime(Clock::Get().NowTicks());
            if (CStorageYardMng->CPageReview) CStorageYardMng->CPageReview->Save();
        }
        if (CUserInfo) CUserInfo->TrophyDataSave();
        // Comes last so that it takes in the records written just above; a game in the background
        // may be ended by the system without further notice.
        SaveStore::Main().Flush();
        return;
    }
    // A market under the loading screen is about to be rebuilt from the store: a payment now would be
    // shown where it cannot be tapped and its gold and free products land in records being replaced.
    // The new market settles the time away when it comes back to the foreground.
    if (restarting_) return;
    // Start may already have settled the time away, and a focus event can follow with no loss of
    // focus before it. The mark keeps that from paying twice; the greeting is shown in either
    // case.
    if (!isOnResumeCalculate) OnResumeCalculate();
    ShowAlarm(alarmMessage, AlarmMessage::IconType::Heart, "Alarm_Welcome");
}

// The flag keeps OnFocus from settling time for a market about to be replaced. Losing focus is
// handled before that flag is tested, so records are still saved while the restart runs.
void GameMain::StopForRestart() {
    restarting_ = true;
    SetEnabled(false);
}

void GameMain::SaveTimedRecords() {
    if (CUserInfo) CUserInfo->TrophyDataSave();
    // Same guard as in OnFocus: the trophies are saved in any case, the yard only while its
    // records have not been deleted.
    if (CStorageYardMng && !marketReset_) CStorageYardMng->Save();
}

void GameMain::OnDestroy() {
    // A new market may have registered itself before the old one is destroyed; without the test
    // the old one would clear its successor's pointer.
    if (g_current == this) g_current = nullptr;
}

void GameMain::SetEtcPosition() {
    if (!rtfEntrance || !rtfETC) return;
    // Index of the building on the next free lot, or of the last building once all six are open,
    // so it stays inside the array.
    int k = nKioskCnt < 6 ? nKioskCnt : 5;
    Node* building = CKioskView[static_cast<std::size_t>(k)];
    // The next kiosk is built on the lot after the last open one.
    if (objEmptyLot) {
        objEmptyLot->SetActive(nKioskCnt < 6);
        if (building) objEmptyLot->anchoredPosition.x = building->anchoredPosition.x;
    }
    // With an entrance 500 wide, the building at 1400 and a gap of 100, the ETC block moves to
    // 2000 and the wall becomes 2300 wide.
    float x = rtfEntrance->width() + (building ? building->anchoredPosition.x : 0) + fEmptyLotGap;
    rtfETC->anchoredPosition = {x, rtfETC->anchoredPosition.y};
    if (rtfWall) rtfWall->SetSize({x + 300, rtfWall->height()});
}

void GameMain::OpenKiosk() {
    if (nKioskCnt >= 6) return;
    // Before the increment the count is the index of the first closed building. It grows from
    // nothing to full size within half a second.
    if (Node* building = CKioskView[static_cast<std::size_t>(nKioskCnt)]) {
        building->SetActive(true);
        building->localScale = {0, 0};
        DoScale(building, 1.0f, 0.5f)->SetEase(Ease::OutElastic);
    }
    // The calls below read the new count, directly or through the layout, so it must rise first.
    // SetEtcPosition then comes before the pages and the heroes' map width, since both depend on
    // where the ETC block now stands.
    ++nKioskCnt;
    SetEtcPosition();
    if (CMapScroll) CMapScroll->SetComponentPosition(GetComponentPostion(CMapScroll->fPageGap));
    if (CHeroMng) CHeroMng->SetMapW(GetDungeonEnterance());
    if (CInfoCenterView) CInfoCenterView->Upgrade(nKioskCnt - 1);
    ShowAlarm(alarmMessage, AlarmMessage::IconType::Notice, "Alarm_BuildStore");
}

// The index starts at 0, unlike kiosk ids. When there is no such kiosk or it has no product page,
// the level-up count is set to 0, so the caller does not read a stale value.
void GameMain::HeroBuyProduct(std::int32_t nIdx, ResultHeroLvUp& _resultLvUp) {
    Kiosks* kiosk = nIdx >= 0 && nIdx < static_cast<std::int32_t>(aCKiosks.size()) ? aCKiosks[static_cast<std::size_t>(nIdx)] : nullptr;
    if (kiosk && kiosk->CPageProduct) kiosk->CPageProduct->Sell(_resultLvUp);
    else _resultLvUp.nLvUp = 0;
}

void GameMain::CreateHeroes() {
    Node* street = Engine::Get().scene().Find("Main/Canvas/Map/Content");
    if (!(CHeroMng = HeroMng::AttachTo(street))) return;
    // The positions given here can still be provisional; RefreshKioskPos sends them again one
    // frame later, when the layout is final.
    CHeroMng->Create(this, GetDungeonEnterance(), GetKioskPos());
    StartRoutine(RefreshKioskPos());
}

Routine GameMain::LaunchNormalBoxes(int count) {
    for (int i = 0; i < count; ++i) {
        // The dungeon entrance is read anew for each box, because a kiosk opened between two
        // launches moves it.
        FlyBox::Spawn(tfFreeGift[1], GetDungeonEnterance(), PopupFreeGift::Type::Normal);
        co_await Wait(kNormalBoxGap);
    }
}

Routine GameMain::RefreshKioskPos() {
    // The street's layout is final one frame after start.
    co_await NextFrame();
    if (CHeroMng) CHeroMng->SetKioskPos(GetDungeonEnterance(), GetKioskPos());
}

void GameMain::HeroDungeonAdmission(Hero* hero) {
    if (CDungeonMng) CDungeonMng->Admission(hero);
}

// Page 0 is the info center, the last page the dungeon and the one before it the storage yard;
// those between belong to the kiosks. With six pages, 1 to 3 show kiosk indexes 0 to 2, page 4 the
// yard and page 5 the dungeon. All menus are switched off first, so no more than one is left
// active.
void GameMain::ChangeKiosksMenu(std::int32_t nCurrIdx) {
    for (Kiosks* kiosk : aCKiosks)
        if (kiosk) kiosk->SetActive(false, false);
    if (CInfoCenter) CInfoCenter->SetActive(false);
    if (CStorageYardMng) CStorageYardMng->SetActive(false);
    if (CDungeonMng) CDungeonMng->SetActive(false);
    std::int32_t maxPage = CMapScroll ? CMapScroll->nMaxPage : 0;
    if (nCurrIdx == 0) {
        if (CInfoCenter) CInfoCenter->SetActive(true);
    } else if (nCurrIdx == maxPage - 1) {
        if (CDungeonMng) CDungeonMng->SetActive(true);
    } else if (nCurrIdx == maxPage - 2) {
        if (CStorageYardMng) CStorageYardMng->SetActive(true);
    } else if (nCurrIdx != maxPage - 1 && nCurrIdx != maxPage - 2 && nCurrIdx - 1 < static_cast<std::int32_t>(aCKiosks.size())) {
        // Page 1 is kiosk index 0. The second argument is true only when the page differs from the
        // one shown before, which is why nPreKioskIdx is updated at the end and not earlier.
        if (Kiosks* kiosk = aCKiosks[static_cast<std::size_t>(nCurrIdx - 1)]) kiosk->SetActive(true, nCurrIdx != nPreKioskIdx);
    }
    if (objKioskMenuBlock) objKioskMenuBlock->SetActive(false);
    nPreKioskIdx = nCurrIdx;
}

void GameMain::SetBargainSale() {
    for (Kiosks* kiosk : aCKiosks)
        if (kiosk) kiosk->SetBargainSale();
}

void GameMain::VoluntaryResignation() {
    // Set before the deletion, so that a later save by OnFocus or SaveTimedRecords does not bring
    // the yard's records back.
    marketReset_ = true;
    PendingLandChange::DeleteMarketRecords(CUserInfo ? CUserInfo->store() : SaveStore::Main());
    for (Kiosks* kiosk : aCKiosks)
        if (kiosk && kiosk->CPageProduct) kiosk->CPageProduct->VoluntaryResignation();
}

// The two methods below walk the ids up to kKioskCount; this stops the build if that number and
// the array of kiosks ever drift apart.
static_assert(std::tuple_size_v<decltype(GameMain::aCKiosks)> == GameMain::kKioskCount);

// Copies the stored records, not the live kiosks, so changes they have not saved yet are not
// included. A missing record adds an empty text instead of being left out: kiosk 3 is at index 2
// in each list even when kiosk 2 has no record.
void GameMain::GetKioskSaveData(CloudSaveData& cloudSaveData, SaveStore& store) {
    CloudSaveData& d = cloudSaveData;
    // The lists are filled by appending, so an object used before must be emptied first or the old
    // entries would keep the low indexes.
    for (auto* list : {&d.strKiosks, &d.strProduct, &d.strPurchase, &d.strUpgrade, &d.strCostume}) list->clear();
    for (std::int32_t id = 1; id <= kKioskCount; ++id) {
        d.strKiosks.push_back(store.GetString(GVar::KioskKey(id), ""));
        d.strProduct.push_back(store.GetString(GVar::KioskProductKey(id), ""));
        d.strPurchase.push_back(store.GetString(GVar::KioskPurchaseKey(id), ""));
        d.strUpgrade.push_back(store.GetString(GVar::KioskUpgradeKey(id), ""));
        d.strCostume.push_back(store.GetString(GVar::KioskNpcKey(id), ""));
    }
}

void GameMain::SetKioskSaveData(const CloudSaveData& cloudSaveData, SaveStore& store) {
    const CloudSaveData& d = cloudSaveData;
    // An empty entry, or a list too short to have one, deletes the key. A kiosk absent from the
    // copy therefore ends up without a record instead of keeping the one from the replaced
    // progress.
    auto put = [&store](const std::vector<std::string>& list, std::size_t i, const std::string& key) {
        if (i < list.size() && !list[i].empty()) store.SetString(key, list[i]);
        else store.DeleteKey(key);
    };
    for (std::int32_t id = 1; id <= kKioskCount; ++id) {
        const auto i = static_cast<std::size_t>(id - 1);
        put(d.strKiosks, i, GVar::KioskKey(id));
        put(d.strProduct, i, GVar::KioskProductKey(id));
        put(d.strPurchase, i, GVar::KioskPurchaseKey(id));
        put(d.strUpgrade, i, GVar::KioskUpgradeKey(id));
        put(d.strCostume, i, GVar::KioskNpcKey(id));
    }
}

// Lists the scroll position of each page from left to right. With an entrance of 500, a page gap
// of 700 and three open kiosks it starts 0, 500, 1200, 1900, then 2600 for the empty lot. The ETC
// pages and a closing entry follow. SetEtcPosition must have run for the current kiosk count.
std::vector<float> GameMain::GetComponentPostion(float pageGap) const {
    std::vector<float> pages{0};
    float entrance = rtfEntrance ? rtfEntrance->width() : 0;
    for (int i = 0; i < nKioskCnt; ++i) pages.push_back(entrance + pageGap * static_cast<float>(i));
    // The lot of the next kiosk has a page of its own until all six are open; the sixth kiosk then
    // takes that place and the number of pages stays the same.
    if (nKioskCnt < 6) pages.push_back(entrance + pageGap * static_cast<float>(nKioskCnt));
    if (rtfETC) {
        // The last child of the ETC block gets no entry from this loop; the final entry is instead
        // set at a fixed distance after the one before it. Adding or reordering children there
        // changes the pages.
        for (int i = 0; i + 1 < rtfETC->childCount(); ++i)
            pages.push_back(rtfETC->anchoredPosition.x + rtfETC->GetChild(i)->localPosition().x);
    }
    pages.push_back(pages.back() + 720);
    return pages;
}

Vec2 GameMain::GetDungeonEnterance() const {
    if (!rtfDungeon || !rtfETC) return {};
    // The dungeon's x is relative to the ETC block, so the block's own x is added to get a
    // position along the street. It changes whenever SetEtcPosition moves the block, so callers
    // ask again instead of keeping it.
    return {rtfDungeon->anchoredPosition.x + rtfETC->anchoredPosition.x, rtfDungeon->anchoredPosition.y};
}

std::vector<Vec2> GameMain::GetKioskPos() const {
    std::vector<Vec2> out;
    Node* first = CKioskView[0];
    float parentX = first && first->parent() ? first->parent()->localPosition().x : 0;
    for (Node* b : CKioskView) {
        // Closed kiosks are included, since their nodes exist while inactive. A building that was
        // not found is skipped, and the entries after it move down one index.
        if (!b) continue;
        out.push_back({parentX + b->anchoredPosition.x, b->localPosition().y});
    }
    return out;
}

// Writes the market's state as JSON, each part adding its own members to the same object. Where a
// part may be missing, several keys still get an empty array, zero or null, so a reader finds them
// in either case.
void GameMain::Describe(Json& out) const {
    const Engine& engine = Engine::Get();
    out["scene"] = "MainScene";
    out["frame"] = engine.frameCount();
    out["time"] = engine.realtime();
    out["clock"] = Clock::Format(Clock::Get().NowTicks());
    if (CUserInfo) CUserInfo->Describe(out);
    if (const FacebookManager* login = FacebookManager::Instance()) login->Describe(out["account"]);
    // While the tutorial runs its layer stands in for the stored flag (true all that time).
    if (const Tutorial* tutorial = Tutorial::Current()) tutorial->Describe(out["tutorial"]);
    if (CEventMng) CEventMng->Describe(out);
    if (CPopupMng) {
        CPopupMng->Describe(out);
    } else {
        out["popups"] = Json::array();
    }
    // Controls are collected apart from the rest, because many parts add to them, and moved into
    // the output once all have done so. A part that adds controls has to come before that move.
    Json controls = Json::object();
    if (CMapScroll) {
        CMapScroll->Describe(out, controls);
    } else {
        out["page"] = nullptr;
        out["pages"] = 0;
    }
    AddControl(controls, "options", Engine::Get().scene().Find(kOptionButton));
    if (CInfoCenter) CInfoCenter->Describe(controls);
    FlyBox::DescribeAll(controls, tfFreeGift);
    if (CStorageYardMng) CStorageYardMng->Describe(out, controls);
    if (CDungeonMng) CDungeonMng->Describe(out, controls);
    AddControl(controls, "achievements", btnAchievement);
    AddControl(controls, "leaderboards", btnLeaderboard);
    out["controls"] = std::move(controls);
    GameService::Instance()->Describe(out);
    DescribeKiosks(out);
    // A restart in progress: the loading screen over the market.
    if (const Title* title = Title::Current()) title->Describe(out);
    if (CHeroMng) CHeroMng->Describe(out);
    else out["heroes"] = Json::array();
    if (CDungeonMng) CDungeonMng->DescribeCards(out);
    else out["cards"] = Json::array();
    if (CStorageYardMng && CStorageYardMng->CPageReview) CStorageYardMng->CPageReview->Describe(out);
    DescribeEmployees(out);
}

void GameMain::DescribeEmployees(Json& out) const {
    // The info center's employees first, then each kiosk's in id order.
    Json employees = Json::array();
    if (CInfoCenterView) CInfoCenterView->DescribeEmployees(employees);
    for (const KioskView* view : kioskViews)
        if (view) view->DescribeEmployees(employees);
    out["employees"] = std::move(employees);
}

void GameMain::DescribeKiosks(Json& out) const {
    // One entry per kiosk in id order; each kiosk's menu adds its own members to its entry.
    Json kiosks = Json::array();
    for (int i = 0; i < 6; ++i) {
        const Node* building = CKioskView[static_cast<std::size_t>(i)];
        // "open" follows the kiosk count while "shown" follows the building's node, so the output
        // reveals when the two disagree.
        Json kiosk = {{"id", i + 1}, {"open", i < nKioskCnt}, {"shown", building && building->activeSelf()}};
        if (const Kiosks* menu = aCKiosks[static_cast<std::size_t>(i)]) menu->Describe(kiosk);
        kiosks.push_back(std::move(kiosk));
    }
    out["kiosks"] = std::move(kiosks);
}

}  // namespace qv
