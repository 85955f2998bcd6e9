// The shop floor of a kiosk: slots, the touch handling of products, free products, the quick slot, the base
// level with its unlock rewards, sales to heroes and the kiosk's offline share.
#include "market/PageProduct.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/GVar.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/BaseMenu.h"
#include "market/ListItemProduct.h"
#include "market/Merchandise.h"
#include "market/PagePurchase.h"
#include "market/Product.h"
#include "market/QuickProduct.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/input/Input.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"
#include "game/GameMain.h"

namespace qv {

namespace {
// A product taken off sale flies home at this many seconds per reference distance.
constexpr float kReturnTimePerDist = 0.45f;
// The reference distance is measured between these two slots.
constexpr int kDistSale = 0;
constexpr int kDistInven = 9;

// Turns a gift type into the text Describe writes for it. A value outside the four listed cases
// falls through the switch and gives "unknown".
const char* GiftName(GiftType g) {
    switch (g) {
        case GiftType::Free: return "free";
        case GiftType::Paid: return "paid";
        case GiftType::ADS: return "ads";
        case GiftType::Quick: return "quick";
    }
    return "unknown";
}

void PlaySfx(SFXState s) {
    if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(s);
}
}  // namespace

// Whole hours only: count 1 and 150 minutes give 1 + 2 = 3, which a cap of 2 cuts to 2, and the
// left-over 30 minutes are dropped. Negative minutes count as zero. A count already above the cap
// is lowered to it.
std::int32_t FreeProductsAfter(std::int32_t count, std::int32_t minutes, std::int32_t cap) {
    std::int32_t n = count + std::max(minutes, 0) / 60;
    return std::min(n, cap);
}

// Tiers other than 2 and 3 get no bonus: a cut of 15 stays 15 at tier 1, becomes 25 at tier 2 and
// 40 at tier 3. The sum is not limited here.
std::int32_t CoolTimeCut(std::int32_t upgradeCut, std::int32_t tier) {
    std::int32_t bonus = tier == 2 ? 10 : tier == 3 ? 25 : 0;
    return upgradeCut + bonus;
}

PageProduct* PageProduct::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    return n->AddComponent<PageProduct>();
}

// Until Create has set CUserInfo there is no user to ask, so the main store is used. Save and the
// load in Create both go through here and so reach the same store.
SaveStore& PageProduct::store() const { return CUserInfo ? CUserInfo->store() : SaveStore::Main(); }

std::string PageProduct::GetSaveFile() const { return GVar::KioskProductKey(CBaseMenu ? CBaseMenu->nKioskID : 0); }

void PageProduct::Save() { store().SetString(GetSaveFile(), ToJsonText(CSaveData, false)); }

// The order matters. CBaseMenu and CUserInfo come first because the save key, the store and the
// record check read them; the slot nodes are bound before any slot position is measured; the
// record is loaded before the free-product button and the menu are told its values.
void PageProduct::Create(BaseMenu* menu) {
    CBaseMenu = menu;
    gVar = GVar::Instance();
    CUserInfo = UserInfo::Instance();
    CAdoMng = AudioManager::Instance();
    if (GameMain* main = menu ? menu->CMain : nullptr) CPopupMng = main->CPopupMng;
    ulGold = CUserInfo->ulGold();
    CReplacement.clear();

    Node* n = node();
    tfSale = Bind<Node>(n, "Sale");
    tfInven = Bind<Node>(n, "Inven");
    tfItems = Bind<Node>(n, "Items");
    tfTrash = Bind<Node>(n, "TrashCan");
    btnFreeProduct = Bind<Button>(n, "Free");
    imgFreeProduct = Bind<Image>(n, "Free");
    txtFreeProductCnt = Bind<Text>(n, "Free/Count");
    if (Node* quick = Bind<Node>(n, "Quick")) {
        CQuickProduct = quick->AddComponent<QuickProduct>();
        CQuickProduct->Bind();
        if (CQuickProduct->btnBuy) CQuickProduct->btnBuy->onClick = [this] { QuickSlotOnClick(); };
    }
    if (btnFreeProduct) btnFreeProduct->onClick = [this] { FreeProductOnClick(); };
    // Without an "Items" node the products are attached to the page itself, so the later AttachTo
    // calls still have a parent.
    if (!tfItems) tfItems = n;
    for (int i = 0; i < kSaleSlots; ++i) {
        Node* slot = tfSale ? tfSale->GetChild(i) : nullptr;
        aImgSaleSlot[static_cast<std::size_t>(i)] = slot ? Bind<Image>(slot, "Empty") : nullptr;
    }
    for (int i = 0; i < kInvenSlots; ++i) {
        Node* slot = tfInven ? tfInven->GetChild(i) : nullptr;
        aImgInvenSlot[static_cast<std::size_t>(i)] = slot ? Bind<Image>(slot, "Empty") : nullptr;
    }
    // Both shelves start empty. Loading or MakeProduct fills them later, through the slot setters.
    aCSale.fill(nullptr);
    aCInven.fill(nullptr);
    nSaleMaxCnt = gVar->nSaleInitCnt;
    nInvenMaxCnt = gVar->nInvenInitCnt;
    // The floor of 1 matters because RemoveMerchandise divides by this distance. If both slots are
    // missing, both positions are the zero vector and the length would be 0.
    fBasedDist = std::max((SalePosition(kDistSale) - InvenPosition(kDistInven)).Length(), 1.0f);

    CSaveData = SaveData();
    // During the tutorial the load is skipped and the status stays Absent, so the branch below
    // starts the kiosk from a default record and writes it over whatever was stored.
    RecordStatus status = RecordStatus::Absent;
    if (!CUserInfo->isTuto())
        status = LoadRecord(store(), GetSaveFile(), CSaveData, [this](SaveData& r, RecordFaults& f) {
            CheckRecord(r, f, CBaseMenu ? CBaseMenu->aCProductData : std::vector<const ProductData*>{});
        });
    if (status == RecordStatus::Absent) {
        CSaveData = SaveData();
        // The defaults are saved at once, so the next load finds a record. With any other status
        // the loaded data is kept, and product objects are built from it only when the kiosk is
        // open.
        Save();
    } else if (menu && menu->bOpen()) {
        Loading();
    }

    // Passing 0 sets the cap to its initial value without any upgrade and draws the count that was
    // just loaded.
    SetFreeProduct(0);
    if (menu) {
        menu->SetBaseLevel(CSaveData.nBaseLv);
        menu->InitQuickSlotData(CSaveData.nQuickSlotLv);
    }
}

