/*
 * Builds meshes in two ways: parametric shapes kept in a weak cache, and meshes checked and copied
 * from a caller's arrays. A shape turns its parameters into a text key and gives `shared` a
 * generator, which runs only when no living mesh has that key. The generator fills vertices and
 * indices, lets orientTriangles settle the winding, and constructs a Mesh, which takes an id and
 * measures its bounds. fromArrays uses neither the cache nor orientTriangles, so the caller's
 * winding is kept as given.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

namespace engine::render {

namespace {

// Each constructed mesh takes the next number, so ids tell meshes apart. It is atomic because
// fromArrays constructs meshes outside the shape cache's lock.
std::atomic<std::uint64_t> gNextMeshId{1};

// Shapes by their parameters, held weakly: a shape nobody uses any more is freed.
MeshPtr shared(const std::string& key, const std::function<MeshPtr()>& make) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<const Mesh>> shapes;
    // The lock is held while the shape is built too, so two threads asking for the same one get a
    // single mesh. A generator must not call `shared` itself: the mutex is not recursive.
    std::lock_guard lock(mutex);
    auto& slot = shapes[key];
    if (MeshPtr alive = slot.lock()) return alive;
    // An expired entry keeps its key, and its slot is filled again here.
    MeshPtr made = make();
    slot = made;
    return made;
}

// Generators only need to get the normals right: each triangle is turned so that its
// winding agrees with them, and triangles of no area (at the poles) are dropped.
void orientTriangles(const std::vector<Vertex>& v, std::vector<std::uint32_t>& idx) {
    std::vector<std::uint32_t> out;
    out.reserve(idx.size());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        std::uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        Vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // The cross product's length is twice the area, so a squared length of 1e-14 means an area
        // of about 5e-8; anything smaller is dropped.
        if (glm::dot(n, n) < 1e-14f) continue;
        // Swapping two corners reverses the winding. A triangle winding towards -Y whose vertex
        // normals point to +Y gives a negative dot product and is turned.
        if (glm::dot(n, v[a].normal + v[b].normal + v[c].normal) < 0) std::swap(b, c);
        out.insert(out.end(), {a, b, c});
    }
    idx = std::move(out);
}

// The corners must follow one another around the edge; the quad is split along the diagonal from a
// to c.
void addQuad(std::vector<std::uint32_t>& idx, std::uint32_t a, std::uint32_t b, std::uint32_t c,
             std::uint32_t d) {
    idx.insert(idx.end(), {a, b, c, a, c, d});
}

// A latitude-longitude grid; `rowY` and `rowNormalY` place each row, so spheres and capsules
// share it. Rows run top to bottom.
void addGrid(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, int segments,
             const std::vector<float>& ringRadius, const std::vector<float>& rowY,
             const std::vector<Vec3>& rowNormal, const std::vector<float>& rowV) {
    // Indices are offset by what `v` already holds, so shapes can be built up in one buffer. The
    // other row arrays are indexed by rowY's rows and need at least as many entries.
    const auto base = static_cast<std::uint32_t>(v.size());
    const int rows = static_cast<int>(rowY.size());
    for (int i = 0; i < rows; ++i) {
        // The first column is repeated at the end, at the same place but with u = 1 instead of 0;
        // without it the last strip would run the texture backwards. 4 segments give 5 vertices a
        // row.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            Vertex vx;
            vx.position = {ringRadius[i] * c, rowY[i], ringRadius[i] * s};
            // A row's normal is given as a profile: x is the outward part, turned around the axis
            // by phi, y the upward part, and z is not read.
            vx.normal =
                glm::normalize(Vec3(rowNormal[i].x * c, rowNormal[i].y, rowNormal[i].x * s));
            vx.uv = {static_cast<float>(j) / static_cast<float>(segments), rowV[i]};
            v.push_back(vx);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(i) * stride + j;
            addQuad(idx, a, a + stride, a + stride + 1, a + 1);
        }
}

void addDisc(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, float radius, float y,
             float normalY, int segments) {
    // A disc has vertices of its own even where it meets a cylinder's side, because the normals
    // differ there and the edge should look sharp.
    const auto centre = static_cast<std::uint32_t>(v.size());
    v.push_back({{0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f}});
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(phi), s = std::sin(phi);
        v.push_back(
            {{radius * c, y, radius * s}, {0, normalY, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
    }
    // With 3 segments the rim is centre + 1 to centre + 4, and the last triangle uses centre + 3
    // and centre + 4, the repeated first point.
    for (int j = 0; j < segments; ++j)
        idx.insert(idx.end(), {centre, centre + 1 + j, centre + 2 + j});
}

bool finite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// Points on the surface count as inside.
bool Bounds::contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
}

Bounds Bounds::transformed(const Mat4& m) const {
    // The new box's half size is the absolute rotation-scale times the old half size.
    const Vec3 c = Vec3(m * Vec4(center(), 1));
    const Vec3 e = extents();
    Vec3 half{0, 0, 0};
    // glm indexes by column, then row. Half sizes (1, 1, 1) turned 45 degrees about Y become about
    // (1.41, 1, 1.41): the result encloses the turned box but can be larger than it. The matrix's
    // bottom row is not used, so it must be affine.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            half[row] += std::fabs(m[col][row]) * e[col];
    return {c - half, c + half};
}

void Bounds::encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : mName(std::move(name)),
      mVertices(std::move(vertices)),
      mIndices(std::move(indices)),
      mId(gNextMeshId.fetch_add(1)) {
    // Starting from the first vertex keeps the origin out of the bounds of a mesh that lies away
    // from it. An empty mesh keeps the default bounds.
    if (!mVertices.empty()) {
        mBounds = {mVertices[0].position, mVertices[0].position};
        for (const Vertex& v : mVertices)
            mBounds.encapsulate(v.position);
    }
}

MeshPtr Mesh::box(const Vec3& size) {
    // fmt prints floats in the shortest form that reads back to the same value, so different sizes
    // get different keys.
    return shared(fmt::format("box {} {} {}", size.x, size.y, size.z), [=]() mutable -> MeshPtr {
        std::vector<Vertex> v;
        std::vector<std::uint32_t> idx;
        const Vec3 h = size * 0.5f;
        const Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        // Each face gets four vertices of its own, 24 in all, so its normal stays flat and its
        // texture runs from 0 to 1.
        for (const Vec3& n : normals) {
            // Two axes across the face with cross(u, w) == n.
            Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            Vec3 w = glm::cross(n, u);
            u = glm::cross(w, n);
            // The products are per component, so each picks the half size along its own axis. For
            // size (2, 4, 6) and n = +X, c is (1, 0, 0), du is (0, 2, 0) and dw is (0, 0, 3).
            const Vec3 c = n * h;
            const Vec3 du = u * h, dw = w * h;
            const auto base = static_cast<std::uint32_t>(v.size());
            v.push_back({c - du - dw, n, {0, 0}});
            v.push_back({c + du - dw, n, {1, 0}});
            v.push_back({c + du + dw, n, {1, 1}});
            v.push_back({c - du + dw, n, {0, 1}});
            addQuad(idx, base, base + 1, base + 2, base + 3);
        }
        orientTriangles(v, idx);
        return std::make_shared<Mesh>("Box", std::move(v), std::move(idx));
    });
}

MeshPtr Mesh::sphere(float radius, int segments, int rings) {
    return shared(
        fmt::format("sphere {} {} {}", radius, segments, rings), [=]() mutable -> MeshPtr {
            // Fewer than 3 segments or 2 rings would enclose no volume. The lambda is mutable so
            // that it can raise its own copies.
            segments = std::max(segments, 3);
            rings = std::max(rings, 2);
            std::vector<float> r, y, vv;
            std::vector<Vec3> n;
            // Rows go from the top pole to the bottom one; 2 rings give y = radius, 0 and -radius.
            // At the top the ring's radius is 0, so one half of each quad has no area and
            // orientTriangles drops it.
            for (int i = 0; i <= rings; ++i) {
                const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
                r.push_back(radius * std::sin(theta));
                y.push_back(radius * std::cos(theta));
                n.push_back({std::sin(theta), std::cos(theta), 0});
                vv.push_back(1 - static_cast<float>(i) / static_cast<float>(rings));
            }
            std::vector<Vertex> v;
            std::vector<std::uint32_t> idx;
            addGrid(v, idx, segments, r, y, n, vv);
            orientTriangles(v, idx);
            return std::make_shared<Mesh>("Sphere", std::move(v), std::move(idx));
        });
}

MeshPtr Mesh::capsule(float radius, float height, int segments, int capRings) {
    return shared(
        fmt::format("capsule {} {} {} {}", radius, height, segments, capRings),
        [=]() mutable -> MeshPtr {
            segments = std::max(segments, 3);
            capRings = std::max(capRings, 1);
            // `height` includes both caps: height 2 and radius 0.5 put the cap centres at +0.5 and
            // -0.5 and the tips at +1 and -1. A height below twice the radius gives 0, which makes
            // a sphere taller than asked.
            const float half = std::max(height * 0.5f - radius, 0.0f);
            std::vector<float> r, y, vv;
            std::vector<Vec3> n;
            auto row = [&](float theta, float offset) {
                r.push_back(radius * std::sin(theta));
                y.push_back(radius * std::cos(theta) + offset);
                n.push_back({std::sin(theta), std::cos(theta), 0});
                // v runs from 0 at y = -height / 2 to 1 at y = height / 2; the minimum avoids
                // dividing by a zero height.
                vv.push_back(0.5f + (y.back()) / std::max(height, 1e-6f));
            };
            for (int i = 0; i <= capRings; ++i)
                row(0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings), half);
            // The equator comes twice, at +half and then at -half, and the quads between these two
            // rows are the straight side. When half is 0 they coincide and those triangles are
            // dropped.
            for (int i = 0; i <= capRings; ++i)
                row(0.5f * kPi * (1 + static_cast<float>(i) / static_cast<float>(capRings)), -half);
            std::vector<Vertex> v;
            std::vector<std::uint32_t> idx;
            addGrid(v, idx, segments, r, y, n, vv);
            orientTriangles(v, idx);
            return std::make_shared<Mesh>("Capsule", std::move(v), std::move(idx));
        });
}

MeshPtr Mesh::cylinder(float radius, float height, int segments) {
    return shared(fmt::format("cylinder {} {} {}", radius, height, segments),
                  [=]() mutable -> MeshPtr {
                      segments = std::max(segments, 3);
                      const float h = height * 0.5f;
                      std::vector<Vertex> v;
                      std::vector<std::uint32_t> idx;
                      // Both rows point straight outward, so the side shades as round, while the
                      // discs added next bring their own upward and downward normals.
                      addGrid(v, idx, segments, {radius, radius}, {h, -h},
                              {Vec3(1, 0, 0), Vec3(1, 0, 0)}, {1, 0});
                      addDisc(v, idx, radius, h, 1, segments);
                      addDisc(v, idx, radius, -h, -1, segments);
                      orientTriangles(v, idx);
                      return std::make_shared<Mesh>("Cylinder", std::move(v), std::move(idx));
                  });
}

MeshPtr Mesh::plane(float width, float depth, float tile) {
    return shared(fmt::format("plane {} {} {}", width, depth, tile), [=]() mutable -> MeshPtr {
        const float hx = width * 0.5f, hz = depth * 0.5f;
        // A width of 10 with a tile of 2 gives su = 5, five tiles across. A tile of 0 or less
        // stretches the texture once over the plane.
        const float su = tile > 0 ? width / tile : 1, sv = tile > 0 ? depth / tile : 1;
        std::vector<Vertex> v = {
            {{-hx, 0, -hz}, {0, 1, 0}, {0, 0}},
            {{hx, 0, -hz}, {0, 1, 0}, {su, 0}},
            {{hx, 0, hz}, {0, 1, 0}, {su, sv}},
            {{-hx, 0, hz}, {0, 1, 0}, {0, sv}},
        };
        std::vector<std::uint32_t> idx;
        addQuad(idx, 0, 1, 2, 3);
        // Listed in this order, the corners wind towards -Y; this call turns both triangles to
        // face up.
        orientTriangles(v, idx);
        return std::make_shared<Mesh>("Plane", std::move(v), std::move(idx));
    });
}

MeshPtr Mesh::fromArrays(std::string name, std::span<const Vec3> positions,
                         std::span<const std::uint32_t> indices, std::span<const Vec3> normals,
                         std::span<const Vec2> uvs, std::string* error) {
    auto fail = [&](std::string why) -> MeshPtr {
        if (error) *error = fmt::format("mesh '{}': {}", name, why);
        return nullptr;
    };
    // All checks come before any building, since the loops further down index the arrays freely.
    // Empty normals or uvs mean "not given" and are accepted.
    if (positions.empty()) return fail("no vertices");
    if (indices.empty() || indices.size() % 3 != 0)
        return fail(fmt::format("{} indices do not make whole triangles", indices.size()));
    if (!normals.empty() && normals.size() != positions.size())
        return fail(fmt::format("{} normals for {} vertices", normals.size(), positions.size()));
    if (!uvs.empty() && uvs.size() != positions.size())
        return fail(
            fmt::format("{} texture coordinates for {} vertices", uvs.size(), positions.size()));
    // One infinite or NaN position would spoil the mesh's bounds and the normals computed from it.
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (!finite(positions[i])) return fail(fmt::format("vertex {} is not a number", i));
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return fail(fmt::format("index {} is {}, past the {} vertices", i, indices[i],
                                    positions.size()));

    std::vector<Vertex> v(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        v[i].position = positions[i];
        v[i].normal = Vec3(0);
        if (!uvs.empty()) v[i].uv = uvs[i];
    }
    // Each vertex sums the normals of the triangles that use it, so shared corners shade smoothly
    // and corners repeated for each face stay flat.
    if (normals.empty()) {
        // The cross product's length is twice the area, so big faces weigh more.
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            const Vec3 n = glm::cross(positions[indices[t + 1]] - positions[indices[t]],
                                      positions[indices[t + 2]] - positions[indices[t]]);
            for (int k = 0; k < 3; ++k)
                v[indices[t + k]].normal += n;
        }
    } else {
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i].normal = normals[i];
    }
    // Supplied normals are scaled here too, so they need not have unit length. A vertex no
    // triangle uses has a sum of 0 and gets +Y; so does a NaN normal, as the comparison is false
    // for it.
    for (Vertex& vx : v) {
        const float len = glm::length(vx.normal);
        vx.normal = len > 1e-12f && std::isfinite(len) ? vx.normal / len : Vec3(0, 1, 0);
    }
    // The name is moved only now because `fail` refers to it until the last check.
    return std::make_shared<Mesh>(std::move(name), std::move(v),
                                  std::vector<std::uint32_t>(indices.begin(), indices.end()));
}

}  // namespace engine::render
