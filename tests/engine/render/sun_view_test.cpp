// The square of ground the sun's shadows cover: its centre lands mid-texture, points along a
// sunbeam share one texel and differ only in depth, and a focus that moves by less than a
// texel keeps the same square, so shadow edges hold still while the camera moves.

#include <gtest/gtest.h>

#include "engine/render/detail/shadow_map.h"

namespace engine::render::detail {
namespace {

Vec3 toTexture(const SunView& v, const Vec3& world) {
    const Vec4 p = v.toTexture * Vec4(world, 1);
    return Vec3(p) / p.w;
}

TEST(SunView, CoversTheFocusAlongTheSunbeams) {
    const Vec3 down = glm::normalize(Vec3(0.3f, -1, 0.5f));
    for (const Vec3& sun : {down, Vec3(0, -1, 0), glm::normalize(Vec3(1, -0.2f, 0))}) {
        SCOPED_TRACE(sun.x);
        const Vec3 focus(12, 0, -30);
        const SunView v = sunView(sun, focus, 40, 2048);
        const Vec3 mid = toTexture(v, focus);
        EXPECT_NEAR(mid.x, 0.5f, 1.0f / 1024);
        EXPECT_NEAR(mid.y, 0.5f, 1.0f / 1024);
        // Higher up the same beam: the same place on the map, nearer the sun.
        const Vec3 above = toTexture(v, focus - sun * 20.0f);
        EXPECT_NEAR(above.x, mid.x, 1e-4f);
        EXPECT_NEAR(above.y, mid.y, 1e-4f);
        EXPECT_LT(above.z, mid.z);
        EXPECT_GT(above.z, 0.0f);
        // 40 m across the beams, any way, is half the map away: the square is 80 m wide.
        const Vec3 side = glm::normalize(glm::cross(sun, Vec3(0, 0, 1)));
        const Vec3 edge = toTexture(v, focus + side * 40.0f);
        EXPECT_NEAR(glm::length(Vec2(edge) - Vec2(0.5f)), 0.5f, 1e-3f);
    }
}

TEST(SunView, TheSquareMovesInWholeTexels) {
    const Vec3 sun = glm::normalize(Vec3(0.3f, -1, 0.5f));
    const float texel = 80.0f / 2048;
    const SunView a = sunView(sun, {10, 0, 10}, 40, 2048);
    const SunView b = sunView(sun, {10 + texel * 0.01f, 0, 10}, 40, 2048);
    const SunView c = sunView(sun, {10 + texel * 3.5f, 0, 10}, 40, 2048);
    // Any point lands on the same texel under a and b; under c it is whole texels away.
    const Vec3 p(3, 1, 7);
    const Vec3 ta = toTexture(a, p) * 2048.0f, tb = toTexture(b, p) * 2048.0f;
    const Vec3 tc = toTexture(c, p) * 2048.0f;
    EXPECT_NEAR(ta.x, tb.x, 1e-2f);
    EXPECT_NEAR(ta.y, tb.y, 1e-2f);
    const float shift = std::abs(tc.x - ta.x) + std::abs(tc.y - ta.y);
    EXPECT_GT(shift, 0.5f);
    EXPECT_NEAR(tc.x - ta.x, std::round(tc.x - ta.x), 1e-2f);
    EXPECT_NEAR(tc.y - ta.y, std::round(tc.y - ta.y), 1e-2f);
}

}  // namespace
}  // namespace engine::render::detail
