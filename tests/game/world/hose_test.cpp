// The hose on its nozzle: the jet's speed ramps up while the button is held and back down
// after, spraying only above rest speed; the "1" key hides and shows the visible jet.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/input/script_input.h"
#include "game/world/hose.h"

using namespace engine;
using game::world::Hose;

namespace {

constexpr double kHoseFrame = 1.0 / 60.0;

class HoseNozzle : public ::testing::Test {
  protected:
    HoseNozzle() {
        Hose::Hosing = false;
        GameObject& nozzle = w.createObject("nozzle");
        jet = &nozzle.addComponent<fx::ParticleSystem>();
        jet->collision().enabled = false;
        hose = &nozzle.addComponent<Hose>();
        hose->hoseWaterSystems.emplace_back(*jet);
        hose->systemRenderer = *jet;
        w.frame(kHoseFrame);
    }
    ~HoseNozzle() override { Hose::Hosing = false; }

    World w;
    fx::ParticleSystem* jet = nullptr;
    Hose* hose = nullptr;
};

TEST_F(HoseNozzle, RestsAtMinimumPowerWithoutSpraying) {
    for (int i = 0; i < 30; ++i)
        w.frame(kHoseFrame);
    EXPECT_FLOAT_EQ(hose->m_Power, 5);
    EXPECT_FLOAT_EQ(jet->startSpeed(), 5);
    EXPECT_FALSE(jet->emissionEnabled());
}

// Held: from 5 towards 20 at the follow rate, spraying as soon as it passes 5.5. Released:
// back towards 5, the spray stopping on the first frame at 5.5 or below.
TEST_F(HoseNozzle, RampsUpWhileHeldAndStopsAtFiveAndAHalfAfterRelease) {
    Hose::Hosing = true;
    w.frame(kHoseFrame);
    const float follow = static_cast<float>(kHoseFrame) * 5;
    EXPECT_NEAR(hose->m_Power, 5 + 15 * follow, 1e-4f);
    EXPECT_TRUE(jet->emissionEnabled());
    float previous = hose->m_Power;
    for (int i = 0; i < 90; ++i) {
        w.frame(kHoseFrame);
        EXPECT_GT(hose->m_Power, previous);
        EXPECT_LE(hose->m_Power, 20);
        previous = hose->m_Power;
    }
    EXPECT_GT(hose->m_Power, 19.8f);
    EXPECT_FLOAT_EQ(jet->startSpeed(), hose->m_Power);

    Hose::Hosing = false;
    int frames = 0;
    while (hose->m_Power > 5.5f && frames < 600) {
        EXPECT_TRUE(jet->emissionEnabled()) << "at power " << hose->m_Power;
        w.frame(kHoseFrame);
        ++frames;
    }
    EXPECT_LE(hose->m_Power, 5.5f);
    EXPECT_FALSE(jet->emissionEnabled());
    // About log(14.5 / 0.5) / 5 s = 0.67 s of fall.
    EXPECT_NEAR(frames * kHoseFrame, std::log(14.5 / 0.5) / 5, 0.05);
}

TEST_F(HoseNozzle, StandsStillWhileTheGameIsPaused) {
    Hose::Hosing = true;
    w.setTimeScale(0);
    for (int i = 0; i < 30; ++i)
        w.frame(kHoseFrame);
    EXPECT_FLOAT_EQ(hose->m_Power, 5);
    EXPECT_FALSE(jet->emissionEnabled());
}

TEST_F(HoseNozzle, TheOneKeyHidesAndShowsTheJetWhileItKeepsSpraying) {
    Hose::Hosing = true;
    input::ScriptInput keys(w);
    keys.tapKey(input::Key::Digit1);
    w.frame(kHoseFrame);
    EXPECT_FALSE(jet->rendered());
    EXPECT_TRUE(jet->emissionEnabled());
    w.frame(kHoseFrame);
    w.frame(kHoseFrame);
    EXPECT_FALSE(jet->rendered()) << "one tap, one toggle";
    keys.tapKey(input::Key::Digit1);
    w.frame(kHoseFrame);
    EXPECT_TRUE(jet->rendered());
}

}  // namespace

// The career HUD's HOSE button: held with a finger, the mouse or the keyboard's H, it holds the
// hose on through the controller; let go, it lets it go.
#include "engine/core/device.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/statement.h"
#include "scenes/career/career_hud.h"

namespace {

class HoseButton : public ::testing::Test {
  protected:
    HoseButton() : keys(w) {
        Hose::Hosing = false;
        GameObject& c = w.createObject("controller");
        controller = &c.addComponent<game::flow::CareerGamePlayManager>();
        auto& statement = w.createObject("statement").addComponent<game::flow::Statement>();
        scenes::buildCareerHud(w, *controller, statement);
        controller->fireButton->setActive(true);
        w.frame(kHoseFrame);
        centre = controller->fireButton->getComponent<ui::RectTransform>()->screenCenter();
    }
    ~HoseButton() override { Hose::Hosing = false; }

    World w;
    input::ScriptInput keys;
    game::flow::CareerGamePlayManager* controller = nullptr;
    Vec2 centre{0};
};

TEST_F(HoseButton, HoldsTheHoseWithAFingerTheMouseOrTheKeyboard) {
    struct Way {
        const char* name;
        std::function<void(input::ScriptInput&, Vec2)> down, up;
    };
    const Way ways[] = {
        {"finger", [](input::ScriptInput& s, Vec2 p) { s.touchDown(7, p); },
         [](input::ScriptInput& s, Vec2 p) { s.touchUp(7, p); }},
        {"mouse", [](input::ScriptInput& s, Vec2 p) { s.pointerDown(p); },
         [](input::ScriptInput& s, Vec2 p) { s.pointerUp(p); }},
        {"keyboard", [](input::ScriptInput& s, Vec2) { s.holdKey(input::Key::H); },
         [](input::ScriptInput& s, Vec2) { s.releaseKey(input::Key::H); }},
    };
    for (const Way& way : ways) {
        way.down(keys, centre);
        w.frame(kHoseFrame);
        w.frame(kHoseFrame);
        EXPECT_TRUE(Hose::Hosing) << way.name;
        EXPECT_TRUE(game::flow::CareerGamePlayManager::Inputgiven) << way.name;
        way.up(keys, centre);
        w.frame(kHoseFrame);
        w.frame(kHoseFrame);
        EXPECT_FALSE(Hose::Hosing) << way.name;
    }
}

// Held when the pause hides the whole canvas: the hose lets go, and stays off after resume.
TEST_F(HoseButton, LetsGoWhenHiddenWhileHeld) {
    keys.touchDown(7, centre);
    w.frame(kHoseFrame);
    w.frame(kHoseFrame);
    ASSERT_TRUE(Hose::Hosing);
    controller->gameCanvas->setActive(false);
    EXPECT_FALSE(Hose::Hosing);
    keys.touchUp(7, centre);
    w.frame(kHoseFrame);
    controller->gameCanvas->setActive(true);
    w.frame(kHoseFrame);
    w.frame(kHoseFrame);
    EXPECT_FALSE(Hose::Hosing);
}

TEST(HoseStart, ClearsAHoldLeftFromAnotherScene) {
    Hose::Hosing = true;
    Hose::iscolliding = true;
    World w;
    w.createObject("nozzle").addComponent<Hose>();
    w.frame(kHoseFrame);
    EXPECT_FALSE(Hose::Hosing);
    EXPECT_FALSE(Hose::iscolliding);
}

}  // namespace
