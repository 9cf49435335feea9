#include "scenes/city/traffic_population.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/state/layers.h"
#include "game/world/create_ai.h"
#include "kits/vehicle/distance_despawner.h"
#include "kits/vehicle/path_node.h"
#include "kits/vehicle/traffic_manager.h"
#include "kits/vehicle/vehicle_builders.h"
#include "kits/vehicle/walker_ai.h"
#include "scenes/characters/fighter_builders.h"
#include "scenes/city/city_map.h"
#include "scenes/data_files.h"
#include "scenes/vehicles/vehicle_looks.h"

namespace scenes {

using namespace engine;
using kits::vehicle::TrafficManager;

namespace {

// Keeps the spawner on whatever the player camera follows: the hero, or the car he drives.
class FollowPlayer : public Component {
  public:
    void onFrame() override {
        const TrafficManager* tm = TrafficManager::instance.get();
        if (const GameObject* followed = tm ? tm->followed() : nullptr)
            transform().setPosition(followed->transform().position());
    }
};

// Puts boats on the water paths once the scene has started: one on the start of every
// closed path whose parent is tagged "Water". The spawner's enemy vehicles come from the head
// of its manager's template list, so the boat leads it for that moment only.
class HarbourBoats : public Component {
  public:
    Ref<game::world::CreateAI> spawner;
    int boatsPerPath = 2;

    void onStart() override {
        game::world::CreateAI* s = spawner.get();
        TrafficManager* tm = s ? s->AICScript.get() : nullptr;
        if (!tm) return;
        std::vector<kits::vehicle::PathNode*> starts;
        for (auto* node : world().findComponents<kits::vehicle::PathNode>()) {
            const Transform* parent = node->transform().parent();
            if (!parent || !parent->gameObject().compareTag("Water")) continue;
            // One path per water object: its first node.
            bool known = false;
            for (auto* other : starts)
                if (other->transform().parent() == parent) known = true;
            if (!known) starts.push_back(node);
        }
        const std::vector<std::string> traffic = tm->vehicleTemplates;
        tm->vehicleTemplates = {"Boat"};
        for (kits::vehicle::PathNode* start : starts) {
            kits::vehicle::PathNode* node = start;
            for (int b = 0; b < boatsPerPath && node; ++b) {
                s->CreateEnemyVehicles(*node);
                // Spread along the path, a third of the way round or so.
                for (int k = 0; k < 8 && node; ++k)
                    node = node->next.get();
            }
        }
        tm->vehicleTemplates = traffic;
    }
};

void defineWalkerTemplates(World& world, int variants, float wanderRadius, float clearDistance,
                           std::vector<std::string>& names) {
    characters::definePurse(world);
    for (int v = 0; v < variants; ++v) {
        const std::string name = fmt::format("Walker{}", v);
        world.templates().define(name, [v, wanderRadius, clearDistance](GameObject& root) {
            characters::PedestrianSettings settings;
            settings.variant = v;
            characters::buildPedestrian(root.world(), root, settings);
            if (auto* walker = root.getComponent<kits::vehicle::WalkerAI>()) {
                walker->wanderRadius = wanderRadius;
                // Pavements, squares and crossings; one placed on a roof or the road comes
                // down to the nearest of them.
                walker->areas = nav::navAreaBit(nav::NavArea::Pavement) |
                                nav::navAreaBit(nav::NavArea::Crossing);
                walker->reachGround = 60;
            }
            auto& despawner = root.addComponent<kits::vehicle::DistanceDespawner>();
            despawner.kind = kits::vehicle::DistanceDespawner::Kind::Walker;
            despawner.clearDistance = clearDistance;
        });
        names.push_back(name);
    }
}

// A small launch: a hull and a cabin on a light car's running gear, riding the river's
// surface, which only boats stand on.
void defineBoatTemplate(World& world) {
    world.templates().define("Boat", [](GameObject& root) {
        kits::vehicle::VehicleBuild b;
        b.size = {2.2f, 0.8f, 5.0f};
        b.mass = 900;
        kits::vehicle::buildCar(root, b);
        root.setLayer(game::layers::Vehicle);
        GameObject& hull = root.world().createObject("Hull", &root.transform());
        hull.addComponent<render::MeshRenderer>(
            render::Mesh::box(Vec3(2.2f, 0.9f, 5.0f)),
            render::Material::coloured(Vec4(0.92f, 0.92f, 0.88f, 1)));
        GameObject& cabin = root.world().createObject("Cabin", &root.transform());
        cabin.transform().setLocalPosition({0, 0.8f, -0.6f});
        cabin.addComponent<render::MeshRenderer>(
            render::Mesh::box(Vec3(1.6f, 0.8f, 1.8f)),
            render::Material::coloured(Vec4(0.15f, 0.35f, 0.6f, 1)));
    });
}

}  // namespace

TrafficPopulation buildTrafficPopulation(World& world, GameObject& hero, GameObject& cameraRig) {
    Log& log = world.log();
    const nlohmann::json data = loadData(kTrafficFile, log);
    auto value = [&](const char* pointer, auto fallback) {
        return dataValue(data, pointer, fallback, log, kTrafficFile);
    };

    // The street surfaces as kinds of ground: walkers keep to pavements and crossings.
    auto& navigation = world.ensureSystem<nav::NavigationWorld>();
    nav::NavigationSettings settings = navigation.settings();
    settings.layerAreas = {{city_layer::Road, nav::NavArea::Road},
                           {city_layer::Crossing, nav::NavArea::Crossing},
                           {city_layer::Pavement, nav::NavArea::Pavement}};
    navigation.setSettings(settings);

    defineVehicleTemplates(world);
    defineBoatTemplate(world);
    std::vector<std::string> walkers;
    defineWalkerTemplates(world, std::max(1, value("/walkerVariants", 4)),
                          value("/walkerWanderRadius", 40.0f),
                          value("/walkerClearDistance", 210.0f), walkers);

    GameObject& traffic = world.createObject("Traffic");
    auto& tm = traffic.addComponent<TrafficManager>();
    tm.vehicleTemplates =
        value("/vehicleTemplates", std::vector<std::string>{"Saloon", "Hatchback", "Van", "Bike"});
    tm.walkerTemplates = walkers;
    tm.vehicleLimit = value("/vehicleLimit", 20);
    tm.walkerLimit = value("/walkerLimit", 30);
    tm.playerCamera = Ref<render::Camera>(cameraRig.getComponentInChildren<render::Camera>());
    tm.cameraTarget = Ref<GameObject>(hero);
    tm.player = Ref<GameObject>(hero);

    GameObject& vehicles = world.createObject("TrafficVehicles");
    GameObject& humans = world.createObject("CrowdWalkers");
    GameObject& spawnerObject = world.createObject("TrafficSpawner");
    spawnerObject.transform().setPosition(hero.transform().position());
    spawnerObject.addComponent<FollowPlayer>();
    auto& spawner = spawnerObject.addComponent<game::world::CreateAI>();
    spawner.nodeMask = game::layers::bit(city_layer::PathNode);
    spawner.InstantiateTime = value("/instantiateTime", 0.5f);
    spawner.offsetDistance = value("/offsetDistance", 25.0f);
    spawner.vehicle_holder = Ref<GameObject>(vehicles);
    spawner.Human_Holder = Ref<GameObject>(humans);
    spawner.AICScript = Ref<TrafficManager>(tm);
    spawnerObject.addComponent<HarbourBoats>().spawner = Ref<game::world::CreateAI>(spawner);
    return {&tm, &spawner};
}

}  // namespace scenes
