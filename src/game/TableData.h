// Rows of the static game tables (lands, products, upgrades, trophies, daily rewards, intro).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/BigInt.h"

namespace qv {

/// A table file: `{"TABLE": [rows]}`.
template <class T>
struct JsonTable {
    std::vector<T> TABLE;
    template <class V>
    void Reflect(V& v) {
        v("TABLE", TABLE);
    }
};

/// One land, in land order.
struct AreaData {
    std::string NAME_TAG;
    std::int32_t ID = 0;
    std::string NEED_GOLD;
    std::int32_t GOLD_RATE = 0;
    std::int32_t PRICE_RATE = 0;
    BigInt biNeedGold;  // derived: NEED_GOLD parsed

    template <class V>
    void Reflect(V& v) {
        v("NAME_TAG", NAME_TAG);
        v("ID", ID);
        v("NEED_GOLD", NEED_GOLD);
        v("GOLD_RATE", GOLD_RATE);
        v("PRICE_RATE", PRICE_RATE);
    }
};

/// One product level of one kiosk.
struct ProductData {
    std::string NAME_TAG;
    std::string IMG_PATH;
    std::string IMG_USE_PATH;
    std::int32_t ID = 0;
    std::int32_t LV = 0;
    std::int32_t KIOSK_ID = 0;
    std::int32_t COOL = 0;
    std::string BUY_PRICE;
    std::string SELL_PRICE;
    std::uint64_t OPEN_REWARD_GOLD = 0;
    std::uint64_t OPEN_REWARD_GEM = 0;
    std::int32_t EXP = 0;
    BigInt biBuyPrice;     // derived: BUY_PRICE × the land's PRICE_RATE
    BigInt biSellPrice;    // derived: SELL_PRICE × the land's GOLD_RATE
    std::string imgIcon;   // derived: sprite path "Images/Product/" + IMG_PATH
    std::string imgUse;    // derived: sprite path "Images/Product/" + IMG_USE_PATH

    template <class V>
    void Reflect(V& v) {
        v("NAME_TAG", NAME_TAG);
        v("IMG_PATH", IMG_PATH);
        v("IMG_USE_PATH", IMG_USE_PATH);
        v("ID", ID);
        v("LV", LV);
        v("KIOSK_ID", KIOSK_ID);
        v("COOL", COOL);
        v("BUY_PRICE", BUY_PRICE);
        v("SELL_PRICE", SELL_PRICE);
        v("OPEN_REWARD_GOLD", OPEN_REWARD_GOLD);
        v("OPEN_REWARD_GEM", OPEN_REWARD_GEM);
        v("EXP", EXP);
    }
};

/// One upgrade: the kiosk upgrades, the storage yard and the gem-bought level upgrades.
struct UpgradeData {
    std::string NAME_TAG;
    std::string DESCRIPTION;
    std::string IMG_PATH;
    std::int32_t ID = 0;
    std::int32_t UNIT = 0;             // 1: an amount "+{0}", 2: a percentage "+{0}%"
    std::int32_t VALUE_FOR_GRADE = 0;  // effect per level bought
    std::int32_t MAX_VALUE = 0;        // effect at which the upgrade is complete
    std::int32_t CURRENCY = 0;         // 1: gold (scaled by the land), else gems
    std::uint64_t BUY_PRICE = 0;
    float INFLATION = 0;
    BigInt biBuyPrice;  // derived

    template <class V>
    void Reflect(V& v) {
        v("NAME_TAG", NAME_TAG);
        v("DESCRIPTION", DESCRIPTION);
        v("IMG_PATH", IMG_PATH);
        v("ID", ID);
        v("UNIT", UNIT);
        v("VALUE_FOR_GRADE", VALUE_FOR_GRADE);
        v("MAX_VALUE", MAX_VALUE);
        v("CURRENCY", CURRENCY);
        v("BUY_PRICE", BUY_PRICE);
        v("INFLATION", INFLATION);
    }
};

/// One trophy with its five ascending goals.
struct TrophyData {
    /// The market-time trophy: it counts seconds of play, and its goals are written in hours.
    static constexpr std::int32_t kMarketId = 12;
    static constexpr std::uint64_t kSecondsPerHour = 3600;

    std::string NAME_TAG;
    std::string DESCRIPTION;
    std::int32_t ID = 0;
    std::uint64_t GOAL_1 = 0, GOAL_2 = 0, GOAL_3 = 0, GOAL_4 = 0, GOAL_5 = 0;

    /// The goal of step 0 to 4.
    std::uint64_t Goal(int step) const {
        const std::uint64_t goals[5] = {GOAL_1, GOAL_2, GOAL_3, GOAL_4, GOAL_5};
        return step >= 0 && step < 5 ? goals[step] : 0;
    }

    template <class V>
    void Reflect(V& v) {
        v("NAME_TAG", NAME_TAG);
        v("DESCRIPTION", DESCRIPTION);
        v("ID", ID);
        v("GOAL_1", GOAL_1);
        v("GOAL_2", GOAL_2);
        v("GOAL_3", GOAL_3);
        v("GOAL_4", GOAL_4);
        v("GOAL_5", GOAL_5);
    }
};

/// One day of the daily-reward cycle.
struct DailyRewardData {
    std::int32_t Reward_ID = 0;
    std::int32_t VALUE = 0;

    template <class V>
    void Reflect(V& v) {
        v("Reward_ID", Reward_ID);
        v("VALUE", VALUE);
    }
};

/// One step of the intro script.
struct IntroData {
    std::int32_t ID = 0;
    std::int32_t Step = 0;
    std::int32_t Type = 0;
    std::int32_t Character = 0;
    std::string Name;
    std::string Description;
    std::string Action;

    template <class V>
    void Reflect(V& v) {
        v("ID", ID);
        v("Step", Step);
        v("Type", Type);
        v("Character", Character);
        v("Name", Name);
        v("Description", Description);
        v("Action", Action);
    }
};

}  // namespace qv
