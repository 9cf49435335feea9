// The render scene, headless: what a camera is given to draw. Renderers come and go with
// their objects, are culled by the camera's frustum and layers, and batch by mesh and
// material; see-through ones come last, farthest first.

#include "engine/render/render_scene.h"

#include <gtest/gtest.h>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rig_renderer.h"

namespace engine::render {
namespace {

// Sets up a world, a hand-built view and two shared materials. No window or camera component is
// involved: the tests add renderers, gather a list for the view and look at what it holds.
class RenderSceneTest : public testing::Test {
  protected:
    // The aspect is 1, so at depth 10 the view reaches 10 * tan 30 degrees, about 5.77, to each
    // side as well as up and down. The positions in the tests are chosen against that number.
    RenderSceneTest() {
        // A camera at the origin looking along +Z, 60 degrees up and down, 0.3 to 100 away.
        view.viewProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 100.0f) *
                              glm::lookAt(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    }

    // Each call makes a new object, but the default mesh is the shared box, so renderers added
    // with one material can fall into one batch.
    MeshRenderer& add(Vec3 position, MaterialPtr material, MeshPtr mesh = Mesh::box()) {
        GameObject& o = world.createObject("R");
        o.transform().setPosition(position);
        return o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }

    // Starts from an empty list each time; tests about reusing a list call the scene's gather
    // themselves.
    RenderList gather() {
        RenderList list;
        world.ensureSystem<RenderScene>().gather(view, list);
        return list;
    }

