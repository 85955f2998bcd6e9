// Benchmarks of reading records back: time must grow linearly with the size of the stored text.
#include <benchmark/benchmark.h>

#include <string>

#include "game/UserInfo.h"
#include "presentation/AudioManager.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"

namespace {

// A player record whose gold text is `digits` long: beyond bigint::kMaxDigits it is refused unparsed.
void BM_LoadPlayerWithLongGold(benchmark::State& state) {
    qv::Log::SetSink([](qv::Log::Level, std::string_view) {});
    qv::SaveStore store;
    store.OpenInMemory();
    std::string text = R"({"isTuto":false,"saveGold":")" + std::string(static_cast<std::size_t>(state.range(0)), '7') + "\"}";
    for (auto _ : state) {
        state.PauseTiming();
        store.SetString("Quorvandell_UserData", text);
        state.ResumeTiming();
        qv::UserInfo::SaveData record;
        benchmark::DoNotOptimize(qv::LoadRecord(store, "Quorvandell_UserData", record));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    qv::Log::SetSink({});
}
BENCHMARK(BM_LoadPlayerWithLongGold)->Arg(4096)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// A record object of many members: an insertion-ordered object would make this quadratic.
void BM_LoadRecordOfManyMembers(benchmark::State& state) {
    qv::Log::SetSink([](qv::Log::Level, std::string_view) {});
    qv::SaveStore store;
    store.OpenInMemory();
    std::string text = "{";
    for (std::int64_t i = 0; i < state.range(0); ++i) text += "\"m" + std::to_string(i) + "\":0,";
    text += R"("BGM":false,"SFX":true})";
    for (auto _ : state) {
        state.PauseTiming();
        store.SetString("Quorvandell_Audio", text);
        state.ResumeTiming();
        qv::AudioManager::SaveData record;
        benchmark::DoNotOptimize(qv::LoadRecord(store, "Quorvandell_Audio", record));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    qv::Log::SetSink({});
}
BENCHMARK(BM_LoadRecordOfManyMembers)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
