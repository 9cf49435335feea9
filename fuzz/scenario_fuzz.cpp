// A scenario script as the game reads one before it starts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/scenario_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed =
        app::parseScenario(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)parsed.ok();
    return 0;
}
