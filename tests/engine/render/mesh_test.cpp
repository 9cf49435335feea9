// Meshes: procedural shapes are closed, outward-facing and of the asked size; static meshes
// from arrays refuse what does not make triangles.

#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine::render {
namespace {

// The mesh is made by a function, so building it happens inside the test and a failure there is
// reported under the shape's name.
struct ShapeCase {
    const char* name;
    std::function<MeshPtr()> make;
    Vec3 size;
    float volume;  // 0 for open shapes
};

class ProceduralShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(ProceduralShape, IsWellFormedFacesOutwardsAndHasTheAskedSize) {
    const ShapeCase& c = GetParam();
    const MeshPtr mesh = c.make();
    ASSERT_TRUE(mesh);
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    ASSERT_FALSE(idx.empty());
    // These checks stop the test on failure, because the loops below use the indices in threes as
    // subscripts without looking again.
    ASSERT_EQ(idx.size() % 3, 0u);
    for (std::uint32_t i : idx)
        ASSERT_LT(i, v.size());
    for (const Vertex& vx : v)
        EXPECT_NEAR(glm::length(vx.normal), 1.0f, 1e-4f);

    // Gathers the signed volume of the whole surface, one triangle at a time.
    float volume = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vertex &a = v[idx[t]], &b = v[idx[t + 1]], &d = v[idx[t + 2]];
        // The cross product points to the side from which the corners run anticlockwise, so its
        // sign against the summed vertex normals shows whether the winding is right.
        const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
        // The winding agrees with the normals: GL's face culling keeps the outside.
        EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0) << "triangle " << t / 3;
        // This is the signed volume of the tetrahedron between the origin and the triangle. Over a
        // closed surface the parts outside cancel, so the box of 2 by 3 by 4 adds up to 24; an
        // open surface gives no meaningful sum.
        volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6;
    }
    // Round shapes meet this only if vertices lie at the full radius on each axis. A ring of six
    // sides, for example, is only 0.866 as wide one way as the other.
    const Vec3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    // A closed surface wound outwards encloses a positive volume, close to the true shape's.
    if (c.volume > 0) {
        // Flat facets cut inside the curve, so a small shortfall is expected: 48 sides enclose
        // about 99.7 percent of the circle. The tolerance is relative, which keeps it fair for
        // small shapes.
        EXPECT_NEAR(volume, c.volume, c.volume * 0.04f);
    }
}

