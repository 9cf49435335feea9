#include "engine/fx/line_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine::fx {
namespace {

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(LineRenderer, LocalPointsFollowTheObjectAndItsParents) {
    World world;
    GameObject& parent = world.createObject("Crane");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});  // +Z turns to +X
    GameObject& hook = world.createObject("Hook", &parent.transform());
    hook.transform().setLocalScale({2, 2, 2});
    auto& line = hook.addComponent<LineRenderer>();
    const Vec3 points[] = {{0, 0, 0}, {0, 1, 1}};
    line.setPositions(points);

    std::vector<Vec3> world1;
    line.setUseWorldSpace(true);
    line.worldPositions(world1);
    expectNear(world1[1], {0, 1, 1});

    line.setUseWorldSpace(false);
    line.worldPositions(world1);
    ASSERT_EQ(world1.size(), 2u);
    expectNear(world1[0], {10, 0, 0});
    expectNear(world1[1], {12, 2, 0});
    parent.transform().setPosition({0, 5, 0});
    line.worldPositions(world1);
    expectNear(world1[1], {2, 7, 0});
}

TEST(LineRenderer, BadEditsAreRefusedAndLoseNothing) {
    World world;
    auto& line = world.createObject("Laser").addComponent<LineRenderer>();
    line.setPositionCount(3);
    line.setPosition(2, {1, 2, 3});
    line.setPosition(3, {9, 9, 9});
    line.setPositionCount(-1);
    line.setWidth(-2);
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.position(2), Vec3(1, 2, 3));
    EXPECT_EQ(line.position(-1), Vec3(0.0f));
    EXPECT_FLOAT_EQ(line.startWidth(), 0.1f);
    EXPECT_TRUE(world.log().contains("LineRenderer on Laser: no position 3 of 3"));
    EXPECT_TRUE(world.log().contains("LineRenderer on Laser: width -2 refused"));

    line.setStartWidth(1);
    line.setEndWidth(0);
    line.setStartColour({1, 0, 0, 1});
    line.setEndColour({0, 0, 1, 0});
    EXPECT_FLOAT_EQ(line.widthAt(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(line.widthAt(2.0f), 0.0f);
    EXPECT_EQ(line.colourAt(0.5f), Vec4(0.5f, 0, 0.5f, 0.5f));
}

}  // namespace
}  // namespace engine::fx
