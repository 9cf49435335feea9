// Every model committed under data/assets/ loads, and draws from outside: the renderer culls
// back faces, so a triangle wound against its normals would leave a hole in the model.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/gltf_loader.h"

namespace engine::assets {
namespace {

// Loads each .glb and .gltf file found at any depth below the assets folder and compares the
// winding of its triangles with their vertex normals. The folder is taken from an environment
// variable, or from the working directory when that is unset.
std::filesystem::path assetsRoot() {
    const char* root = std::getenv("SUPERHERO_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "data" / "assets";
}

TEST(CommittedAssets, LoadAndFaceOutwards) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assetsRoot())) {
        if (entry.path().extension() != ".glb" && entry.path().extension() != ".gltf") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        std::string error;
        const ModelPtr model = loadGltf(entry.path(), &error);
        ASSERT_TRUE(model) << error;
        for (const ModelNode& node : model->nodes)
            for (const ModelPart& part : node.parts) {
                const auto& v = part.mesh->vertices();
                const auto& idx = part.mesh->indices();
                int inward = 0;
                for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                    // The cross product of two edges points to the side the winding faces; its
                    // length does not matter, as only the sign is used below.
                    const Vec3 n = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                              v[idx[t + 2]].position - v[idx[t]].position);
                    const Vec3 normals =
                        v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
                    // A triangle without area gives a zero product and is not counted as inward.
                    if (glm::dot(n, normals) < 0) ++inward;
                }
                EXPECT_EQ(inward, 0) << node.name << " " << part.mesh->name();
            }
    }
    // With no files the loop would check nothing and pass, so finding none is a failure.
    EXPECT_GT(files, 0) << "no models under " << assetsRoot();
}

}  // namespace
}  // namespace engine::assets
