// Leaving the game pauses a running level and its sound; only the player's resume brings
// them back.
#include <gtest/gtest.h>

#include "career_fixture.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "game/flow/focus_pause.h"
#include "game/state/global_script.h"

using namespace careertest;

namespace {

// FocusPause is not part of the career scene the fixture builds, so the constructor adds it to the
// existing controller object, and one frame runs before a test sends its first focus event.
class FocusPauseTest : public ::testing::Test {
  protected:
    FocusPauseTest() {
        f.object("controller").addComponent<game::flow::FocusPause>();
        f.run(kFrame);
    }
    // CurrStatement is static and outlives the fixture, so it goes back to 0 for the next test in
    // the process.
    ~FocusPauseTest() override { game::state::Global_Script::CurrStatement = 0; }
    // The event enters through Input, and three frames then run so the checks see the settled
    // result.
    void focus(bool on) {
        f.world.ensureSystem<input::Input>().feedEvent(input::InputEvent::focus(on));
        f.run(kFrame * 3);
    }
    audio::AudioSystem& audio() { return f.world.ensureSystem<audio::AudioSystem>(); }

    CareerFixture f{1, 1};
};

TEST_F(FocusPauseTest, LosingFocusPausesTheLevelAndItsSoundUntilResume) {
    // Asked for before the focus is lost, so the audio system already exists when the pause has to
    // reach it.
    audio();
    focus(false);
    EXPECT_EQ(f.world.time().timeScale, 0.0f);
    EXPECT_TRUE(f.object("pausePanel").activeSelf());
    EXPECT_TRUE(audio().paused());
    focus(true);
    EXPECT_EQ(f.world.time().timeScale, 0.0f) << "coming back does not resume by itself";
    EXPECT_TRUE(audio().paused());
    f.controller().resumeButton();
    f.run(kFrame * 2);
    EXPECT_EQ(f.world.time().timeScale, 1.0f);
    EXPECT_FALSE(audio().paused());
}

TEST_F(FocusPauseTest, AFailedLevelKeepsItsPanel) {
    // The failure comes first: losing focus afterwards must not lay the pause panel over the fail
    // panel.
    f.controller().failFunction();
    focus(false);
    EXPECT_TRUE(f.object("failPanel").activeSelf());
    EXPECT_FALSE(f.object("pausePanel").activeSelf());
}

}  // namespace
