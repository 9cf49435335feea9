#include "scenes/city/river.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "kits/vehicle/path_node.h"
#include "scenes/city/city_map.h"
#include "scenes/city/street_network.h"
#include "scenes/city/street_props.h"

namespace scenes::city {

using namespace engine;

namespace {

constexpr float kQuayWidth = 6;
constexpr float kFarBank = 24;
constexpr float kFar = 3000;  // the river runs on out of sight both ways

// Strips along x from `west` to `east`, with gaps where the bridges cross.
std::vector<std::pair<float, float>> between(float west, float east,
                                             const std::vector<float>& bridges, float halfWidth) {
    std::vector<std::pair<float, float>> out;
    float from = west;
    for (float x : bridges) {
        if (x - halfWidth > from) out.emplace_back(from, x - halfWidth);
        from = std::max(from, x + halfWidth);
    }
    if (east > from) out.emplace_back(from, east);
    return out;
}

}  // namespace

River buildRiver(Pieces& p, const CityLayout& l, float southEdge, float west, float east) {
    River r;
    const float top = l.origin.y + l.pavementHeight;
    const float road = l.origin.y;
    r.waterLevel = road - 3;
    r.bedLevel = road - 5.5f;
    const float waterSouth = southEdge + kQuayWidth;
    const float waterNorth = waterSouth + l.riverWidth;
    r.farEdge = waterNorth + kQuayWidth + kFarBank;

    const auto stone = render::Material::coloured({0.58f, 0.55f, 0.50f, 1});
    const auto railing = render::Material::coloured({0.20f, 0.22f, 0.24f, 1});
    const auto asphalt = render::Material::coloured({0.22f, 0.22f, 0.24f, 1});
    const auto grass = render::Material::coloured({0.32f, 0.50f, 0.26f, 1});
    const auto mud = render::Material::coloured({0.26f, 0.24f, 0.20f, 1});
    auto water = render::Material::coloured({0.16f, 0.34f, 0.46f, 0.85f});

    // Bridges carry a third and two thirds of the way along the columns of streets.
    std::vector<float> bridges;
    for (int k : {l.blocksX / 3, (2 * l.blocksX + 2) / 3})
        if (k > 0 && k < l.blocksX) bridges.push_back(l.crossing(k, 0).x);
    bridges.erase(std::unique(bridges.begin(), bridges.end()), bridges.end());
    const float halfRoad = l.streetWidth * 0.5f;

    const float cx = (west + east) * 0.5f;
    const float cz = (waterSouth + waterNorth) * 0.5f;
    // Solid bed and water inside the walls; past them they are only drawn, out to the
    // horizon (a collider thousands of metres long answers rays centimetres off).
    tiledBox(p, "riverBed", {cx, r.bedLevel - 0.5f, cz}, {east - west, 1, l.riverWidth}, mud,
             city_layer::Ground);
    tiledBox(p, "water", {cx, r.waterLevel - 0.25f, cz}, {east - west, 0.5f, l.riverWidth}, water,
             city_layer::Water);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side < 0 ? west - kFar * 0.5f : east + kFar * 0.5f;
        paintBox(p, "riverBedFar", {x, r.bedLevel - 0.5f, cz}, {kFar, 1, l.riverWidth}, mud);
        paintBox(p, "waterFar", {x, r.waterLevel - 0.25f, cz}, {kFar, 0.5f, l.riverWidth}, water);
    }
    // The surface carries boats only: the hero, walkers and fighters sink to the bed.
    if (auto* physics = &p.world.ensureSystem<physics::PhysicsWorld>())
        for (int layer = 0; layer < 32; ++layer)
            if (layer != game::layers::Vehicle)
                physics->setIgnoreLayerCollision(city_layer::Water, layer);

