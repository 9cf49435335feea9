// setIKPos pins hands and feet of an animated character to its four targets.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller_loader.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "game/player/set_ik_pos.h"

using namespace engine;
using anim::Bone;
using anim::IkGoal;

namespace {

// Gives a humanoid a single looping idle state and lets setIKPos pull its hands and feet to four
// child targets. The layer has its IK pass switched on, which is what allows goals to act on top
// of the clip. The test fills the target slots, runs a few frames and compares bones with targets,
// then clears ikActive and expects the weights to drop.
constexpr const char* kController = R"({
  "parameters": [],
  "layers": [{"name": "Base", "ikPass": true, "default": "Idle",
              "states": [{"name": "Idle", "clip": "idle", "length": 2, "loop": true}]}]
})";

struct Limb {
    const char* target;
    Vec3 local;
    IkGoal goal;
    Bone bone;
};
// The order must match the slots array in the test, because targets and slots are paired by index.
constexpr Limb kLimbs[] = {
    {"rightHand", {0.35f, 1.3f, 0.35f}, IkGoal::RightHand, Bone::RightHand},
    {"leftHand", {-0.35f, 1.25f, 0.3f}, IkGoal::LeftHand, Bone::LeftHand},
    {"rightFoot", {0.15f, 0.3f, 0.25f}, IkGoal::RightFoot, Bone::RightFoot},
    {"leftFoot", {-0.15f, 0.35f, 0.3f}, IkGoal::LeftFoot, Bone::LeftFoot},
};

TEST(SetIkPos, PinsAllFourLimbsToTheirTargetsWhereverTheCharacterStands) {
    World w;
    GameObject& body = w.createObject("climber");
    // Moved and turned away from the origin, so mixing up local and world coordinates would miss
    // the targets.
    body.transform().setPosition({4, 0, -2});
    body.transform().setEulerAngles({0, 60, 0});
    auto loaded = anim::parseController(kController);
    ASSERT_TRUE(loaded) << loaded.error;
    body.addComponent<anim::Animator>().setController(loaded.controller);
    auto& rig = body.addComponent<anim::HumanoidRig>();
    auto& pins = body.addComponent<game::player::setIKPos>();
    Ref<GameObject>* slots[] = {&pins.rightHandObj, &pins.leftHandObj, &pins.RightFootObj,
                                &pins.LeftFootObj};
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject& t = w.createObject(kLimbs[i].target, &body.transform());
        t.transform().setLocalPosition(kLimbs[i].local);
        *slots[i] = t;
    }
    EXPECT_TRUE(pins.ikActive);
    // The test does not assign the animator, so the component must have found it on its own
    // object.
    ASSERT_NE(pins.animator.get(), nullptr);

    for (int i = 0; i < 3; ++i)
        w.frame(1.0 / 60);
    const anim::Animator& a = *pins.animator;
    for (const Limb& l : kLimbs) {
        const Vec3 at = w.find(std::string("climber/") + l.target)->transform().position();
        EXPECT_EQ(a.ikPositionWeight(l.goal), 1.0f) << l.target;
        EXPECT_EQ(a.ikRotationWeight(l.goal), 1.0f) << l.target;
        EXPECT_LT(glm::distance(rig.bone(l.bone).position, at), 0.02f) << l.target;
    }

    // Switched off, the limbs go back to the animation.
    pins.ikActive = false;
    // One frame is enough for the weight to fall to zero; there is no gradual release.
    w.frame(1.0 / 60);
    EXPECT_EQ(a.ikPositionWeight(IkGoal::RightHand), 0.0f);
}

}  // namespace
