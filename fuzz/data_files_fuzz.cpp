// A designer data file as the game reads it: loaded from the data folder, then every kind
// of value the scenes ask for read at the places they read it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "scenes/data_files.h"

namespace {

// The process id in the folder name keeps fuzzers running side by side from overwriting each
// other's file. The career folder has to exist beforehand, because opening an ofstream does not
// create directories.
std::filesystem::path makeRoot() {
    auto root = std::filesystem::temp_directory_path() /
                ("superhero-fuzz-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "career");
    scenes::setDataRoot(root);
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static local, so the folder is made and the data root set once, on the first input.
    static const std::filesystem::path root = makeRoot();
    {
        // The inner scope closes the stream, which flushes the bytes to disk before loadData opens
        // the file. Truncation drops what a longer earlier input left behind.
        std::ofstream out(root / "career/career.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Log log;
    const nlohmann::json file = scenes::loadData("career/career.json", log);
    const nlohmann::json city = file.value("city", nlohmann::json::object());
    // Each place is read as five types, so whatever the file holds there, mismatched reads are
    // exercised too.
    for (const char* at : {"/blocksX", "/blocksZ", "/seed", "/levels/0"}) {
        scenes::dataValue(city, at, 3, log, "f");
        scenes::dataValue(city, at, 7u, log, "f");
        scenes::dataValue(city, at, 1.5f, log, "f");
        scenes::dataValue(city, at, true, log, "f");
        scenes::dataValue(city, at, std::string("x"), log, "f");
    }
    for (const char* at : {"/hero/yaw", "/missionVehicle/yaw", "/start", "/bottom", "/head"}) {
        scenes::dataValue(file, at, 90.0f, log, "f");
        scenes::dataValue(file, at, std::vector<float>{}, log, "f");
        scenes::dataValue(file, at, std::vector<std::string>{}, log, "f");
    }
    return 0;
}
