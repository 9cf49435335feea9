#include "scenes/city/city_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/light.h"
#include "engine/render/render_scene.h"
#include "kits/vehicle/path_node.h"
#include "scenes/city/city_pieces.h"
#include "scenes/city/river.h"
#include "scenes/city/street_network.h"
#include "scenes/city/street_props.h"
#include "scenes/data_files.h"

namespace scenes {

using namespace engine;
using city::paintBox;
using city::Pieces;
using city::solidBox;
using city::tiledBox;

namespace {

constexpr float kRing = 6;           // pavement round the outer streets
constexpr float kWall = 10;          // thick enough that a fast flight never passes through
constexpr float kHorizon = 3000;     // the land runs on out of sight
constexpr float kCrossingDepth = 4;  // zebra strip along the street

struct Looks {
    render::MaterialPtr asphalt = render::Material::coloured({0.22f, 0.22f, 0.24f, 1});
    render::MaterialPtr pavement = render::Material::coloured({0.55f, 0.55f, 0.52f, 1});
    render::MaterialPtr paving = render::Material::coloured({0.66f, 0.62f, 0.55f, 1});
    render::MaterialPtr grass = render::Material::coloured({0.30f, 0.52f, 0.25f, 1});
    render::MaterialPtr land = render::Material::coloured({0.36f, 0.44f, 0.30f, 1});
    render::MaterialPtr paint = render::Material::coloured({0.92f, 0.92f, 0.88f, 1});
    render::MaterialPtr fountain = render::Material::coloured({0.30f, 0.55f, 0.70f, 1});
    std::vector<render::MaterialPtr> facades = {
        render::Material::coloured({0.62f, 0.48f, 0.38f, 1}),
        render::Material::coloured({0.45f, 0.52f, 0.60f, 1}),
        render::Material::coloured({0.70f, 0.66f, 0.56f, 1}),
        render::Material::coloured({0.38f, 0.40f, 0.44f, 1}),
        render::Material::coloured({0.55f, 0.36f, 0.32f, 1}),
        render::Material::coloured({0.78f, 0.76f, 0.70f, 1}),
    };
};

std::string id(int i, int j) {
    return std::to_string(i) + "_" + std::to_string(j);
}

// Blocks the missions play round keep their single full building, as the missions expect.
bool missionBlock(const CityLayout& l, int i, int j) {
    const Vec3 c = l.blockCentre(i, j) - l.origin;
    const float reach = 1.5f * (l.blockSize + l.streetWidth);
    return std::abs(c.x) < reach && std::abs(c.z) < reach;
}

// Buildings on a block: one, two side by side, two one behind the other, or four, each of
// its own height, some set back from the pavement.
void buildBuildings(Pieces& p, const CityLayout& l, const Looks& looks, Random& random, int i,
                    int j) {
    const Vec3 c = l.blockCentre(i, j);
    const float side = l.blockSize - 2 * l.pavementWidth;
    const float gap = 4;
    const int kind = missionBlock(l, i, j) ? 0 : random.range(0, 4);
    const int nx = (kind == 1 || kind == 3) ? 2 : 1;
    const int nz = (kind == 2 || kind == 3) ? 2 : 1;
    const float sx = (side - gap * static_cast<float>(nx - 1)) / static_cast<float>(nx);
    const float sz = (side - gap * static_cast<float>(nz - 1)) / static_cast<float>(nz);
    for (int a = 0; a < nx; ++a)
        for (int b = 0; b < nz; ++b) {
            const float height = random.range(l.minHeight, l.maxHeight);
            const float inset = kind == 0 ? 0 : random.range(0.0f, 2.0f);
            const Vec3 at = c + Vec3(-side * 0.5f + sx * 0.5f + static_cast<float>(a) * (sx + gap),
                                     l.pavementHeight + height * 0.5f,
                                     -side * 0.5f + sz * 0.5f + static_cast<float>(b) * (sz + gap));
            const auto& facade = looks.facades[static_cast<std::size_t>(
                random.range(0, static_cast<int>(looks.facades.size())))];
            solidBox(p, "building" + id(i, j) + "_" + std::to_string(a * 2 + b), at,
                     {sx - 2 * inset, height, sz - 2 * inset}, facade, city_layer::Buildings);
        }
}

// A park: grass crossed by two paved paths, trees round it and benches by the paths.
void buildPark(Pieces& p, const CityLayout& l, const Looks& looks, int i, int j) {
    const Vec3 c = l.blockCentre(i, j);
    const float top = l.pavementHeight;
    const float inner = l.blockSize - 2 * l.pavementWidth;
    solidBox(p, "park" + id(i, j), c + Vec3(0, top + 0.05f, 0), {inner, 0.1f, inner}, looks.grass,
             city_layer::Pavement);
    paintBox(p, "parkPath", c + Vec3(0, top + 0.11f, 0), {inner, 0.01f, 3}, looks.paving);
    paintBox(p, "parkPath", c + Vec3(0, top + 0.11f, 0), {3, 0.01f, inner}, looks.paving);
    const float ring = inner * 0.5f - 3;
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * 30.0f;
        const Vec3 at = c + fromEulerDegrees({0, a + 15, 0}) * axis::forward * ring;
        placeProp(p.world, &p.parent.transform(), Prop::Tree, at + Vec3(0, top + 0.1f, 0), 0);
    }
    for (int k = 0; k < 4; ++k) {
        const float yaw = 90.0f * static_cast<float>(k);
        const Vec3 at =
            c + fromEulerDegrees({0, yaw, 0}) * (axis::forward * 7.0f + axis::right * 2.5f);
        placeProp(p.world, &p.parent.transform(), Prop::Bench, at + Vec3(0, top + 0.1f, 0),
                  yaw + 90);
    }
}

// A paved square with a fountain in the middle and benches facing it.
void buildSquare(Pieces& p, const CityLayout& l, const Looks& looks, int i, int j) {
    const Vec3 c = l.blockCentre(i, j);
    const float top = l.pavementHeight;
    const float inner = l.blockSize - 2 * l.pavementWidth;
    paintBox(p, "square" + id(i, j), c + Vec3(0, top + 0.01f, 0), {inner, 0.01f, inner},
             looks.paving);
    solidBox(p, "fountain", c + Vec3(0, top + 0.4f, 0), {6, 0.8f, 6}, looks.pavement,
             city_layer::Buildings);
    paintBox(p, "fountainWater", c + Vec3(0, top + 0.81f, 0), {5.2f, 0.01f, 5.2f}, looks.fountain);
    for (int k = 0; k < 4; ++k) {
        const float yaw = 90.0f * static_cast<float>(k);
        const Vec3 out = fromEulerDegrees({0, yaw, 0}) * axis::forward;
        placeProp(p.world, &p.parent.transform(), Prop::Bench, c + out * 6.5f + Vec3(0, top, 0),
                  yaw + 180);
        const Vec3 corner = fromEulerDegrees({0, yaw + 45, 0}) * axis::forward * (inner * 0.6f);
        placeProp(p.world, &p.parent.transform(), Prop::Tree, c + corner + Vec3(0, top, 0), 0);
    }
}

// Blocks left open: away from the missions' blocks, drawn from the seed.
std::vector<std::pair<int, int>> openBlocks(const CityLayout& l, Random& random) {
    std::vector<std::pair<int, int>> candidates;
    for (int i = 0; i < l.blocksX; ++i)
        for (int j = 0; j < l.blocksZ; ++j)
            if (!missionBlock(l, i, j)) candidates.emplace_back(i, j);
    std::vector<std::pair<int, int>> out;
    while (static_cast<int>(out.size()) < l.openBlocks && !candidates.empty()) {
        const auto k =
            static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())));
        out.push_back(candidates[k]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return out;
}

