// What the preference store costs inside a gameplay frame: a frame's write timed one by one
// over many frames, as a distribution (median, 99th and 99.9th percentile, worst), for the
// store as the game opens it and, side by side, for the same table with a sync at every
// commit. The goal is no write above 0.2 ms. The checkpoint the store leaves to scene loads
// and idle moments is timed on its own.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/preference_store.h"
#include "engine/platform/sqlite_preference_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 5000;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "bench_store_frame-XXXXXX").string();
        mDir = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    fs::path file() const { return mDir / "prefs.sqlite"; }

  private:
    fs::path mDir;
};

// Times write(frame) once per frame and puts the distribution in the counters (µs).
void frameDistribution(benchmark::State& state, const std::function<void(int)>& write) {
    std::vector<double> micros;
    micros.reserve(kFrames);
    for (auto _ : state) {
        micros.clear();
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto start = Clock::now();
            write(frame);
            micros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["over_200us"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 200.0));
}

// A gameplay write a frame (coins, a mission flag), through the store the game opens.
void storeWriteInFrame(benchmark::State& state) {
    TempFolder temp;
    auto store = engine::platform::openPreferenceStore(temp.file(), nullptr);
    frameDistribution(state, [&](int frame) {
        store->setInt(frame % 2 ? "Coins" : "career.level.3.done", frame);
    });
    state.SetLabel("store as opened: WAL, commits without a sync");
}
BENCHMARK(storeWriteInFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same table and upsert with a sync at every commit and the checkpoint after 4,096 log
// frames made inside the write: what a frame paid before.
void syncedWriteInFrame(benchmark::State& state) {
    TempFolder temp;
    engine::platform::openPreferenceStore(temp.file(), nullptr).reset();
    sqlite3* db = nullptr;
    sqlite3_open(temp.file().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                 "PRAGMA wal_autocheckpoint = 0;",
                 nullptr, nullptr, nullptr);
    int walFrames = 0;
    sqlite3_wal_hook(
        db,
        [](void* frames, sqlite3*, const char*, int n) {
            *static_cast<int*>(frames) = n;
            return SQLITE_OK;
        },
        &walFrames);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    frameDistribution(state, [&](int frame) {
        sqlite3_bind_text(upsert, 1, frame % 2 ? "Coins" : "career.level.3.done", -1,
                          SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, frame);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
        if (walFrames > 4096) {
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            walFrames = 0;
        }
    });
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetLabel("raw SQLite: WAL, a sync at every commit, checkpoint in the write");
}
BENCHMARK(syncedWriteInFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The checkpoint after a level's worth of writes, as a scene load or pause pays it.
void checkpointAtSceneLoad(benchmark::State& state) {
    TempFolder temp;
    auto store = engine::platform::openPreferenceStore(temp.file(), nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 2000; ++i)
            store->setInt("Coins", i);
        state.ResumeTiming();
        store->idle();
    }
    state.SetLabel("idle() after 2,000 writes");
}
BENCHMARK(checkpointAtSceneLoad)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
