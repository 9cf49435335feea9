// The glTF loader against small files the tests write: a textured, vertex-coloured mesh; a
// file of several materials and nodes; broken files of many kinds, each refused with a reason;
// and the cache, which reads a file once and stands a magenta box in for one it cannot read.

#include "engine/assets/gltf_loader.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_cache.h"
#include "engine/assets/model_spawn.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/image_file.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/assets/gltf_writer.h"

namespace engine::assets {
namespace {

using namespace testing;

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// A quad with colours per vertex and a 2x2 picture: red top-left, green top-right, blue
// bottom-left, white bottom-right.
std::filesystem::path texturedQuad(const TempFolder& dir) {
    render::Image img{2, 2, std::vector<std::uint8_t>(16)};
    img.set(0, 1, {255, 0, 0, 255});
    img.set(1, 1, {0, 255, 0, 255});
    img.set(0, 0, {0, 0, 255, 255});
    img.set(1, 0, {255, 255, 255, 255});
    EXPECT_TRUE(render::writePng(dir / "paint.png", img));
    GltfWriter w;
    w.json["images"] = {{{"uri", "paint.png"}}};
    w.json["samplers"] = {{{"magFilter", 9728}, {"minFilter", 9728}}};
    w.json["textures"] = {{{"source", 0}, {"sampler", 0}}};
    w.json["materials"] = {
        {{"name", "Paint"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {0.5, 1, 1, 0.25}}, {"baseColorTexture", {{"index", 0}}}}},
         {"emissiveFactor", {0.1, 0.2, 0.3}}}};
    const int mesh = addQuad(w, 0);
    w.json["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] =
        w.accessor(std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255,
                                             255, 255, 128},
                   "VEC4", kUnsignedByte, true);
    const int n = w.node("Sign", mesh, {1, 2, 3});
    w.json["nodes"][static_cast<std::size_t>(n)]["scale"] = {2, 2, 2};
    return w.saveGltf(dir / "sign.gltf");
}

