/*
 * Builds the career scene from its JSON data: city, hero and camera first, then the controller and
 * statement, the interface, the levels, and last the street life and navigation. The controller is
 * the hub, and each step writes the handles it made into the controller's fields. The order
 * therefore matters: the interface must exist before the rescue button, fade image and vehicle
 * control are looked up, and the hero and camera before anything that takes them. Positions,
 * angles and texts come from the data files, with defaults in the code for entries that are
 * absent.
 */
#include "scenes/career/career_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/focus_pause.h"
#include "game/flow/statement.h"
#include "game/flow/vehicle_bridge.h"
#include "game/player/player_handler.h"
#include "game/state/layers.h"
#include "game/state/prefs.h"
#include "game/world/completed.h"
#include "kits/markers/marker_overlay.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_builders.h"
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
#include "scenes/hero/hero_wardrobe.h"
#include "scenes/levels/level_loader.h"
#include "scenes/levels/mission_point.h"
#include "scenes/services.h"
#include "scenes/ui_builder.h"
#include "scenes/vehicles/vehicle_looks.h"

namespace scenes {

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::flow::Statement;

namespace {

constexpr const char* kCareerFile = "career/career.json";
constexpr const char* kStatementsFile = "career/statements.json";

// Reads a point by its JSON pointer, such as "/hero/spawn". An absent or empty entry gives the
// fallback without a warning from here, while [1, 2] has the wrong length, so it is logged and the
// fallback used. Messages name the career file whatever is passed in, so use it for that file's
// data.
Vec3 vec3(const nlohmann::json& data, const std::string& pointer, Vec3 fallback, Log& log) {
    const auto v = dataValue(data, pointer, std::vector<float>{}, log, kCareerFile);
    if (v.empty()) return fallback;
    if (v.size() != 3) {
        log.warn("Data {} entry {}: needs three numbers; using the default", kCareerFile, pointer);
        return fallback;
    }
    return {v[0], v[1], v[2]};
}

// Creates an object with a screen marker on it. The active state is set last, once position and
// label are in place, so a marker shown at once already has both.
GameObject& marked(World& world, const std::string& name, const Vec3& at, Transform* parent,
                   const std::string& label, bool active) {
    GameObject& o = world.createObject(name, parent);
    o.transform().setPosition(at);
    auto& marker = o.addComponent<kits::markers::ScreenMarker>();
    marker.label = label;
    o.setActive(active);
    return o;
}

// Creates the level roots, start markers, goal markers and mission vehicle, then loads the level
// being played and fits the goal markers to it.
void buildLevels(World& world, CareerGamePlayManager& m, const nlohmann::json& data) {
    Log& log = world.log();
    GameObject& levelsRoot = world.createObject("levels");
    for (int i = 0; i < 8; ++i) {
        GameObject& level =
            world.createObject("level" + std::to_string(i), &levelsRoot.transform());
        // Levels start switched off, including the one whose file is loaded below. Levels and
        // start markers are appended in the same pass, so index 3 in either list belongs to
        // level3.
        level.setActive(false);
        m.levels.emplace_back(level);

        const Vec3 start = vec3(data, "/startPoints/" + std::to_string(i), {0, 0.3f, 0}, log);
        // Start markers get no parent, so showing one does not depend on its level being active.
        m.missionCollectors.emplace_back(
            marked(world, "startPoint" + std::to_string(i), start, nullptr, "Mission", false));
    }
    // The order is fixed by use: a MissionPoint's index picks the marker, so index 1 goes to
    // Missions1, labelled "Destination".
    const char* labels[] = {"Carry", "Destination", "Return", "Back"};
    for (int i = 0; i < 4; ++i)
        m.Missions.emplace_back(marked(world, "Missions" + std::to_string(i), {0, 1, 0},
                                       &levelsRoot.transform(), labels[i], false));

    // Level 2: the mission vehicle and its destination.
    GameObject& vehicle =
        buildMissionVehicle(world, vec3(data, "/missionVehicle/position", {8, 0.6f, -27}, log),
                            dataValue(data, "/missionVehicle/yaw", 90.0f, log, kCareerFile));
    m.missionVehicle = vehicle;

    // The level being played, from its file; the goal markers go where it puts them.
    const int played = world.prefs().getInt(game::state::prefs::kCareerLevel);
    // A saved value of 3 loads levels/career/level3.json under level3. A value outside 0 to 7
    // loads no level file, and the goal markers stay at their default place unless other mission
    // points exist.
    if (played >= 0 && played < 8) {
        GameObject& level = m.levels[static_cast<std::size_t>(played)]->transform().gameObject();
        loadLevelFile(world, "levels/career/level" + std::to_string(played) + ".json",
                      &level.transform());
    }
    // A goal volume lives under the marker that shows it, so it counts only once the rules
    // have shown that marker (the return after the robbers, after the stolen item).
    for (MissionPoint* point : world.findComponents<MissionPoint>(true))
        if (point->index >= 0 && point->index < static_cast<int>(m.Missions.size()))
            if (GameObject* marker = m.Missions[static_cast<std::size_t>(point->index)].get()) {
                // The points may lie under a level that is still inactive, which is why the search
                // includes inactive objects. If several points share an index, the last one found
                // places the marker.
                marker->transform().setPosition(point->transform().position());
                // Parenting comes after the move; the other way round, moving the marker would
                // carry the goal volume along with it.
                if (point->goal) point->transform().setParent(&marker->transform());
            }
}

}  // namespace

void buildCareerScene(World& world) {
    addSingleInstances(world);
    world.ensureSystem<game::flow::VehicleBridge>();
    Log& log = world.log();
    const nlohmann::json data = loadData(kCareerFile, log);
    const nlohmann::json texts = loadData(kStatementsFile, log);

    buildSharedCity(world);

    GameObject& hero = buildCareerHero(world, vec3(data, "/hero/spawn", {0, 0.3f, -27}, log));
    hero.transform().setEulerAngles({0, dataValue(data, "/hero/yaw", 90.0f, log, kCareerFile), 0});
    GameObject& cameraRig = buildCareerCamera(world, hero);

    // The statement panel goes live before the controller, so the controller finds it.
    GameObject& controllerObject = world.createObject("CareerGamePlayManager");
    controllerObject.addComponent<audio::AudioSource>();
    auto& m = controllerObject.addComponent<CareerGamePlayManager>();
    controllerObject.addComponent<game::flow::FocusPause>();
    m.player = hero;
    m.playerCamera = cameraRig;
    // The hero's wardrobe, dressed by the chosen outfit, glasses and hat at scene start.
    hero::Wardrobe wardrobe = hero::buildWardrobe(world, hero);
    m.PlayerMesh = wardrobe.suit;
    m.CapeMesh = wardrobe.cape;
    m.MufralMesh = wardrobe.muffler;
    // The lists are moved out, so the local wardrobe must not be read for them after this.
    m.PlayerMaterial = std::move(wardrobe.suitMaterials);
    m.CapeMaterial = std::move(wardrobe.capeMaterials);
    m.MufralMaterial = std::move(wardrobe.mufflerMaterials);
    m.glassesList = std::move(wardrobe.glasses);
    m.hatList = std::move(wardrobe.hats);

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
    // The clip repeats until stopped, so it can cover a text of any length; whatever starts it has
    // to stop it.
    typingSettings.loop = true;
    typing.addComponent<audio::AudioSource>(typingSettings);

    buildCareerHud(world, m, statement);
    buildFloatingPopups(world, m);
    buildHoseRig(world, m);
    if (auto* handler = hero.getComponent<game::player::Player_Handler>()) {
        // The button is hidden at this point, so a search of active objects alone would miss it.
        handler->rescueButton = world.findIncludingInactive("gameCanvas/rescueButton");
        if (GameObject* fade = world.findIncludingInactive("fadeCanvas/fadeImage"))
            handler->fadeImage = fade->getComponent<engine::ui::Image>();
    }
    // The current mission marker, over its target or at the screen edge, under the HUD.
    ui::canvas(world, "markerCanvas", -1).addComponent<kits::markers::MarkerOverlay>();
    // gameCanvas is used without a null check, which relies on buildCareerHud having set it above.
    if (auto* control = m.gameCanvas->getComponent<kits::vehicle::VehicleControl>())
        control->vehicleCamera = cameraRig.getComponent<kits::vehicle::VehicleCamera>();
    // Runs before the streets file is loaded, so mission points in that file would not be matched
    // to the goal markers.
    buildLevels(world, m, data);
    // Money and passers-by along the streets, in every level.
    loadLevelFile(world, "levels/career/streets.json", nullptr);
    buildTrafficPopulation(world, hero, cameraRig);
    // The hero's way-finding and the fighters' chases walk the street mesh.
    world.ensureSystem<nav::NavigationWorld>();
}

}  // namespace scenes
