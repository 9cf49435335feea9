// The typewriter's timing and the start buttons.
#include <gtest/gtest.h>

#include "career_fixture.h"
#include "free_mode_fixture.h"

using namespace careertest;

namespace {
// Frames until the condition holds, counting from now.
template <class Pred>
long framesUntil(CareerFixture& f, Pred pred, long limit = 1000) {
    // The condition is tested before each frame, so 0 means it already held and n means it took n
    // frames. If it holds at none of the checks the result is -1, which equals no expected count
    // and fails the comparison.
    for (long i = 0; i < limit; ++i) {
        if (pred()) return i;
        f.world.frame(careertest::kFrame);
    }
    return -1;
}
}  // namespace

TEST(Statement, TypesHalfASecondLaterAtSevenHundredthsACharacterThenShowsItsButton) {
    CareerFixture f(3, 3);  // one frame has run: the bottom statement started then
    const std::string expected = "bottom 3";
    // Typing started in frame 1; character k lands at 0.5 + 0.07 k s after it.
    const long lastChar = framesUntil(f, [&] { return f.text("missionbottom") == expected; });
    // "bottom 3" has 8 characters, so the last is due at 0.5 + 0.56 = 1.06 s, or 63.6 frames, and
    // shows on frame 64. The 1e-6 keeps rounding noise from pushing a whole number of frames up by
    // one.
    EXPECT_EQ(lastChar, std::lround(std::ceil((0.5 + 0.07 * 8) * 60 - 1e-6)));
    EXPECT_FALSE(f.object("startBtnBottm").activeSelf());
    const long button = framesUntil(f, [&] { return f.object("startBtnBottm").activeSelf(); });
    EXPECT_EQ(button, 60) << "the button follows 1 s after the last character";
    EXPECT_EQ(f.text("levelnumber"), "MISSION 3");
}

TEST(Statement, AnEmptyTextShowsItsButtonAfterOneAndAHalfSeconds) {
    CareerFixture f(3, 3);
    // All eight entries are emptied so that the current mission's text is empty whichever it is,
    // and the statement is then started afresh. With nothing to type, the 0.5 s before typing and
    // the 1 s before the button remain: 90 frames.
    Statement::instance->bottomstatements.assign(8, "");
    Statement::instance->missionStatement();
    const long frames = framesUntil(f, [&] { return f.object("startBtnBottm").activeSelf(); });
    EXPECT_EQ(frames, 90);
}

TEST(Statement, BottomStartArmsTheLevelAndHandsControlBack) {
    CareerFixture f(3, 3);
    f.run(3);
    Statement::instance->startMissionBottom();
    EXPECT_TRUE(f.object("level3").activeSelf());
    EXPECT_TRUE(f.object("playerJoystick").activeSelf());
    EXPECT_FALSE(f.object("statementPanel").activeSelf());
    EXPECT_TRUE(f.world.log().contains("CheckControl"));
}

// The two halves differ in CurrStatement and in the button pressed: 0 with the bottom button
// brings up the phone panel and keeps the walking controls off, 8 with the head button gives the
// joystick back at once. Each half has its own fixture, gone before the next is built.
TEST(Statement, LevelZeroRingsThePhoneOnlyWhileNoHeadStatementWasShown) {
    {
        CareerFixture f(0, 0);
        game::state::Global_Script::CurrStatement = 0;
        Statement::instance->startMissionBottom();
        EXPECT_TRUE(f.world.log().contains("CheckLevel0"));
        EXPECT_TRUE(f.object("phoneCallPanel").activeSelf());
        EXPECT_FALSE(f.object("completeUI").activeSelf());
    }
    {
        CareerFixture f(0, 0);
        game::state::Global_Script::CurrStatement = 8;
        Statement::instance->startMissionHead();
        EXPECT_FALSE(f.object("phoneCallPanel").activeSelf());
        EXPECT_TRUE(f.object("playerJoystick").activeSelf());
        // CurrStatement is static, so it is put back for the tests that follow.
        game::state::Global_Script::CurrStatement = 0;
    }
}

TEST(Statement, InFreeRoamTheLabelNamesTheMissionWalkedIntoNotTheOneTheSceneStartedWith) {
    freetest::FreeFixture f;  // the scene started with mission index 0
    // Mission 0 comes last, so the label must also change back to the number the scene began with.
    // It also leaves the static CurrLevelPlay at 0.
    for (const int mission : {2, 5, 0}) {
        game::state::Global_Script::CurrLevelPlay = mission;
        Statement::instance->missionStatement();
        EXPECT_EQ(f.world.findIncludingInactive("levelnumber")->getComponent<ui::Text>()->text(),
                  "MISSION " + std::to_string(mission));
        // The label is right as soon as missionStatement returns; the text is typed and needs
        // about 64 frames.
        f.run(3);
        EXPECT_EQ(f.world.findIncludingInactive("missionbottom")->getComponent<ui::Text>()->text(),
                  "bottom " + std::to_string(mission));
    }
}
