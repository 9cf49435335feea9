#pragma once
// Words by the HUD's bars (stamina, health, fire), shown with the shape-cue choice, so the
// bars read apart without telling their colours apart.

namespace engine {
class World;
}

namespace game::flow {

// Shows or hides the words on the bars of the scene; bars the scene lacks are skipped.
void showBarCues(engine::World& world, bool on);

}  // namespace game::flow
