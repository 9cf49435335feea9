/*
 * Reduces the state of a run, and the data folder, to short values that can be compared.
 * digestOf() and dataFingerprint() feed text through a running hash, so order matters as much as
 * content. digestDifference() checks two digests part by part and stops at the first mismatch.
 */
#include "app/state_digest.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/world.h"
#include "kits/analytics/event_file_analytics.h"

namespace app {

namespace {

// Successive add() calls hash as one joined text: "ab" then "c" equals "a" then "bc". Callers
// therefore add their own separators.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::string_view text) {
        // Unsigned, so the XOR does not spread the sign of a byte of 0x80 or more into the upper
        // bits.
        for (unsigned char c : text) {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
    std::string hex() const { return fmt::format("{:016x}", h); }
};

}  // namespace

std::string hashText(std::string_view text) {
    Fnv f;
    f.add(text);
    return f.hex();
}

StateDigest digestOf(engine::World& world) {
    StateDigest d;
    d.scene = world.scenes().currentName();
    if (const engine::GameObject* hero = world.findWithTag("Player")) {
        const engine::Vec3 p = hero->transform().position();
        d.hero = std::array<float, 3>{p.x, p.y, p.z};
    }
    Fnv prefs;
    const auto entries = world.prefs().entries();
    for (const auto& [key, value] : entries)
        prefs.add(fmt::format("{}={}\n", key, value));
    d.prefCount = entries.size();
    d.prefsHash = prefs.hex();
    Fnv events;
    if (const auto* sdk = world.system<kits::analytics::FileAnalyticsSdk>()) {
        for (const auto& e : sdk->file().recent())
            events.add(e.source + " " + e.name + "\n");
        d.eventCount = sdk->file().recent().size();
    }
    d.eventsHash = events.hex();
    return d;
}

std::string digestDifference(const StateDigest& recorded, const StateDigest& replayed) {
    if (recorded.scene != replayed.scene)
        return fmt::format("the scene is {}, the recording ended in {}", replayed.scene,
                           recorded.scene);
    // Compared exactly, with no tolerance; the three decimals are only for the message.
    if (recorded.hero != replayed.hero) {
        auto where = [](const std::optional<std::array<float, 3>>& p) {
            return p ? fmt::format("({:.3f}, {:.3f}, {:.3f})", (*p)[0], (*p)[1], (*p)[2])
                     : std::string("nowhere");
        };
        return fmt::format("the hero stands at {}, in the recording at {}", where(replayed.hero),
                           where(recorded.hero));
    }
    if (recorded.prefCount != replayed.prefCount || recorded.prefsHash != replayed.prefsHash)
        return fmt::format("the preferences differ ({} keys, the recording had {})",
                           replayed.prefCount, recorded.prefCount);
    if (recorded.eventCount != replayed.eventCount || recorded.eventsHash != replayed.eventsHash)
        return fmt::format("the analytics events differ ({} events, the recording had {})",
                           replayed.eventCount, recorded.eventCount);
    return {};
}

std::string dataFingerprint(const std::filesystem::path& dataRoot) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // An error ends the walk instead of throwing, so a missing folder yields the hash of no files.
    for (auto it = std::filesystem::recursive_directory_iterator(dataRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified; sorting lets equal folders hash alike.
    std::sort(files.begin(), files.end());
    Fnv f;
    std::vector<char> buffer(1 << 16);
    for (const auto& file : files) {
        f.add(std::filesystem::relative(file, dataRoot, ec).generic_string());
        // The length is given because the literal alone would be read as empty text.
        f.add(std::string_view("\0", 1));
        std::ifstream in(file, std::ios::binary);
        // The last read falls short and fails the stream, but gcount() still counts its bytes:
        // 100000 bytes come as 65536, then 34464. A file that cannot be opened adds only its path.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            f.add(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
        }
    }
    return f.hex();
}

}  // namespace app
