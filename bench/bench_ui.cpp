// Cost of a full gameplay interface per frame: 60 widgets (bars with fills, texts with size
// markup, buttons, a slider and two sticks being steered) updated, laid out, given this
// frame's pointers and hit-tested, with heap allocations per frame in steady state (goal 0).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/script_input.h"
#include "engine/ui/ui.h"

#include "bench/allocation_counter.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Non-owning pointers to components that belong to the World, usable only while it and their
// objects live.
struct Hud {
    std::vector<Image*> bars;
    std::vector<Text*> texts;
    std::vector<Button*> buttons;
    Slider* slider = nullptr;
    int clicks = 0;
};

// Makes a child of parent with a widget W on it. Anchors and pivot all sit at (0, 0), so at is the
// offset of the widget's corner from the parent's corner, and size is its plain size.
template <class W>
W& place(World& world, GameObject& parent, const char* name, Vec2 at, Vec2 size) {
    GameObject& g = world.createObject(name, &parent.transform());
    auto& rt = g.addComponent<RectTransform>();
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0, 0});
    rt.setAnchoredPosition(at);
    rt.setSizeDelta(size);
    return g.addComponent<W>();
}

// 20 bars, 20 texts, 15 buttons (each with an image), a slider, two sticks with knobs and
// two panels: 60 widgets on one canvas scaled with the screen.
Hud buildHud(World& world) {
    Hud hud;
    GameObject& canvasObject = world.createObject("Canvas");
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.setScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    // The touch, click and hit-test points further down are fixed numbers that fit this layout at
    // scale 1, so change them together.
    canvas.setReferenceResolution({1280, 720});
    canvas.setMatchWidthOrHeight(0.5f);
    Image& top = place<Image>(world, canvasObject, "TopPanel", {0, 620}, {1280, 100});
    Image& side = place<Image>(world, canvasObject, "SidePanel", {1080, 100}, {200, 500});
    for (int i = 0; i < 20; ++i) {
        // Integer division picks the row: bar 9 is at (550, 10) in the top panel, bar 10 at (10,
        // 50) in the side panel.
        Image& bar = place<Image>(world, i < 10 ? top.gameObject() : side.gameObject(), "Bar",
                                  {10.0f + 60 * (i % 10), 10.0f + (i / 10) * 40}, {50, 20});
        bar.setFillMethod(i % 2 ? FillMethod::Horizontal : FillMethod::Radial360);
        hud.bars.push_back(&bar);
    }
    for (int i = 0; i < 20; ++i) {
        Text& t = place<Text>(world, top.gameObject(), "Label", {620.0f + 30 * i, 50}, {28, 40});
        // Labels opt out of hit testing, so a pointer over one is left to what lies behind it.
        t.setRaycastTarget(false);
        hud.texts.push_back(&t);
    }
    for (int i = 0; i < 15; ++i) {
        Button& b = place<Button>(world, side.gameObject(), "Button",
                                  {10.0f + 60 * (i % 3), 100.0f + 60 * (i / 3)}, {50, 50});
        b.gameObject().addComponent<Image>();
        b.onClick().add("count", [&hud] { ++hud.clicks; });
        hud.buttons.push_back(&b);
    }
    hud.slider = &place<Slider>(world, canvasObject, "Volume", {400, 20}, {300, 30});
    // The sticks are 200 wide with corners at (50, 50) and (650, 50), so their centres are (150,
    // 150) and (750, 150), where the fingers go down. A knob of 50 at (75, 75) is centred in its
    // stick.
    for (int s = 0; s < 2; ++s) {
        auto& stick = place<OnScreenJoystick>(world, canvasObject, s ? "Crawl" : "Walk",
                                              {50.0f + 600 * s, 50}, {200, 200});
        // The second stick gets axis names of its own; the first keeps its defaults.
        if (s) stick.setAxisNames("HCrawlJoystick", "VCrawlJoystick");
        auto& knob = place<Image>(world, stick.gameObject(), "Knob", {75, 75}, {50, 50});
        stick.setKnob(knob.rectTransform());
    }
    return hud;
}

