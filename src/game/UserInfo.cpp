// The player record and the trophy record: start-up load, saves and the currency setters.
#include "game/UserInfo.h"

#include "game/Economy.h"
#include "game/GVar.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/scene/Text.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"

namespace qv {

SaveStore& UserInfo::store() const { return store_ ? *store_ : SaveStore::Main(); }

UserInfo::TrophySaveData UserInfo::NewTrophyData() {
    TrophySaveData data;
    const auto& rows = GVar::Instance()->trophyDatas;
    data.CMyTrophy.resize(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) data.CMyTrophy[k].nID = static_cast<std::int32_t>(k) + 1;
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(Statistics::Count); ++s)
        data.aMyStatistics.push_back(MyStatistics{static_cast<Statistics>(s), "0", 0});
    return data;
}

bool UserInfo::ReadSaveData(const std::string& text, SaveData& out, std::string* why) {
    SaveData data;
    auto json = ParseJson(text, why);
    if (!json) return false;
    if (!FromJsonStrict(*json, data, why)) return false;
    // A record from before the first save has no big-integer text: the new record's value stands.
    auto twin = [&](const char* name, const std::string& text, BigInt& value) {
        if (!json->contains(name)) return true;
        auto parsed = bigint::TryParse(text);
        if (!parsed) {
            if (why) *why = std::string(name) + " is not a decimal number";
            return false;
        }
        value = *parsed;
        return true;
    };
    if (!twin("saveGold", data.saveGold, data.ulGold) ||
        !twin("saveGrossProfit", data.saveGrossProfit, data.ulGrossProfit))
        return false;
    out = std::move(data);
    return true;
}

bool UserInfo::ReadTrophyData(const std::string& text, TrophySaveData& out, std::string* why) {
    TrophySaveData data = NewTrophyData();
    auto json = ParseJson(text, why);
    if (!json) return false;
    if (!FromJsonStrict(*json, data, why)) return false;
    auto parse = [why](auto& entries, const char* list) {
        for (auto& e : entries) {
            auto value = bigint::TryParse(e.saveValue);
            if (!value) {
                if (why) *why = std::string(list) + " holds a saveValue that is not a decimal number";
                return false;
            }
            e.ulValue = *value;
        }
        return true;
    };
    if (!parse(data.aMyStatistics, "aMyStatistics") || !parse(data.CMyTrophy, "CMyTrophy")) return false;
    out = std::move(data);
    return true;
}

void UserInfo::KeepUnreadable(const char* key, const std::string& text, const std::string& why) {
    std::string aside = std::string(key) + ".unreadable";
    Log::Error(std::string("save: ") + key + " could not be read (" + why + "); starting from a new record, old text kept under " + aside);
    store().SetString(aside, text);
}

bool UserInfo::Init(Text* _txtGold, Text* _txtGem) {
    bool restart = false;
    if (isLoading) {
        isLoading = false;
        restart = true;
    }
    txtGold = _txtGold;
    txtGem = _txtGem;

    std::vector<AreaData> lands;
    if (GVar::LoadTable("Data/lands", lands)) {
        for (auto& land : lands) land.biNeedGold = bigint::ParseOrZero(land.NEED_GOLD);
        aCAreaDatas = std::move(lands);
    }

    SaveStore& db = store();
    if (auto userText = db.GetString(GVar::UserSaveFile)) {
        std::string why;
        SaveData user;
        bool userRead = ReadSaveData(*userText, user, &why);
        if (!userRead) KeepUnreadable(GVar::UserSaveFile, *userText, why);

        bool trophyRead = false;
        TrophySaveData trophy;
        if (auto trophyText = db.GetString(GVar::TrophySaveFile)) {
            std::string trophyWhy;
            trophyRead = ReadTrophyData(*trophyText, trophy, &trophyWhy);
            if (!trophyRead) KeepUnreadable(GVar::TrophySaveFile, *trophyText, trophyWhy);
        }

        if (userRead && user.isTuto) {
            // A game quit before the end of the tutorial starts over.
            CSaveData = SaveData();
            CTrophySaveData = NewTrophyData();
            Save();
            TrophyDataSave();
        } else {
            // An unreadable player record starts from the new record but keeps the trophies it had.
            CSaveData = userRead ? std::move(user) : SaveData();
            if (!userRead) Save();
            if (trophyRead) {
                CTrophySaveData = std::move(trophy);
            } else {
                CTrophySaveData = NewTrophyData();
                TrophyDataSave();
            }
        }
    } else {
        CSaveData = SaveData();
        CTrophySaveData = NewTrophyData();
        Save();
        TrophyDataSave();
    }

    if (const AreaData* land = CurrentArea()) GVar::Instance()->SetLandRate(land->GOLD_RATE, land->PRICE_RATE);
    ShowGold();
    ShowGem();
    return restart;
}

