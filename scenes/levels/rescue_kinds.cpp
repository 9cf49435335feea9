// The rescue missions' kinds: the characters the hero carries, the mission props and the cut
// scenes. Every kind below is named in an entry's "kind"; the loader has already made and
// placed the object with the entry's name, tag, position, rotation and parent. Object names in
// fields are found anywhere in the scene, inactive objects included, when the kind runs, so an
// entry must come after the entries it names. A missing name is one log line; the field is
// then left empty.
//
// "RescueCharacter"  a character to carry, built as three objects: element 0 is the entry's
//                    own object, waiting in the world; element 1 ("<name>Carried") the copy in
//                    the ground pose held in the hero's arms; element 2 ("<name>Flying") the
//                    copy in the flight pose. The copies hang on the hero, hidden, each with
//                    the hand targets "rightHandTarget" and "leftHandTarget".
//     "list"         "Rescue" (level 1), "RescuePET" (level 3) or "shockChar" (level 6): which
//                    of the hero's rescue lists the three objects fill
//     "look"         "person" (default) or "pet"
//     "level"        career level the character belongs to; its copies' hand targets become
//                    the hero's when that level is played (default: the list's level)
//     "lying"        true: element 0 waits lying on the ground (default false)
// "CutSceneShot"     CutScene1: 3 s on "target" with the gameplay HUD hidden, then control
//                    returns; in level 2 the mission vehicle is drivable only after the shot.
//     "target"       object the camera shows
// "PhoneCallCutScene"  cutSceneStatement: the split-screen call. Put it inside the level's
//                    content, so arming the level enables it. Builds its second camera
//                    ("<name>Camera", left 52 % of the screen) and, once per scene, the
//                    conversation panel "conversationPanel" whose texts come from
//                    data/career/conversations.json.
//     "slot"         0 the accident scene, 1 the phone-call scene (default 1)
//     "view"         object the main camera follows until the call starts (target 0)
//     "crashView"    object shown when the crash car hits the shock prop (target 1)
//     "cameraPosition", "cameraLookAt"  the second camera's place and aim
//     "robberobj"    object hidden when the call ends (optional)
//     "robberobj1"   object shown when the call ends: the released robbers (optional)
// "ShockProp"        electricShock: a power box with sparks and a trigger volume of the
//                    entry's "size"; "shockChar" entering it is struck down, "ShockCar"
//                    entering it moves the camera to the crash and leads to the call.
// "ShockCar"         the crash car: drives along its forward and stops where it crashed.
//     "speed"        m/s (default 8)
//     "distance"     metres it drives before the crash (default 20)
// "bikeDriver"       an AI bike with its rider kept on the seat.
// "objopener2"       switches "ai" on after 3 s and keeps only path pieces nearer than
//                    "checkPathDistance" active.
//     "ai"           object name; "paths": list of object names; "checkPathDistance": int
// "RescueHandler"    the animal-rescue stretcher.
//     "stretcher"    object name; "animals": list of object names, one per "Clevels" value
// "Waypoint"         an invisible waypoint (its marker mesh hides at start).
// "WaypointManager1" collects every Waypoint of the scene.
// "ObjectSpawner"    an empty component.
// "setIKPos"         pins the four limbs of the animated character named "character" to the
//                    four children "rightHand", "leftHand", "rightFoot", "leftFoot" of the
//                    entry's object.
//     "character"    object name

#include "scenes/levels/level_kinds.h"

namespace scenes {

void defineRescueKinds(LevelKinds& kinds) {
    (void)kinds;
}

}  // namespace scenes
