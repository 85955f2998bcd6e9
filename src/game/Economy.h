// The money formulas of the market, as pure functions of their inputs (UserInfo gathers the inputs).
#pragma once
#include <cstdint>

#include "platform/BigInt.h"

namespace qv::economy {

/// Base VAT rate in percent, before the VAT upgrade.
constexpr std::int32_t kBaseVatRate = 20;

/// 0.05 % of the amount per fame point, division last, truncated toward zero.
BigInt FameBonus(const BigInt& amount, std::uint64_t famePoint);
/// 500 × the land's gold rate, plus `ticketEffect` percent of that (unsigned 64-bit arithmetic).
std::uint64_t TicketPrice(std::int32_t goldRate, std::int32_t ticketEffect);
/// VAT on an amount at (20 + `vatEffect`) percent.
BigInt Vat(const BigInt& gold, std::int32_t vatEffect);
/// A new hero's level: 1 + the level-upgrade effect.
std::int32_t HeroLevel(std::int32_t levelEffect);
/// Bounds of the hero arrival interval in seconds: 3.5 and 5, less `spawnEffect` percent.
struct SpawnRange {
    float min, max;
};
SpawnRange HeroSpawnRange(std::int32_t spawnEffect);
/// The vending machine's share, `vendingEffect` percent of an offline amount.
BigInt VendingMachine(const BigInt& amount, std::int32_t vendingEffect);
/// Honor points gained: the points times the land number (index + 1).
std::uint64_t HonorGain(std::uint64_t point, std::int32_t areaIdx);
/// Gem price of the next level of a level upgrade.
std::uint64_t LevelUpgradePrice(std::uint64_t buyPrice, float inflation, std::int32_t level);

}  // namespace qv::economy
