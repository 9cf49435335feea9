// The HUD's small effects: a timed panel hides itself after its span of real time, paused or
// not, and starts over when shown again; a pulsing button swells while shown and is back at
// its own size when hidden; an opening panel grows to its size and hides when switched off.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/frontend/panel_delay.h"
#include "game/frontend/play_animation.h"
#include "game/frontend/scale_btn_effect.h"

namespace game::frontend {
namespace {

using namespace engine;

class UiEffectsTest : public ::testing::Test {
  protected:
    void runSeconds(double s) {
        const int frames = static_cast<int>(std::lround(s * 60.0));
        for (int i = 0; i < frames; ++i)
            world.frame(1.0 / 60);
    }
    World world;
};

TEST_F(UiEffectsTest, ATimedPanelHidesAfterItsRealSecondsAlsoWhilePaused) {
    for (const float timeScale : {1.0f, 0.0f}) {
        GameObject& panel = world.createObject("award");
        panel.setActive(false);
        auto& delay = panel.addComponent<panelDelay>();
        auto& bar = world.createObject("bar", &panel.transform()).addComponent<ui::Image>();
        delay.Bar = bar;
        delay.TimeDelay = 2;
        world.setTimeScale(timeScale);
        panel.setActive(true);
        runSeconds(1);
        EXPECT_NEAR(bar.fillAmount(), 0.5f, 0.02f) << timeScale;
        EXPECT_TRUE(panel.activeSelf());
        runSeconds(1.05);
        EXPECT_FALSE(panel.activeSelf()) << timeScale;
        EXPECT_TRUE(delay.check);
        // Shown again, the bar starts from empty.
        panel.setActive(true);
        EXPECT_EQ(bar.fillAmount(), 0);
        EXPECT_FALSE(delay.check);
        runSeconds(0.5);
        EXPECT_TRUE(panel.activeSelf());
        world.destroy(panel);
        world.frame(1.0 / 60);
    }
}

TEST_F(UiEffectsTest, ATimedPanelWithNoDelayHidesAtOnce) {
    GameObject& panel = world.createObject("flash");
    panel.setActive(false);
    auto& delay = panel.addComponent<panelDelay>();
    delay.Bar = world.createObject("bar", &panel.transform()).addComponent<ui::Image>();
    delay.TimeDelay = 0;
    panel.setActive(true);
    world.frame(1.0 / 60);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(UiEffectsTest, APulsingButtonSwellsWhileShownOverAPauseAndRestsWhenHidden) {
    GameObject& button = world.createObject("next");
    button.setActive(false);
    button.addComponent<ScaleBtnEffect>().targetScale = {1.2f, 1.2f, 1};
    world.setTimeScale(0);
    button.setActive(true);
    float largest = 1;
    for (int i = 0; i < 60; ++i) {
        world.frame(1.0 / 60);
        largest = std::max(largest, button.transform().localScale().x);
    }
    EXPECT_GT(largest, 1.15f);
    button.setActive(false);
    EXPECT_EQ(button.transform().localScale(), Vec3(1));
    EXPECT_FALSE(world.ensureSystem<tween::Tweens>().isTweening(button));
}

TEST_F(UiEffectsTest, AnOpeningPanelGrowsToItsSizeAndSwitchingItOffHidesIt) {
    GameObject& panel = world.createObject("pausePanel");
    panel.setActive(false);
    auto& open = panel.addComponent<playAnimation>();
    world.setTimeScale(0);
    panel.setActive(true);
    EXPECT_EQ(open.speed(), 1);
    EXPECT_LT(panel.transform().localScale().x, 1);
    runSeconds(0.5);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1);
    open.setEnabled(false);
    EXPECT_EQ(open.speed(), -1);
    EXPECT_FALSE(panel.activeSelf());

    // Hidden with its parent, it stays switched on and shows again with the parent.
    GameObject& parent = world.createObject("canvas");
    GameObject& child = world.createObject("successPanel", &parent.transform());
    child.addComponent<playAnimation>();
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
}

}  // namespace
}  // namespace game::frontend
