/*
 * Assembles the free-roam scene in one pass: city, hero and camera first, then the statement, then
 * a controller that stays inactive while its references are filled in. The order of the steps
 * carries meaning, since later builders read what earlier ones stored in the controller or look
 * objects up by name. Positions, yaws and mission contents come from one data file and the
 * statement texts from another, with fallbacks given at each lookup. Activating the controller is
 * the last step, when the objects it refers to have been built.
 */
#include "scenes/freeroam/free_mode_scene.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/flow/focus_pause.h"
#include "game/flow/free_mode_progress.h"
#include "game/flow/game_controller.h"
#include "game/flow/statement.h"
#include "game/flow/vehicle_bridge.h"
#include "game/player/player_handler.h"
#include "kits/markers/marker_overlay.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_camera.h"
#include "kits/vehicle/vehicle_control.h"
#include "scenes/career/career_hero.h"
#include "scenes/career/career_hud.h"
#include "scenes/career/floating_popups.h"
#include "scenes/career/hose_rig.h"
#include "scenes/career/mission_vehicle.h"
#include "scenes/city/city_map.h"
#include "scenes/city/traffic_population.h"
#include "scenes/data_files.h"
#include "scenes/freeroam/city_tour.h"
#include "scenes/freeroam/commercial_break.h"
#include "scenes/freeroam/free_mission_points.h"
#include "scenes/hero/hero_wardrobe.h"
#include "scenes/levels/level_loader.h"
#include "scenes/levels/mission_point.h"
#include "scenes/services.h"
#include "scenes/ui_builder.h"