// Zebra crossings on each street leaving a junction, the centre line of two-way streets and
// arrows on one-way ones.
void paintStreets(Pieces& p, const CityLayout& l, const Looks& looks,
                  const std::vector<StreetLine>& streets, CityMap& map) {
    const float half = l.streetWidth * 0.5f;
    const float from = half + 0.5f;  // the strip starts just past the junction's square
    for (const StreetLine& s : streets) {
        const Vec3 d = glm::normalize(s.to - s.from);
        const Vec3 across(-d.z, 0, d.x);
        const bool alongX = std::abs(d.x) > 0.5f;
        for (const Vec3& end : {s.from, s.to}) {
            const Vec3 inward = end == s.from ? d : -d;
            const Vec3 c = end + inward * (from + kCrossingDepth * 0.5f) + Vec3(0, 0.01f, 0);
            const Vec3 size = alongX ? Vec3(kCrossingDepth, 0.02f, l.streetWidth)
                                     : Vec3(l.streetWidth, 0.02f, kCrossingDepth);
            solidBox(p, "crossing", c, size, looks.asphalt, city_layer::Crossing);
            map.crossings.push_back(c);
            // White bars across the strip, 0.6 m wide with 0.6 m between.
            for (float t = -half + 0.9f; t < half - 0.5f; t += 1.2f) {
                const Vec3 bar = c + across * t + Vec3(0, 0.011f, 0);
                paintBox(p, "zebra", bar,
                         alongX ? Vec3(kCrossingDepth, 0.005f, 0.6f)
                                : Vec3(0.6f, 0.005f, kCrossingDepth),
                         looks.paint);
            }
        }
        // The centre line between the crossings of a two-way street; arrows the way a one-way
        // street runs, one in each half of the road.
        const float length = glm::length(s.to - s.from) - 2 * (from + kCrossingDepth);
        const Vec3 mid = (s.from + s.to) * 0.5f + Vec3(0, 0.012f, 0);
        if (s.twoWay && length > 0) {
            paintBox(p, "laneLine", mid,
                     alongX ? Vec3(length, 0.005f, 0.15f) : Vec3(0.15f, 0.005f, length),
                     looks.paint);
        } else if (!s.twoWay) {
            // Yaw turns the arrow's length (its local x) onto the street's direction.
            const float yaw = glm::degrees(std::atan2(-d.z, d.x));
            for (float side : {-0.25f, 0.25f}) {
                const Vec3 at = mid + across * (side * l.streetWidth);
                paintBox(p, "oneWayArrow", at, {3.0f, 0.005f, 0.35f}, looks.paint, yaw);
                for (float wing : {-45.0f, 45.0f})
                    paintBox(
                        p, "oneWayArrow",
                        at + d * 1.1f - fromEulerDegrees({0, yaw + wing, 0}) * Vec3(0.45f, 0, 0),
                        {1.2f, 0.005f, 0.35f}, looks.paint, yaw + wing);
            }
        }
    }
}

