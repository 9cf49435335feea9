#pragma once
// The engine's quality level: how much the renderer spends on a frame. The renderer reads it
// each frame, so a change shows at once; simulation never reads it, so a headless run plays
// the same at every level.
//  - draw distance: nothing beyond it is drawn (the camera's far plane is pulled in), and the
//    fog closes in so the city fades out before it stops;
//  - particle detail: the share of each effect's particles that is drawn, the rest skipped
//    evenly, so smoke and water thin out rather than vanish;
//  - shadows: the sun's shadow map is drawn only above the lowest level.
// A level outside the table is held at the nearest one, with one log line.

#include <span>
#include <string_view>

#include "engine/core/system.h"

namespace engine {

class World;

struct QualityLevel {
    std::string_view name;
    float drawDistance;   // metres from the camera
    float particleShare;  // 0..1 of the particles drawn
    bool shadows;         // the sun casts them (where the scene asks for them)
};

// Lowest first.
std::span<const QualityLevel> qualityLevels();
// The top level: the look as designed.
inline constexpr int kDefaultQualityLevel = 2;

class Quality : public System {
  public:
    explicit Quality(World& world) : mWorld(world) {}

    int level() const { return mLevel; }
    const QualityLevel& current() const {
        return qualityLevels()[static_cast<std::size_t>(mLevel)];
    }
    // Returns the level in force, which differs from `level` when that is outside the table.
    int setLevel(int level);

  private:
    World& mWorld;
    int mLevel = kDefaultQualityLevel;
};

}  // namespace engine
