// Types shared across the game: kiosk, stock, gift and promotion kinds, trophies, statistics, sale results.
#pragma once
#include <cstdint>

#include "platform/BigInt.h"

namespace qv {

struct ProductData;

/// The frame the market's per-frame steps were tuned at: 60 frames a second.
inline constexpr float kReferenceFrame = 1.0f / 60.0f;
/// The longest frame the game is ever stepped by: a stalled frame is cut to this, and a coarse headless
/// run steps by at most this. Every rule of the market holds at any step up to it.
inline constexpr float kMaxFrameStep = 0.25f;
/// How many reference frames `dt` seconds are: exactly 1 for a 60-frames-a-second frame.
inline float ReferenceFrames(float dt) { return dt / kReferenceFrame; }

/// Whole reference frames through a run of frames of any length: each frame's time goes in and the
/// 1/60 s steps it completes come out, the rest waiting for the next frame. A move tuned as so many
/// units a frame that takes its steps from here covers the same ground in the same steps at any step.
struct ReferenceSteps {
    double carry = 0;
    int Take(float dt) {
        constexpr double kStep = 1.0 / 60.0;
        carry += dt;
        // A hair of tolerance: 0.25 s holds 15 steps, though float seconds may fall just short.
        const int n = carry > 0 ? static_cast<int>(carry / kStep + 1e-6) : 0;
        carry -= n * kStep;
        return n;
    }
};

/// A kiosk's id is its type value.
enum class KiosksType : std::int32_t { InfoCenter = 0, WeaponSmith, Armory, Archery, Kitchen, Alchemy, IceCream };
enum class StockType : std::int32_t { Sale = 0, Inven };
enum class GiftType : std::int32_t { Free = 0, Paid, ADS, Quick };
enum class PromotionType : std::int32_t { Pamphleture = 0, Invitation, BargainSale };

enum class TrophyType : std::int32_t {
    Dungeon = 0, FallDown, Rob, Potion, Sword, Arrow, Armor, Food, Promotion, Gold, Monster, Market, Work, Merge,
    Count
};

enum class Statistics : std::int32_t {
    Sales = 0, Rob, SpendPrice, Visitor, FlyHigh, Upgrade, Monster, LvUp, Merge, Count
};

/// Where gold the player earns comes from, as the dump's `income` counts it.
enum class IncomeSource : std::int32_t {
    Tickets = 0,   // entrance tickets
    Sales,         // a hero buying from a sale slot
    Dungeon,       // treasure chests found in the dungeon
    Vat,           // the fee a hero pays on the gold carried out of the dungeon
    Dropped,       // coins shaken out of a hero and picked up
    Offline,       // the storage yard's offline earnings and their bonus
    Rewards,       // new-product rewards and their bonus
    Count
};

/// The gold one ticket or treasure brings in.
struct TicketData {
    BigInt ulGold;
};

/// The result of one sale to a hero.
struct ResultHeroLvUp {
    std::int32_t nLvUp = 0;                      // level shown on the product sold; 0 when nothing was sold
    BigInt ulSellingPrice;                       // gold paid
    const ProductData* CProductData = nullptr;   // the product row
};

}  // namespace qv
