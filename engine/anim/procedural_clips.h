#pragma once
// The built-in clips of the humanoid rig, made by code instead of recorded keys: a clip is
// a function from its phase (0..1 over the clip) to a Pose. Controller data names them
// ("idle", "walk", "run", "kick", ...); each one reads differently on screen, which matters
// more here than the quality of the motion.

#include <string_view>

#include "engine/anim/bone.h"

namespace engine::anim {

// The index of a built-in clip, or -1 when there is none by that name.
int proceduralPoseIndex(std::string_view name);
int proceduralPoseCount();
std::string_view proceduralPoseName(int index);
// Writes the clip's pose at `phase` (clamped to 0..1) into `out`; an unknown index gives
// the rest pose.
void sampleProceduralPose(int index, float phase, Pose& out);

}  // namespace engine::anim