    World world;
    ViewInfo view;
    MaterialPtr red = Material::coloured({1, 0, 0, 1});
    MaterialPtr blue = Material::coloured({0, 0, 1, 1});
};

// Batches come in the order their first renderer was added: three red boxes, one blue box, one red
// sphere. The blue box differs by material and the sphere by mesh, and either is enough to split a
// batch.
TEST_F(RenderSceneTest, RenderersOfOneMeshAndMaterialShareABatch) {
    for (int i = 0; i < 3; ++i)
        add({static_cast<float>(i), 0, 10}, red);
    add({0, 1, 10}, blue);
    add({0, 2, 10}, red, Mesh::sphere());
    const RenderList list = gather();
    ASSERT_EQ(list.opaque.size(), 3u);
    // A batch holds one model matrix for each renderer, so this counts instances.
    EXPECT_EQ(list.opaque[0].models.size(), 3u);
    EXPECT_EQ(list.opaque[0].material, red.get());
    EXPECT_EQ(list.opaque[1].material, blue.get());
    EXPECT_EQ(list.opaque[2].mesh, Mesh::sphere().get());
    EXPECT_EQ(list.visible(), 5);
    EXPECT_EQ(list.culled, 0);
}

struct CullCase {
    const char* name;
    Vec3 position;
    bool seen;
};

class Culling : public RenderSceneTest, public testing::WithParamInterface<CullCase> {};

// A renderer counts as considered whether or not it is then culled, so considered stays 1 in each
// case while culled and the batches change.
TEST_P(Culling, KeepsWhatTheCameraMaySee) {
    add(GetParam().position, red);
    const RenderList list = gather();
    EXPECT_EQ(list.considered, 1);
    EXPECT_EQ(list.culled, GetParam().seen ? 0 : 1);
    EXPECT_EQ(list.opaque.size(), GetParam().seen ? 1u : 0u);
}

// StraddlingTheEdge has its centre at 6.2, outside the 5.77 the view reaches at that depth, so
// testing centres alone would lose it. The far plane is at 100, and the box at 101 lies wholly
// beyond it.
INSTANTIATE_TEST_SUITE_P(Positions, Culling,
                         testing::Values(CullCase{"Ahead", {0, 0, 10}, true},
                                         CullCase{"Behind", {0, 0, -10}, false},
                                         CullCase{"FarLeft", {-50, 0, 10}, false},
                                         CullCase{"StraddlingTheEdge", {6.2f, 0, 10}, true},
                                         CullCase{"PastFarPlane", {0, 0, 101}, false},
                                         CullCase{"TouchingTheNearPlane", {0, 0, 0.5f}, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RenderSceneTest, LayersOutsideTheCullingMaskAreNotConsidered) {
    add({0, 0, 10}, red).gameObject().setLayer(5);
    add({1, 0, 10}, red);
    // All bits but number 5 are set, so only the first renderer is masked out. It is left out
    // before counting, which is why considered is 1 and not 2.
    view.cullingMask = ~(1u << 5);
    const RenderList list = gather();
    EXPECT_EQ(list.considered, 1);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].models.size(), 1u);
}

// Three ways of not being live are tried at once: a disabled component, an inactive object and a
// destroyed one. Only the fourth renderer is left untouched.
TEST_F(RenderSceneTest, OnlyLiveRenderersAreListed) {
    MeshRenderer& disabled = add({0, 0, 10}, red);
    MeshRenderer& hidden = add({1, 0, 10}, red);
    MeshRenderer& doomed = add({2, 0, 10}, red);
    add({3, 0, 10}, red);
    disabled.setEnabled(false);
    hidden.gameObject().setActive(false);
    world.destroy(doomed.gameObject());
    // The frame runs before the count, and the destroyed renderer's reference is not used again.
    world.frame(1.0 / 60);
    // The scene's own list shrinks to 1, so renderers that are not live are absent from it rather
    // than skipped while gathering.
    EXPECT_EQ(world.system<RenderScene>()->renderers().size(), 1u);
    EXPECT_EQ(gather().visible(), 1);
    // Being inactive is reversible: the hidden renderer comes back without being added again.
    hidden.gameObject().setActive(true);
    EXPECT_EQ(gather().visible(), 2);
}

TEST_F(RenderSceneTest, SeeThroughSurfacesComeApartFarthestFirst) {
    // An alpha below 1 sends a surface to the transparent list. Blending needs what lies behind to
    // be drawn first, hence the order from far to near.
    auto glass = Material::coloured({1, 1, 1, 0.5f});
    add({0, 0, 5}, glass);
    add({0, 0, 20}, glass);
    add({0, 0, 10}, glass);
    add({0, 0, 30}, red);
    const RenderList list = gather();
    ASSERT_EQ(list.opaque.size(), 1u);
    // The panes share mesh and material yet stay three separate draws, since batching them would
    // give up the order by distance.
    ASSERT_EQ(list.transparent.size(), 3u);
    // Matrices are stored by columns, so model[3] is the position; the panes were added at 5, 20
    // and 10.
    EXPECT_FLOAT_EQ(list.transparent[0].model[3].z, 20);
    EXPECT_FLOAT_EQ(list.transparent[1].model[3].z, 10);
    EXPECT_FLOAT_EQ(list.transparent[2].model[3].z, 5);
}

TEST_F(RenderSceneTest, InterleavedRenderersEachLandInTheirOwnBatchInOrder) {
    // Red and blue alternate, as a street of two kinds of car does.
    for (int i = 0; i < 6; ++i)
        add({static_cast<float>(i), 0, 10}, i % 2 ? blue : red);
    // Comparing each renderer only with the one before it would give six batches here instead of
    // two.
    const RenderList list = gather();
    ASSERT_EQ(list.opaque.size(), 2u);
    // The x values by batch: red took the even steps and blue the odd ones, each in the order they
    // were added.
    const float expected[2][3] = {{0, 2, 4}, {1, 3, 5}};
    for (std::size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(list.opaque[b].material, b == 0 ? red.get() : blue.get());
        ASSERT_EQ(list.opaque[b].models.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(list.opaque[b].models[k][3].x, expected[b][k]) << b << " " << k;
    }
}

TEST_F(RenderSceneTest, SeeThroughSurfacesAtOneDistanceKeepTheirOrder) {
    auto glass = Material::coloured({1, 1, 1, 0.5f});
    // Many panes in one place (more than a sort leaves in order by luck): the ones added
    // first stay first.
    for (int i = 0; i < 40; ++i)
        add({0, 0, 10}, glass);
    // Added last but farthest away, so it must move to the front past all forty.
    add({0, 0, 20}, glass);
    const RenderList list = gather();
    ASSERT_EQ(list.transparent.size(), 41u);
    EXPECT_FLOAT_EQ(list.transparent[0].model[3].z, 20);
    // Starts at 2 because entry 0 is the far pane, whose place in the adding order is later than
    // that of the others. From entry 1 on the distances are equal and the order must rise.
    for (std::uint32_t i = 2; i < 41; ++i)
        EXPECT_LT(list.transparent[i - 1].order, list.transparent[i].order) << i;
}

// The forty stand in eight columns and five rows, x from 0 to 3.5 and y from 0 to 2, all within
// the 5.77 the view reaches at depth 10. Turning round therefore shows every one of them.
TEST_F(RenderSceneTest, AListThatComesToSeeMoreKeepsItsMemory) {
    // Forty renderers behind the eye, one in front.
    for (int i = 0; i < 40; ++i)
        add({0.5f * static_cast<float>(i % 8), 0.5f * static_cast<float>(i / 8), -10},
            i % 3 ? red : blue);
    add({0, 0, 10}, red);
    RenderList list;
    world.ensureSystem<RenderScene>().gather(view, list);
    ASSERT_EQ(list.visible(), 1);
    // Room for every renderer there is, not only the one seen.
    EXPECT_GE(list.room(), 41u);
    // Kept to notice a reallocation: growing the batch array past its room would move it to
    // another address.
    const DrawBatch* const batchesBefore = list.opaque.data();
    // Turn round.
    view.viewProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 100.0f) *
                          glm::lookAt(Vec3(0), Vec3(0, 0, -1), Vec3(0, 1, 0));
    // The same list is filled again. It now needs two batches, red and blue, where it had one, and
    // the single renderer in front has dropped out of view.
    world.system<RenderScene>()->gather(view, list);
    EXPECT_EQ(list.visible(), 40);
    EXPECT_EQ(list.opaque.data(), batchesBefore);
    // Adding up the instances checks that the forty really are in the batches and not just in the
    // visible count.
    std::size_t models = 0;
    for (const DrawBatch& b : list.opaque)
        models += b.models.size();
    EXPECT_EQ(models, 40u);
}

TEST_F(RenderSceneTest, AListReusedForAnotherFrameHoldsOnlyThatFrame) {
    add({0, 0, 10}, red);
    MeshRenderer& second = add({0, 1, 10}, blue);
    RenderList list;
    world.ensureSystem<RenderScene>().gather(view, list);
    ASSERT_EQ(list.opaque.size(), 2u);
    // The blue batch from the first gather must disappear completely, and the counters must start
    // afresh: considered is 1, not 3.
    second.setEnabled(false);
    world.system<RenderScene>()->gather(view, list);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].models.size(), 1u);
    EXPECT_EQ(list.considered, 1);
}

