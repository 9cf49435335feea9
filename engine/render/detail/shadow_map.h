#pragma once
// Internal: the sun's shadows. Before each view the scene's solid surfaces (people's skins
// too) are drawn as the brightest light sees them into a depth texture covering the ground
// around where the camera looks; the surface shader then darkens what that texture says the
// sun cannot reach. The covered square moves in whole texels, so shadow edges hold still as
// the camera moves.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/detail/gpu_cache.h"
#include "engine/render/detail/shader.h"
#include "engine/render/detail/skin_buffer.h"
#include "engine/render/render_scene.h"

namespace engine::render {
class Light;
struct FrameStats;
}  // namespace engine::render

namespace engine::render::detail {

// The sun's view of a square `radius` around `focus`: world to light clip space, and the
// same into the depth texture's [0, 1] coordinates. `size` texels across, which the square's
// centre snaps to.
struct SunView {
    Mat4 viewProjection{1};
    Mat4 toTexture{1};
    Vec3 eye{0, 0, 0};
};
SunView sunView(const Vec3& lightDirection, const Vec3& focus, float radius, int size);

class ShadowMap {
  public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool init(bool gles, std::string* error);
    // Draws the depth the sun sees around `focus`; false (and nothing drawn) without a light
    // or with shadows off. Leaves the framebuffer and viewport as it found them.
    bool render(const Vec3& focus, const RenderScene& scene, std::uint32_t cullingMask,
                GpuCache& cache, SkinBuffer& skins, FrameStats& stats);

    unsigned texture() const { return mTexture; }
    int size() const { return mSize; }
    const SunView& view() const { return mView; }
    float radius() const { return mRadius; }

  private:
    Shader mDepth;
    unsigned mFramebuffer = 0, mTexture = 0;
    int mSize = 1024;
    float mRadius = 40;
    SunView mView;
    RenderList mList;
    std::vector<float> mInstanceScratch;
};

}  // namespace engine::render::detail