namespace scenes {

using namespace engine;
using game::flow::Game_Controller;
using game::flow::Statement;
namespace freemode = game::flow::freemode;

namespace {

constexpr const char* kFreeFile = "freeroam/free_mode.json";
constexpr const char* kFreeStatementsFile = "freeroam/statements.json";

// An absent entry gives the empty list passed as the fallback and needs no warning. A list of the
// wrong length, such as two numbers, is refused as a whole and never padded or cut.
Vec3 freeVec3(const nlohmann::json& data, const std::string& pointer, Vec3 fallback, Log& log) {
    const auto v = dataValue(data, pointer, std::vector<float>{}, log, kFreeFile);
    if (v.size() == 3) return {v[0], v[1], v[2]};
    if (!v.empty())
        log.warn("Data {} entry {}: needs three numbers; using the default", kFreeFile, pointer);
    return fallback;
}

// A start point: the mission's marker, named by its number so the statement volume inside
// tells the hero's handler which mission it starts.
GameObject& buildStartPoint(World& world, Transform& parent, int mission, const Vec3& at) {
    // For mission 3 the marker is called "3" and the zone inside it "statement3", which is the
    // name buildMissions searches for.
    const std::string name = std::to_string(mission);
    nlohmann::json entries = nlohmann::json::array();
    entries.push_back({{"name", name},
                       {"kind", "Marker"},
                       {"position", {at.x, at.y, at.z}},
                       {"fields", {{"label", "Mission " + name}}}});
    entries.push_back({{"name", "statement" + name},
                       {"tag", "Statement"},
                       {"kind", "Zone"},
                       {"parent", name},
                       {"position", {0, 1.2f, 0}},
                       {"size", {3, 2.6f, 3}},
                       {"fields", {{"glow", true}, {"colour", {1.0f, 0.8f, 0.1f}}}}});
    buildLevel(world, {{"objects", entries}}, kFreeFile, &parent, allLevelKinds());
    if (Transform* t = parent.find(name)) return t->gameObject();
    // If the loader left nothing under that name, a bare object stands in, so the caller still
    // gets one start point per mission and its list stays in step with the mission numbers.
    return world.createObject(name, &parent);
}

// Keeps m.missionCollectors and m.levels parallel: both gain one entry per pass of the mission
// loop, so index i means mission i in either. The points collected from each level carry the same
// number, which FreeMissionPoints compares with the current mission.
void buildMissions(World& world, Game_Controller& m, const nlohmann::json& data,
                   FreeMissionPoints& points) {
    Log& log = world.log();
    GameObject& startRoot = world.createObject("startPoints");
    GameObject& levelsRoot = world.createObject("levels");
    // The order is part of the data's meaning: a MissionPoint's index selects from the markers
    // made here, so index 1 is placed with "Destination".
    const char* labels[] = {"Carry", "Destination", "Return", "Back"};
    for (int i = 0; i < 4; ++i) {
        GameObject& marker =
            world.createObject("Missions" + std::to_string(i), &levelsRoot.transform());
        marker.transform().setPosition({0, 1, 0});
        marker.addComponent<kits::markers::ScreenMarker>().label = labels[i];
        // Markers start hidden. FreeMissionPoints only moves them and does not switch them on.
        marker.setActive(false);
        m.Missions.emplace_back(marker);
    }

    // The count comes from code, not from the data file: entries beyond it are not read, and a
    // missing one gets the default start position and no content.
    for (int i = 0; i < freemode::kMissionCount; ++i) {
        const std::string at = "/missions/" + std::to_string(i);
        GameObject& start = buildStartPoint(world, startRoot.transform(), i,
                                            freeVec3(data, at + "/start", {0, 0.3f, 0}, log));
        m.missionCollectors.emplace_back(start);
        if (Transform* volume = start.transform().find("statement" + std::to_string(i)))
            m.statementColliders.emplace_back(volume->gameObject());

        GameObject& level =
            world.createObject("level" + std::to_string(i), &levelsRoot.transform());
        // Switched off before the content goes in, so that nothing loaded beneath it is active in
        // the scene yet.
        level.setActive(false);
        const auto content = dataValue(data, at + "/content", std::string{}, log, kFreeFile);
        // A blank name skips the loader and leaves the default result, which then takes the same
        // path as a file that built nothing.
        const LevelLoad load =
            content.empty() ? LevelLoad{} : loadLevelFile(world, content, &level.transform());
        if (load.built == 0) {
            // The controller hides the start point of a mission without content.
            log.warn("Free-mode mission {}: no content from '{}'", i, content);
            world.destroy(level);
            // The blank reference holds the place. If mission 2 had no content and nothing were
            // added here, mission 3's level would end up at index 2.
            m.levels.emplace_back();
            continue;
        }
        m.levels.emplace_back(level);
        // The level is inactive by now, so the search has to include inactive objects or its
        // points would be missed.
        for (MissionPoint* point : level.getComponentsInChildren<MissionPoint>(true))
            points.points.push_back({*point, level, i});
    }
}

}  // namespace

void buildFreeRoamScene(World& world) {
    addSingleInstances(world);
    world.ensureSystem<game::flow::VehicleBridge>();
    Log& log = world.log();
    // A file that can't be used gives an empty object, and each lookup below then returns the
    // fallback written beside it: the hero, for instance, appears at (0, 0.3, -27) with a yaw of
    // 90.
    const nlohmann::json data = loadData(kFreeFile, log);
    const nlohmann::json texts = loadData(kFreeStatementsFile, log);

    buildSharedCity(world);

    GameObject& hero = buildCareerHero(world, freeVec3(data, "/hero/spawn", {0, 0.3f, -27}, log));
    hero.transform().setEulerAngles({0, dataValue(data, "/hero/yaw", 90.0f, log, kFreeFile), 0});
    // Needs the finished hero, which is passed in. The rig is used again below by the controller,
    // the vehicle control and the traffic.
    GameObject& cameraRig = buildCareerCamera(world, hero);

    // The statement panel goes live before the controller, so the controller finds it.
    GameObject& statementObject = world.createObject("Statement");
    statementObject.addComponent<audio::AudioSource>();
    auto& statement = statementObject.addComponent<Statement>();
    // The fallback is an empty list, so a missing texts file leaves the panel without statements;
    // there is no built-in wording.
    statement.bottomstatements =
        dataValue(texts, "/bottom", std::vector<std::string>{}, log, kFreeStatementsFile);
    statement.headstatements =
        dataValue(texts, "/head", std::vector<std::string>{}, log, kFreeStatementsFile);
    GameObject& typing = world.createObject("TypingSound");
    audio::AudioSourceSettings typingSettings;
    typingSettings.clip = world.ensureSystem<audio::AudioSystem>().clips().get("typing");
    typingSettings.volume = 0.6f;
    typingSettings.loop = true;
    typing.addComponent<audio::AudioSource>(typingSettings);

    // The controller is made inactive and woken once its scene data is set.
    GameObject& controllerObject = world.createObject("Game_Controller");
    controllerObject.setActive(false);
    controllerObject.addComponent<audio::AudioSource>();
    auto& m = controllerObject.addComponent<Game_Controller>();
    controllerObject.addComponent<game::flow::FocusPause>();
    // Shares the controller's object, so it gets no frames until that object is activated at the
    // end, by which time buildMissions has filled its list.
    auto& points = controllerObject.addComponent<FreeMissionPoints>();
    m.player = hero;
    m.playerCamera = cameraRig;

    // The hero's wardrobe, dressed by the chosen outfit, glasses and hat at scene start.
    {
        // The material and accessory lists are moved into the controller, which leaves the local
        // wardrobe spent; the braces keep it from being used further down.
        hero::Wardrobe wardrobe = hero::buildWardrobe(world, hero);
        m.PlayerMesh = wardrobe.suit;
        m.CapeMesh = wardrobe.cape;
        m.MufralMesh = wardrobe.muffler;
        m.PlayerMaterial = std::move(wardrobe.suitMaterials);
        m.CapeMaterial = std::move(wardrobe.capeMaterials);
        m.MufralMaterial = std::move(wardrobe.mufflerMaterials);
        m.glassesList = std::move(wardrobe.glasses);
        m.hatList = std::move(wardrobe.hats);
    }

    // The HUD has to come first: the rescue button is found under gameCanvas by name, and both the
    // commercial break and the vehicle control are reached through m.gameCanvas.
    buildFreeModeHud(world, m, statement);
    buildFloatingPopups(world, m);
    buildHoseRig(world, m);
    if (auto* handler = hero.getComponent<game::player::Player_Handler>()) {
        handler->rescueButton = world.findIncludingInactive("gameCanvas/rescueButton");
        if (GameObject* fade = world.findIncludingInactive("fadeCanvas/fadeImage"))
            handler->fadeImage = fade->getComponent<engine::ui::Image>();
    }
    // Must exist before buildCommercialBreak runs, because that function finds this canvas by its
    // name.
    ui::canvas(world, "markerCanvas", -1).addComponent<kits::markers::MarkerOverlay>();
    buildCommercialBreak(world, m,
                         dataValue(data, "/commercialBreakSeconds", 120.0f, log, kFreeFile));
    // The control sits on the game canvas and the camera on the rig, so they are joined here, once
    // both have been built.
    if (auto* control = m.gameCanvas->getComponent<kits::vehicle::VehicleControl>())
        control->vehicleCamera = cameraRig.getComponent<kits::vehicle::VehicleCamera>();

    // With the defaults it stands 8 units along x from the hero's spawn, on the same z and with
    // the same yaw.
    m.missionVehicle =
        buildMissionVehicle(world, freeVec3(data, "/missionVehicle/position", {8, 0.6f, -27}, log),
                            dataValue(data, "/missionVehicle/yaw", 90.0f, log, kFreeFile));
    buildMissions(world, m, data, points);
    // Has to follow buildMissions, since the tour copies its stops from m.missionCollectors and
    // would have none if it were built earlier.
    buildCityTour(world, m, statement);
    loadLevelFile(world, "levels/career/streets.json", nullptr);
    buildTrafficPopulation(world, hero, cameraRig);
    world.ensureSystem<nav::NavigationWorld>();
    // Anything the controller must find when it wakes has to be set above this line.
    controllerObject.setActive(true);
}

}  // namespace scenes
