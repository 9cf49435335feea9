// Installing the behaviour rig on a hero: what it wires, the state it leaves the hero in, and
// what it refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "behaviour_rig_test_scene.h"

namespace behaviourrigtest {
namespace {

using BehaviourRig = BehaviourRigScene;

// The scene's constructor has already installed the rig, so this looks at the result before a
// single frame has run. The manager and walking start disabled, and only flight listens.
TEST_F(BehaviourRig, WalkingIsTheDefaultAndTheRigSleepsOnTheGround) {
    EXPECT_NE(move, nullptr);
    EXPECT_NE(fly, nullptr);
    EXPECT_EQ(manager.find(move->behaviourCode()), move);
    EXPECT_EQ(manager.find(fly->behaviourCode()), fly);
    EXPECT_EQ(manager.defaultBehaviourCode(), move->behaviourCode());
    EXPECT_NE(move->behaviourCode(), fly->behaviourCode());
    // Compared by address: the manager has to hold this hero's own parts, not merely parts of the
    // right kind.
    EXPECT_EQ(manager.rigidBody(), &body);
    EXPECT_EQ(manager.capsule(), &capsule);
    EXPECT_EQ(manager.animator(), &animator);
    EXPECT_FALSE(manager.enabled());
    EXPECT_FALSE(move->enabled());
    EXPECT_TRUE(fly->enabled()) << "it watches the fly button";
    steps(3);
    EXPECT_TRUE(body.useGravity());
    EXPECT_EQ(manager.currentBehaviourCode(), move->behaviourCode());
}

TEST_F(BehaviourRig, InstallingTwiceKeepsOneOfEach) {
    // The second installation, after the one in the scene's constructor. A duplicate would react
    // to the same buttons twice, and the default could move to the newer copy.
    game::player::installBehaviourRig(hero);
    EXPECT_EQ(hero.getComponents<MoveBehaviour>().size(), 1u);
    EXPECT_EQ(hero.getComponents<FlyBehaviour>().size(), 1u);
    EXPECT_EQ(manager.defaultBehaviourCode(), move->behaviourCode());
}

TEST_F(BehaviourRig, TheShippedAnimatorHasEveryParameterTheRigSets) {
    for (const char* name :
         {"Speed", "Jump", "Grounded", "Fly", "FlyPosition", "Kick", "Punch", "Dead", "Hitme"})
        EXPECT_TRUE(animator.hasParameter(name)) << name;
    // The manager sets its speed through an id rather than a name, so that id is looked up in the
    // animator as well.
    EXPECT_TRUE(animator.hasParameter(manager.speedParameterId()));
}

TEST_F(BehaviourRig, AFlightPlaysTheFlightStatesWithoutWarnings) {
    steps(1);
    tap("Fly");
    // Full forward is past the 0.2 at which the hero lies down, which is what brings in
    // FlyForward; letting go leads back to the upright Fly state.
    manager.setAxes(0, 1);
    seconds(1);
    EXPECT_TRUE(animator.currentStateInfo(0).isName("FlyForward"));
    manager.setAxes(0, 0);
    seconds(1);
    EXPECT_TRUE(animator.currentStateInfo(0).isName("Fly"));
    tap("Fly");
    seconds(1);
    EXPECT_TRUE(animator.currentStateInfo(0).isName("Locomotion"));
    // Any log line that mentions a parameter counts as a complaint about one the animator lacks.
    for (const std::string& line : world.log().lines())
        EXPECT_EQ(line.find("parameter"), std::string::npos) << line;
}

// The flags say which parts the hero is given, and named is the part the log has to mention.
struct MissingCase {
    const char* name;
    bool body, capsule, animator, manager;
    const char* named;
    // Lets the test framework print a case by its name instead of by its raw bytes.
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MissingPartTest : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingPartTest, LeavesTheHeroAsItWasAndSaysWhatIsMissing) {
    const MissingCase& c = GetParam();
    // A world of its own instead of the shared scene, because that scene always builds a complete
    // hero.
    engine::World world;
    engine::GameObject& hero = world.createObject("Hero");
    if (c.body) hero.addComponent<physics::RigidBody>();
    if (c.capsule) hero.addComponent<physics::CapsuleCollider>();
    if (c.animator) hero.addComponent<engine::anim::Animator>();
    if (c.manager) hero.addComponent<BehaviourManager>();
    // Counted after the chosen parts are on, so a rig installed only halfway would raise the
    // number.
    const std::size_t before = hero.components().size();
    game::player::installBehaviourRig(hero);
    EXPECT_EQ(hero.components().size(), before);
    EXPECT_EQ(hero.getComponent<MoveBehaviour>(), nullptr);
    // One and the same line has to name both the hero and the part; two separate lines would not
    // do.
    bool said = false;
    for (const std::string& line : world.log().lines())
        said = said ||
               (line.find("Hero") != std::string::npos && line.find(c.named) != std::string::npos);
    EXPECT_TRUE(said) << "no line names " << c.named;
}

// Each case leaves out exactly one part, so the line in the log can be tied to that part.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPartTest,
    testing::Values(MissingCase{"NoBody", false, true, true, true, "RigidBody"},
                    MissingCase{"NoCapsule", true, false, true, true, "CapsuleCollider"},
                    MissingCase{"NoAnimator", true, true, false, true, "Animator"},
                    MissingCase{"NoManager", true, true, true, false, "BehaviourManager"}),
    [](const testing::TestParamInfo<MissingCase>& testCase) {
        // The framework accepts only letters, digits and underscores in these names, hence the
        // run-together words.
        return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace behaviourrigtest
