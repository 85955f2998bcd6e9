// The upgrade list of a kiosk: seven rows, their prices with inflation, the purchase and the upgrade record.
#include "market/PageUpgrade.h"

#include <algorithm>
#include <cmath>

#include "game/Economy.h"
#include "game/GVar.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/BaseMenu.h"
#include "market/ListRows.h"
#include "market/ListItemUpgrade.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"

namespace qv {

PageUpgrade* PageUpgrade::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    return n->AddComponent<PageUpgrade>();
}

// The player's own store is used once Create has set CUserInfo; until then the main store stands
// in.
SaveStore& PageUpgrade::store() const { return CUserInfo ? CUserInfo->store() : SaveStore::Main(); }

// The key is made from the kiosk's ID, so each kiosk keeps its own record. Without a menu, ID 0 is
// used.
std::string PageUpgrade::GetSaveFile() const { return GVar::KioskUpgradeKey(CBaseMenu ? CBaseMenu->nKioskID : 0); }

void PageUpgrade::Save() { store().SetString(GetSaveFile(), ToJsonText(CSaveData, false)); }

// lv is the number of purchases already made. With a base of 10, a first sell price of 5 and an
// inflation of 1.5, lv 0 costs 50. At lv 1 the factor 1.5 is cut to 1, so the price is still 50,
// and at lv 3 the factor 3.375 becomes 3 and the price 150.
BigInt PageUpgrade::UpgradePrice(const BigInt& buyPrice, const BigInt& firstSellPrice, float inflation, std::int32_t lv) {
    // The factor is a whole number: single-precision power, truncated.
    BigInt m = lv == 0 ? BigInt(1) : BigInt(static_cast<std::int64_t>(std::pow(inflation, static_cast<float>(lv))));
    return buyPrice * firstSellPrice * m;
}

// The price of the next purchase in row nIdx, at the level in CSaveData. It scales with the sell
// price of the kiosk's first product, so without products, a menu or a matching table row it is 0.
BigInt PageUpgrade::GetPrice(std::int32_t nIdx) const {
    if (!aCUpgradeDatas || nIdx < 0 || nIdx >= kRows || static_cast<std::size_t>(nIdx) >= aCUpgradeDatas->size() || !CBaseMenu ||
        CBaseMenu->aCProductData.empty())
        return BigInt(0);
    const UpgradeData& row = (*aCUpgradeDatas)[static_cast<std::size_t>(nIdx)];
    return UpgradePrice(row.biBuyPrice, CBaseMenu->aCProductData.front()->biSellPrice, row.INFLATION,
                        CSaveData.nUpgradeLv[static_cast<std::size_t>(nIdx)]);
}

void PageUpgrade::CheckRecord(SaveData& r, RecordFaults& faults, const std::vector<UpgradeData>& table) {
    for (std::size_t k = 0; k < kRows; ++k) {
        // A row the table does not have gets 0 for both limits, so only level 0 and value 0 are
        // within range there.
        const UpgradeData* row = k < table.size() ? &table[k] : nullptr;
        const std::int32_t maxValue = row ? row->MAX_VALUE : 0;
        // The price grows as a power of the level: past the completed level it leaves every
        // number type, so no record holds more.
        const std::int32_t maxLv = row ? economy::CompletedLevel(row->VALUE_FOR_GRADE, row->MAX_VALUE) : 0;
        // built by appending: gcc 12 warns falsely (-Wrestrict) on "[" + std::string + "]"
        std::string i = "[";
        i += std::to_string(k);
        i += ']';
        faults.Within("nUpgraeValue" + i, r.nUpgraeValue[k], 0, maxValue, 0);
        faults.Within("nUpgradeLv" + i, r.nUpgradeLv[k], 0, maxLv, 0);
    }
}

void PageUpgrade::Create(BaseMenu* menu) {
    CBaseMenu = menu;
    // CBaseMenu and CUserInfo must be set before the record is touched: GetSaveFile builds its key
    // from the first and store() picks its store by the second.
    CUserInfo = UserInfo::Instance();
    aCUpgradeDatas = &GVar::Instance()->upgradeDatas;
    ulGold = CUserInfo->ulGold();
    ulGem = CUserInfo->ulGem();
    rtfContent = Bind<Node>(node(), "Scroll/Viewport/Content");

    CSaveData = SaveData();
    SaveStore& db = store();
    bool read = false;
    // Only an open kiosk reads its record. For a closed one read stays false, and the branch below
    // writes a zeroed record under its key.
    if (db.HasKey(GetSaveFile()) && menu && menu->bOpen()) {
        const auto* table = aCUpgradeDatas;
        // Any status but Absent counts as read, so CSaveData is then kept as LoadRecord left it,
        // and nothing is written back here.
        read = LoadRecord(db, GetSaveFile(), CSaveData, [table](SaveData& r, RecordFaults& faults) {
            CheckRecord(r, faults, *table);
        }) != RecordStatus::Absent;
    }
    if (!read) {
        CSaveData = SaveData();
        Save();
    }
    // The menu gets the whole set of seven accumulated values, not the change since the last call;
    // Upgrade below passes them the same way.
    if (menu) menu->Upgrade(std::vector<std::int32_t>(CSaveData.nUpgraeValue.begin(), CSaveData.nUpgraeValue.end()));

    float h = 0;
    // The list stops at the shorter of the seven rows and the table, so unused entries of
    // aCListItem stay null.
    for (int k = 0; k < kRows && static_cast<std::size_t>(k) < aCUpgradeDatas->size(); ++k) {
        ListItemUpgrade* row = ListItemUpgrade::AttachTo(rtfContent ? rtfContent : node());
        if (!row) break;
        if (h == 0) h = row->node()->height();
        auto ku = static_cast<std::size_t>(k);
        row->Create(this, k, (*aCUpgradeDatas)[ku], CSaveData.nUpgradeLv[ku], CSaveData.nUpgraeValue[ku]);
        row->node()->name = "Row" + std::to_string(k);
        row->node()->anchoredPosition = listrows::RowPosition(static_cast<int>(k), h);
        aCListItem[ku] = row;
    }
    if (rtfContent) rtfContent->SetSize({rtfContent->width(), listrows::ContentHeight(kRows, h)});
}

