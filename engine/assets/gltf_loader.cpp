/*
 * Turns a glTF file into a Model in two stages: tinygltf parses the file, then a Reader walks the
 * node tree depth first, building meshes, materials and textures as nodes ask for them, and reads
 * the skins last because they refer to finished nodes. Geometry and transforms are mirrored in X
 * on the way, and all of these conversions must agree or the parts, joints and normals would no
 * longer fit together. Bad references and sizes throw Refused from wherever they are found, which
 * loadGltf turns into a null result and a one-line reason.
 */
#include "engine/assets/gltf_loader.h"

#include <tiny_gltf.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace engine::assets {

namespace {

using render::Material;
using render::MaterialPtr;
using render::Mesh;
using render::MeshPtr;
using render::Texture;
using render::TexturePtr;
using render::Vertex;

// A failure that refuses the whole file.
struct Refused {
    // Ends up in the caller's error string, so it should read as a sentence fragment that says
    // which item is at fault.
    std::string reason;
};

// Bytes per component, with 0 for a type the reader does not handle. accessor() refuses on that 0,
// so the size and stride sums in span() can count on at least 1.
std::size_t componentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Zero marks a shape that is not read, such as a 2x2 or 3x3 matrix, and accessor() refuses it in
// the same way as an unknown component type.
int componentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// One component as a float: normalised integers map to 0..1 (or -1..1), others as they are.
float readComponent(const unsigned char* p, int componentType, bool normalized) {
    // The bytes are copied out with memcpy because p need not be aligned for the wider types;
    // reading through a cast pointer would be undefined.
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0f : *p;
        // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so the
        // result is held at -1. The same holds for -32768 in the 16-bit case.
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<float>(static_cast<std::int8_t>(*p));
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
        default:
            return 0;
    }
}

// glTF files are right-handed (their right is -X); the game's space is left-handed (right is
// +X), both with +Y up and +Z forward. Mirroring X converts one into the other, so a model
// keeps its left and right sides; mirroring also turns every triangle's winding round.
Vec3 mirrored(const Vec3& v) {
    return {-v.x, v.y, v.z};
}

// The flip is its own inverse, so flip * m * flip takes a mirrored point back, applies m and
// mirrors the result. In effect the entries with exactly one of row and column on X change sign: a
// translation of (5, 2, 1) becomes (-5, 2, 1), while a scale along the axes stays as it was.
Mat4 mirrored(const Mat4& m) {
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    return flip * m * flip;
}

// Builds one Model from a parsed file. It keeps a reference to the parsed data, which must outlive
// it, and remembers finished meshes, materials and textures by their file index so that nodes
// using the same one share it.
class Reader {
  public:
    Reader(const tinygltf::Model& gltf, std::string name) : mGltf(gltf), mName(std::move(name)) {}

