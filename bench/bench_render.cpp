// Frame time and draw calls of a city-sized scene in a real window: 2,000 static boxes in
// eight materials, 50 moving objects, 200 particles, a line and a full interface (panels,
// bars, a radial dial, texts with size markup, buttons, a slider and a stick). Under Xvfb the
// GL is Mesa's software rasteriser, so the figures are a floor for any GPU.
//
// Run: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/quality.h"
#include "engine/core/world.h"
#include "engine/fx/line_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/game_window.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using namespace engine::render;

// Drives round in a circle, like traffic that never stops.
class Circler : public Component {
  public:
    Circler(Vec3 centre, float radius, float speed)
        : mCentre(centre), mRadius(radius), mSpeed(speed) {}
    // The angle is in radians and grows by speed times frame time, so ground speed is radius times
    // speed: radius 6 at 0.5 gives 3 units a second. The yaw is the negated angle so that it turns
    // with the direction of travel: at angle 0 the object is on the +X side heading for +Z with
    // yaw 0, and a quarter turn later it heads for -X with yaw -90.
    void onFrame() override {
        mAngle += mSpeed * world().time().deltaTime;
        transform().setPosition(mCentre + Vec3(std::cos(mAngle), 0, std::sin(mAngle)) * mRadius);
        transform().setEulerAngles({0, -mAngle * kRadToDeg, 0});
    }

  private:
    Vec3 mCentre;
    float mRadius;
    float mSpeed;
    float mAngle = 0;
};

// Pins an element to one point of its parent. Both anchors and the pivot take the same value, so
// the size delta is the plain size and the position is an inset from that point: anchor {1, 1}
// with position {-20, -20} leaves 20 units between the two top right corners. It adds the
// RectTransform itself, so call it once for each object.
ui::RectTransform& place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.setAnchors(anchor, anchor);
    rt.setPivot(anchor);
    rt.setAnchoredPosition(position);
    rt.setSizeDelta(size);
    return rt;
}

