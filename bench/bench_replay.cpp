// Replays cost next to nothing while playing and load quickly: writing one recorded input,
// and reading back an hour of play with the stick moving every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/replay_file.h"

namespace {

// Entries differ only in their frame number, as if the stick were reported on each frame.
app::ReplayEntry stickEntry(std::int64_t frame) {
    app::ReplayEntry e;
    e.frame = frame;
    e.kind = app::ReplayEntry::Kind::JoystickAxis;
    e.name = "VerticalJoystick";
    e.value = 0.731f;
    return e;
}

void BM_WriteOneEntry(benchmark::State& state) {
    std::int64_t frame = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The timing covers building the entry as well as formatting it. The frame number rises,
        // so each pass formats a different entry.
        const std::string line = app::formatReplayEntry(stickEntry(frame++));
        bytes += line.size();
        benchmark::DoNotOptimize(line.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteOneEntry);

void BM_ReadAnHourOfPlay(benchmark::State& state) {
    app::ReplayStart start;
    start.dataHash = "0123456789abcdef";
    std::string text = app::formatReplayStart(start);
    // 60 frames a second for 3,600 seconds makes 216,000 entries, numbered 0 to 215,999. The text
    // is put together as start, entries, end, all before timing begins.
    constexpr std::int64_t kFrames = 60 * 3600;
    for (std::int64_t f = 0; f < kFrames; ++f)
        text += app::formatReplayEntry(stickEntry(f));
    app::ReplayEnd end;
    end.frames = kFrames;
    end.digest.prefsHash = end.digest.eventsHash = "0000000000000000";
    text += app::formatReplayEnd(end);
    for (auto _ : state) {
        const app::ParsedReplay r = app::parseReplay(text);
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.entries.data());
    }
    // Each pass parses the whole text, so the bytes are its size times the passes; the cast keeps
    // the product in signed 64 bits.
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadAnHourOfPlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
