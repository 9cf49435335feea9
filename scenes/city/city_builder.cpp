#include "scenes/city/city_builder.h"

#include <algorithm>

#include "scenes/data_files.h"

namespace scenes {

using namespace engine;

Vec3 CityLayout::blockCentre(int i, int j) const {
    const float x0 = origin.x - span() * 0.5f + streetWidth + blockSize * 0.5f;
    const float z0 = origin.z - depth() * 0.5f + streetWidth + blockSize * 0.5f;
    return {x0 + static_cast<float>(i) * (blockSize + streetWidth), origin.y,
            z0 + static_cast<float>(j) * (blockSize + streetWidth)};
}

Vec3 CityLayout::crossing(int i, int j) const {
    const float x0 = origin.x - span() * 0.5f + streetWidth * 0.5f;
    const float z0 = origin.z - depth() * 0.5f + streetWidth * 0.5f;
    return {x0 + static_cast<float>(i) * (blockSize + streetWidth), origin.y,
            z0 + static_cast<float>(j) * (blockSize + streetWidth)};
}

namespace {
// A value from the data kept within lo..hi; one line when it had to be moved.
template <class T>
T bounded(const nlohmann::json& data, const char* pointer, T fallback, T lo, T hi, Log& log,
          const char* file) {
    const T v = dataValue(data, pointer, fallback, log, file);
    if (v >= lo && v <= hi) return v;
    const T kept = std::clamp(v, lo, hi);
    log.warn("Data {} entry {}: {} is outside {}..{}; using {}", file, pointer, v, lo, hi, kept);
    return kept;
}
}  // namespace

CityLayout cityLayoutFrom(const nlohmann::json& data, Log& log, const char* file) {
    CityLayout l;
    // Bounds keep the load short and the city inside the range floats place well.
    l.blocksX = bounded(data, "/blocksX", l.blocksX, 1, kMaxBlocksPerSide, log, file);
    l.blocksZ = bounded(data, "/blocksZ", l.blocksZ, 1, kMaxBlocksPerSide, log, file);
    l.blockSize = bounded(data, "/blockSize", l.blockSize, 10.0f, 500.0f, log, file);
    l.streetWidth = bounded(data, "/streetWidth", l.streetWidth, 4.0f, 100.0f, log, file);
    l.minHeight = bounded(data, "/minHeight", l.minHeight, 3.0f, 1000.0f, log, file);
    l.maxHeight = bounded(data, "/maxHeight", l.maxHeight, l.minHeight, 1000.0f, log, file);
    l.seed = dataValue(data, "/seed", l.seed, log, file);
    l.openBlocks = bounded(data, "/openBlocks", l.openBlocks, 0, 4, log, file);
    l.oneWayLoops =
        bounded(data, "/oneWayLoops", l.oneWayLoops, 0, 2 * kMaxBlocksPerSide, log, file);
    l.riverWidth = bounded(data, "/riverWidth", l.riverWidth, 10.0f, 200.0f, log, file);
    // Nodes closer than a car's length crowd the kit; farther than a block cut the corners.
    l.nodeSpacing = bounded(data, "/nodeSpacing", l.nodeSpacing, 4.0f, 100.0f, log, file);
    return l;
}

}  // namespace scenes
