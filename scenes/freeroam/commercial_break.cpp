/*
 * Builds the countdown and the break panel on a canvas of their own and hands both to a
 * commercialAd_Delay on that canvas, together with the interval and the interfaces it refers to.
 * The continue button leads back into the same component.
 */
#include "scenes/freeroam/commercial_break.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/services/commercial_ad_delay.h"
#include "scenes/ui_builder.h"

namespace scenes {

using namespace engine;
using game::services::commercialAd_Delay;

void buildCommercialBreak(World& world, game::flow::Game_Controller& m, float intervalSeconds) {
    GameObject& canvas = ui::canvas(world, "commercialCanvas", 15);
    auto& delay = canvas.addComponent<commercialAd_Delay>();
    delay.timer = intervalSeconds;
    // Taken as it is at this moment, so the controller must already have its game canvas.
    delay.uiCanvas = m.gameCanvas;
    // Looked up by name whether it is active or not; the marker canvas has to be built before this
    // call to be found.
    delay.objectactive = world.findIncludingInactive("markerCanvas");

    // The last seconds, under the coins, where a thumb does not cover them.
    GameObject& countdown = ui::panel(canvas, "adCountdown", {{0.5f, 1}, {0, -120}, {420, 60}},
                                      {0.05f, 0.07f, 0.12f, 0.8f}, false);
    ui::label(countdown, "adCountdownLabel", "BREAK IN", 26, {{0, 0.5f}, {110, 0}, {200, 50}});
    delay.showTime = ui::label(countdown, "showTime", "", 34, {{1, 0.5f}, {-70, 0}, {100, 50}},
                               {1, 0.85f, 0.2f, 1});

    GameObject& panel = ui::panel(canvas, "adsPanel", {{0.5f, 0.5f}, {0, 0}, {560, 320}},
                                  {0.05f, 0.07f, 0.12f, 0.92f}, false);
    ui::label(panel, "adsPanelTitle", "COMMERCIAL BREAK", 40, {{0.5f, 1}, {0, -60}, {520, 70}});
    // The button keeps a Ref and looks it up on each press, so a press after the component is gone
    // does nothing.
    auto delayRef = Ref<commercialAd_Delay>(delay);
    ui::button(panel, "resumeGame", "CONTINUE", {{0.5f, 0}, {0, 70}, {240, 64}}, [delayRef] {
        if (commercialAd_Delay* d = delayRef.get()) d->resumeGame();
    });
    delay.adsPanel = panel;
}

}  // namespace scenes