namespace {
// Linear search by ID that steps over null rows; the first match wins and null means this kiosk
// does not sell the product.
const ProductData* FindRow(const std::vector<const ProductData*>& rows, std::int32_t id) {
    for (const ProductData* row : rows)
        if (row && row->ID == id) return row;
    return nullptr;
}
}  // namespace

const ProductData* PageProduct::FindProduct(std::int32_t id) const {
    return CBaseMenu ? FindRow(CBaseMenu->aCProductData, id) : nullptr;
}

void PageProduct::CheckRecord(SaveData& r, RecordFaults& faults, const std::vector<const ProductData*>& products) {
    // The rows are in table order: the last one is the kiosk's highest level.
    std::int32_t maxLv = std::max(products.empty() || !products.back() ? 1 : products.back()->LV, 1);
    // With an empty product list maxLv is 1, so the three levels have 1 as their only valid value,
    // and each stored product is then skipped because no row matches its ID.
    faults.Within("nBaseLv", r.nBaseLv, 1, maxLv, 1);
    faults.Within("nQuickSlotLv", r.nQuickSlotLv, 1, maxLv, 1);
    faults.Within("nProductOpenLv", r.nProductOpenLv, 1, maxLv, 1);
    faults.Within("nFreeProductCnt", r.nFreeProductCnt, 0, 1000000, 0);
    // These mark the slots already claimed by earlier entries. When two entries name the same
    // slot, the first one in the list keeps it.
    std::array<bool, kInvenSlots> inven{};
    std::array<bool, kSaleSlots> sale{};
    std::vector<SaveData::Product> kept;
    for (std::size_t k = 0; k < r.aCProduct.size(); ++k) {
        // Works on a copy: repairs below change only this copy, and an entry that is skipped never
        // reaches the kept list.
        SaveData::Product e = r.aCProduct[k];
        std::string where = "aCProduct[" + std::to_string(k) + "]";
        if (!FindRow(products, e.nProductID)) {
            faults.Add(where + ": product " + std::to_string(e.nProductID) + " is not sold here; skipped");
            continue;
        }
        // The inventory slot is the key by which entries are found later, so a bad or repeated one
        // cannot be repaired and the whole entry is dropped. The range tests stand before the
        // array access because the index comes from storage.
        if (e.nInvenIdx < 0 || e.nInvenIdx >= kInvenSlots || inven[static_cast<std::size_t>(e.nInvenIdx)]) {
            faults.Add(where + ": inventory slot " + std::to_string(e.nInvenIdx) + " is not a free slot; skipped");
            continue;
        }
        // The slot is claimed before the gift and stock types are checked, since faults in those
        // are repaired and the entry is kept in any case.
        inven[static_cast<std::size_t>(e.nInvenIdx)] = true;
        auto gift = static_cast<std::int32_t>(e.eGiftType);
        if (gift < 0 || gift > static_cast<std::int32_t>(GiftType::Quick)) {
            faults.Add(where + ".eGiftType: " + std::to_string(gift) + " is no gift type");
            e.eGiftType = GiftType::Paid;
        }
        auto stock = static_cast<std::int32_t>(e.eStockType);
        if (stock != 0 && stock != 1) {
            faults.Add(where + ".eStockType: " + std::to_string(stock) + " is no stock type");
            e.eStockType = StockType::Inven;
        }
        if (e.eStockType == StockType::Sale) {
            // A sale slot can hold one product, and only an opened one. An entry that fails here
            // is not lost: it still owns a valid inventory slot, so it goes back to being plain
            // stock.
            if (e.nSaleIdx < 0 || e.nSaleIdx >= kSaleSlots || sale[static_cast<std::size_t>(e.nSaleIdx)] || !e.bOpen) {
                faults.Add(where + ": cannot be on sale slot " + std::to_string(e.nSaleIdx) + "; kept in the inventory");
                e.eStockType = StockType::Inven;
                e.nSaleIdx = 0;
            } else {
                sale[static_cast<std::size_t>(e.nSaleIdx)] = true;
            }
        }
        kept.push_back(e);
    }
    r.aCProduct = std::move(kept);
}

