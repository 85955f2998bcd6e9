// Benchmark of a busy market frame's shelf work: six open kiosks with full shelves and every cooldown running.
#include <benchmark/benchmark.h>

#include "BenchMarket.h"
#include "game/TableData.h"
#include "market/Merchandise.h"
#include "market/Product.h"

namespace {
// Every kiosk open, every upgrade at its top so all 15 inventory and 6 sale slots are usable,
// the inventories full and every sale slot cooling down.
struct BusyMarket : qvbench::Market {
    BusyMarket() : Market(qv::RenderBackend::None, "shelves") {
        for (qv::Kiosks* kiosk : game->aCKiosks) {
            if (!kiosk || !kiosk->CPageProduct) continue;
            kiosk->bOpen(true);
            qv::PageProduct* shelf = kiosk->CPageProduct;
            shelf->SetInven(11);
            shelf->SetSale(4);
            const qv::ProductData& first = *kiosk->aCProductData.front();
            for (int i = 0; i < qv::PageProduct::kInvenSlots; ++i) shelf->MakeProduct(first, qv::GiftType::Quick, i);
            for (int i = 0; i < qv::PageProduct::kSaleSlots; ++i) {
                qv::Product* p = shelf->aCInven[static_cast<std::size_t>(i)];
                auto* m = qv::Merchandise::AttachTo(shelf->tfItems);
                p->nSaleIdx = i;
                p->SetStockType(qv::StockType::Sale);
                m->Create(p, shelf->SalePosition(i), 0);
                // Long cooldowns so that none ends while the benchmark runs.
                m->fMaxCoolTime = m->fCoolTime = 1e9f;
                shelf->aCSale[static_cast<std::size_t>(i)] = m;
            }
        }
        game->ChangeKiosksMenu(1);
    }
};
}  // namespace

/// One frame update of the market with six busy kiosks (the shelves' part of the 0.5 ms bar).
static void BM_MarketFrameSixBusyKiosks(benchmark::State& state) {
    BusyMarket market;
    for (auto _ : state) market.Frame();
}
BENCHMARK(BM_MarketFrameSixBusyKiosks)->Unit(benchmark::kMicrosecond);

/// The shelves alone: every kiosk's cooldowns advanced once.
static void BM_SaleCoolTimeSixKiosks(benchmark::State& state) {
    BusyMarket market;
    for (auto _ : state)
        for (qv::Kiosks* kiosk : market.game->aCKiosks)
            if (kiosk && kiosk->CPageProduct) kiosk->CPageProduct->SaleCoolTime(1.0f / 60.0f);
}
BENCHMARK(BM_SaleCoolTimeSixKiosks)->Unit(benchmark::kMicrosecond);
