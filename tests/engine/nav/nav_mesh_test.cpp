/*
 * Checks the mesh layer by itself, with no World or agents: shapes are collected in a
 * NavMeshGeometry, NavMeshBuilder turns them into a NavMesh, and the mesh answers point, path and
 * ray queries. The two fixtures build a fresh mesh for each test, one over an open floor and one
 * with a block on it. The builder tests cover tile seams, thread count, shared data and refused
 * input, and the last test checks the winding of the generated shapes, on which walkability
 * depends.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/nav_mesh_builder.h"

namespace engine::nav {
namespace {

// A floor of `half` metres each way around the origin, its top at y = 0.
NavMeshGeometry floorGeometry(float half = 10.0f) {
    NavMeshGeometry g;
    g.addBox(Vec3(0, -0.5f, 0), Vec3(half, 0.5f, half));
    return g;
}

// True when segment a-b crosses the XZ rectangle [lo, hi].
bool segmentCrossesRect(Vec3 a, Vec3 b, Vec2 lo, Vec2 hi) {
    // Tests 201 points, both ends included, which on a 12 m segment is one every 6 cm. Height is
    // ignored, and running exactly along an edge is not a crossing.
    constexpr int kSamples = 200;
    for (int i = 0; i <= kSamples; ++i) {
        const Vec3 p = glm::mix(a, b, static_cast<float>(i) / kSamples);
        if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
    }
    return false;
}

NavMeshSettings fastSettings() {
    NavMeshSettings s;
    s.cellSize = 0.2f;
    s.tileSize = 32;
    return s;
}

class FlatFloor : public ::testing::Test {
  protected:
    void SetUp() override {
        NavMeshBuilder builder(fastSettings());
        mesh = builder.build(floorGeometry());
        // The builder reports failure by returning null and keeping the reason in lastError, so
        // the reason is printed with the failed assertion.
        ASSERT_TRUE(mesh) << builder.lastError();
    }
    std::unique_ptr<NavMesh> mesh;
};

struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;
    bool found;
};

TEST_F(FlatFloor, SamplePositionFindsNearbyPointsAndRefusesFarOnes) {
    // In the last case the mesh edge is near x = 9.5, so the point is about 1.7 m off sideways and
    // 1.6 m up. Each is under 2, but together they make about 2.3 m, which is out of reach.
    const SampleCase cases[] = {
        {"just above the floor", {1, 0.3f, 2}, 1.0f, true},
        {"on the floor", {-3, 0, 4}, 0.25f, true},
        {"high above, short reach", {0, 3, 0}, 1.0f, false},
        {"high above, long reach", {0, 3, 0}, 3.5f, true},
        {"beside the floor, short reach", {14, 0, 0}, 2.0f, false},
        {"beside the floor, long reach", {14, 0, 0}, 6.0f, true},
        // The box corner of the search reaches further than its sphere.
        {"diagonally out of reach", {11.2f, 1.6f, 0}, 2.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = mesh->samplePosition(c.point, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.found);
        // A miss that was expected has no point to examine.
        if (!hit) continue;
        EXPECT_NEAR(hit->y, 0.0f, 0.25f);
        EXPECT_LE(glm::distance(*hit, c.point), c.maxDistance + 1e-3f);
        // The walkable area is the floor shrunk by the agent radius.
        EXPECT_LE(std::abs(hit->x), 10.0f - 0.5f + 0.05f);
        EXPECT_LE(std::abs(hit->z), 10.0f - 0.5f + 0.05f);
    }
}

// NaN fails every ordered comparison, so it has to be refused explicitly, both as a coordinate and
// as a distance.
TEST_F(FlatFloor, SamplePositionRefusesNonsense) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(mesh->samplePosition({nan, 0, 0}, 1));
    EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, -1));
    EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, nan));
}

TEST_F(FlatFloor, OpenFloorPathIsAStraightLineAndRaysPass) {
    PathStatus status{};
    const auto path = mesh->findPath({-8, 0, -8}, {8, 0, 7}, &status);
    EXPECT_EQ(status, PathStatus::Complete);
    // Just the start and the end: tile and polygon borders on open floor must not leave extra
    // corners in the path.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_NEAR(glm::distance(path.back(), Vec3(8, 0, 7)), 0.0f, 0.3f);

    const auto ray = mesh->raycast({-5, 0, 0}, {5, 0, 0});
    EXPECT_FALSE(ray.hit);
    // A ray that meets no edge reports its own end point as the position.
    EXPECT_NEAR(ray.position.x, 5.0f, 1e-3f);
    const auto out = mesh->raycast({0, 0, 0}, {30, 0, 0});
    EXPECT_TRUE(out.hit);
    // The edge lies an agent radius in from the floor's, give or take a couple of cells.
    EXPECT_NEAR(out.position.x, 9.5f, 0.45f);
    // The normal points back into the walkable area, so at the +x edge it is -1 along x.
    EXPECT_NEAR(out.normal.x, -1.0f, 1e-3f);
}

// A 4 m wall-like block in the middle of the floor.
class FloorWithBlock : public ::testing::Test {
  protected:
    void SetUp() override {
        NavMeshGeometry g = floorGeometry();
        g.addBox(Vec3(0, 1.5f, 0), Vec3(1.0f, 1.5f, 4.0f));
        NavMeshBuilder builder(fastSettings());
        mesh = builder.build(g);
        ASSERT_TRUE(mesh) << builder.lastError();
    }
    std::unique_ptr<NavMesh> mesh;
};

TEST_F(FloorWithBlock, PathGoesAroundTheBlock) {
    PathStatus status{};
    const auto path = mesh->findPath({-6, 0, 0}, {6, 0, 0}, &status);
    EXPECT_EQ(status, PathStatus::Complete);
    // Fewer than three points would mean a straight line, which here runs through the block.
    ASSERT_GE(path.size(), 3u);
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        EXPECT_FALSE(segmentCrossesRect(path[i], path[i + 1], {-1, -4}, {1, 4})) << "segment " << i;
    const auto ray = mesh->raycast({-6, 0, 0}, {6, 0, 0});
    EXPECT_TRUE(ray.hit);
    // The ray stops short of the block's face at x = -1, because the mesh keeps an agent radius
    // away from it.
    EXPECT_LT(ray.position.x, -1.0f);
}

TEST_F(FloorWithBlock, UnreachableGoalsGiveNoPathOrAPartialOne) {
    PathStatus status{};
    // Far off any mesh.
    EXPECT_TRUE(mesh->findPath({-6, 0, 0}, {60, 0, 0}, &status).empty());
    EXPECT_EQ(status, PathStatus::Invalid);
    // On top of the block: a mesh island of its own that cannot be reached.
    const auto path = mesh->findPath({-6, 0, 0}, {0, 3, 0}, &status);
    EXPECT_EQ(status, PathStatus::Partial);
    ASSERT_FALSE(path.empty());
    // The partial path ends down on the floor near the block, not at the requested height of 3 m.
    EXPECT_NEAR(path.back().y, 0.0f, 0.3f);
}

TEST(NavMeshBuilder, PathsCrossTileSeams) {
    NavMeshSettings s = fastSettings();
    s.tileSize = 16;  // a 3.2 m tile: the 60 m floor is many tiles
    NavMeshBuilder builder(s);
    auto mesh = builder.build(floorGeometry(30));
    ASSERT_TRUE(mesh) << builder.lastError();
    // 60 m over 3.2 m is nearly 19 tiles along a side; more than 10 makes sure the diagonal path
    // really crosses many seams.
    EXPECT_GT(builder.lastStats().tilesX, 10);
    PathStatus status{};
    const auto path = mesh->findPath({-28, 0, -27}, {27, 0, 28}, &status);
    EXPECT_EQ(status, PathStatus::Complete);
    // Seams must not show up as corners, so the path still has just two points.
    EXPECT_EQ(path.size(), 2u);
}

TEST(NavMeshBuilder, ResultDoesNotDependOnThreadCount) {
    // Six blocks, 6 m apart along x and stepped along z, make tiles differ, so mixing up their
    // order or content would alter the hash.
    NavMeshGeometry g = floorGeometry(20);
    for (int i = 0; i < 6; ++i)
        g.addBox(Vec3(-15 + i * 6.0f, 1, i - 3.0f), Vec3(1.5f, 1, 2));
    NavMeshSettings s = fastSettings();
    s.threads = 1;
    NavMeshBuilder serial(s);
    auto one = serial.build(g);
    s.threads = 4;
    auto four = NavMeshBuilder(s).build(g);
    ASSERT_TRUE(one && four);
    EXPECT_EQ(serial.lastStats().threads, 1);
    // With more tiles than the four threads, there is work to share out; a single tile would prove
    // nothing.
    ASSERT_GT(one->tileCount(), 4);
    EXPECT_EQ(one->tileHash(), four->tileHash());
    EXPECT_EQ(one->polygonCount(), four->polygonCount());
}

TEST(NavMeshBuilder, BuiltDataMakesIndependentMeshes) {
    NavMeshBuilder builder(fastSettings());
    auto data = builder.buildData(floorGeometry());
    ASSERT_TRUE(data);
    auto a = NavMesh::fromData(data);
    auto b = NavMesh::fromData(data);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tileHash(), b->tileHash());
    // Destroying one mesh must leave the other usable, although both were made from the same data.
    a.reset();
    EXPECT_TRUE(b->samplePosition({0, 0, 0}, 0.5f));
    EXPECT_EQ(b->polygonCount(), builder.lastStats().polygons);
}

struct BadInput {
    const char* name;
    NavMeshSettings settings;
    NavMeshGeometry geometry;
    const char* errorPart;
};

TEST(NavMeshBuilder, RefusesBadInputWithAClearMessage) {
    // Starts from settings that are known to build and applies one change, so a refusal can be
    // traced to that setting.
    auto settings = [](auto change) {
        NavMeshSettings s = fastSettings();
        change(s);
        return s;
    };
    NavMeshGeometry outOfRange = floorGeometry();
    outOfRange.indices.back() = 99;
    NavMeshGeometry ragged = floorGeometry();
    // A box has 12 triangles, or 36 indices; one more leaves an incomplete triangle at the end.
    ragged.indices.push_back(0);
    NavMeshGeometry notFinite = floorGeometry();
    notFinite.vertices[3].y = std::numeric_limits<float>::infinity();
    NavMeshGeometry wall;  // vertical only: nothing to stand on
    // The triangle lies in the plane x = 0, so its normal is horizontal. The input is well formed
    // and must fail for lack of walkable ground, not in validation.
    wall.vertices = {{0, 0, 0}, {0, 3, 0}, {0, 3, 3}};
    wall.indices = {0, 1, 2};
    const BadInput cases[] = {
        {"zero cell size", settings([](auto& s) { s.cellSize = 0; }), floorGeometry(), "cell size"},
        {"slope of 90", settings([](auto& s) { s.maxSlope = 90; }), floorGeometry(), "slope"},
        {"tiny tiles", settings([](auto& s) { s.tileSize = 2; }), floorGeometry(), "tile size"},
        {"nothing", fastSettings(), NavMeshGeometry{}, "no geometry"},
        {"index out of range", fastSettings(), outOfRange, "index 99"},
        {"ragged indices", fastSettings(), ragged, "whole triangles"},
        {"infinite vertex", fastSettings(), notFinite, "vertex 3"},
        {"no floor", fastSettings(), wall, "no walkable surface"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshBuilder builder(c.settings);
        EXPECT_EQ(builder.build(c.geometry), nullptr);
        // Matches a fragment of the message, which ties the refusal to the expected cause without
        // fixing the whole wording.
        EXPECT_NE(builder.lastError().find(c.errorPart), std::string::npos) << builder.lastError();
    }
}

// Every face must point away from the shape's centre, or its top would not be walkable.
void expectFacesOutward(const NavMeshGeometry& g, Vec3 centre) {
    for (std::size_t t = 0; t < g.triangleCount(); ++t) {
        const Vec3 a = g.vertices[g.indices[t * 3]];
        const Vec3 b = g.vertices[g.indices[t * 3 + 1]];
        const Vec3 c = g.vertices[g.indices[t * 3 + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        // Compares the normal with the direction from the centre to the triangle's middle. This
        // holds for convex shapes with the centre inside; a triangle without area gives 0 and
        // fails too.
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << t;
    }
}

TEST(NavMeshGeometry, ShapesFaceOutwardEvenWhenMirrored) {
    // A negative scale on one axis reverses the winding of triangles, so addBox and addCapsule
    // have to turn them back.
    const Mat4 mirrored = glm::scale(Mat4(1.0f), Vec3(-1, 2, 1));
    NavMeshGeometry box;
    box.addBox(mirrored, Vec3(1, 2, 3), Vec3(1, 0.5f, 2));
    EXPECT_EQ(box.triangleCount(), 12u);
    // The expected centre is the transformed one: (1, 2, 3) scaled by (-1, 2, 1) is (-1, 4, 3).
    expectFacesOutward(box, Vec3(-1, 4, 3));

    NavMeshGeometry capsule;
    capsule.addCapsule(Mat4(1.0f), Vec3(0, 1, 0), Vec3(0, 3, 0), 0.5f);
    expectFacesOutward(capsule, Vec3(0, 2, 0));
    NavMeshGeometry sphere;
    // Both ends of the segment coincide, which reduces the capsule to a sphere. Its centre at
    // height 1 is scaled to height 2.
    sphere.addCapsule(mirrored, Vec3(0, 1, 0), Vec3(0, 1, 0), 0.5f);
    expectFacesOutward(sphere, Vec3(0, 2, 0));
    EXPECT_EQ(sphere.validate(), "");
    EXPECT_EQ(capsule.validate(), "");
}

}  // namespace
}  // namespace engine::nav
