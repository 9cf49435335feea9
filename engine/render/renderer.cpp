/*
 * Draws one frame of a world into a window: new meshes are uploaded, each camera's view is drawn,
 * then the UI goes on top, and the picture may be read back. install() readies the GL parts and
 * the systems that draw() looks up. draw() collects particles and lines once, turns each camera
 * into a CameraView and hands all of them to the scene passes. Captures, presenting and scene
 * uploads are asked for through flags in Impl, which the next draw() acts on.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/quality.h"
#include "engine/core/world.h"
#include "engine/fx/line_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/render_target.h"
#include "engine/render/detail/scene_passes.h"
#include "engine/render/detail/ui_painter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/window.h"

namespace engine::render {

struct Renderer::Impl {
    // Declared first so that it is destroyed last: the GL members below go while the window is
    // still held.
    std::shared_ptr<Window> window;
    detail::ScenePasses passes;
    detail::UiPainter painter;
    detail::RenderTarget target;
    // Set once a bind fails and not cleared here, so later captures go straight to the window's
    // buffer and the warning is not repeated.
    bool targetFailed = false;
    // The scene at a render resolution below the window's.
    detail::RenderTarget sceneTarget;
    bool sceneTargetFailed = false;
    FrameStats stats;
    bool present = true;
    bool captureWanted = false;
    // A new scene's meshes go to the GPU at its first frame, not the first time each comes
    // into a view or the sun's shadow square.
    bool uploadScene = true;
    std::optional<Image> capture;
    // These three lists are refilled each frame; keeping them here lets their memory carry over.
    std::vector<detail::ParticleInstance> particles;
    std::vector<detail::LineSegment> lines;
    std::vector<Vec3> linePoints;

    // A destructor's body runs before its members are destroyed, so the context is already current
    // when the passes, painter and targets go.
    ~Impl() {
        // GL objects go with the context they were made in.
        if (window) window->makeCurrent();
    }
};

namespace {

detail::CameraView viewOf(const Camera& camera, Resolution screen, float drawDistance) {
    detail::CameraView v;
    const ScreenRect vp = camera.viewport();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    v.x = static_cast<int>(std::lround(vp.x * w));
    v.y = static_cast<int>(std::lround(vp.y * h));
    // The width is the rounded right edge minus the rounded left one, so neighbouring views meet
    // without a gap or an overlap. Two halves of a window 101 wide give 0 to 51 and 51 to 101,
    // widths 51 and 50. A sliver still gets one pixel.
    v.width = std::max(1, static_cast<int>(std::lround((vp.x + vp.width) * w)) - v.x);
    v.height = std::max(1, static_cast<int>(std::lround((vp.y + vp.height) * h)) - v.y);
    using F = Camera::ClearFlags;
    v.clearColour = camera.clearFlags() == F::Skybox || camera.clearFlags() == F::SolidColour;
    // A camera that clears depth but not colour draws over what earlier cameras left, without
    // being hidden by it.
    v.clearDepth = camera.clearFlags() != F::Nothing;
    v.sky = camera.clearFlags() == F::Skybox;
    v.background = camera.backgroundColour();
    v.view = camera.viewMatrix();
    v.projection = camera.projectionMatrix();
    // The far plane is only ever pulled in, and only while it stays beyond the near one. An
    // infinite draw distance fails the first comparison and keeps the camera's own projection.
    // This must come before viewProjection is multiplied out below.
    if (!camera.orthographic() && camera.farClip() > drawDistance &&
        drawDistance > camera.nearClip())
        v.projection = glm::perspective(glm::radians(camera.fieldOfView()), camera.aspect(),
                                        camera.nearClip(), drawDistance);
    v.viewProjection = v.projection * v.view;
    const Transform& t = camera.transform();
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();
    v.cullingMask = camera.cullingMask();
    v.frontFacesClockwise = detail::frontFacesClockwise(v.viewProjection);
    return v;
}

// Walks the points twice: first for the whole length, then to give each segment end its share of
// that length. Points at 0, 1 and 4 units along give segments from 0 to 0.25 and from 0.25 to 1.
// The shade also gets the distance in world units (0, 1, 4). Fewer than two points add nothing.
void addLine(const fx::LineRenderer& line, std::vector<Vec3>& points,
             std::vector<detail::LineSegment>& out) {
    line.shapedPoints(points);
    if (points.size() < 2) return;
    float total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += glm::distance(points[i - 1], points[i]);
    float along = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float step = glm::distance(points[i - 1], points[i]);
        // When all points coincide the length is 0; fixed shares of 0 and 1 avoid dividing by it.
        const float t0 = total > 0 ? along / total : 0;
        const float from = along;
        along += step;
        const float t1 = total > 0 ? along / total : 1;
        out.push_back({points[i - 1], points[i], line.widthAt(t0), line.widthAt(t1),
                       line.shadeAt(t0, from), line.shadeAt(t1, along)});
    }
}

// Particles and lines keep no list of their own, so one walk over the objects finds both.
// `share` of each system's particles is drawn, picked evenly along its list.
void gatherEffects(World& world, float share, std::vector<detail::ParticleInstance>& particles,
                   std::vector<detail::LineSegment>& lines, std::vector<Vec3>& scratch) {
    particles.clear();
    lines.clear();
    for (const auto& object : world.objects()) {
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        for (const auto& c : object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* ps = dynamic_cast<const fx::ParticleSystem*>(c.get())) {
                if (!ps->rendered()) continue;
                // Each particle adds `share`, and one is drawn whenever the sum reaches 1. At 0.75
                // the sums run 0.75, 1.5, 1.25, 1.0, so the first of every four is skipped; at 1
                // all pass.
                float owed = 0;
                for (const fx::Particle& p : ps->particles()) {
                    owed += share;
                    if (owed < 1) continue;
                    owed -= 1;
                    // Tested after the turn is counted, so an invisible particle uses up its share
                    // and does not shift the choice of the others.
                    if (p.size > 0 && p.colour.w > 0)
                        particles.push_back({Vec4(p.position, p.size), p.colour});
                }
            } else if (const auto* line = dynamic_cast<const fx::LineRenderer*>(c.get())) {
                addLine(*line, scratch, lines);
            }
        }
    }
}

// The scene's size in the window: the render resolution's share of the device's screen.
Resolution sceneSizeIn(Resolution window, Resolution render, Resolution screen) {
    if (screen.width <= 0 || screen.height <= 0 || render == screen) return window;
    auto scaled = [](int size, int part, int whole) {
        // Widened before multiplying so the product cannot overflow an int. A window 1600 wide,
        // with 960 rendered of a 1920 screen, gives 800. The clamp keeps the scene between one
        // pixel and the window's size; it needs `size` to be at least 1, which draw() ensures by
        // returning early.
        const long long s = static_cast<long long>(size) * part / whole;
        return static_cast<int>(std::clamp<long long>(s, 1, size));
    };
    return {scaled(window.width, render.width, screen.width),
            scaled(window.height, render.height, screen.height)};
}

// The fog of a scene drawn no farther than `distance`: thick by then, so it fades rather than
// stops.
RenderSettings fogWithin(RenderSettings s, float distance) {
    // An unlimited draw distance has no edge to hide, so the fog stays as designed.
    if (!std::isfinite(distance)) return s;
    switch (s.fog) {
        case FogMode::Off:
            s.fog = FogMode::Linear;
            s.fogStart = 0.5f * distance;
            s.fogEnd = distance;
            break;
        case FogMode::Linear:
            // The end is cut first because the start is limited by the new end. At a distance of
            // 100, a fog from 80 to 300 becomes one from 50 to 100.
            s.fogEnd = std::min(s.fogEnd, distance);
            s.fogStart = std::min(s.fogStart, 0.5f * s.fogEnd);
            break;
        case FogMode::Exponential:
            // By fogAmount(), a density of 3 / distance covers about 95% at that distance, since 1
            // - exp(-3) is 0.95. The squared fog below gets there with 1.75, whose square is about
            // 3.06. A fog already denser is kept.
            s.fogDensity = std::max(s.fogDensity, 3.0f / distance);
            break;
        case FogMode::ExponentialSquared:
            s.fogDensity = std::max(s.fogDensity, 1.75f / distance);
            break;
    }
    return s;
}

}  // namespace

Renderer* Renderer::install(World& world, std::shared_ptr<Window> window, std::string* error) {
    if (!window) {
        if (error) *error = "no window to draw in";
        return nullptr;
    }
    window->makeCurrent();
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    // The painter is tried only if the passes succeed. On failure `impl` is destroyed on return,
    // with its context made current first.
    if (!impl->passes.init(window->gles(), error) ||
        !impl->painter.init(*window, window->gles(), error))
        return nullptr;
    // Systems the draw reads are made now: none may be added while the frame draws.
    world.ensureSystem<RenderScene>();
    world.ensureSystem<Cameras>();
    world.ensureSystem<Quality>();
    return &world.addSystem<Renderer>(std::move(impl));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

Renderer::~Renderer() {
    if (!mImpl) return;
    mImpl->window->makeCurrent();
}

Window& Renderer::window() {
    return *mImpl->window;
}

const FrameStats& Renderer::lastFrame() const {
    return mImpl->stats;
}

void Renderer::captureNextFrame() {
    mImpl->captureWanted = true;
}

std::optional<Image> Renderer::takeCapture() {
    auto out = std::move(mImpl->capture);
    // An optional that was moved from still holds a value, so it is emptied by hand; a second call
    // then returns nothing until another capture is made.
    mImpl->capture.reset();
    return out;
}

void Renderer::setSprite(const std::string& name, TexturePtr texture) {
    mImpl->painter.setSprite(name, std::move(texture));
}

void Renderer::setPresent(bool on) {
    mImpl->present = on;
}

void Renderer::sceneLoaded(World&) {
    mImpl->uploadScene = true;
}

void Renderer::draw(World& world) {
    Impl& d = *mImpl;
    d.window->makeCurrent();
    const Resolution size = d.window->size();
    // Nothing has been consumed yet, so a wanted capture or scene upload waits for the first frame
    // with a size, and lastFrame() keeps the earlier numbers.
    if (size.width <= 0 || size.height <= 0) return;  // minimised
    if (d.uploadScene) {
        d.uploadScene = false;
        for (const MeshRenderer* r : world.findComponents<MeshRenderer>(true))
            if (r->mesh()) d.passes.cache().mesh(*r->mesh());
    }
    FrameStats stats;

    // A frame is drawn straight to the window; only a frame to be captured goes through a
    // target of our own, so the picture read back is exactly the frame drawn. Without that
    // target the window's buffer still works for a capture, only less exactly.
    const bool throughTarget = d.captureWanted && !d.targetFailed;
    if (throughTarget && !d.target.bind(size)) {
        d.targetFailed = true;
        world.log().warn("Capturing from the window: no offscreen target of {}x{}", size.width,
                         size.height);
    }
    // Asks for the flag again because the bind just above may have set it.
    const bool drewToTarget = throughTarget && !d.targetFailed;
    // Framebuffer 0 is the window's own.
    const unsigned frame = drewToTarget ? d.target.framebuffer() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glViewport(0, 0, size.width, size.height);
    // The scissor test and the depth mask also limit glClear, so state left by earlier drawing
    // would leave parts of the frame uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Device& device = world.device();
    const Resolution sceneSize = sceneSizeIn(size, device.renderResolution(), device.screen());
    bool scaled = sceneSize != size && !d.sceneTargetFailed;
    if (scaled && !d.sceneTarget.bind(sceneSize)) {
        d.sceneTargetFailed = true;
        scaled = false;
        // Sends drawing back to the frame, whatever the failed bind left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, frame);
        world.log().warn("Drawing the scene at full size: no offscreen target of {}x{}",
                         sceneSize.width, sceneSize.height);
    }
    const Resolution viewSize = scaled ? sceneSize : size;
    if (scaled) {
        glViewport(0, 0, viewSize.width, viewSize.height);
        // The smaller target has contents of its own, which the clear above did not touch.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    stats.sceneWidth = viewSize.width;
    stats.sceneHeight = viewSize.height;

    const Quality* quality = world.system<Quality>();
    const QualityLevel& look = quality ? quality->current() : qualityLevels()[kDefaultQualityLevel];
    gatherEffects(world, look.particleShare, d.particles, d.lines, d.linePoints);
    stats.particles = static_cast<int>(d.particles.size());
    stats.lines = static_cast<int>(d.lines.size());
    auto* scene = world.system<RenderScene>();
    if (scene && world.system<Cameras>()) {
        // The scene's own look is lent the quality's fog for the draw and given back after.
        const RenderSettings designed = scene->settings();
        // Worked out from the saved copy, not from the last result. Were the settings not restored
        // after the loop, a scene without fog would keep the linear one lent to it here.
        scene->settings() = fogWithin(designed, look.drawDistance);
        scene->settings().shadows = designed.shadows && look.shadows;
        for (const Camera* camera : Camera::allCameras(world)) {
            d.passes.drawView(viewOf(*camera, viewSize, look.drawDistance), *scene, d.particles,
                              d.lines, stats);
            ++stats.cameras;
        }
        scene->settings() = designed;
    }
    // Stretched to the window before the painter runs, so the UI is drawn at full size even over a
    // scene of lower resolution.
    if (scaled) {
        d.sceneTarget.blitTo(frame, size);
        glViewport(0, 0, size.width, size.height);
    }
    d.painter.draw(world, size, d.passes.cache(), stats);

    // Read after the UI so the picture includes it, and before the swap, after which the back
    // buffer's contents are no longer defined.
    if (d.captureWanted) {
        d.captureWanted = false;
        Image img{
            size.width, size.height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(size.width) * size.height * 4)};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
        // What the screen shows is opaque, whatever blending left in the alpha channel.
        for (std::size_t i = 3; i < img.pixels.size(); i += 4)
            img.pixels[i] = 255;
        d.capture = std::move(img);
    }
    // With presenting off the frame is still drawn, counted and captured; only the window is left
    // unswapped. A frame drawn to the target has to be brought to the window first.
    if (d.present) {
        if (drewToTarget) d.target.present();
        d.window->swap();
    }
    // Comes last, once the views and the painter have finished with the cache for this frame.
    d.passes.cache().sweep();
    d.stats = stats;
}

}  // namespace engine::render
