// The player's progress: gold, gems, honor and fame, lands, level upgrades, trophies and statistics.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/TableData.h"
#include "game/GameTypes.h"
#include "heroes/FeedType.h"
#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/Singleton.h"

namespace qv {

class DungeonMng;
class InfoCenterView;
class Text;
class SaveStore;
class RecordFaults;

/// Counts, levels and indices are never negative; a stored one that is counts as unreadable.
inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
/// A trophy has five goal steps.
inline constexpr std::int32_t kTrophySteps = 5;

/// A gem-bought level upgrade held by the player.
struct MyUpgrade {
    std::int32_t nID = 0;
    std::int32_t nLv = 0;
    template <class V>
    void Reflect(V& v) {
        v("nID", nID);
        v("nLv", nLv, Range{0, kIntMax});
    }
};

/// What the daily reward remembers.
struct MyDailyReward {
    std::int32_t nDay = 0;            // 1-based number of the last reward granted, 0 before the first
    std::int64_t getRewardTime = 0;   // local time of the last grant, in ticks
    template <class V>
    void Reflect(V& v) {
        v("nDay", nDay, Range{0, kIntMax});
        v("getRewardTime", getRewardTime, Range<std::int64_t>{0, std::numeric_limits<std::int64_t>::max()});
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
        v("nStep", nStep, Range{0, kTrophySteps});
        v("saveValue", saveValue, DecimalTwin{&ulValue});
        v("nAchieveIdx", nAchieveIdx, Range{0, kIntMax});
    }
};

/// One lifetime statistic.
struct MyStatistics {
    Statistics eType = Statistics::Sales;
    std::string saveValue = "0";
    BigInt ulValue;
    template <class V>
    void Reflect(V& v) {
        v("eType", eType, Range{Statistics::Sales, Statistics::Merge});
        v("saveValue", saveValue, DecimalTwin{&ulValue});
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
            v("saveGold", saveGold, DecimalTwin{&ulGold});
            v("ulGem", ulGem);
            v("nCostumeTicket", nCostumeTicket, Range{0, kIntMax});
            v("nFeedCnt", nFeedCnt, Range{0, kIntMax});
            v("ulHonorPoint", ulHonorPoint);
            v("ulFamePoint", ulFamePoint);
            v("nCurrAreaIdx", nCurrAreaIdx, Range{0, kIntMax});  // and inside the land table (Init)
            v("nReachAreaIdx", nReachAreaIdx, Range{0, kIntMax});
            v("saveGrossProfit", saveGrossProfit, DecimalTwin{&ulGrossProfit});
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
    /// The info-center building of the loaded market, told when a trophy step is rewarded.
    InfoCenterView* infoCenterView = nullptr;
    /// The dungeon page of the loaded market: it shows the feed stock and is told when it changes.
    DungeonMng* CDungeonMng = nullptr;

    /// A new trophy record: one entry per trophy-table row and one per statistic, all at "0".
    static TrophySaveData NewTrophyData();
    /// The player record's limits beyond its members' own: the lands against the land table `lands`
    /// (none judged without one).
    static void CheckRecord(SaveData& data, RecordFaults& faults, const std::vector<AreaData>& lands);

    /// Start-up load of the main scene; true when this start is a reload, a land move or a resignation.
    bool Init(Text* _txtGold, Text* _txtGem);
    /// The wallet and progress members of the automation dump (`gold` … `fame`).
    void Describe(Json& out) const;
    void Save();
    void TrophyDataSave();
    /// The tutorial's end: the record, then today's daily reward and its popup.
    void TuturialFinish();
    /// The record side of the tutorial's end alone (the tutorial flag and the bonus service's timer).
    void EndTutorialRecord();

    // Daily reward and free gifts.
    /// Grants the next day of the reward cycle unless one was claimed on this month and day; true when granted.
    bool GetDailyReward();
    /// A normal gift box: one feed of counter `idx` (0..3).
    void NormalFreeGift(std::int32_t idx);
    /// Two of every feed kind.
    void GoldFreeGift();
    /// The gold box's bonus: three gems, then GoldFreeGift.
    void RewardFreeGift();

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
    /// A store purchase of feed (the store has checked the gems): pays `ulCost` gems and adds `nCnt` of
    /// feed `nIdx` (0 to 3), or of every feed for `nIdx` 4.
    void SetFeedCnt(int nIdx, int nCnt, std::uint64_t ulCost);
    /// One feed of `type` given to an expedition.
    void UseUpFeedItem(FeedType type);
    /// One feed of `type` for the tutorial's feeding, not saved.
    void SetTutoFeedCnt(FeedType type);
    /// Ten costume tickets bought in the store (the store charges the gems).
    void BuyCustomTicket();
    /// Spends one costume ticket (none below zero) and saves.
    void UseCostumeTicket();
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
    /// Effect E(u) of a level upgrade: VALUE_FOR_GRADE × level, in 64 bits so that no stored level
    /// overflows it; nullopt when the player has no entry.
    std::optional<std::int64_t> UpgradeEffect(std::int32_t nID) const;

    // Trophy counters and statistics.
    void UpdateTrophy(TrophyType trophyType, const BigInt& ulValue);
    void SetStatistics(Statistics eStatistics, const BigInt& ulValue);
    BigInt GetStatistics(Statistics eStatistics) const;
    void UpdateMarketTrophy();
    /// Pays a claimed trophy step: the gems, the building's trophy, then both records are saved.
    void GetRewardTrophy(std::int32_t id, std::uint64_t gem);
    /// Gems paid for claiming the step after `nStep` claimed ones: 2, 3, 4, 5, 6.
    static constexpr std::uint64_t TrophyReward(std::int32_t nStep) { return static_cast<std::uint64_t>(nStep) + 2; }
    /// The trophy's next step can be claimed: fewer than five claimed and the counter at its goal.
    static bool TrophyClaimable(const TrophyData& row, const MyTrophy& mine);

    // Lands and prestige: applied by Init when a move or a resignation is pending.
    /// The market moves to the next land with a fund of its PRICE_RATE × 10000.
    void AreaMove();
    /// Honor is banked as fame and the run starts over in the first land.
    void VoluntaryResignation();
    /// Confirms a land move (`move`) or a resignation: the pending flag, and its stored marker
    /// written in this frame's commit with the market reset, so a kill never separates them.
    void RequestLandChange(bool move);

    /// The store the records live in (the process store unless a test gives another).
    void SetStore(SaveStore* store) { store_ = store; }
    SaveStore& store() const;

private:
    const AreaData* CurrentArea() const;
    void ShowGold();
    void ShowGem();

    SaveStore* store_ = nullptr;
};

}  // namespace qv
