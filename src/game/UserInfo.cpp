// The player record and the trophy record: start-up load, saves and the currency setters.
#include "game/UserInfo.h"

#include <algorithm>
#include <iterator>

#include "game/Economy.h"
#include "game/GVar.h"
#include "game/PendingLandChange.h"
#include "heroes/DungeonMng.h"
#include "market/EventMng.h"
#include "market/InfoCenterView.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"
#include "services/FacebookManager.h"
#include "services/GameService.h"

namespace qv {

// Holds the player record and the trophy record in memory and writes each one whole to the save
// store. Init comes first: it reads the land table, loads and repairs both records, applies a
// pending land change and hands the land's rates to GVar. After that the setters change CSaveData,
// refresh the label concerned and call Save, while trophy counts and statistics stay in memory
// until TrophyDataSave. From BeginReload to the next Init, isLoading blocks both saves, so a
// closing market cannot overwrite records that are being replaced.
SaveStore& UserInfo::store() const { return store_ ? *store_ : SaveStore::Main(); }

// Sizes the record by the trophy table, which therefore has to be loaded before. Three rows give
// the ids 1, 2 and 3, so a trophy's index is its id minus 1. Each statistic gets one entry
// starting at zero.
UserInfo::TrophySaveData UserInfo::NewTrophyData() {
    TrophySaveData data;
    const auto& rows = GVar::Instance()->trophyDatas;
    data.CMyTrophy.resize(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) data.CMyTrophy[k].nID = static_cast<std::int32_t>(k) + 1;
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(Statistics::Count); ++s)
        data.aMyStatistics.push_back(MyStatistics{static_cast<Statistics>(s), "0", 0});
    return data;
}

void UserInfo::CheckRecord(SaveData& data, RecordFaults& faults, const std::vector<AreaData>& lands) {
    // A level upgrade's level stops where it is complete: its effect, price and label are reckoned
    // with it (a stored 2147483647 would overflow all three).
    for (std::size_t k = 0; k < data.aCMyUpgrade.size(); ++k) {
        MyUpgrade& mine = data.aCMyUpgrade[k];
        const UpgradeData* row = GVar::Instance()->GetUpgradeData(mine.nID);
        if (!row) continue;  // no row, no effect: nothing reckons with its level
        faults.Within("aCMyUpgrade[" + std::to_string(k) + "].nLv", mine.nLv, 0,
                      economy::CompletedLevel(row->VALUE_FOR_GRADE, row->MAX_VALUE), 0);
    }
    // Without a land table no index can be judged: keep what the player had.
    if (lands.empty()) return;
    // With five lands the valid indexes are 0 to 4.
    const auto last = static_cast<std::int32_t>(lands.size()) - 1;
    faults.Within("nCurrAreaIdx", data.nCurrAreaIdx, 0, last, 0);
    faults.Within("nReachAreaIdx", data.nReachAreaIdx, 0, last, 0);
    // The highest land reached is never below the land the market stands in, or the lands would
    // show the current one as never reached: a repaired one is the current land.
    if (!faults.FellBack("nReachAreaIdx") && data.nReachAreaIdx < data.nCurrAreaIdx)
        faults.Add("nReachAreaIdx: " + std::to_string(data.nReachAreaIdx) + " is below the current land " +
                   std::to_string(data.nCurrAreaIdx));
    // Needs nCurrAreaIdx checked first, as it copies it: with five lands, a current land of 3 and
    // a stored reach of 9, the reach becomes 3.
    if (faults.FellBack("nReachAreaIdx")) data.nReachAreaIdx = data.nCurrAreaIdx;
}

