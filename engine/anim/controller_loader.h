#pragma once
// Builds an AnimatorController from JSON. Every name in the data (parameters, clips, states,
// bone groups) is checked and resolved here; anything wrong - malformed JSON, an unknown
// key, a transition to a state that does not exist, a condition that does not fit its
// parameter's type - gives one clear message naming the source and the place, and no
// controller. Nothing in bad data can crash the game.
//
// The shape of the data:
//   { "name": "hero",
//     "parameters": [ {"name": "Forward", "type": "float"|"int"|"bool"|"trigger",
//                      "default": 0} ],
//     "clips": [ {"name": "walk", "pose": "walk", "length": 1.0, "loop": true,
//                 "rootMotion": {...}} ],
//     "layers": [ {"name": "Base", "weight": 1, "ikPass": true, "mask": ["upperBody"],
//                  "default": "Grounded",
//                  "states": [ {"name": "Grounded", "clip": "walk", "length": 1, "loop": true,
//                               "speed": 1, "speedParameter": "Speed",
//                               "blend": {"type": "1D"|"2D", "parameter": "Forward",
//                                         "parameterY": "Turn",
//                                         "motions": [ {"clip": "idle", "threshold": 0},
//                                                      {"clip": "run", "position": [0, 1]} ]},
//                               "rootMotion": {...},
//                               "transitions": [ {"to": "Airborne", "duration": 0.1,
//                                   "exitTime": 0.9, "offset": 0,
//                                   "conditions": [ {"parameter": "OnGround",
//                                                    "mode": "IfNot", "threshold": 0} ]} ]} ],
//                  "anyState": [ {"to": "Dead", "canTransitionToSelf": false, ...} ] } ] }
//   rootMotion: {"velocity": [x, y, z]} or {"forwardSpeed": 3}, or
//               {"curve": [[t, x, y, z], ...]}; plus optional "turnSpeed" (degrees/s) and
//               "scaleBy" (a float parameter).
// A state's "clip" names an entry of "clips" or a built-in clip of procedural_clips.h; a
// state with neither clip nor blend tree only keeps time over its "length".

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"

namespace engine::anim {

struct ControllerLoadResult {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;  // "<source>: <where>: <what is wrong>" when controller is empty
    explicit operator bool() const { return controller != nullptr; }
};

ControllerLoadResult parseController(std::string_view json,
                                     std::string_view sourceName = "<string>");
ControllerLoadResult loadControllerFile(const std::string& path);

}  // namespace engine::anim
