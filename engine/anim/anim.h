#pragma once
// The animation layer in one include: controllers as data and their loader, the Animator
// and its system, the procedural humanoid rig and the plain clip player.

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/bone.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/controller_loader.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/procedural_clips.h"
#include "engine/anim/root_motion.h"