// Returns true after a reload or when a land change was due, even if AreaMove then dropped the
// move. The order matters: the land table comes before the records, which are checked against it,
// the records before the pending marker, which is compared with the current land, and the rates
// after any change of land.
bool UserInfo::Init(Text* _txtGold, Text* _txtGem) {
    bool restart = false;
    if (isLoading) {
        // Has to be cleared before the saves further down, which would otherwise return without
        // writing.
        isLoading = false;
        restart = true;
        // The records have been replaced (or the language changed): this market saves again.
        store().HoldWrites(false);
    }
    txtGold = _txtGold;
    txtGem = _txtGem;
    // The building of the closing market is gone; the new one registers when it is built.
    infoCenterView = nullptr;

    std::vector<AreaData> lands;
    // If the table cannot be read, the rows of an earlier Init stay in use.
    if (GVar::LoadTable("Data/lands", lands)) {
        for (auto& land : lands) land.biNeedGold = bigint::ParseOrZero(land.NEED_GOLD);
        aCAreaDatas = std::move(lands);
    }

    SaveStore& db = store();
    SaveData user;
    // Tells whether isTuto really came from the record. If a fallback value were trusted, one
    // damaged flag could make the tutorial branch below wipe the player's progress.
    bool tutoRead = false;
    auto landCheck = [this, &tutoRead](SaveData& data, RecordFaults& faults) {
        tutoRead = !faults.FellBack("isTuto");
        CheckRecord(data, faults, aCAreaDatas);
    };
    RecordStatus userStatus = LoadRecord(db, GVar::UserSaveFile, user, landCheck);
    if (userStatus == RecordStatus::Absent) {
        // Without a player record the trophies start afresh too, even if a trophy record is
        // stored.
        CSaveData = SaveData();
        CTrophySaveData = NewTrophyData();
        Save();
        TrophyDataSave();
    } else {
        TrophySaveData trophy = NewTrophyData();
        RecordStatus trophyStatus = LoadRecord(db, GVar::TrophySaveFile, trophy);
        if (tutoRead && user.isTuto) {
            // A game quit before the end of the tutorial starts over.
            CSaveData = SaveData();
            CTrophySaveData = NewTrophyData();
            Save();
            TrophyDataSave();
        } else {
            // A player record that could not be read in full keeps the trophies it had; the repaired
            // records are written back so the next start reads them cleanly.
            CSaveData = std::move(user);
            if (userStatus == RecordStatus::Repaired) Save();
            if (trophyStatus == RecordStatus::Absent) {
                CTrophySaveData = NewTrophyData();
                TrophyDataSave();
            } else {
                CTrophySaveData = std::move(trophy);
                if (trophyStatus == RecordStatus::Repaired) TrophyDataSave();
            }
        }
    }

    // A change confirmed before a kill or before this restart: its stored marker survives either.
    // An unreadable marker has been kept aside and logged by Read; one of another land was applied.
    if (db.HasKey(PendingLandChange::kSaveKey)) {
        auto pending = PendingLandChange::Read(db);
        // A move confirmed in land 2 leaves the player in land 3, so a marker that still says 2 no
        // longer matches and the move is not made twice.
        if (pending && pending->nCurrAreaIdx == CSaveData.nCurrAreaIdx) {
            (pending->eAction == PendingLandChange::Action::AreaMove ? isMoveArea : isVoluntaryResignation) = true;
            // What the closing market wrote again while the title was up goes too.
            PendingLandChange::DeleteMarketRecords(db);
        } else if (pending) {
            Log::Warn("lands: the pending land change was confirmed in another land; it is dropped");
            isMoveArea = isVoluntaryResignation = false;
        }
        // The marker goes whether it was applied, dropped or unreadable. The Save inside AreaMove
        // or VoluntaryResignation follows in the same frame, so the store commits the removal and
        // the new land together.
        PendingLandChange::Clear(db);
    }
    // Tests the flag and not the marker, so a request made earlier in this run still counts if its
    // marker could not be read.
    if (isMoveArea) {
        AreaMove();
        restart = true;
    }
    if (isVoluntaryResignation) {
        VoluntaryResignation();
        restart = true;
    }

    // Without a land row GVar keeps the rates it had.
    if (const AreaData* land = CurrentArea()) GVar::Instance()->SetLandRate(land->GOLD_RATE, land->PRICE_RATE);
    ShowGold();
    ShowGem();
    return restart;
}

// Call this before records are replaced, and let a new Init follow, since that is what lifts the
// hold. isLoading stops the saves of this class; HoldWrites also covers others that write to the
// same store.
void UserInfo::BeginReload() {
    isLoading = true;
    store().HoldWrites(true);
}

