/*
 * Builds the rescue characters from code: a person is an animated rig holding one pose, a dog is a
 * handful of boxes. buildCarried gives the waiting figure a body and collider, hangs two posed
 * copies on the hero and then registers all three with his Player_Handler. The poses come from the
 * Hold constants, given in the hero's space, which carriedCopy turns into a placed copy with its
 * hand targets. buildFigure and buildRider reuse the same bodies without any link to the hero.
 */
#include "scenes/levels/rescue_carry.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller_loader.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rig_renderer.h"
#include "game/player/player_handler.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"
#include "scenes/characters/person_skin.h"

namespace scenes {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;

namespace {

// One pose held for good; the waiting person can also be struck down ("Dead").
std::shared_ptr<const engine::anim::AnimatorController> holding(const std::string& clip,
                                                                engine::Log& log) {
    // The clip name is pasted into the JSON without escaping, so it must be a plain name with no
    // quotes or backslashes. "Pose" loops until the "Dead" trigger fires; "Dead" plays once and
    // has no transition back.
    const std::string json = R"({"parameters": [{"name": "Dead", "type": "trigger"}],
      "layers": [{"name": "Base", "default": "Pose", "states": [
        {"name": "Pose", "clip": ")" +
                             clip + R"(", "length": 2, "loop": true},
        {"name": "Dead", "clip": "dead", "length": 1.2, "loop": false}],
        "anyState": [{"to": "Dead", "duration": 0.1,
                      "conditions": [{"parameter": "Dead", "mode": "If"}]}]}]})";
    auto loaded = engine::anim::parseController(json, clip);
    if (!loaded) log.warn("Rescue character pose '{}': {}", clip, loaded.error);
    return loaded.controller;
}

void personBody(GameObject& o, const std::string& clip, engine::Log& log) {
    auto& a = o.addComponent<engine::anim::Animator>(holding(clip, log));
    // Keeps the clip from moving the object, which must stay where the level or the carrying pose
    // put it.
    a.setApplyRootMotion(false);
    o.addComponent<engine::anim::HumanoidRig>();
    // One pair of materials is shared by every person built here, so changing it on one figure
    // would change them all.
    static const auto clothes = render::Material::coloured(Vec4(0.2f, 0.45f, 0.3f, 1));
    static const auto skin = render::Material::coloured(Vec4(0.85f, 0.65f, 0.5f, 1));
    o.addComponent<render::RigRenderer>(clothes, skin).skin =
        scenes::characters::personSkin(o.world().log());
}

GameObject& box(GameObject& parent, const char* name, const Vec3& at, const Vec3& size,
                const render::MaterialPtr& m) {
    GameObject& b = parent.world().createObject(name, &parent.transform());
    b.transform().setLocalPosition(at);
    b.addComponent<render::MeshRenderer>(render::Mesh::box(size), m);
    return b;
}

// A dog standing on its origin, looking along its forward.
void petBody(GameObject& o) {
    // The box numbers below are before this scale: the body's top at 0.32 + 0.12 = 0.44 ends up
    // about 0.62 above the ground. The Hold values for the dog count on the scaled size.
    o.transform().setLocalScale(Vec3(1.4f));
    static const auto fur = render::Material::coloured(Vec4(0.6f, 0.4f, 0.2f, 1));
    static const auto dark = render::Material::coloured(Vec4(0.25f, 0.15f, 0.08f, 1));
    box(o, "body", {0, 0.32f, 0}, {0.26f, 0.24f, 0.55f}, fur);
    box(o, "head", {0, 0.48f, 0.33f}, {0.2f, 0.2f, 0.22f}, fur);
    box(o, "snout", {0, 0.44f, 0.47f}, {0.1f, 0.09f, 0.1f}, dark);
    for (float x : {-0.08f, 0.08f})
        box(o, "ear", {x, 0.6f, 0.3f}, {0.05f, 0.08f, 0.05f}, dark);
    for (float x : {-0.09f, 0.09f})
        for (float z : {-0.2f, 0.2f})
            box(o, "leg", {x, 0.1f, z}, {0.07f, 0.2f, 0.07f}, fur);
    box(o, "tail", {0, 0.45f, -0.32f}, {0.05f, 0.05f, 0.18f}, dark);
}

