// The promotion manager: starting, running and ending promotions in real time, and recharging free passes.
#include "market/EventMng.h"

#include <algorithm>

#include "game/GameMain.h"
#include "game/UserInfo.h"
#include "heroes/HeroMng.h"
#include "market/InfoCenter.h"
#include "market/ListItemProduct.h"
#include "market/PageEntrance.h"
#include "market/PagePromotion.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/scene/Node.h"
#include "popups/AlarmMessage.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Keeps the timed promotions and the free passes in one saved record and brings prices, heroes and
// pages in line with it. Create loads the record, SetPromotion adds an entry with its end time,
// and Update drops what has ended and advances the recharge. bPromotion mirrors the entries by
// kind and must be renewed whenever the list changes, because IsRunning and ApplyFlags read the
// flags, not the list. Times are absolute clock ticks, so periods go on while the game is closed.
EventMng* EventMng::Instance = nullptr;

namespace {
constexpr std::int64_t kTicksPerMinute = 60 * Clock::kTicksPerSecond;
constexpr std::int64_t kFreePassPeriod = EventMng::nFreePassTime * Clock::kTicksPerSecond;

void ShowAlarm(const char* key) {
    if (AlarmMessage* alarms = AlarmMessage::Instance)
        alarms->ShowMessage(AlarmMessage::IconType::Notice, TextLocalization::GetLocalText(key));
}

/// The alarm when a promotion ends; the invitation's party has come and gone without one.
const char* EndAlarm(PromotionType type) {
    switch (type) {
        case PromotionType::Pamphleture: return "Alarm_Leaflet_End";
        case PromotionType::BargainSale: return "Alarm_Cheap_End";
        case PromotionType::Invitation: return nullptr;
    }
    return nullptr;
}

}  // namespace

// A period already running is left alone, so spending a second pass does not restart the wait. The
// stock is not checked here: callers must hold at least one pass, as the record's range for
// nFreePass starts at 0.
void EventMng::SaveData::UseUpFreePass(std::int64_t now) {
    nFreePass -= 1;
    if (lFreePassTime == 0) lFreePassTime = now;
}

EventMng* EventMng::AttachTo(Node* parent) {
    if (!parent) return nullptr;
    return parent->AddChild("EventMng")->AddComponent<EventMng>();
}

SaveStore& EventMng::store() const {
    return UserInfo::Instance() ? UserInfo::Instance()->store() : SaveStore::Main();
}

std::int64_t EventMng::Duration(PromotionType type) {
    return (type == PromotionType::BargainSale ? nBargainSaleTime : nPromotionTime) * kTicksPerMinute;
}

void EventMng::Create(GameMain* main) {
    Instance = this;
    CGameMain = main;
    bPromotion = {false, false, false};
    CSaveData = SaveData();
    RecordStatus status = LoadRecord(store(), kSaveKey, CSaveData);
    // A missing or repaired record is written back at once, so that the store agrees with memory;
    // after any other status the stored text stays untouched.
    if (status == RecordStatus::Absent || status == RecordStatus::Repaired) Save();
    // An entry that ended while the game was closed stays until the first frame, which ends it with its alarm.
    for (const auto& p : CSaveData.aCPromotion) bPromotion[static_cast<std::size_t>(p.eType)] = true;
    ApplyFlags();
}

void EventMng::Save() { store().SetString(kSaveKey, ToJsonText(CSaveData, false)); }

void EventMng::FindPages() {
    if (CPageEntrance && CPagePromotion) return;
    InfoCenter* info = CGameMain ? CGameMain->CInfoCenter : nullptr;
    if (!info) return;
    CPageEntrance = info->CPageEntrance;
    CPagePromotion = info->CPagePromotion;
}

void EventMng::ApplyFlags() {
    ListItemProduct::SetBargainSaleActive(IsRunning(PromotionType::BargainSale));
    if (CGameMain && CGameMain->CHeroMng) CGameMain->CHeroMng->isPamphleture = IsRunning(PromotionType::Pamphleture);
}

std::int64_t EventMng::SetPromotion(PromotionType type) {
    const std::int64_t now = Clock::Get().NowTicks();
    // The page offers no start while one runs; a second entry of a kind would make the record one
    // that lists more promotions than can run.
    for (const auto& p : CSaveData.aCPromotion)
        if (p.eType == type) return p.lEventTime - now;
    SaveData::Promotion entry{type, now + Duration(type)};
    CSaveData.aCPromotion.push_back(entry);
    bPromotion[static_cast<std::size_t>(type)] = true;
    // The flags go out before the calls below, so SetBargainSale already runs with the sale marked
    // as active.
    ApplyFlags();
    if (type == PromotionType::BargainSale && CGameMain) CGameMain->SetBargainSale();
    if (type == PromotionType::Invitation && CGameMain && CGameMain->CHeroMng)
        CGameMain->CHeroMng->SpawnRegular(kInvitationParty);
    if (UserInfo* user = UserInfo::Instance()) user->UpdateTrophy(TrophyType::Promotion, 1);
    Save();
    return entry.lEventTime - now;
}

void EventMng::UseUpFreePass() {
    CSaveData.UseUpFreePass(Clock::Get().NowTicks());
    Save();
}

void EventMng::DailyReward(std::int32_t nValue) {
    CSaveData.nFreePass += nValue;
    // The comparison is strict: a grant that brings the stock to exactly five leaves a running
    // period going, while six or more clears it.
    if (CSaveData.nFreePass > nMaxFreePass) CSaveData.lFreePassTime = 0;
    Save();
}

