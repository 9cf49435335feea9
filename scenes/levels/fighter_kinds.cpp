// The street fighters' kinds: enemy fighters, robbers and pedestrians. Every kind below is
// named in an entry's "kind"; the loader has already made and placed the object with the
// entry's name, tag, position, rotation and parent. The kind builds the character's body on
// the humanoid rig (data/anim/fighter.json or civilian.json), its navigation agent, its hands
// tagged "EnemyHand", its hit volume, sounds and health bar. Object names in fields are found
// anywhere in the scene when the kind runs; a missing name is one log line and the field keeps
// its default, as does a number out of range (a health or radius of 0 or less). Place entries on
// the walkable street: a character off the navigation mesh stands where it is.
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
//                  the mission controller (countEnemies). It sounds like the fighter kind its
//                  tag names; any other tag becomes "Enemy".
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

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "scenes/characters/fighter_builders.h"
#include "scenes/levels/level_kinds.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Vec3;

// A number that must be above `floor` (or at least 0 with `orZero`).
float positive(const LevelEntry& e, std::string_view key, float fallback, bool orZero = false) {
    const float v = e.number(key, fallback);
    if (v > 0 || (orZero && v == 0)) return v;
    e.log.warn("Level {} entry '{}': field '{}' must be {}; using the default", e.file, e.entry,
               key, orZero ? "0 or more" : "above 0");
    return fallback;
}

GameObject* target(const LevelEntry& e) {
    const std::string name = e.text("target", "");
    if (name.empty()) return nullptr;
    GameObject* o = e.object.world().findIncludingInactive(name);
    if (!o)
        e.log.warn("Level {} entry '{}': no object '{}' for field 'target'; chasing the hero",
                   e.file, e.entry, name);
    return o;
}

std::string purse(const LevelEntry& e) {
    std::string name = e.text("purse", "Purse");
    if (name == "Purse" || e.object.world().templates().has(name)) return name;
    e.log.warn("Level {} entry '{}': no template '{}' for field 'purse'; dropping a coin bag",
               e.file, e.entry, name);
    return "Purse";
}

std::vector<Vec3> route(const LevelEntry& e) {
    std::vector<Vec3> points;
    if (!e.fields.is_object()) return points;
    const auto it = e.fields.find("route");
    if (it == e.fields.end()) return points;
    const auto bad = [&] {
        e.log.warn(
            "Level {} entry '{}': field 'route' needs a list of [x, y, z] points; "
            "strolling where it stands",
            e.file, e.entry);
        return std::vector<Vec3>{};
    };
    if (!it->is_array()) return bad();
    for (const auto& p : *it) {
        if (!p.is_array() || p.size() != 3) return bad();
        Vec3 v;
        for (int i = 0; i < 3; ++i) {
            const auto& c = p[static_cast<std::size_t>(i)];
            if (!c.is_number() || !std::isfinite(c.get<double>())) return bad();
            v[i] = c.get<float>();
        }
        points.push_back(v);
    }
    return points;
}

bool enemyFighter(const LevelEntry& e) {
    if (!characters::isFighterKind(e.object.tag())) {
        e.log.warn(
            "Level {} entry '{}': an EnemyFighter's tag must be \"Enemy\", \"Zombie\" "
            "or \"Allien\", not \"{}\"; skipped",
            e.file, e.entry, e.object.tag());
        return false;
    }
    characters::FighterSettings s;
    s.health = positive(e, "health", s.health);
    s.hitDamage = positive(e, "hitDamage", s.hitDamage, true);
    s.chaseRadius = positive(e, "chaseRadius", s.chaseRadius);
    s.healthBar = e.flag("healthBar", s.healthBar);
    s.target = target(e);
    characters::buildEnemyFighter(e.object.world(), e.object, s);
    return true;
}

bool robber(const LevelEntry& e) {
    characters::RobberSettings s;
    s.health = positive(e, "health", s.health);
    s.hitDamage = positive(e, "hitDamage", s.hitDamage, true);
    s.chaseRadius = positive(e, "chaseRadius", s.chaseRadius);
    s.healthBar = e.flag("healthBar", s.healthBar);
    s.target = target(e);
    s.purse = purse(e);
    s.marker = e.flag("marker", s.marker);
    characters::buildRobber(e.object.world(), e.object, s);
    return true;
}

bool pedestrian(const LevelEntry& e) {
    characters::PedestrianSettings s;
    s.health = positive(e, "health", s.health);
    s.hitDamage = positive(e, "hitDamage", s.hitDamage, true);
    s.fightRadius = positive(e, "fightRadius", s.fightRadius);
    s.chaseRadius = positive(e, "chaseRadius", s.chaseRadius);
    s.route = route(e);
    s.purse = purse(e);
    // Passers-by dress differently, the same way on every load.
    s.variant = static_cast<int>(std::hash<std::string_view>{}(e.entry) % 97);
    characters::buildPedestrian(e.object.world(), e.object, s);
    return true;
}

}  // namespace

void defineFighterKinds(LevelKinds& kinds) {
    kinds.define("EnemyFighter", enemyFighter);
    kinds.define("Robber", robber);
    kinds.define("Pedestrian", pedestrian);
}

}  // namespace scenes