// Rebuilds the live objects from the record and does not write it. An entry whose row or template
// is missing is passed over here but stays in the record.
void PageProduct::Loading() {
    for (const SaveData::Product& e : CSaveData.aCProduct) {
        const ProductData* row = FindProduct(e.nProductID);
        Product* p = row ? Product::AttachTo(tfItems) : nullptr;
        if (!p) continue;
        p->LoadData(this, *row, e.nSaleIdx, e.nInvenIdx, e.bOpen, e.eStockType, e.eGiftType);
        p->node()->SetWorldPosition(InvenPosition(e.nInvenIdx));
        // A product on sale fills its inventory slot as well as its sale slot. It needs that place
        // to return to, and its record entry is looked up by that index.
        SetInvenSlot(e.nInvenIdx, p);
        if (e.eStockType != StockType::Sale) continue;
        if (Merchandise* m = Merchandise::AttachTo(tfItems)) {
            m->Create(p, SalePosition(e.nSaleIdx), nDiscountTime);
            SetSaleSlot(e.nSaleIdx, m);
        }
    }
}

// A missing shelf or slot gives the zero vector, so callers get a position in every case and need
// no null check.
Vec2 PageProduct::InvenPosition(int i) const {
    Node* slot = tfInven ? tfInven->GetChild(i) : nullptr;
    return slot ? slot->WorldPosition() : Vec2{};
}

Vec2 PageProduct::SalePosition(int i) const {
    Node* slot = tfSale ? tfSale->GetChild(i) : nullptr;
    return slot ? slot->WorldPosition() : Vec2{};
}

// Keeps the array and the slot's "Empty" picture in step, so changes to aCSale should go through
// here. An index out of range is ignored. The merchandise that was there before is not destroyed;
// the caller has to deal with it.
void PageProduct::SetSaleSlot(int i, Merchandise* m) {
    if (i < 0 || i >= kSaleSlots) return;
    aCSale[static_cast<std::size_t>(i)] = m;
    if (Image* img = aImgSaleSlot[static_cast<std::size_t>(i)]) img->node()->SetActive(m == nullptr);
}

// The inventory counterpart of SetSaleSlot: it changes the array and the "Empty" picture together
// and leaves the previous product alive.
void PageProduct::SetInvenSlot(int i, Product* p) {
    if (i < 0 || i >= kInvenSlots) return;
    aCInven[static_cast<std::size_t>(i)] = p;
    if (Image* img = aImgInvenSlot[static_cast<std::size_t>(i)]) img->node()->SetActive(p == nullptr);
}

void PageProduct::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (!bActive) return;
    // The products are initialised after the node has been switched on. Hiding the page returns
    // above and leaves them as they are.
    for (Product* p : aCInven)
        if (p) p->Init(CBaseMenu);
    if (CQuickProduct) CQuickProduct->UIUpdatePrice();
}

void PageProduct::SetInven(std::int32_t n) {
    // n is the number of slots added to the initial count, not the total. With 4 initial slots and
    // n = 3, slots 0 to 6 are open; the clamp keeps the limit inside the fixed array, which later
    // loops index up to it.
    nInvenMaxCnt = std::clamp(gVar->nInvenInitCnt + n, 0, kInvenSlots);
    for (int i = 0; i < nInvenMaxCnt; ++i) {
        if (Node* slot = tfInven ? tfInven->GetChild(i) : nullptr) {
            if (Image* frame = slot->image()) {
                frame->SetSprite(sprSlotIcon[1]);
                frame->color = colorSlot;
            }
            if (Node* lock = slot->Find("Lock")) lock->SetActive(false);
        }
    }
}

void PageProduct::SetSale(std::int32_t n) {
    nSaleMaxCnt = std::clamp(gVar->nSaleInitCnt + n, 0, kSaleSlots);
    for (int i = 0; i < nSaleMaxCnt; ++i) {
        if (Node* slot = tfSale ? tfSale->GetChild(i) : nullptr) {
            if (Image* frame = slot->image()) {
                frame->SetSprite(sprSlotIcon[0]);
                frame->color = colorSlot;
            }
            if (Node* lock = slot->Find("Lock")) lock->SetActive(false);
        }
    }
}

// The cut depends on the tier at the moment of the call, so a tier change has to run this again to
// reach merchandise already on the shelf. Merchandise made later receives nDiscountTime when it is
// created.
void PageProduct::SetRecharge(std::int32_t n) {
    nDiscountTime = CoolTimeCut(n, CBaseMenu ? CBaseMenu->nCurrTier() : 0);
    // Keeps the bare upgrade value without the tier bonus. UpgradeNPCAbility feeds it back in:
    // with a value of 20, tier 1 gives 20 and tier 2 gives 30. Storing the sum instead would add a
    // bonus on top of a bonus.
    nUpgradeTime = n;
    for (Merchandise* m : aCSale)
        if (m) m->SetRecharge(nDiscountTime);
}

void PageProduct::UpgradeNPCAbility() { SetRecharge(nUpgradeTime); }

void PageProduct::SetSellingPriceRise(std::int32_t n) { nSellingPriceRise = n; }

