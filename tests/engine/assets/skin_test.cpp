// Skinned meshes from a file the test writes: a strip along X on two bones, the second at
// x = 1. Bending the second bone carries the far end round and leaves the near end, and a
// vertex weighted half to each lands between; skins that do not fit their mesh are refused.

#include <gtest/gtest.h>

#include "engine/assets/gltf_loader.h"
#include "tests/engine/assets/gltf_writer.h"

namespace engine::assets {
namespace {

using namespace testing;

// Vertices at x = 0, 1, 1.5 and 2 (top and bottom row each), bound to bones 0 and 1.
GltfWriter twoBoneStrip() {
    GltfWriter w;
    const std::vector<float> xs = {0, 1, 1.5f, 2};
    std::vector<float> pos;
    std::vector<std::uint16_t> joints;
    std::vector<float> weights;
    for (float x : xs)
        for (float y : {0.0f, 0.1f}) {
            pos.insert(pos.end(), {x, y, 0});
            joints.insert(joints.end(), {0, 1, 0, 0});
            const float second =
                x < 1 ? 0.0f : (x < 1.75f && x > 1.25f ? 0.5f : (x < 1.25f ? 0.0f : 1.0f));
            weights.insert(weights.end(), {1 - second, second, 0, 0});
        }
    std::vector<std::uint16_t> idx;
    for (std::uint16_t q = 0; q < 3; ++q) {
        const std::uint16_t a = static_cast<std::uint16_t>(q * 2);
        idx.insert(idx.end(),
                   {a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3), a,
                    static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 1)});
    }
    nlohmann::json prim = {{"attributes",
                            {{"POSITION", w.accessor(pos, "VEC3", kFloat)},
                             {"JOINTS_0", w.accessor(joints, "VEC4", kUnsignedShort)},
                             {"WEIGHTS_0", w.accessor(weights, "VEC4", kFloat)}}},
                           {"indices", w.accessor(idx, "SCALAR", kUnsignedShort)}};
    w.json["meshes"].push_back({{"name", "Strip"}, {"primitives", {prim}}});
    // Inverse bind matrices: the bones stand at x = 0 and x = 1 in the bind pose.
    const std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,  0, 0, 1,
                                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1};
    const int ibm = w.accessor(inverseBind, "MAT4", kFloat);
    const int strip = w.node("Strip", 0);
    const int root = w.node("Root", -1);
    w.node("Elbow", -1, {1, 0, 0}, root);
    w.json["nodes"][static_cast<std::size_t>(strip)]["skin"] = 0;
    w.json["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", ibm}}};
    return w;
}

void expectVertexNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Skin, ABentJointCarriesItsVerticesAndBlendsTheSharedOnes) {
    TempFolder dir;
    std::string error;
    const ModelPtr loaded = loadGltf(twoBoneStrip().saveGlb(dir / "arm.glb"), &error);
    ASSERT_TRUE(loaded) << error;
    Model model = *loaded;
    ASSERT_EQ(model.skins.size(), 1u);
    const int strip = model.findNode("Strip");
    const int elbow = model.findNode("Elbow");
    ASSERT_GE(elbow, 0);
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(strip)].skin, 0);
    const ModelPart& part = model.nodes[static_cast<std::size_t>(strip)].parts.at(0);
    ASSERT_TRUE(part.skinWeights);

    // In the bind pose nothing moves.
    auto bent = skinVertices(*part.mesh, *part.skinWeights, model.jointMatrices(0));
    expectVertexNear(bent[6].position, {-2, 0, 0});  // the file's +X is the game's -X

    // Elbow up a quarter turn (the arm points along -X, so about -Z).
    model.nodes[static_cast<std::size_t>(elbow)].rotation =
        glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1));
    bent = skinVertices(*part.mesh, *part.skinWeights, model.jointMatrices(0));
    expectVertexNear(bent[0].position, {0, 0, 0});           // on the first bone: stays
    expectVertexNear(bent[2].position, {-1, 0, 0});          // at the elbow itself
    expectVertexNear(bent[6].position, {-1, 1, 0});          // the far end swings up
    expectVertexNear(bent[4].position, {-1.25f, 0.25f, 0});  // half each: between the two
}

TEST(Skin, SkinsThatDoNotFitAreRefused) {
    struct Case {
        const char* name;
        std::function<void(GltfWriter&)> spoil;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"joint past the skin's joints",
         [](GltfWriter& w) {
             w.json["skins"][0]["joints"] = {1};
             w.json["skins"][0].erase("inverseBindMatrices");
         },
         "past its skin"},
        {"skin that does not exist", [](GltfWriter& w) { w.json["nodes"][0]["skin"] = 3; }, ""},
        {"fewer inverse bind matrices than joints",
         [](GltfWriter& w) { w.json["accessors"][4]["count"] = 1; }, "inverse bind matrices"},
        {"joint that is no node of the scene",
         [](GltfWriter& w) {
             w.json["skins"][0]["joints"] = {1, 40};
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        GltfWriter w = twoBoneStrip();
        c.spoil(w);
        std::string error;
        EXPECT_FALSE(loadGltf(w.saveGltf(dir / "arm.gltf"), &error));
        EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine::assets
