#pragma once
// The career scene ("CareerMode"): a few city blocks, the hero with his camera, the career
// controller with every panel, bar, button and text it drives, the statement panel, the
// eight start points, and each level's contents. Positions and texts come from
// data/career/career.json and data/career/statements.json.

namespace engine {
class World;
}

namespace scenes {

void buildCareerScene(engine::World& world);

}  // namespace scenes
