// A replay file; whatever reads must write out and read back the same, and the second writing
// must equal the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/replay_file.h"

namespace {

std::string written(const app::ParsedReplay& r) {
    std::string text = app::formatReplayStart(r.start);
    for (const auto& e : r.entries)
        text += app::formatReplayEntry(e);
    return text + app::formatReplayEnd(r.end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto first =
        app::parseReplay(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.ok()) return 0;
    const std::string once = written(first);
    const auto second = app::parseReplay(once);
    if (!second.ok() || written(second) != once) std::abort();
    return 0;
}
