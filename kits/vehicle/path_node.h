#pragma once
// Path nodes: points laid along the streets, each linked to its previous and next node, that
// traffic drives along. A node's lane width is how far a lane lies from the line between the
// nodes; "TwoWay" nodes carry a lane each side of the line, driven in opposite directions
// (left of the path's own direction, previous to next, is driven towards next), any other
// mode is one-way and always driven from a node to its next. Lanes are offset to the right
// of the path's own direction for lane side 2, to the left for 3, not at all for 1.
//
// The spawner finds nodes by their colliders, so laid nodes carry a small trigger sphere.
// Traffic finds where chains cross once (junction_map.h); a node coming or going makes it
// look again, so a node's links are set as it is laid.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace kits::vehicle {

class PathNode : public engine::Component {
  public:
    static constexpr const char* kTwoWay = "TwoWay";
    static constexpr const char* kOneWay = "OneWay";

    engine::Ref<PathNode> previous;
    engine::Ref<PathNode> next;
    float laneWidth = 3.5f;
    std::string mode = kTwoWay;

    bool twoWay() const { return mode == kTwoWay; }
    engine::Vec3 position() const;
    // Links a -> b (a.next = b, b.previous = a).
    static void link(PathNode& a, PathNode& b);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace kits::vehicle
