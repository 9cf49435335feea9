/*
 * Draws one camera's view as a fixed run of passes: shadows, sky, opaque batches, skinned meshes,
 * lines, see-through surfaces and particles. init must succeed first, since it makes the programs,
 * the cache and the vertex arrays. drawView then switches GL state between the passes and fills
 * mList, which the surface passes share. drawBatches uploads the matrices of opaque and
 * transparent surfaces together and drawTransparent later reads the tail of that upload, so their
 * order matters. Lines and particles are written to streamed buffers on each draw.
 */
#include "engine/render/detail/scene_passes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/detail/gl.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/light.h"

namespace engine::render::detail {

namespace {

// Puts the shared prelude and fog functions ahead of the body, because GLSL needs a function
// declared before it is called. Shader::build adds the #version line in front.
std::string fragment(const char* body) {
    // Appended in place: the chained operator+ form trips a false array-bounds alarm of GCC 12.
    std::string source = kFragmentPrelude;
    source += kFogFunctions;
    source += body;
    return source;
}

// Takes a point in normalised device coordinates (-1 to 1 on each axis) back to the world. Undoing
// a perspective projection gives a w other than 1, so the division is needed.
Vec3 unproject(const Mat4& inverse, Vec3 ndc) {
    const Vec4 p = inverse * Vec4(ndc, 1);
    return Vec3(p) / p.w;
}

int fogModeOf(FogMode m) {
    return static_cast<int>(m);
}

}  // namespace

// Compares the world-space normal of a small screen triangle with the direction that runs into the
// screen. With an identity matrix the normal is (0, 0, 0.01) and the inward direction (0, 0, 1),
// so the dot product is positive and the answer is clockwise. A usual right-handed GL projection
// maps inward to -z, which makes the product negative and the answer counter-clockwise. The matrix
// must be invertible.
bool frontFacesClockwise(const Mat4& viewProjection) {
    const Mat4 inv = glm::inverse(viewProjection);
    // A triangle turning counter-clockwise on the screen, taken back into the world.
    const Vec3 a = unproject(inv, {0, 0, 0}), b = unproject(inv, {0.1f, 0, 0}),
               c = unproject(inv, {0, 0.1f, 0});
    const Vec3 normal = glm::cross(b - a, c - a);
    const Vec3 into = unproject(inv, {0, 0, 0.5f}) - unproject(inv, {0, 0, -0.5f});
    // If its normal points back at the camera, faces that look at the camera turn
    // counter-clockwise, the GL default.
    return glm::dot(normal, into) > 0;
}

// Names stay zero until init makes them, so this also works after an init that failed or never
// ran. The GL context must still be current.
ScenePasses::~ScenePasses() {
    if (mQuadVao) glDeleteVertexArrays(1, &mQuadVao);
    if (mQuadBuffer) glDeleteBuffers(1, &mQuadBuffer);
    if (mParticleBuffer) glDeleteBuffers(1, &mParticleBuffer);
    if (mLineVao) glDeleteVertexArrays(1, &mLineVao);
    if (mSkyVao) glDeleteVertexArrays(1, &mSkyVao);
    if (mLineBuffer) glDeleteBuffers(1, &mLineBuffer);
}

bool ScenePasses::init(bool gles, std::string* error) {
    // The chain stops at the first program that fails, leaving its message in error. mCache is
    // still null then, so cache() must not be called after a failed init.
    if (!mSurface.build("surface", kSurfaceVertex, fragment(kSurfaceFragment), gles, error) ||
        !mParticle.build("particle", kParticleVertex, fragment(kParticleFragment), gles, error) ||
        !mColour.build("colour", kColourVertex, fragment(kColourFragment), gles, error) ||
        !mSky.build("sky", kSkyVertex, kSkyFragment, gles, error))
        return false;
    mCache = std::make_unique<GpuCache>();
    mSkins.init();
    if (!mShadows.init(gles, error)) return false;

    // Corner order suits a triangle strip: the first three make one half of the square, the last
    // three the other.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &mQuadVao);
    glBindVertexArray(mQuadVao);
    glGenBuffers(1, &mQuadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &mParticleBuffer);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the particle
    // buffer must be bound before the loop. Attribute 0 keeps reading the corners from
    // mQuadBuffer.
    glBindBuffer(GL_ARRAY_BUFFER, mParticleBuffer);
    // Attribute 1 reads centreSize at byte 0 and attribute 2 reads colour at byte 16.
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>((a - 1) * sizeof(Vec4)));
        // A divisor of 1 advances once per particle, so all four corners of a quad see the same
        // centre and colour.
        glVertexAttribDivisor(a, 1);
    }

    // The sky shares the corner buffer but has its own vertex array, free of the per-particle
    // attributes.
    glGenVertexArrays(1, &mSkyVao);
    glBindVertexArray(mSkyVao);
    glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    glGenVertexArrays(1, &mLineVao);
    glBindVertexArray(mLineVao);
    glGenBuffers(1, &mLineBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mLineBuffer);
    glEnableVertexAttribArray(0);
    // A line vertex is 7 floats, position then RGBA, matching what drawLines writes.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void ScenePasses::setFrameUniforms(Shader& s, const CameraView& camera,
                                   const RenderSettings& settings) {
    // glUniform calls write to the program in use, so this must come before the sets.
    s.use();
    s.set("uViewProjection", camera.viewProjection);
    s.set("uCameraPosition", camera.position);
    s.set("uFogMode", fogModeOf(settings.fog));
    s.set("uFogColour", settings.fogColour);
    s.set("uFogParams", Vec3(settings.fogStart, settings.fogEnd, settings.fogDensity));
}

