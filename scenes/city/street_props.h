#pragma once
// Street furniture along every block's pavement: lamps near the kerb with their arms over the
// street, trees between them and a bench on each side facing the road. Each prop is a model
// from data/assets/props/ with a static collider around its solid part (the pole, the trunk,
// the bench), so the hero bumps into them and can stand on a bench.

#include "scenes/city/city_builder.h"

namespace engine {
class Transform;
}

namespace scenes {

enum class Prop { Lamp, Tree, Bench };

// One prop standing at `at` (its foot), turned by `yaw` degrees.
void placeProp(engine::World& world, engine::Transform* parent, Prop prop, const engine::Vec3& at,
               float yaw);

struct StreetProps {
    float lampSpacing = 16;   // along a kerb, metres
    float kerbOffset = 0.6f;  // lamps and trees from the pavement's street edge
};

// Returns how many props were placed.
int placeStreetProps(engine::World& world, const CityLayout& layout,
                     engine::Transform* parent = nullptr, const StreetProps& props = {});

}  // namespace scenes
