// The recipe list of a kiosk: rows by level, their states by base level, the price multipliers record,
// the quick-slot choice and the level of free products.
#include "market/PagePurchase.h"

#include <algorithm>
#include <cmath>

#include "game/GVar.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/BaseMenu.h"
#include "market/ListRows.h"
#include "market/ListItemProduct.h"
#include "market/PageProduct.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"

namespace qv {

namespace {
// The two top levels are only reached by merging.
constexpr std::size_t kMergeOnlyLevels = 2;
// Free products are this many levels below the base level.
constexpr std::int32_t kFreeLevelGap = 8;
}  // namespace

PagePurchase* PagePurchase::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    // The page is still empty here: the caller has to run Create before the rows, the menu or the
    // player are available.
    return n->AddComponent<PagePurchase>();
}

// Until Create has set CUserInfo, the main store is used.
SaveStore& PagePurchase::store() const { return CUserInfo ? CUserInfo->store() : SaveStore::Main(); }

// The key depends on CBaseMenu, so the menu must be set before anything is loaded or saved;
// without one the key is that of kiosk 0.
std::string PagePurchase::GetSaveFile() const { return GVar::KioskPurchaseKey(CBaseMenu ? CBaseMenu->nKioskID : 0); }

void PagePurchase::Save() { store().SetString(GetSaveFile(), ToJsonText(CSaveData, false)); }

// Base levels under 5 count as 5. At base level 10, rows 0 to 5 give 0, rows 6 and 7 give 1, rows
// 8 and 9 give 2, and rows from 10 up give 3. At the minimum of 5 only row 0 gives 0.
std::int32_t PagePurchase::RowState(std::int32_t k, std::int32_t nBaseLevel) {
    std::int32_t b = std::max(nBaseLevel, 5);
    if (k < b - 4) return 0;
    if (k < b - 2) return 1;
    if (k < b) return 2;
    return 3;
}

// Repairs entry by entry, so one damaged multiplier doesn't cost the other rows theirs.
void PagePurchase::CheckRecord(SaveData& r, RecordFaults& faults) {
    for (std::size_t k = 0; k < r.fScalePrice.size(); ++k) {
        // Multipliers only ever grow from 1; anything else is a damaged record.
        float& f = r.fScalePrice[k];
        if (std::isfinite(f) && f >= 1.0f && f <= ListItemProduct::kMaxScalePrice) continue;
        // The message quotes the bad value, so it has to be built before the reset below.
        faults.Add("fScalePrice[" + std::to_string(k) + "]: " + std::to_string(f) + " is no price multiplier");
        f = 1.0f;
    }
}

void PagePurchase::Create(BaseMenu* menu) {
    // The menu and the player come first because GetSaveFile and store read them.
    CBaseMenu = menu;
    CUserInfo = UserInfo::Instance();
    // These snapshots are what Update compares with, so the first frame doesn't recheck prices
    // without a change.
    ulGold = CUserInfo->ulGold();
    ulGem = CUserInfo->ulGem();
    rtfContent = Bind<Node>(node(), "Scroll/Viewport/Content");

    std::size_t n = menu ? menu->aCProductData.size() : 0;
    // The subtraction is unsigned, hence the test first: 30 products give 28 rows, while two or
    // fewer give none instead of wrapping to a huge count.
    std::size_t rows = n > kMergeOnlyLevels ? n - kMergeOnlyLevels : 0;
    SaveData fresh;
    fresh.fScalePrice.assign(rows, 1.0f);
    CSaveData = fresh;
    SaveStore& db = store();
    if (!db.HasKey(GetSaveFile())) {
        Save();
    } else if (menu && menu->bOpen()) {
        // Only an open kiosk reads its stored multipliers. A closed one shows 1 for each row, and
        // its stored record is not rewritten here.
        LoadRecord(db, GetSaveFile(), CSaveData, &PagePurchase::CheckRecord);
        auto& f = CSaveData.fScalePrice;
        // A record with fewer entries than there are rows is padded with 1, because the loop below
        // reads one entry per row. A longer record keeps its extra entries.
        if (f.size() < rows) f.resize(rows, 1.0f);
    }

    aCListItemProduct.clear();
    float h = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        ListItemProduct* row = ListItemProduct::AttachTo(rtfContent ? rtfContent : node());
        // Stopping, rather than skipping, keeps list position and row index equal, which
        // GetQuickSlotData and UpdateQuickSlotData depend on.
        if (!row) break;
        // The first row's height spaces all the rows and sizes the scroll content.
        if (h == 0) h = row->node()->height();
        row->Create(menu, static_cast<std::int32_t>(k), *menu->aCProductData[k], CSaveData.fScalePrice[k]);
        row->node()->name = "Row" + std::to_string(k);
        row->node()->anchoredPosition = listrows::RowPosition(static_cast<int>(k), h);
        aCListItemProduct.push_back(row);
    }
    if (rtfContent) rtfContent->SetSize({rtfContent->width(), listrows::ContentHeight(aCListItemProduct.size(), h)});
}

void PagePurchase::SetList(std::int32_t nBaseLevel) {
    for (ListItemProduct* row : aCListItemProduct) {
        std::int32_t k = row->nIdx;
        switch (RowState(k, nBaseLevel)) {
            case 0: row->SetOpen(false); break;
            case 1: row->SetOpen(true); break;
            // k + 3 is the lowest base level at which this row reaches state 1: row 8 needs 8 < b
            // - 2, so b = 11.
            case 2: row->SetClose(false, k + 3); break;
            default: row->SetClose(true, 0); break;
        }
    }
}

