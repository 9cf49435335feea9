// An animator controller file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/controller_loader.h"

// Feeds arbitrary bytes to the controller parser; a reported error is a normal result, so only
// crashes matter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = engine::anim::parseController(
        std::string_view(reinterpret_cast<const char*>(data), size), "hero.json");
    (void)result.error.size();
    return 0;
}