// Lying across the hero's arms: the body along his right, face up.
Quat acrossArms() {
    // The columns say where the body's own axes go in the hero's space: its up (feet to head) to
    // his right, its forward (the face) to his up. Together they form a pure rotation, which
    // quat_cast needs; swapping two columns would make it a mirror image.
    const glm::mat3 m(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0));
    return glm::quat_cast(m);
}

// One carrying pose, for either the ground or the flight copy. The hand targets are relative to
// the hero, not to the copy, so moving "at" alone shifts the body away from the hands.
struct Hold {
    Vec3 at;     // the copy's origin, in the hero's space
    Vec3 right;  // the right hand's target, in the hero's space
    Vec3 left;
};
// A person's feet are his origin, so he lies from his feet on the left to his head on the right.
constexpr Hold kPersonGround{{-0.85f, 1.0f, 0.42f}, {0.3f, 0.9f, 0.42f}, {-0.35f, 0.9f, 0.42f}};
// With a body 1.7 long, feet at -0.85 put the head at +0.85, centred on the hero. On the ground
// the hands are 0.1 below the body's line; in flight they are 0.12 above it.
constexpr Hold kPersonFlight{{-0.85f, 0.62f, 0.5f}, {0.3f, 0.74f, 0.5f}, {-0.35f, 0.74f, 0.5f}};
// A dog's origin is under its middle.
constexpr Hold kPetGround{{0, 0.78f, 0.42f}, {0.2f, 1.04f, 0.42f}, {-0.2f, 1.04f, 0.42f}};
// The belly is 0.2 above the dog's origin, 0.28 after the 1.4 scale. In flight it is thus at 0.2 +
// 0.28 = 0.48, with the hands at 0.46 just beneath; on the ground it is at 1.06 over hands at
// 1.04.
constexpr Hold kPetFlight{{0, 0.2f, 0.5f}, {0.2f, 0.46f, 0.5f}, {-0.2f, 0.46f, 0.5f}};

struct Copy {
    GameObject* object = nullptr;
    GameObject* right = nullptr;
    GameObject* left = nullptr;
};

// Makes one copy under the hero, so it moves with him, and leaves it inactive. The body is built
// before the hand targets because petBody scales the copy, and a scale set later would drag its
// child targets out of place.
Copy carriedCopy(GameObject& hero, const std::string& name, const CarrySpec& spec, const Hold& hold,
                 engine::Log& log) {
    engine::World& world = hero.world();
    GameObject& copy = world.createObject(name, &hero.transform());
    copy.transform().setLocalPosition(hold.at);
    if (spec.pet) {
        // The dog stands across his arms, showing on both sides of him.
        copy.transform().setLocalRotation(engine::fromEulerDegrees({0, 90, 0}));
        petBody(copy);
    } else {
        copy.transform().setLocalRotation(acrossArms());
        personBody(copy, "rest", log);
    }
    auto target = [&](const char* n, const Vec3& at) {
        GameObject& t = world.createObject(n, &copy.transform());
        const engine::Transform& h = hero.transform();
        // The target's parent is turned, and for a dog also scaled, so a local position would land
        // elsewhere: 0.2 would become 0.28. The hero-space point is therefore converted to a world
        // position and set as such.
        t.transform().setPosition(h.position() + h.rotation() * at);
        // Palms under the body, fingers pointing ahead.
        t.transform().setRotation(h.rotation() * engine::fromEulerDegrees({-90, 0, 0}));
        return &t;
    };
    Copy c{&copy, target("rightHandTarget", hold.right), target("leftHandTarget", hold.left)};
    copy.setActive(false);
    return c;
}

