/*
 * Checks the hero's on-screen controls from both ends: the names and wiring that buildHeroControls
 * leaves behind, and what the hero does once a key, a button or a click goes through them. The
 * tests that drive him build a ControlsScene, let it settle, inject input and step the world
 * before they look, because the input shows its effect through a frame. The last test needs no
 * hero and works on the input bindings of a bare World.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/flow/career_game_play_manager.h"
#include "scenes/hero/hero_controls.h"
#include "third_person_character_scene.h"

namespace heroscene {
namespace {

using game::flow::CareerGamePlayManager;

// The HeroScene base is constructed first, so its world is ready by the time this body runs. The
// canvas must exist before the controls because buildHeroControls takes it as its second argument.
class ControlsScene : public HeroScene {
  public:
    ControlsScene() {
        canvas = &world.createObject("Canvas");
        canvas->addComponent<ui::Canvas>();
        controls = &scenes::hero::buildHeroControls(world, *canvas);
    }
    GameObject* canvas = nullptr;
    GameObject* controls = nullptr;
};

TEST(HeroControls, EveryControlIsNamedAfterItsButtonOrField) {
    ControlsScene scene;
    for (const char* name : {"Jump", "Roll", "Sprint", "Dock", "Punch", "Kick"}) {
        GameObject* o = scene.world.find(name);
        // ASSERT leaves the test on the first missing object or component, so the null pointer is
        // not followed on the lines after it.
        ASSERT_TRUE(o) << name;
        ASSERT_TRUE(o->getComponent<ui::OnScreenButton>()) << name;
        EXPECT_EQ(o->getComponent<ui::OnScreenButton>()->buttonName(), name);
    }
    EXPECT_EQ(scene.world.find("flyingButton")->getComponent<ui::OnScreenButton>()->buttonName(),
              "Fly");
    EXPECT_TRUE(scene.world.find("kicking")->getComponent<ui::Button>());
    EXPECT_EQ(scene.character->WalkJoystick->horizontalAxisName(), "HorizontalJoystick");
    EXPECT_EQ(scene.character->CrawlJoystick->verticalAxisName(), "VCrawlJoystick");
    EXPECT_EQ(scene.character->flyingButton.get(), scene.world.find("flyingButton"));
    EXPECT_FALSE(scene.world.find("CrawlJoystick")) << "hidden until he climbs";
}

TEST(HeroControls, TheKeyboardDrivesTheTouchSticks) {
    ControlsScene scene;
    scene.mainCamera(0);
    scene.character->CameraMode = CharacterCameraMode::Standard;
    scene.settle();
    scene.script.holdKey(input::Key::W);
    scene.run(0.5);
    // One key has to feed two sticks: W pushes both the walking and the crawling axis past 0.9,
    // and the character's own v follows.
    EXPECT_GT(scene.kit().axis("VerticalJoystick"), 0.9f);
    EXPECT_GT(scene.kit().axis("VCrawlJoystick"), 0.9f);
    EXPECT_GT(scene.control->v, 0.9f);
    EXPECT_GT(scene.body().velocity().z, 3) << "he runs";
}

TEST(HeroControls, TheSuperKickButtonKicks) {
    ControlsScene scene;
    scene.settle();
    ASSERT_TRUE(scene.world.find("kicking")->getComponent<ui::Button>()->click());
    scene.step();
    EXPECT_TRUE(scene.character->inBaseState("kicking"));
}

TEST(HeroControls, TheFlyButtonTakesTouchesOnlyOnTheGround) {
    ControlsScene scene;
    scene.mainCamera(0);
    scene.settle();
    auto* button = scene.world.find("flyingButton")->getComponent<ui::OnScreenButton>();
    EXPECT_TRUE(button->raycastTarget());
    scene.kit().pressButton("Jump");
    scene.step(3);
    EXPECT_FALSE(button->raycastTarget());
}

// checkSprint is static and outlives each scene. TearDown also runs after a failed assertion, so a
// sprint left held cannot leak into the next test.
class SprintToCareer : public testing::Test {
  protected:
    void TearDown() override { CareerGamePlayManager::checkSprint = false; }
};

TEST_F(SprintToCareer, HoldingSprintTellsTheCareerControllerAndReleasingStops) {
    ControlsScene scene;
    scene.world.prefs().setInt("CareerMode", 1);
    scene.world.createObject("controller").addComponent<CareerGamePlayManager>();
    scene.settle();
    scene.script.holdButton("Sprint");
    scene.step();
    EXPECT_TRUE(CareerGamePlayManager::checkSprint);
    // The second look, half a second on, shows that the flag lasts as long as the button is held
    // and is not a one-frame pulse.
    scene.run(0.5);
    EXPECT_TRUE(CareerGamePlayManager::checkSprint);
    scene.script.releaseButton("Sprint");
    scene.step();
    EXPECT_FALSE(CareerGamePlayManager::checkSprint);
}

TEST(HeroBindings, AreAddedOnceAndLeaveExistingOnesAlone) {
    World world;
    auto& input = world.ensureSystem<input::Input>();
    input::Bindings b = input.bindings();
    input::AxisBinding own;
    own.name = "HCrawlJoystick";
    own.positive = {input::Key::L};
    b.axes.push_back(own);
    // b is a copy, so the extra axis reaches the input system through this call and not before.
    input.setBindings(b);
    scenes::hero::ensureHeroBindings(input);
    // The repeat must change nothing: a helper that appended blindly would leave two
    // VerticalJoystick axes, and the count below would be 2.
    scenes::hero::ensureHeroBindings(input);
    EXPECT_EQ(input.bindings().axis("HCrawlJoystick")->positive,
              std::vector<input::Key>{input::Key::L});
    EXPECT_EQ(input.bindings().axis("HorizontalJoystick")->positive,
              input.bindings().axis("Horizontal")->positive);
    int count = 0;
    for (const auto& a : input.bindings().axes)
        count += a.name == "VerticalJoystick";
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace heroscene
