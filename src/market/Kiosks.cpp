// A selling kiosk's menu: creation from its record, the closed panel, opening, upgrades and bargain sales.
#include "market/Kiosks.h"

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/KioskView.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "market/PageUpgrade.h"
#include "market/QuickProduct.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Runs one selling kiosk's menu, which shows either a closed panel with an opening price or its
// tabs and pages. Create fills in the products, the opening price and the stored record before it
// attaches the pages, so it has to run before the other methods. CheckedOpen then picks the layout
// from the open flag, and OpenKioskOnClick pays and changes that flag. While the kiosk is closed,
// Update compares the player's gold with the copy in ulGold. Upgrade and SetBargainSale pass
// changes on to whichever pages exist.
BigInt OpenCost(std::int32_t nKioskID, const BigInt& firstBuyPrice) {
    return nKioskID == 1 ? BigInt(Kiosks::kFirstKioskCost) : firstBuyPrice;
}

// Only builds the object and names it; the player record, price and pages stay unset until the
// caller runs Create.
Kiosks* Kiosks::AttachTo(Node* parent, std::int32_t nKioskID) {
    Node* root = InstantiateLocalized(kTemplate, parent);
    if (!root) return nullptr;
    root->name = "Kiosk" + std::to_string(nKioskID);
    return root->AddComponent<Kiosks>();
}

// The range matches KioskView::kTiers: four decoration groups, numbered 0 to 3.
void Kiosks::CheckRecord(SaveData& r, RecordFaults& faults) { faults.Within("nCurrTier", r.nCurrTier, 0, 3, 0); }

bool Kiosks::Create(GameMain* main, std::int32_t id, KioskView* view) {
    nKioskID = id;
    CMain = main;
    CKioskView = view;
    CUserInfo = UserInfo::Instance();
    ulGold = CUserInfo->ulGold();
    CAdoMng = AudioManager::Instance();
    IsKioskUpgrade = false;

    SetProductData(id);
    // Kiosk 1 costs 5000 even with an empty product list; another kiosk takes its first product's
    // price, or 0 without products.
    ulOpenCost = OpenCost(id, aCProductData.empty() ? BigInt(0) : aCProductData.front()->biBuyPrice);
    BindPanel();
    objNotYet = node()->Find("NotYet");
    imgMerchandise = objNotYet && objNotYet->Find("Merchandise") ? objNotYet->Find("Merchandise")->image() : nullptr;
    Node* open = node()->Find("NotYet/BtnOpen");
    btnOpenKiosk = open ? open->button() : nullptr;
    if (btnOpenKiosk) btnOpenKiosk->onClick = [this] { OpenKioskOnClick(); };
    txtOpenCost = open && open->Find("Cost") ? open->Find("Cost")->text() : nullptr;
    if (Node* costume = node()->Find("BtnCostume"); costume && costume->button())
        costume->button()->onClick = [this] { OnButtonCustume(); };
    node()->SetActive(false);

    // A tutorial run always starts from closed kiosks, whatever an earlier run stored.
    CSaveData = SaveData{};
    if (!store().HasKey(GetSaveFile()) || CUserInfo->isTuto()) {
        Save();
    } else {
        // The record has to be loaded before SetTier, because nCurrTier() is read from it.
        LoadRecord(store(), GetSaveFile(), CSaveData, &Kiosks::CheckRecord);
        if (view) view->SetTier(nCurrTier());
    }

    Node* pages = node()->Find("Pages");
    if (!pages) pages = node();
    // The pages come last so that they receive a menu with its products, price and record in
    // place. A page that can't be built leaves its pointer null, which is why later calls test it.
    if ((CPagePurchase = PagePurchase::AttachTo(pages))) CPagePurchase->Create(this);
    if ((CPageProduct = PageProduct::AttachTo(pages))) CPageProduct->Create(this);
    if ((CPageUpgrade = PageUpgrade::AttachTo(pages))) CPageUpgrade->Create(this);
    // The menu is still hidden and neither layout has been chosen; the result only tells the
    // caller whether the kiosk is open.
    return bOpen();
}

