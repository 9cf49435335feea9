#pragma once
// The layout of the city's street grid, read from designer data: how many blocks, their size,
// the streets between them, building heights, the river, the park and the traffic loops.
// scenes/city/city_map.h builds it.

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {
class Log;
class World;
}  // namespace engine

namespace scenes {

// The most blocks along one side a layout may have (a city of at most 20 × 20 blocks).
inline constexpr int kMaxBlocksPerSide = 20;

struct CityLayout {
    int blocksX = 9;
    int blocksZ = 9;
    float blockSize = 40;  // a block's side, pavement included
    float streetWidth = 14;
    float pavementWidth = 3;
    float pavementHeight = 0.2f;
    float minHeight = 12;
    float maxHeight = 36;
    engine::Vec3 origin{0, 0, 0};  // the centre of the city
    unsigned seed = 7;             // building heights, footprints, colours, park, one-way loops
    int openBlocks = 2;            // a park and a square left free of buildings
    int oneWayLoops = 2;           // traffic loops driven one way only
    float riverWidth = 40;         // along the north side, beyond its quay
    float nodeSpacing = 13.5f;     // most metres between path nodes along a street

    float span() const { return blocksX * blockSize + (blocksX + 1) * streetWidth; }
    float depth() const { return blocksZ * blockSize + (blocksZ + 1) * streetWidth; }
    // Centre of block (i, j), at street level.
    engine::Vec3 blockCentre(int i, int j) const;
    // Centre of the street crossing at the corner (i, j), 0..blocksX by 0..blocksZ.
    engine::Vec3 crossing(int i, int j) const;
};

// Reads a layout from designer data ({"blocksX":3, ...}); absent or bad entries keep their
// defaults and values out of bounds are brought within them, with a log line for each.
CityLayout cityLayoutFrom(const nlohmann::json& data, engine::Log& log, const char* file);

}  // namespace scenes
