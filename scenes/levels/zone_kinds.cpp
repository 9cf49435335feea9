// Zones, markers and pickups of a level file. Kinds and their fields:
//   "Zone"         a trigger box of the entry's "size" on the Trigger layer, tagged with the
//                  entry's tag ("Completed", "Success", "Fail", "Damage", "levelObject",
//                  "Statement", "DisableFlying", "FireRescue"...).
//                  fields: "marker" (text: a screen marker with that label),
//                          "glow" (true: a translucent box shows the volume),
//                          "colour" ([r, g, b] of the glow, default green),
//                          "missionMarker" (n: the controller's goal marker Missions[n]
//                          stands here),
//                          "missionGoal" (n: as "missionMarker", and the volume lives
//                          under that marker, so it counts only while the marker is shown)
//   "CapsuleZone"  a trigger capsule, upright, of diameter size[0] and height size[1]; for
//                  the "Rescue" and "Permission" spots, whose handling switches it off.
//                  fields: as "Zone".
//   "Money"        a spinning coin tagged "Money" that the hero picks up by touching it.
//   "Item"         a mission item to pick up (the stolen bag): a trigger box of "size" on
//                  the Trigger layer with the entry's tag ("levelObject") and a bag on it.
//                  fields: "marker" (text: a screen marker with that label)
//   "Group"        an empty parent for other entries (e.g. the robbers a phone call
//                  releases); also a plain placement (camera spots, hand targets).
//   "Marker"       a placement with a screen marker.
//                  fields: "label" (text), "shown" (false: hidden until a rule shows it),
//                          "missionMarker" (as "Zone")

#include <algorithm>
#include <memory>

#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/state/layers.h"
#include "kits/markers/screen_marker.h"
#include "scenes/levels/level_kinds.h"
#include "scenes/levels/mission_point.h"

