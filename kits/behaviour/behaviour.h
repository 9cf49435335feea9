#pragma once
// The third-person behaviour kit: a BehaviourManager on the hero that runs one current
// behaviour per physics step, the GenericBehaviour base those behaviours derive from, and
// the OrbitCamera on the camera rig that the stick directions are taken relative to.

#include "kits/behaviour/behaviour_manager.h"
#include "kits/behaviour/generic_behaviour.h"
#include "kits/behaviour/orbit_camera.h"
