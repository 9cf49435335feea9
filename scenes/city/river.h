#pragma once
// The river along the city's north side: quays with railings, slipways up from the river bed,
// bridges carrying chosen streets over to the far bank, the water, solid only to boats, and a
// closed water path for boats under an object tagged "Water".

#include <vector>

#include "engine/core/ref.h"
#include "scenes/city/city_builder.h"
#include "scenes/city/city_pieces.h"

namespace kits::vehicle {
class PathNode;
}

namespace scenes::city {

struct River {
    float waterLevel = -3;
    float bedLevel = -5.5f;
    float farEdge = 0;  // z of the far bank's outer side
    engine::Ref<kits::vehicle::PathNode> pathStart;
    int pathNodes = 0;
};

// `southEdge` is the z where the street grid ends; `west`, `east` the playable sides.
River buildRiver(Pieces& pieces, const CityLayout& layout, float southEdge, float west, float east);

}  // namespace scenes::city
