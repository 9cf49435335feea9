// A bindings file; whatever loads must also write out and read back without a problem, and
// the second writing must equal the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::input::Bindings;
    const auto loaded = Bindings::fromJson(
        std::string_view(reinterpret_cast<const char*>(data), size), "bindings.json");
    const auto again = Bindings::fromJson(loaded.bindings.toJson(), "written.json");
    if (!again.errors.empty() || again.bindings.toJson() != loaded.bindings.toJson()) std::abort();
    return 0;
}
