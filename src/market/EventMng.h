// The promotion manager: leaflets, the guild invitation and the bargain sale with their end times, and the free passes.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/GameTypes.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class GameMain;
class Node;
class PageEntrance;
class PagePromotion;
class SaveStore;

class EventMng : public Behaviour {
public:
    static constexpr const char* kSaveKey = "Quorvandell_Event";
    /// Minutes the leaflets and the invitation run.
    static constexpr std::int64_t nPromotionTime = 10;
    /// Minutes the bargain sale runs.
    static constexpr std::int64_t nBargainSaleTime = 30;
    /// Seconds to recharge one free pass.
    static constexpr std::int64_t nFreePassTime = 10;
    /// Recharging stops at this many passes (the daily reward may give more).
    static constexpr std::int32_t nMaxFreePass = 5;
    /// Size of the regular party the guild invitation brings.
    static constexpr std::int32_t kInvitationParty = 20;
    /// Kinds of promotion; each runs at most once at a time, so no more entries are ever running.
    static constexpr std::size_t kPromotionKinds = 3;
    /// Ticks of the longest promotion, the bargain sale.
    static constexpr std::int64_t kLongestPromotion = nBargainSaleTime * 60 * Clock::kTicksPerSecond;

    struct SaveData {
        struct Promotion {
            PromotionType eType = PromotionType::Pamphleture;
            std::int64_t lEventTime = 0;  ///< end, in local-time ticks
            template <class V>
            void Reflect(V& v) {
                v("eType", eType, Range{PromotionType::Pamphleture, PromotionType::BargainSale});
                // A clock time, or half an hour past the last one for a sale started at its very end.
                v("lEventTime", lEventTime, Range<std::int64_t>{Clock::kMinTicks, Clock::kMaxTicks + kLongestPromotion});
            }
        };
        std::vector<Promotion> aCPromotion;
        std::int32_t nFreePass = nMaxFreePass;
        std::int64_t lFreePassTime = 0;  ///< start of the running recharge period, 0 when none runs

        template <class V>
        void Reflect(V& v) {
            v("aCPromotion", aCPromotion, MaxEntries{kPromotionKinds});
            v("nFreePass", nFreePass, Range<std::int32_t>{0, 1'000'000'000});
            v("lFreePassTime", lFreePassTime, Range<std::int64_t>{Clock::kMinTicks, Clock::kMaxTicks});
        }
        /// One pass spent; a recharge starts now unless one runs already.
        void UseUpFreePass(std::int64_t now);
    };

    SaveData CSaveData;
    GameMain* CGameMain = nullptr;
    static EventMng* Instance;
    PageEntrance* CPageEntrance = nullptr;
    PagePromotion* CPagePromotion = nullptr;
    std::array<bool, kPromotionKinds> bPromotion{false, false, false};

    /// Puts the manager on a new child "EventMng" of `parent`.
    static EventMng* AttachTo(Node* parent);
    /// Reads the record (a new one is stored when there is none) and sets the running promotions' flags.
    void Create(GameMain* main);
    /// Starts a promotion; returns its remaining time in ticks. A kind already running keeps its end.
    std::int64_t SetPromotion(PromotionType type);
    /// Spends one pass and saves.
    void UseUpFreePass();
    /// The daily reward's passes; above five the recharge stops.
    void DailyReward(std::int32_t nValue);
    /// The same on the stored record, for a grant made while no market runs.
    static void DailyRewardStored(SaveStore& store, std::int32_t nValue);
    void Save();
    /// True while that promotion runs.
    bool IsRunning(PromotionType type) const { return bPromotion[static_cast<std::size_t>(type)]; }

    /// The recharge step at `now`: passes regained, the time left of the current period (ticks) and
    /// the gauge (0..1) it returns. Changes the record in memory only.
    static float SetFreePass(SaveData& data, std::int64_t now, std::int64_t& remaining);
    /// Ticks a promotion of that kind runs.
    static std::int64_t Duration(PromotionType type);

    /// `promotions` of the automation dump: running promotions with their seconds left, and the passes.
    void Describe(Json& out) const;

    void Update(float dt) override;
    void OnDestroy() override;

private:
    /// The pages come with the info center, which is built after this manager.
    void FindPages();
    /// Hands the flags to what reads them: the recipe prices and the hero arrivals.
    void ApplyFlags();
    SaveStore& store() const;
};

}  // namespace qv
