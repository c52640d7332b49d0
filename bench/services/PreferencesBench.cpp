// What a preferences set costs, since every set goes to disk at once (temporary file, sync,
// rename, folder sync), against a get, which only reads memory. The file holds as many keys as
// the game's table plus a shop's unlock flags.
#include "engine/services/Preferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 40;

fs::path makeScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kinetra-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

struct ScratchStore {
    ScratchStore() {
        for (int i = 0; i < kKeys; ++i) store.setInt("ITEMLOCK" + std::to_string(i), i);
    }
    ~ScratchStore() { fs::remove_all(folder); }
    fs::path folder = makeScratchFolder();
    kn::Preferences store{folder / "prefs"};
};

void BM_SetSavesAtOnce(benchmark::State& state) {
    ScratchStore scratch;
    int gold = 0;
    for (auto _ : state) scratch.store.setInt("OWNEDMONEYKEY", ++gold);
}
BENCHMARK(BM_SetSavesAtOnce)->Unit(benchmark::kMicrosecond);

void BM_SetOfAnUnchangedValue(benchmark::State& state) {
    ScratchStore scratch;
    scratch.store.setFloat("CURRENTVOLUMEMUSIC", 0.5f);
    for (auto _ : state) scratch.store.setFloat("CURRENTVOLUMEMUSIC", 0.5f);
}
BENCHMARK(BM_SetOfAnUnchangedValue);

void BM_Get(benchmark::State& state) {
    ScratchStore scratch;
    for (auto _ : state) benchmark::DoNotOptimize(scratch.store.getInt("ITEMLOCK17", 0));
}
BENCHMARK(BM_Get);

}  // namespace

BENCHMARK_MAIN();