// A city wider than this would take seconds to load and its far side would lose float
// precision; fewer blocks keep it within.
constexpr float kMaxCitySide = 1200;

CityLayout fitted(const CityLayout& asked, Log& log) {
    CityLayout l = asked;
    while (l.span() > kMaxCitySide && l.blocksX > 1)
        --l.blocksX;
    while (l.depth() > kMaxCitySide && l.blocksZ > 1)
        --l.blocksZ;
    if (l.blocksX != asked.blocksX || l.blocksZ != asked.blocksZ)
        log.warn(
            "City: {} x {} blocks would span {:.0f} x {:.0f} m, more than {:.0f}; building {} x {}",
            asked.blocksX, asked.blocksZ, asked.span(), asked.depth(), kMaxCitySide, l.blocksX,
            l.blocksZ);
    return l;
}

}  // namespace

CityMap buildCityMap(World& world, const CityLayout& asked) {
    const CityLayout l = fitted(asked, world.log());
    CityMap map;
    GameObject& root = world.createObject("city");
    map.root = &root;
    Pieces p{world, root};
    const Looks looks;
    world.ensureSystem<physics::PhysicsWorld>();

    // Afternoon sun from the south-west, a blue-grey sky light and haze over the far streets.
    GameObject& sun = world.createObject("sun", &root.transform());
    sun.transform().setEulerAngles({50, 35, 0});
    sun.addComponent<render::Light>(Vec3(1.0f, 0.95f, 0.85f), 1.1f);
    auto& look = world.ensureSystem<render::RenderScene>().settings();
    look.ambientColour = {0.38f, 0.42f, 0.50f};
    look.fog = render::FogMode::Linear;
    look.fogStart = 80;
    look.fogEnd = 420;

    const float west = l.origin.x - l.span() * 0.5f;
    const float east = l.origin.x + l.span() * 0.5f;
    const float south = l.origin.z - l.depth() * 0.5f;
    const float north = l.origin.z + l.depth() * 0.5f;
    const float road = l.origin.y;
    const float top = road + l.pavementHeight;
    map.streetArea = {{west, road, south}, {east, road, north}};

    // The road under the whole grid, its top at street level.
    // Cut under the blocks' middles, so no seam crosses a street.
    std::vector<float> xs{west}, zs{south};
    for (int i = 0; i < l.blocksX; ++i)
        xs.push_back(l.blockCentre(i, 0).x);
    for (int j = 0; j < l.blocksZ; ++j)
        zs.push_back(l.blockCentre(0, j).z);
    xs.push_back(east);
    zs.push_back(north);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j)
            solidBox(p, "street",
                     {(xs[i] + xs[i + 1]) * 0.5f, road - 0.5f, (zs[j] + zs[j + 1]) * 0.5f},
                     {xs[i + 1] - xs[i], 1, zs[j + 1] - zs[j]}, looks.asphalt, city_layer::Road);
    // Pavement round the outer streets (the north side is the river's quay).
    const float ringW = west - kRing;
    const float ringE = east + kRing;
    tiledBox(p, "ringSouth", {l.origin.x, top - 0.5f, south - kRing * 0.5f},
             {ringE - ringW, 1, kRing}, looks.pavement, city_layer::Pavement);
    for (float x : {west - kRing * 0.5f, east + kRing * 0.5f})
        tiledBox(p, "ringSide", {x, top - 0.5f, (south + north) * 0.5f}, {kRing, 1, north - south},
                 looks.pavement, city_layer::Pavement);

    Random random(l.seed);
    const auto open = openBlocks(l, random);
    std::string parkName = "none";
    for (int i = 0; i < l.blocksX; ++i)
        for (int j = 0; j < l.blocksZ; ++j) {
            const Vec3 c = l.blockCentre(i, j);
            solidBox(p, "pavement" + id(i, j), c + Vec3(0, l.pavementHeight * 0.5f, 0),
                     {l.blockSize, l.pavementHeight, l.blockSize}, looks.pavement,
                     city_layer::Pavement);
            const auto at = std::find(open.begin(), open.end(), std::make_pair(i, j));
            if (at == open.begin()) {
                buildPark(p, l, looks, i, j);
                parkName = "park" + id(i, j);
                map.parkCentre = c + Vec3(0, top, 0);
            } else if (at != open.end()) {
                buildSquare(p, l, looks, i, j);
            } else {
                buildBuildings(p, l, looks, random, i, j);
            }
        }
    // Without a park the middle junction is the open ground others can go to.
    if (open.empty()) map.parkCentre = l.crossing(l.blocksX / 2, l.blocksZ / 2);
    if (static_cast<int>(open.size()) < l.openBlocks)
        world.log().warn(
            "City: {} open blocks asked, {} left open: the rest stand round the "
            "missions' streets",
            l.openBlocks, open.size());
    placeStreetProps(world, l, &root.transform());

    // Traffic loops on every street, and the paint that shows their lanes.
    const std::vector<city::StreetLoop> loops = city::streetLoops(l, random);
    GameObject& network = world.createObject("streets", &root.transform());
    for (const city::StreetLoop& loop : loops) {
        GameObject& holder = world.createObject(loop.name, &network.transform());
        city::layLoop(world, holder.transform(), loop.corners, l.nodeSpacing, l.streetWidth * 0.25f,
                      loop.oneWay, map.pathNodeCount);
    }
    map.streets = city::streetLines(l, loops);
    paintStreets(p, l, looks, map.streets, map);

    const city::River river = city::buildRiver(p, l, north, ringW, ringE);
    map.waterPathStart = river.pathStart;
    map.waterLevel = river.waterLevel;
    map.pathNodeCount += river.pathNodes;

    // Invisible walls and a ceiling round the playable area.
    const float ceiling = road + std::max(120.0f, l.maxHeight + 40);
    map.bounds = {{ringW, river.bedLevel, south - kRing}, {ringE, ceiling, river.farEdge}};
    const Vec3 lo = map.bounds.min;
    const Vec3 hi = map.bounds.max;
    const float h = hi.y - lo.y + 2 * kWall;
    const float midY = (lo.y + hi.y) * 0.5f;
    const Vec3 mid = (lo + hi) * 0.5f;
    const Vec3 size = hi - lo;
    city::invisibleBox(p, "boundaryWest", {lo.x - kWall * 0.5f, midY, mid.z},
                       {kWall, h, size.z + 2 * kWall}, city_layer::Boundary);
    city::invisibleBox(p, "boundaryEast", {hi.x + kWall * 0.5f, midY, mid.z},
                       {kWall, h, size.z + 2 * kWall}, city_layer::Boundary);
    city::invisibleBox(p, "boundarySouth", {mid.x, midY, lo.z - kWall * 0.5f},
                       {size.x + 2 * kWall, h, kWall}, city_layer::Boundary);
    city::invisibleBox(p, "boundaryNorth", {mid.x, midY, hi.z + kWall * 0.5f},
                       {size.x + 2 * kWall, h, kWall}, city_layer::Boundary);
    city::invisibleBox(p, "boundaryCeiling", {mid.x, hi.y + kWall * 0.5f, mid.z},
                       {size.x + 2 * kWall, kWall, size.z + 2 * kWall}, city_layer::Boundary);

    // A floor under all of it at the river bed's depth, should anything slip between pieces.
    solidBox(p, "underFloor", {mid.x, lo.y - 0.5f, mid.z}, {size.x, 1, size.z}, looks.land,
             city_layer::Ground);

    // The land out to the horizon round the playable area, drawn only: nothing goes there,
    // and a collider thousands of metres wide answers rays centimetres off.
    const float waterSouth = north + 6;
    const float waterNorth = waterSouth + l.riverWidth;
    const float landTop = road - 0.05f;
    auto land = [&](float x0, float x1, float z0, float z1) {
        paintBox(p, "land", {(x0 + x1) * 0.5f, landTop - 0.5f, (z0 + z1) * 0.5f},
                 {x1 - x0, 1, z1 - z0}, looks.land);
    };
    land(-kHorizon, kHorizon, -kHorizon, lo.z);
    land(-kHorizon, lo.x, lo.z, waterSouth);
    land(hi.x, kHorizon, lo.z, waterSouth);
    land(-kHorizon, lo.x, waterNorth, kHorizon);
    land(hi.x, kHorizon, waterNorth, kHorizon);
    land(lo.x, hi.x, hi.z, kHorizon);

    // Walkers' navigation: the street surfaces and buildings only, at a cell coarse enough to
    // build the whole city in a blink.
    auto& nav = world.ensureSystem<nav::NavigationWorld>();
    nav::NavigationSettings settings = nav.settings();
    settings.geometryLayers = kCityNavigationLayers;
    settings.mesh.cellSize = 0.6f;
    nav.setSettings(settings);
    world.log().debug("City of {} x {} blocks: {} streets, {} crossings, {} path nodes, park '{}'",
                      l.blocksX, l.blocksZ, map.streets.size(), map.crossings.size(),
                      map.pathNodeCount, parkName);
    return map;
}

CityMap buildSharedCity(World& world) {
    Log& log = world.log();
    const nlohmann::json data = loadData(kCityMapFile, log);
    return buildCityMap(world, cityLayoutFrom(data, log, kCityMapFile));
}

}  // namespace scenes
