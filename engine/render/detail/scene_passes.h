#pragma once
// Internal: the GL passes that draw one camera's view of the scene: lit surfaces (instanced
// by batch), then lines and particles, then see-through surfaces.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/detail/gpu_cache.h"
#include "engine/render/detail/shader.h"
#include "engine/render/detail/shadow_map.h"
#include "engine/render/detail/skin_buffer.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"

namespace engine::render::detail {

// One camera, as the passes need it.
struct CameraView {
    int x = 0, y = 0, width = 1, height = 1;  // viewport in pixels from the bottom-left
    bool clearColour = true;
    bool clearDepth = true;
    // A sky from the background colour to the horizon instead of a flat clear.
    bool sky = false;
    Vec4 background{0, 0, 0, 1};
    Mat4 view{1};
    Mat4 projection{1};
    Mat4 viewProjection{1};
    Vec3 position{0, 0, 0};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    std::uint32_t cullingMask = 0xffffffffu;
    // Winding of faces that look at this camera, as they land on the screen.
    bool frontFacesClockwise = false;
};

// Every particle of the frame, in world space.
struct ParticleInstance {
    Vec4 centreSize;  // xyz centre, w size (diameter)
    Vec4 colour;
};

// A two-point line with a width at each end, in world space.
struct LineSegment {
    Vec3 from;
    Vec3 to;
    float widthFrom;
    float widthTo;
    Vec4 colourFrom;
    Vec4 colourTo;
};

// Works out from the matrices alone which way faces turn towards the camera, so cameras of
// either handedness draw right.
bool frontFacesClockwise(const Mat4& viewProjection);

class ScenePasses {
  public:
    ScenePasses() = default;
    ~ScenePasses();
    ScenePasses(const ScenePasses&) = delete;
    ScenePasses& operator=(const ScenePasses&) = delete;

    bool init(bool gles, std::string* error);
    void drawView(const CameraView& camera, const RenderScene& scene,
                  const std::vector<ParticleInstance>& particles,
                  const std::vector<LineSegment>& lines, FrameStats& stats);
    GpuCache& cache() { return *mCache; }

  private:
    struct Lighting;
    void setFrameUniforms(Shader& s, const CameraView& camera, const RenderSettings& settings);
    void drawBatches(const CameraView& camera, const RenderScene& scene, FrameStats& stats);
    void setSurfaceUniforms(const CameraView& camera, const RenderScene& scene);
    void drawSkinned(const CameraView& camera, const RenderScene& scene, FrameStats& stats);
    void drawTransparent(FrameStats& stats);
    void drawLines(const CameraView& camera, const std::vector<LineSegment>& lines,
                   FrameStats& stats);
    void drawParticles(const CameraView& camera, const std::vector<ParticleInstance>& particles,
                       FrameStats& stats);
    void setMaterial(const Material& m);
    void drawSky(const CameraView& camera, const RenderScene& scene, FrameStats& stats);

    std::unique_ptr<GpuCache> mCache;
    Shader mSurface;
    Shader mParticle;
    Shader mColour;
    Shader mSky;
    unsigned mSkyVao = 0;
    RenderList mList;
    SkinBuffer mSkins;
    ShadowMap mShadows;
    bool mShadowed = false;  // this view's surfaces read the shadow map
    Vec3 mShadowFocus{0, 0, 0};
    const RenderSettings* mSettings = nullptr;
    std::vector<float> mInstanceScratch;
    std::vector<ParticleInstance> mSortedParticles;
    std::vector<float> mLineScratch;
    unsigned mQuadVao = 0, mQuadBuffer = 0, mParticleBuffer = 0;
    std::size_t mParticleCapacity = 0;
    unsigned mLineVao = 0, mLineBuffer = 0;
    std::size_t mLineCapacity = 0;
};

}  // namespace engine::render::detail
