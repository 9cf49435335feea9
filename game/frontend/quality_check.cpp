/*
 * Averages per-frame rates over short intervals and, in a gameplay scene, turns accumulated slow
 * time into steps down in render size. onCreate has to run first, since it settles the native size
 * the steps are scaled from and picks up the stored size and step. After that a frame goes from
 * onFrame through measureFrame to AdjustResolution, which applies the smaller size and stores it.
 * The preference store carries the result from scene to scene.
 */
#include "game/frontend/quality_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/device.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/state/prefs.h"

namespace game::frontend {

using namespace engine;
namespace prefs = game::state::prefs;

namespace {

// A native size the store may hold: a screen side of a real device.
bool plausibleSide(std::int32_t pixels) {
    return pixels > 0 && pixels <= 100000;
}

int scaledSide(float native, float factor) {
    return static_cast<int>(std::floor(native * factor));
}

}  // namespace

void QualityCheck::onCreate() {
    PreferenceStore& store = world().prefs();
    const Resolution screen = world().device().screen();
    bool stored = store.hasKey(prefs::kGotOriginals);
    if (stored) {
        const std::int32_t w = store.getInt(prefs::kOriginalResolutionWidth);
        const std::int32_t h = store.getInt(prefs::kOriginalResolutionHeight);
        if (plausibleSide(w) && plausibleSide(h)) {
            screenWidth = static_cast<float>(w);
            screenHeight = static_cast<float>(h);
        } else {
            world().log().warn("Stored native resolution {}x{} is not a screen; storing {}x{}", w,
                               h, screen.width, screen.height);
            // Falls into the block below, which overwrites the bad pair with the current screen.
            stored = false;
        }
    }
    if (!stored) {
        screenWidth = static_cast<float>(screen.width);
        screenHeight = static_cast<float>(screen.height);
        store.setInt(prefs::kOriginalResolutionWidth, screen.width);
        store.setInt(prefs::kOriginalResolutionHeight, screen.height);
        store.setInt(prefs::kGotOriginals, 1);
    }

    if (thisSceneType == SceneType::Gameplay) {
        if (store.hasKey(prefs::kScreenResolutionWidth))
            setResolution(store.getInt(prefs::kScreenResolutionWidth),
                          store.getInt(prefs::kScreenResolutionHeight));
        counter = 0;
        if (store.hasKey(prefs::kScreenResolutionCounter)) {
            const std::int32_t c = store.getInt(prefs::kScreenResolutionCounter);
            // 4 is a valid value: it means the four factors are used up and no step is left.
            counter = std::clamp(c, 0, 4);
            if (counter != c)
                world().log().warn("Stored resolution step {} is not a step (0 to 4); using {}", c,
                                   counter);
        }
    } else if (store.hasKey(prefs::kGotOriginals)) {
        setNative();
    }
}

void QualityCheck::onStart() {
    if (fixedTimeStep > 0) world().setFixedStep(fixedTimeStep);
}

void QualityCheck::onFrame() {
    const Time& t = world().time();
    float frameTime = t.deltaTime;
    // Real seconds become scaled ones here, because measureFrame divides the time scale back out:
    // 0.1 s reported at scale 0.5 is passed as 0.05 and still reads as 10 frames a second.
    if (reportedFrameTime > 0) frameTime = reportedFrameTime * t.timeScale;
    measureFrame(frameTime, t.timeScale);
}

void QualityCheck::measureFrame(float frameTime, float timeScale) {
    timeleft -= frameTime;
    // A paused frame (no time at time scale 0) has no rate: its interval reads as not a
    // number, which is never slow.
    accum += frameTime != 0   ? timeScale / frameTime
             : timeScale == 0 ? std::numeric_limits<float>::quiet_NaN()
                              : std::numeric_limits<float>::infinity();
    ++frames;
    // timeleft starts at 0, so the first frame closes an interval at once and currentFrameRate
    // holds a measurement before the test below reads it.
    if (timeleft <= 0) StartNewInterval();

    if (thisSceneType != SceneType::Gameplay) return;
    // Written as a negated "less than" so that a not-a-number rate returns here too; turning it
    // into >= would let paused intervals count as slow.
    if (!(currentFrameRate < kSlowFrameRate)) return;
    // Grows on slow frames and is left alone on fast ones, so separate slow spells add up: 3 s now
    // and 2 s later reach the default limit of 5.
    timer += frameTime;
    if (timer < timerForFPS_Low) return;
    timer = 0;
    if (counter <= 3) AdjustResolution();
}

void QualityCheck::StartNewInterval() {
    // The mean of the single frames' rates, not frames over elapsed time. frames must be above
    // zero, which measureFrame ensures by counting the frame before it calls.
    currentFrameRate = accum / static_cast<float>(frames);
    ResetTimeLeft();
    accum = 0;
    frames = 0;
}

void QualityCheck::ResetTimeLeft() {
    // updateRate is intervals per second, so 2 gives half a second. Whatever the last interval ran
    // over is dropped, not carried on.
    timeleft = 1 / updateRate;
}

// Takes the step numbered by counter, always from the native size, so factors do not compound: a
// native width of 1000 goes to about 900 and then about 800, not 720.
void QualityCheck::AdjustResolution() {
    const int c = counter;
    if (c < 0 || c > 3) return;
    const float f = kStepFactors[c];
    const int w = scaledSide(screenWidth, f);
    const int h = scaledSide(screenHeight, f);
    setResolution(w, h);
    PreferenceStore& store = world().prefs();
    store.setInt(prefs::kScreenResolutionWidth, w);
    store.setInt(prefs::kScreenResolutionHeight, h);
    // The first step stores the counter after raising it, the others before, so a later
    // scene repeats the step it resumes from; players' stores hold these values.
    if (c == 0) {
        counter = 1;
        store.setInt(prefs::kScreenResolutionCounter, 1);
    } else {
        // Example: a scene that resumes at 1 draws at 80 %, stores 1 and goes on with counter 2.
        // The next scene loads the 80 % size with counter 1, so its first step gives 80 % again
        // before 70 % can follow.
        store.setInt(prefs::kScreenResolutionCounter, c);
        counter = c + 1;
    }
    // lround, since a float factor times 100 can land just under the whole number and a plain cast
    // would print one less.
    world().log().info("Frame rate low: drawing at {} % ({}x{})",
                       static_cast<int>(std::lround(f * 100)), w, h);
}

void QualityCheck::setResolution(int width, int height) {
    if (!plausibleSide(width) || !plausibleSide(height)) {
        world().log().warn("Resolution {}x{} is not a screen; drawing at the native size", width,
                           height);
        setNative();
        return;
    }
    // Sizes are of the native screen, so a window resized since keeps the same share.
    world().device().setRenderResolution(
        {width, height}, {static_cast<int>(screenWidth), static_cast<int>(screenHeight)});
    world().log().info("Render resolution {}x{}", width, height);
}

// Leaves the store untouched, so a menu scene can draw at full size without losing the lowered
// size gameplay scenes resume from.
void QualityCheck::setNative() {
    world().device().setRenderResolution({0, 0});
    world().log().info("Render resolution native ({}x{})", static_cast<int>(screenWidth),
                       static_cast<int>(screenHeight));
}

void QualityCheck::UseOptimalResolution() {
    const PreferenceStore& store = world().prefs();
    if (store.hasKey(prefs::kScreenResolutionWidth))
        setResolution(store.getInt(prefs::kScreenResolutionWidth),
                      store.getInt(prefs::kScreenResolutionHeight));
}

void QualityCheck::UseOriginalResolution() {
    if (world().prefs().hasKey(prefs::kGotOriginals)) setNative();
}

void QualityCheck::QualityChange() {
    PreferenceStore& store = world().prefs();
    if (store.hasKey(prefs::kGotOriginals)) {
        setNative();
        // The stored height may stay, because it is read only when the width key exists.
        store.deleteKey(prefs::kScreenResolutionWidth);
        store.deleteKey(prefs::kScreenResolutionCounter);
    }
    counter = 0;
    timer = 0;
}

std::string QualityCheck::fpsCornerText() const {
    const Resolution now = world().device().renderResolution();
    return fmt::format("{:.0f} :  Level {} : ({}x{}) : {}x{}", currentFrameRate, counter,
                       screenWidth, screenHeight, now.width, now.height);
}

void QualityCheck::ShowFpsInCorner() {
    if (ui::Text* t = fpsBox.get()) t->setText(fpsCornerText());
}

}  // namespace game::frontend
