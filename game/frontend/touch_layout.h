#pragma once
// The player's layout of the hero's on-screen controls: each control moved, resized and made
// more or less opaque, and the whole set mirrored for a left hand. Kept in the preference
// store ("TouchLeftHanded", and "TouchLayout.<control>.x" / ".y" in canvas units, ".size" and
// ".alpha" in percent), applied over the designed placement by every gameplay scene, and
// refused wherever two controls would overlap or one would reach under the screen's edge.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class PreferenceStore;
}  // namespace engine

namespace game::frontend {

struct ControlLayout {
    engine::Vec2 offset{0, 0};  // canvas units from the designed place (before mirroring)
    float size = 1;             // kMinSize .. kMaxSize of the designed size
    float opacity = 1;          // 0.2 .. 1 of the designed opacity
    bool operator==(const ControlLayout&) const = default;
};

struct TouchLayout {
    // Small enough for a big hand to spread out, never so small its word cannot be read.
    static constexpr float kMinSize = 0.85f, kMaxSize = 1.6f;
    static constexpr float kMinOpacity = 0.2f, kMaxOpacity = 1;
    // The controls a player may move, by object name under the hero's controls.
    static constexpr std::string_view kControls[] = {"WalkJoystick", "Jump", "Punch",
                                                     "Kick",         "Dock", "Sprint",
                                                     "flyingButton", "Roll", "kicking"};

    // Places kept for the mission's buttons: never moved, mirrored with the rest, and no
    // control may lie over them.
    static constexpr std::string_view kReserved[] = {"missionSlot0", "missionSlot1",
                                                     "missionSlot2"};
    // The mission's buttons, found by name in the scene, mirrored with the hero's controls.
    static constexpr std::string_view kMissionButtons[] = {"fireButton", "rescueButton",
                                                           "getInButton", "getOutButton"};

    bool leftHanded = false;
    std::map<std::string, ControlLayout, std::less<>> controls;

    ControlLayout of(std::string_view control) const;
    // As stored: offsets in whole canvas units, size and opacity in whole percent.
    TouchLayout rounded() const;
    static TouchLayout read(const engine::PreferenceStore& store);
    void write(engine::PreferenceStore& store) const;
    // Forgets every change: the designed layout, right-handed.
    static void reset(engine::PreferenceStore& store);
    bool operator==(const TouchLayout&) const = default;
};

// Places the controls under `root` (the hero's controls) by the layout, over the placement
// they were built with, which is remembered, so applying again never adds up. The crawling
// stick follows the walking stick.
void applyTouchLayout(engine::GameObject& root, const TouchLayout& layout);

// On the hero's controls in play: at the first frame, when the screen's size is known, a
// stored layout that no longer fits (another screen, a hand-edited store) gives way to the
// designed one, with a log line.
class TouchLayoutGuard : public engine::Component {
  public:
    void onStart() override;
};

// The first thing wrong with the controls under `root` as they stand: two overlapping, or
// one outside the screen less its 3 % edge; empty when the layout is playable.
std::string touchLayoutProblem(engine::GameObject& root);

}  // namespace game::frontend
