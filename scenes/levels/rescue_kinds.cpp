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
//                    of the hero's rescue lists the three objects fill; "none": only the
//                    character itself, for scenery (the dog on the stretcher)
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
// "Stretcher"        a rescue stretcher on its wheels; put the animal on it as a child entry.
// "ParkedCar"        a car standing at the kerb that the hero can get into and drive; its
//                    child "driverDoor" is where he stands to get in.
//     "colour"       [r, g, b] of its paint (default red)
// "bikeDriver"       an AI bike with its rider kept on the seat.
// "objopener2"       switches "ai" on after 3 s and keeps only path pieces nearer than
//                    "checkPathDistance" active.
//     "ai"           object name; "paths": list of object names; "checkPathDistance": int
// "RescueHandler"    the animal-rescue stretcher.
//     "stretcher"    object name; "animals": list of object names, one per "Clevels" value
// "Waypoint"         an invisible waypoint (its marker mesh hides at start).
// "WaypointManager1" collects every Waypoint of the scene.
// "ObjectSpawner"    an empty component.
// "setIKPos"         pins the four limbs of an animated character to four placements.
//     "character"    object name of the character
//     "rightHand", "leftHand", "rightFoot", "leftFoot"  object names of the targets (a limb
//                    whose target is not given stays with the animation)

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/conversation_script.h"
#include "game/flow/cut_scene1.h"
#include "game/flow/cut_scene_statement.h"
#include "game/player/set_ik_pos.h"
#include "game/state/layers.h"
#include "game/world/bike_driver.h"
#include "game/world/crash_drive.h"
#include "game/world/electric_shock.h"
#include "game/world/object_spawner.h"
#include "game/world/objopener2.h"
#include "game/world/rescue_handler.h"
#include "game/world/waypoint.h"
#include "kits/camera/smooth_follow.h"
#include "kits/vehicle/vehicle_builders.h"
#include "scenes/data_files.h"
#include "scenes/levels/level_kinds.h"
#include "scenes/levels/rescue_carry.h"
#include "scenes/ui_builder.h"

