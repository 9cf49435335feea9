#pragma once
// The traffic's street network: closed loops of path nodes that together cover every street.
// Neighbouring street rows pair into rectangles joined at both ends, and so do neighbouring
// columns, so every corner is a right angle and row loops cross column loops at junctions;
// the kit finds those crossings from the nodes themselves. A few loops are one-way.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "scenes/city/city_builder.h"
#include "scenes/city/city_map.h"

namespace engine {
class Random;
class Transform;
class World;
}  // namespace engine

namespace scenes::city {

struct StreetLoop {
    std::string name;
    std::vector<engine::Vec3> corners;  // in driving order of the path, closed
    bool oneWay = false;
};

// The loops of the layout's grid; `random` picks which are one-way.
std::vector<StreetLoop> streetLoops(const CityLayout& layout, engine::Random& random);

// Lays a node at every corner and at most `spacing` apart between them, each linked to the
// next and the last to the first, with a small trigger sphere on the path-node layer. The
// nodes are children of `parent`; returns the first (null for fewer than two corners).
kits::vehicle::PathNode* layLoop(engine::World& world, engine::Transform& parent,
                                 const std::vector<engine::Vec3>& corners, float spacing,
                                 float laneWidth, bool oneWay, int& laid);

// Every street between neighbouring junctions, one-way when only one-way loops drive it.
std::vector<StreetLine> streetLines(const CityLayout& layout, const std::vector<StreetLoop>& loops);

}  // namespace scenes::city
