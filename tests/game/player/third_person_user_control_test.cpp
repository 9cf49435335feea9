/*
 * Checks how sticks, buttons and the camera turn into the hero's move vector and into requests for
 * a jump, a swing, a roll or a sprint. Some tests call moveVector directly with stick values;
 * others feed the kit or the script source and step the world, so that the frame hook latches a
 * press and a later physics step uses it up. The camera's yaw decides what forward means: +Z at 0
 * and +X at 90 degrees. The sprint tests also drive canSprint, a static that outlives a scene, and
 * leave it true when they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "game/state/accessibility.h"
#include "kits/behaviour/behaviour_manager.h"
#include "third_person_character_scene.h"

namespace heroscene {
namespace {

// One stick position with the vector it must give; the name also becomes the name of the test.
struct MoveCase {
    const char* name;
    CharacterCameraMode mode;
    float h, v;
    bool sprint;
    Vec3 expected;  // in world space, with the camera looking along +X
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class MoveVector : public testing::TestWithParam<MoveCase> {};

// The camera looks along world +X, so "stick forward" is +X and "stick right" is -Z.
TEST_P(MoveVector, FollowsTheModeAndTheCamera) {
    const MoveCase& c = GetParam();
    HeroScene scene;
    scene.mainCamera(90);
    // The camera is made before this first step, so the control finds it when it starts up.
    scene.step();
    scene.character->CameraMode = c.mode;
    const Vec3 move = scene.control->moveVector(c.h, c.v, c.sprint);
    EXPECT_NEAR(move.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(move.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(move.z, c.expected.z, 1e-4f);
}

// Adventure mode scales a full stick to 0.75 and leaves length 1 to the sprint, which ignores the
// stick. Standard mode passes the stick through, so a full diagonal gives (1, 0, -1), of length
// 1.41, and is not shortened here.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveVector,
    testing::Values(
        MoveCase{"AdventureFullStickIsThreeQuarters",
                 CharacterCameraMode::Adventure,
                 0,
                 1,
                 false,
                 {0.75f, 0, 0}},
        MoveCase{"AdventureSideways", CharacterCameraMode::Adventure, 1, 0, false, {0, 0, -0.75f}},
        MoveCase{"AdventureSprintRunsAlongTheCameraAtRest",
                 CharacterCameraMode::Adventure,
                 0,
                 0,
                 true,
                 {1, 0, 0}},
        MoveCase{"AdventureSprintIgnoresTheStick",
                 CharacterCameraMode::Adventure,
                 1,
                 -1,
                 true,
                 {1, 0, 0}},
        MoveCase{"StandardFullStickIsOne", CharacterCameraMode::Standard, 0, 1, false, {1, 0, 0}},
        MoveCase{
            "StandardSprintChangesNothing", CharacterCameraMode::Standard, 0, 1, true, {1, 0, 0}},
        MoveCase{
            "StandardDiagonalIsNotScaled", CharacterCameraMode::Standard, 1, 1, false, {1, 0, -1}},
        MoveCase{"ZeroStick", CharacterCameraMode::Standard, 0, 0, false, {0, 0, 0}}),
    [](const testing::TestParamInfo<MoveCase>& testCase) {
        // The test framework accepts letters, digits and underscores in these names and wants no
        // two alike, so a new case needs a name of its own without spaces.
        return std::string(testCase.param.name);
    });

TEST(MoveVector, CrawlModeKeepsTheLastVector) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.step();
    // A vector that the stick and sprint passed below could not produce, so getting it back shows
    // that the input was left out.
    scene.control->m_Move = Vec3(0.3f, 0, 0.4f);
    scene.character->CameraMode = CharacterCameraMode::Crawller;
    EXPECT_EQ(scene.control->moveVector(1, 1, true), Vec3(0.3f, 0, 0.4f));
}

TEST(MoveVector, ALongVectorIsNormalisedBeforeTheTurnAndForwardAmounts) {
    HeroScene scene;
    scene.mainCamera(0);
    // Standard mode keeps the stick unscaled; in Adventure mode the vector would come out at 0.75
    // of this length.
    scene.character->CameraMode = CharacterCameraMode::Standard;
    scene.settle();
    scene.kit().setAxis("HorizontalJoystick", 1);
    scene.kit().setAxis("VerticalJoystick", 1);
    scene.step();
    // The camera and the hero both face +Z: the stick points 45 degrees to his right.
    EXPECT_NEAR(glm::length(scene.control->m_Move), std::sqrt(2.0f), 1e-4f);
    // The vector (1, 0, 1) is cut to length 1, giving 0.707 forward and 0.707 to the side, an
    // angle of 45 degrees. Without the cut the forward amount would be 1.
    EXPECT_NEAR(scene.character->m_TurnAmount, kPi / 4, 1e-3f);
    EXPECT_NEAR(scene.character->m_ForwardAmount, std::sqrt(0.5f), 1e-3f);
}

TEST(MoveVector, AZeroVectorNeitherTurnsNorAdvancesTheStepCycle) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    // Cycle and yaw are taken after settling, so whatever coming to rest does to them is not
    // counted against the idle half second.
    const float cycle = scene.character->m_StepCycle;
    const float yaw = scene.hero->transform().eulerAngles().y;
    scene.run(0.5);
    EXPECT_EQ(scene.character->m_TurnAmount, 0);
    EXPECT_EQ(scene.character->m_ForwardAmount, 0);
    EXPECT_EQ(scene.character->m_StepCycle, cycle);
    EXPECT_NEAR(scene.hero->transform().eulerAngles().y, yaw, 1e-3f);
}

TEST(UserControl, WithoutAMainCameraWarnsAndUsesTheWorldAxes) {
    HeroScene scene;
    // No camera has been added, and the first step is where the control looks for one and logs the
    // warning.
    scene.step();
    EXPECT_TRUE(scene.world.log().contains(
        "Warning: no main camera found. Third person character needs a Camera tagged "
        "\"MainCamera\", for camera-relative controls."));
    scene.character->CameraMode = CharacterCameraMode::Standard;
    // With the world axes, right is +X and forward is +Z, so stick (1, 0.5) maps straight to (1,
    // 0, 0.5).
    EXPECT_EQ(scene.control->moveVector(1, 0.5f, false), Vec3(1, 0, 0.5f));
}

TEST(UserControl, KeyboardModeReadsTheEngineAxes) {
    HeroScene scene;
    scene.mainCamera(0);
    // The scene's constructor chose touch control, so keyboard mode has to be set here.
    scene.control->controlMode = ThirdPersonUserControl::kKeyboard;
    scene.character->CameraMode = CharacterCameraMode::Standard;
    scene.script.setAxis("Vertical", 1);
    scene.kit().setAxis("HorizontalJoystick", 1);  // the touch stick is not read
    scene.step(2);
    EXPECT_NEAR(scene.control->v, 1, 1e-4f);
    EXPECT_EQ(scene.control->h, 0);
}

TEST(UserControl, ATouchJumpStaysLatchedUntilAStepUsesIt) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    ASSERT_TRUE(scene.character->m_IsGrounded);
    scene.kit().pressButton("Jump");
    scene.step();  // pressed is sampled; the frame hook latches it
    EXPECT_TRUE(scene.control->m_Jump);
    // The button goes up before the jump is carried out, so the latch alone carries the request
    // into the next step.
    scene.kit().releaseButton("Jump");
    scene.step();  // the next step jumps and clears it
    EXPECT_FALSE(scene.control->m_Jump);
    EXPECT_TRUE(scene.world.log().contains("check ground"));
    EXPECT_GT(scene.body().velocity().y, 5);
}

// The first press makes him jump; a second one while he is off the ground must lead to the swing
// and must not stay behind as another jump.
TEST(UserControl, HoldingJumpAgainInTheAirAsksForASwing) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    scene.kit().pressButton("Jump");
    // One step latches the jump and the next takes off, so he is already rising when the button is
    // let go.
    scene.step(2);
    scene.kit().releaseButton("Jump");
    scene.step(5);  // well into the air, past the take-off's cross-fade
    EXPECT_TRUE(scene.control->jumped);
    EXPECT_FALSE(scene.character->m_IsGrounded);
    scene.kit().pressButton("Jump");
    scene.step(2);
    // Asked for in the frame, taken by the next step: the rope shows and he swings.
    EXPECT_TRUE(scene.animator().currentStateInfo(0).isName("Swing"));
    EXPECT_TRUE(scene.hero->transform().find("Rope")->gameObject().activeSelf());
    EXPECT_FALSE(scene.control->m_Jump);
}

TEST(UserControl, ARollTappedWhileCrawlingIsDroppedNotKeptForTheLanding) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    // The mode is set by hand, without a wall, since the roll request depends on the mode alone
    // here.
    scene.character->CameraMode = CharacterCameraMode::Crawller;
    scene.kit().pressButton("Roll");
    scene.step();
    scene.kit().releaseButton("Roll");
    scene.step();
    EXPECT_FALSE(scene.character->Roll) << "the step that could not roll dropped it";
    // Back in a mode that can roll, a request that had survived would start the roll within these
    // three steps.
    scene.character->CameraMode = CharacterCameraMode::Standard;
    scene.step(3);
    EXPECT_FALSE(scene.animator().currentStateInfo(0).isName("stand_to_roll"));
}

TEST(UserControl, AnEmptyStaminaBarEndsTheSprintUntilItRefills) {
    HeroScene scene;
    scene.mainCamera(90);
    scene.settle();
    scene.character->CameraMode = CharacterCameraMode::Adventure;
    scene.kit().pressButton("Sprint");
    // Stands in for an empty stamina bar. With the stick at rest a refused sprint leaves nothing
    // to move him, so the vector must be zero.
    kits::behaviour::BehaviourManager::canSprint = false;
    scene.step();
    EXPECT_NEAR(glm::length(scene.control->m_Move), 0, 1e-4f) << "no stick, no sprint: he stands";
    // The button was never let go, so with a held sprint the refilled bar is enough to start it
    // again.
    kits::behaviour::BehaviourManager::canSprint = true;
    scene.step();
    EXPECT_NEAR(scene.control->m_Move.x, 1, 1e-4f) << "sprinting along the camera";
    scene.kit().releaseButton("Sprint");
}

TEST(UserControl, AToggledSprintRunsWithoutAFingerAndAnEmptyBarEndsItForGood) {
    HeroScene scene;
    // The preference has to be written first, because applyAccessibility is what puts it into
    // effect.
    scene.world.prefs().setInt(game::state::prefs::kSprintToggle, 1);
    game::state::applyAccessibility(scene.world);
    scene.mainCamera(90);
    scene.settle();
    scene.character->CameraMode = CharacterCameraMode::Adventure;
    kits::behaviour::BehaviourManager::canSprint = true;
    scene.kit().pressButton("Sprint");
    scene.step();
    // Two steps pass after the release, so the speed checked next cannot come from the button
    // still being down.
    scene.kit().releaseButton("Sprint");
    scene.step();
    scene.step();
    EXPECT_NEAR(scene.control->m_Move.x, 1, 1e-4f) << "one tap: still sprinting";
    // One step with an empty bar is enough to cancel the toggle. Unlike the held sprint above, it
    // stays off when the bar returns.
    kits::behaviour::BehaviourManager::canSprint = false;
    scene.step();
    kits::behaviour::BehaviourManager::canSprint = true;
    scene.step();
    EXPECT_NEAR(glm::length(scene.control->m_Move), 0, 1e-4f)
        << "the bar came back, but the sprint waits for the next tap";
    // A fresh press must switch it on again within a single step, which shows that the toggle was
    // cancelled and not blocked.
    scene.kit().pressButton("Sprint");
    scene.step();
    EXPECT_NEAR(scene.control->m_Move.x, 1, 1e-4f);
    scene.kit().releaseButton("Sprint");
}

}  // namespace
}  // namespace heroscene