void PageProduct::SetLevelUp(std::int32_t n) {
    // Remembered for products that come later: MakeProduct and the merge in SelectedProductToInven
    // pass it on. The loops below bring the present ones up to date.
    nLevel = n;
    for (Product* p : aCInven)
        if (p) p->SetLv(nLevel);
    for (Merchandise* m : aCSale)
        if (m) m->SetLv();
}

void PageProduct::SetFreeProduct(std::int32_t n) {
    nFreeProductMaxCnt = gVar->nFreeInitCnt + n;
    RefreshFreeProduct();
}

void PageProduct::RefreshFreeProduct() {
    // One flag drives both the button and its picture. The sprites are borrowed from the quick
    // slot, index 0 when there is something to hand out and 1 when there is not, so the picture is
    // left alone if no quick slot was bound.
    bool any = CSaveData.nFreeProductCnt != 0;
    if (btnFreeProduct) btnFreeProduct->interactable = any;
    if (imgFreeProduct && CQuickProduct) imgFreeProduct->SetSprite(CQuickProduct->sprBtn[any ? 0 : 1]);
    if (txtFreeProductCnt)
        txtFreeProductCnt->SetText(std::to_string(CSaveData.nFreeProductCnt) + "/" + std::to_string(nFreeProductMaxCnt));
}

void PageProduct::SaleCoolTime(float dt) {
    for (Merchandise* m : aCSale)
        if (m) m->ProecssCoolTime(dt);
}

void PageProduct::FreeProduct() {
    // The test is "at or above", so a count that already exceeds the cap is left as it is and
    // nothing is saved.
    if (CSaveData.nFreeProductCnt >= nFreeProductMaxCnt) return;
    ++CSaveData.nFreeProductCnt;
    RefreshFreeProduct();
    Save();
}

// Looks only at unlocked slots. Products on sale count as occupying theirs, and with no unlocked
// slot at all the answer is true.
bool PageProduct::CheckInvenFull() const {
    for (int i = 0; i < nInvenMaxCnt; ++i)
        if (!aCInven[static_cast<std::size_t>(i)]) return false;
    return true;
}

void PageProduct::FreeProductOnClick() {
    PlaySfx(SFXState::Button);
    if (CSaveData.nFreeProductCnt <= 0) return;
    int slot = -1;
    // Finds the lowest empty unlocked slot; slot stays -1 if there is none. This is settled before
    // the count is touched, so a full inventory costs no free product.
    for (int i = 0; i < nInvenMaxCnt && slot < 0; ++i)
        if (!aCInven[static_cast<std::size_t>(i)]) slot = i;
    if (slot < 0) {
        if (CPopupMng) CPopupMng->OpenToast(TextLocalization::GetLocalText("Craft_Slot_Full"));
        return;
    }
    const ProductData* data = CBaseMenu && CBaseMenu->CPagePurchase ? CBaseMenu->CPagePurchase->GetFreeProduct(CSaveData.nBaseLv) : nullptr;
    if (!data) return;
    // The count drops before MakeProduct runs, because the Save in there writes the lower count
    // together with the new product. Done afterwards, the record would still hold the old count.
    --CSaveData.nFreeProductCnt;
    RefreshFreeProduct();
    if (Product* p = MakeProduct(*data, GiftType::Free, slot)) CBaseMenu->OpenScheduler(p, kFreeOpenTime);
}

void PageProduct::QuickSlotOnClick() {
    PlaySfx(SFXState::Button);
    if (!CQuickProduct || !CQuickProduct->GetData()) return;
    // The price is taken once, before the purchase, so the amount compared with the gold is also
    // the amount paid and booked below.
    BigInt price = CQuickProduct->GetPrice();
    if (CUserInfo->ulGold() < price) return;
    if (!PurchaseProduct(*CQuickProduct->GetData(), true)) {
        // A full workshop says so, as the recipe list and the free-product button do.
        if (CPopupMng) CPopupMng->OpenToast(TextLocalization::GetLocalText("Craft_Slot_Full"));
        return;
    }
    // Gold is taken only after the product exists, so a failed purchase costs nothing. The balance
    // is read again here because PurchaseProduct may have added unlock rewards to it in the
    // meantime.
    CUserInfo->ulGold(CUserInfo->ulGold() - price);
    CUserInfo->SetStatistics(Statistics::SpendPrice, price);
    CQuickProduct->UpdatePrice();
}

// The caller handles the payment. False also comes back when the product could not be built, and
// in that case the base level is left unchanged.
bool PageProduct::PurchaseProduct(const ProductData& data, bool bQuick) {
    for (int i = 0; i < nInvenMaxCnt; ++i) {
        if (aCInven[static_cast<std::size_t>(i)]) continue;
        if (!MakeProduct(data, bQuick ? GiftType::Quick : GiftType::Paid, i)) return false;
        UpdateBaseLv(data);
        return true;
    }
    return false;
}

Product* PageProduct::MakeProduct(const ProductData& data, GiftType gift, std::int32_t nIdx) {
    // Checks against the size of the array, not against the number of unlocked slots; callers pick
    // an index below nInvenMaxCnt themselves. An occupied slot is refused, which keeps one record
    // entry per slot.
    if (nIdx < 0 || nIdx >= kInvenSlots || aCInven[static_cast<std::size_t>(nIdx)]) return nullptr;
    Product* p = Product::AttachTo(tfItems);
    if (!p) return nullptr;
    p->Create(this, data, gift, nIdx, nLevel);
    p->node()->SetWorldPosition(InvenPosition(nIdx));
    SetInvenSlot(nIdx, p);
    // The entry is added before Save, so the object on the shelf and its record appear together.
    SaveNewProductData(p);
    Save();
    return p;
}