namespace scenes {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;
namespace layer = game::state::layer;

namespace {

constexpr const char* kConversationsFile = "career/conversations.json";
constexpr const char* kMainCamera = "PlayerCamera/CameraRig/Main Camera";

// An object named by a field, inactive ones included; a name nobody has is one log line.
GameObject* named(const LevelEntry& e, std::string_view key) {
    const std::string name = e.text(key, "");
    if (name.empty()) return nullptr;
    GameObject* o = e.object.world().findIncludingInactive(name);
    if (!o)
        e.log.warn("Level {} entry '{}': field '{}' names '{}', which is not in the scene", e.file,
                   e.entry, key, name);
    return o;
}

std::vector<GameObject*> namedList(const LevelEntry& e, std::string_view key) {
    std::vector<GameObject*> out;
    const auto it = e.fields.is_object() ? e.fields.find(key) : e.fields.end();
    if (it == e.fields.end()) return out;
    if (!it->is_array()) {
        e.log.warn("Level {} entry '{}': field '{}' needs a list of names", e.file, e.entry, key);
        return out;
    }
    for (const auto& v : *it) {
        GameObject* o =
            v.is_string() ? e.object.world().findIncludingInactive(v.get<std::string>()) : nullptr;
        if (!o)
            e.log.warn("Level {} entry '{}': field '{}' names {}, which is not in the scene",
                       e.file, e.entry, key, v.dump());
        out.push_back(o);
    }
    return out;
}

GameObject* hero(engine::World& world) {
    GameObject* h = world.findIncludingInactive("hero");
    return h && h->compareTag("Player") ? h : world.findWithTag("Player");
}

// The main camera's rig, with the follow camera cut scenes need on its camera.
GameObject* cameraRig(engine::World& world) {
    GameObject* camera = world.findIncludingInactive(kMainCamera);
    if (!camera) return nullptr;
    if (!camera->getComponent<kits::camera::SmoothFollow>())
        camera->addComponent<kits::camera::SmoothFollow>().setEnabled(false);
    return world.findIncludingInactive("PlayerCamera");
}

GameObject& part(GameObject& parent, const std::string& name, const Vec3& at, const Vec3& size,
                 const render::MaterialPtr& material) {
    GameObject& o = parent.world().createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    o.addComponent<render::MeshRenderer>(render::Mesh::box(size), material);
    return o;
}

// ---- the characters to carry ----

bool rescueCharacter(const LevelEntry& e) {
    const std::string listName = e.text("list", "Rescue");
    CarryList list = CarryList::Rescue;
    if (listName != "none" && !carryListNamed(listName, list)) {
        e.log.warn(
            "Level {} entry '{}': \"list\" must be \"Rescue\", \"RescuePET\" or "
            "\"shockChar\"; skipped",
            e.file, e.entry);
        return false;
    }
    const std::string look = e.text("look", listName == "RescuePET" ? "pet" : "person");
    if (look != "person" && look != "pet") {
        e.log.warn("Level {} entry '{}': \"look\" must be \"person\" or \"pet\"; skipped", e.file,
                   e.entry);
        return false;
    }
    if (listName == "none") {
        buildFigure(e.object, look == "pet", e.flag("lying", false), e.log);
        return true;
    }
    GameObject* carrier = hero(e.object.world());
    if (!carrier) {
        e.log.warn("Level {} entry '{}': no hero to carry it; skipped", e.file, e.entry);
        return false;
    }
    CarrySpec spec;
    spec.list = list;
    spec.pet = look == "pet";
    spec.lying = e.flag("lying", false);
    spec.level = e.integer("level", carryListLevel(list));
    buildCarried(e.object, *carrier, spec, e.log);
    return true;
}

// ---- cut scenes ----

bool cutSceneShot(const LevelEntry& e) {
    auto& shot = e.object.addComponent<game::flow::CutScene1>();
    shot.target = named(e, "target");
    shot.player = hero(e.object.world());
    shot.mainCamera = cameraRig(e.object.world());
    return true;
}

// The one conversation panel of the scene, made the first time a call needs it.
game::flow::Conversation_Script& conversation(engine::World& world, engine::Log& log) {
    // Looked up, not taken from its instance: that is set only once the panel goes live.
    if (auto* c = world.findComponent<game::flow::Conversation_Script>(true)) return *c;
    GameObject* canvas = world.findIncludingInactive("gameCanvas");
    GameObject& holder = canvas ? *canvas : world.createObject("conversation");
    GameObject& panel = ui::panel(holder, "conversationPanel", {{0.5f, 0}, {0, 120}, {1100, 200}},
                                  {0.05f, 0.07f, 0.12f, 0.9f}, false);
    auto& talk = panel.world()
                     .createObject("Conversation_Script")
                     .addComponent<game::flow::Conversation_Script>();
    talk.statementPanel = panel;
    talk.missionbottom =
        ui::label(panel, "missionbottom", "", 28, {{0.5f, 1}, {0, -45}, {1060, 60}});
    talk.missionbottom1 = ui::label(panel, "missionbottom1", "", 28,
                                    {{0.5f, 1}, {0, -105}, {1060, 60}}, {0.6f, 0.85f, 1, 1});
    auto talkRef = engine::Ref<game::flow::Conversation_Script>(talk);
    auto& go = ui::button(panel, "continueButton", "CONTINUE", {{1, 0}, {-120, 40}, {200, 56}},
                          [talkRef] {
                              if (auto* t = talkRef.get()) t->disableobjects();
                          },
                          {0.15f, 0.65f, 0.25f, 1});
    go.gameObject().setActive(false);
    talk.buttonEnable = go.gameObject();
    const nlohmann::json texts = loadData(kConversationsFile, log);
    talk.bottomstatements =
        dataValue(texts, "/first", std::vector<std::string>{}, log, kConversationsFile);
    talk.bottomstatements1 =
        dataValue(texts, "/second", std::vector<std::string>{}, log, kConversationsFile);
    return talk;
}

bool phoneCallCutScene(const LevelEntry& e) {
    const int slot = e.integer("slot", 1);
    if (slot != 0 && slot != 1) {
        e.log.warn("Level {} entry '{}': \"slot\" must be 0 or 1; skipped", e.file, e.entry);
        return false;
    }
    engine::World& world = e.object.world();
    auto& talk = conversation(world, e.log);
    if (talk.disableCutScenes.size() < 2) talk.disableCutScenes.resize(2);
    talk.disableCutScenes[static_cast<std::size_t>(slot)] = e.object;

    auto& call = e.object.addComponent<game::flow::cutSceneStatement>();
    call.conversation = slot;
    call.target = {named(e, "view"), named(e, "crashView")};
    call.statmentPanelObj = talk.statementPanel;
    call.mainCamera = cameraRig(world);
    call.player = hero(world);
    call.robberobj = named(e, "robberobj");
    call.robberobj1 = named(e, "robberobj1");

    // The second camera, on the left of the split screen; it lives outside the level so the
    // call can switch it on and off on its own.
    GameObject& cam = world.createObject(e.object.name() + "Camera");
    cam.transform().setPosition(e.vec3("cameraPosition", Vec3(0, 4, -8)));
    cam.transform().lookAt(e.vec3("cameraLookAt", Vec3(0, 1, 0)));
    auto& camera = cam.addComponent<render::Camera>();
    camera.setViewport({0, 0, 0.52f, 1});
    camera.setDepth(1);
    camera.setClipPlanes(0.1f, 800);
    cam.setActive(false);
    call.driverCamera = cam;
    return true;
}

// ---- the accident ----

bool shockProp(const LevelEntry& e) {
    e.object.setLayer(layer::Trigger);
    auto& box = e.object.addComponent<engine::physics::BoxCollider>();
    box.setSize(e.size);
    box.setCentre(Vec3(0, e.size.y / 2, 0));
    box.setTrigger(true);
    e.object.addComponent<game::world::electricShock>();

    static const auto metal = render::Material::coloured(Vec4(0.35f, 0.38f, 0.4f, 1));
    static const auto warning = render::Material::coloured(Vec4(0.95f, 0.8f, 0.1f, 1));
    part(e.object, "pole", {0, 4, 0}, {0.35f, 8, 0.35f}, metal);
    part(e.object, "crossArm", {0, 7.6f, 0}, {2.6f, 0.2f, 0.2f}, metal);
    part(e.object, "powerBox", {0, 1, 0.4f}, {1.2f, 1.6f, 0.6f}, metal);
    part(e.object, "sign", {0, 1.2f, 0.72f}, {0.5f, 0.5f, 0.04f}, warning);

    GameObject& sparks = e.object.world().createObject("sparks", &e.object.transform());
    sparks.transform().setLocalPosition({0, 1.7f, 0.5f});
    sparks.transform().setLocalRotation(engine::fromEulerDegrees({-60, 0, 0}));
    auto& ps = sparks.addComponent<engine::fx::ParticleSystem>();
    ps.setMaxParticles(160);
    ps.setStartSize(0.08f);
    ps.setStartSpeed(5);
    ps.setStartLifetime(0.5f);
    ps.setStartColour({1, 0.95f, 0.5f, 1});
    ps.setEndColour({0.4f, 0.6f, 1, 0});
    ps.setGravityModifier(1);
    ps.setEmissionRate(120);
    ps.setConeAngle(50);
    ps.setPlayOnAwake(true);
    return true;
}

bool shockCar(const LevelEntry& e) {
    auto& drive = e.object.addComponent<game::world::CrashDrive>();
    drive.speed = e.number("speed", 8);
    drive.distance = e.number("distance", 20);
    if (drive.speed < 0 || drive.distance < 0) {
        e.log.warn("Level {} entry '{}': \"speed\" and \"distance\" cannot be negative; skipped",
                   e.file, e.entry);
        return false;
    }
    const Vec3 size(1.8f, 1.1f, 4.2f);
    auto& box = e.object.addComponent<engine::physics::BoxCollider>();
    box.setSize(size);
    box.setCentre(Vec3(0, size.y / 2 + 0.3f, 0));
    e.object.addComponent<engine::physics::RigidBody>().setKinematic(true);
    e.object.setLayer(layer::Vehicle);
    static const auto paint = render::Material::coloured(Vec4(0.85f, 0.85f, 0.8f, 1));
    static const auto glass = render::Material::coloured(Vec4(0.2f, 0.3f, 0.4f, 1));
    static const auto tyre = render::Material::coloured(Vec4(0.08f, 0.08f, 0.08f, 1));
    part(e.object, "chassis", {0, 0.75f, 0}, size * Vec3(1, 0.6f, 1), paint);
    part(e.object, "cabin", {0, 1.35f, -0.3f}, {1.6f, 0.6f, 2}, glass);
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.4f, 1.4f})
            part(e.object, "wheel", {x, 0.35f, z}, {0.3f, 0.7f, 0.7f}, tyre);
    return true;
}