void UserInfo::Save() {
    if (isLoading) return;
    CSaveData.saveGold = bigint::ToDecimal(CSaveData.ulGold);
    CSaveData.saveGrossProfit = bigint::ToDecimal(CSaveData.ulGrossProfit);
    store().SetString(GVar::UserSaveFile, ToJsonText(CSaveData, true));
}

void UserInfo::TrophyDataSave() {
    if (isLoading) return;
    for (auto& s : CTrophySaveData.aMyStatistics) s.saveValue = bigint::ToDecimal(s.ulValue);
    for (auto& t : CTrophySaveData.CMyTrophy) t.saveValue = bigint::ToDecimal(t.ulValue);
    store().SetString(GVar::TrophySaveFile, ToJsonText(CTrophySaveData, false));
}

void UserInfo::TuturialFinish() {
    CSaveData.isTuto = false;
    Save();
    if (auto* ads = AdsManager::Instance()) ads->InitInterstitialTime();
}

void UserInfo::ShowGold() {
    if (txtGold) txtGold->SetText(TextLocalization::GetFormatText(CSaveData.ulGold, 2));
}

void UserInfo::ShowGem() {
    if (txtGem) txtGem->SetText(std::to_string(CSaveData.ulGem));
}

void UserInfo::isReview(bool value) {
    CSaveData.isReview = value;
    Save();
}

void UserInfo::ulGold(const BigInt& value) {
    CSaveData.ulGold = value;
    ShowGold();
    Save();
}

void UserInfo::ulGem(std::uint64_t value) {
    CSaveData.ulGem = value;
    ShowGem();
    Save();
}

void UserInfo::nCostumeTicket(std::int32_t value) {
    CSaveData.nCostumeTicket = value;
    Save();
}

const AreaData* UserInfo::CurrentArea() const {
    auto idx = CSaveData.nCurrAreaIdx;
    if (idx < 0 || idx >= static_cast<std::int32_t>(aCAreaDatas.size())) return nullptr;
    return &aCAreaDatas[static_cast<std::size_t>(idx)];
}

// ---- Economy rules -------------------------------------------------------------------------

std::optional<std::int32_t> UserInfo::UpgradeEffect(std::int32_t nID) const {
    for (const auto& mine : CSaveData.aCMyUpgrade) {
        if (mine.nID != nID) continue;
        const UpgradeData* row = GVar::Instance()->GetUpgradeData(nID);
        return row ? row->VALUE_FOR_GRADE * mine.nLv : 0;
    }
    return std::nullopt;
}

std::uint64_t UserInfo::GetProfitRateDueToLands() const {
    const AreaData* land = CurrentArea();
    if (!land) {
        Log::Once("no-land", "economy: no land row for the current land; using rate 1");
        return 1;
    }
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(land->GOLD_RATE));
}

std::uint64_t UserInfo::GetExpendRateDueToLands() const {
    const AreaData* land = CurrentArea();
    if (!land) {
        Log::Once("no-land", "economy: no land row for the current land; using rate 1");
        return 1;
    }
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(land->PRICE_RATE));
}

