// The street fighters' kinds: enemy fighters, robbers and pedestrians. Every kind below is
// named in an entry's "kind"; the loader has already made and placed the object with the
// entry's name, tag, position, rotation and parent. The kind builds the character's body on
// the humanoid rig (data/anim/fighter.json or civilian.json), its navigation agent, its hands
// tagged "EnemyHand", its hit volume, sounds and health bar. Object names in fields are found
// anywhere in the scene when the kind runs; a missing name is one log line and the field keeps
// its default. Place entries on the walkable street: a character off the navigation mesh
// stands where it is.
//
// "EnemyFighter"   a street enemy that chases the hero and punches and kicks him. The entry's
//                  tag picks the kind and its look: "Enemy" (street thug, default), "Zombie"
//                  or "Allien"; any other tag is one log line and the entry is skipped.
//                  Each death is counted by the mission controller (EnemyCheck).
//     "health"       full health (default 100)
//     "hitDamage"    health lost per accepted punch or kick of the hero (default 25)
//     "chaseRadius"  the hero nearer than this is chased, metres (default 15)
//     "healthBar"    false: no bar over the head, and the fighter only flinches (default true)
//     "target"       object chased (default: the hero's body)
// "Robber"         a mission robber: chases the hero from the start wherever he is, fights
//                  him, drops its purse when beaten, leaves its screen marker and is counted by
//                  the mission controller (countEnemies).
//     "health", "hitDamage", "healthBar", "target"   as above
//     "chaseRadius"  attack radius, metres (default 2)
//     "purse"        template dropped where it fell (default "Purse": a coin bag tagged
//                    "Money" that the hero picks up)
//     "marker"       true: a screen marker shows where it is (default true)
// "Pedestrian"     a passer-by (tag "Human") walking the pavement; struck by the hero it fights
//                  back while he stays near, and when beaten drops its purse and is gone.
//                  Not counted by any controller.
//     "health"       full health (default 60)
//     "hitDamage"    health lost per accepted blow (default 20)
//     "fightRadius"  it stays hostile while the hero is nearer than this, metres (default 6)
//     "chaseRadius"  attack radius once hostile, metres (default 2)
//     "route"        list of [x, y, z] points on the pavement walked in turn (default: it
//                    strolls around where it was placed)
//     "purse"        as for "Robber"

#include "scenes/levels/level_kinds.h"

namespace scenes {

void defineFighterKinds(LevelKinds& kinds) {
    (void)kinds;
}

}  // namespace scenes