// ---- the other props ----

bool stretcher(const LevelEntry& e) {
    static const auto frame = render::Material::coloured(Vec4(0.75f, 0.78f, 0.8f, 1));
    static const auto cloth = render::Material::coloured(Vec4(0.9f, 0.2f, 0.2f, 1));
    static const auto tyre = render::Material::coloured(Vec4(0.1f, 0.1f, 0.1f, 1));
    part(e.object, "bed", {0, 0.7f, 0}, {0.7f, 0.08f, 2}, cloth);
    for (float x : {-0.38f, 0.38f})
        part(e.object, "rail", {x, 0.72f, 0}, {0.05f, 0.05f, 2.1f}, frame);
    for (float x : {-0.3f, 0.3f})
        for (float z : {-0.85f, 0.85f}) {
            part(e.object, "leg", {x, 0.38f, z}, {0.05f, 0.6f, 0.05f}, frame);
            part(e.object, "wheel", {x, 0.06f, z}, {0.05f, 0.12f, 0.12f}, tyre);
        }
    return true;
}

bool parkedCar(const LevelEntry& e) {
    kits::vehicle::VehicleBuild car;
    car.traffic = false;
    car.despawner = false;
    kits::vehicle::buildCar(e.object, car);
    auto paint = render::Material::coloured(Vec4(e.vec3("colour", Vec3(0.7f, 0.1f, 0.1f)), 1));
    static const auto glass = render::Material::coloured(Vec4(0.2f, 0.3f, 0.4f, 1));
    part(e.object, "body", {0, 0, 0}, car.size, paint);
    part(e.object, "cabin", {0, car.size.y * 0.85f, -0.2f},
         {car.size.x * 0.9f, car.size.y * 0.75f, car.size.z * 0.5f}, glass);
    e.object.world()
        .createObject("driverDoor", &e.object.transform())
        .transform()
        .setLocalPosition({-1.8f, -0.2f, 0});
    return true;
}

