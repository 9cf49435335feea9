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
// A rope hung between a hand and an anchor: the ends stay where they are, the middle of each
// span droops by its share of the span, the pieces are short enough for the strands, and the
// strands' bands alternate light and dark along it. A straight plain line is left as it is.
TEST(LineRenderer, ARopeSagsBetweenItsPointsAndShowsItsStrands) {
    World world;
    auto& line = world.createObject("Web").addComponent<LineRenderer>();
    const Vec3 pts[3] = {{0, 10, 0}, {10, 10, 0}, {10, 10, 4}};
    line.setPositions(pts);
    std::vector<Vec3> shaped;
    line.shapedPoints(shaped);
    EXPECT_EQ(shaped.size(), 3u);  // no rope: the line's own points

    line.setSag(0.1f);
    line.setTwist(0.5f);
    line.shapedPoints(shaped);
    // 10 m at a piece a quarter metre long, then 4 m the same.
    ASSERT_EQ(shaped.size(), 40u + 16u + 1u);
    EXPECT_EQ(shaped.front(), pts[0]);
    EXPECT_EQ(shaped[40], pts[1]);
    EXPECT_EQ(shaped.back(), pts[2]);
    EXPECT_NEAR(shaped[20].x, 5, 1e-4f);
    EXPECT_NEAR(shaped[20].y, 10 - 0.1f * 10, 1e-4f);  // the middle of the first span
    EXPECT_NEAR(shaped[48].y, 10 - 0.1f * 4, 1e-4f);
    for (std::size_t i = 1; i < shaped.size(); ++i)
        EXPECT_LE(glm::distance(shaped[i - 1], shaped[i]), 0.3f) << i;
    const Vec3 first = shaped.front();
    line.shapedPoints(shaped);  // again into the same memory: the same curve
    EXPECT_EQ(shaped.front(), first);
    EXPECT_EQ(shaped.size(), 57u);

    line.setColour({1, 1, 1, 1});
    EXPECT_GT(line.shadeAt(0, 0).x, line.shadeAt(0, 0.25f).x + 0.2f);  // strand, then groove
    EXPECT_NEAR(line.shadeAt(0, 0).x, line.shadeAt(0, 0.5f).x, 1e-4f);
    EXPECT_EQ(line.shadeAt(0, 0.25f).w, 1.0f);

    line.setSag(-1);  // refused, the rope kept
    EXPECT_EQ(line.sag(), 0.1f);
}

}  // namespace engine::fx
