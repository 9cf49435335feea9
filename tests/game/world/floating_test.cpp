// The popups: a FloatingText hides itself once, the coin pool is used in turn and wraps, and
// the fire numbers come every half second while the hose hits, placed over the hit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/world/extinguishable_particle_system.h"
#include "game/world/floating_point.h"
#include "game/world/floating_text.h"
#include "game/world/hose.h"
#include "game/world/point_on_worldf.h"
#include "game/world/water_hose_particles.h"

using namespace engine;
using game::world::ExtinguishableParticleSystem;
using game::world::FloatingPoint;
using game::world::FloatingText;
using game::world::Hose;
using game::world::PointOnWorldf;
using game::world::WaterHoseParticles;

namespace {

// Drives popups through a real World at a fixed 60 frames a second and reads back their text,
// position and active state. Three groups are covered: a popup on its own, a pool of coin texts
// filled by hand, and fire numbers copied from a template onto a canvas. Components are configured
// before the first frame, since that frame starts them. The fire numbers take their input from
// static members of other classes, so those tests set the statics before stepping.
constexpr double kFloatFrame = 1.0 / 60.0;

// Rounds to whole frames, so 0.9 s is 54 frames even if the division lands just under 54.
void run(World& w, double seconds) {
    for (long i = std::lround(seconds / kFloatFrame); i > 0; --i)
        w.frame(kFloatFrame);
}

TEST(FloatingTextPopup, HidesAfterItsTimeAtItsFirstShowingOnly) {
    World w;
    GameObject& popup = w.createObject("popup");
    auto& rect = popup.addComponent<ui::RectTransform>();
    rect.setLocalPosition({100, 50});
    auto& text = popup.addComponent<FloatingText>();
    text.DestroyTime = 1.0f;
    text.RandomizeIntensity = {20, 10, 0};
    w.frame(kFloatFrame);
    const Vec2 at = rect.localPosition();
    EXPECT_LE(std::fabs(at.x - 100), 20);
    EXPECT_LE(std::fabs(at.y - 50), 10);
    EXPECT_NE(at, Vec2(100, 50)) << "a random offset";
    // With the first frame this makes 55 frames, about 0.92 s, short of the 1 s limit; the next 12
    // take it to about 1.12 s.
    run(w, 0.9);
    EXPECT_TRUE(popup.activeSelf());
    run(w, 0.2);
    EXPECT_FALSE(popup.activeSelf());

    // Shown again: it neither moves nor hides by itself any more.
    popup.setActive(true);
    // Twice DestroyTime, so a timer started again by the second showing would have hidden it.
    run(w, 2.0);
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_EQ(rect.localPosition(), at);
}

class CoinPool : public ::testing::Test {
  protected:
    // Three hidden texts are put in the pool before the frame that starts it, so an active coin
    // later means that the pool showed it.
    CoinPool() {
        GameObject& o = w.createObject("FloatingPoint");
        pool = &o.addComponent<FloatingPoint>();
        for (int i = 0; i < 3; ++i) {
            GameObject& t = w.createObject("coin" + std::to_string(i), &o.transform());
            pool->floatingText.emplace_back(t.addComponent<ui::Text>());
            t.setActive(false);
        }
        w.frame(kFloatFrame);
    }
    GameObject& coin(int i) {
        return pool->floatingText[static_cast<std::size_t>(i)]->gameObject();
    }
    std::string text(int i) { return pool->floatingText[static_cast<std::size_t>(i)]->text(); }