// The capsule's height of 2 includes its caps: with radius 0.5 the straight part is 1 long, giving
// pi * 0.25 * 1 plus one whole sphere. The plane has no thickness, so its volume of 0 turns that
// check off.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ProceduralShape,
    testing::Values(ShapeCase{"Box",
                              [] {
                                  return Mesh::box({2, 3, 4});
                              },
                              {2, 3, 4},
                              24},
                    ShapeCase{"Sphere",
                              [] { return Mesh::sphere(0.5f, 32, 24); },
                              {1, 1, 1},
                              4.0f / 3 * kPi * 0.125f},
                    ShapeCase{"Capsule",
                              [] { return Mesh::capsule(0.5f, 2, 32, 12); },
                              {1, 2, 1},
                              kPi * 0.25f + 4.0f / 3 * kPi * 0.125f},
                    ShapeCase{"Cylinder",
                              [] { return Mesh::cylinder(0.5f, 2, 48); },
                              {1, 2, 1},
                              kPi * 0.25f * 2},
                    ShapeCase{"Plane", [] { return Mesh::plane(10, 6); }, {10, 0, 6}, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Pointers are compared, not contents: renderers batch by mesh, so equal shapes must be one
// object, while any difference in size must give another.
TEST(ProceduralShapes, TheSameShapeIsTheSameMeshSoItBatches) {
    const MeshPtr a = Mesh::box();
    EXPECT_EQ(Mesh::box(), a);
    EXPECT_NE(Mesh::box({1, 2, 1}), a);
    EXPECT_NE(Mesh::sphere(), Mesh::sphere(0.6f));
    EXPECT_NE(Mesh::box()->id(), Mesh::sphere()->id());
}

TEST(StaticMesh, ComputesNormalsFromTheWinding) {
    // The edges from the first corner are (0, 0, 1) and (1, 0, 0), whose cross product is (0, 1,
    // 0). No normals are passed in, so each vertex must get that one.
    const std::vector<Vec3> p = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const std::vector<std::uint32_t> i = {0, 1, 2};
    std::string error;
    const MeshPtr mesh = Mesh::fromArrays("Tri", p, i, {}, {}, &error);
    ASSERT_TRUE(mesh) << error;
    for (const Vertex& v : mesh->vertices())
        EXPECT_NEAR(glm::distance(v.normal, Vec3(0, 1, 0)), 0, 1e-5f);
    EXPECT_EQ(mesh->triangleCount(), 1u);
    EXPECT_EQ(mesh->bounds().max, Vec3(1, 0, 1));
}

// The reason is a fragment looked for inside the error text, so the rest of the message can change
// freely.
struct BadArrays {
    const char* name;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    const char* reason;
};

class StaticMeshRefuses : public testing::TestWithParam<BadArrays> {};

// Refusal means a null mesh plus an error that holds both the reason and the mesh's name, so a bad
// asset can be found from the message.
TEST_P(StaticMeshRefuses, ArraysThatDoNotMakeTriangles) {
    const BadArrays& c = GetParam();
    std::string error;
    EXPECT_FALSE(Mesh::fromArrays("Bad", c.positions, c.indices, c.normals, c.uvs, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("Bad"), std::string::npos) << error;
}

// A valid triangle, so that a case built on it breaks just the one rule it is named for.
const std::vector<Vec3> kTri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Empty normals and coordinates are allowed, but one entry for three vertices is not. An empty
// index list is refused even though 0 divides by three, and index 3 is the first one past vertices
// 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Arrays, StaticMeshRefuses,
    testing::Values(BadArrays{"NoVertices", {}, {0, 1, 2}, {}, {}, "no vertices"},
                    BadArrays{"PartTriangle", kTri, {0, 1}, {}, {}, "whole triangles"},
                    BadArrays{"NoIndices", kTri, {}, {}, {}, "whole triangles"},
                    BadArrays{"IndexPastEnd", kTri, {0, 1, 3}, {}, {}, "past the 3 vertices"},
                    BadArrays{"FewerNormals", kTri, {0, 1, 2}, {{0, 0, 1}}, {}, "1 normals"},
                    BadArrays{"FewerUvs", kTri, {0, 1, 2}, {}, {{0, 0}}, "texture coordinates"},
                    BadArrays{"NotANumber",
                              {{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}},
                              {0, 1, 2},
                              {},
                              {},
                              "vertex 1 is not a number"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct BoundsCase {
    const char* name;
    Mat4 transform;
    Vec3 min;
    Vec3 max;
};

class MovedBounds : public testing::TestWithParam<BoundsCase> {};

// The expected corners are exact rather than merely large enough, so a box that encloses the
// result with room to spare fails too.
TEST_P(MovedBounds, EncloseTheMovedBoxTightly) {
    const Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    const Bounds b = unit.transformed(GetParam().transform);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min[i], GetParam().min[i], 1e-4f);
        EXPECT_NEAR(b.max[i], GetParam().max[i], 1e-4f);
    }
}

// A corner at (0.5, 0.5) lies sqrt(0.25 + 0.25), about 0.707, from the axis, and a turn of 45
// degrees brings it straight onto x or z.
const float kHalfDiagonal = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(Transforms, MovedBounds,
                         testing::Values(BoundsCase{"Moved",
                                                    glm::translate(Mat4(1), Vec3(1, 2, 3)),
                                                    {0.5f, 1.5f, 2.5f},
                                                    {1.5f, 2.5f, 3.5f}},
                                         BoundsCase{"Scaled",
                                                    glm::scale(Mat4(1), Vec3(2, 1, 4)),
                                                    {-1, -0.5f, -2},
                                                    {1, 0.5f, 2}},
                                         BoundsCase{"TurnedAboutY",
                                                    glm::toMat4(angleAxis(45, axis::up)),
                                                    {-kHalfDiagonal, -0.5f, -kHalfDiagonal},
                                                    {kHalfDiagonal, 0.5f, kHalfDiagonal}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace engine::render