void UserInfo::Save() {
    if (isLoading) return;
    // The decimal texts are derived from the BigInt amounts at each save, so change ulGold and
    // ulGrossProfit, not the texts.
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

void UserInfo::EndTutorialRecord() {
    CSaveData.isTuto = false;
    Save();
    if (auto* ads = AdsManager::Instance()) ads->InitInterstitialTime();
}

void UserInfo::TuturialFinish() {
    // The finished tutorial is saved before the reward is granted, so a game killed in between
    // does not start over at the next Init.
    EndTutorialRecord();
    // The popup opens even when nothing was due: it then shows the calendar as it stands.
    GetDailyReward();
    if (PopupManager* popups = PopupManager::Instance) popups->OpenDailyReward(true);
}

namespace {
/// A count never wraps around: it stops at the largest count a record holds.
void AddCapped(std::int32_t& count, std::int32_t add) {
    // The sum is formed in 64 bits, since 2147483640 + 10 would overflow 32, and is then cut to
    // kIntMax. Only the top is bounded, so callers pass amounts of 0 or more.
    count = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count) + add, kIntMax));
}
}  // namespace

// Grants the next reward of the cycle unless the last claim has today's date, and returns whether
// a day was claimed. A false return leaves the record as it was.
bool UserInfo::GetDailyReward() {
    const std::vector<DailyRewardData>& rows = GVar::Instance()->dailyRewardDatas;
    MyDailyReward& daily = CSaveData.myDailyReward;
    const std::int64_t now = Clock::Get().NowTicks();
    // Month and day only: a claim on the same date of another year counts as today's.
    const LocalDateTime last = Clock::DateFromTicks(daily.getRewardTime);
    const LocalDateTime today = Clock::DateFromTicks(now);
    if (last.month == today.month && last.day == today.day) return false;
    if (rows.empty()) {
        Log::Once("daily-empty", "daily reward: the reward table has no rows; nothing is granted");
        return false;
    }
    std::int32_t index = daily.nDay;
    // nDay is the index of the next row and wraps only here: with seven rows the last claim stores
    // 7, and the following one reads that as 0 and stores 1. A negative or too large stored day
    // also restarts the cycle.
    if (index < 0 || index >= static_cast<std::int32_t>(rows.size())) index = 0;
    const DailyRewardData& row = rows[static_cast<std::size_t>(index)];
    // A broken table row's negative amount grants nothing rather than taking away.
    const std::int32_t value = std::max(row.VALUE, 0);
    // Ids 1 to 4 are feeds in slots 0 to 3, 5 is gems, 6 costume tickets and 7 promotion passes.
    // Another id grants nothing, but the day still advances.
    if (row.Reward_ID >= 1 && row.Reward_ID <= 4) {
        AddCapped(CSaveData.nFeedCnt[static_cast<std::size_t>(row.Reward_ID - 1)], value);
        if (CDungeonMng) CDungeonMng->UpdateFeedCnt();
    } else if (row.Reward_ID == 5) {
        CSaveData.ulGem = economy::AddCapped(CSaveData.ulGem, static_cast<std::uint64_t>(value));
        ShowGem();
    } else if (row.Reward_ID == 6) {
        AddCapped(CSaveData.nCostumeTicket, value);
    } else if (row.Reward_ID == 7) {
        // Outside the market (no promotion manager) the passes go straight into its record.
        if (EventMng::Instance) EventMng::Instance->DailyReward(value);
        else EventMng::DailyRewardStored(store(), value);
    }
    // The day and the claim time go into the same Save as feeds, gems and tickets, so for those
    // the reward and the claim are stored together.
    daily.nDay = index + 1;
    daily.getRewardTime = now;
    Save();
    return true;
}

// idx is the slot, counted from 0, unlike FeedType, whose first slot has the value 1. An index
// outside the stock is ignored.
void UserInfo::NormalFreeGift(std::int32_t idx) {
    if (idx < 0 || idx >= static_cast<std::int32_t>(CSaveData.nFeedCnt.size())) return;
    AddCapped(CSaveData.nFeedCnt[static_cast<std::size_t>(idx)], 1);
    if (CDungeonMng) CDungeonMng->UpdateFeedCnt();
    Save();
}

void UserInfo::GoldFreeGift() {
    for (std::int32_t& n : CSaveData.nFeedCnt) AddCapped(n, 2);
    if (CDungeonMng) CDungeonMng->UpdateFeedCnt();
    Save();
}