namespace scenes {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;
namespace layer = game::state::layer;

namespace {

constexpr float kMinZoneExtent = 0.05f;

bool sizeUsable(const LevelEntry& e) {
    if (e.size.x >= kMinZoneExtent && e.size.y >= kMinZoneExtent && e.size.z >= kMinZoneExtent)
        return true;
    e.log.warn("Level {} entry '{}': \"size\" needs three extents of at least {} m; skipped",
               e.file, e.entry, kMinZoneExtent);
    return false;
}

void addMarker(const LevelEntry& e, const std::string& label, bool shown) {
    auto& marker = e.object.addComponent<kits::markers::ScreenMarker>();
    marker.label = label;
    marker.showOnEnable = shown;
}

void addMissionPoint(const LevelEntry& e) {
    const int marker = e.integer("missionMarker", -1);
    const int goal = e.integer("missionGoal", -1);
    if (goal >= 0)
        e.object.addComponent<MissionPoint>(goal, true);
    else if (marker >= 0)
        e.object.addComponent<MissionPoint>(marker, false);
}

// The optional dressing every volume and marker may carry.
void addCommon(const LevelEntry& e, const render::MeshPtr& glowMesh) {
    const std::string marker = e.text("marker", "");
    if (!marker.empty()) addMarker(e, marker, true);
    addMissionPoint(e);
    if (glowMesh && e.flag("glow", false)) {
        const Vec3 c = e.vec3("colour", Vec3(0.2f, 1.0f, 0.4f));
        auto m = render::Material::coloured(Vec4(c, 0.35f));
        m->unlit = true;
        e.object.addComponent<render::MeshRenderer>(glowMesh, std::move(m));
    }
}

bool zone(const LevelEntry& e) {
    if (!sizeUsable(e)) return false;
    e.object.setLayer(layer::Trigger);
    auto& box = e.object.addComponent<engine::physics::BoxCollider>();
    box.setSize(e.size);
    box.setTrigger(true);
    addCommon(e, render::Mesh::box(e.size));
    return true;
}

bool capsuleZone(const LevelEntry& e) {
    if (!sizeUsable(e)) return false;
    e.object.setLayer(layer::Trigger);
    const float radius = e.size.x / 2;
    const float height = std::max(e.size.y, 2 * radius);
    auto& capsule = e.object.addComponent<engine::physics::CapsuleCollider>();
    capsule.setRadius(radius);
    capsule.setHeight(height);
    capsule.setCentre(Vec3(0, height / 2, 0));
    capsule.setTrigger(true);
    addCommon(e, nullptr);
    if (e.flag("glow", false)) {
        const Vec3 c = e.vec3("colour", Vec3(0.2f, 1.0f, 0.4f));
        auto m = render::Material::coloured(Vec4(c, 0.35f));
        m->unlit = true;
        GameObject& glow = e.object.world().createObject("glow", &e.object.transform());
        glow.transform().setLocalPosition(Vec3(0, height / 2, 0));
        glow.addComponent<render::MeshRenderer>(render::Mesh::cylinder(radius, height, 24),
                                                std::move(m));
    }
    return true;
}

bool money(const LevelEntry& e) {
    e.object.setTag("Money");
    e.object.setLayer(layer::Trigger);
    auto& sphere = e.object.addComponent<engine::physics::SphereCollider>();
    // Generous, as a thumb steers: brushing past picks it up.
    sphere.setRadius(1.3f);
    sphere.setCentre(Vec3(0, 1, 0));
    sphere.setTrigger(true);

    engine::World& world = e.object.world();
    GameObject& spin = world.createObject("spin", &e.object.transform());
    spin.transform().setLocalPosition(Vec3(0, 1, 0));
    engine::anim::TransformClip turn;
    turn.name = "spin";
    turn.length = 1.6f;
    turn.loop = true;
    turn.rotation = {{0, Vec3(0, 0, 0)}, {0.8f, Vec3(0, 180, 0)}, {1.6f, Vec3(0, 360, 0)}};
    auto& player = spin.addComponent<engine::anim::ClipPlayer>();
    player.addClip(std::move(turn));
    player.setPlayAutomatically(true);

    static const auto gold = [] {
        auto m = render::Material::coloured(Vec4(1.0f, 0.78f, 0.15f, 1));
        return m;
    }();
    static const auto rim = render::Material::coloured(Vec4(0.85f, 0.55f, 0.05f, 1));
    GameObject& face = world.createObject("coin", &spin.transform());
    face.transform().setLocalRotation(engine::fromEulerDegrees(Vec3(90, 0, 0)));
    face.addComponent<render::MeshRenderer>(render::Mesh::cylinder(0.35f, 0.06f, 28), gold);
    GameObject& edge = world.createObject("rim", &face.transform());
    edge.addComponent<render::MeshRenderer>(render::Mesh::cylinder(0.38f, 0.045f, 28), rim);
    return true;
}

bool item(const LevelEntry& e) {
    if (!sizeUsable(e)) return false;
    e.object.setLayer(layer::Trigger);
    auto& box = e.object.addComponent<engine::physics::BoxCollider>();
    box.setSize(e.size);
    box.setCentre(Vec3(0, e.size.y / 2, 0));
    box.setTrigger(true);
    addCommon(e, nullptr);
    static const auto leather = render::Material::coloured(Vec4(0.45f, 0.22f, 0.1f, 1));
    static const auto clasp = render::Material::coloured(Vec4(0.95f, 0.8f, 0.3f, 1));
    engine::World& world = e.object.world();
    GameObject& bag = world.createObject("bag", &e.object.transform());
    bag.transform().setLocalPosition(Vec3(0, 0.25f, 0));
    bag.addComponent<render::MeshRenderer>(render::Mesh::box(Vec3(0.6f, 0.45f, 0.3f)), leather);
    GameObject& handle = world.createObject("handle", &bag.transform());
    handle.transform().setLocalPosition(Vec3(0, 0.3f, 0));
    handle.addComponent<render::MeshRenderer>(render::Mesh::box(Vec3(0.3f, 0.06f, 0.05f)), clasp);
    return true;
}

bool group(const LevelEntry&) {
    return true;
}

bool marker(const LevelEntry& e) {
    addMarker(e, e.text("label", ""), e.flag("shown", true));
    addMissionPoint(e);
    return true;
}

}  // namespace

void defineZoneKinds(LevelKinds& kinds) {
    kinds.define("Zone", zone);
    kinds.define("CapsuleZone", capsuleZone);
    kinds.define("Money", money);
    kinds.define("Item", item);
    kinds.define("Group", group);
    kinds.define("Marker", marker);
}

}  // namespace scenes
