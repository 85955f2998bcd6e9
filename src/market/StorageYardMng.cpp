// The storage yard: its record, a box a frame while playing, the boxes the market sells from while away, the tabs.
#include "market/StorageYardMng.h"

#include <algorithm>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "market/MenuTabs.h"
#include "market/PageReview.h"
#include "market/PageStatistics.h"
#include "market/PageStorageYard.h"
#include "market/StorageYardView.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"
#include "services/AdsManager.h"

namespace qv {

namespace {
constexpr std::int64_t kTicksPerMinute = 60 * Clock::kTicksPerSecond;
constexpr const char* kTabs[StorageYardMng::kPages] = {"Tabs/Yard", "Tabs/Statistics", "Tabs/Reviews"};
constexpr const char* kPageNodes[StorageYardMng::kPages] = {"Pages/PageStorageYard", "Pages/PageStatistics",
                                                            "Pages/PageReview"};
constexpr const char* kTabControls[StorageYardMng::kPages] = {"yardTab", "statisticsTab", "reviewsTab"};
}  // namespace

StorageYardMng* StorageYardMng::AttachTo(Node* parent) {
    Node* root = InstantiateLocalized(kTemplate, parent);
    if (!root) return nullptr;
    root->name = "StorageYard";
    return root->AddComponent<StorageYardMng>();
}

SaveStore& StorageYardMng::store() const { return UserInfo::Instance()->store(); }

std::int32_t StorageYardMng::CreditedMinutes(std::int64_t lStorageTime, std::int64_t now, std::int32_t nStorageCnt) {
    // A clock set back would make a negative absence: it sells nothing and takes no box.
    if (now <= lStorageTime || nStorageCnt <= 0) return 0;
    // Both times lie within the clock's range, so their difference cannot overflow.
    std::int64_t minutes = (now - lStorageTime) / kTicksPerMinute;
    return static_cast<std::int32_t>(std::min<std::int64_t>(minutes, nStorageCnt));
}

void StorageYardMng::Create(GameMain* main) {
    CAdoMng = AudioManager::Instance();
    CMain = main;
    CSaveData = SaveData{};
    LoadRecord(store(), GVar::StorageSaveFile, CSaveData);

    Node* root = node();
    for (int i = 0; i < kPages; ++i) {
        auto k = static_cast<std::size_t>(i);
        Node* tab = root->Find(kTabs[i]);
        tabs_[k] = tab;
        Node* anim = tab ? tab->Find("Anim") : nullptr;
        aniTabBtn[k] = anim ? anim->animator() : nullptr;
        if (tab && tab->button()) tab->button()->onClick = [this, i] { TapOnClick(i); };
        pages_[k] = root->Find(kPageNodes[i]);
    }

    // The building first: the yard page tells it about upgrades.
    if (Node* building = Engine::Get().scene().Find(kBuildingPath)) storageYardView = building->AddComponent<StorageYardView>();
    if (pages_[0]) {
        CPageStorage = pages_[0]->AddComponent<PageStorageYard>();
        CPageStorage->Create(this);
    }
    if (pages_[1]) {
        CPageStatistics = pages_[1]->AddComponent<PageStatistics>();
        CPageStatistics->Create(this);
    }
    if (pages_[2]) {
        CPageReview = pages_[2]->AddComponent<PageReview>();
        CPageReview->Create();
    }
    fStorageTime = fMaxStorageTime;
    root->SetActive(false);
    if (storageYardView) storageYardView->Init(CSaveData.nStorageLv);
}

void StorageYardMng::Save() {
    if (UserInfo::Instance()->isLoading) return;
    store().SetString(GVar::StorageSaveFile, ToJsonText(CSaveData, false));
}

void StorageYardMng::nStorageLv(std::int32_t value) {
    CSaveData.nStorageLv = value;
    Save();
}

void StorageYardMng::lStorageTime(std::int64_t value) {
    CSaveData.lStorageTime = value;
    Save();
}

void StorageYardMng::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (bActive) SetPage(0);
}

void StorageYardMng::SetPage(std::int32_t nIdx) {
    if (CPageStorage) CPageStorage->SetActive(false);
    if (CPageStatistics) CPageStatistics->SetActive(false);
    if (CPageReview) CPageReview->SetActive(false);
    for (Node* p : pages_)
        if (p) p->SetActive(false);
    menutabs::Select(aniTabBtn, nIdx);
    if (nIdx == 0 && CPageStorage) CPageStorage->SetActive(true);
    else if (nIdx == 1 && CPageStatistics) CPageStatistics->SetActive(true);
    else if (nIdx == 2 && CPageReview) CPageReview->SetActive(true);
}

void StorageYardMng::TapOnClick(std::int32_t nIdx) {
    SetPage(nIdx);
    if (CAdoMng) CAdoMng->PlaySFX(SFXState::Button);
    AdsManager::Instance()->ShowInterstitialAD();
}

void StorageYardMng::UpdateStorage() {
    // A box a reference frame (1/60 s) of play: a long frame brings every box it holds.
    fStorageTime -= Engine::Get().deltaTime();
    bool save = false;
    for (int n = 0; fStorageTime < 0 && n < kMaxBoxesPerFrame; ++n) {
        fStorageTime += kReferenceFrame;
        if (CPageStorage && CPageStorage->UpdateStorageBox()) save = true;
    }
    if (fStorageTime < 0) fStorageTime = fMaxStorageTime;
    // The page shows the count once for the frame, and only when it changed.
    if (CPageStorage) CPageStorage->RefreshStorageBox();
    if (save) Save();
}

std::int32_t StorageYardMng::CalculateStorage() {
    std::int64_t now = Clock::Get().NowTicks();
    std::int32_t credited = CreditedMinutes(CSaveData.lStorageTime, now, CSaveData.nStorageCnt);
    CSaveData.nStorageCnt -= credited;
    if (now < CSaveData.lStorageTime)
        Log::Warn("storage yard: the clock is before the time the game went away; nothing is credited");
    // The absence is paid: the next one counts from now. Stored with the boxes taken, in the frame that
    // credits the gold, so a start after a crash cannot pay the same absence again once the yard has
    // refilled (a clock set back also counts the next absence from now, not from a time still ahead).
    CSaveData.lStorageTime = now;
    fStorageTime = fMaxStorageTime;
    Save();
    if (CPageStorage) CPageStorage->SetStorageBox();
    return credited;
}

void StorageYardMng::Describe(Json& out, Json& controls) const {
    out["storage"] = {{"boxes", CSaveData.nStorageCnt},
                      {"level", CSaveData.nStorageLv},
                      {"capacity", CPageStorage ? CPageStorage->nMaxBox : 0}};
    if (!node()->activeInHierarchy()) return;
    for (int i = 0; i < kPages; ++i) AddControl(controls, kTabControls[i], tabs_[static_cast<std::size_t>(i)]);
    if (CPageStorage) CPageStorage->Describe(controls);
}

}  // namespace qv