// Asking for material() gives a renderer its own copy to change, while sharedMaterial() shows what
// it currently uses. The other renderer and the original must not notice.
TEST_F(RenderSceneTest, ChangingOnesOwnMaterialLeavesTheSharedOneAlone) {
    MeshRenderer& a = add({0, 0, 10}, red);
    MeshRenderer& b = add({1, 0, 10}, red);
    a.material().colour = {0, 1, 0, 1};
    EXPECT_EQ(b.sharedMaterial(), red);
    EXPECT_EQ(red->colour, Vec4(1, 0, 0, 1));
    EXPECT_NE(a.sharedMaterial(), red);
    Material* own = &a.material();
    EXPECT_EQ(&a.material(), own);  // the copy is made once
    // The mesh is still the same, but the materials now differ, so the price of the private copy
    // is a second batch.
    EXPECT_EQ(gather().opaque.size(), 2u);
}

TEST_F(RenderSceneTest, ARigDrawsEveryBoneInTwoBatches) {
    GameObject& o = world.createObject("Hero");
    o.transform().setPosition({0, -1, 6});
    // The rig is evaluated by hand because no world frame runs before the gather.
    o.addComponent<anim::HumanoidRig>().evaluate();
    auto skin = Material::coloured({0.8f, 0.6f, 0.5f, 1});
    o.addComponent<RigRenderer>(skin);
    const RenderList list = gather();
    // Both batches use the one skin material, so it is the mesh that separates them.
    ASSERT_EQ(list.opaque.size(), 2u);
    std::size_t bones = 0;
    for (const DrawBatch& b : list.opaque) {
        EXPECT_EQ(b.material, skin.get());
        bones += b.models.size();
    }
    // One instance for each bone, however they are divided between the two batches.
    EXPECT_EQ(bones, static_cast<std::size_t>(anim::kBoneCount));
    const Bounds bounds = o.getComponent<RigRenderer>()->worldBounds();
    EXPECT_GT(bounds.size().y, 1.4f);  // about a person's height
    EXPECT_LT(bounds.size().y, 2.2f);
}

