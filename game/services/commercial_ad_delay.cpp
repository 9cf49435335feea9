/*
 * Runs the countdown to a commercial break and the pause around it. onStart saves the configured
 * interval, onFrame spends it and opens the break at zero, and resumeGame undoes what the break
 * changed and starts the next interval. The flag disableTimer links the two halves: it is set
 * while a break is open and keeps onFrame from opening it again.
 */
#include "game/services/commercial_ad_delay.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "game/flow/game_controller.h"

namespace game::services {

namespace {
constexpr float kShownSeconds = 5;

void setActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

// The object that holds the countdown text: the text's parent, or the text itself at the root.
engine::GameObject* holderOf(const engine::Ref<engine::ui::Text>& text) {
    engine::ui::Text* t = text.get();
    if (!t) return nullptr;
    engine::Transform* parent = t->transform().parent();
    return parent ? &parent->gameObject() : &t->gameObject();
}
}  // namespace

// Example: for 3.5, lower is 3 and odd, so the tie goes up to 4; for 2.5, lower is 2 and even, so
// it stays 2.
int commercialAd_Delay::roundHalfToEven(float value) {
    const double v = value;
    const double lower = std::floor(v);
    const double frac = v - lower;
    double r = frac < 0.5 ? lower : frac > 0.5 ? lower + 1 : lower;
    if (frac == 0.5 && std::fmod(lower, 2.0) != 0) r = lower + 1;
    return static_cast<int>(r);
}

void commercialAd_Delay::onCreate() {
    defineOperation("resumeGame", [this] { resumeGame(); });
}

void commercialAd_Delay::onStart() {
    disableTimer = false;
    // timer is both the setting and the running countdown, so its value is saved before a frame
    // reduces it.
    checkTimer = timer;
}

void commercialAd_Delay::onFrame() {
    using flow::Game_Controller;
    if (disableTimer || Game_Controller::pauseCheck || Game_Controller::failCheck ||
        Game_Controller::completedCheck)
        return;
    timer -= world().time().deltaTime;
    if (timer < kShownSeconds) {
        if (engine::GameObject* holder = holderOf(showTime)) holder->setActive(true);
        // The clamp keeps a last frame that overshoots zero from showing a negative number; 4.4
        // shows as 4.
        if (engine::ui::Text* t = showTime.get())
            t->setText(std::to_string(std::max(0, roundHalfToEven(timer))));
    }
    if (timer <= 0) {
        world().setTimeScale(0);
        world().log().info("timerDelay Completed");
        setActive(adsPanel, true);
        setActive(objectactive, false);
        if (engine::GameObject* holder = holderOf(showTime)) holder->setActive(false);
        // The timer stays at or below zero until resumeGame, so without this flag each later frame
        // would open the break again.
        disableTimer = true;
        setActive(uiCanvas, false);
    }
}

void commercialAd_Delay::resumeGame() {
    world().setTimeScale(1);
    setActive(adsPanel, false);
    setActive(objectactive, true);
    setActive(uiCanvas, true);
    disableTimer = false;
    timer = checkTimer;
    world().log().info("timerDelay Resume");
}

}  // namespace game::services