void buildInterface(World& world) {
    GameObject& root = world.createObject("Canvas");
    auto& canvas = root.addComponent<ui::Canvas>();
    canvas.setScaleMode(ui::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.setReferenceResolution({1280, 720});
    auto child = [&](const char* name) -> GameObject& {
        return world.createObject(name, &root.transform());
    };
    // Top bar: panels with health, energy and coin readouts.
    for (int i = 0; i < 3; ++i) {
        GameObject& panel = child("Panel");
        place(panel, {0, 1}, {20.0f + 260 * i, -20}, {240, 60});
        panel.addComponent<ui::Image>().setColour({0, 0, 0, 0.5f});
        GameObject& bar = world.createObject("Bar", &panel.transform());
        place(bar, {0, 0}, {10, 10}, {220, 14});
        auto& fill = bar.addComponent<ui::Image>();
        fill.setColour({0.2f + 0.3f * i, 0.8f, 0.3f, 1});
        fill.setFillMethod(ui::FillMethod::Horizontal);
        fill.setFillAmount(0.35f + 0.2f * i);
        GameObject& label = world.createObject("Label", &panel.transform());
        place(label, {0, 1}, {10, -4}, {220, 30});
        auto& text = label.addComponent<ui::Text>();
        text.setText("Energy <size=22>" + std::to_string(40 + 20 * i) + "%</size>");
        text.setFontSize(16);
        text.setColour({1, 1, 1, 1});
    }
    // A radial cooldown dial and a mission text block.
    GameObject& dial = child("Dial");
    place(dial, {1, 1}, {-20, -20}, {90, 90});
    auto& d = dial.addComponent<ui::Image>();
    d.setSprite("circle");
    d.setColour({1, 0.8f, 0.2f, 0.9f});
    d.setFillMethod(ui::FillMethod::Radial360);
    d.setFillAmount(0.62f);
    GameObject& mission = child("Mission");
    place(mission, {1, 1}, {-130, -130}, {360, 120});
    auto& mt = mission.addComponent<ui::Text>();
    mt.setText(
        "<size=24>Mission 3</size>\nReach the tower before the timer runs out, and "
        "stop the getaway car on the way.");
    mt.setFontSize(15);
    mt.setColour({1, 1, 1, 1});
    mt.setAlignment(ui::TextAlignment::UpperRight);
    // Buttons along the bottom right, a slider and a stick on the left.
    for (int i = 0; i < 4; ++i) {
        GameObject& b = child("Button");
        // Offsets of -20, -150, -280 and -410 from the right edge put the 120-wide buttons 10
        // apart, the first one outermost.
        place(b, {1, 0}, {-20.0f - 130 * i, 20}, {120, 120});
        auto& img = b.addComponent<ui::Image>();
        img.setSprite(i % 2 ? "rounded" : "circle");
        img.setColour({0.9f, 0.9f, 0.9f, 0.6f});
        b.addComponent<ui::Button>();
        GameObject& label = world.createObject("Label", &b.transform());
        place(label, {0.5f, 0.5f}, {0, 0}, {110, 40});
        auto& t = label.addComponent<ui::Text>();
        t.setText(i == 0 ? "JUMP" : i == 1 ? "FLY" : i == 2 ? "PUNCH" : "USE");
        t.setFontSize(20);
        t.setAlignment(ui::TextAlignment::MiddleCenter);
        t.setColour({0, 0, 0, 1});
    }
    GameObject& slider = child("Slider");
    place(slider, {0.5f, 0}, {0, 30}, {300, 30});
    slider.addComponent<ui::Slider>().setValue(0.4f);
    GameObject& stick = child("Stick");
    place(stick, {0, 0}, {40, 40}, {200, 200});
    auto& base = stick.addComponent<ui::Image>();
    base.setSprite("circle");
    base.setColour({1, 1, 1, 0.25f});
    stick.addComponent<ui::OnScreenJoystick>();
    GameObject& knob = world.createObject("Knob", &stick.transform());
    place(knob, {0.5f, 0.5f}, {0, 0}, {90, 90});
    auto& k = knob.addComponent<ui::Image>();
    k.setSprite("circle");
    k.setColour({1, 1, 1, 0.6f});
}

// Holds the scene that the benchmarks share. The world is declared before the window, so the
// window, which was opened on that world, is destroyed first. A null window means opening failed,
// with the reason in error.
struct City {
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> window;
    std::string error;
};

// Builds the scene on the first call and returns the same one afterwards, so set-up is paid for
// once and outside the timed loops. Whatever a benchmark changes in the world stays changed for
// the next one. When no window can be opened it returns early with the world but no scene, and
// callers must check window before use.
City& city() {
    static City shared = [] {
        City c;
        WorldOptions wo;
        wo.headless = false;
        c.world = std::make_unique<World>(wo);
        World& world = *c.world;
        world.device().setResolution(1280, 720, false);
        WindowOptions o;
        o.title = "render bench";
        o.vsync = false;
        o.allowOffscreen = true;
        c.window = GameWindow::open(world, o, &c.error);
        if (!c.window) return c;

        auto& settings = world.ensureSystem<RenderScene>().settings();
        settings.fog = FogMode::Linear;
        // Linear fog is complete at 260, well short of the camera's far plane at 400, so distant
        // buildings fade out before they are clipped.
        settings.fogStart = 60;
        settings.fogEnd = 260;

        GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 45, -120});
        cam.transform().lookAt(Vec3(0, 0, 40));
        auto& camera = cam.addComponent<Camera>();
        camera.setClipPlanes(0.3f, 400);
        camera.setBackgroundColour({0.55f, 0.7f, 0.85f, 1});
        GameObject& sun = world.createObject("Sun");
        sun.transform().setEulerAngles({50, 30, 0});
        sun.addComponent<Light>();

        MaterialPtr facades[8];
        for (int i = 0; i < 8; ++i)
            facades[i] = Material::coloured(
                {0.45f + 0.06f * i, 0.5f + 0.03f * (i % 3), 0.55f + 0.04f * (7 - i), 1});
        facades[3]->texture = Texture::checker(64, 8);
        // A fixed seed gives the same building heights, and so the same culling work, in each run.
        world.random().reseed(7);
        // 2,000 buildings on a 50 x 40 grid of blocks.
        for (int z = 0; z < 40; ++z)
            for (int x = 0; x < 50; ++x) {
                GameObject& b = world.createObject("Building");
                // Heights run from 4 to 34. The centre is raised by half the height so that the
                // box stands on the ground at y = 0.
                const float h = 4 + 30 * world.random().value();
                // x runs from -300 to 288 and z from -60 to 408. The camera stands at z = -120
                // with a far plane of 400, so the last rows lie beyond its reach and give the
                // culling something to reject.
                b.transform().setPosition({(x - 25) * 12.0f, h * 0.5f, z * 12.0f - 60});
                b.transform().setLocalScale({8, h, 8});
                // Steps of 7 along x and 3 along z are not multiples of 8, so direct neighbours
                // differ in material, and eight buildings in a row along x use all eight: 0, 7, 6,
                // 5 and so on.
                b.addComponent<MeshRenderer>(Mesh::box(), facades[(x * 7 + z * 3) % 8]);
            }
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0, 0, 180});
        ground.addComponent<MeshRenderer>(Mesh::plane(700, 600),
                                          Material::coloured({0.3f, 0.32f, 0.3f, 1}));

        MaterialPtr cars[5];
        for (int i = 0; i < 5; ++i)
            cars[i] = Material::coloured({0.9f * (i % 2), 0.2f * i, 0.9f * (i % 3 == 0), 1});
        for (int i = 0; i < 50; ++i) {
            GameObject& car = world.createObject("Mover");
            car.transform().setLocalScale({2, 1.4f, 4});
            car.addComponent<MeshRenderer>(i % 3 ? Mesh::box() : Mesh::capsule(), cars[i % 5]);
            // Centres lie 24 apart in x and 30 in z while radii are 6 to 9, so the circles do not
            // cross. Speeds go from 0.5 to 0.9 radians a second. No starting position is set,
            // because Circler writes it on its first frame.
            car.addComponent<Circler>(Vec3((i % 10 - 5) * 24.0f, 1, (i / 10) * 30.0f), 6 + (i % 4),
                                      0.5f + 0.1f * (i % 5));
        }

        GameObject& smoke = world.createObject("Smoke");
        smoke.transform().setPosition({0, 20, 30});
        auto& ps = smoke.addComponent<fx::ParticleSystem>();
        ps.setMaxParticles(200);
        ps.setStartSpeed(1);
        // With emission off, the single burst below has to last the whole run. At 1/60 of a second
        // a frame, 1000 seconds is 60,000 frames.
        ps.setStartLifetime(1000);
        ps.setStartSize(3);
        ps.setStartColour({0.8f, 0.8f, 0.8f, 0.6f});
        ps.setEndColour({0.8f, 0.8f, 0.8f, 0.6f});
        ps.setEmissionRate(0);
        ps.emit(200);

        auto& beam = world.createObject("Beam").addComponent<fx::LineRenderer>();
        const Vec3 ends[2] = {{-20, 10, 0}, {20, 30, 60}};
        beam.setPositions(ends);
        beam.setWidth(0.5f);
        beam.setColour({0.3f, 0.9f, 1, 1});

        buildInterface(world);
        // A few untimed frames let one-off work, such as first-use set-up, happen before anything
        // is measured.
        for (int i = 0; i < 3; ++i) {
            c.window->pumpEvents();
            world.frame(1.0 / 60);
        }
        return c;
    }();
    return shared;
}