TEST(GltfLoader, ReadsATexturedColouredMeshWithItsMaterialAndNode) {
    TempFolder dir;
    std::string error;
    const ModelPtr model = loadGltf(texturedQuad(dir), &error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->nodes.size(), 1u);
    const ModelNode& node = model->nodes[0];
    EXPECT_EQ(node.name, "Sign");
    // The file's right (-X) is the game's right (+X): X comes in mirrored.
    expectNear(node.position, {-1, 2, 3});
    expectNear(node.scale, {2, 2, 2});
    ASSERT_EQ(node.parts.size(), 1u);

    const render::Mesh& mesh = *node.parts[0].mesh;
    ASSERT_EQ(mesh.vertices().size(), 4u);
    // Mirrored, so wound the other way to keep facing out.
    EXPECT_EQ(mesh.indices(), (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    expectNear(mesh.vertices()[2].position, {-1, 1, 0});
    expectNear(mesh.vertices()[2].normal, {0, 0, 1});
    // The file's V runs down the picture; the engine's up.
    EXPECT_FLOAT_EQ(mesh.vertices()[0].uv.y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices()[2].uv.y, 1.0f);
    EXPECT_EQ(mesh.vertices()[1].colour, glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(mesh.vertices()[3].colour, glm::u8vec4(255, 255, 255, 128));

    const render::Material& mat = *node.parts[0].material;
    // Opaque by default: the factor's alpha does not make it see-through.
    EXPECT_EQ(mat.colour, Vec4(0.5f, 1, 1, 1));
    expectNear(mat.emission, {0.1f, 0.2f, 0.3f});
    ASSERT_TRUE(mat.texture);
    EXPECT_EQ(mat.texture->filter(), render::TextureFilter::Nearest);
    // The top-left texel is at texture coordinate (0, 1) in the engine's terms.
    const render::Image& img = mat.texture->image();
    EXPECT_EQ(img.at(0, 1), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.at(1, 0), glm::u8vec4(255, 255, 255, 255));
}

// One mesh of two primitives (body and glass), drawn by a parent node and a child node, and a
// second node reusing the mesh: the two nodes share the same mesh objects.
GltfWriter multiMaterial() {
    GltfWriter w;
    w.json["materials"] = {
        {{"name", "Body"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}},
        {{"name", "Glass"},
         {"alphaMode", "BLEND"},
         {"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 1, 0.5}}}},
         {"extensions", {{"KHR_materials_unlit", nlohmann::json::object()}}}}};
    addQuad(w, 0, false);
    nlohmann::json second = w.json["meshes"][0]["primitives"][0];
    second["material"] = 1;
    w.json["meshes"][0]["primitives"].push_back(second);
    const int car = w.node("Car", 0, {0, 1, 0});
    w.node("Wheel", 0, {2, 0, 0}, car);
    w.json["nodes"][1]["rotation"] = {0, 0.7071068, 0, 0.7071068};  // 90 degrees about Y
    return w;
}

TEST(GltfLoader, ReadsSeveralMaterialsAndANodeTreeFromGlb) {
    TempFolder dir;
    std::string error;
    const ModelPtr model = loadGltf(multiMaterial().saveGlb(dir / "car.glb"), &error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->name, "car");
    ASSERT_EQ(model->nodes.size(), 2u);
    const ModelNode& car = model->nodes[0];
    const ModelNode& wheel = model->nodes[1];
    EXPECT_EQ(wheel.parent, 0);
    ASSERT_EQ(car.parts.size(), 2u);
    EXPECT_EQ(car.parts[0].material->colour, Vec4(1, 0, 0, 1));
    EXPECT_FALSE(car.parts[0].material->transparent());
    EXPECT_TRUE(car.parts[1].material->transparent());
    EXPECT_TRUE(car.parts[1].material->unlit);
    // Without normals in the file they are made from the triangles.
    expectNear(car.parts[0].mesh->vertices()[0].normal, {0, 0, 1});
    // Shared, so every user of the mesh draws in one batch.
    EXPECT_EQ(wheel.parts[0].mesh, car.parts[0].mesh);
    EXPECT_EQ(wheel.parts[1].material, car.parts[1].material);
    // The child's corner turned 90 degrees about Y and moved by both nodes, as the file has
    // it ((-1, 0, 0) to (2, 1, 1)), then mirrored into the game's space.
    expectNear(Vec3(model->nodeMatrix(1) * Vec4(1, 0, 0, 1)), {-2, 1, 1});
    EXPECT_EQ(model->findNode("Wheel"), 1);
    EXPECT_EQ(model->findNode("Door"), -1);
}

TEST(GltfLoader, SpawnsOneObjectPerNodeAndPart) {
    TempFolder dir;
    const ModelPtr model = loadGltf(multiMaterial().saveGlb(dir / "car.glb"));
    ASSERT_TRUE(model);
    World world;
    GameObject& root = spawnModel(world, *model);
    root.transform().setPosition({10, 0, 0});
    Transform* wheel = root.transform().find("Car/Wheel");
    ASSERT_TRUE(wheel);
    expectNear(wheel->position(), {8, 1, 0});
    // Two parts each: the node draws the first, a child the second.
    EXPECT_EQ(root.getComponentsInChildren<render::MeshRenderer>().size(), 4u);
    auto* glass = wheel->find("Wheel#1");
    ASSERT_TRUE(glass);
    EXPECT_TRUE(glass->gameObject().getComponent<render::MeshRenderer>()->sharedMaterial()->unlit);

    // A node on its own, without its place in the model: a wheel put where physics says.
    GameObject& holder = world.createObject("Hub");
    GameObject& spawned = spawnNode(world, *model, 1, &holder.transform());
    expectNear(spawned.transform().localPosition(), {0, 0, 0});
    EXPECT_EQ(spawned.getComponentsInChildren<render::MeshRenderer>().size(), 2u);
}

struct Broken {
    const char* name;
    // Spoils a good file: edits its JSON or its bytes, or writes something else entirely.
    std::function<std::filesystem::path(const TempFolder&)> make;
    const char* reasonHas;  // a word the reason must hold
};

std::filesystem::path good(const TempFolder& dir, const std::function<void(GltfWriter&)>& edit) {
    GltfWriter w = multiMaterial();
    edit(w);
    return w.saveGltf(dir / "broken.gltf");
}

const Broken kBroken[] = {
    {"missing file", [](const TempFolder& dir) { return dir / "nothing.glb"; }, "no such file"},
    {"garbage",
     [](const TempFolder& dir) {
         writeFile(dir / "garbage.glb", std::string(200, '\x7f'));
         return dir / "garbage.glb";
     },
     ""},
    {"truncated glb",
     [](const TempFolder& dir) {
         const auto file = multiMaterial().saveGlb(dir / "cut.glb");
         std::ifstream in(file, std::ios::binary);
         std::string bytes((std::istreambuf_iterator<char>(in)), {});
         writeFile(file, bytes.substr(0, bytes.size() / 2));
         return file;
     },
     ""},
    {"json that is not glTF",
     [](const TempFolder& dir) {
         writeFile(dir / "text.gltf", "{\"hello\": [1, 2");
         return dir / "text.gltf";
     },
     ""},
    {"missing buffer file",
     [](const TempFolder& dir) {
         const auto file = multiMaterial().saveGltf(dir / "nobin.gltf");
         std::filesystem::remove(dir / "nobin.bin");
         return file;
     },
     "nobin.bin"},
    {"index past the vertices",
     [](const TempFolder& dir) {
         return good(dir, [](GltfWriter& w) {
             const int idx =
                 w.accessor(std::vector<std::uint16_t>{0, 1, 9}, "SCALAR", kUnsignedShort);
             w.json["meshes"][0]["primitives"][0]["indices"] = idx;
         });
     },
     "index 9"},
    {"accessor past its buffer",
     [](const TempFolder& dir) {
         return good(dir, [](GltfWriter& w) { w.json["accessors"][0]["count"] = 4000; });
     },
     "past the end"},
    {"accessor that does not exist",
     [](const TempFolder& dir) {
         return good(dir, [](GltfWriter& w) {
             w.json["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 77;
         });
     },
     ""},
    {"node cycle",
     [](const TempFolder& dir) {
         return good(dir, [](GltfWriter& w) { w.json["nodes"][1]["children"] = {0}; });
     },
     ""},
    {"material that does not exist",
     [](const TempFolder& dir) {
         return good(dir,
                     [](GltfWriter& w) { w.json["meshes"][0]["primitives"][0]["material"] = 5; });
     },
     ""},
};

TEST(GltfLoader, RefusesBrokenFilesWithAReason) {
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string error;
        EXPECT_FALSE(loadGltf(c.make(dir), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
    }
}

TEST(AssetCache, BrokenFilesGetOneLogLineAndAPlaceholderOfTheExpectedSize) {
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        AssetCache cache;
        Log log;
        const auto file = c.make(dir);
        const ModelPtr a = cache.model(file, {2, 1, 4}, log);
        const ModelPtr b = cache.model(file, {2, 1, 4}, log);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->placeholder);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
        EXPECT_EQ(cache.loads(), 1);
        const render::Bounds box = a->bounds();
        expectNear(box.size(), {2, 1, 4});
        expectNear(box.center(), {0, 0, 0});
        EXPECT_EQ(a->nodes[0].parts[0].material->colour, Vec4(1, 0, 1, 1));
    }
}

TEST(AssetCache, ReadsEachFileOnceWhateverThePathSpelling) {
    TempFolder dir;
    const auto file = multiMaterial().saveGlb(dir / "car.glb");
    AssetCache cache;
    Log log;
    const ModelPtr a = cache.model(file, {1, 1, 1}, log);
    const ModelPtr b = cache.model(file.parent_path() / "." / "car.glb", {1, 1, 1}, log);
    EXPECT_FALSE(a->placeholder);
    EXPECT_EQ(a, b);
    EXPECT_EQ(cache.loads(), 1);
    // One line for the one read, with its time.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("car.glb: read in"), std::string::npos) << log.lines()[0];
    cache.clear();
    EXPECT_NE(cache.model(file, {1, 1, 1}, log), a);
}

}  // namespace
}  // namespace engine::assets
