// Preference reads and writes per second: the SQLite store on a temporary file (every write
// its own commit) against the in-memory store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/preference_store.h"
#include "engine/platform/sqlite_preference_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 256;

// The names are built before the timed loops start, so string concatenation stays out of the
// figures.
std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("career.mission." + std::to_string(i));
    return keys;
}

// Owns a fresh directory rather than a lone file, because SQLite may put journal files beside the
// database and they have to go with it.
class TempStoreFile {
  public:
    TempStoreFile() {
        std::string pattern = (fs::temp_directory_path() / "bench_prefs-XXXXXX").string();
        // mkdtemp swaps the trailing X characters for a unique suffix inside the buffer it is
        // given, hence the writable local string.
        mDir = mkdtemp(pattern.data());
    }
    ~TempStoreFile() {
        // A filesystem error during removal lands in ec instead of being thrown out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    fs::path file() const { return mDir / "prefs.sqlite"; }

  private:
    fs::path mDir;
};

std::unique_ptr<engine::PreferenceStore> makeStore(bool sqlite, const TempStoreFile& temp) {
    if (!sqlite) return std::make_unique<engine::MemoryPreferenceStore>();
    return engine::platform::openPreferenceStore(temp.file(), nullptr);
}

void reads(benchmark::State& state) {
    // Declared before the store so that it is destroyed after it: the directory must outlive the
    // open database.
    TempStoreFile temp;
    auto store = makeStore(state.range(0) != 0, temp);
    auto keys = makeKeys();
    for (int i = 0; i < kKeys; ++i)
        store->setInt(keys[i], i);
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps, so the 257th read asks for key 0 again. Stored values run from 0 to
        // 255, so a result of -1 would mean a missed key.
        benchmark::DoNotOptimize(store->getInt(keys[i++ % kKeys], -1));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "sqlite" : "memory");
}

void writes(benchmark::State& state) {
    TempStoreFile temp;
    auto store = makeStore(state.range(0) != 0, temp);
    auto keys = makeKeys();
    std::int32_t value = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        // The value grows on each pass, so a rewrite differs from what the key holds: key 0 is
        // given 1, then 257.
        store->setInt(keys[i++ % kKeys], ++value);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "sqlite, each write committed" : "memory");
}

void missingKeyReads(benchmark::State& state) {
    TempStoreFile temp;
    auto store = makeStore(state.range(0) != 0, temp);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt("settings.never.written", 7));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "sqlite" : "memory");
}

}  // namespace

BENCHMARK(reads)->Arg(1)->Arg(0);
BENCHMARK(missingKeyReads)->Arg(1)->Arg(0);
// Wall time: a committed write waits for the disk, which CPU time would hide.
BENCHMARK(writes)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
