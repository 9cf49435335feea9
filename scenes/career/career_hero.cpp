#include "scenes/career/career_hero.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "kits/vehicle/control_mode.h"
#include "kits/vehicle/vehicle_camera.h"
#include "kits/vehicle/vehicle_entry.h"
#include "scenes/hero/hero_controls.h"
#include "scenes/hero/hero_missions.h"
#include "scenes/hero/hero_template.h"

namespace scenes {

using namespace engine;

GameObject& buildCareerHero(World& world, const Vec3& position) {
    GameObject& hero = hero::buildHero(world, position);
    if (!hero.getComponent<kits::vehicle::VehicleEntry>())
        hero.addComponent<kits::vehicle::VehicleEntry>();
    hero::addHeroMissionParts(world, hero);
    hero::ensureHeroBindings(world.ensureSystem<input::Input>());
    // His controls answer whichever the player last used: the keys or the on-screen ones.
    world.ensureSystem<kits::vehicle::ControlModeTracker>();
    return hero;
}

GameObject& buildCareerCamera(World& world, GameObject& hero) {
    GameObject& rig = hero::buildPlayerCamera(world, hero);
    // The same camera follows the car while the hero drives: the vehicle camera moves the
    // rig, as the orbit camera does on foot, so the lens keeps its place in the rig.
    rig.addComponent<kits::vehicle::VehicleCamera>().setEnabled(false);
    return rig;
}

}  // namespace scenes
