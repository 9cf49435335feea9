#pragma once
// Builds city blocks from a layout: a street ground, a raised pavement slab per block and a
// building on it, every piece a static collider with a renderer. Buildings stand on the
// climbable layer, ground and pavements on the ground layer, so the navigation mesh and the
// hero's ground test find them.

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
    int blocksX = 3;
    int blocksZ = 3;
    float blockSize = 40;  // a block's side, pavement included
    float streetWidth = 14;
    float pavementWidth = 3;
    float pavementHeight = 0.2f;
    float minHeight = 12;
    float maxHeight = 36;
    engine::Vec3 origin{0, 0, 0};  // the centre of the city
    unsigned seed = 7;             // building heights and colours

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

void buildCity(engine::World& world, const CityLayout& layout);

}  // namespace scenes