void BM_CityFrame(benchmark::State& state) {
    City& c = city();
    if (!c.window) {
        // SkipWithError only marks the run as failed; the return is what keeps the null window
        // from being used.
        state.SkipWithError(("no window: " + c.error).c_str());
        return;
    }
    for (auto _ : state) {
        c.window->pumpEvents();
        // The step is fixed, so the movers advance by the same angle per frame however long the
        // frame took to draw.
        c.world->frame(1.0 / 60);
    }
    const FrameStats& s = c.window->renderer().lastFrame();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["ui_draw_calls"] = s.uiDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["visible"] = s.renderersVisible;
    state.counters["culled"] = s.renderersCulled;
    state.counters["particles"] = s.particles;
    // kIsRate divides the iteration count by the elapsed time: 600 frames in 3 seconds shows as
    // 200.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// What the quality check's steps and the quality slider buy: the same frame with the scene
// drawn at a share of the screen (100 or 60 %) and at a quality level (High 2, Low 0).
void BM_CityFrameAtQuality(benchmark::State& state) {
    City& c = city();
    if (!c.window) {
        state.SkipWithError(("no window: " + c.error).c_str());
        return;
    }
    Device& device = c.world->device();
    const auto percent = static_cast<int>(state.range(0));
    // Multiplying before dividing keeps whole-number division from losing the share: 1280 * 60 /
    // 100 is 768, while 60 / 100 alone would be 0. A height of 720 gives 432.
    device.setRenderResolution(
        {device.screenWidth() * percent / 100, device.screenHeight() * percent / 100});
    auto& quality = c.world->ensureSystem<Quality>();
    quality.setLevel(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        c.window->pumpEvents();
        c.world->frame(1.0 / 60);
    }
    const FrameStats& s = c.window->renderer().lastFrame();
    state.counters["scene_width"] = s.sceneWidth;
    state.counters["visible"] = s.renderersVisible;
    state.counters["particles"] = s.particles;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The city outlives this benchmark, so both settings are put back; otherwise later runs would
    // inherit the reduced size and level.
    device.setRenderResolution({0, 0});
    quality.setLevel(kDefaultQualityLevel);
}
BENCHMARK(BM_CityFrameAtQuality)
    ->Args({100, 2})
    ->Args({60, 2})
    ->Args({100, 0})
    ->Args({60, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// The CPU side alone: culling 2,050 renderers against the camera and batching what is left.
void BM_CityCullAndBatch(benchmark::State& state) {
    City& c = city();
    if (!c.window) {
        state.SkipWithError(("no window: " + c.error).c_str());
        return;
    }
    Camera* camera = Camera::main(*c.world);
    // The view is taken once and no frame runs inside the loop, so nothing moves and each pass
    // culls the same scene.
    const ViewInfo view{camera->viewProjectionMatrix(), camera->transform().position(),
                        camera->cullingMask()};
    RenderList list;
    // city() creates the RenderScene as soon as the window is open, so past the window check the
    // system exists.
    const RenderScene& scene = *c.world->system<RenderScene>();
    for (auto _ : state) {
        scene.gather(view, list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["batches"] = static_cast<double>(list.opaque.size());
    state.counters["visible"] = list.visible();
}
BENCHMARK(BM_CityCullAndBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
