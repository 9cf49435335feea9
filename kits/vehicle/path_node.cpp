/*
 * Keeps the junction map in step with the path nodes: linking two nodes, or enabling or disabling
 * one, marks the map dirty so that its next question finds the junctions anew; a world without a
 * map is passed over.
 */
#include "kits/vehicle/path_node.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "kits/vehicle/junction_map.h"

namespace kits::vehicle {

engine::Vec3 PathNode::position() const {
    return transform().position();
}

void PathNode::link(PathNode& a, PathNode& b) {
    a.next = engine::Ref<PathNode>(b);
    b.previous = engine::Ref<PathNode>(a);
    if (auto* junctions = a.world().system<JunctionMap>()) junctions->markDirty();
}

void PathNode::onEnable() {
    if (auto* junctions = world().system<JunctionMap>()) junctions->markDirty();
}

void PathNode::onDisable() {
    if (auto* junctions = world().system<JunctionMap>()) junctions->markDirty();
}

}  // namespace kits::vehicle