    // Quays: stone from the bed up to pavement height, broken where the bridges land.
    const float quayHeight = top - r.bedLevel;
    for (auto [from, to] : between(west, east, bridges, halfRoad)) {
        const float cxs = (from + to) * 0.5f;
        const float len = to - from;
        tiledBox(p, "quaySouth",
                 {cxs, r.bedLevel + quayHeight * 0.5f, southEdge + kQuayWidth * 0.5f},
                 {len, quayHeight, kQuayWidth}, stone, city_layer::Pavement);
        tiledBox(p, "quayNorth",
                 {cxs, r.bedLevel + quayHeight * 0.5f, waterNorth + kQuayWidth * 0.5f},
                 {len, quayHeight, kQuayWidth}, stone, city_layer::Pavement);
        tiledBox(p, "farBank", {cxs, top - 0.5f, waterNorth + kQuayWidth + kFarBank * 0.5f},
                 {len, 1, kFarBank}, grass, city_layer::Pavement);
    }
    // Railings on the water's edge, open at the top of each slipway.
    const float slipLength = 22;
    const float slipWidth = 4;
    const float slipX = west + 30;
    for (float edge : {waterSouth - 0.15f, waterNorth + 0.15f})
        for (auto [from, to] : between(west, east, bridges, halfRoad)) {
            float a = from;
            if (slipX + slipLength > from && slipX + slipLength - 6 < to) {
                const float gap = slipX + slipLength - 6;
                if (gap > a)
                    solidBox(p, "railing", {(a + gap) * 0.5f, top + 0.5f, edge}, {gap - a, 1, 0.3f},
                             railing, city_layer::Buildings);
                a = slipX + slipLength;
            }
            if (to > a)
                solidBox(p, "railing", {(a + to) * 0.5f, top + 0.5f, edge}, {to - a, 1, 0.3f},
                         railing, city_layer::Buildings);
        }
    // Slipways from the bed up to the quays, so the hero can walk out of the river.
    const float rise = top - r.bedLevel;
    const float run = std::sqrt(slipLength * slipLength - rise * rise);
    const float pitch = glm::degrees(std::atan2(rise, run));
    for (float z : {waterSouth + slipWidth * 0.5f, waterNorth - slipWidth * 0.5f}) {
        GameObject& slip = solidBox(
            p, "slipway", {slipX + slipLength - run * 0.5f, r.bedLevel + rise * 0.5f - 0.3f, z},
            {slipLength, 0.6f, slipWidth}, stone, city_layer::Ground);
        slip.transform().setEulerAngles({0, 0, pitch});
    }
    // Bridges: the column street's road carried level over the water to the far bank.
    for (float x : bridges) {
        const float from = southEdge;
        const float to = r.farEdge;
        tiledBox(p, "bridge", {x, road - 0.4f, (from + to) * 0.5f},
                 {l.streetWidth, 0.8f, to - from}, asphalt, city_layer::Road);
        for (float side : {-1.0f, 1.0f})
            solidBox(p, "bridgeRailing",
                     {x + side * (halfRoad - 0.15f), road + 0.6f, (waterSouth + waterNorth) * 0.5f},
                     {0.3f, 1.2f, l.riverWidth + 2 * kQuayWidth}, railing, city_layer::Buildings);
    }
    // Trees along the far bank.
    for (float x = west + 12; x < east - 6; x += 18) {
        bool onBridge = false;
        for (float b : bridges)
            onBridge = onBridge || std::abs(x - b) < halfRoad + 3;
        if (!onBridge)
            placeProp(p.world, &p.parent.transform(), Prop::Tree,
                      {x, top, waterNorth + kQuayWidth + kFarBank * 0.5f}, 0);
    }

    // The boats' path: a closed loop up one side of the river and down the other.
    GameObject& path = p.world.createObject("water_path", &p.parent.transform());
    path.setTag("Water");
    const float y = r.waterLevel + 0.5f;
    const float lane = l.riverWidth * 0.3f;
    const float w = west + 20;
    const float e = east - 20;
    const std::vector<Vec3> corners = {{w, y, waterSouth + lane},
                                       {e, y, waterSouth + lane},
                                       {e, y, waterNorth - lane},
                                       {w, y, waterNorth - lane}};
    r.pathStart = layLoop(p.world, path.transform(), corners, 20, 3, true, r.pathNodes);
    return r;
}

}  // namespace scenes::city
