#include "scenes/career/career_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/statement.h"
#include "game/flow/vehicle_bridge.h"
#include "game/state/layers.h"
#include "game/world/completed.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_builders.h"
#include "kits/vehicle/vehicle_camera.h"
#include "kits/vehicle/vehicle_control.h"
#include "scenes/career/career_hero.h"
#include "scenes/career/career_hud.h"
#include "scenes/city/city_builder.h"
#include "scenes/data_files.h"
#include "scenes/services.h"
#include "scenes/vehicles/vehicle_looks.h"

namespace scenes {

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::flow::Statement;

namespace {

constexpr const char* kCareerFile = "career/career.json";
constexpr const char* kStatementsFile = "career/statements.json";

Vec3 vec3(const nlohmann::json& data, const std::string& pointer, Vec3 fallback, Log& log) {
    const auto v = dataValue(data, pointer, std::vector<float>{}, log, kCareerFile);
    if (v.empty()) return fallback;
    if (v.size() != 3) {
        log.warn("Data {} entry {}: needs three numbers; using the default", kCareerFile, pointer);
        return fallback;
    }
    return {v[0], v[1], v[2]};
}

GameObject& marked(World& world, const std::string& name, const Vec3& at, Transform* parent,
                   const std::string& label, bool active) {
    GameObject& o = world.createObject(name, parent);
    o.transform().setPosition(at);
    auto& marker = o.addComponent<kits::markers::ScreenMarker>();
    marker.label = label;
    o.setActive(active);
    return o;
}

GameObject& zone(World& world, const std::string& name, const std::string& tag, const Vec3& at,
                 const Vec3& size, Transform* parent) {
    GameObject& o = world.createObject(name, parent);
    o.transform().setPosition(at);
    o.transform().setLocalScale(size);
    o.setTag(tag);
    o.setLayer(game::state::layer::Trigger);
    o.addComponent<physics::BoxCollider>().setTrigger(true);
    static const auto glow = [] {
        auto m = render::Material::coloured({0.2f, 1.0f, 0.4f, 0.35f});
        m->unlit = true;
        return m;
    }();
    o.addComponent<render::MeshRenderer>(render::Mesh::box({1, 1, 1}), glow);
    return o;
}

void buildLevels(World& world, CareerGamePlayManager& m, const nlohmann::json& data) {
    Log& log = world.log();
    GameObject& levelsRoot = world.createObject("levels");
    for (int i = 0; i < 8; ++i) {
        GameObject& level =
            world.createObject("level" + std::to_string(i), &levelsRoot.transform());
        const Vec3 goal = vec3(data, "/levelGoals/" + std::to_string(i), {0, 1, 0}, log);
        // Levels 0, 2 and 5 end in a "Completed" volume, the rescues in a "Success" one.
        const bool completedVolume = i == 0 || i == 5;
        if (i != 2)
            zone(world, "goal" + std::to_string(i), completedVolume ? "Completed" : "Success", goal,
                 {8, 3, 8}, &level.transform());
        level.setActive(false);
        m.levels.emplace_back(level);

        const Vec3 start = vec3(data, "/startPoints/" + std::to_string(i), {0, 0.3f, 0}, log);
        m.missionCollectors.emplace_back(
            marked(world, "startPoint" + std::to_string(i), start, nullptr, "Mission", false));
    }
    const char* labels[] = {"Carry", "Destination", "Return", "Back"};
    for (int i = 0; i < 4; ++i)
        m.Missions.emplace_back(marked(world, "Missions" + std::to_string(i), {0, 1, 0},
                                       &levelsRoot.transform(), labels[i], false));

    // Level 2: the mission vehicle and its destination.
    GameObject& vehicle = world.createObject("missionVehicle");
    vehicle.transform().setPosition(vec3(data, "/missionVehicle/position", {8, 0.6f, -27}, log));
    vehicle.transform().setEulerAngles(
        {0, dataValue(data, "/missionVehicle/yaw", 90.0f, log, kCareerFile), 0});
    kits::vehicle::VehicleBuild car;
    car.traffic = false;
    car.despawner = false;
    car.engineSound = true;
    kits::vehicle::buildCar(vehicle, car);
    vehicle.addComponent<game::world::completed>();
    dressVehicle(vehicle, "police_car", car);
    // Where the hero stands to get in: beside the driver's door, inside the entry volume.
    world.createObject("driverDoor", &vehicle.transform())
        .transform()
        .setLocalPosition({-1.8f, -0.2f, 0});
    vehicle.addComponent<kits::markers::ScreenMarker>().label = "Police car";
    vehicle.setActive(false);
    m.missionVehicle = vehicle;
    GameObject& level2 = m.levels[2].get()->transform().gameObject();
    GameObject& finish =
        zone(world, "completedZone", "Completed",
             vec3(data, "/completedZone/position", {54, 1, -27}, log),
             vec3(data, "/completedZone/size", {10, 3, 10}, log), &level2.transform());
    finish.addComponent<kits::markers::ScreenMarker>().label = "Station";
    m.Missions[1].get()->transform().setPosition(finish.transform().position());
}

}  // namespace

void buildCareerScene(World& world) {
    addSingleInstances(world);
    world.ensureSystem<game::flow::VehicleBridge>();
    Log& log = world.log();
    const nlohmann::json data = loadData(kCareerFile, log);
    const nlohmann::json texts = loadData(kStatementsFile, log);

    buildCity(world,
              cityLayoutFrom(data.value("city", nlohmann::json::object()), log, kCareerFile));

    GameObject& hero = buildCareerHero(world, vec3(data, "/hero/spawn", {0, 0.3f, -27}, log));
    hero.transform().setEulerAngles({0, dataValue(data, "/hero/yaw", 90.0f, log, kCareerFile), 0});
    GameObject& cameraRig = buildCareerCamera(world, hero);

    // The statement panel goes live before the controller, so the controller finds it.
    GameObject& controllerObject = world.createObject("CareerGamePlayManager");
    controllerObject.addComponent<audio::AudioSource>();
    auto& m = controllerObject.addComponent<CareerGamePlayManager>();
    m.player = hero;
    m.playerCamera = cameraRig;
    // The outfits: cape and muffler colours by outfit index.
    auto meshOf = [&](const char* path) -> Ref<render::MeshRenderer> {
        GameObject* o = world.findIncludingInactive(path);
        return o ? o->getComponentInChildren<render::MeshRenderer>(true) : nullptr;
    };
    m.CapeMesh = meshOf("hero/CapeMesh");
    m.MufralMesh = meshOf("hero/MufralMesh");
    for (const Vec4 c :
         {Vec4(0.75f, 0.08f, 0.1f, 1), Vec4(0.1f, 0.2f, 0.7f, 1), Vec4(0.1f, 0.1f, 0.12f, 1)}) {
        m.CapeMaterial.push_back(render::Material::coloured(c));
        m.MufralMaterial.push_back(render::Material::coloured(c * 0.8f + Vec4(0, 0, 0, 0.2f)));
    }

    GameObject& statementObject = world.createObject("Statement");
    statementObject.addComponent<audio::AudioSource>();
    auto& statement = statementObject.addComponent<Statement>();
    statement.bottomstatements =
        dataValue(texts, "/bottom", std::vector<std::string>{}, log, kStatementsFile);
    statement.headstatements =
        dataValue(texts, "/head", std::vector<std::string>{}, log, kStatementsFile);
    GameObject& typing = world.createObject("TypingSound");
    audio::AudioSourceSettings typingSettings;
    typingSettings.clip = world.ensureSystem<audio::AudioSystem>().clips().get("typing");
    typingSettings.volume = 0.6f;
    typingSettings.loop = true;
    typing.addComponent<audio::AudioSource>(typingSettings);

    buildCareerHud(world, m, statement);
    if (auto* control = m.gameCanvas->getComponent<kits::vehicle::VehicleControl>())
        control->vehicleCamera = cameraRig.getComponent<kits::vehicle::VehicleCamera>();
    buildLevels(world, m, data);
}

}  // namespace scenes