// Works on its own copy of the record. A live manager would overwrite this grant with its next
// Save, so while one exists DailyReward is the call to use.
void EventMng::DailyRewardStored(SaveStore& db, std::int32_t nValue) {
    SaveData data;
    LoadRecord(db, kSaveKey, data);
    data.nFreePass += nValue;
    if (data.nFreePass > nMaxFreePass) data.lFreePassTime = 0;
    db.SetString(kSaveKey, ToJsonText(data, false));
}

// Example with 2 passes and a period begun 25 s ago: two periods of 10 s are complete and the gap
// to five is 3, so the stock becomes 4, the start moves on by 20 s, 5 s remain and the gauge is
// 0.5. After 35 s the three periods fill the gap, the stock is 5 and the recharge ends. Call it
// only while lFreePassTime is not 0, since 0 would be taken for a start in the distant past.
float EventMng::SetFreePass(SaveData& data, std::int64_t now, std::int64_t& remaining) {
    std::int64_t e = now - data.lFreePassTime;
    // A clock set back before the period's start regains nothing until it has caught up.
    if (e < 0) e = 0;
    const std::int64_t periods = e / kFreePassPeriod;
    if (periods > 0) {
        // The floor of 1 covers a stock at or above the maximum: with 7 passes the plain
        // difference is -2, and adding that would take passes away.
        const std::int64_t gap = std::max<std::int64_t>(nMaxFreePass - data.nFreePass, 1);
        if (periods >= gap) {
            data.nFreePass += static_cast<std::int32_t>(gap);
            data.lFreePassTime = 0;
            remaining = 0;
            return 1.0f;
        }
        data.nFreePass += static_cast<std::int32_t>(periods);
        // Advancing by whole periods instead of setting the start to `now` keeps the part of the
        // current period that has already passed.
        data.lFreePassTime += periods * kFreePassPeriod;
        e -= periods * kFreePassPeriod;
    }
    remaining = kFreePassPeriod - e;
    return 1.0f - static_cast<float>(remaining) / static_cast<float>(kFreePassPeriod);
}

void EventMng::Update(float) {
    FindPages();
    // Repeated on each update so that a hero manager that was still null in Create gets its flag
    // once it exists.
    ApplyFlags();
    const std::int64_t now = Clock::Get().NowTicks();
    const bool pageShown = CPagePromotion && CPagePromotion->node()->activeInHierarchy();
    // Ended entries are dropped in one pass, the running ones keep their order; the flags, the
    // kiosks' prices and the record follow once.
    auto& list = CSaveData.aCPromotion;
    std::array<bool, kPromotionKinds> ended{};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto entry = list[i];
        const auto kind = static_cast<std::size_t>(entry.eType);
        // For an entry that has just ended this passes zero or a negative rest; the page is told
        // about the end further down.
        if (pageShown) CPagePromotion->SetRemainingTime(static_cast<int>(kind), entry.lEventTime - now);
        if (now < entry.lEventTime) {
            // `kept` never exceeds i, so this write lands only on slots that have already been
            // read.
            list[kept++] = entry;
            continue;
        }
        if (const char* key = EndAlarm(entry.eType)) ShowAlarm(key);
        ended[kind] = true;
    }
    if (kept < list.size()) {
        list.resize(kept);
        bPromotion = {false, false, false};
        for (const auto& p : list) bPromotion[static_cast<std::size_t>(p.eType)] = true;
        // Passes the renewed flag rather than a plain false: should a loaded record hold two
        // entries of one kind, the kind stays active while the other entry still runs.
        for (std::size_t kind = 0; kind < kPromotionKinds; ++kind)
            if (ended[kind] && CPagePromotion) CPagePromotion->SetPromotionActive(static_cast<int>(kind), bPromotion[kind]);
        ApplyFlags();
        if (ended[static_cast<std::size_t>(PromotionType::BargainSale)] && CGameMain) CGameMain->SetBargainSale();
        Save();
    }

    std::int64_t remaining = 0;
    float gauge = 1.0f;
    // Regained passes are not saved here. If the game closes before the next Save, the stored
    // older start time yields them again after loading.
    if (CSaveData.lFreePassTime != 0) gauge = SetFreePass(CSaveData, now, remaining);
    if (CPageEntrance && CPageEntrance->node()->activeInHierarchy())
        CPageEntrance->SetFreePassTime(CSaveData.nFreePass, gauge, remaining);
}

void EventMng::Describe(Json& out) const {
    const std::int64_t now = Clock::Get().NowTicks();
    static constexpr const char* kNames[3] = {"leaflet", "invitation", "bargainSale"};
    Json running = Json::array();
    for (const auto& p : CSaveData.aCPromotion) {
        // An entry past its end that Update has not dropped yet is reported with 0 seconds instead
        // of a negative time.
        const auto left = std::max<std::int64_t>(p.lEventTime - now, 0);
        running.push_back({{"type", kNames[static_cast<std::size_t>(p.eType)]},
                           {"secondsLeft", static_cast<double>(left) / Clock::kTicksPerSecond}});
    }
    out["promotions"] = {{"running", std::move(running)},
                         {"freePass", CSaveData.nFreePass},
                         {"recharging", CSaveData.lFreePassTime != 0}};
}

void EventMng::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // The sale flag is set through a static call and does not go away with this object, so it has
    // to be switched off here or the sale prices would outlast the manager.
    ListItemProduct::SetBargainSaleActive(false);
}

}  // namespace qv
