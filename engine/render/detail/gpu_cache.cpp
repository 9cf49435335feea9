/*
 * Uploads meshes and textures to GL the first time they are asked for and returns the cached
 * objects afterwards, keyed by id. Each entry holds a weak reference to its owner, and sweep()
 * frees the entries whose owner is gone. Model matrices for instanced drawing share one buffer:
 * uploadInstances() fills it, then bindInstances() points a mesh's vertex array at a range of it.
 * The GL context must be current for all of this, construction and destruction included.
 */
#include "engine/render/detail/gpu_cache.h"

#include <vector>

#include "engine/render/detail/attribute_slots.h"
#include "engine/render/detail/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::render::detail {

namespace {
// One column-major 4x4 float matrix, 64 bytes, packed without gaps.
constexpr std::size_t kMatrixBytes = 16 * sizeof(float);
}  // namespace

GpuCache::GpuCache() {
    glGenTextures(1, &mWhite);
    glBindTexture(GL_TEXTURE_2D, mWhite);
    // Stands in when texture() is given null: sampling it yields 1 in every channel, which leaves
    // a colour multiplied by it unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter needs mipmaps; with only one level the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &mInstances);
}

GpuCache::~GpuCache() {
    for (auto& [id, m] : mMeshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : mTextures)
        glDeleteTextures(1, &t.name);
    glDeleteTextures(1, &mWhite);
    glDeleteBuffers(1, &mInstances);
}

// Records the layout of Vertex in the bound vertex array. Each pointer captures the buffer bound
// to GL_ARRAY_BUFFER at the time of the call, so both must be bound beforehand.
void pointAtVertices() {
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColour);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, colour)));
}

const GpuMesh& GpuCache::mesh(const Mesh& mesh) {
    auto it = mMeshes.find(mesh.id());
    // A hit returns what was uploaded first; mesh data changed later under the same id is not sent
    // again.
    if (it != mMeshes.end()) return it->second;
    GpuMesh g;
    g.owner = mesh.weak_from_this();
    g.indexCount = static_cast<int>(mesh.indices().size());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    pointAtVertices();
    glGenBuffers(1, &g.indexBuffer);
    // The index buffer binding is stored in the vertex array, so it has to be made while g.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    // A matrix attribute fills four slots, one per column. Divisor 1 advances them once per
    // instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kModel + c);
        glVertexAttribDivisor(kModel + c, 1);
    }
    // This rebinds GL_ARRAY_BUFFER, but the vertex pointers set above keep the buffer they
    // captured.
    bindInstances(g, 0);
    glBindVertexArray(0);
    return mMeshes.emplace(mesh.id(), g).first->second;
}

void GpuCache::bindInstances(const GpuMesh& mesh, std::size_t first) {
    // The vertex array stays bound on return. The start of the range goes into the pointer
    // offsets: with first = 10, column 2 begins at 10 * 64 + 2 * 16 = 672 bytes.
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mInstances);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            kModel + c, 4, GL_FLOAT, GL_FALSE, kMatrixBytes,
            reinterpret_cast<void*>(first * kMatrixBytes + c * 4 * sizeof(float)));
}

void GpuCache::uploadInstances(const float* matrices, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, mInstances);
    const std::size_t bytes = count * kMatrixBytes;
    // Grows at least twofold, so slowly rising counts do not enlarge it each time: from 6400
    // bytes, 101 matrices (6464 bytes) lead to 12800.
    if (bytes > mInstanceCapacity) mInstanceCapacity = std::max(bytes, mInstanceCapacity * 2);
    // Orphaning lets the driver hand out fresh memory instead of waiting on the last draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mInstanceCapacity), nullptr,
                 GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), matrices);
}

unsigned GpuCache::texture(const Texture* texture) {
    if (!texture) return mWhite;
    auto it = mTextures.find(texture->id());
    // A hit returns the name without binding it, while a miss leaves the new texture bound, so
    // callers cannot rely on the binding.
    if (it != mTextures.end()) return it->second.name;
    GpuTexture g;
    g.owner = texture->weak_from_this();
    glGenTextures(1, &g.name);
    glBindTexture(GL_TEXTURE_2D, g.name);
    const Image& img = texture->image();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels.data());
    const bool linear = texture->filter() == TextureFilter::Linear;
    // Mipmaps are built from level 0, so this follows the upload; the linear minifying filter
    // below reads them.
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return mTextures.emplace(texture->id(), g).first->second.name;
}

void GpuCache::sweep() {
    for (auto it = mMeshes.begin(); it != mMeshes.end();) {
        // The GL objects go before the entry is erased, since the entry holds their only names
        // here. erase() returns the next position, so the loop steps forward itself only when it
        // keeps an entry.
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            it = mMeshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::render::detail