void ScenePasses::drawView(const CameraView& camera, const RenderScene& scene,
                           const std::vector<ParticleInstance>& particles,
                           const std::vector<LineSegment>& lines, FrameStats& stats) {
    // The sun's shadows over the ground the camera looks at, a little ahead of it.
    const Mat4 inverse = glm::inverse(camera.viewProjection);
    const Vec3 ahead = unproject(inverse, {0, 0, 1}) - unproject(inverse, {0, 0, -1});
    // Only the heading over the ground counts. A camera looking straight down has none, so the
    // zero vector keeps the focus at the camera instead of normalising a length near zero. Looking
    // along -z from (0, 5, 0) with a shadowDistance of 40, the focus is (0, 5, -20).
    Vec3 flat(ahead.x, 0, ahead.z);
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0);
    mShadowFocus = camera.position + flat * (scene.settings().shadowDistance * 0.5f);
    mShadowed = mShadows.render(mShadowFocus, scene, camera.cullingMask, *mCache, mSkins, stats);

    glViewport(camera.x, camera.y, camera.width, camera.height);
    // glClear ignores the viewport but obeys the scissor, so this keeps one camera's clear from
    // wiping another's part of the picture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(camera.x, camera.y, camera.width, camera.height);
    GLbitfield clear = 0;
    if (camera.clearColour) {
        glClearColor(camera.background.x, camera.background.y, camera.background.z,
                     camera.background.w);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (camera.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    // Depth clears obey the depth mask, so writing must be on before glClear.
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);
    if (camera.sky) drawSky(camera, scene, stats);

    // Set after drawSky, which turns depth testing and culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(camera.frontFacesClockwise ? GL_CW : GL_CCW);

    // drawLines and drawParticles read the settings through this pointer, so it must be set before
    // they run.
    mSettings = &scene.settings();
    scene.gather({camera.viewProjection, camera.position, camera.cullingMask}, mList);
    stats.renderersVisible += mList.visible();
    stats.renderersCulled += mList.culled;

    drawBatches(camera, scene, stats);
    drawSkinned(camera, scene, stats);
    // The quads of lines can face either way, so culling would drop some of them. They still write
    // depth, unlike the blended passes after them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawLines(camera, lines, stats);
    // See-through surfaces and particles are still tested against the depth of solid ones, but
    // don't write their own, so they can't hide what is blended after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    drawTransparent(stats);
    glDisable(GL_CULL_FACE);
    drawParticles(camera, particles, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void ScenePasses::drawSky(const CameraView& camera, const RenderScene& scene, FrameStats& stats) {
    const RenderSettings& settings = scene.settings();
    const Vec3 top(camera.background);
    // The horizon melts into the fog when there is fog, else it is the sky a little paler.
    const Vec3 horizon =
        settings.fog != FogMode::Off ? settings.fogColour : glm::mix(top, Vec3(1), 0.45f);
    // With no depth test or writes, the sky fills the view and leaves the depth buffer as it was,
    // so everything drawn later can cover it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    mSky.use();
    mSky.set("uInverseViewProjection", glm::inverse(camera.viewProjection));
    mSky.set("uSkyTop", top);
    mSky.set("uSkyHorizon", horizon);
    mSky.set("uGround", glm::mix(horizon, Vec3(0.22f, 0.22f, 0.24f), 0.6f));
    const Light* sun = scene.mainLight();
    mSky.set("uToSun", sun ? -sun->direction() : Vec3(0, 1, 0));
    // Intensity is capped at 1 for the sky only; setSurfaceUniforms passes the full value to
    // surfaces.
    mSky.set("uSunColour", sun ? sun->colour * std::min(sun->intensity, 1.0f) : Vec3(0));
    glBindVertexArray(mSkyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.triangles += 2;
}

// Writes to the program in use, so mSurface must already be current.
void ScenePasses::setMaterial(const Material& m) {
    mSurface.set("uColour", m.colour);
    mSurface.set("uTextureScale", m.textureScale);
    mSurface.set("uEmission", m.emission);
    mSurface.set("uUnlit", m.unlit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mCache->texture(m.texture.get()));
}

void ScenePasses::drawBatches(const CameraView& camera, const RenderScene& scene,
                              FrameStats& stats) {
    // Every matrix of this view goes up in one upload; batches then read their slice.
    std::size_t total = mList.transparent.size();
    for (const DrawBatch& b : mList.opaque)
        total += b.models.size();
    // Sized for the whole list's room at once, not for each new most-seen.
    if (mInstanceScratch.capacity() < total * 16)
        mInstanceScratch.reserve(std::max(total, mList.room()) * 16);
    mInstanceScratch.resize(total * 16);
    float* out = mInstanceScratch.data();
    for (const DrawBatch& b : mList.opaque) {
        // Copies a whole batch at once, which relies on its matrices lying back to back and on the
        // batch holding at least one.
        std::memcpy(out, glm::value_ptr(b.models[0]), b.models.size() * 16 * sizeof(float));
        out += b.models.size() * 16;
    }
    for (const TransparentDraw& t : mList.transparent) {
        std::memcpy(out, glm::value_ptr(t.model), 16 * sizeof(float));
        out += 16;
    }
    // Skinned meshes are not counted here; drawSkinned sets its own uniforms, so it works even
    // after this early return.
    if (total == 0) return;
    mCache->uploadInstances(mInstanceScratch.data(), total);

    setSurfaceUniforms(camera, scene);
    const int sceneFog = fogModeOf(scene.settings().fog);
    int currentFog = sceneFog;

    std::size_t first = 0;
    for (const DrawBatch& b : mList.opaque) {
        const GpuMesh& g = mCache->mesh(*b.mesh);
        setMaterial(*b.material);
        const int fog = b.material->fog ? sceneFog : 0;
        // The uniform is written only on a change. In a foggy scene, materials with fog on, off,
        // off, on cause two writes.
        if (fog != currentFog) mSurface.set("uFogMode", currentFog = fog);
        mCache->bindInstances(g, first);
        const auto count = static_cast<GLsizei>(b.models.size());
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.triangles += g.indexCount / 3 * count;
        first += b.models.size();
    }
    // Puts the scene's fog back for drawTransparent, which doesn't set it.
    if (currentFog != sceneFog) mSurface.set("uFogMode", sceneFog);
}

void ScenePasses::setSurfaceUniforms(const CameraView& camera, const RenderScene& scene) {
    const RenderSettings& settings = scene.settings();
    setFrameUniforms(mSurface, camera, settings);
    mSurface.set("uTexture", 0);
    mSurface.set("uAmbient", settings.ambientColour);
    if (const Light* light = scene.mainLight()) {
        mSurface.set("uToLight", -light->direction());
        mSurface.set("uLightColour", light->colour * light->intensity);
    } else {
        mSurface.set("uToLight", Vec3(0, 1, 0));
        mSurface.set("uLightColour", Vec3(0));
    }
    mSurface.set("uShadowOn", mShadowed ? 1 : 0);
    mSurface.set("uShadowMap", 1);
    // Always the depth texture, so the shadow sampler never reads a colour one.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mShadows.texture());
    // Unit 0 becomes active again so that later texture binds don't replace the shadow map on unit
    // 1.
    glActiveTexture(GL_TEXTURE0);
    if (mShadowed) {
        const float radius = mShadows.radius();
        mSurface.set("uShadowMatrix", mShadows.view().toTexture);
        // An offset along the normal of about two texels keeps lit faces from shadowing
        // themselves; the shadows fade over the last fifth of the square.
        mSurface.set("uShadowParams", Vec3(4.0f * radius / static_cast<float>(mShadows.size()),
                                           radius, radius * 0.8f));
        mSurface.set("uShadowFocus", mShadowFocus);
    }
}

void ScenePasses::drawSkinned(const CameraView& camera, const RenderScene& scene,
                              FrameStats& stats) {
    if (mList.skinned.empty()) return;
    setSurfaceUniforms(camera, scene);
    const int sceneFog = fogModeOf(scene.settings().fog);
    mSkins.beginView();
    for (const SkinnedDraw& d : mList.skinned) {
        setMaterial(*d.material);
        // Written for each draw, so no fog value carries over from the previous material.
        mSurface.set("uFogMode", d.material->fog ? sceneFog : 0);
        mSkins.draw(*d.rig, *d.part, *mCache, stats);
    }
    mSurface.set("uFogMode", sceneFog);
}

void ScenePasses::drawTransparent(FrameStats& stats) {
    if (mList.transparent.empty()) return;
    // Uniforms are still those of drawBatches, which ran for this view just before.
    mSurface.use();
    // The transparent matrices are the last ones in the scratch array, which must be unchanged
    // since drawBatches. With 7 matrices and 2 transparent draws, this starts at 5.
    std::size_t first = mInstanceScratch.size() / 16 - mList.transparent.size();
    // One call per surface keeps the order of the list, which matters when blending.
    for (const TransparentDraw& t : mList.transparent) {
        const GpuMesh& g = mCache->mesh(*t.mesh);
        setMaterial(*t.material);
        mCache->bindInstances(g, first++);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
        stats.triangles += g.indexCount / 3;
    }
}

void ScenePasses::drawLines(const CameraView& camera, const std::vector<LineSegment>& lines,
                            FrameStats& stats) {
    if (lines.empty()) return;
    mLineScratch.clear();
    auto put = [&](const Vec3& p, const Vec4& c) {
        mLineScratch.insert(mLineScratch.end(), {p.x, p.y, p.z, c.x, c.y, c.z, c.w});
    };
    int drawn = 0;
    for (const LineSegment& l : lines) {
        const Vec3 dir = l.to - l.from;
        // Broadside to the camera: across both the line and the way the camera looks at it.
        Vec3 side = glm::cross(dir, (l.from + l.to) * 0.5f - camera.position);
        const float len = glm::length(side);
        // A line pointing straight at the camera has no broadside, so the camera's right stands in
        // and avoids dividing by zero. Seen from the origin, a line from (-1, 0, -5) to (1, 0, -5)
        // gets the side (0, 1, 0).
        side = len > 1e-6f ? side / len : camera.right;
        const Vec3 a0 = l.from - side * (l.widthFrom * 0.5f),
                   a1 = l.from + side * (l.widthFrom * 0.5f);
        const Vec3 b0 = l.to - side * (l.widthTo * 0.5f), b1 = l.to + side * (l.widthTo * 0.5f);
        // Two triangles share the diagonal a0 to b1, making 6 vertices or 42 floats per line.
        put(a0, l.colourFrom);
        put(a1, l.colourFrom);
        put(b1, l.colourTo);
        put(a0, l.colourFrom);
        put(b1, l.colourTo);
        put(b0, l.colourTo);
        ++drawn;
    }
    setFrameUniforms(mColour, camera, *mSettings);
    glBindVertexArray(mLineVao);
    glBindBuffer(GL_ARRAY_BUFFER, mLineBuffer);
    const std::size_t bytes = mLineScratch.size() * sizeof(float);
    // Doubling keeps resizes rare: from 1000 bytes, a need of 1100 gives 2000, while a need of
    // 5000 gives 5000.
    if (bytes > mLineCapacity) mLineCapacity = std::max(bytes, mLineCapacity * 2);
    // Passing null asks for fresh storage, so the driver needn't wait for an earlier draw that
    // still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mLineCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mLineScratch.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mLineScratch.size() / 7));
    ++stats.drawCalls;
    stats.triangles += drawn * 2;
}

void ScenePasses::drawParticles(const CameraView& camera,
                                const std::vector<ParticleInstance>& particles, FrameStats& stats) {
    if (particles.empty()) return;
    // Farthest first, so nearer puffs blend over farther ones.
    mSortedParticles = particles;
    auto distance = [&](const ParticleInstance& p) {
        const Vec3 d = Vec3(p.centreSize) - camera.position;
        // Squared distance sorts the same way as distance and saves a square root.
        return glm::dot(d, d);
    };
    std::sort(mSortedParticles.begin(), mSortedParticles.end(),
              [&](const ParticleInstance& a, const ParticleInstance& b) {
                  return distance(a) > distance(b);
              });
    setFrameUniforms(mParticle, camera, *mSettings);
    mParticle.set("uCameraRight", camera.right);
    mParticle.set("uCameraUp", camera.up);
    glBindVertexArray(mQuadVao);
    glBindBuffer(GL_ARRAY_BUFFER, mParticleBuffer);
    const std::size_t bytes = mSortedParticles.size() * sizeof(ParticleInstance);
    if (bytes > mParticleCapacity) mParticleCapacity = std::max(bytes, mParticleCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mParticleCapacity), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mSortedParticles.data());
    // Draws the four-corner strip once per particle.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(mSortedParticles.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(mSortedParticles.size()) * 2;
}

}  // namespace engine::render::detail
