/*
 * Plays the hero's jump, crouch, footsteps, blows and death in a small world and reads the outcome
 * back from his fields, his animator, the log and a recorded list of sounds. Tests on the whole
 * hero place a camera and let him settle on the floor before the action. A button pressed through
 * the joystick kit is noticed by the frame hook in one step and acted on by the physics step of
 * the next, which is why results are read after two steps. The choice of footstep clip is tested
 * on a bare walker whose fields are set by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/physics/capsule_collider.h"
#include "game/flow/career_game_play_manager.h"
#include "third_person_character_scene.h"

namespace heroscene {
namespace {

// ---- jumping ----

TEST(Jump, GroundCheckDistanceRunsThroughItsThreeValuesAndTheApexFollowsThePhysics) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    ThirdPersonCharacter& c = *scene.character;
    // Read before the jump, because the take-off and the climb overwrite the working distance; the
    // fall must bring back exactly this value.
    const float start = c.m_OrigGroundCheckDistance;
    ASSERT_EQ(start, scenes::hero::kHeroGroundCheckDistance);
    ASSERT_TRUE(c.m_IsGrounded);
    const float y0 = scene.hero->transform().position().y;

    // The first step latches the press and the second takes off, so the short distance of 0.1 can
    // be seen only now, before a rising step replaces it with 0.01.
    scene.kit().pressButton("Jump");
    scene.step();
    scene.kit().releaseButton("Jump");
    scene.step();
    EXPECT_EQ(c.m_GroundCheckDistance, 0.1f) << "right after the take-off";
    EXPECT_TRUE(scene.world.log().contains("check ground"));

    float apex = y0;
    bool rising = false;
    bool falling = false;
    // The limit of 200 steps is 4 seconds, so a hero who never lands fails the checks below
    // instead of hanging the test.
    for (int i = 0; i < 200 && !c.m_IsGrounded; ++i) {
        // The step decides by the velocity it starts with.
        const float vy = scene.body().velocity().y;
        scene.step();
        apex = std::max(apex, scene.hero->transform().position().y);
        // Leaves before the distance checks, so the step on which he lands counts as neither
        // rising nor falling.
        if (c.m_IsGrounded) break;
        if (std::abs(vy) < 0.1f) continue;  // the turn at the top
        if (vy > 0) {
            rising = true;
            EXPECT_EQ(c.m_GroundCheckDistance, 0.01f) << "rising, step " << i;
        } else {
            falling = true;
            EXPECT_EQ(c.m_GroundCheckDistance, start) << "falling, step " << i;
        }
    }
    // The checks inside the loop prove nothing if it ends too early; these two flags show that
    // both halves of the flight were really seen.
    EXPECT_TRUE(rising);
    EXPECT_TRUE(falling);
    EXPECT_TRUE(c.m_IsGrounded) << "he lands again";

    // v^2 / 2a, the airborne pull making the fall m_GravityMultiplier times gravity.
    const float expected =
        c.m_JumpPower * c.m_JumpPower / (2 * scene.gravity() * c.m_GravityMultiplier);
    // The apex is the highest of the heights sampled once a step, measured from where he stood at
    // rest, so it can miss the true top by a little; the 5 cm allow for that.
    EXPECT_NEAR(apex - y0, expected, 0.05f);
}

TEST(Jump, IsIgnoredWhileCrouching) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    // The crouch gets three steps to take hold before the jump is asked for, so the press meets a
    // hero who is already down.
    scene.script.holdKey(input::Key::C);
    scene.step(3);
    scene.kit().pressButton("Jump");
    scene.step(2);
    EXPECT_FALSE(scene.world.log().contains("check ground"));
    EXPECT_LT(scene.body().velocity().y, 1);
    // The latch outlives the press, so a request left set here could still fire once he stood up.
    EXPECT_FALSE(scene.control->m_Jump) << "the request is still cleared";
}

// ---- crouching ----

TEST(Crouch, UnderALowCeilingTheCapsuleStaysHalvedUntilThereIsHeadroom) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    // The standing height is taken before the crouch, and the halved sizes below are worked out
    // from it.
    auto* capsule = scene.hero->getComponent<physics::CapsuleCollider>();
    const float standing = capsule->height();

    scene.script.holdKey(input::Key::C);
    scene.step(3);
    EXPECT_FLOAT_EQ(capsule->height(), standing / 2);
    // Halving the centre along with the height keeps the feet in place: a capsule 1.6 tall would
    // become 0.8 tall with its centre at 0.4, and so still reach from 0 to 0.8.
    EXPECT_FLOAT_EQ(capsule->centre().y, standing / 4);
    EXPECT_TRUE(scene.animator().getBool("Crouch"));

    // The slab is 0.2 thick around y = 1.3, so its underside is at 1.2: above the halved capsule
    // but too low to stand under. It is added after the crouch so that it does not cut into the
    // standing capsule.
    GameObject& ceiling = scene.box("Ceiling", Vec3(0, 1.3f, 0), Vec3(4, 0.2f, 4), layer::Ground);
    scene.script.releaseKey(input::Key::C);
    scene.step(5);
    EXPECT_FLOAT_EQ(capsule->height(), standing / 2);
    EXPECT_TRUE(scene.character->m_Crouching);
    EXPECT_TRUE(scene.animator().getBool("Crouch"));

    // The key is already up, so losing the ceiling is the one change that lets him stand, without
    // any new input.
    ceiling.setActive(false);
    scene.step(3);
    EXPECT_FLOAT_EQ(capsule->height(), standing);
    EXPECT_FALSE(scene.character->m_Crouching);
    EXPECT_FALSE(scene.animator().getBool("Crouch"));
}

// ---- footsteps ----

struct FootstepCase {
    int clips;
    friend void PrintTo(const FootstepCase& c, std::ostream* os) { *os << c.clips << " clips"; }
};

// Carries nothing but the clip count; the test builds its own world.
class Footsteps : public testing::TestWithParam<FootstepCase> {};

TEST_P(Footsteps, TheClipJustPlayedIsNeverTheNext) {
    World world;
    auto& audio = world.ensureSystem<audio::AudioSystem>();
    GameObject& o = world.createObject("walker");
    auto& source = o.addComponent<audio::AudioSource>();
    auto& c = o.addComponent<ThirdPersonCharacter>();
    std::vector<audio::ClipPtr> clips;
    // The first four clips are footstep_1 to footstep_4 and later ones borrow other sounds: i = 4
    // gives hit_1 and i = 5 gives hit_2, so six clips are six different ones.
    for (int i = 0; i < GetParam().clips; ++i)
        clips.push_back(audio.clip(i < 4 ? "footstep_" + std::to_string(i + 1)
                                         : "hit_" + std::to_string(i - 3)));
    c.m_FootstepSounds = clips;
    c.m_AudioSource = source;
    // Set by hand, since this world is never stepped and a walker in the air plays no footstep.
    c.m_IsGrounded = true;

    std::vector<const audio::AudioClip*> played;
    for (int i = 0; i < 200; ++i) {
        c.PlayFootStepAudio();
        // Clips are told apart by address, which works because the list above was filled with one
        // entry for each name.
        played.push_back(source.clip().get());
    }
    std::set<const audio::AudioClip*> used(played.begin(), played.end());
    EXPECT_EQ(used.size(), clips.size()) << "every clip gets its turn";
    for (std::size_t i = 1; i < played.size(); ++i) {
        EXPECT_NE(played[i], played[i - 1]) << "step " << i;
        // With two clips, barring the last one leaves a single choice, so the order must be A B A
        // B. The check starts at the third play, the first that has one two places before it.
        if (clips.size() == 2 && i >= 2) {
            EXPECT_EQ(played[i], played[i - 2]) << "two alternate";
        }
    }
}

// Two is the smallest list in which a repeat can be avoided at all.
INSTANTIATE_TEST_SUITE_P(Counts, Footsteps,
                         testing::Values(FootstepCase{2}, FootstepCase{3}, FootstepCase{4},
                                         FootstepCase{6}));

// One call in the air must stay silent; two calls on the ground with a single clip must play it
// and log the shortage once, not twice.
TEST(Footsteps, PlayOnlyOnTheGroundAndWarnOnceAboutAShortList) {
    World world;
    auto& audio = world.ensureSystem<audio::AudioSystem>();
    GameObject& o = world.createObject("walker");
    auto& source = o.addComponent<audio::AudioSource>();
    auto& c = o.addComponent<ThirdPersonCharacter>();
    c.m_AudioSource = source;
    c.m_FootstepSounds = {audio.clip("footstep_1")};
    c.m_IsGrounded = false;
    c.PlayFootStepAudio();
    EXPECT_FALSE(source.isPlaying());
    c.m_IsGrounded = true;
    c.PlayFootStepAudio();
    c.PlayFootStepAudio();
    EXPECT_TRUE(source.isPlaying()) << "the one clip there is still plays";
    EXPECT_EQ(world.log().count(
                  "ThirdPersonCharacter on walker: m_FootstepSounds needs at least 2 clips, has 1"),
              1u);
}

TEST(Footsteps, RunningOnTheFloorPlaysThem) {
    HeroScene scene;
    scene.mainCamera(0);
    // The audio system takes ownership of the recorder and the reference stays good for counting.
    // It stamps plays with the world's time, so results do not depend on real time.
    auto& recording = scene.world.ensureSystem<audio::AudioSystem>().setOutput(
        std::make_unique<audio::RecordingAudioOutput>(&scene.world.time()));
    scene.settle();
    scene.kit().setAxis("VerticalJoystick", 1);
    scene.run(2);
    // Which of the four clips plays is not fixed, so their counts are added up. The estimate is
    // 0.75 * 2 / 0.3 = 5, and the range of 3 to 7 leaves room for getting up to speed.
    std::size_t steps = 0;
    for (int i = 1; i <= 4; ++i)
        steps += recording.playCount("footstep_" + std::to_string(i));
    // 0.75 of the cycle per second, a step each 0.3: about five steps in two seconds.
    EXPECT_GE(steps, 3u);
    EXPECT_LE(steps, 7u);
    // A static member, shared by every character in the process rather than belonging to this
    // hero.
    EXPECT_TRUE(ThirdPersonCharacter::checkMovement);
    // Multiplying by (1, 0, 1) drops the vertical part, so bobbing or falling cannot pass for
    // running speed.
    const float speed = glm::length(scene.body().velocity() * Vec3(1, 0, 1));
    EXPECT_GT(speed, 2.5f) << "a jog at three quarters of the stick";
}

TEST(Locomotion, SprintingRunsAtFiveToSixMetresASecond) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    // The stick is left at rest: the sprint button alone must carry him, along the camera's view,
    // which at yaw 0 is +Z.
    scene.kit().pressButton("Sprint");
    scene.run(2);
    const Vec3 v = scene.body().velocity();
    const float speed = glm::length(Vec3(v.x, 0, v.z));
    EXPECT_GT(speed, 5.0f);
    EXPECT_LT(speed, 6.0f);
    EXPECT_GT(v.z, 4.5f) << "along the camera's ground direction";
}

// A jump sounds as the hero leaves the ground and again as he comes down on it; walking on
// the flat makes neither.
TEST(Jump, TakeOffAndLandingEachSoundOnce) {
    HeroScene scene;
    scene.mainCamera(0);
    // Installed before settling, so a landing sound made while he first comes to rest would show
    // up in the zero counts below.
    auto& recording = scene.world.ensureSystem<audio::AudioSystem>().setOutput(
        std::make_unique<audio::RecordingAudioOutput>(&scene.world.time()));
    scene.settle();
    scene.kit().setAxis("VerticalJoystick", 1);
    scene.run(1);
    scene.kit().setAxis("VerticalJoystick", 0);
    EXPECT_EQ(recording.playCount("jump"), 0u);
    EXPECT_EQ(recording.playCount("land"), 0u);

    scene.kit().pressButton("Jump");
    scene.step(2);
    scene.kit().releaseButton("Jump");
    scene.step(2);
    EXPECT_EQ(recording.playCount("jump"), 1u);
    EXPECT_EQ(recording.playCount("land"), 0u) << "still in the air";
    // Two seconds are enough to come down; the jump count must stay at one while the landing count
    // rises from zero to one.
    scene.run(2);
    EXPECT_TRUE(scene.character->m_IsGrounded);
    EXPECT_EQ(recording.playCount("jump"), 1u);
    EXPECT_EQ(recording.playCount("land"), 1u);
}

// ---- fighting ----

TEST(Kick, HeldHalfASecondStartsAResetSequencePerStep) {
    HeroScene scene;
    scene.mainCamera(0);
    auto& recording = scene.world.ensureSystem<audio::AudioSystem>().setOutput(
        std::make_unique<audio::RecordingAudioOutput>(&scene.world.time()));
    scene.settle();
    const double pressedAt = scene.world.time().time;

    scene.kit().pressButton("Kick");
    std::set<int> values;
    int kickingSteps = 0;
    // 25 steps are the half second of the hold. The first one does not kick yet, so the loop
    // counts 24 kicking steps.
    for (int i = 0; i < 25; ++i) {
        scene.step();
        if (i == 0) continue;  // the hold is first seen by the frame hook
        ++kickingSteps;
        const int kick = scene.animator().getInteger("Kick");
        EXPECT_TRUE(kick == 1 || kick == 2) << "step " << i << " gave " << kick;
        EXPECT_EQ(kick, scene.character->Kicked);
        values.insert(kick);
    }
    // The physics step runs before the frame hook notices the release, so one more kick falls in
    // this step and brings the count to 25.
    scene.kit().releaseButton("Kick");
    scene.step();  // the last step of the hold
    ++kickingSteps;
    EXPECT_EQ(values.size(), 2u) << "fresh values each step";
    EXPECT_EQ(recording.playCount("hit_1"), 0u) << "nothing is reset within the first second";

    scene.run(1.0);
    EXPECT_EQ(scene.animator().getInteger("Kick"), 0);
    scene.run(0.6);
    // One hit_1 for each kicking step shows that the overlapping sequences all ran to their end
    // and none replaced another.
    EXPECT_EQ(recording.playCount("hit_1"), static_cast<std::size_t>(kickingSteps));
    EXPECT_EQ(scene.animator().getInteger("Kick"), 0);
    const auto plays = recording.played();
    auto first = std::find_if(plays.begin(), plays.end(),
                              [](const audio::AudioEvent& e) { return e.clip == "hit_1"; });
    ASSERT_NE(first, plays.end());
    // One step notices the press and the next kicks, then the reset waits a second: 1.0 + 0.04 =
    // 1.04 after the press, give or take one step.
    EXPECT_NEAR(first->time - pressedAt, 1.0 + 2 * kStep, kStep + 1e-6);
}

TEST(Punch, TakesNumbersOneToThreeAndResetsToZero) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    scene.kit().pressButton("Punch");
    std::set<int> values;
    for (int i = 0; i < 40; ++i) {
        scene.step();
        // The first step is skipped because the number is still 0 then. Comparing whole sets fails
        // both on a missing number and on one outside 1 to 3.
        if (i > 0) values.insert(scene.animator().getInteger("Punch"));
    }
    scene.kit().releaseButton("Punch");
    EXPECT_EQ(values, (std::set<int>{1, 2, 3}));
    scene.run(1.2);
    EXPECT_EQ(scene.animator().getInteger("Punch"), 0);
}

// A second blow started while the first one's reset still waits keeps its full second: the
// older reset must not clear it, whether it comes half a second or exactly a second later.
TEST(Punch, EachBlowKeepsItsOwnSecondWhenBlowsFollowQuickly) {
    for (const char* button : {"Punch", "Kick"}) {
        // At 0.02 seconds a step, these gaps are half a second and exactly one second.
        for (const int gapSteps : {25, 50}) {
            SCOPED_TRACE(std::string(button) + ", second blow after " + std::to_string(gapSteps) +
                         " steps");
            HeroScene scene;
            scene.mainCamera(0);
            scene.settle();
            // Two steps are the shortest press that has already landed a blow when the tap
            // returns.
            auto tap = [&] {
                scene.kit().pressButton(button);
                scene.step(2);
                scene.kit().releaseButton(button);
            };
            tap();
            ASSERT_NE(scene.animator().getInteger(button), 0) << "the first blow lands";
            // The tap itself took two of the steps, so the second blow follows the first by
            // exactly gapSteps.
            scene.step(gapSteps - 2);
            tap();
            // 45 steps are 0.9 seconds. With a gap of 25 the older reset falls due about 25 steps
            // into this loop, and with a gap of 50 right at its start; neither may bring the
            // number to 0.
            for (int i = 0; i < 45; ++i) {
                ASSERT_NE(scene.animator().getInteger(button), 0) << "step " << i << " after";
                scene.step();
            }
            // Ten more steps make 1.1 seconds since the tap, just past the second blow's own
            // reset.
            scene.run(0.2);
            EXPECT_EQ(scene.animator().getInteger(button), 0) << "a second after the last blow";
        }
    }
}

TEST(SuperKick, SwitchesTheTriggerOnForTwoSeconds) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    auto* sphere = scene.hero->transform()
                       .find("superkick")
                       ->gameObject()
                       .getComponent<physics::SphereCollider>();
    ASSERT_FALSE(sphere->enabled());
    // Called directly instead of through a button, so the trigger must be on at once, before any
    // step.
    scene.character->kicking();
    EXPECT_TRUE(sphere->enabled());
    scene.step();
    EXPECT_TRUE(scene.character->inBaseState("kicking"));
    // One step and 1.9 seconds make 1.92, still inside the two seconds; the next 0.2 take it to
    // 2.12, just outside.
    scene.run(1.9);
    EXPECT_TRUE(sphere->enabled());
    scene.run(0.2);
    EXPECT_FALSE(sphere->enabled());
}

// ---- death ----

TEST(Death, DieReportsToTheCareerControllerWhenCareerModeIsOn) {
    HeroScene scene;
    scene.world.prefs().setInt("CareerMode", 1);
    GameObject& failPanel = scene.world.createObject("failPanel");
    // Starts hidden, so finding it active later shows that the death opened it.
    failPanel.setActive(false);
    auto& manager =
        scene.world.createObject("controller").addComponent<game::flow::CareerGamePlayManager>();
    manager.failPanel = failPanel;
    scene.mainCamera(0);
    scene.settle();
    scene.character->die();
    EXPECT_TRUE(failPanel.activeSelf());
    EXPECT_EQ(scene.world.time().timeScale, 0);
}

TEST(Death, OnDeathKnocksTheHeroOutAndRemovesTheRig) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    scene.character->OnDeath();
    scene.step(2);
    // Both are looked up afresh, because the scene's character and control pointers must not be
    // used once the components are gone.
    EXPECT_EQ(scene.hero->getComponent<ThirdPersonCharacter>(), nullptr);
    EXPECT_EQ(scene.hero->getComponent<ThirdPersonUserControl>(), nullptr);
    EXPECT_TRUE(scene.animator().currentStateInfo(0).isName("KB_MidKO_Back"));
}

}  // namespace
}  // namespace heroscene