TEST_F(RenderSceneTest, ASkinnedRigDrawsItsPartsInTheirCoversMaterials) {
    GameObject& o = world.createObject("Person");
    o.transform().setPosition({0, -1, 6});
    o.addComponent<anim::HumanoidRig>().evaluate();
    auto top = Material::coloured({1, 0, 0, 1});
    auto bare = Material::coloured({0.8f, 0.6f, 0.5f, 1});
    auto trousers = Material::coloured({0, 0, 1, 1});
    // The first material is for the top and the second for bare skin; the legs get one of their
    // own further down.
    auto& r = o.addComponent<RigRenderer>(top, bare);
    auto skin = std::make_shared<SkinnedBody>();
    // The expected materials below follow this order of parts.
    for (SkinCover cover : {SkinCover::Top, SkinCover::Legs, SkinCover::Bare}) {
        SkinnedPart part;
        part.mesh = Mesh::box();
        part.cover = cover;
        skin->parts.push_back(part);
    }
    r.skin = skin;
    // Gathers anew on each call, so a change made to the renderer between calls shows up. The
    // returned pointers own nothing; the shared pointers above keep the materials alive.
    auto materialsDrawn = [&] {
        const RenderList list = gather();
        EXPECT_TRUE(list.opaque.empty());  // no capsules under the skin
        std::vector<const Material*> out;
        for (const SkinnedDraw& d : list.skinned) {
            EXPECT_EQ(d.rig, &r);
            out.push_back(d.material);
        }
        return out;
    };
    // Trousers of the top's cloth until they are given their own.
    EXPECT_EQ(materialsDrawn(), (std::vector<const Material*>{top.get(), top.get(), bare.get()}));
    // Replacing the field is enough; the next gather picks it up for the legs and leaves the other
    // two parts alone.
    r.legs = trousers;
    EXPECT_EQ(materialsDrawn(),
              (std::vector<const Material*>{top.get(), trousers.get(), bare.get()}));

    o.transform().setPosition({0, -1, -60});  // behind the camera
    // Evaluated again after the move, so the bones stand at the new place before the view is
    // tested.
    o.getComponent<anim::HumanoidRig>()->evaluate();
    EXPECT_TRUE(gather().skinned.empty());
}

// With no light at all the answer is null. The dim one is made first, so being picked cannot come
// from the order of creation.
TEST_F(RenderSceneTest, TheBrightestLightLights) {
    EXPECT_EQ(world.ensureSystem<RenderScene>().mainLight(), nullptr);
    auto& dim = world.createObject("Dim").addComponent<Light>(Vec3(1), 0.3f);
    auto& bright = world.createObject("Bright").addComponent<Light>(Vec3(1), 1.2f);
    EXPECT_EQ(world.system<RenderScene>()->mainLight(), &bright);
    // Switching off the brightest must hand over to the next one at once, without a frame in
    // between.
    bright.setEnabled(false);
    EXPECT_EQ(world.system<RenderScene>()->mainLight(), &dim);
}

struct FogCase {
    const char* name;
    FogMode mode;
    float distance;
    float amount;
};

class Fog : public testing::TestWithParam<FogCase> {};

// One set of settings serves all modes: the start and end matter to the linear cases, the density
// to the exponential ones.
TEST_P(Fog, CoversMoreWithDistance) {
    RenderSettings s;
    s.fog = GetParam().mode;
    s.fogStart = 10;
    s.fogEnd = 110;
    s.fogDensity = 0.02f;
    EXPECT_NEAR(fogAmount(s, GetParam().distance), GetParam().amount, 1e-4f);
}

// Linear at 60 is (60 - 10) / (110 - 10) = 0.5, and it is held to 0 and 1 outside that range. For
// the exponential modes, 0.02 * 50 is 1, and 1 squared is still 1, so both come to 1 - exp(-1),
// about 0.632.
INSTANTIATE_TEST_SUITE_P(Modes, Fog,
                         testing::Values(FogCase{"Off", FogMode::Off, 500, 0},
                                         FogCase{"LinearBeforeStart", FogMode::Linear, 5, 0},
                                         FogCase{"LinearHalfWay", FogMode::Linear, 60, 0.5f},
                                         FogCase{"LinearPastEnd", FogMode::Linear, 500, 1},
                                         FogCase{"Exponential", FogMode::Exponential, 50,
                                                 1 - std::exp(-1.0f)},
                                         FogCase{"ExponentialSquared", FogMode::ExponentialSquared,
                                                 50, 1 - std::exp(-1.0f)},
                                         FogCase{"NothingAtTheCamera", FogMode::Exponential, 0, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace engine::render
