// Profile reads come from memory (the balance label reads every frame);
// writes go to disk. Target: over ten million cached reads per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "backends/sqlite/MemorySettingsStore.h"
#include "backends/sqlite/SqliteSettingsStore.h"

namespace pool::sqlite {
namespace {

// A profile file in a fresh folder, removed afterwards.
struct BenchProfile {
    BenchProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pool-sqlite-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
        store = std::make_unique<SqliteSettingsStore>(folder / "profile.sqlite");
        const char* keys[] = {"COINS", "FIRST_LOGIN", "CUE_1_STATUS", "CUE_2_STATUS", "CUE_3_STATUS",
                              "LAST_DAY_WHEEL_REWARDED", "LAST_DAY_REWARDED", "AVATAR", "GDPR"};
        for (const char* key : keys) store->SetInt(key, 1);
        store->SetString("USERNAME", "Ann");
    }
    ~BenchProfile() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::unique_ptr<SqliteSettingsStore> store;
};

void CachedGetInt(benchmark::State& state) {
    BenchProfile profile;
    const platform::SettingsStore& store = *profile.store;
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("COINS"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CachedGetInt);

void CachedGetString(benchmark::State& state) {
    BenchProfile profile;
    const platform::SettingsStore& store = *profile.store;
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("USERNAME"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CachedGetString);

void MemoryGetInt(benchmark::State& state) {
    MemorySettingsStore memory;
    memory.SetInt("COINS", 1200);
    const platform::SettingsStore& store = memory;
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("COINS"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MemoryGetInt);

// One committed transaction per write, synchronous=FULL.
void DurableSetInt(benchmark::State& state) {
    BenchProfile profile;
    int32_t coins = 0;
    for (auto _ : state) profile.store->SetInt("COINS", ++coins);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DurableSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace pool::sqlite