void PageUpgrade::Upgrade(ListItemUpgrade* row, std::int32_t nIdx) {
    if (!aCUpgradeDatas || nIdx < 0 || nIdx >= kRows || static_cast<std::size_t>(nIdx) >= aCUpgradeDatas->size()) return;
    auto k = static_cast<std::size_t>(nIdx);
    const UpgradeData& data = (*aCUpgradeDatas)[k];
    // The price is taken before the level goes up, because GetPrice reads that level and would
    // return the price of the following purchase.
    BigInt price = GetPrice(nIdx);
    // CURRENCY 1 is paid in gold and 2 in gems. If the player has too little, the method returns
    // before any level, value or statistic changes. Only gold is added to the SpendPrice
    // statistic.
    if (data.CURRENCY == 1) {
        if (CUserInfo->ulGold() < price) return;
        CUserInfo->ulGold(CUserInfo->ulGold() - price);
        CUserInfo->SetStatistics(Statistics::SpendPrice, price);
    } else if (data.CURRENCY == 2) {
        // The comparison is made in BigInt, so a price beyond 64 bits is not cut down first. The
        // cast below is reached only when the price is no larger than the gem count, so it fits.
        if (BigInt(CUserInfo->ulGem()) < price) return;
        CUserInfo->ulGem(CUserInfo->ulGem() - static_cast<std::uint64_t>(price));
    }
    CSaveData.nUpgradeLv[k] += 1;
    // The value grows by a fixed step per purchase: with a VALUE_FOR_GRADE of 5 it is 15 after the
    // third.
    CSaveData.nUpgraeValue[k] += data.VALUE_FOR_GRADE;
    if (row) row->SetUpgrade(data, CSaveData.nUpgradeLv[k], CSaveData.nUpgraeValue[k]);
    if (CBaseMenu) CBaseMenu->Upgrade(std::vector<std::int32_t>(CSaveData.nUpgraeValue.begin(), CSaveData.nUpgraeValue.end()));
    CUserInfo->SetStatistics(Statistics::Upgrade, BigInt(1));
    // Saving comes last, so the stored record holds the new level together with the new value.
    Save();
}

void PageUpgrade::Update(float) {
    if (!CUserInfo) return;
    // If gold and gems change in the same frame, gold is noted now and gems on the next frame, so
    // the rows are simply checked twice. With neither changed, no row is touched.
    if (CUserInfo->ulGold() != ulGold) {
        ulGold = CUserInfo->ulGold();
    } else if (CUserInfo->ulGem() != ulGem) {
        ulGem = CUserInfo->ulGem();
    } else {
        return;
    }
    for (ListItemUpgrade* row : aCListItem)
        if (row) row->CheckPrice();
}

void PageUpgrade::Describe(Json& kiosk) const {
    Json rows = Json::array();
    for (const ListItemUpgrade* row : aCListItem) {
        if (!row) continue;
        // Level and value are looked up by the row's own nIdx and not by its place in this loop,
        // so each entry matches the row it describes.
        auto k = static_cast<std::size_t>(row->nIdx);
        Json entry = {{"index", row->nIdx},
                      {"lv", CSaveData.nUpgradeLv[k]},
                      {"value", CSaveData.nUpgraeValue[k]},
                      {"max", row->isMax()},
                      {"price", bigint::ToDecimal(GetPrice(row->nIdx))},
                      {"buyPath", listrows::InView(row->btnBuy ? row->btnBuy->node() : nullptr, rtfContent) ? ShownPathOrNull(row->btnBuy->node()) : Json(nullptr)}};
        // Where a finger takes the row to scroll the list: the middle of the part of it in sight.
        if (Rect r; ReachableRect(row->node(), r)) {
            // The middle of the visible rectangle: x 100 with width 40 gives 120. A row without a
            // reachable part gets no x or y at all.
            entry["x"] = r.x + r.w / 2;
            entry["y"] = r.y + r.h / 2;
        }
        rows.push_back(std::move(entry));
    }
    kiosk["upgrades"] = std::move(rows);
}

}  // namespace qv
