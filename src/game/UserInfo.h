// The player's progress: gold, gems, honor and fame, lands, level upgrades, trophies and statistics.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/TableData.h"
#include "game/GameTypes.h"
#include "platform/BigInt.h"
#include "platform/Singleton.h"

namespace qv {

class Text;
class SaveStore;

/// A gem-bought level upgrade held by the player.
struct MyUpgrade {
    std::int32_t nID = 0;
    std::int32_t nLv = 0;
    template <class V>
    void Reflect(V& v) {
        v("nID", nID);
        v("nLv", nLv);
    }
};

/// What the daily reward remembers.
struct MyDailyReward {
    std::int32_t nDay = 0;            // 1-based number of the last reward granted, 0 before the first
    std::int64_t getRewardTime = 0;   // local time of the last grant, in ticks
    template <class V>
    void Reflect(V& v) {
        v("nDay", nDay);
        v("getRewardTime", getRewardTime);
    }
};

/// One trophy counter of the player.
struct MyTrophy {
    std::int32_t nID = 0;
    std::int32_t nStep = 0;
    std::string saveValue = "0";
    BigInt ulValue;
    std::int32_t nAchieveIdx = 0;
    template <class V>
    void Reflect(V& v) {
        v("nID", nID);
        v("nStep", nStep);
        v("saveValue", saveValue);
        v("nAchieveIdx", nAchieveIdx);
    }
};

/// One lifetime statistic.
struct MyStatistics {
    Statistics eType = Statistics::Sales;
    std::string saveValue = "0";
    BigInt ulValue;
    template <class V>
    void Reflect(V& v) {
        v("eType", eType);
        v("saveValue", saveValue);
    }
};

class UserInfo : public Singleton<UserInfo> {
public:
    static constexpr const char* kTypeName = "UserInfo";

    /// The player record (indented in the store).
    struct SaveData {
        std::int32_t nVer = 0;
        bool isTuto = true;
        bool isReview = false;
        BigInt ulGold = 10000;
        std::string saveGold;
        std::uint64_t ulGem = 0;
        std::int32_t nCostumeTicket = 0;
        std::array<std::int32_t, 4> nFeedCnt{0, 0, 0, 0};
        std::uint64_t ulHonorPoint = 0;
        std::uint64_t ulFamePoint = 0;
        std::int32_t nCurrAreaIdx = 0;
        std::int32_t nReachAreaIdx = 0;
        BigInt ulGrossProfit;
        std::string saveGrossProfit;
        std::vector<MyUpgrade> aCMyUpgrade{{8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}};
        MyDailyReward myDailyReward;

        template <class V>
        void Reflect(V& v) {
            v("nVer", nVer);
            v("isTuto", isTuto);
            v("isReview", isReview);
            v("saveGold", saveGold);
            v("ulGem", ulGem);
            v("nCostumeTicket", nCostumeTicket);
            v("nFeedCnt", nFeedCnt);
            v("ulHonorPoint", ulHonorPoint);
            v("ulFamePoint", ulFamePoint);
            v("nCurrAreaIdx", nCurrAreaIdx);
            v("nReachAreaIdx", nReachAreaIdx);
            v("saveGrossProfit", saveGrossProfit);
            v("aCMyUpgrade", aCMyUpgrade);
            v("myDailyReward", myDailyReward);
        }
    };

    /// The trophy record (compact in the store).
    struct TrophySaveData {
        std::vector<MyTrophy> CMyTrophy;
        std::vector<MyStatistics> aMyStatistics;
        template <class V>
        void Reflect(V& v) {
            v("CMyTrophy", CMyTrophy);
            v("aMyStatistics", aMyStatistics);
        }
    };

    SaveData CSaveData;
    TrophySaveData CTrophySaveData;
    Text* txtGold = nullptr;
    Text* txtGem = nullptr;
    std::vector<AreaData> aCAreaDatas;
    bool isMoveArea = false;
    bool isVoluntaryResignation = false;
    bool isLoading = false;

