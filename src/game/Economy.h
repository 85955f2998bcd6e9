// The money formulas of the market, as pure functions of their inputs (UserInfo gathers the inputs).
#pragma once
#include <cstdint>

#include "platform/BigInt.h"

namespace qv::economy {

/// Base VAT rate in percent, before the VAT upgrade.
constexpr std::int32_t kBaseVatRate = 20;

/// 0.05 % of the amount per fame point, division last, truncated toward zero.
BigInt FameBonus(const BigInt& amount, std::uint64_t famePoint);
// Level-upgrade effects come in as 64-bit products (VALUE_FOR_GRADE × level never overflows there);
// results of 32-bit type saturate instead of wrapping.

/// 500 × the land's gold rate, plus `ticketEffect` percent of that (unsigned 64-bit arithmetic).
std::uint64_t TicketPrice(std::int32_t goldRate, std::int64_t ticketEffect);
/// VAT on an amount at (20 + `vatEffect`) percent.
BigInt Vat(const BigInt& gold, std::int64_t vatEffect);
/// The VAT rate shown in percent: 20 + `vatEffect`.
std::int32_t VatRate(std::int64_t vatEffect);
/// A new hero's level: 1 + the level-upgrade effect.
std::int32_t HeroLevel(std::int64_t levelEffect);
/// Bounds of the hero arrival interval in seconds: 3.5 and 5, less `spawnEffect` percent.
struct SpawnRange {
    float min, max;
};
SpawnRange HeroSpawnRange(std::int64_t spawnEffect);
/// The vending machine's share, `vendingEffect` percent of an offline amount.
BigInt VendingMachine(const BigInt& amount, std::int64_t vendingEffect);
/// Honor points gained: the points times the land number (index + 1).
std::uint64_t HonorGain(std::uint64_t point, std::int32_t areaIdx);
/// Gem price of the next level of a level upgrade.
std::uint64_t LevelUpgradePrice(std::uint64_t buyPrice, float inflation, std::int32_t level);
/// The level at which an upgrade that gives `valueForGrade` a level reaches `maxValue` and is
/// complete: the highest level a record can hold (0 for a row that gives nothing).
std::int32_t CompletedLevel(std::int32_t valueForGrade, std::int32_t maxValue);
/// a + b for gems, honor and fame points, which stop at the largest count instead of wrapping to a few.
std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b);

}  // namespace qv::economy
