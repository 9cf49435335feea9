#pragma once
// The hero's on-screen controls, on the gameplay canvas, each named after the kit button or
// the field it is, so a script can `tap Jump`, `hold Sprint` or `axis VerticalJoystick 1`:
//   WalkJoystick    stick "HorizontalJoystick" / "VerticalJoystick" (shown on the ground)
//   CrawlJoystick   stick "HCrawlJoystick" / "VCrawlJoystick" (shown on walls)
//   Jump, Roll, Sprint, Dock, Punch, Kick   kit buttons of those names
//   flyingButton    kit button "Fly"
//   kicking         a plain button: the super kick
// Every stick and button also follows the keyboard and gamepad through the engine bindings
// of the same name. Holding Sprint tells the controller of the current mode, so a held
// sprint drains the stamina bar.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace engine::input {
class Input;
}

namespace scenes::hero {

// Relays the kit button's press and release to the active controller's CheckSprintYes and
// CheckSprintNo.
class SprintButton : public engine::Component {
  public:
    std::string buttonName = "Sprint";
    void onFrame() override;
};

// The grid the right thumb's controls sit on, from the bottom-right corner of the canvas:
// column 0 nearest the right edge, row 0 nearest the bottom; the centre of a slot of
// kSlotSize canvas units. Rows 0 and 1 hold the hero's eight buttons; row 2 and column 3
// beyond them are free for the buttons a mission adds (hose, get in, get out, rescue).
inline constexpr float kSlotSize = 110;
inline constexpr float kSlotPitch = 120;
inline constexpr float kButtonFont = 26;
engine::Vec2 controlSlot(int column, int row);

// Builds the controls under `canvas` and hands the joysticks and the fly button to the
// hero's ThirdPersonCharacter when there is one. Returns the root "HeroControls".
engine::GameObject& buildHeroControls(engine::World& world, engine::GameObject& canvas);

// Gives the joystick kit's four sticks keyboard and gamepad bindings (those of "Horizontal"
// and "Vertical") when the input has none of that name.
void ensureHeroBindings(engine::input::Input& input);

}  // namespace scenes::hero