// Returns the hero's own list, not a copy, so assigning to the result changes the handler.
std::vector<engine::Ref<GameObject>>& listOf(game::player::Player_Handler& h, CarryList l) {
    switch (l) {
        case CarryList::RescuePET:
            return h.RescuePET;
        case CarryList::shockChar:
            return h.shockChar;
        case CarryList::Rescue:
            break;
    }
    return h.Rescue;
}

// The level comes from the prefs in career mode and from Global_Script otherwise. It is read once,
// while the level is built, so a later change does not move the hand targets.
bool levelPlayed(engine::World& world, int level) {
    if (world.prefs().getInt(game::state::prefs::kCareerMode) == game::state::prefs::kCareerModeOn)
        return world.prefs().getInt(game::state::prefs::kCareerLevel) == level;
    return game::state::Global_Script::CurrLevelPlay == level;
}

}  // namespace

// Matches the exact spelling and leaves "out" untouched on failure. "none" is not a list and must
// be handled by the caller first.
bool carryListNamed(std::string_view name, CarryList& out) {
    if (name == "Rescue")
        out = CarryList::Rescue;
    else if (name == "RescuePET")
        out = CarryList::RescuePET;
    else if (name == "shockChar")
        out = CarryList::shockChar;
    else
        return false;
    return true;
}

int carryListLevel(CarryList list) {
    switch (list) {
        case CarryList::RescuePET:
            return 3;
        case CarryList::shockChar:
            return 6;
        case CarryList::Rescue:
            break;
    }
    return 1;
}

// "lying" only chooses a person's clip; a dog stands either way.
void buildFigure(GameObject& o, bool pet, bool lying, engine::Log& log) {
    if (pet)
        petBody(o);
    else
        personBody(o, lying ? "knockout" : "wave", log);
}

void buildCarried(GameObject& waiting, GameObject& hero, const CarrySpec& spec, engine::Log& log) {
    buildFigure(waiting, spec.pet, spec.lying, log);
    // A body the power box and the rescue spot can feel, that nothing pushes around.
    auto& capsule = waiting.addComponent<engine::physics::CapsuleCollider>();
    const float height = spec.pet ? 0.6f : 1.7f;
    capsule.setRadius(spec.pet ? 0.25f : 0.3f);
    capsule.setHeight(height);
    // The origin is at the feet, so the centre goes up by half the height: 0.85 for a person, 0.3
    // for a dog.
    capsule.setCentre(Vec3(0, height / 2, 0));
    waiting.addComponent<engine::physics::RigidBody>().setKinematic(true);

    const std::string& name = waiting.name();
    const Copy ground =
        carriedCopy(hero, name + "Carried", spec, spec.pet ? kPetGround : kPersonGround, log);
    const Copy flight =
        carriedCopy(hero, name + "Flying", spec, spec.pet ? kPetFlight : kPersonFlight, log);

    auto* handler = hero.getComponent<game::player::Player_Handler>();
    // Without a handler only the registration is lost: the waiting figure and the hidden copies
    // stay, and the entry still counts as built.
    if (!handler) {
        log.warn("Rescue character '{}': the hero has no Player_Handler to carry it", name);
        return;
    }
    auto& list = listOf(*handler, spec.list);
    // The order is fixed: waiting, ground copy, flight copy. The assignment replaces the whole
    // list, so a second character for the same list takes the place of the first.
    list = {engine::Ref<GameObject>(waiting), engine::Ref<GameObject>(*ground.object),
            engine::Ref<GameObject>(*flight.object)};
    // The lists are filled for every level, but the hero has only one set of hand targets. Without
    // this test, the character built last would claim them even if it belonged to another level.
    if (levelPlayed(hero.world(), spec.level)) {
        handler->rightHandObj = *ground.right;
        handler->leftHandObj = *ground.left;
        handler->FrightHandObj = *flight.right;
        handler->FleftHandObj = *flight.left;
    }
}

// Gives only the body, with no collider; seating it is left to the caller.
void buildRider(GameObject& rider, engine::Log& log) {
    personBody(rider, "sit", log);
}

}  // namespace scenes
