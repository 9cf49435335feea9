#pragma once
// How much the cameras may move on their own, for players whom a swinging view unsettles.
// With reduceMotion the follow camera keeps its place behind the target rigidly, cutting to a
// new shot instead of swooping there.

#include "engine/core/system.h"

namespace kits::camera {

class MotionComfort : public engine::System {
  public:
    bool reduceMotion = false;
};

}  // namespace kits::camera
