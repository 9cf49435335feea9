#pragma once
// The player's accessibility choices, kept in the preference store like every other setting.
// An absent key is the game's usual way: sprint and hose while held, flight toggled by a tap,
// statements typed at their normal size, colour cues alone, the camera's full motion.

#include <string_view>

#include "engine/core/system.h"

namespace engine {
class PreferenceStore;
class World;
}  // namespace engine

namespace game::state {

namespace prefs {
// 1 = a tap starts and a second tap ends; 0 = only while held.
inline constexpr std::string_view kSprintToggle = "SprintToggle";
inline constexpr std::string_view kHoseToggle = "HoseToggle";
// 1 (or absent) = a tap takes off and a second lands; 0 = flies only while held.
inline constexpr std::string_view kFlyToggle = "FlyToggle";
// 1 = statements and conversations appear whole at once instead of typed.
inline constexpr std::string_view kInstantText = "InstantText";
// 1 = statements and conversations in larger letters.
inline constexpr std::string_view kLargeText = "LargeText";
// 1 = markers and bars carry a shape and a word, not colour alone.
inline constexpr std::string_view kShapeCues = "ShapeCues";
// 1 = the cameras cut to their place instead of swinging after the hero.
inline constexpr std::string_view kReduceMotion = "ReduceMotion";
}  // namespace prefs

// How a button that starts and ends an action works.
enum class PressMode { Hold, Toggle };

struct Accessibility {
    PressMode sprint = PressMode::Hold;
    PressMode hose = PressMode::Hold;
    PressMode fly = PressMode::Toggle;
    bool instantText = false;
    bool largeText = false;
    bool shapeCues = false;
    bool reduceMotion = false;
};

// How much larger large text is.
inline constexpr float kLargeTextScale = 1.35f;

Accessibility readAccessibility(const engine::PreferenceStore& store);

// How the hero's kit button of this name works: "Sprint", "Hose" and "Fly" as chosen, any
// other held.
PressMode pressModeOf(const Accessibility& a, std::string_view button);

// The choices in force, read from the store when a scene is built (and when a settings screen
// says they changed), so the hero's controls ask every frame without reading the store.
class AccessibilitySettings : public engine::System {
  public:
    explicit AccessibilitySettings(engine::World& world);
    const Accessibility& current() const { return mCurrent; }
    // Reads the store again and passes what the kits act on (marker shapes, camera motion).
    void refresh();
    void sceneLoaded(engine::World&) override { refresh(); }

  private:
    engine::World& mWorld;
    Accessibility mCurrent;
};

// The choices in force in this world.
const Accessibility& readAccessibility(engine::World& world);
// After a setting changed: the game follows it from the next frame.
void applyAccessibility(engine::World& world);

// A button's press and release turned into an action that is on or off: held, it is on from
// press to release; toggled, each press flips it and releases do nothing.
class HoldOrToggle {
  public:
    // This frame's edges of the button; true when the action is on after them.
    bool update(bool pressed, bool released, PressMode mode);
    bool on() const { return mOn; }
    // The action was ended from elsewhere (the stamina ran out, the level ended).
    void reset() { mOn = false; }

  private:
    bool mOn = false;
};

}  // namespace game::state