void PageProduct::UpdateBaseLv(const ProductData& data) {
    // Two separate marks are kept: nBaseLv is the kiosk's present level, while nProductOpenLv is
    // the highest level whose reward was paid. VoluntaryResignation lowers only the first.
    if (CSaveData.nBaseLv < data.LV) {
        CSaveData.nBaseLv = data.LV;
        // A true result leads to a fresh cooldown cut. SetRecharge reads the current tier from the
        // menu, so this must come after SetBaseLevel.
        if (CBaseMenu && CBaseMenu->SetBaseLevel(data.LV)) UpgradeNPCAbility();
    }
    if (CSaveData.nProductOpenLv < data.LV && CBaseMenu) {
        std::deque<ProductData> unlocked;
        // Levels that were jumped over are paid too: with nProductOpenLv at 3 and a product of
        // level 5, levels 4 and 5 are both handled. The first row found for a level is the one
        // that counts.
        for (std::int32_t v = CSaveData.nProductOpenLv + 1; v <= data.LV; ++v) {
            for (const ProductData* row : CBaseMenu->aCProductData) {
                if (!row || row->LV != v) continue;
                // Every unlock reward is paid twice.
                BigInt gold(row->OPEN_REWARD_GOLD);
                for (int twice = 0; twice < 2; ++twice) {
                    CUserInfo->ulGold(CUserInfo->ulGold() + gold);
                    CUserInfo->ulGem(CUserInfo->ulGem() + row->OPEN_REWARD_GEM);
                }
                // The rows are copied, so the list handed to the popup stands on its own.
                unlocked.push_back(*row);
                break;
            }
        }
        // Raised only after the loop, which starts from the old value. From here on the same
        // levels pay nothing again.
        CSaveData.nProductOpenLv = data.LV;
        if (CPopupMng && !unlocked.empty()) CPopupMng->OpenNewProduct(std::move(unlocked));
    }
    Save();
}

void PageProduct::SetQuickSlotData(ListItemProduct* row) {
    if (!row || !row->GetData()) return;
    // The stored level only rises, yet the slot below shows whichever row was passed in, even one
    // of a lower level.
    if (CSaveData.nQuickSlotLv < row->GetData()->LV) {
        CSaveData.nQuickSlotLv = row->GetData()->LV;
        Save();
    }
    if (CQuickProduct) {
        CQuickProduct->SetData(row);
        CQuickProduct->CheckPrice(ulGold);
    }
}

bool PageProduct::IsMerchandise() const {
    for (const Merchandise* m : aCSale)
        if (m && m->ready()) return true;
    return false;
}

void PageProduct::Sell(ResultHeroLvUp& result) {
    Merchandise* chosen = nullptr;
    BigInt best;
    for (Merchandise* m : aCSale) {
        if (!m) continue;
        BigInt price = m->GetCurrSellingPrice();
        // The first occupied slot is taken whatever its price, since best has no meaning until
        // then. After that only a strictly higher price replaces it.
        if (!chosen || price > best) {
            chosen = m;
            best = price;
        }
    }
    // Cleared before the sale, so a caller finds no level-up in the result when the shelf is
    // empty.
    result.nLvUp = 0;
    if (chosen) chosen->Sell(*CUserInfo, nSellingPriceRise, result);
}

// Returns the sum without adding it to the user's gold; that is left to the caller. Each call also
// hands out free products and saves, so it should run once per stretch of time away.
BigInt PageProduct::CalculateStorage(std::int32_t nStorageCnt) {
    BigInt sum;
    // Worked through for a price of 57 over 30 minutes: 57 / 10 gives 5, times 30 is 150, where
    // multiplying first would give 171.
    for (int i = 0; i < nSaleMaxCnt; ++i) {
        const Merchandise* m = aCSale[static_cast<std::size_t>(i)];
        // Each merchandise earns a tenth of its price a minute, truncated before the minutes count.
        if (m) sum += (m->GetSellingPrice(nSellingPriceRise) / 10) * nStorageCnt;
    }
    CSaveData.nFreeProductCnt = FreeProductsAfter(CSaveData.nFreeProductCnt, nStorageCnt, nFreeProductMaxCnt);
    RefreshFreeProduct();
    Save();
    return sum;
}

// The key is the product's present nInvenIdx, so fetch the entry before changing that index. The
// pointer leads into the vector and must not be kept across an insertion or removal there.
PageProduct::SaveData::Product* PageProduct::GetSaveProductData(const Product* product) {
    if (!product) return nullptr;
    for (auto& e : CSaveData.aCProduct)
        if (e.nInvenIdx == product->nInvenIdx) return &e;
    return nullptr;
}

// Appends without looking for an entry with the same slot; MakeProduct has already made sure the
// slot was empty. Saving is left to the caller.
void PageProduct::SaveNewProductData(const Product* product) {
    SaveData::Product e;
    e.bOpen = product->isOpen;
    e.eGiftType = product->eGiftType;
    e.eStockType = StockType::Inven;
    e.nSaleIdx = 0;
    e.nInvenIdx = product->nInvenIdx;
    e.nProductID = product->CProductData ? product->CProductData->ID : 0;
    CSaveData.aCProduct.push_back(e);
}

