// Street furniture placed along the city's pavements: every lamp, tree and bench stands on a
// pavement, clear of the buildings and the road, with a collider; a missing props folder
// gives placeholders and one log line per file, never a crash.

#include "scenes/city/street_props.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/asset_cache.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "scenes/data_files.h"

namespace scenes {
namespace {

using namespace engine;

class StreetPropsTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* root = std::getenv("SUPERHERO_SOURCE_DIR");
        setDataRoot(std::filesystem::path(root ? root : ".") / "data");
        assets::AssetCache::shared().clear();
    }
    void TearDown() override { assets::AssetCache::shared().clear(); }

    World world;
    physics::PhysicsWorld& physics = world.ensureSystem<physics::PhysicsWorld>();
    CityLayout layout;
};

TEST_F(StreetPropsTest, PropsStandOnThePavementsWithColliders) {
    GameObject& root = world.createObject("props");
    const int placed = placeStreetProps(world, layout, &root.transform());
    ASSERT_EQ(static_cast<int>(root.transform().childCount()), placed);
    EXPECT_GT(placed, layout.blocksX * layout.blocksZ * 4);
    for (Transform* t : root.transform().children()) {
        SCOPED_TRACE(t->gameObject().name());
        EXPECT_TRUE(t->gameObject().getComponent<physics::BoxCollider>());
        const Vec3 p = t->position();
        EXPECT_NEAR(p.y, layout.pavementHeight, 1e-4f);
        // Inside one block's pavement ring: within the block, outside its building.
        bool onPavement = false;
        for (int i = 0; i < layout.blocksX; ++i)
            for (int j = 0; j < layout.blocksZ; ++j) {
                const Vec3 d = glm::abs(p - layout.blockCentre(i, j));
                const float half = layout.blockSize * 0.5f;
                const float building = half - layout.pavementWidth;
                if (d.x <= half && d.z <= half && (d.x >= building || d.z >= building))
                    onPavement = true;
            }
        EXPECT_TRUE(onPavement) << p.x << " " << p.z;
    }
    // Three kinds of file, each read once however many props use it.
    EXPECT_EQ(assets::AssetCache::shared().loads(), 3);
}

TEST_F(StreetPropsTest, MissingPropFilesArePlaceholdersWithOneLineEach) {
    setDataRoot(std::filesystem::temp_directory_path() / "superhero-no-such-data");
    GameObject& root = world.createObject("props");
    const int placed = placeStreetProps(world, layout, &root.transform());
    EXPECT_GT(placed, 0);
    int lines = 0;
    for (const std::string& line : world.log().lines())
        if (line.find("showing a placeholder") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 3);
    // Still solid and standing on the pavement, not sunk into it.
    Transform& first = root.transform().child(0);
    auto* solid = first.gameObject().getComponent<physics::BoxCollider>();
    ASSERT_TRUE(solid);
    EXPECT_NEAR(first.position().y + solid->centre().y - solid->size().y * 0.5f,
                layout.pavementHeight, 1e-3f);
}

}  // namespace
}  // namespace scenes