// Switches tabs, side backgrounds and closed panel together, so the two layouts don't mix. The
// open branch leaves the choice of page to the caller, as OpenKioskOnClick does with SetPage(0).
bool Kiosks::CheckedOpen() {
    if (bOpen()) {
        if (objTabs_) objTabs_->SetActive(true);
        for (Node* bg : goSideBG)
            if (bg) bg->SetActive(true);
        if (objNotYet) objNotYet->SetActive(false);
        return true;
    }
    if (objTabs_) objTabs_->SetActive(false);
    SetPage(-1);
    for (Node* bg : goSideBG)
        if (bg) bg->SetActive(false);
    if (objNotYet) objNotYet->SetActive(true);
    if (txtOpenCost) txtOpenCost->SetText(TextLocalization::GetFormatText(ulOpenCost, 2));
    // Taken together with the button refresh, so Update stays idle until the gold differs from
    // this amount.
    ulGold = CUserInfo->ulGold();
    SetOpenKioskBtn();
    return false;
}

void Kiosks::OpenKioskOnClick() {
    // The button is disabled below the price; a second tap in the same frame finds the kiosk open.
    if (bOpen() || CUserInfo->ulGold() < ulOpenCost) return;
    if (CAdoMng) CAdoMng->PlaySFX(SFXState::Button);
    CUserInfo->ulGold(CUserInfo->ulGold() - ulOpenCost);
    // The flag has to be set before CheckedOpen, which would otherwise show the closed panel
    // again.
    bOpen(true);
    CheckedOpen();
    SetPage(0);
    if (CMain) CMain->OpenKiosk();
    if (CKioskView) {
        CKioskView->Upgrade(0, static_cast<KiosksType>(nKioskID));
        // Upgrade brings its tier only after a second; this call shows the current decorations and
        // employees at once.
        CKioskView->SetTier(nCurrTier());
    }
    if (CPageProduct && CPageProduct->CQuickProduct)
        if (const ProductData* quick = CPageProduct->CQuickProduct->GetData())
            CPageProduct->MakeProduct(*quick, GiftType::Quick, 0);
    // The review popup is offered from the second kiosk on, and only while isReview() is false.
    if (nKioskID > 1 && !CUserInfo->isReview())
        if (PopupManager* popups = PopupManager::Instance) popups->OpenReview();
}

// A value's position selects its effect: {2, 0, 10} calls SetInven(2), SetSale(0) and
// SetDiscount(10). A shorter list leaves the later effects untouched, zeros are passed on like
// other values, and entries past index 6 are ignored.
void Kiosks::Upgrade(const std::vector<std::int32_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::int32_t v = values[i];
        switch (i) {
            case 0: if (CPageProduct) CPageProduct->SetInven(v); break;
            case 1: if (CPageProduct) CPageProduct->SetSale(v); break;
            case 2: if (CPagePurchase) CPagePurchase->SetDiscount(v); break;
            case 3: if (CPageProduct) CPageProduct->SetRecharge(v); break;
            case 4:
                if (CPageProduct) CPageProduct->SetSellingPriceRise(v);
                if (CPagePurchase) CPagePurchase->SetSellingPriceRise(v);
                break;
            case 5:
                if (CPageProduct) CPageProduct->SetLevelUp(v);
                if (CPagePurchase) CPagePurchase->SetLevelUp(v);
                // SetLv takes no value, so it follows the call that gives the page its new level.
                if (CPageProduct && CPageProduct->CQuickProduct) CPageProduct->CQuickProduct->SetLv();
                break;
            case 6: if (CPageProduct) CPageProduct->SetFreeProduct(v); break;
            default: break;
        }
    }
}

void Kiosks::SetBargainSale() {
    if (CPagePurchase) CPagePurchase->SetBargainSale();
    if (CPageProduct && CPageProduct->CQuickProduct) {
        // Only the shown price changes: UpdatePrice is the rise that follows a purchase.
        CPageProduct->CQuickProduct->UIUpdatePrice();
        // The price can change while the gold stays the same, so affordability is checked again
        // here.
        CPageProduct->CQuickProduct->CheckPrice(CUserInfo->ulGold());
    }
}

void Kiosks::OnButtonCustume() {
    if (CAdoMng) CAdoMng->PlaySFX(SFXState::Button);
    if (PopupManager* popups = PopupManager::Instance) popups->OpenEmployee(CKioskView);
}

void Kiosks::Update(float) {
    if (GVar::Instance()->isTuto || bOpen() || !CUserInfo) return;
    // The open button changes its look the frame the gold crosses the price.
    if (CUserInfo->ulGold() != ulGold) {
        // Any difference counts, so spending gold elsewhere refreshes the button just as earning
        // it does.
        ulGold = CUserInfo->ulGold();
        SetOpenKioskBtn();
    }
}

}  // namespace qv
