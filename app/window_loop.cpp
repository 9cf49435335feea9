#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/run_loop.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/game_window.h"
#include "engine/render/image_file.h"
#include "engine/render/interface_font.h"
#include "engine/render/renderer.h"
#include "scenes/data_files.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// A hitch (a breakpoint, a dragged window) must not fling the game forward.
constexpr double kLongestFrame = 0.1;
// Without vertical sync (a virtual display) frames are held to about this rate.
constexpr double kShortestFrame = 1.0 / 60.0;

}  // namespace

std::unique_ptr<engine::render::GameWindow> openGameWindow(engine::World& world,
                                                           const Options& options) {
    // The game's own typeface, so every machine draws the same letters.
    engine::render::setInterfaceFontFile(scenes::dataRoot() / "fonts" / "DejaVuSans.ttf");
    engine::render::WindowOptions wo;
    wo.title = "superhero";
    // A screenshot wants frames as fast as they come, and may be taken with no display.
    wo.vsync = options.screenshot.empty();
    wo.allowOffscreen = !options.screenshot.empty();
    wo.preferGles = options.gles;
    std::string error;
    auto window = engine::render::GameWindow::open(world, wo, &error);
    if (!window) {
        std::cerr << "superhero: " << error << "; --headless runs without one\n";
        return nullptr;
    }
    world.ensureSystem<engine::audio::AudioSystem>().openDevice();
    return window;
}

int runWindowed(engine::World& world, engine::render::GameWindow& window, const Options& o,
                const std::function<void(double)>& beforeFrame) {
    const bool fixed = !o.screenshot.empty();
    const long frameLimit =
        o.frames ? *o.frames : (o.seconds && fixed ? framesIn(*o.seconds, o.fixedDt) : -1);
    auto& renderer = window.renderer();
    long frames = 0;
    double gameSeconds = 0;
    auto last = Clock::now();
    for (;;) {
        if (frameLimit >= 0 && frames >= frameLimit) break;
        if (!fixed && o.seconds && !o.frames && gameSeconds >= *o.seconds) break;
        if (!window.pumpEvents() || world.device().quitRequested() || interrupted()) break;

        double dt = o.fixedDt;
        if (!fixed) {
            auto now = Clock::now();
            double real = std::chrono::duration<double>(now - last).count();
            if (real < kShortestFrame) {
                std::this_thread::sleep_for(std::chrono::duration<double>(kShortestFrame - real));
                now = Clock::now();
                real = std::chrono::duration<double>(now - last).count();
            }
            last = now;
            dt = std::clamp(real, 1e-4, kLongestFrame);
        }
        // The picture is of the last frame; without a limit any frame may be the last.
        if (fixed && (frameLimit < 0 || frames + 1 == frameLimit)) renderer.captureNextFrame();
        if (beforeFrame) beforeFrame(dt);
        world.frame(dt);
        gameSeconds += dt;
        ++frames;
    }
    if (!fixed) return 0;
    auto picture = renderer.takeCapture();
    if (!picture) {
        std::cerr << "superhero: no frame was drawn for the screenshot (run at least one)\n";
        return 1;
    }
    std::string error;
    if (!engine::render::writePng(o.screenshot, *picture, &error)) {
        std::cerr << "superhero: " << error << "\n";
        return 1;
    }
    world.log().info("Screenshot of frame {} written to {}", frames, o.screenshot);
    return 0;
}

}  // namespace app