// Gives 3 gems on top of the two of each feed from GoldFreeGift, whose Save writes the gems as
// well.
void UserInfo::RewardFreeGift() {
    CSaveData.ulGem = economy::AddCapped(CSaveData.ulGem, 3);
    ShowGem();
    GoldFreeGift();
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

// Takes the new total, not a difference.
void UserInfo::ulGold(const BigInt& value) {
    CSaveData.ulGold = value;
    ShowGold();
    Save();
}

// Only for gains: an amount of zero or less is ignored, so it cannot be used to spend. The
// source's tally and the gold grow by the same amount.
void UserInfo::Earn(IncomeSource source, const BigInt& amount) {
    if (amount <= 0) return;
    CountIncome(source, amount);
    ulGold(CSaveData.ulGold + amount);
}

// Tallies only and leaves the gold alone; SetTicketing and SetDungeonTreasure call it next to
// their own addition. An unknown source or an amount that is not positive is skipped.
void UserInfo::CountIncome(IncomeSource source, const BigInt& amount) {
    auto k = static_cast<std::size_t>(source);
    if (k < income_.size() && amount > 0) income_[k] += amount;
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

void UserInfo::SetFeedCnt(int nIdx, int nCnt, std::uint64_t ulCost) {
    // The count is unsigned, so 3 gems minus a cost of 5 would wrap to a huge number; it becomes
    // 0. Nothing is refused here: the caller checks that the player can pay.
    CSaveData.ulGem = CSaveData.ulGem >= ulCost ? CSaveData.ulGem - ulCost : 0;
    ShowGem();
    auto add = [nCnt](std::int32_t& count) {
        // A stock never wraps around: it stops at the largest count a record holds.
        count = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count) + nCnt, kIntMax));
    };
    // Index 0 to 3 adds to one feed, 4 adds nCnt to each of them.
    if (nIdx >= 0 && nIdx < 4) add(CSaveData.nFeedCnt[static_cast<std::size_t>(nIdx)]);
    else if (nIdx == 4) for (auto& count : CSaveData.nFeedCnt) add(count);
    if (CDungeonMng) CDungeonMng->UpdateFeedCnt();
    Save();
}

// FeedType starts at 1, so the slot is its value minus 1, and values outside 1 to 4 are ignored.
// An empty stock stays at 0.
void UserInfo::UseUpFeedItem(FeedType type) {
    int k = static_cast<int>(type) - 1;
    if (k < 0 || k >= 4) return;
    auto& count = CSaveData.nFeedCnt[static_cast<std::size_t>(k)];
    if (count > 0) --count;
    if (CDungeonMng) CDungeonMng->UpdateFeedCnt();
    Save();
}

// Adds one feed without saving: it stays in memory until the next Save, and a tutorial left early
// starts over anyway.
void UserInfo::SetTutoFeedCnt(FeedType type) {
    int k = static_cast<int>(type) - 1;
    if (k < 0 || k >= 4) return;
    auto& count = CSaveData.nFeedCnt[static_cast<std::size_t>(k)];
    if (count < kIntMax) ++count;
    if (CDungeonMng) CDungeonMng->UpdateFeedCnt();
}

void UserInfo::BuyCustomTicket() {
    // Compares before adding, because a signed count above kIntMax - 10 would overflow. No price
    // is taken here.
    CSaveData.nCostumeTicket = CSaveData.nCostumeTicket > kIntMax - 10 ? kIntMax : CSaveData.nCostumeTicket + 10;
    Save();
}

void UserInfo::UseCostumeTicket() {
    if (CSaveData.nCostumeTicket > 0) --CSaveData.nCostumeTicket;
    Save();
}

// Null when the index lies outside the table, which an empty table always causes, as CheckRecord
// then leaves the index unjudged. The pointer is into aCAreaDatas and must not be kept across an
// Init, which may replace the rows.
const AreaData* UserInfo::CurrentArea() const {
    auto idx = CSaveData.nCurrAreaIdx;
    if (idx < 0 || idx >= static_cast<std::int32_t>(aCAreaDatas.size())) return nullptr;
    return &aCAreaDatas[static_cast<std::size_t>(idx)];
}

// ---- Economy rules -------------------------------------------------------------------------