    World w;
    FloatingPoint* pool = nullptr;
};

// The index goes 0, 1, 2 and back to 0, so the fourth pickup overwrites the first text and leaves
// the index at 1.
TEST_F(CoinPool, ShowsEachPickupOnTheNextTextAndWrapsAfterTheLast) {
    ASSERT_EQ(FloatingPoint::instance.get(), pool);
    const float amounts[] = {50, 12.5f, 80};
    for (int i = 0; i < 3; ++i)
        FloatingPoint::instance->showFloatingText(amounts[i]);
    EXPECT_EQ(text(0), "+50");
    EXPECT_EQ(text(1), "+12.5");
    EXPECT_EQ(text(2), "+80");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(coin(i).activeSelf());
    // "value0" is logged by the call that starts over, not by the three that use up the pool.
    EXPECT_EQ(w.log().count("value0"), 0u);

    // Hidden first, so the check below proves that reusing a text also shows it again.
    coin(0).setActive(false);
    pool->showFloatingText(10);
    EXPECT_EQ(w.log().count("value0"), 1u);
    EXPECT_TRUE(coin(0).activeSelf());
    EXPECT_EQ(text(0), "+10");
    EXPECT_EQ(text(1), "+12.5");
    EXPECT_EQ(pool->index, 1);
}

TEST_F(CoinPool, AnEmptyOrBrokenPoolLosesTheNumberWithOneLine) {
    // The slot stays in the list but its text is gone once the frame has run.
    w.destroy(coin(1));
    w.frame(kFloatFrame);
    pool->index = 1;
    pool->showFloatingText(30);
    // The dead slot uses up its turn: the index moves from 1 to 2 and the 30 is not passed on to
    // the next text.
    EXPECT_EQ(pool->index, 2);
    pool->floatingText.clear();
    pool->showFloatingText(40);
    EXPECT_EQ(w.log().count("FloatingPoint on 'FloatingPoint': no popup texts; +40 not shown"), 1u);
}

TEST_F(CoinPool, TheInstanceGoesWithItsObject) {
    w.destroy(pool->gameObject());
    w.frame(kFloatFrame);
    // The static handle must test false after the object is gone, so callers can check it before
    // use.
    EXPECT_FALSE(FloatingPoint::instance);
}

// A camera looking down +Z, a canvas, the popup template, and the fire numbers.
class FireNumbers : public ::testing::Test {
  protected:
    // The canvas and template are in place before the frame, because the component makes its
    // first, inactive copy at start.
    FireNumbers() {
        Hose::iscolliding = false;
        GameObject& cam = w.createObject("camera");
        cam.setTag("MainCamera");
        cam.addComponent<render::Camera>();
        GameObject& canvas = w.createObject("canvas");
        canvas.addComponent<ui::Canvas>();
        w.templates().define("firePopup", [](GameObject& root) {
            root.addComponent<ui::RectTransform>();
            root.addComponent<ui::Text>();
            root.addComponent<FloatingText>().DestroyTime = 0.8f;
        });
        GameObject& o = w.createObject("PointOnWorldf");
        points = &o.addComponent<PointOnWorldf>();
        points->Canvas = canvas;
        points->Hitpoint_Canvas = "firePopup";
        w.frame(kFloatFrame);
        canvasObject = &canvas;
    }
    // The flag is static and outlives the World, so a failed test would otherwise leave the hose
    // hitting for the next one.
    ~FireNumbers() override { Hose::iscolliding = false; }

    std::vector<GameObject*> shown() {
        std::vector<GameObject*> out;
        for (Transform* t : canvasObject->transform().children())
            if (t->gameObject().activeSelf()) out.push_back(&t->gameObject());
        return out;
    }
    // Counts hidden children too, so it is always one more than the popups shown so far: the copy
    // made at start is included.
    std::size_t made() { return canvasObject->transform().children().size(); }

    World w;
    PointOnWorldf* points = nullptr;
    GameObject* canvasObject = nullptr;
};

TEST_F(FireNumbers, NoneWhileTheHoseHitsNothing) {
    EXPECT_EQ(made(), 1u) << "the inactive copy made at start";
    EXPECT_FALSE(points->_hitpoint_Canvas->activeSelf());
    // Long enough for two half-second intervals, so a timer that ignored the flag would show up
    // here.
    run(w, 1.0);
    EXPECT_EQ(made(), 1u);
}

TEST_F(FireNumbers, OneAtOnceThenOneEveryHalfSecondWithoutSign) {
    // Ten units ahead of a camera that was never moved, hence the expected x of 0 below.
    WaterHoseParticles::position = {0, 0, 10};
    ExtinguishableParticleSystem::Extinguesvalueonthis = -37.4f;
    Hose::iscolliding = true;
    w.frame(kFloatFrame);
    ASSERT_EQ(made(), 2u);
    auto popups = shown();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getComponent<ui::Text>()->text(), "37") << "whole percent, no sign";
    // Straight ahead of the camera: the middle of the screen, give or take the jitter.
    EXPECT_NEAR(popups[0]->getComponent<ui::RectTransform>()->localPosition().x, 0, 1);

    // Timed from the first popup: nothing new at 0.45 s, the second by 0.55 s and the third by
    // 1.05 s. The checks sit 0.05 s off each half second to leave room for frame rounding.
    run(w, 0.45);
    EXPECT_EQ(made(), 2u);
    run(w, 0.1);
    EXPECT_EQ(made(), 3u);
    run(w, 0.5);
    EXPECT_EQ(made(), 4u);
    // Each hides itself after its own time; the copies stay, hidden.
    Hose::iscolliding = false;
    // Longer than the template's 0.8 s, so even the newest popup has run out.
    run(w, 1.0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(made(), 4u);
}

}  // namespace
