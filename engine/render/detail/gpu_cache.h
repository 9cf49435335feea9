#pragma once
// Internal: GL copies of meshes and textures, made the first time each is drawn and dropped
// once the CPU-side object is gone. Every mesh's vertex array also reads the shared instance
// buffer (one model matrix per instance), so any mesh can be drawn instanced.

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine::render {
class Mesh;
class Texture;
}  // namespace engine::render

namespace engine::render::detail {

// Points the bound vertex array's position, normal, uv and colour slots at a buffer of
// Vertex, the layout every surface shader reads.
void pointAtVertices();

struct GpuMesh {
    unsigned vao = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
    std::weak_ptr<const Mesh> owner;
};

struct GpuTexture {
    unsigned name = 0;
    std::weak_ptr<const Texture> owner;
};

class GpuCache {
  public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh& mesh(const Mesh& mesh);
    // The GL texture of `texture`, or a white one for null.
    unsigned texture(const Texture* texture);
    unsigned whiteTexture() const { return mWhite; }
    // The buffer instance attributes read from; a mesh's vertex array reads it at `first`.
    unsigned instanceBuffer() const { return mInstances; }
    // Points the mesh's instance attributes at matrix number `first` of the instance buffer.
    void bindInstances(const GpuMesh& mesh, std::size_t first);
    // Uploads `count` matrices (16 floats each) to the instance buffer.
    void uploadInstances(const float* matrices, std::size_t count);

    // Frees the GL copies of meshes and textures that no longer exist.
    void sweep();
    std::size_t meshCount() const { return mMeshes.size(); }
    std::size_t textureCount() const { return mTextures.size(); }

  private:
    std::unordered_map<std::uint64_t, GpuMesh> mMeshes;
    std::unordered_map<std::uint64_t, GpuTexture> mTextures;
    unsigned mWhite = 0;
    unsigned mInstances = 0;
    std::size_t mInstanceCapacity = 0;
};

}  // namespace engine::render::detail
