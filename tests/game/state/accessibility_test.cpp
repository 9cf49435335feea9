// The accessibility choices: how a button's press and release become an action, what an
// absent or odd stored value means, and that switching large text never compounds.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/reading_size.h"
#include "game/state/accessibility.h"
#include "kits/camera/motion_comfort.h"
#include "kits/markers/screen_marker.h"

using namespace game::state;

// Checks how stored choices become behaviour in the controls, the kits and the text size.
// HoldOrToggle takes one frame's press and release edges with the mode and carries its on state to
// the next frame, so updates must come in frame order. Reading the choices from a store gives what
// is stored now, while reading them from a world gives what applyAccessibility last put in force.
// A changed preference therefore has no effect on a world until it is applied.
TEST(HoldOrToggle, PressesAndReleasesBecomeOnAndOffByMode) {
    // Edges per frame: {pressed, released}; `on` after each frame.
    struct Frame {
        // Both inputs are edges: a button that is merely kept down gives false for each.
        bool pressed, released, on;
    };
    const struct {
        const char* name;
        PressMode mode;
        std::vector<Frame> frames;
    } cases[] = {
        {"held: on while down",
         PressMode::Hold,
         {{true, false, true}, {false, false, true}, {false, true, false}, {false, false, false}}},
        {"held: a press and release in one frame end at once",
         PressMode::Hold,
         {{true, true, false}}},
        {"toggled: one tap keeps it on, the next ends it",
         PressMode::Toggle,
         {{true, false, true},
          {false, true, true},
          {false, false, true},
          {true, false, false},
          {false, true, false}}},
        {"toggled: a tap inside one frame still flips it",
         PressMode::Toggle,
         {{true, true, true}, {true, true, false}}},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no state leaks between cases, while the frames within a
        // case build on each other.
        HoldOrToggle press;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(press.update(f.pressed, f.released, c.mode), f.on)
                << c.name << ", frame " << i;
        }
    }
    HoldOrToggle toggled;
    toggled.update(true, false, PressMode::Toggle);
    toggled.reset();
    EXPECT_FALSE(toggled.on());
    // After a reset the next tap starts it again rather than ending it.
    EXPECT_TRUE(toggled.update(true, false, PressMode::Toggle));
}

TEST(Accessibility, AbsentKeysKeepTheGamesOwnWayAndOnlyOneMeansOn) {
    engine::MemoryPreferenceStore store;
    Accessibility a = readAccessibility(store);
    EXPECT_EQ(a.sprint, PressMode::Hold);
    EXPECT_EQ(a.hose, PressMode::Hold);
    // Fly differs from the others: its default is a toggle, so a missing key cannot simply be read
    // as 0.
    EXPECT_EQ(a.fly, PressMode::Toggle);
    EXPECT_FALSE(a.instantText || a.largeText || a.shapeCues || a.reduceMotion);

    store.setInt(prefs::kSprintToggle, 1);
    // An explicit 0 moves Fly away from its toggle default, which shows that stored and absent are
    // kept apart.
    store.setInt(prefs::kFlyToggle, 0);
    store.setInt(prefs::kHoseToggle, 7);  // not 1: held, as a damaged value should be
    store.setInt(prefs::kInstantText, 1);
    store.setInt(prefs::kShapeCues, -1);
    a = readAccessibility(store);
    EXPECT_EQ(a.sprint, PressMode::Toggle);
    EXPECT_EQ(a.fly, PressMode::Hold);
    EXPECT_EQ(a.hose, PressMode::Hold);
    EXPECT_TRUE(a.instantText);
    EXPECT_FALSE(a.shapeCues);
    EXPECT_EQ(pressModeOf(a, "Sprint"), PressMode::Toggle);
    EXPECT_EQ(pressModeOf(a, "Fly"), PressMode::Hold);
    // A name that has no choice of its own falls back to Hold.
    EXPECT_EQ(pressModeOf(a, "Jump"), PressMode::Hold);
}

TEST(Accessibility, ChoicesReachTheKitsWhenAppliedNotBefore) {
    engine::World world;
    EXPECT_FALSE(readAccessibility(world).reduceMotion);
    world.prefs().setInt(prefs::kReduceMotion, 1);
    world.prefs().setInt(prefs::kShapeCues, 1);
    // The hero's controls read the choices every frame from what was last applied.
    EXPECT_FALSE(readAccessibility(world).reduceMotion);
    applyAccessibility(world);
    EXPECT_TRUE(readAccessibility(world).reduceMotion);
    // Applying also passes the choices on to the camera and marker systems, which are checked here
    // directly.
    EXPECT_TRUE(world.ensureSystem<kits::camera::MotionComfort>().reduceMotion);
    EXPECT_TRUE(world.ensureSystem<kits::markers::ScreenMarkers>().shapeCues());
}

TEST(ReadingSize, LargeTextScalesTheDesignedSizeAndSwitchingBackRestoresIt) {
    engine::World world;
    auto& text = world.createObject("line").addComponent<engine::ui::Text>();
    text.setFontSize(30);
    // Large is asked for twice in each round: scaling the current size instead of the designed 30
    // would give 30 * kLargeTextScale * kLargeTextScale on the second call. The rounds would also
    // bring out a size that drifts when switched back.
    for (int round = 0; round < 3; ++round) {
        game::flow::sizeForReading(text, true);
        EXPECT_FLOAT_EQ(text.fontSize(), 30 * kLargeTextScale) << round;
        game::flow::sizeForReading(text, true);
        EXPECT_FLOAT_EQ(text.fontSize(), 30 * kLargeTextScale) << round;
        game::flow::sizeForReading(text, false);
        EXPECT_FLOAT_EQ(text.fontSize(), 30) << round;
    }
}