    /// A new trophy record: one entry per trophy-table row and one per statistic, all at "0".
    static TrophySaveData NewTrophyData();
    /// Reads a record's text; false (and the reason) when it is not a readable record.
    static bool ReadSaveData(const std::string& text, SaveData& out, std::string* why);
    static bool ReadTrophyData(const std::string& text, TrophySaveData& out, std::string* why);

    /// Start-up load of the main scene; true when this start is a reload, a land move or a resignation.
    bool Init(Text* _txtGold, Text* _txtGem);
    void Save();
    void TrophyDataSave();
    void TuturialFinish();

    // Currencies: each setter shows the value on its label (where it has one) and saves.
    bool isTuto() const { return CSaveData.isTuto; }
    bool isReview() const { return CSaveData.isReview; }
    void isReview(bool value);
    const BigInt& ulGold() const { return CSaveData.ulGold; }
    void ulGold(const BigInt& value);
    std::uint64_t ulGem() const { return CSaveData.ulGem; }
    void ulGem(std::uint64_t value);
    std::int32_t nCostumeTicket() const { return CSaveData.nCostumeTicket; }
    void nCostumeTicket(std::int32_t value);
    std::vector<MyTrophy>& CMyTrophy() { return CTrophySaveData.CMyTrophy; }
    std::vector<MyStatistics>& aMyStatistics() { return CTrophySaveData.aMyStatistics; }
    std::vector<MyUpgrade>& aCMyUpgrade() { return CSaveData.aCMyUpgrade; }
    std::array<std::int32_t, 4>& nFeedCnt() { return CSaveData.nFeedCnt; }
    MyDailyReward& myDailyReward() { return CSaveData.myDailyReward; }
    std::uint64_t ulHonorPoint() const { return CSaveData.ulHonorPoint; }
    std::uint64_t ulFamePoint() const { return CSaveData.ulFamePoint; }
    const BigInt& ulGrossProfit() const { return CSaveData.ulGrossProfit; }
    std::int32_t nCurrAreaIdx() const { return CSaveData.nCurrAreaIdx; }
    std::int32_t nReachAreaIdx() const { return CSaveData.nReachAreaIdx; }

    // Economy rules.
    std::uint64_t GetProfitRateDueToLands() const;
    std::uint64_t GetExpendRateDueToLands() const;
    BigInt GetProfitRateDueToFamePoint(const BigInt& ulValue) const;
    std::uint64_t GetTicketPrice() const;
    TicketData SetTicketing();
    void SetDungeonTreasure(const TicketData& ticketData);
    BigInt GetVAT(const BigInt& ulGold) const;
    std::int32_t GetTextVAT() const;
    std::int32_t GetHeroLv() const;
    float GetHeroSpawnTime() const;
    BigInt GetVendingMachine(const BigInt& ulValue) const;
    void AcquireHonorPoint(std::uint64_t point);
    /// Effect E(u) of a level upgrade: VALUE_FOR_GRADE × level; nullopt when the player has no entry.
    std::optional<std::int32_t> UpgradeEffect(std::int32_t nID) const;

    // Trophy counters and statistics.
    void UpdateTrophy(TrophyType trophyType, const BigInt& ulValue);
    void SetStatistics(Statistics eStatistics, const BigInt& ulValue);
    BigInt GetStatistics(Statistics eStatistics) const;
    void UpdateMarketTrophy();

    /// The store the records live in (the process store unless a test gives another).
    void SetStore(SaveStore* store) { store_ = store; }
    SaveStore& store() const;

private:
    const AreaData* CurrentArea() const;
    void ShowGold();
    void ShowGem();
    /// Keeps an unreadable record's text under "<key>.unreadable" so that nothing the player had is lost.
    void KeepUnreadable(const char* key, const std::string& text, const std::string& why);

    SaveStore* store_ = nullptr;
};

}  // namespace qv
