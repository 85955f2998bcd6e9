// The money formulas of the market.
#include "game/Economy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::economy {

// Computes market prices, rates and levels from the arguments alone, keeping no state. Large
// amounts use BigInt, prices use unsigned 64-bit integers, and 32-bit results pass through
// Saturate. An amount of 1000 with 30 fame points earns 1000 * 30 * 5 / 10000 = 15.
BigInt FameBonus(const BigInt& amount, std::uint64_t famePoint) { return amount * famePoint * 5 / 10000; }

namespace {
std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::uint64_t TicketPrice(std::int32_t goldRate, std::int64_t ticketEffect) {
    std::uint64_t base = static_cast<std::uint64_t>(static_cast<std::int64_t>(goldRate)) * 500u;
    return base + base * static_cast<std::uint64_t>(ticketEffect) / 100u;
}

// The rate is widened to BigInt before the addition. With an effect of -5, 999 gold is taxed at 15
// percent: 149.
BigInt Vat(const BigInt& gold, std::int64_t vatEffect) { return gold * (BigInt(vatEffect) + kBaseVatRate) / 100; }

std::int32_t VatRate(std::int64_t vatEffect) { return Saturate(vatEffect + kBaseVatRate); }

std::int32_t HeroLevel(std::int64_t levelEffect) { return Saturate(levelEffect + 1); }

// An effect of 20 gives 2.8 to 4 seconds.
SpawnRange HeroSpawnRange(std::int64_t spawnEffect) {
    float x = static_cast<float>(spawnEffect) / 100.0f;
    return {3.5f * (1.0f - x), 5.0f * (1.0f - x)};
}

BigInt VendingMachine(const BigInt& amount, std::int64_t vendingEffect) { return amount * vendingEffect / 100; }

std::uint64_t HonorGain(std::uint64_t point, std::int32_t areaIdx) {
    return point * static_cast<std::uint64_t>(static_cast<std::int64_t>(areaIdx) + 1);
}

// Growth is cut to whole thousandths: price 40, inflation 1.5 and level 2 give 40 * 2250 / 1000 =
// 90.
std::uint64_t LevelUpgradePrice(std::uint64_t buyPrice, float inflation, std::int32_t level) {
    float growth = std::pow(inflation, static_cast<float>(level)) * 1000.0f;
    auto m = static_cast<std::uint64_t>(static_cast<std::int64_t>(growth));
    return buyPrice * m / 1000u;
}

std::int32_t CompletedLevel(std::int32_t valueForGrade, std::int32_t maxValue) {
    return valueForGrade > 0 && maxValue > 0 ? maxValue / valueForGrade : 0;
}

// Compares before adding, since a wrapped sum would look small.
std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace qv::economy