void PageProduct::DeleteSaveProductData(const Product* product) {
    if (!product) return;
    auto& list = CSaveData.aCProduct;
    // Matches by inventory slot, as GetSaveProductData does, so it must run while the product
    // still carries the index it was stored under. Nothing is written to the store here.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.nInvenIdx == product->nInvenIdx; });
    if (it != list.end()) list.erase(it);
}

void PageProduct::OpenProduct(const Product* product) {
    if (auto* e = GetSaveProductData(product)) {
        e->bOpen = true;
        Save();
    }
}

Product* PageProduct::MakeReplacement(const Product* product, Vec2 position) {
    Product* r = Product::AttachTo(tfItems);
    if (!r) return nullptr;
    r->Clone(*product, position);
    r->SetTransparent(0.25f);
    return r;
}

void PageProduct::PopReplacement() {
    if (CReplacement.empty()) return;
    Product* r = CReplacement.front();
    CReplacement.pop_front();
    if (r) r->node()->Destroy();
}

void PageProduct::RemoveMerchandise(Merchandise* m, bool isSave) {
    if (!m || !m->CProduct) return;
    Product* product = m->CProduct;
    // Both ends of the flight are read before Remove is called on the merchandise.
    Vec2 from = m->node()->WorldPosition();
    Vec2 to = InvenPosition(product->nInvenIdx);
    if (Product* r = MakeReplacement(product, from)) {
        r->SetTransparent(1.0f);
        // The time grows with the distance, so the speed is the same for every slot: a path as
        // long as fBasedDist takes 0.45 seconds, half of it 0.225.
        float t = (to - from).Length() / fBasedDist * kReturnTimePerDist;
        Node* rn = r->node();
        DoMove(rn, to, t)->OnComplete([rn] { rn->Destroy(); });
    }
    int i = product->nSaleIdx;
    // The slot is emptied only if it still holds this very merchandise, so an outdated nSaleIdx
    // cannot clear a neighbour's place.
    if (i >= 0 && i < kSaleSlots && aCSale[static_cast<std::size_t>(i)] == m) SetSaleSlot(i, nullptr);
    m->Remove();
    if (isSave) Save();
}

bool PageProduct::SelectedProductToSale(Node* slot) {
    Product* p = CSelectedProduct;
    if (!p || !slot) return false;
    // The slot number is the node's place among its siblings, matching the GetChild(i) used for
    // positions. The test against nSaleMaxCnt turns away slots that are still locked.
    int i = slot->siblingIndex();
    if (i < 0 || i >= nSaleMaxCnt) return false;
    // The previous merchandise leaves before the new one takes its place. It is not saved
    // separately because the Save at the end covers both changes.
    if (Merchandise* old = aCSale[static_cast<std::size_t>(i)]) RemoveMerchandise(old, false);
    PlaySfx(SFXState::Product);
    Merchandise* m = Merchandise::AttachTo(tfItems);
    if (!m) return false;
    p->nSaleIdx = i;
    m->Create(p, SalePosition(i), nDiscountTime);
    SetSaleSlot(i, m);
    // The entry is found by inventory slot, which does not change when a product goes on sale;
    // only the sale index and the stock type are rewritten.
    if (auto* e = GetSaveProductData(p)) {
        e->nSaleIdx = i;
        e->eStockType = StockType::Sale;
    }
    p->SetStockType(StockType::Sale);
    p->SetDirectUndo();
    Save();
    return true;
}

const ProductData* PageProduct::MergeResult(const ProductData& dragged, const ProductData& target) const {
    if (!CBaseMenu || dragged.LV != target.LV || dragged.LV >= CBaseMenu->nProductMaxLv) return nullptr;
    // Relies on rows in level order with one row per level starting at 1, so that index LV holds
    // the row of level LV + 1: two products of level 3 read index 3, the fourth row. The size test
    // covers a table shorter than nProductMaxLv.
    auto idx = static_cast<std::size_t>(target.LV);
    return idx < CBaseMenu->aCProductData.size() ? CBaseMenu->aCProductData[idx] : nullptr;
}