std::optional<std::int64_t> UserInfo::UpgradeEffect(std::int32_t nID) const {
    // The first entry with this id decides. Nullopt means the player has no such entry, while 0
    // can also mean an entry whose table row is missing; callers such as GetTicketPrice treat the
    // two differently.
    for (const auto& mine : CSaveData.aCMyUpgrade) {
        if (mine.nID != nID) continue;
        const UpgradeData* row = GVar::Instance()->GetUpgradeData(nID);
        // The effect is linear in the level: 5 per level at level 3 gives 15. Widening first keeps
        // the product from overflowing 32 bits.
        return row ? std::int64_t{row->VALUE_FOR_GRADE} * mine.nLv : 0;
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
    // Without an entry for upgrade 8 the price is 0, whatever the land's rate; an entry with
    // effect 0 still goes through the formula.
    if (!effect) return 0;
    return economy::TicketPrice(static_cast<std::int32_t>(GetProfitRateDueToLands()), *effect);
}

// Credits the price plus its fame bonus: a price of 100 with a bonus of 20 adds 120. The returned
// total is already in the gold, so the caller must not add it again.
TicketData UserInfo::SetTicketing() {
    BigInt price = GetTicketPrice();
    BigInt total = price + GetProfitRateDueToFamePoint(price);
    CSaveData.ulGold += total;
    CountIncome(IncomeSource::Tickets, total);
    ShowGold();
    Save();
    return TicketData{total};
}

void UserInfo::SetDungeonTreasure(const TicketData& ticketData) {
    CSaveData.ulGold += ticketData.ulGold;
    CountIncome(IncomeSource::Dungeon, ticketData.ulGold);
    Save();
}

// A player without upgrade 9 gets 0 with no formula applied, whereas GetTextVAT puts an effect of
// 0 through VatRate.
BigInt UserInfo::GetVAT(const BigInt& gold) const {
    auto effect = UpgradeEffect(9);
    if (!effect) return 0;
    return economy::Vat(gold, *effect);
}

std::int32_t UserInfo::GetTextVAT() const { return economy::VatRate(UpgradeEffect(9).value_or(0)); }

std::int32_t UserInfo::GetHeroLv() const { return economy::HeroLevel(UpgradeEffect(10).value_or(0)); }

// Draws a new random time on each call, so a caller that needs one fixed time has to keep the
// result.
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
    // The gain depends on the land the player is in at the call, so points have to be credited
    // before the land changes.
    CSaveData.ulHonorPoint = economy::AddCapped(CSaveData.ulHonorPoint, economy::HonorGain(point, CSaveData.nCurrAreaIdx));
    Save();
}

// ---- Trophy counters and statistics -------------------------------------------------------

void UserInfo::UpdateTrophy(TrophyType trophyType, const BigInt& ulValue) {
    if (isLoading) return;
    auto idx = static_cast<std::size_t>(trophyType);
    auto& trophies = CTrophySaveData.CMyTrophy;
    // The enum value serves as the index into the trophies. A type beyond the table skips the
    // trophy, but its statistic below is still counted.
    if (idx < trophies.size()) {
        trophies[idx].ulValue += ulValue;
        GameService::Instance()->UnlockAchievement(trophies[idx]);
    }
    switch (trophyType) {
        case TrophyType::Dungeon: SetStatistics(Statistics::Visitor, ulValue); break;
        case TrophyType::FallDown: SetStatistics(Statistics::FlyHigh, ulValue); break;
        case TrophyType::Rob: SetStatistics(Statistics::Rob, ulValue); break;
        // These five types share one statistic, so LvUp holds their sum while the trophies count
        // apart.
        case TrophyType::Potion:
        case TrophyType::Sword:
        case TrophyType::Arrow:
        case TrophyType::Armor:
        case TrophyType::Food: SetStatistics(Statistics::LvUp, ulValue); break;
        case TrophyType::Monster: SetStatistics(Statistics::Monster, ulValue); break;
        case TrophyType::Merge: SetStatistics(Statistics::Merge, ulValue); break;
        case TrophyType::Gold:
            SetStatistics(Statistics::Sales, ulValue);
            // Gross profit grows here and not in Earn, so gold reported without a Gold trophy
            // update does not count towards it. It is written by the next Save.
            CSaveData.ulGrossProfit += ulValue;
            break;
        default: break;
    }
}

// Adds to the statistic in spite of its name; a type without an entry is ignored.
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

// Each call counts one second of play, going by the unit of the market trophy, so it belongs on a
// one-second beat. It neither saves nor reports an achievement.
void UserInfo::UpdateMarketTrophy() {
    auto idx = static_cast<std::size_t>(TrophyType::Market);
    if (idx < CTrophySaveData.CMyTrophy.size()) CTrophySaveData.CMyTrophy[idx].ulValue += 1;
}

// Pays out without checking or advancing the trophy's step, which is left to the caller. The gems
// are in the player record and the step in the trophy record; were only the first saved, a restart
// could offer the same reward again.
void UserInfo::GetRewardTrophy(std::int32_t id, std::uint64_t gem) {
    CSaveData.ulGem = economy::AddCapped(CSaveData.ulGem, gem);
    ShowGem();
    if (infoCenterView) infoCenterView->UpdateTrophy(id - 1);
    Save();
    TrophyDataSave();
}

