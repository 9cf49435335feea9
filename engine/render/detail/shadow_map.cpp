#include "engine/render/detail/shadow_map.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/detail/gl.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

namespace engine::render::detail {

namespace {

// Depth only: the surface shader's position and model matrix slots, nothing shaded.
constexpr const char* kDepthVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

constexpr const char* kDepthFragment = R"(
precision highp float;
layout(location = 0) out vec4 fragColour;
void main() {
    fragColour = vec4(1.0);
}
)";

}  // namespace

SunView sunView(const Vec3& lightDirection, const Vec3& focus, float radius, int size) {
    const Vec3 dir = glm::normalize(lightDirection);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Mat4 look = glm::lookAt(Vec3(0), dir, up);
    Vec3 f = Vec3(look * Vec4(focus, 1));
    // Whole texels only: a square that slid by part of one would make edges crawl.
    const float texel = 2 * radius / static_cast<float>(size);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    // Deep enough for the tallest tower between the sun and the ground in view.
    const float depth = radius * 3;
    const Mat4 projection = glm::ortho(f.x - radius, f.x + radius, f.y - radius, f.y + radius,
                                       -f.z - depth, -f.z + depth);
    SunView v;
    v.viewProjection = projection * look;
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    v.toTexture = bias * v.viewProjection;
    v.eye = focus - dir * depth;
    return v;
}

ShadowMap::~ShadowMap() {
    if (mFramebuffer) glDeleteFramebuffers(1, &mFramebuffer);
    if (mTexture) glDeleteTextures(1, &mTexture);
}

bool ShadowMap::init(bool gles, std::string* error) {
    if (!mDepth.build("shadow depth", kDepthVertex, kDepthFragment, gles, error)) return false;
    // 1024 texels over the shadowed square: shadows that read on a phone at a quarter of the
    // memory and fill of twice that, which a phone's GPU (or a software one) cannot spare.
    mSize = 1024;
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, mSize, mSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared and filtered by the texture unit: one tap gives a soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        if (error) *error = "the shadow map's depth framebuffer is incomplete";
        return false;
    }
    return true;
}

bool ShadowMap::render(const Vec3& focus, const RenderScene& scene, std::uint32_t cullingMask,
                       GpuCache& cache, SkinBuffer& skins, FrameStats& stats) {
    const RenderSettings& settings = scene.settings();
    const Light* light = scene.mainLight();
    if (!settings.shadows || !light || settings.shadowDistance <= 0) return false;
    mRadius = settings.shadowDistance;
    mView = sunView(light->direction(), focus, mRadius, mSize);
    scene.gather({mView.viewProjection, mView.eye, cullingMask}, mList);
    std::size_t total = 0;
    for (const DrawBatch& b : mList.opaque)
        total += b.models.size();

    GLint previous = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glViewport(0, 0, mSize, mSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides: thin walls and open shapes still cast, and the slope bias keeps lit faces
    // from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    mDepth.use();
    mDepth.set("uViewProjection", mView.viewProjection);

    if (total > 0) {
        mInstanceScratch.resize(total * 16);
        float* out = mInstanceScratch.data();
        for (const DrawBatch& b : mList.opaque) {
            std::memcpy(out, glm::value_ptr(b.models[0]), b.models.size() * 16 * sizeof(float));
            out += b.models.size() * 16;
        }
        cache.uploadInstances(mInstanceScratch.data(), total);
        std::size_t first = 0;
        for (const DrawBatch& b : mList.opaque) {
            // Unlit surfaces (a sky dome, markers) are looks, not things in the sun's way.
            if (b.material->unlit) {
                first += b.models.size();
                continue;
            }
            const GpuMesh& g = cache.mesh(*b.mesh);
            cache.bindInstances(g, first);
            const auto count = static_cast<GLsizei>(b.models.size());
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats.drawCalls;
            stats.triangles += g.indexCount / 3 * count;
            first += b.models.size();
        }
    }
    skins.beginView();
    for (const SkinnedDraw& d : mList.skinned)
        skins.draw(*d.rig, *d.part, cache, stats);

    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

}  // namespace engine::render::detail
