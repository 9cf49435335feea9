/*
 * Sets up two kinds of popup on a gameplay canvas: a fixed set of coin labels, made once and
 * hidden, and a template from which fire numbers are made as they are needed. Both public
 * overloads lead to one builder and differ just in the controller that supplies the canvas. A coin
 * label is reused: activating its object starts a timer that deactivates it again.
 */
#include "scenes/career/floating_popups.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/game_controller.h"
#include "game/world/floating_point.h"
#include "game/world/floating_text.h"
#include "game/world/point_on_worldf.h"
#include "scenes/ui_builder.h"

namespace scenes {

using namespace engine;

namespace {

constexpr const char* kFirePopup = "firePopup";
constexpr int kCoinPool = 4;
constexpr float kCoinSeconds = 1.4f;
constexpr ui::Colour kGold{1, 0.85f, 0.2f, 1};
constexpr ui::Colour kWater{0.8f, 0.93f, 1, 1};

}  // namespace

// With 1.4 seconds set, a label shown at 0 s, hidden early and shown again at 1 s goes at 2.4 s; a
// timer left over from the first showing would cut it off at 1.4 s.
void HideAfterShown::onEnable() {
    // Shown again before it hid: the time starts over.
    cancelInvoke("hide");
    invoke("hide", mSeconds, [this] { gameObject().setActive(false); });
}

namespace {
void buildPopupsOn(World& world, GameObject* canvas) {
    if (!canvas) {
        world.log().warn("Popups: no gameplay canvas; coins and fire numbers are not shown");
        return;
    }
    // Coins: beside the counter, stacked so quick pickups do not cover one another.
    GameObject& coins = world.createObject("FloatingPoint", &canvas->transform());
    auto& pool = coins.addComponent<game::world::FloatingPoint>();
    for (int i = 0; i < kCoinPool; ++i) {
        // The step of 44 equals the label height, so the rows touch without overlapping: label 0
        // sits at -50 and label 3 at -182.
        auto& text = scenes::ui::label(
            *canvas, "coinPopup" + std::to_string(i), "", 38,
            {{1, 1}, {-330, -50.0f - 44.0f * static_cast<float>(i)}, {160, 44}}, kGold);
        text.gameObject().addComponent<HideAfterShown>(kCoinSeconds);
        text.gameObject().setActive(false);
        pool.floatingText.emplace_back(text);
    }

    // Fire numbers: a fresh popup from the template for each, over the hit.
    world.templates().define(kFirePopup, [](GameObject& root) {
        auto& rect = root.addComponent<engine::ui::RectTransform>();
        rect.setSize({160, 50});
        auto& text = root.addComponent<engine::ui::Text>();
        text.setFontSize(40);
        text.setColour(kWater);
        text.setAlignment(engine::ui::TextAlignment::MiddleCenter);
        text.setRaycastTarget(false);
        auto& floating = root.addComponent<game::world::FloatingText>();
        floating.DestroyTime = 1.0f;
        floating.RandomizeIntensity = {40, 25, 0};
    });
    GameObject& points = world.createObject("PointOnWorldf", &canvas->transform());
    auto& fire = points.addComponent<game::world::PointOnWorldf>();
    fire.Canvas = *canvas;
    // The template is referred to by name, so this must stay the same string that was passed to
    // define above.
    fire.Hitpoint_Canvas = kFirePopup;
}
}  // namespace

void buildFloatingPopups(World& world, game::flow::CareerGamePlayManager& m) {
    buildPopupsOn(world, m.gameCanvas.get());
}

void buildFloatingPopups(World& world, game::flow::Game_Controller& m) {
    buildPopupsOn(world, m.gameCanvas.get());
}

}  // namespace scenes
