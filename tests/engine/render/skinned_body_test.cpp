// Bending a skin by the humanoid's bones: a skin in its bind pose stays put, a vertex follows
// its bone about the bone's joint, a vertex shared by two bones lands between them, girth
// widens across a bone and never along it, and bending again reuses the memory it has.

#include "engine/render/skinned_body.h"

#include <gtest/gtest.h>

#include "engine/anim/humanoid_rig.h"

namespace engine::render {
namespace {

using anim::Bone;
using Pose = std::array<anim::BonePose, anim::kBoneCount>;

constexpr std::size_t at(Bone b) {
    return static_cast<std::size_t>(anim::boneIndex(b));
}

// Every joint where the rest layout puts it, unturned: the bind pose.
Pose restPose() {
    Pose p{};
    for (int i = 0; i < anim::kBoneCount; ++i) {
        const auto b = static_cast<Bone>(i);
        const anim::BoneRest& r = anim::boneRest(b);
        p[at(b)].position = b == Bone::Hips ? r.offset : p[at(r.parent)].position + r.offset;
    }
    return p;
}

struct SkinFixture : testing::Test {
    // Three vertices along the right forearm: at the elbow's side, on the forearm and just
    // past the wrist, bound to the forearm, the forearm and half forearm, half hand.
    SkinFixture() {
        const Pose rest = restPose();
        elbow = rest[at(Bone::RightLowerArm)].position;
        wrist = rest[at(Bone::RightHand)].position;
        for (int i = 0; i < anim::kBoneCount; ++i)
            body.inverseBind[static_cast<std::size_t>(i)] =
                glm::translate(Mat4(1.0f), -rest[static_cast<std::size_t>(i)].position);
        const std::vector<Vertex> v = {{elbow + Vec3(0.05f, 0, 0), Vec3(1, 0, 0)},
                                       {elbow + Vec3(0.05f, -0.1f, 0), Vec3(1, 0, 0)},
                                       {wrist + Vec3(0, -0.05f, 0), Vec3(1, 0, 0)}};
        SkinnedPart part;
        part.mesh = std::make_shared<Mesh>("Forearm", v, std::vector<std::uint32_t>{0, 1, 2});
        const auto lower = static_cast<std::uint8_t>(at(Bone::RightLowerArm));
        const auto hand = static_cast<std::uint8_t>(at(Bone::RightHand));
        part.bones = {{lower, 0, 0, 0}, {lower, 0, 0, 0}, {lower, hand, 0, 0}};
        part.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
        body.parts.push_back(part);
        girth.fill(1.0f);
    }

    std::vector<Vertex> bend(const Pose& pose, float scale = 1) {
        std::array<Mat4, anim::kBoneCount> m;
        skinMatrices(body, pose, scale, girth, m);
        std::vector<Vertex> out;
        bendPart(body.parts[0], m, out);
        return out;
    }

    SkinnedBody body;
    Vec3 elbow, wrist;
    std::array<float, anim::kBoneCount> girth{};
};

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, tolerance) << a.x << " " << a.y << " " << a.z;
}

TEST_F(SkinFixture, TheBindPoseLeavesTheSkinWhereItWasModelled) {
    const auto bent = bend(restPose());
    for (std::size_t i = 0; i < bent.size(); ++i) {
        expectNear(bent[i].position, body.parts[0].mesh->vertices()[i].position);
        expectNear(bent[i].normal, Vec3(1, 0, 0));
    }
}

TEST_F(SkinFixture, VerticesFollowTheirBonesAboutTheJoint) {
    // The forearm raised forward to level, the hand straight on it, the whole person moved.
    Pose pose = restPose();
    const Quat raise = glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0));
    const Vec3 shift(3, 0, -2);
    for (auto& b : pose)
        b.position += shift;
    pose[at(Bone::RightLowerArm)].rotation = raise;
    pose[at(Bone::RightHand)].rotation = raise;
    pose[at(Bone::RightHand)].position = elbow + shift + raise * (wrist - elbow);
    const auto bent = bend(pose);
    expectNear(bent[0].position, elbow + shift + Vec3(0.05f, 0, 0));
    // 0.1 m down the forearm is now 0.1 m in front of the elbow.
    expectNear(bent[1].position, elbow + shift + Vec3(0.05f, 0, 0.1f));
    const Vec3 hand = pose[at(Bone::RightHand)].position;
    expectNear(bent[2].position, hand + Vec3(0, 0, 0.05f));

    // The hand left hanging: the vertex it shares with the forearm lands halfway between
    // where each would carry it.
    Pose wristBent = pose;
    wristBent[at(Bone::RightHand)].rotation = Quat(1, 0, 0, 0);
    expectNear(bend(wristBent)[2].position, hand + Vec3(0, -0.025f, 0.025f));
}

TEST_F(SkinFixture, ScaleAndGirthGrowTheSkinTheWayTheyShould) {
    // Twice the person, joints and all: the skin is twice the size about the feet.
    Pose big = restPose();
    for (auto& b : big)
        b.position *= 2.0f;
    const auto grown = bend(big, 2.0f);
    expectNear(grown[1].position, body.parts[0].mesh->vertices()[1].position * 2.0f);

    // A stout forearm: the vertex beside the bone moves out, the one down it stays as long.
    girth[at(Bone::RightLowerArm)] = 2.0f;
    const auto stout = bend(restPose());
    expectNear(stout[1].position, elbow + Vec3(0.1f, -0.1f, 0));
}

TEST_F(SkinFixture, BendingAgainKeepsItsMemory) {
    std::array<Mat4, anim::kBoneCount> m;
    skinMatrices(body, restPose(), 1, girth, m);
    std::vector<Vertex> out;
    bendPart(body.parts[0], m, out);
    const Vertex* first = out.data();
    bendPart(body.parts[0], m, out);
    EXPECT_EQ(out.data(), first);
    EXPECT_EQ(out.size(), 3u);
}

}  // namespace
}  // namespace engine::render