bool PageProduct::SelectedProductToInven(Node* slot) {
    Product* p = CSelectedProduct;
    if (!p || !slot) return false;
    int i = slot->siblingIndex();
    // Dropping a product on its own slot counts as a failed drop, so TouchUp sends it back with
    // the undo animation.
    if (i < 0 || i >= nInvenMaxCnt || i == p->nInvenIdx) return false;
    Product* other = aCInven[static_cast<std::size_t>(i)];
    // A product still busy with its own animation is no drop target either.
    if (other && (!other->isOpen || other->stockType() == StockType::Sale || other->bAni || other->bMove)) return false;
    int from = p->nInvenIdx;
    if (!other) {
        PlaySfx(SFXState::Product);
        // Looked up before nInvenIdx changes, because the old index is what the search compares
        // with.
        auto* e = GetSaveProductData(p);
        SetInvenSlot(from, nullptr);
        p->nInvenIdx = i;
        if (e) e->nInvenIdx = i;
        p->node()->SetWorldPosition(InvenPosition(i));
        SetInvenSlot(i, p);
        Save();
        return true;
    }
    if (const ProductData* next = MergeResult(*p->CProductData, *other->CProductData)) {
        PlaySfx(SFXState::Merge);
        // The record holds the merged product from this frame on, as after any other change of the
        // shelf; the animation only shows it. The base level follows when the animation ends.
        if (auto* e = GetSaveProductData(other)) e->nProductID = next->ID;
        // The target keeps its slot and becomes the next level, while the dragged product is used
        // up below. The callback holds a pointer to the table row, so that row must outlive the
        // animation.
        other->Upgrade(*next, nLevel, [this, next] { UpdateBaseLv(*next); });
        RemoveSelectedProductStock();
        Save();
        return true;
    }
    PlaySfx(SFXState::Product);
    // Both entries are fetched before either index changes. With p in slot 2 and other in slot 5,
    // moving p first would leave two entries claiming slot 5, and the search for other could
    // return p's entry.
    auto* ep = GetSaveProductData(p);
    auto* eo = GetSaveProductData(other);
    p->nInvenIdx = i;
    other->nInvenIdx = from;
    if (ep) ep->nInvenIdx = i;
    if (eo) eo->nInvenIdx = from;
    SetInvenSlot(i, p);
    SetInvenSlot(from, other);
    Vec2 to = InvenPosition(i), back = InvenPosition(from);
    auto slide = [this](Product* what, Vec2 where) {
        Product* ghost = MakeReplacement(what, where);
        Node* gn = ghost ? ghost->node() : nullptr;
        what->SetMove(where, [gn] {
            if (gn) gn->Destroy();
        });
    };
    slide(p, to);
    slide(other, back);
    Save();
    return true;
}

void PageProduct::RemoveSelectedProductStock() {
    Product* p = CSelectedProduct;
    if (!p) return;
    // The record entry goes first, while the product and its slot index can still be read. Saving
    // is left to the callers, each of which does it right after.
    DeleteSaveProductData(p);
    if (p->nInvenIdx >= 0 && p->nInvenIdx < kInvenSlots && aCInven[static_cast<std::size_t>(p->nInvenIdx)] == p)
        SetInvenSlot(p->nInvenIdx, nullptr);
    p->node()->Destroy();
    CSelectedProduct = nullptr;
}

void PageProduct::VoluntaryResignation() {
    // nProductOpenLv is deliberately absent from this list of resets in effect: if it stood at 6,
    // climbing from 1 back to 6 pays no unlock reward a second time. The free-product count stays
    // too, and the live shelf objects are not touched here.
    CSaveData.nQuickSlotLv = 1;
    CSaveData.nBaseLv = 1;
    CSaveData.aCProduct.clear();
    Save();
}

Merchandise* PageProduct::GetTutoMerchandise() const {
    for (int i = 0; i < nSaleMaxCnt; ++i)
        if (Merchandise* m = aCSale[static_cast<std::size_t>(i)]) return m;
    return nullptr;
}

bool PageProduct::GetTutoSale() const {
    for (int i = 0; i < nSaleMaxCnt; ++i) {
        const Merchandise* m = aCSale[static_cast<std::size_t>(i)];
        if (m && m->fCoolTime > 0) return true;
    }
    return false;
}

bool PageProduct::CheckTutoProects() const {
    int count = 0;
    for (int i = 0; i < nSaleMaxCnt && i < kInvenSlots; ++i)
        if (aCInven[static_cast<std::size_t>(i)]) ++count;
    return count > 1;
}

// --- touch handling ---------------------------------------------------------------------------------

namespace {
/// The first hit under `p` inside `page` whose tag is one of `tags`.
Input::Hit FirstTagged(const Node* page, Vec2 p, std::initializer_list<std::string_view> tags) {
    // The hits form the outer loop, so their order decides which one wins; the order of the tags
    // has no influence.
    for (const Input::Hit& h : Engine::Get().input().RaycastUI(p)) {
        if (!h.node->IsDescendantOf(page)) continue;
        for (std::string_view t : tags)
            if (h.tag == t) return h;
    }
    return {nullptr, {}};
}
}  // namespace

void PageProduct::TouchDown(Vec2 p) {
    if (isTouch) return;
    // Set even when nothing is hit, so further presses are ignored until TouchUp, OnDisable or
    // switched-off UI events clear it.
    isTouch = true;
    Input::Hit hit = FirstTagged(node(), p, {"Product", "Merchandise"});
    if (!hit.node) return;
    if (hit.tag == "Merchandise") {
        if (auto* m = hit.node->GetComponent<Merchandise>()) RemoveMerchandise(m, true);
        return;
    }
    auto* product = hit.node->GetComponent<Product>();
    if (!product) return;
    // Touching the inventory place of a product on sale calls it back from the shelf, just like
    // touching the merchandise. The check that the sale slot really holds this product guards
    // against a stale index.
    if (product->stockType() == StockType::Sale) {
        int i = product->nSaleIdx;
        Merchandise* m = i >= 0 && i < kSaleSlots ? aCSale[static_cast<std::size_t>(i)] : nullptr;
        if (m && m->CProduct == product) RemoveMerchandise(m, true);
        return;
    }
    if (!product->TouchDown(p)) return;
    CSelectedProduct = product;
    CReplacement.push_back(MakeReplacement(product, product->node()->WorldPosition()));
}

