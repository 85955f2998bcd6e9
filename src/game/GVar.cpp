// Loading of the static tables and the land-rate adjustment of their prices.
#include "game/GVar.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/resources/Resources.h"
#include "services/GameService.h"

namespace qv {

// Loads the static tables from JSON resources and fills in what the rows derive from them: image
// paths, trophy goals and prices. SetLandRate works on the rows present when it is called, so the
// product and upgrade tables must be loaded first and the rates set again after a reload.
std::string GVar::KioskKey(int kioskId) { return std::string(KioskSaveFile) + "_" + std::to_string(kioskId); }

std::string GVar::KioskNpcKey(int kioskId) {
    return std::string(NPCSaveFile) + "_" + std::to_string(kioskId) + "_NPCs";
}

// Rows are replaced only once the text has parsed as an object; on false they keep what they held
// before.
template <class T>
bool GVar::LoadTable(std::string_view path, std::vector<T>& rows) {
    auto text = Resources::LoadText(path);
    if (!text) return false;  // a missing table leaves the table empty, silently
    std::string error;
    auto json = ParseJson(*text, &error);
    if (!json || !json->is_object()) {
        Log::Error("table " + std::string(path) + ": " + (json ? "not a JSON object" : error));
        return false;
    }
    JsonTable<T> table;
    // Problems found here are logged, but the rows are still taken and the load counts as a
    // success.
    std::string problems = FromJsonLenient(*json, table, std::string(path));
    if (!problems.empty()) Log::Error("table " + std::string(path) + ": " + problems);
    rows = std::move(table.TABLE);
    return true;
}

// The template's body is in this source file, so row types loaded from other sources need an
// explicit instantiation here.
template bool GVar::LoadTable<AreaData>(std::string_view, std::vector<AreaData>&);
template bool GVar::LoadTable<IntroData>(std::string_view, std::vector<IntroData>&);

void GVar::LoadSprite() {
    sprGift = {"Images/Product/giftbox_free", "Images/Product/giftbox_buy", "Images/Product/giftbox_ads"};
}

void GVar::LoadProductData() {
    if (!LoadTable("Data/product", productDatas)) return;
    for (auto& row : productDatas) {
        row.imgIcon = "Images/Product/" + row.IMG_PATH;
        row.imgUse = "Images/Product/" + row.IMG_USE_PATH;
    }
}

void GVar::LoadUpgradeData() { LoadTable("Data/upgrade", upgradeDatas); }

void GVar::LoadAchieveData() {
    if (!LoadTable("Data/trophy", trophyDatas)) return;
    for (auto& row : trophyDatas) {
        if (row.ID != TrophyData::kMarketId) continue;
        // The goals are scaled in place. A repeated load reads fresh rows first, so the factor is
        // not applied twice.
        for (std::uint64_t* goal : {&row.GOAL_1, &row.GOAL_2, &row.GOAL_3, &row.GOAL_4, &row.GOAL_5})
            *goal *= TrophyData::kSecondsPerHour;
    }
    GameService::Instance()->LoadAchievementData(trophyDatas);
}

void GVar::LoadDailyRewardData() { LoadTable("Data/daily_reward", dailyRewardDatas); }

void GVar::SetLandRate(std::int32_t profitRate, std::int32_t expendRate) {
    for (auto& row : productDatas) {
        row.biBuyPrice = bigint::ParseOrZero(row.BUY_PRICE) * expendRate;
        row.biSellPrice = bigint::ParseOrZero(row.SELL_PRICE) * profitRate;
    }
    for (auto& row : upgradeDatas) {
        std::uint64_t price = row.BUY_PRICE;
        // Only rows with currency 1 follow the land: a price of 200 at rate 3 becomes 600, while
        // other rows keep 200.
        if (row.CURRENCY == 1) price = row.BUY_PRICE * static_cast<std::uint64_t>(static_cast<std::int64_t>(expendRate));
        row.biBuyPrice = price;
    }
}

const UpgradeData* GVar::GetUpgradeData(std::int32_t nID) const {
    for (const auto& row : upgradeDatas)
        if (row.ID == nID) return &row;
    return nullptr;
}

}  // namespace qv