void PagePurchase::UpdatePrice(std::int32_t nIdx, float fScalePrice) {
    if (nIdx < 0 || static_cast<std::size_t>(nIdx) >= CSaveData.fScalePrice.size()) return;
    CSaveData.fScalePrice[static_cast<std::size_t>(nIdx)] = fScalePrice;
    // Saved on each change, before the shelf is offered a new quick-slot product.
    Save();
    if (PageProduct* shelf = CBaseMenu ? CBaseMenu->CPageProduct : nullptr)
        UpdateQuickSlotData(shelf->nQuickSlotLv() - 1, shelf->nBaseLv() - 7);
}

// This and the three setters below only pass the change on to the rows; the page keeps no copy of
// it.
void PagePurchase::SetDiscount(std::int32_t n) {
    for (ListItemProduct* row : aCListItemProduct) row->SetDiscount(n);
}

void PagePurchase::SetSellingPriceRise(std::int32_t n) {
    for (ListItemProduct* row : aCListItemProduct) row->SetSellingPriceRise(n);
}

void PagePurchase::SetLevelUp(std::int32_t n) {
    for (ListItemProduct* row : aCListItemProduct) row->SetLevelUp(n);
}

void PagePurchase::SetBargainSale() {
    for (ListItemProduct* row : aCListItemProduct) row->SetBargainSale();
}

const ProductData* PagePurchase::GetFreeProduct(std::int32_t nIdx) const {
    if (!CBaseMenu || CBaseMenu->aCProductData.empty()) return nullptr;
    // Index 12 gives entry 4, and anything up to 8 gives entry 0. The upper bound is the whole
    // product list, including the two top levels that have no row here.
    auto i = static_cast<std::size_t>(std::max(0, nIdx - kFreeLevelGap));
    i = std::min(i, CBaseMenu->aCProductData.size() - 1);
    return CBaseMenu->aCProductData[i];
}

// Starts at the clamped row and walks upwards. Each later row is compared with the best so far,
// not with the starting row, and lower rows are not considered.
ListItemProduct* PagePurchase::GetQuickSlotData(std::int32_t nIdx) const {
    if (aCListItemProduct.empty()) return nullptr;
    // std::clamp needs its low bound not above the high one, so the empty list must be turned away
    // first.
    auto i = static_cast<std::size_t>(std::clamp<std::int32_t>(nIdx, 0, static_cast<std::int32_t>(aCListItemProduct.size()) - 1));
    ListItemProduct* pick = aCListItemProduct[i];
    for (std::size_t j = i + 1; j < aCListItemProduct.size(); ++j)
        if (aCListItemProduct[j]->GetQuickSlotPrice(*pick)) pick = aCListItemProduct[j];
    return pick;
}

void PagePurchase::UpdateQuickSlotData(std::int32_t saveLv, std::int32_t baseLv) {
    // Both saveLv and the row after it must exist, so the last row has nothing to move on to.
    if (saveLv < 0 || static_cast<std::size_t>(saveLv) + 1 >= aCListItemProduct.size()) return;
    ListItemProduct* cur = aCListItemProduct[static_cast<std::size_t>(saveLv)];
    ListItemProduct* next = aCListItemProduct[static_cast<std::size_t>(saveLv) + 1];
    // One call moves the quick slot up by one row at most. With baseLv 12, saveLv 4 moves on
    // regardless of price (4 < 5), while saveLv 5 moves only if the next row wins the price
    // comparison.
    if (saveLv < baseLv - 7 || next->GetQuickSlotPrice(*cur)) {
        if (PageProduct* shelf = CBaseMenu ? CBaseMenu->CPageProduct : nullptr) shelf->SetQuickSlotData(next);
    }
}

// Prices are rechecked only when a balance differs from its snapshot. If gold and gems change
// together, this call takes up the gold and the next one the gems, which rechecks the rows once
// more.
void PagePurchase::Update(float) {
    if (!CUserInfo) return;
    if (CUserInfo->ulGold() != ulGold) {
        ulGold = CUserInfo->ulGold();
    } else if (CUserInfo->ulGem() != ulGem) {
        ulGem = CUserInfo->ulGem();
    } else {
        return;
    }
    for (ListItemProduct* row : aCListItemProduct) row->CheckPrice();
}

// Rows are listed whatever their state. The buy path is null unless the button is in view, and
// InView must answer false for a null node because the other branch dereferences btnBuy.
void PagePurchase::Describe(Json& kiosk) const {
    Json rows = Json::array();
    for (const ListItemProduct* row : aCListItemProduct) {
        const ProductData* d = row->GetData();
        Json entry = {{"path", PathOrNull(row->node())},
                      {"productId", d ? d->ID : 0},
                      {"state", row->StateName()},
                      {"price", bigint::ToDecimal(row->GetPrice(false))},
                      {"gemPrice", d ? 2 * d->LV : 0},
                      {"buyPath", listrows::InView(row->btnBuy ? row->btnBuy->node() : nullptr, rtfContent) ? ShownPathOrNull(row->btnBuy->node()) : Json(nullptr)}};
        // Where a finger takes the row to scroll the list: the middle of the part of it in sight.
        if (Rect r; ReachableRect(row->node(), r)) {
            // Rows without a reachable part carry no x and y at all, so a reader has to test for
            // them.
            entry["x"] = r.x + r.w / 2;
            entry["y"] = r.y + r.h / 2;
        }
        rows.push_back(std::move(entry));
    }
    kiosk["recipes"] = std::move(rows);
}

}  // namespace qv