void update(Hud& hud, long frame) {
    char buffer[64];
    // Runs from 0 to 1.19 over 120 frames, so the fills asked for pass both ends of 0 to 1: bar 0
    // starts at -0.1 and bar 19 reaches 1.28.
    const float t = static_cast<float>(frame % 120) / 100.0f;
    for (std::size_t i = 0; i < hud.bars.size(); ++i)
        hud.bars[i]->setFillAmount(t + 0.01f * static_cast<float>(i) - 0.1f);
    for (std::size_t i = 0; i < hud.texts.size(); ++i) {
        // Reads the value back from the bar of the same index, so there must be at least as many
        // bars as texts.
        const float fill = hud.bars[i]->fillAmount();
        // Formats into the stack buffer to keep the heap out of it. out.size is the length of the
        // whole text even if it was cut, so the text has to fit in 64 bytes; "<size=35>50%</size>"
        // takes 19.
        auto out = fmt::format_to_n(buffer, sizeof buffer, "<size=35>{:.0f}%</size>", fill * 100);
        hud.texts[i]->setText(std::string_view(buffer, out.size));
    }
    // Each button is off one frame in seven, staggered by index, so two or three of the 15 are off
    // in any frame.
    for (std::size_t i = 0; i < hud.buttons.size(); ++i)
        hud.buttons[i]->setInteractable((frame + static_cast<long>(i)) % 7 != 0);
    hud.slider->setValue(t);
}

// Two fingers circle on the sticks while the mouse taps buttons now and then.
void steer(input::ScriptInput& script, long frame) {
    // A tenth of a radian a frame is a full circle in about 63 frames. The radius of 60 stays
    // inside the stick's half width of 100.
    const float a = static_cast<float>(frame) * 0.1f;
    const Vec2 offset(std::cos(a) * 60, std::sin(a) * 60);
    const float s = 1.0f;  // canvas scale on a 1280x720 screen
    script.touchMove(1, Vec2(150, 150) * s + offset);
    script.touchMove(2, Vec2(750, 150) * s + offset);
    // The point lies on button 0, which covers (1090, 200) to (1140, 250). On frames 0, 70, 140
    // and so on update has just made that button non-interactable.
    if (frame % 10 == 0) script.click({1110, 220});
}

void hitTests(UiSystem& ui) {
    // Covers hits and misses: (500, 35) is on the slider, while (900, 300) is over no widget.
    static const Vec2 points[] = {{1110, 220}, {150, 150}, {640, 670}, {30, 630},
                                  {1200, 500}, {500, 35},  {900, 300}, {10, 10}};
    for (Vec2 p : points)
        benchmark::DoNotOptimize(ui.hitTestLaidOut(p));
}

// Members are initialised in this order: the script and the interface need the world, and ui is
// looked up after buildHud because the pointer is dereferenced at once.
struct Scene {
    World world;
    input::ScriptInput script{world};
    Hud hud = buildHud(world);
    UiSystem& ui = *world.system<UiSystem>();
    Scene() {
        // The fingers stay down for the whole run; steer only moves touches 1 and 2.
        script.touchDown(1, {150, 150});
        script.touchDown(2, {750, 150});
    }
};

// The whole frame of the World with the interface in it.
void BM_WorldFrameWithFullInterface(benchmark::State& state) {
    Scene scene;
    long frame = 0;
    for (; frame < 240; ++frame) {  // settle: capacities grow to their steady size
        update(scene.hud, frame);
        steer(scene.script, frame);
        scene.world.frame(1.0 / 60.0);
        hitTests(scene.ui);
    }
    // Read after the settling frames so their growth is not counted. The frame number runs on into
    // the timed loop, so the pattern continues without a jump.
    const long before = bench::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        update(scene.hud, frame);
        steer(scene.script, frame);
        scene.world.frame(1.0 / 60.0);
        hitTests(scene.ui);
        ++frame;
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    // Kept by hand: 20 + 20 + 15 + 1 + 2 + 2. Knobs and the buttons' images are not counted.
    state.counters["widgets"] = 60;
    state.counters["clicks"] = scene.hud.clicks;
}
BENCHMARK(BM_WorldFrameWithFullInterface);

// The interface's own share: updates, input sampling, one layout and 8 hit tests.
void BM_InterfaceUpdateAndHitTest(benchmark::State& state) {
    Scene scene;
    input::Input& input = *scene.world.system<input::Input>();
    long frame = 0;
    for (; frame < 240; ++frame) {
        update(scene.hud, frame);
        steer(scene.script, frame);
        scene.world.frame(1.0 / 60.0);
    }
    const long before = bench::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        update(scene.hud, frame);
        steer(scene.script, frame);
        // Stands in for world.frame, which only the settling loop runs here. Layout comes before
        // the hit tests because they read laid-out rectangles.
        input.sample(1.0f / 60.0f);
        scene.ui.layout();
        hitTests(scene.ui);
        ++frame;
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_InterfaceUpdateAndHitTest);

}  // namespace

BENCHMARK_MAIN();
