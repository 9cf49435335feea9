// The person every character wears: its joints are the humanoid's bones where the rig's rest
// layout puts them, its weights are whole, it dresses in three covers, and a rig at rest in
// the world bends it into exactly its modelled shape. Joints that are no bone are refused.

#include "engine/assets/humanoid_skin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/anim/humanoid_rig.h"
#include "engine/assets/gltf_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/rig_renderer.h"

namespace engine::assets {
namespace {

// Checks the character skin against the rig it must fit, starting from person.glb below
// SUPERHERO_SOURCE_DIR, or below the working directory when that is unset. Two tests take the
// finished body from person(): one compares its bind pose with the rest layout, the other bends it
// with a live rig. The remaining two call the loaders themselves, because they need an altered
// model or the log.
std::filesystem::path personFile() {
    const char* root = std::getenv("SUPERHERO_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "data" / "assets" / "characters" /
           "person.glb";
}

// EXPECT_TRUE records a failure but runs on, so a model that did not load has to return here
// before it is dereferenced.
render::SkinnedBodyPtr person() {
    std::string error;
    const ModelPtr model = loadGltf(personFile(), &error);
    EXPECT_TRUE(model) << error;
    if (!model) return nullptr;
    auto body = humanoidSkin(*model, &error);
    EXPECT_TRUE(body) << error;
    return body;
}

TEST(HumanoidSkin, ThePersonFitsTheRig) {
    const auto body = person();
    ASSERT_TRUE(body);
    // Each bone's bind joint is where the rest layout puts it.
    Vec3 joint[anim::kBoneCount];
    // Offsets are relative to the parent, so positions add up outward from the hips. This needs
    // each parent to have a lower index than its children; otherwise joint[parent] would be read
    // before it is written.
    for (int i = 0; i < anim::kBoneCount; ++i) {
        const auto b = static_cast<anim::Bone>(i);
        const anim::BoneRest& r = anim::boneRest(b);
        joint[i] = b == anim::Bone::Hips ? r.offset : joint[anim::boneIndex(r.parent)] + r.offset;
        const Vec3 bind = Vec3(glm::inverse(body->inverseBind[static_cast<std::size_t>(i)])[3]);
        EXPECT_LT(glm::distance(bind, joint[i]), 1e-3f) << anim::boneName(b);
    }
    bool covered[3] = {};
    for (const render::SkinnedPart& part : body->parts) {
        covered[static_cast<int>(part.cover)] = true;
        ASSERT_EQ(part.weights.size(), part.mesh->vertices().size());
        for (const Vec4& w : part.weights)
            EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-4f);
    }
    EXPECT_TRUE(covered[0] && covered[1] && covered[2]);
}

TEST(HumanoidSkin, ARigAtRestWearsItAsModelled) {
    const auto body = person();
    ASSERT_TRUE(body);
    World world;
    GameObject& o = world.createObject("Person");
    o.transform().setPosition({2, 0, -4});
    auto& rig = o.addComponent<anim::HumanoidRig>();
    // No world frame runs in this test, so the pose is evaluated by hand before its bones are
    // read.
    rig.evaluate();
    std::array<Mat4, anim::kBoneCount> m;
    std::array<float, anim::kBoneCount> girth;
    girth.fill(1.0f);
    render::skinMatrices(*body, rig.bones(), rig.scale(), girth, m);
    std::vector<render::Vertex> bent;
    float lowest = 1e9f, highest = -1e9f;
    for (const render::SkinnedPart& part : body->parts) {
        render::bendPart(part, m, bent);
        for (std::size_t i = 0; i < bent.size(); ++i) {
            // At rest the skin matrices must come down to the object's own move: a vertex modelled
            // at (0, 1, 0) lands at (2, 1, -4). The object stays at y = 0, so the heights gathered
            // below are also model heights.
            ASSERT_LT(
                glm::distance(bent[i].position, part.mesh->vertices()[i].position + Vec3(2, 0, -4)),
                1e-4f);
            lowest = std::min(lowest, bent[i].position.y);
            highest = std::max(highest, bent[i].position.y);
        }
    }
    EXPECT_NEAR(lowest, 0.0f, 0.02f);  // shoes on the ground
    EXPECT_NEAR(highest, 1.8f, 0.05f);
}

TEST(HumanoidSkin, JointsThatAreNoBoneAreRefused) {
    std::string error;
    ModelPtr model = loadGltf(personFile(), &error);
    ASSERT_TRUE(model) << error;
    Model renamed = *model;
    renamed.nodes[static_cast<std::size_t>(renamed.findNode("LeftHand"))].name = "Paw";
    EXPECT_FALSE(humanoidSkin(renamed, &error));
    EXPECT_NE(error.find("Paw"), std::string::npos) << error;

    Model bare = *model;
    bare.skins.clear();
    for (ModelNode& n : bare.nodes)
        n.skin = -1;
    EXPECT_FALSE(humanoidSkin(bare, &error));
}

TEST(HumanoidSkin, AFileIsReadOnceAndAMissingOneSaysSoOnce) {
    Log log;
    const auto a = loadHumanoidSkin(personFile(), log);
    ASSERT_TRUE(a);
    // The path is spelled differently but names the same file, so an equal result shows that both
    // spellings share one loaded body.
    EXPECT_EQ(loadHumanoidSkin(personFile().parent_path() / "." / "person.glb", log), a);
    EXPECT_TRUE(log.lines().empty());  // a good read stays out of the log

    const auto missing = personFile().parent_path() / "nobody.glb";
    EXPECT_FALSE(loadHumanoidSkin(missing, log));
    // The failure is remembered too: asking again fails again but adds no second line.
    EXPECT_FALSE(loadHumanoidSkin(missing, log));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("plain limbs"), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace engine::assets