void PageProduct::TouchMove(Vec2 p) {
    if (CSelectedProduct) CSelectedProduct->TouchMove(p);
}

void PageProduct::TouchUp(Vec2 p) {
    isTouch = false;
    Product* selected = CSelectedProduct;
    if (!selected) return;
    // Only slots and the trash can are searched for, so the dragged product under the finger does
    // not hide its target.
    Input::Hit hit = FirstTagged(node(), p, {"Sale", "Inven", "TrashCan"});
    bool result = false;
    if (hit.tag == "Sale") {
        result = SelectedProductToSale(hit.node);
    } else if (hit.tag == "Inven") {
        result = SelectedProductToInven(hit.node);
    } else if (hit.tag == "TrashCan") {
        PlaySfx(SFXState::Trash);
        RemoveSelectedProductStock();
        Save();
        result = true;
    }
    if (result) {
        PopReplacement();
    } else {
        selected->SetUndo([this] { PopReplacement(); });
    }
    CSelectedProduct = nullptr;
}

void PageProduct::Update(float) {
    Input& input = Engine::Get().input();
    // The shelves are part of the user interface: with its events off (the tutorial between two
    // of its messages) they take no touches, and a product held up goes back to its slot.
    if (!input.uiEnabled()) {
        if (CSelectedProduct) CSelectedProduct->SetUndo([this] { PopReplacement(); });
        CSelectedProduct = nullptr;
        isTouch = false;
    }
    // An open popup stops touch handling and the kiosk upgrade view, but the gold check below
    // still runs.
    if (!CPopupMng || !CPopupMng->ActiveSelf()) {
        if (input.uiEnabled()) {
            switch (input.phase()) {
                case Input::Phase::Began: TouchDown(input.position()); break;
                case Input::Phase::Moved: TouchMove(input.position()); break;
                case Input::Phase::Ended: TouchUp(input.position()); break;
                default: break;
            }
        }
        if (CBaseMenu && CBaseMenu->IsKioskUpgrade) CBaseMenu->KioskViewUpgrade();
    }
    // Compares with the last amount seen, so the quick slot's price is checked again only when the
    // gold has changed.
    if (CUserInfo && CUserInfo->ulGold() != ulGold) {
        ulGold = CUserInfo->ulGold();
        if (CQuickProduct) CQuickProduct->CheckPrice(ulGold);
    }
}

void PageProduct::OnDisable() {
    // A page hidden in the middle of a drag puts the product back where it was.
    if (CSelectedProduct) {
        CSelectedProduct->SetDirectUndo();
        CSelectedProduct = nullptr;
    }
    while (!CReplacement.empty()) PopReplacement();
    isTouch = false;
}

// --- automation dump ----------------------------------------------------------------------------------

void PageProduct::Describe(Json& kiosk) const {
    kiosk["baseLv"] = CSaveData.nBaseLv;
    kiosk["quickSlotLv"] = CSaveData.nQuickSlotLv;
    kiosk["productOpenLv"] = CSaveData.nProductOpenLv;
    kiosk["freeProducts"] = CSaveData.nFreeProductCnt;
    // Gives null for an empty slot. The cooldown is written only for sale entries, whose path is
    // that of the merchandise node; inventory entries use the product's own node.
    auto productJson = [](const Product* p, const Merchandise* m) {
        if (!p || !p->CProductData) return Json(nullptr);
        Json j = Json::object();
        j["productId"] = p->CProductData->ID;
        j["lv"] = p->GetLv();
        j["open"] = p->isOpen;
        j["onSale"] = p->stockType() == StockType::Sale;
        j["gift"] = GiftName(p->eGiftType);
        if (m) j["cool"] = m->fCoolTime;
        j["path"] = PathOrNull(m ? m->node() : p->node());
        return j;
    };
    Json sale = Json::array();
    // Lists unlocked slots only. A product on sale therefore appears twice, here and under its
    // inventory slot, where "onSale" is true.
    for (int i = 0; i < nSaleMaxCnt; ++i) {
        const Merchandise* m = aCSale[static_cast<std::size_t>(i)];
        sale.push_back({{"path", PathOrNull(tfSale ? tfSale->GetChild(i) : nullptr)}, {"product", productJson(m ? m->CProduct : nullptr, m)}});
    }
    Json inven = Json::array();
    for (int i = 0; i < nInvenMaxCnt; ++i) {
        const Product* p = aCInven[static_cast<std::size_t>(i)];
        inven.push_back({{"path", PathOrNull(tfInven ? tfInven->GetChild(i) : nullptr)}, {"product", productJson(p, nullptr)}});
    }
    kiosk["sale"] = std::move(sale);
    kiosk["inven"] = std::move(inven);
    Json& controls = kiosk["controls"];
    // An object already in place is kept, so controls added to it by the caller survive; anything
    // else is replaced by an empty object.
    if (!controls.is_object()) controls = Json::object();
    AddControl(controls, "quick", CQuickProduct ? CQuickProduct->node() : nullptr);
    AddControl(controls, "free", btnFreeProduct ? btnFreeProduct->node() : nullptr);
    AddControl(controls, "trash", tfTrash);
}

}  // namespace qv