    Model read() {
        Model model;
        model.name = mName;
        std::vector<int> roots;
        // A file may name no default scene, in which case the first one is taken. An index past
        // the scene list goes the same way as a file without scenes: the roots are worked out from
        // the child lists.
        const int sceneIndex = mGltf.defaultScene >= 0 ? mGltf.defaultScene : 0;
        if (sceneIndex < static_cast<int>(mGltf.scenes.size())) {
            roots = mGltf.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
        } else {
            // No scene: every node nobody lists as a child is a root.
            std::vector<bool> isChild(mGltf.nodes.size(), false);
            for (const auto& n : mGltf.nodes)
                for (int c : n.children)
                    if (c >= 0 && c < static_cast<int>(isChild.size()))
                        isChild[static_cast<std::size_t>(c)] = true;
            for (std::size_t i = 0; i < isChild.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        // Both tables are indexed by the file's node numbers and must be sized before the walk. A
        // node the walk does not reach keeps -1 in mModelNode, which is how readSkins() recognises
        // a joint outside the scene.
        mVisited.assign(mGltf.nodes.size(), false);
        mModelNode.assign(mGltf.nodes.size(), -1);
        for (int r : roots)
            addNode(model, r, -1);
        // Has to follow the whole walk: a skin may name joints from any branch, and their model
        // indices are known only once those nodes have been added.
        readSkins(model);
        return model;
    }

  private:
    // Adds the node and then its subtree, so a parent comes before its children in model.nodes and
    // its index is the smaller one. If file node 2 is the root with children 0 and 1, they become
    // model nodes 0, 1 and 2 in that order, and mModelNode holds {1, 2, 0}.
    void addNode(Model& model, int index, int parent) {
        if (index < 0 || index >= static_cast<int>(mGltf.nodes.size()))
            throw Refused{fmt::format("node {} does not exist", index)};
        if (mVisited[static_cast<std::size_t>(index)])
            throw Refused{
                fmt::format("node {} is listed twice (a cycle or a shared child)", index)};
        // Marked before the children are visited, so a node that is its own descendant is caught
        // on the second visit instead of recursing without end.
        mVisited[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& n = mGltf.nodes[static_cast<std::size_t>(index)];
        ModelNode node;
        node.name = n.name.empty() ? fmt::format("Node{}", index) : n.name;
        node.parent = parent;
        setTransform(node, n);
        if (n.mesh >= 0) node.parts = parts(n.mesh);
        // Still the file's skin number, unchecked here. It stays right because readSkins() keeps
        // the file's order, and that method also refuses numbers past the end.
        node.skin = n.skin;
        model.nodes.push_back(std::move(node));
        // The node is referred to by index from here on, because adding children can reallocate
        // model.nodes and would leave a reference or pointer dangling.
        const int self = static_cast<int>(model.nodes.size()) - 1;
        mModelNode[static_cast<std::size_t>(index)] = self;
        for (int c : n.children)
            addNode(model, c, self);
    }

    // Skins in the file's order; every node's skin must exist and cover its parts' joints.
    void readSkins(Model& model) const {
        for (std::size_t k = 0; k < mGltf.skins.size(); ++k) {
            const tinygltf::Skin& skin = mGltf.skins[k];
            ModelSkin out;
            for (int j : skin.joints) {
                // Joints are stored as model node indices, not file ones, since the walk may have
                // put the nodes in another order.
                const int mapped = j >= 0 && j < static_cast<int>(mModelNode.size())
                                       ? mModelNode[static_cast<std::size_t>(j)]
                                       : -1;
                if (mapped < 0)
                    throw Refused{fmt::format("skin {} joint {} is not a node of the scene", k, j)};
                out.joints.push_back(mapped);
            }
            // Identity matrices stand when the file gives none, which means the joints' bind pose
            // is already built into the vertices.
            out.inverseBind.assign(out.joints.size(), Mat4(1.0f));
            if (skin.inverseBindMatrices >= 0) {
                const std::vector<float> m =
                    floats(skin.inverseBindMatrices, 16, "inverse bind matrix");
                if (m.size() / 16 != out.joints.size())
                    throw Refused{fmt::format("skin {}: {} inverse bind matrices for {} joints", k,
                                              m.size() / 16, out.joints.size())};
                for (std::size_t j = 0; j < out.joints.size(); ++j) {
                    // The file and glm both store matrices column by column, so the 16 floats can
                    // be copied straight across. The mirroring afterwards brings them into the
                    // same space as the vertices and joint nodes, which were mirrored too.
                    std::memcpy(&out.inverseBind[j][0][0], &m[j * 16], 16 * sizeof(float));
                    out.inverseBind[j] = mirrored(out.inverseBind[j]);
                }
            }
            model.skins.push_back(std::move(out));
        }
        // This check is made per node rather than per mesh, because one mesh may be used by
        // several nodes with different skins. A joint number valid for a skin of 40 joints can be
        // out of range for one of 20. Unused slots count as well: all four numbers must be in
        // range even where the weight is 0.
        for (const ModelNode& node : model.nodes) {
            if (node.skin < 0) continue;
            if (node.skin >= static_cast<int>(model.skins.size()))
                throw Refused{fmt::format("node {} uses skin {}, which does not exist", node.name,
                                          node.skin)};
            const std::size_t count =
                model.skins[static_cast<std::size_t>(node.skin)].joints.size();
            for (const ModelPart& part : node.parts) {
                if (!part.skinWeights) continue;
                for (const glm::u16vec4& j : part.skinWeights->joints)
                    for (int c = 0; c < 4; ++c)
                        if (j[c] >= count)
                            throw Refused{fmt::format("{}: joint {} is past its skin's {} joints",
                                                      part.mesh->name(), j[c], count)};
            }
        }
    }

    static void setTransform(ModelNode& node, const tinygltf::Node& n) {
        // A node gives either a matrix or separate translation, rotation and scale. The matrix is
        // taken apart, since ModelNode stores the three pieces.
        if (n.matrix.size() == 16) {
            Mat4 m;
            // The file's array is column-major, so element c * 4 + r belongs to column c, row r;
            // elements 12 to 14 are the translation.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c][r] = static_cast<float>(n.matrix[static_cast<std::size_t>(c * 4 + r)]);
            m = mirrored(m);
            node.position = Vec3(m[3]);
            // The length of each column is the scale along that axis, and dividing by it leaves
            // the pure rotation. A column (0, 2, 0) gives scale 2 and direction (0, 1, 0). The
            // lower bound on the divisor avoids dividing by zero for an axis scaled to nothing.
            node.scale = {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])),
                          glm::length(Vec3(m[2]))};
            const glm::mat3 r(Vec3(m[0]) / std::max(node.scale.x, 1e-8f),
                              Vec3(m[1]) / std::max(node.scale.y, 1e-8f),
                              Vec3(m[2]) / std::max(node.scale.z, 1e-8f));
            node.rotation = glm::normalize(glm::quat_cast(r));
            return;
        }
        // Pieces the file leaves out keep the defaults of ModelNode.
        if (n.translation.size() == 3)
            node.position = mirrored({static_cast<float>(n.translation[0]),
                                      static_cast<float>(n.translation[1]),
                                      static_cast<float>(n.translation[2])});
        // x, y, z, w in the file; mirrored, a turn about X keeps its sense and the others flip.
        if (n.rotation.size() == 4)
            node.rotation = glm::normalize(
                Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                     -static_cast<float>(n.rotation[1]), -static_cast<float>(n.rotation[2])));
        // Scale needs no mirroring: it acts along the axes, and flipping X before and after
        // cancels out.
        if (n.scale.size() == 3)
            node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                          static_cast<float>(n.scale[2])};
    }

    // The parts of one file mesh, one per triangle primitive. The index must not be negative,
    // which addNode() has tested. Repeated requests get a copy of the list, but its entries point
    // to the same meshes and materials.
    std::vector<ModelPart> parts(int meshIndex) {
        if (meshIndex >= static_cast<int>(mGltf.meshes.size()))
            throw Refused{fmt::format("mesh {} does not exist", meshIndex)};
        auto cached = mMeshes.find(meshIndex);
        if (cached != mMeshes.end()) return cached->second;
        const tinygltf::Mesh& m = mGltf.meshes[static_cast<std::size_t>(meshIndex)];
        std::vector<ModelPart> out;
        for (std::size_t p = 0; p < m.primitives.size(); ++p) {
            const tinygltf::Primitive& prim = m.primitives[p];
            // Points, lines, strips and fans are left out without refusing the file. A mode of -1
            // means the file did not state one, and the format's default is triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            // The number is the primitive's place in the file, so a skipped one leaves a gap: with
            // a line primitive between two triangle ones the names end in #0 and #2.
            const std::string name = fmt::format(
                "{}/{}#{}", mName, m.name.empty() ? std::to_string(meshIndex) : m.name, p);
            MeshPtr made = mesh(prim, name);
            const std::string materialName =
                prim.material >= 0 && prim.material < static_cast<int>(mGltf.materials.size())
                    ? mGltf.materials[static_cast<std::size_t>(prim.material)].name
                    : std::string();
            out.push_back({made, material(prim.material),
                           skinWeights(prim, made->vertices().size(), name), materialName});
        }
        mMeshes.emplace(meshIndex, out);
        return out;
    }

    // An accessor's elements as floats, `want` components each; empty for "no accessor".
    std::vector<float> floats(int accessorIndex, int want, const char* what) const {
        // A negative index is refused here like one past the end, so callers test for an optional
        // accessor before asking for it.
        const tinygltf::Accessor& a = accessor(accessorIndex, what);
        const int comps = componentsOf(a.type);
        // Colours alone may leave out alpha.
        if (comps != want && !(want == 4 && comps == 3 && std::string_view(what) == "colour"))
            throw Refused{fmt::format("{} accessor has {} components, not {}", what, comps, want)};
        // Four-component output starts at 1 so that a colour stored as three components ends up
        // opaque: (0.2, 0.4, 0.6) comes out as (0.2, 0.4, 0.6, 1).
        std::vector<float> out(a.count * static_cast<std::size_t>(want), want == 4 ? 1.0f : 0.0f);
        if (a.bufferView < 0) {  // no data: zeros, as the format says
            if (want == 4)
                for (std::size_t i = 0; i < a.count; ++i)
                    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i * 4), 3, 0.0f);
            return out;
        }
        // The stride may exceed the element size when several attributes are interleaved in one
        // view. For positions and normals stored side by side as floats it is 24, while one
        // element is 12 bytes.
        const auto [base, stride] = span(a, what);
        const std::size_t size = componentBytes(a.componentType);
        for (std::size_t i = 0; i < a.count; ++i)
            for (int c = 0; c < comps; ++c)
                out[i * static_cast<std::size_t>(want) + static_cast<std::size_t>(c)] =
                    readComponent(base + i * stride + static_cast<std::size_t>(c) * size,
                                  a.componentType, a.normalized);
        return out;
    }

    std::vector<std::uint32_t> indices(int accessorIndex) const {
        const tinygltf::Accessor& a = accessor(accessorIndex, "index");
        // Unlike floats(), this refuses an accessor without data: a list of zeros would give
        // nothing but triangles collapsed onto vertex 0.
        if (componentsOf(a.type) != 1 || a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
            a.bufferView < 0)
            throw Refused{"index accessor is not a list of whole numbers"};
        const auto [base, stride] = span(a, "index");
        // Filled through readComponent() at first. That is exact for 8 and 16 bits, but a float
        // has 24 bits of precision, so 16777217 would come back as 16777216.
        std::vector<std::uint32_t> out(a.count);
        for (std::size_t i = 0; i < a.count; ++i)
            out[i] = static_cast<std::uint32_t>(
                readComponent(base + i * stride, a.componentType, false));
        // A float cannot hold every 32-bit index: read those directly.
        if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            for (std::size_t i = 0; i < a.count; ++i)
                std::memcpy(&out[i], base + i * stride, 4);
        return out;
    }

    const tinygltf::Accessor& accessor(int index, const char* what) const {
        if (index < 0 || index >= static_cast<int>(mGltf.accessors.size()))
            throw Refused{fmt::format("{} accessor {} does not exist", what, index)};
        const tinygltf::Accessor& a = mGltf.accessors[static_cast<std::size_t>(index)];
        // Sparse accessors patch some elements from a second list. That list is not read here, so
        // taking the base data alone would give wrong values without notice.
        if (a.sparse.isSparse) throw Refused{fmt::format("{} accessor is sparse", what)};
        if (componentBytes(a.componentType) == 0 || componentsOf(a.type) == 0)
            throw Refused{fmt::format("{} accessor has an unknown element type", what)};
        return a;
    }

    // Where the accessor's first element starts and the distance between elements, checked
    // to lie inside its buffer.
    std::pair<const unsigned char*, std::size_t> span(const tinygltf::Accessor& a,
                                                      const char* what) const {
        // The caller must have dealt with a negative view, which stands for an accessor without
        // data.
        if (a.bufferView >= static_cast<int>(mGltf.bufferViews.size()))
            throw Refused{
                fmt::format("{} accessor's buffer view {} does not exist", what, a.bufferView)};
        const tinygltf::BufferView& v = mGltf.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(mGltf.buffers.size()))
            throw Refused{fmt::format("buffer {} does not exist", v.buffer)};
        const tinygltf::Buffer& b = mGltf.buffers[static_cast<std::size_t>(v.buffer)];
        // Written as a subtraction after the first test, because adding offset and length could
        // wrap round and pass.
        if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset)
            throw Refused{fmt::format("buffer view {} runs past the end of buffer {} ({} bytes)",
                                      a.bufferView, v.buffer, b.data.size())};
        const std::size_t element =
            componentBytes(a.componentType) * static_cast<std::size_t>(componentsOf(a.type));
        // A stride of 0 in the file means the elements are tightly packed.
        const std::size_t stride = v.byteStride ? v.byteStride : element;
        if (stride < element) throw Refused{fmt::format("{} accessor's stride is too small", what)};
        if (a.count > 0) {
            // The last element needs only its own bytes, not a full stride. Three float vectors at
            // offset 4 with stride 16 end at 4 + 32 + 12 = 48, so a view of 48 bytes is enough.
            // The test on count - 1 catches counts so large that the product itself would wrap
            // round.
            const std::size_t last = a.byteOffset + stride * (a.count - 1) + element;
            if (a.byteOffset > v.byteLength || last > v.byteLength ||
                (a.count - 1) > (v.byteLength / stride))
                throw Refused{
                    fmt::format("{} accessor runs past the end of its buffer view", what)};
        }
        return {b.data.data() + v.byteOffset + a.byteOffset, stride};
    }

    MeshPtr mesh(const tinygltf::Primitive& prim, const std::string& name) const {
        // Gives -1 for an attribute the primitive lacks, so that absence can be told from accessor
        // 0.
        auto attr = [&](const char* key) {
            auto it = prim.attributes.find(key);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const int positionAccessor = attr("POSITION");
        if (positionAccessor < 0) throw Refused{fmt::format("{} has no positions", name)};
        const std::vector<float> pos = floats(positionAccessor, 3, "position");
        const std::size_t count = pos.size() / 3;
        std::vector<Vertex> vertices(count);
        for (std::size_t i = 0; i < count; ++i)
            vertices[i].position = mirrored({pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
        if (const int a = attr("TEXCOORD_0"); a >= 0) {
            const std::vector<float> uv = floats(a, 2, "texture coordinate");
            if (uv.size() / 2 != count)
                throw Refused{
                    fmt::format("{}: texture coordinates and positions differ in count", name)};
            // The file's V runs down the picture; ours runs up, as the pictures are stored.
            for (std::size_t i = 0; i < count; ++i)
                vertices[i].uv = {uv[i * 2], 1.0f - uv[i * 2 + 1]};
        }
        if (const int a = attr("COLOR_0"); a >= 0) {
            const std::vector<float> c = floats(a, 4, "colour");
            if (c.size() / 4 != count)
                throw Refused{fmt::format("{}: colours and positions differ in count", name)};
            for (std::size_t i = 0; i < count; ++i)
                vertices[i].colour =
                    render::toBytes({c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]});
        }
        std::vector<std::uint32_t> idx;
        if (prim.indices >= 0) {
            idx = indices(prim.indices);
        } else {
            // Without an index list the vertices are used in order, three to a triangle.
            idx.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                idx[i] = static_cast<std::uint32_t>(i);
        }
        if (idx.size() % 3 != 0)
            throw Refused{fmt::format("{}: {} indices do not make triangles", name, idx.size())};
        // Must come before the normals are worked out, since smoothNormals() uses these values to
        // index the vertices without a test of its own.
        for (std::uint32_t i : idx)
            if (i >= count)
                throw Refused{fmt::format("{}: index {} is past its {} vertices", name, i, count)};
        // Mirroring X has reversed the triangles, and swapping two corners turns them back. The
        // triangle (0,0,0), (1,0,0), (0,1,0) faces +Z; mirrored it faces -Z, and with its last two
        // corners exchanged it faces +Z again.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
            std::swap(idx[t + 1], idx[t + 2]);
        if (const int a = attr("NORMAL"); a >= 0) {
            const std::vector<float> nrm = floats(a, 3, "normal");
            if (nrm.size() / 3 != count)
                throw Refused{fmt::format("{}: normals and positions differ in count", name)};
            for (std::size_t i = 0; i < count; ++i) {
                // Normals are mirrored like positions and brought to unit length. One of zero
                // length cannot be normalised, so it points up instead.
                const Vec3 n = mirrored({nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]});
                const float len = glm::length(n);
                vertices[i].normal = len > 1e-8f ? n / len : Vec3(0, 1, 0);
            }
        } else {
            // Relies on the positions being mirrored and the corners already swapped; done
            // earlier, the normals would point inwards.
            smoothNormals(vertices, idx);
        }
        return std::make_shared<Mesh>(name, std::move(vertices), std::move(idx));
    }

    // Joints and weights of a skinned primitive; null when it has none.
    std::shared_ptr<const SkinWeights> skinWeights(const tinygltf::Primitive& prim,
                                                   std::size_t count,
                                                   const std::string& name) const {
        auto j = prim.attributes.find("JOINTS_0");
        auto w = prim.attributes.find("WEIGHTS_0");
        // Joints without weights, or weights without joints, are of no use, so such a primitive
        // counts as unskinned.
        if (j == prim.attributes.end() || w == prim.attributes.end()) return nullptr;
        const std::vector<float> joints = floats(j->second, 4, "joint");
        const std::vector<float> weights = floats(w->second, 4, "weight");
        if (joints.size() / 4 != count || weights.size() / 4 != count)
            throw Refused{fmt::format("{}: joints, weights and positions differ in count", name)};
        auto out = std::make_shared<SkinWeights>();
        out->joints.resize(count);
        out->weights.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            Vec4 wt{weights[i * 4], weights[i * 4 + 1], weights[i * 4 + 2], weights[i * 4 + 3]};
            // Weights are rescaled to add up to 1, or the vertex would shrink towards or overshoot
            // from the origin when the joints are blended: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25,
            // 0).
            const float sum = wt.x + wt.y + wt.z + wt.w;
            // Unweighted vertices follow the first joint rather than collapsing to the origin.
            out->weights[i] = sum > 1e-6f ? wt / sum : Vec4(1, 0, 0, 0);
            // Joint numbers have passed through floats, which hold 16-bit values exactly. The
            // clamp keeps the cast defined for values out of range; whether the joint exists is
            // tested later, in readSkins().
            for (int c = 0; c < 4; ++c)
                out->joints[i][c] = static_cast<std::uint16_t>(
                    std::clamp(joints[i * 4 + static_cast<std::size_t>(c)], 0.0f, 65535.0f));
        }
        return out;
    }

    // Area-weighted vertex normals, for files that leave them out.
    static void smoothNormals(std::vector<Vertex>& v, const std::vector<std::uint32_t>& idx) {
        std::vector<Vec3> sum(v.size(), Vec3(0));
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            // The cross product is twice as long as the triangle's area, so adding it unnormalised
            // does the weighting. Triangles of area 2 and 0.5 pull on a shared vertex with
            // strengths 4 and 1, and one with no area adds nothing.
            const Vec3 n = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                      v[idx[t + 2]].position - v[idx[t]].position);
            for (int k = 0; k < 3; ++k)
                sum[idx[t + static_cast<std::size_t>(k)]] += n;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The limit is far below the one for normals from the file, because these sums shrink
            // with the square of the model's size. Vertices that no triangle uses sum to zero and
            // point up.
            const float len = glm::length(sum[i]);
            v[i].normal = len > 1e-12f ? sum[i] / len : Vec3(0, 1, 0);
        }
    }

    MaterialPtr material(int index) {
        // Index -1, a primitive without a material, is cached as well, so those primitives share
        // one default material.
        auto cached = mMaterials.find(index);
        if (cached != mMaterials.end()) return cached->second;
        auto out = std::make_shared<Material>();
        if (index >= static_cast<int>(mGltf.materials.size()))
            throw Refused{fmt::format("material {} does not exist", index)};
        if (index >= 0) {
            const tinygltf::Material& m = mGltf.materials[static_cast<std::size_t>(index)];
            const auto& f = m.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                out->colour = {static_cast<float>(f[0]), static_cast<float>(f[1]),
                               static_cast<float>(f[2]), static_cast<float>(f[3])};
            // Outside BLEND the format ignores the factor's alpha or uses it just for a cut-off,
            // so a leftover 0.5 must not make the surface see-through.
            if (m.alphaMode != "BLEND") out->colour.w = 1;
            if (m.emissiveFactor.size() == 3)
                out->emission = {static_cast<float>(m.emissiveFactor[0]),
                                 static_cast<float>(m.emissiveFactor[1]),
                                 static_cast<float>(m.emissiveFactor[2])};
            // The extension being present is the whole signal; its contents are not looked at.
            out->unlit = m.extensions.count("KHR_materials_unlit") > 0;
            if (m.pbrMetallicRoughness.baseColorTexture.index >= 0)
                out->texture = texture(m.pbrMetallicRoughness.baseColorTexture.index);
        }
        mMaterials.emplace(index, out);
        return out;
    }

    TexturePtr texture(int index) {
        if (index >= static_cast<int>(mGltf.textures.size()))
            throw Refused{fmt::format("texture {} does not exist", index)};
        // Keyed by texture, not by picture: two textures of one picture may have different
        // samplers and so get separate objects.
        auto cached = mTextures.find(index);
        if (cached != mTextures.end()) return cached->second;
        const tinygltf::Texture& t = mGltf.textures[static_cast<std::size_t>(index)];
        if (t.source < 0 || t.source >= static_cast<int>(mGltf.images.size()))
            throw Refused{fmt::format("texture {} has no picture", index)};
        const tinygltf::Image& img = mGltf.images[static_cast<std::size_t>(t.source)];
        const int comps = img.component;
        const std::size_t bytesPer = img.bits == 16 ? 2 : 1;
        // Negative sizes are raised to 0 before the conversion, since as an unsigned number -1
        // would become enormous.
        const std::size_t want = static_cast<std::size_t>(std::max(img.width, 0)) *
                                 static_cast<std::size_t>(std::max(img.height, 0)) *
                                 static_cast<std::size_t>(std::max(comps, 0)) * bytesPer;
        if (img.width <= 0 || img.height <= 0 || comps < 1 || comps > 4 || img.image.size() < want)
            throw Refused{fmt::format("picture {} could not be read", t.source)};
        // The result has four 8-bit channels whatever the source had.
        render::Image out{img.width, img.height,
                          std::vector<std::uint8_t>(static_cast<std::size_t>(img.width) *
                                                    static_cast<std::size_t>(img.height) * 4)};
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // With 16-bit samples, three channels and a width of 4, the pixel at x = 2, y = 1
                // starts at (4 + 2) * 3 * 2 = 36. Its second channel is read from byte 36 + 2 + 1
                // = 39, the high half of that sample.
                const std::size_t src =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                     static_cast<std::size_t>(x)) *
                    static_cast<std::size_t>(comps) * bytesPer;
                // High byte of 16-bit samples (little-endian).
                auto sample = [&](int c) {
                    return img.image[src + static_cast<std::size_t>(c) * bytesPer + (bytesPer - 1)];
                };
                glm::u8vec4 px{0, 0, 0, 255};
                // One channel is grey and two are grey with alpha, so the first is spread over
                // red, green and blue. Alpha is 255 where the source has none.
                if (comps <= 2) {
                    px.x = px.y = px.z = sample(0);
                    if (comps == 2) px.w = sample(1);
                } else {
                    px = {sample(0), sample(1), sample(2), comps == 4 ? sample(3) : 255};
                }
                // The file's rows run top down; ours bottom up.
                out.set(x, img.height - 1 - y, px);
            }
        // Smooth filtering applies unless the sampler asks for nearest when magnifying; its
        // setting for minifying is not consulted.
        render::TextureFilter filter = render::TextureFilter::Linear;
        if (t.sampler >= 0 && t.sampler < static_cast<int>(mGltf.samplers.size()) &&
            mGltf.samplers[static_cast<std::size_t>(t.sampler)].magFilter ==
                TINYGLTF_TEXTURE_FILTER_NEAREST)
            filter = render::TextureFilter::Nearest;
        auto tex = std::make_shared<Texture>(
            img.name.empty() ? fmt::format("{}/image{}", mName, t.source) : img.name,
            std::move(out), filter);
        mTextures.emplace(index, tex);
        return tex;
    }

    const tinygltf::Model& mGltf;
    std::string mName;
    std::vector<bool> mVisited;
    std::vector<int> mModelNode;  // the file's node index to the model's
    std::map<int, std::vector<ModelPart>> mMeshes;
    std::map<int, MaterialPtr> mMaterials;
    std::map<int, TexturePtr> mTextures;
};

// Keeps a reason to a single log line. Parser messages can span several lines and end in a break:
// "a\nb\n" becomes "a b".
std::string oneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

}  // namespace

// Returns null on failure and writes the reason if error is given; on success error is left
// untouched.
ModelPtr loadGltf(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string reason) -> ModelPtr {
        if (error) *error = oneLine(std::move(reason));
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail("no such file");
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string err, warn;
    const std::string path = file.string();
    bool ok = false;
    try {
        // Binary files are told apart by their extension, and everything else is parsed as JSON
        // text.
        ok = file.extension() == ".glb" ? loader.LoadBinaryFromFile(&gltf, &err, &warn, path)
                                        : loader.LoadASCIIFromFile(&gltf, &err, &warn, path);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!ok) return fail(err.empty() ? "not a glTF file" : err);
    try {
        // The Reader refers to the local gltf, which is fine because the vertices, pixels and
        // names are copied into the Model before both go away.
        return std::make_shared<const Model>(Reader(gltf, file.stem().string()).read());
    } catch (const Refused& r) {
        return fail(r.reason);
    }
}

}  // namespace engine::assets
