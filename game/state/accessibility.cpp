/*
 * Turns the stored accessibility keys into one struct and passes parts of it to the markers, the
 * camera and the bars. The cached copy is written only in refresh(), which the constructor, each
 * scene load and applyAccessibility go through, so a changed key has no effect until one of them
 * runs. Code that asks every frame reads the cache through the World overload of
 * readAccessibility.
 */
#include "game/state/accessibility.h"

#include "engine/core/preference_store.h"
#include "engine/core/world.h"
#include "game/flow/bar_cues.h"
#include "kits/camera/motion_comfort.h"
#include "kits/markers/screen_marker.h"

namespace game::state {

namespace {
// Only a stored 1 means Toggle; any other stored number means Hold. Presence is tested first
// because an absent key reads as 0, which would turn flight's Toggle default into Hold.
PressMode modeOf(const engine::PreferenceStore& store, std::string_view key, PressMode absent) {
    if (!store.hasKey(key)) return absent;
    return store.getInt(key) == 1 ? PressMode::Toggle : PressMode::Hold;
}
}  // namespace

Accessibility readAccessibility(const engine::PreferenceStore& store) {
    Accessibility a;
    a.sprint = modeOf(store, prefs::kSprintToggle, PressMode::Hold);
    a.hose = modeOf(store, prefs::kHoseToggle, PressMode::Hold);
    a.fly = modeOf(store, prefs::kFlyToggle, PressMode::Toggle);
    a.instantText = store.getInt(prefs::kInstantText) == 1;
    a.largeText = store.getInt(prefs::kLargeText) == 1;
    a.shapeCues = store.getInt(prefs::kShapeCues) == 1;
    a.reduceMotion = store.getInt(prefs::kReduceMotion) == 1;
    return a;
}

PressMode pressModeOf(const Accessibility& a, std::string_view button) {
    if (button == "Sprint") return a.sprint;
    if (button == "Hose") return a.hose;
    if (button == "Fly") return a.fly;
    return PressMode::Hold;
}

AccessibilitySettings::AccessibilitySettings(engine::World& world) : mWorld(world) {
    refresh();
}

void AccessibilitySettings::refresh() {
    mCurrent = readAccessibility(mWorld.prefs());
    mWorld.ensureSystem<kits::markers::ScreenMarkers>().setShapeCues(mCurrent.shapeCues);
    mWorld.ensureSystem<kits::camera::MotionComfort>().reduceMotion = mCurrent.reduceMotion;
    flow::showBarCues(mWorld, mCurrent.shapeCues);
}

// The reference is to the system's own copy, so its contents change at the next refresh().
const Accessibility& readAccessibility(engine::World& world) {
    return world.ensureSystem<AccessibilitySettings>().current();
}

void applyAccessibility(engine::World& world) {
    world.ensureSystem<AccessibilitySettings>().refresh();
}

bool HoldOrToggle::update(bool pressed, bool released, PressMode mode) {
    if (mode == PressMode::Toggle) {
        if (pressed) mOn = !mOn;
    } else {
        // A press and its release in one frame still count as a short hold that has ended.
        if (pressed) mOn = true;
        if (released) mOn = false;
    }
    return mOn;
}

}  // namespace game::state