bool UserInfo::TrophyClaimable(const TrophyData& row, const MyTrophy& mine) {
    // nStep is the index of the next goal, and kTrophySteps means all are claimed. Without this
    // test Goal would return 0 for a step past the last, and any count would reach it.
    if (mine.nStep < 0 || mine.nStep >= kTrophySteps) return false;
    // Reaching the goal is enough: with a goal of 50, a count of 49 fails and 50 passes.
    return mine.ulValue >= BigInt(row.Goal(mine.nStep));
}

// ---- Lands and prestige -------------------------------------------------------------------

void UserInfo::AreaMove() {
    // Lowered before the early return, so a dropped move is not tried again at the next Init.
    isMoveArea = false;
    // There is no land after the last one: a move from there changes nothing (cannot be confirmed).
    const auto next = static_cast<std::size_t>(CSaveData.nCurrAreaIdx) + 1;
    if (next >= aCAreaDatas.size()) {
        Log::Warn("lands: no land after land " + std::to_string(CSaveData.nCurrAreaIdx) + "; the move is dropped");
        return;
    }
    CSaveData.nCurrAreaIdx += 1;
    // The reach only rises, and the event is logged only then: after a resignation, going from
    // land 1 to 2 with a reach of 4 leaves the 4.
    if (CSaveData.nReachAreaIdx < CSaveData.nCurrAreaIdx) {
        CSaveData.nReachAreaIdx = CSaveData.nCurrAreaIdx;
        if (FacebookManager* login = FacebookManager::Instance()) login->LogAreaLevelEvent(CSaveData.nReachAreaIdx);
    }
    CSaveData.ulGrossProfit = 0;
    const auto rate = static_cast<std::uint64_t>(static_cast<std::int64_t>(aCAreaDatas[next].PRICE_RATE));
    // The starting gold grows with the new land's prices: a PRICE_RATE of 3 gives 30000.
    CSaveData.ulGold = BigInt(rate * 10000u);
    Save();
}

void UserInfo::VoluntaryResignation() {
    isVoluntaryResignation = false;
    // Honor turns into fame and has to be added before it is zeroed on the next line. The highest
    // land reached, gems, feeds and upgrades are left as they are.
    CSaveData.ulFamePoint = economy::AddCapped(CSaveData.ulFamePoint, CSaveData.ulHonorPoint);
    CSaveData.ulHonorPoint = 0;
    CSaveData.nCurrAreaIdx = 0;
    CSaveData.ulGrossProfit = 0;
    CSaveData.ulGold = 10000;
    Save();
}

// Only records the wish: the flag serves this run and the marker survives a kill, while land and
// gold change at the next Init. Call it while nCurrAreaIdx is still the land being left, since
// Init compares the marker with it.
void UserInfo::RequestLandChange(bool move) {
    (move ? isMoveArea : isVoluntaryResignation) = true;
    PendingLandChange::Write(store(), move ? PendingLandChange::Action::AreaMove : PendingLandChange::Action::VoluntaryResignation,
                             CSaveData.nCurrAreaIdx);
}

void UserInfo::Describe(Json& out) const {
    out["gold"] = bigint::ToDecimal(CSaveData.ulGold);
    out["goldLabel"] = txtGold ? txtGold->text() : "";
    out["gems"] = CSaveData.ulGem;
    out["gemLabel"] = txtGem ? txtGem->text() : "";
    out["tutorial"] = CSaveData.isTuto;
    out["land"] = CSaveData.nCurrAreaIdx;
    out["honor"] = CSaveData.ulHonorPoint;
    out["fame"] = CSaveData.ulFamePoint;
    // The names follow the order of IncomeSource. The assertion checks only their number, so
    // reordering the enum without this list would mislabel the amounts.
    static constexpr const char* kSources[] = {"tickets", "sales", "dungeon", "vat", "dropped", "offline", "rewards"};
    static_assert(std::size(kSources) == static_cast<std::size_t>(IncomeSource::Count));
    Json income = Json::object();
    for (std::size_t k = 0; k < income_.size(); ++k) income[kSources[k]] = bigint::ToDecimal(income_[k]);
    out["income"] = std::move(income);
}

}  // namespace qv
