// The procedural humanoid: end poses, distinct clips, cross-fade blending, IK towards goals
// and the analytic two-bone solver underneath.
#include <gtest/gtest.h>

#include <string>

#include "anim_fixture.h"
#include "engine/anim/two_bone_ik.h"

using namespace engine;
using namespace engine::anim;
using anim_test::AnimFixture;

namespace {

// Drives a procedural humanoid through its animator and checks the pose and bones that come out.
// The fixture feeds this controller to an animator and puts a rig on the same object; a test then
// plays or fades a state, or adds a component that sets IK goals, and must run at least one frame
// before it reads the rig. Expected poses are sampled straight from the clip functions, so the rig
// is compared with its own source data. The clip comparison and the two-bone solver tests need no
// fixture and call the maths directly.
constexpr const char* kActs = R"({
  "parameters": [{"name": "Reach", "type": "bool"}],
  "layers": [{"name": "Base", "ikPass": true, "default": "Stand", "states": [
    {"name": "Stand", "clip": "idle", "length": 2},
    {"name": "Dead", "clip": "dead", "length": 1.2, "loop": false},
    {"name": "KO", "clip": "knockout", "length": 1.4, "loop": false},
    {"name": "Kick", "clip": "kick", "length": 0.8, "loop": false},
    {"name": "PickUp", "clip": "pickup", "length": 2.5, "loop": false},
    {"name": "Run", "clip": "run", "length": 0.7}]}]})";

float poseDistance(const Pose& a, const Pose& b) {
    float d = glm::length(a.hipsOffset - b.hipsOffset);
    for (int i = 0; i < kBoneCount; ++i)
        d = std::max(d, angleBetween(a.rotation[static_cast<std::size_t>(i)],
                                     b.rotation[static_cast<std::size_t>(i)]) /
                            360.0f);
    return d;
}

class RigFixture : public AnimFixture {
  protected:
    // Runs before each test on a new fixture, so no pose, placement or IK component carries over
    // from one test to the next.
    void SetUp() override {
        animator = &animate(kActs);
        rig = &hero.addComponent<HumanoidRig>();
    }
    Animator* animator = nullptr;
    HumanoidRig* rig = nullptr;
};

struct EndCase {
    const char* state;
    const char* clip;
};

