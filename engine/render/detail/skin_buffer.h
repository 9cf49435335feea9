#pragma once
// Internal: draws skinned parts with the surface shader. Each part is bent on the CPU into a
// scratch array the buffer keeps, streamed into one vertex buffer and drawn with the part's
// own index buffer and a fixed identity model, since the vertices are already in the world.

#include <array>
#include <vector>

#include "engine/render/detail/gpu_cache.h"
#include "engine/render/skinned_body.h"

namespace engine::render {
class RigRenderer;
struct FrameStats;
}  // namespace engine::render

namespace engine::render::detail {

class SkinBuffer {
  public:
    SkinBuffer() = default;
    ~SkinBuffer();
    SkinBuffer(const SkinBuffer&) = delete;
    SkinBuffer& operator=(const SkinBuffer&) = delete;

    void init();
    // Forgets the last rig's matrices: each view bends its rigs afresh.
    void beginView() { mMatricesOf = nullptr; }
    // Bends the part to its rig's pose (the bones' matrices are worked out once per rig) and
    // draws it; the surface shader and the part's material must be set.
    void draw(const RigRenderer& rig, const SkinnedPart& part, GpuCache& cache, FrameStats& stats);

  private:
    unsigned mVao = 0, mBuffer = 0;
    std::size_t mCapacity = 0;
    std::vector<Vertex> mBent;
    const RigRenderer* mMatricesOf = nullptr;
    std::array<Mat4, anim::kBoneCount> mMatrices{};
};

}  // namespace engine::render::detail
