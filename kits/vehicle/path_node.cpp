#include "kits/vehicle/path_node.h"

#include "engine/core/game_object.h"

namespace kits::vehicle {

engine::Vec3 PathNode::position() const {
    return transform().position();
}

void PathNode::link(PathNode& a, PathNode& b) {
    a.next = engine::Ref<PathNode>(b);
    b.previous = engine::Ref<PathNode>(a);
}

}  // namespace kits::vehicle