bool bikeRider(const LevelEntry& e) {
    kits::vehicle::VehicleBuild bike = kits::vehicle::bikeDefaults();
    bike.despawner = false;
    kits::vehicle::buildBike(e.object, bike);
    engine::World& world = e.object.world();
    GameObject& seat = world.createObject("sitPoint", &e.object.transform());
    seat.transform().setLocalPosition({0, 0.1f, -0.2f});
    GameObject& rider = world.createObject(e.object.name() + "Rider");
    buildRider(rider, e.log);
    auto& d = e.object.addComponent<game::world::bikeDriver>();
    d.sitPoint = seat;
    d.driver = rider;
    return true;
}

bool pathOpener(const LevelEntry& e) {
    auto& o = e.object.addComponent<game::world::objopener2>();
    o.ai = named(e, "ai");
    for (GameObject* p : namedList(e, "paths"))
        o.paths.emplace_back(p);
    o.checkPathDistance = e.integer("checkPathDistance", 30);
    return true;
}

bool rescueHandler(const LevelEntry& e) {
    auto& h = e.object.addComponent<game::world::RescueHandler>();
    h.stretcher = named(e, "stretcher");
    for (GameObject* a : namedList(e, "animals"))
        h.animalPickByRobot.emplace_back(a);
    return true;
}

bool waypoint(const LevelEntry& e) {
    auto glow = render::Material::coloured(Vec4(0.3f, 0.6f, 1, 0.5f));
    e.object.addComponent<render::MeshRenderer>(render::Mesh::box({0.4f, 0.4f, 0.4f}), glow);
    e.object.addComponent<game::world::Waypoint>();
    return true;
}

bool ikPins(const LevelEntry& e) {
    GameObject* character = named(e, "character");
    if (!character || !character->getComponent<engine::anim::Animator>()) {
        e.log.warn("Level {} entry '{}': \"character\" must name an animated character; skipped",
                   e.file, e.entry);
        return false;
    }
    auto& pins = character->addComponent<game::player::setIKPos>();
    pins.rightHandObj = named(e, "rightHand");
    pins.leftHandObj = named(e, "leftHand");
    pins.RightFootObj = named(e, "rightFoot");
    pins.LeftFootObj = named(e, "leftFoot");
    return true;
}

}  // namespace

void defineRescueKinds(LevelKinds& kinds) {
    kinds.define("RescueCharacter", rescueCharacter);
    kinds.define("CutSceneShot", cutSceneShot);
    kinds.define("PhoneCallCutScene", phoneCallCutScene);
    kinds.define("ShockProp", shockProp);
    kinds.define("ShockCar", shockCar);
    kinds.define("Stretcher", stretcher);
    kinds.define("ParkedCar", parkedCar);
    kinds.define("bikeDriver", bikeRider);
    kinds.define("objopener2", pathOpener);
    kinds.define("RescueHandler", rescueHandler);
    kinds.define("Waypoint", waypoint);
    kinds.define("WaypointManager1", [](const LevelEntry& e) {
        e.object.addComponent<game::world::WaypointManager1>();
        return true;
    });
    kinds.define("ObjectSpawner", [](const LevelEntry& e) {
        e.object.addComponent<game::world::ObjectSpawner>();
        return true;
    });
    kinds.define("setIKPos", ikPins);
}

}  // namespace scenes
