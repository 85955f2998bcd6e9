// A recipe row: its state, gold price with multiplier, discount and bargain sale, gem price and purchase.
#include "market/ListItemProduct.h"

#include <algorithm>
#include <cstdint>

#include "game/GameMain.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/BaseMenu.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// A premium recipe costs this many gems per product level.
constexpr std::int32_t kGemsPerLevel = 2;
}

// Sells one recipe, for gold or for gems depending on the row's state. Create binds the product
// and resets the bonuses, but SetOpen or SetClose has to follow to choose the state that prices,
// button and purchase depend on. Prices are worked out on demand from the table, the multiplier,
// the discount and a sale flag shared by all rows. A purchase goes through the menu's product page
// first, and a gold purchase then raises the multiplier and reports it to the purchase page.
ListItemProduct* ListItemProduct::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* row = n->AddComponent<ListItemProduct>();
    row->txtTitle = Bind<Text>(n, "Title");
    row->txtSellingPrice = Bind<Text>(n, "Selling/Value");
    row->txtLV = Bind<Text>(n, "Icon/Lv");
    row->imgIcon = Bind<Image>(n, "Icon");
    row->btnBuy = Bind<Button>(n, "Buy");
    row->imgBtn = Bind<Image>(n, "Buy");
    row->imgCurrency = Bind<Image>(n, "Buy/Currency");
    row->txtPurchasePrice = Bind<Text>(n, "Buy/Price");
    if (row->btnBuy) row->btnBuy->onClick = [row] { row->PurchaseOnClick(); };
    return row;
}

// Each step truncates, so their order matters. A price of 1000 at 1.125 becomes 1125; a 10 percent
// discount takes off 112 and leaves 1013; a bargain sale halves that to 506.
BigInt ListItemProduct::GoldPrice(const BigInt& buyPrice, float fScalePrice, std::int32_t nDiscount, bool bargainSale) {
    // The multiplier counts in thousandths, truncated, so stored floats give the same price everywhere.
    auto s = static_cast<std::int64_t>(fScalePrice * 1000.0f);
    BigInt p = buyPrice * s / 1000;
    p -= (p * nDiscount) / 100;
    if (bargainSale) p /= 2;
    return p;
}

void ListItemProduct::Create(BaseMenu* menu, std::int32_t _nIdx, const ProductData& _data, float _fScalePrice) {
    CBaseMenu = menu;
    nIdx = _nIdx;
    // Keeps the address, so the product entry must outlive the row. It is set before the calls
    // below because they read the table's selling price and level through it.
    data = &_data;
    fScalePrice = _fScalePrice;
    CUserInfo = UserInfo::Instance();
    if (menu && menu->CMain) CPopupMng = menu->CMain->CPopupMng;
    nRise = 0;
    nDiscount = 0;
    SetSellingPriceRise(0);
    if (imgIcon) imgIcon->SetSprite(_data.imgIcon);
    SetLevelUp(0);
}

BigInt ListItemProduct::GetPrice(bool bPremium) const {
    if (!data) return BigInt(0);
    // Gem prices depend on the table level alone: level 7 costs 14 gems, whatever the multiplier,
    // discount or sale.
    if (bPremium) return BigInt(kGemsPerLevel * data->LV);
    return GoldPrice(data->biBuyPrice, fScalePrice, nDiscount, BargainSaleActive());
}

BigInt ListItemProduct::GetSellingPrice() const {
    if (!data) return BigInt(0);
    // The rise is a percentage with the fraction dropped: 250 with a rise of 15 gives 250 + 37 =
    // 287.
    return data->biSellPrice + (data->biSellPrice * nRise) / 100;
}

// The rise replaces the previous one and starts from the table price, so 10 followed by 20 means
// 20 percent, not 30.
void ListItemProduct::SetSellingPriceRise(std::int32_t n) {
    nRise = n;
    if (txtSellingPrice) txtSellingPrice->SetText(TextLocalization::GetFormatText(GetSellingPrice(), 2));
}

// Only the displayed level moves; data->LV, and with it the gem price, stays the same.
void ListItemProduct::SetLevelUp(std::int32_t n) {
    if (txtLV && data) txtLV->SetText(std::to_string(data->LV + n));
}

void ListItemProduct::ShowPrice() {
    if (txtPurchasePrice) txtPurchasePrice->SetText(TextLocalization::GetFormatText(GetPrice(eState == State::Premium), 2));
}

void ListItemProduct::SetDiscount(std::int32_t n) {
    // Stored in every state, so a row that opens later already has the discount; only an open row
    // shows a gold price to rewrite now.
    nDiscount = n;
    if (eState == State::Open) ShowPrice();
}

// Takes no argument because the price reads the shared flag, so SetBargainSaleActive has to be
// called before this.
void ListItemProduct::SetBargainSale() {
    if (eState != State::Open) return;
    ShowPrice();
    // The gold on hand has not changed, so the page would not re-check the button against the new price.
    CheckPrice();
}

