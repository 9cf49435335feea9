// The ad settings file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kits/ads/ad_settings.h"

// Feeds arbitrary bytes to the ad settings parser; rejected input is fine, so only a crash counts
// as failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto load = kits::ads::parseAdSettings(
        std::string_view(reinterpret_cast<const char*>(data), size), "ad_settings.json");
    (void)load.problems.size();
    return 0;
}
