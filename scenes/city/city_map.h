#pragma once
// The city both gameplay scenes play in, generated from data/city/city.json: a grid of
// blocks with raised pavements, buildings of varied heights and footprints, an open park,
// zebra crossings at every junction, a river with quays and bridges along the north side,
// ground and sea out to the horizon, and invisible walls with a ceiling round the playable
// area. Traffic drives on path-node loops laid on every street and round the river.
//
// What others read of it: the layers below (walkers' navigation keeps to pavements and
// crossings, the spawner finds path nodes on their layer) and the CityMap returned by
// building it.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/bounds.h"
#include "game/state/layers.h"
#include "scenes/city/city_builder.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kits::vehicle {
class PathNode;
}

namespace scenes {

// The city's layers. Road, crossings and pavements (squares and the park too) walk and drive
// alike; navigation tells them apart by layer.
namespace city_layer {
inline constexpr int Road = game::layers::Road;                // asphalt between the kerbs
inline constexpr int Crossing = game::layers::Crossing;        // zebra strips over the road
inline constexpr int Pavement = game::layers::Pavement;        // pavements, park, quays
inline constexpr int PathNode = game::layers::PathNode;        // traffic nodes' trigger spheres
inline constexpr int Water = game::layers::Water;              // the river's surface
inline constexpr int Buildings = game::layers::CrawlerGround;  // climbable blocks
inline constexpr int Ground = game::layers::Ground;            // the land beyond the city
inline constexpr int Boundary = game::layers::Boundary;        // invisible walls, ceiling
}  // namespace city_layer

// The layers walkers' navigation is built from: the streets and the buildings that stand on
// them. Street furniture (on the default layer) is left to the walkers' own avoidance: it
// would double the mesh. The land beyond the walls, the river bed, the water, the walls and
// the nodes stay out.
inline constexpr unsigned kCityNavigationLayers =
    (1u << city_layer::Road) | (1u << city_layer::Crossing) | (1u << city_layer::Pavement) |
    (1u << city_layer::Buildings);

// One street between two junctions' far sides, along its centre line at street level.
struct StreetLine {
    engine::Vec3 from;
    engine::Vec3 to;
    float width = 0;     // kerb to kerb
    bool twoWay = true;  // one-way streets are driven from `from` to `to`
};

struct CityMap {
    // Where the hero may go: the walls stand on its sides, the ceiling at its top.
    engine::physics::Bounds bounds;
    // The street grid's own extent, at street level.
    engine::physics::Bounds streetArea;
    std::vector<StreetLine> streets;
    // Centres of the zebra crossings, one on each street leaving each junction.
    std::vector<engine::Vec3> crossings;
    // The first node of the closed water path; its parent object is tagged "Water".
    engine::Ref<kits::vehicle::PathNode> waterPathStart;
    engine::Vec3 parkCentre{0};
    float waterLevel = 0;
    engine::Ref<engine::GameObject> root;
    int pathNodeCount = 0;
};

// Builds the city of `layout` into the world (lights, fog, navigation layers included).
CityMap buildCityMap(engine::World& world, const CityLayout& layout);

// The shared city: data/city/city.json read with cityLayoutFrom, then built.
inline constexpr const char* kCityMapFile = "city/city.json";
CityMap buildSharedCity(engine::World& world);

}  // namespace scenes
