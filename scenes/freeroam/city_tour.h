#pragma once
// The city tour behind the free-roam panels: while the pause panel or a mission's opening
// statement is up, the main camera leaves the hero and tours the first five start points;
// when the panel closes the orbit camera has the hero again. A camera another shot has taken
// (a cut scene's follow camera) is left alone.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class World;
}
namespace game::flow {
class Game_Controller;
class Statement;
}  // namespace game::flow
namespace game::player {
class targetSwitching;
}
namespace kits::camera {
class SmoothFollow;
}
namespace kits::behaviour {
class OrbitCamera;
}

namespace scenes {

class CityTour : public engine::Component {
  public:
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> statementPanel;
    // Up only while a mission's opening statement is typed, not its later steps.
    engine::Ref<engine::GameObject> openingText;
    engine::Ref<game::player::targetSwitching> tour;
    engine::Ref<kits::camera::SmoothFollow> follow;
    engine::Ref<kits::behaviour::OrbitCamera> orbit;

    bool touring() const { return mTouring; }
    void onFrame() override;
    void onDisable() override;

  private:
    bool panelUp() const;
    void begin();
    void end();

    bool mTouring = false;
    bool mOrbitWasOn = false;
};

// Puts the tour on the main camera of the controller's camera rig; nothing when there is none.
void buildCityTour(engine::World& world, game::flow::Game_Controller& controller,
                   game::flow::Statement& statement);

}  // namespace scenes