void ListItemProduct::SetOpen(bool bPremium) {
    if (imgIcon) imgIcon->color = {1, 1, 1, 1};
    if (txtTitle && data) txtTitle->SetText(TextLocalization::GetLocalText(data->NAME_TAG));
    // The state must change before ShowPrice and CheckPrice, which both use it to choose between
    // gold and gems.
    eState = bPremium ? State::Premium : State::Open;
    if (imgCurrency) imgCurrency->SetSprite(sprCurrency[bPremium ? 1 : 0]);
    ShowPrice();
    CheckPrice();
}

// Draws two kinds of locked row. A closed one hides its name, price and icon colours, while a
// mockup shows the product and puts nLv where the price would be. Neither can be bought, since
// PurchaseOnClick accepts only the open and premium states.
void ListItemProduct::SetClose(bool bClose, std::int32_t nLv) {
    if (btnBuy) btnBuy->interactable = false;
    if (imgBtn) imgBtn->SetSprite(sprBtnDisable);
    if (imgCurrency) imgCurrency->SetSprite(sprCurrency[2]);
    if (bClose) {
        eState = State::Close;
        if (txtTitle) txtTitle->SetText("??????");
        if (imgIcon) imgIcon->color = {0, 0, 0, 1};
        if (txtPurchasePrice) txtPurchasePrice->SetText("??");
    } else {
        eState = State::Mockup;
        if (txtTitle && data) txtTitle->SetText(TextLocalization::GetLocalText(data->NAME_TAG));
        if (imgIcon) imgIcon->color = {1, 1, 1, 1};
        if (txtPurchasePrice) txtPurchasePrice->SetText(std::to_string(nLv));
    }
}

// The sprite and the ability to tap are decided separately. Having exactly the price is enough to
// light the button; a locked row gets the disabled sprite and keeps the setting SetClose gave it.
void ListItemProduct::CheckPrice() {
    bool lit = false;
    switch (eState) {
        case State::Open:
            lit = CUserInfo && CUserInfo->ulGold() >= GetPrice(false);
            if (btnBuy) btnBuy->interactable = lit;
            break;
        case State::Premium:
            // A premium row stays tappable: without the gems it offers the store.
            lit = CUserInfo && BigInt(CUserInfo->ulGem()) >= GetPrice(true);
            if (btnBuy) btnBuy->interactable = true;
            break;
        default: break;
    }
    if (imgBtn) imgBtn->SetSprite(lit ? sprBtnEnable : sprBtnDisable);
}

void ListItemProduct::PurchaseOnClick() {
    if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(SFXState::Button);
    if (!data || !CBaseMenu || !CBaseMenu->CPageProduct || !CUserInfo) return;
    PageProduct* shelf = CBaseMenu->CPageProduct;
    if (eState == State::Premium) {
        // The same amount as GetPrice(true), in the integer type in which gems are counted.
        auto price = static_cast<std::uint64_t>(kGemsPerLevel * data->LV);
        if (CUserInfo->ulGem() < price) {
            if (CPopupMng) CPopupMng->QuestionStore(StoreType::Gem);
            return;
        }
        // The shelf must accept the product before the gems are taken, so a refusal costs nothing
        // and only shows the toast.
        if (shelf->PurchaseProduct(*data, false)) {
            CUserInfo->ulGem(CUserInfo->ulGem() - price);
        } else if (CPopupMng) {
            CPopupMng->OpenToast(TextLocalization::GetLocalText("Craft_Slot_Full"));
        }
        return;
    }
    if (eState != State::Open) return;
    // Fixed before UpdatePrice raises the multiplier, so the player pays for this purchase and not
    // for the next one.
    BigInt price = GetPrice(false);
    // Checked again because the button only reflects the gold at the last CheckPrice.
    if (CUserInfo->ulGold() < price) return;
    if (!shelf->PurchaseProduct(*data, false)) {
        if (CPopupMng) CPopupMng->OpenToast(TextLocalization::GetLocalText("Craft_Slot_Full"));
        return;
    }
    CUserInfo->ulGold(CUserInfo->ulGold() - price);
    CUserInfo->SetStatistics(Statistics::SpendPrice, price);
    UpdatePrice();
}

void ListItemProduct::UpdatePrice() {
    if (eState != State::Open) return;
    // The rise compounds: a recipe of 1000 costs 1000, then 1125, then 1265, as 1.265625 is cut to
    // 1265 thousandths. At the cap the price stops rising.
    fScalePrice = std::min(fScalePrice * kPriceRise, kMaxScalePrice);
    ShowPrice();
    // Passes on the row's index with the new multiplier, so the page's value for this recipe
    // follows the row's.
    if (CBaseMenu && CBaseMenu->CPagePurchase) CBaseMenu->CPagePurchase->UpdatePrice(nIdx, fScalePrice);
}

// True only if this row is open and strictly cheaper; a tie favours the current one. Both sides
// are compared by gold price, even if the current row is in another state.
bool ListItemProduct::GetQuickSlotPrice(const ListItemProduct& current) const {
    return eState == State::Open && GetPrice(false) < current.GetPrice(false);
}

const char* ListItemProduct::StateName() const {
    switch (eState) {
        case State::Open: return "open";
        case State::Premium: return "premium";
        case State::Mockup: return "mockup";
        case State::Close: return "close";
    }
    // Reached only if eState holds a value outside the four named states.
    return "close";
}

}  // namespace qv
