#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/fx/line_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/render_target.h"
#include "engine/render/detail/scene_passes.h"
#include "engine/render/detail/ui_painter.h"
#include "engine/render/render_scene.h"
#include "engine/render/window.h"

namespace engine::render {

struct Renderer::Impl {
    std::shared_ptr<Window> window;
    detail::ScenePasses passes;
    detail::UiPainter painter;
    detail::RenderTarget target;
    bool targetFailed = false;
    FrameStats stats;
    bool present = true;
    bool captureWanted = false;
    std::optional<Image> capture;
    std::vector<detail::ParticleInstance> particles;
    std::vector<detail::LineSegment> lines;
    std::vector<Vec3> linePoints;

    ~Impl() {
        // GL objects go with the context they were made in.
        if (window) window->makeCurrent();
    }
};

namespace {

detail::CameraView viewOf(const Camera& camera, Resolution screen) {
    detail::CameraView v;
    const ScreenRect vp = camera.viewport();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    v.x = static_cast<int>(std::lround(vp.x * w));
    v.y = static_cast<int>(std::lround(vp.y * h));
    v.width = std::max(1, static_cast<int>(std::lround((vp.x + vp.width) * w)) - v.x);
    v.height = std::max(1, static_cast<int>(std::lround((vp.y + vp.height) * h)) - v.y);
    using F = Camera::ClearFlags;
    v.clearColour = camera.clearFlags() == F::Skybox || camera.clearFlags() == F::SolidColour;
    v.clearDepth = camera.clearFlags() != F::Nothing;
    v.sky = camera.clearFlags() == F::Skybox;
    v.background = camera.backgroundColour();
    v.view = camera.viewMatrix();
    v.projection = camera.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    const Transform& t = camera.transform();
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();
    v.cullingMask = camera.cullingMask();
    v.frontFacesClockwise = detail::frontFacesClockwise(v.viewProjection);
    return v;
}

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
        const float t0 = total > 0 ? along / total : 0;
        const float from = along;
        along += step;
        const float t1 = total > 0 ? along / total : 1;
        out.push_back({points[i - 1], points[i], line.widthAt(t0), line.widthAt(t1),
                       line.shadeAt(t0, from), line.shadeAt(t1, along)});
    }
}

// Particles and lines keep no list of their own, so one walk over the objects finds both.
void gatherEffects(World& world, std::vector<detail::ParticleInstance>& particles,
                   std::vector<detail::LineSegment>& lines, std::vector<Vec3>& scratch) {
    particles.clear();
    lines.clear();
    for (const auto& object : world.objects()) {
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        for (const auto& c : object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* ps = dynamic_cast<const fx::ParticleSystem*>(c.get())) {
                if (!ps->rendered()) continue;
                for (const fx::Particle& p : ps->particles())
                    if (p.size > 0 && p.colour.w > 0)
                        particles.push_back({Vec4(p.position, p.size), p.colour});
            } else if (const auto* line = dynamic_cast<const fx::LineRenderer*>(c.get())) {
                addLine(*line, scratch, lines);
            }
        }
    }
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
    if (!impl->passes.init(window->gles(), error) ||
        !impl->painter.init(*window, window->gles(), error))
        return nullptr;
    // Systems the draw reads are made now: none may be added while the frame draws.
    world.ensureSystem<RenderScene>();
    world.ensureSystem<Cameras>();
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
    mImpl->capture.reset();
    return out;
}

void Renderer::setSprite(const std::string& name, TexturePtr texture) {
    mImpl->painter.setSprite(name, std::move(texture));
}

void Renderer::setPresent(bool on) {
    mImpl->present = on;
}

void Renderer::draw(World& world) {
    Impl& d = *mImpl;
    d.window->makeCurrent();
    const Resolution size = d.window->size();
    if (size.width <= 0 || size.height <= 0) return;  // minimised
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
    const bool drewToTarget = throughTarget && !d.targetFailed;
    if (!drewToTarget) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    gatherEffects(world, d.particles, d.lines, d.linePoints);
    stats.particles = static_cast<int>(d.particles.size());
    stats.lines = static_cast<int>(d.lines.size());
    const auto* scene = world.system<RenderScene>();
    if (scene && world.system<Cameras>()) {
        for (const Camera* camera : Camera::allCameras(world)) {
            d.passes.drawView(viewOf(*camera, size), *scene, d.particles, d.lines, stats);
            ++stats.cameras;
        }
    }
    d.painter.draw(world, size, d.passes.cache(), stats);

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
    if (d.present) {
        if (drewToTarget) d.target.present();
        d.window->swap();
    }
    d.passes.cache().sweep();
    d.stats = stats;
}

}  // namespace engine::render
