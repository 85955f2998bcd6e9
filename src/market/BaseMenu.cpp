// The kiosk menu base: the record, the pages and their tabs, the tier rule, the offline share.
#include "market/BaseMenu.h"

#include <algorithm>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/KioskView.h"
#include "market/MenuTabs.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "market/PageUpgrade.h"
#include "market/Product.h"
#include "market/QuickProduct.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "popups/AlarmMessage.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"

namespace qv {

namespace {
// Paths are relative to the panel's root node. Their order is the page index used throughout:
// BindPanel hands the same index to TapOnClick, and pageNodes returns the pages in this order, so
// reordering one list means reordering them all.
constexpr const char* kTabNodes[BaseMenu::kPages] = {"Tabs/Product", "Tabs/Purchase", "Tabs/Upgrade"};
}

// A level of 10 at tier 0 passes the checks (10 % 5 is 0, 0 < 2) and gives tier 1; asked again at
// tier 1 it gives 2, and at tier 2 it stays there. Between the multiples of 5 the tier comes back
// unchanged.
std::int32_t TierForBaseLevel(std::int32_t nLv, std::int32_t tier) {
    // Levels 5, 10 and 15 each grant the next tier, one step per call; 20 and beyond grant nothing.
    if (nLv < 20 && nLv > 0 && nLv % 5 == 0 && tier < nLv / 5) return tier + 1;
    return tier;
}

SaveStore& BaseMenu::store() const { return UserInfo::Instance()->store(); }

void BaseMenu::bOpen(bool value) {
    CSaveData.bOpen = value;
    Save();
}

void BaseMenu::nCurrTier(std::int32_t value) {
    CSaveData.nCurrTier = value;
    Save();
}

// The key is built from nKioskID, so the id has to be set before anything saves, or the record
// lands under another kiosk's key.
std::string BaseMenu::GetSaveFile() const { return GVar::KioskKey(nKioskID); }

void BaseMenu::Save() { store().SetString(GetSaveFile(), ToJsonText(CSaveData, false)); }

// The pointers refer to the rows inside the shared table, not to copies, so they hold only while
// that table is left unchanged.
std::vector<const ProductData*> BaseMenu::ProductRows(std::int32_t id) {
    std::vector<const ProductData*> rows;
    for (const ProductData& row : GVar::Instance()->productDatas)
        if (row.KIOSK_ID == id) rows.push_back(&row);
    return rows;
}

bool BaseMenu::SetProductData(std::int32_t id) {
    aCProductData = ProductRows(id);
    if (aCProductData.empty()) {
        Log::Error("kiosk " + std::to_string(id) + ": the product table has no row for this kiosk");
        nProductMaxLv = 0;
        return false;
    }
    // Takes the last row's level as the maximum, which relies on the table listing a kiosk's rows
    // by rising LV.
    nProductMaxLv = aCProductData.back()->LV;
    return true;
}

void BaseMenu::BindPanel() {
    Node* root = node();
    objTabs_ = root->Find("Tabs");
    for (int i = 0; i < kPages; ++i) {
        Node* tab = root->Find(kTabNodes[i]);
        // A missing tab is stored as null and gets no animator or click handler; the other tabs
        // are still bound.
        tabButtons_[static_cast<std::size_t>(i)] = tab;
        Node* anim = tab ? tab->Find("Anim") : nullptr;
        aniTabBtn[static_cast<std::size_t>(i)] = anim ? anim->animator() : nullptr;
        if (Button* b = tab ? tab->button() : nullptr) b->onClick = [this, i] { TapOnClick(i); };
    }
    goSideBG = {root->Find("SideBG/Left"), root->Find("SideBG/Right")};
}

std::array<Node*, BaseMenu::kPages> BaseMenu::pageNodes() const {
    return {CPageProduct ? CPageProduct->node() : nullptr, CPagePurchase ? CPagePurchase->node() : nullptr,
            CPageUpgrade ? CPageUpgrade->node() : nullptr};
}

// Hiding returns before CheckedOpen is called. When showing, a closed kiosk stops after
// CheckedOpen, so neither a page nor a shop sound follows.
void BaseMenu::SetActive(bool bActive, bool isSound) {
    node()->SetActive(bActive);
    if (!bActive || !CheckedOpen()) return;
    SetPage(0);
    if (!isSound || !CAdoMng) return;
    static constexpr SFXState kShopSound[] = {SFXState::WeaponShop, SFXState::ArmorShop, SFXState::BowShop,
                                              SFXState::KitchenShop, SFXState::PotionShop, SFXState::PotionShop};
    // Ids count from 1 while the sound table counts from 0; the range check keeps any other id
    // from reading outside its six entries.
    if (nKioskID >= 1 && nKioskID <= 6) CAdoMng->PlaySFX(kShopSound[nKioskID - 1]);
}

// Hides every page before showing one, so two are never left on together. The product page is
// switched through its own SetActive, the other two directly on their nodes.
void BaseMenu::SetPage(std::int32_t nIdx) {
    auto pages = pageNodes();
    if (CPageProduct) CPageProduct->SetActive(false);
    for (Node* p : pages)
        if (p) p->SetActive(false);
    menutabs::Select(aniTabBtn, nIdx);
    if (nIdx == 0 && CPageProduct) CPageProduct->SetActive(true);
    else if (nIdx >= 1 && nIdx < kPages && pages[static_cast<std::size_t>(nIdx)])
        pages[static_cast<std::size_t>(nIdx)]->SetActive(true);
}

std::int32_t BaseMenu::CurrentPage() const {
    if (!node()->activeInHierarchy()) return -1;
    auto pages = pageNodes();
    for (int i = 0; i < kPages; ++i)
        if (pages[static_cast<std::size_t>(i)] && pages[static_cast<std::size_t>(i)]->activeInHierarchy()) return i;
    return -1;
}

// Taps are ignored during the tutorial, before the page, the sound or the ad is touched.
void BaseMenu::TapOnClick(std::int32_t nIdx) {
    if (GVar::Instance()->isTuto) return;
    SetPage(nIdx);
    if (CAdoMng) CAdoMng->PlaySFX(SFXState::Button);
    AdsManager::Instance()->ShowInterstitialAD();
}

bool BaseMenu::OpenKiosks() const { return bOpen() && CPageProduct && CPageProduct->IsMerchandise(); }

BigInt BaseMenu::CalculateStorage(std::int32_t nStorageCnt) {
    if (!bOpen() || !CPageProduct) return BigInt(0);
    return CPageProduct->CalculateStorage(nStorageCnt);
}

// The delay applies only while the panel is visible; with the panel hidden the gift opens at once
// and fTime is ignored.
void BaseMenu::OpenScheduler(Product* product, float fTime) {
    if (product && node()->activeInHierarchy()) StartRoutine(OpenAfter(product, fTime));
    else if (product) product->OpenAnimaion();
}

Routine BaseMenu::OpenAfter(Product* product, float fTime) {
    co_await Wait(fTime);
    // The gift may have been opened by a tap and merged, trashed or sold while it waited, and then it is
    // freed: only a product the shelves still hold may be touched.
    if (!product || !CPageProduct) co_return;
    const auto& inven = CPageProduct->aCInven;
    // The search compares addresses only, so a freed product is never dereferenced here.
    if (std::find(inven.begin(), inven.end(), product) == inven.end()) co_return;
    // A gift already opened during the wait is still on the shelves, so isOpen keeps it from
    // opening twice.
    if (!product->isOpen && product->node() && !product->node()->destroyed()) product->OpenAnimaion();
}

// The purchase list and quick slot data are refreshed on every call, even when the tier stays. For
// example, level 10 at tier 1 saves tier 2 and returns true; level 11 then returns false.
bool BaseMenu::SetBaseLevel(std::int32_t nLv) {
    if (CPagePurchase) {
        CPagePurchase->SetList(nLv);
        if (CPageProduct) CPagePurchase->UpdateQuickSlotData(CPageProduct->nQuickSlotLv() - 1, nLv);
    }
    std::int32_t tier = TierForBaseLevel(nLv, nCurrTier());
    if (tier == nCurrTier()) return false;
    nCurrTier(tier);
    // Stays set until KioskViewUpgrade shows the rise and clears it.
    IsKioskUpgrade = true;
    return true;
}

void BaseMenu::InitQuickSlotData(std::int32_t nLv) {
    if (CPageProduct && CPagePurchase) CPageProduct->SetQuickSlotData(CPagePurchase->GetQuickSlotData(nLv - 1));
}

void BaseMenu::KioskViewUpgrade() {
    IsKioskUpgrade = false;
    if (CKioskView) CKioskView->Upgrade(nCurrTier(), static_cast<KiosksType>(nKioskID));
    if (AlarmMessage* alarms = CMain ? CMain->alarmMessage : nullptr)
        alarms->ShowMessage(AlarmMessage::IconType::Notice, TextLocalization::GetLocalText("Alarm_BuildUpgrade"));
}

void BaseMenu::SetOpenKioskBtn() {
    if (!btnOpenKiosk) return;
    // Gold equal to the cost counts as enough: 100 against 100 enables the button. ulGold must be
    // brought up to date before the call.
    bool affordable = !(ulGold < ulOpenCost);
    btnOpenKiosk->interactable = affordable;
    if (Image* img = btnOpenKiosk->node()->image()) img->SetSprite(sprBtn[affordable ? 0 : 1]);
}

void BaseMenu::Describe(Json& kiosk) const {
    kiosk["id"] = nKioskID;
    kiosk["open"] = bOpen();
    kiosk["shown"] = CKioskView && CKioskView->node()->activeSelf();
    kiosk["tier"] = nCurrTier();
    kiosk["openCost"] = bigint::ToDecimal(ulOpenCost);
    std::int32_t page = CurrentPage();
    // A hidden menu reports page -1, which becomes null here instead of indexing the names.
    kiosk["menuPage"] = page < 0 ? Json(nullptr) : Json(kPageNames[page]);
    Json controls = Json::object();
    AddControl(controls, "open", btnOpenKiosk ? btnOpenKiosk->node() : nullptr);
    AddControl(controls, "employees", node()->Find("BtnCostume"));
    Json tabs = Json::object();
    for (int i = 0; i < kPages; ++i) AddControl(tabs, kPageNames[i], tabButtons_[static_cast<std::size_t>(i)]);
    controls["tabs"] = tabs;
    kiosk["controls"] = controls;
    // Each page writes into the same kiosk object, so their keys must differ from each other and
    // from those set above.
    if (CPageProduct) CPageProduct->Describe(kiosk);
    if (CPagePurchase) CPagePurchase->Describe(kiosk);
    if (CPageUpgrade) CPageUpgrade->Describe(kiosk);
}

}  // namespace qv