BigInt UserInfo::GetProfitRateDueToFamePoint(const BigInt& ulValue) const {
    return economy::FameBonus(ulValue, CSaveData.ulFamePoint);
}

std::uint64_t UserInfo::GetTicketPrice() const {
    auto effect = UpgradeEffect(8);
    if (!effect) return 0;
    return economy::TicketPrice(static_cast<std::int32_t>(GetProfitRateDueToLands()), *effect);
}

TicketData UserInfo::SetTicketing() {
    BigInt price = GetTicketPrice();
    BigInt total = price + GetProfitRateDueToFamePoint(price);
    CSaveData.ulGold += total;
    ShowGold();
    Save();
    return TicketData{total};
}

void UserInfo::SetDungeonTreasure(const TicketData& ticketData) {
    CSaveData.ulGold += ticketData.ulGold;
    Save();
}

BigInt UserInfo::GetVAT(const BigInt& gold) const {
    auto effect = UpgradeEffect(9);
    if (!effect) return 0;
    return economy::Vat(gold, *effect);
}

std::int32_t UserInfo::GetTextVAT() const { return UpgradeEffect(9).value_or(0) + economy::kBaseVatRate; }

std::int32_t UserInfo::GetHeroLv() const { return economy::HeroLevel(UpgradeEffect(10).value_or(0)); }

float UserInfo::GetHeroSpawnTime() const {
    auto range = economy::HeroSpawnRange(UpgradeEffect(12).value_or(0));
    return Random::Range(range.min, range.max);
}

BigInt UserInfo::GetVendingMachine(const BigInt& ulValue) const {
    auto effect = UpgradeEffect(13);
    if (!effect) return 0;
    return economy::VendingMachine(ulValue, *effect);
}

void UserInfo::AcquireHonorPoint(std::uint64_t point) {
    CSaveData.ulHonorPoint += economy::HonorGain(point, CSaveData.nCurrAreaIdx);
    Save();
}

// ---- Trophy counters and statistics -------------------------------------------------------

void UserInfo::UpdateTrophy(TrophyType trophyType, const BigInt& ulValue) {
    if (isLoading) return;
    auto idx = static_cast<std::size_t>(trophyType);
    auto& trophies = CTrophySaveData.CMyTrophy;
    if (idx < trophies.size()) trophies[idx].ulValue += ulValue;
    switch (trophyType) {
        case TrophyType::Dungeon: SetStatistics(Statistics::Visitor, ulValue); break;
        case TrophyType::FallDown: SetStatistics(Statistics::FlyHigh, ulValue); break;
        case TrophyType::Rob: SetStatistics(Statistics::Rob, ulValue); break;
        case TrophyType::Potion:
        case TrophyType::Sword:
        case TrophyType::Arrow:
        case TrophyType::Armor:
        case TrophyType::Food: SetStatistics(Statistics::LvUp, ulValue); break;
        case TrophyType::Monster: SetStatistics(Statistics::Monster, ulValue); break;
        case TrophyType::Merge: SetStatistics(Statistics::Merge, ulValue); break;
        case TrophyType::Gold:
            SetStatistics(Statistics::Sales, ulValue);
            CSaveData.ulGrossProfit += ulValue;
            break;
        default: break;
    }
}

void UserInfo::SetStatistics(Statistics eStatistics, const BigInt& ulValue) {
    for (auto& s : CTrophySaveData.aMyStatistics) {
        if (s.eType != eStatistics) continue;
        s.ulValue += ulValue;
        return;
    }
}

BigInt UserInfo::GetStatistics(Statistics eStatistics) const {
    for (const auto& s : CTrophySaveData.aMyStatistics)
        if (s.eType == eStatistics) return s.ulValue;
    return 0;
}

void UserInfo::UpdateMarketTrophy() {
    auto idx = static_cast<std::size_t>(TrophyType::Market);
    if (idx < CTrophySaveData.CMyTrophy.size()) CTrophySaveData.CMyTrophy[idx].ulValue += 1;
}

}  // namespace qv