class EndPose : public RigFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndPose, PlayAtNormalisedTimeOneLandsInTheClipsFinalPose) {
    // Starting at normalised time 1 skips the motion itself. The pose is only worked out during a
    // frame, hence the single frame before reading it.
    animator->play(GetParam().state, 0, 1.0f);
    frames(1);
    Pose expected;
    sampleProceduralPose(proceduralPoseIndex(GetParam().clip), 1.0f, expected);
    EXPECT_LT(poseDistance(rig->pose(), expected), 1e-4f);
    // Later frames hold it: the state does not loop.
    frames(30);
    EXPECT_LT(poseDistance(rig->pose(), expected), 1e-4f);
    // Thirty more frames would push the time beyond 1 if it kept counting, so this also shows that
    // the clock stops at the end and not just the pose.
    EXPECT_FLOAT_EQ(animator->currentStateInfo(0).normalizedTime, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, EndPose,
                         ::testing::Values(EndCase{"Dead", "dead"}, EndCase{"KO", "knockout"},
                                           EndCase{"Kick", "kick"}, EndCase{"PickUp", "pickup"}),
                         [](const auto& testCase) { return std::string(testCase.param.state); });

TEST_F(RigFixture, DeadPoseLiesOnTheGround) {
    animator->play("Dead", 0, 1.0f);
    frames(1);
    EXPECT_LT(rig->bone(Bone::Hips).position.y, 0.2f);
    EXPECT_LT(rig->bone(Bone::Head).end.y, 0.3f);
    // The animator and the rig must report the same hips height, since callers may read either
    // one.
    EXPECT_NEAR(animator->bodyPosition().y, rig->bone(Bone::Hips).position.y, 1e-5f);
}

TEST_F(RigFixture, CrossFadeBlendsBetweenBothPoses) {
    animator->play("Dead", 0, 1.0f);
    frames(1);
    // A copy, because the rig's pose changes in the frames that follow.
    const Pose dead = rig->pose();
    animator->crossFade("Stand", 0.5f, 0, 0);
    // These frames must end inside the fade: the next state's time is read below, and both lower
    // bounds need a pose that has left one end without arriving at the other.
    frames(15);
    Pose stand;
    // The idle clip moves during the fade, so the reference is sampled at the time the incoming
    // state has reached, not at 0.
    sampleProceduralPose(proceduralPoseIndex("idle"), animator->nextStateInfo(0).normalizedTime,
                         stand);
    const float toDead = poseDistance(rig->pose(), dead);
    const float toStand = poseDistance(rig->pose(), stand);
    EXPECT_GT(toDead, 0.02f);
    EXPECT_GT(toStand, 0.02f);
    EXPECT_LT(toDead, poseDistance(dead, stand));
}

TEST_F(RigFixture, BonesFollowTheObjectsPlacement) {
    frames(1);
    const Vec3 hand = rig->bone(Bone::RightHand).position;
    hero.transform().setPosition({10, 0, 5});
    frames(1);
    // The idle clip advances one frame between the two readings, so the hand may drift slightly on
    // top of the move; the tolerance leaves room for that.
    EXPECT_NEAR(glm::length(rig->bone(Bone::RightHand).position - (hand + Vec3(10, 0, 5))), 0,
                0.02f);
    for (const BonePose& b : rig->bones())
        EXPECT_NEAR(glm::length(b.end - b.position), b.length, 1e-4f);
}

TEST(ProceduralClips, EveryClipIsVisiblyDistinct) {
    // Bone end points over a few phases; two clips read differently when some bone end
    // lies at least 5 cm apart.
    auto ends = [](int clip, float phase) {
        Pose pose;
        sampleProceduralPose(clip, phase, pose);
        std::array<Vec3, kBoneCount> pos{}, out{};
        std::array<Quat, kBoneCount> rot{};
        // Walks from the hips outwards. A bone reads its parent's finished position and rotation,
        // so parents must come before their children in the bone order.
        for (int i = 0; i < kBoneCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const BoneRest& r = boneRest(static_cast<Bone>(i));
            if (i == 0) {
                pos[k] = r.offset + pose.hipsOffset;
                rot[k] = pose.rotation[k];
            } else {
                const auto p = static_cast<std::size_t>(boneIndex(r.parent));
                // The offset is given in the parent's frame, so the parent's accumulated rotation
                // turns it before it is added; the bone's own rotation then affects only its end
                // and its children.
                pos[k] = pos[p] + rot[p] * r.offset;
                rot[k] = rot[p] * pose.rotation[k];
            }
            out[k] = pos[k] + rot[k] * (r.direction * r.length);
        }
        return out;
    };
    const float phases[] = {0.2f, 0.45f, 0.7f, 0.95f};
    for (int a = 0; a < proceduralPoseCount(); ++a) {
        for (int b = a + 1; b < proceduralPoseCount(); ++b) {
            // The maximum runs over all phases and bones: two clips may pass through similar poses
            // at one moment as long as they part clearly at another.
            float most = 0;
            for (float p : phases) {
                const auto ea = ends(a, p);
                const auto eb = ends(b, p);
                for (int i = 0; i < kBoneCount; ++i)
                    most = std::max(most, glm::length(ea[static_cast<std::size_t>(i)] -
                                                      eb[static_cast<std::size_t>(i)]));
            }
            EXPECT_GT(most, 0.05f)
                << proceduralPoseName(a) << " looks like " << proceduralPoseName(b);
        }
    }
}

// Writes its goals again on every IK pass, so a test can change a field between frames and see the
// effect on the next one. One weight drives the hand's position and rotation and the foot's
// position; the foot gets no rotation goal.
class HandReacher : public Component {
  public:
    void onIkPass(int) override {
        auto* a = getComponent<Animator>();
        a->setIkPosition(IkGoal::RightHand, target);
        a->setIkRotation(IkGoal::RightHand, rotation);
        a->setIkPositionWeight(IkGoal::RightHand, weight);
        a->setIkRotationWeight(IkGoal::RightHand, weight);
        a->setIkPosition(IkGoal::LeftFoot, foot);
        a->setIkPositionWeight(IkGoal::LeftFoot, weight);
    }
    Vec3 target{0.35f, 1.3f, 0.35f};
    Vec3 foot{-0.15f, 0.35f, 0.3f};
    Quat rotation = angleAxis(40, {1, 0, 0});
    float weight = 1;
};

TEST_F(RigFixture, HandsAndFeetReachTheirGoals) {
    hero.transform().setPosition({2, 0, -1});
    hero.transform().setEulerAngles({0, 30, 0});
    HandReacher& reach = hero.addComponent<HandReacher>();
    // Goals are in world space, so they are shifted along with the object but not turned by its 30
    // degrees. The hand's goal becomes (2.35, 1.3, -0.65).
    reach.target += Vec3(2, 0, -1);
    reach.foot += Vec3(2, 0, -1);
    frames(1);
    EXPECT_NEAR(glm::length(rig->bone(Bone::RightHand).position - reach.target), 0, 1e-3f);
    EXPECT_LT(angleBetween(rig->bone(Bone::RightHand).rotation, reach.rotation), 0.1f);
    EXPECT_NEAR(glm::length(rig->bone(Bone::LeftFoot).position - reach.foot), 0, 1e-3f);
    // The rest of the chain keeps its bone lengths.
    const Vec3 shoulder = rig->bone(Bone::RightUpperArm).position;
    const Vec3 elbow = rig->bone(Bone::RightLowerArm).position;
    EXPECT_NEAR(glm::length(elbow - shoulder), rig->bone(Bone::RightUpperArm).length, 1e-4f);
    EXPECT_NEAR(glm::length(rig->bone(Bone::RightHand).position - elbow),
                rig->bone(Bone::RightLowerArm).length, 1e-4f);
}

TEST_F(RigFixture, GoalWeightBlendsBetweenAnimationAndGoal) {
    frames(1);
    // Read before the reaching component exists, so this is the hand as the animation alone places
    // it.
    const Vec3 free = rig->bone(Bone::RightHand).position;
    HandReacher& reach = hero.addComponent<HandReacher>();
    reach.weight = 0.5f;
    frames(1);
    const Vec3 half = rig->bone(Bone::RightHand).position;
    // At weight 0.5 the hand should be at the midpoint of the animated position and the goal. The
    // centimetre of slack covers the idle clip moving on by a frame.
    EXPECT_NEAR(glm::length(half - (free + reach.target) * 0.5f), 0, 0.01f);
    reach.weight = 0;
    frames(1);
    EXPECT_NEAR(glm::length(rig->bone(Bone::RightHand).position - free), 0, 0.01f);
}

TEST_F(RigFixture, HeadTurnsToTheLookAtTarget) {
    struct Looker : Component {
        void onIkPass(int) override {
            getComponent<Animator>()->setLookAtPosition({3, 1.6f, 0});
            getComponent<Animator>()->setLookAtWeight(1);
        }
    };
    hero.addComponent<Looker>();
    frames(1);
    const BonePose& head = rig->bone(Bone::Head);
    const Vec3 facing = head.rotation * axis::forward;
    // Height is dropped before normalising, so only the heading counts. A dot product above 0.9
    // puts it within about 26 degrees of +X, where the target lies.
    EXPECT_GT(glm::dot(glm::normalize(Vec3(facing.x, 0, facing.z)), Vec3(1, 0, 0)), 0.9f);
}

struct ReachCase {
    Vec3 target;
    bool reachable;
};

class TwoBone : public ::testing::TestWithParam<ReachCase> {};

TEST_P(TwoBone, PutsTheEndOnTheTargetOrStretchesTowardsIt) {
    // The middle joint sits slightly forward in Z, which gives the chain a bend to keep. The two
    // lengths add up to a reach of about 1.005 from the first joint.
    const Vec3 a(0, 1, 0), b(0, 0.5f, 0.05f), c(0, 0, 0);  // upper 0.5025, lower 0.5025
    const Vec3 target = GetParam().target;
    const TwoBoneTurns t = solveTwoBone(a, b, c, target, {0, 0, 1});
    EXPECT_EQ(t.reached, GetParam().reachable);
    const Vec3 nb = a + t.upper * (b - a);
    // The lower segment is carried along by the upper turn first and gets its own turn after that.
    // Swapping the two would give a different end point.
    const Vec3 nc = nb + t.lower * (t.upper * (c - b));
    EXPECT_NEAR(glm::length(nb - a), glm::length(b - a), 1e-4f);
    EXPECT_NEAR(glm::length(nc - nb), glm::length(c - b), 1e-4f);
    if (GetParam().reachable) {
        EXPECT_NEAR(glm::length(nc - target), 0, 1e-3f);
        // Compares the middle joint with the midpoint between the chain's two ends: it must not
        // fall behind that line in Z.
        EXPECT_GT(nb.z - (a.z + nc.z) / 2, -1e-4f);  // keeps bending the way it did
    } else {
        // Out of reach, only the direction can match: 0.999 allows about 2.6 degrees between the
        // chain and the line to the target.
        EXPECT_GT(glm::dot(glm::normalize(nc - a), glm::normalize(target - a)), 0.999f);
    }
}

// Distances from the first joint are about 0.85, 0.6 and 0.54 for the reachable targets, and 3 for
// the other two, well past the reach of 1.005.
INSTANTIATE_TEST_SUITE_P(Table, TwoBone,
                         ::testing::Values(ReachCase{{0, 0.2f, 0.3f}, true},
                                           ReachCase{{0.4f, 0.6f, 0.2f}, true},
                                           ReachCase{{0, 1.5f, 0.2f}, true},
                                           ReachCase{{0, -2, 0}, false},
                                           ReachCase{{3, 1, 0}, false}));

}  // namespace
