/*
 * Runs a background scene load behind a progress bar as a coroutine that resumes once a frame. Two
 * conditions gate the switch, the load's own progress and a full bar, and the loop goes on until
 * the load reports done.
 */
#include "game/flow/active_loading.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game::flow {

std::string loadingCaption(float fill) {
    return fmt::format("<size=35>{}%</size>", std::lround(static_cast<double>(fill) * 100.0));
}

// The references and the name are taken by value so that they live in the coroutine across its
// waits; world is a plain reference and must outlive it.
engine::Sequence activeLoading(engine::World& world, engine::Ref<engine::ui::Image> loadingBar,
                               engine::Ref<engine::ui::Text> loadingText, std::string levelName) {
    co_await engine::wait::frame();
    auto load = world.scenes().loadSceneAsync(levelName);
    if (!load) co_return;
    // Set before the first wait of the loop, so the scene cannot activate ahead of the bar.
    load->allowSceneActivation = false;
    // The bar is the scene's; without one the fill is counted here, so the load still ends.
    float fill = 0;
    while (!load->isDone()) {
        if (auto* bar = loadingBar.get()) {
            bar->setFillAmount(bar->fillAmount() + 0.01f);
            fill = bar->fillAmount();
        } else {
            fill = std::min(fill + 0.01f, 1.0f);
        }
        if (auto* text = loadingText.get()) text->setText(loadingCaption(fill));
        if (load->progress() >= 0.9f && fill == 1.0f) load->allowSceneActivation = true;
        co_await engine::wait::frame();
    }
}

}  // namespace game::flow
