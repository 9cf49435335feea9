/*
 * Checks the hero as the template builds him: his parts and references, the hand-over between the
 * ground rig and flight, and the animator data both rigs depend on. The tests look at the built
 * object first and then at behaviour, where a call or a tapped button is followed through the
 * enabled flags, the animator state and the distance covered. Names are compared as text, so a
 * renamed child, state or parameter shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/fx/line_renderer.h"
#include "game/player/fly_behaviour.h"
#include "kits/behaviour/behaviour_manager.h"
#include "third_person_character_scene.h"

namespace heroscene {
namespace {

TEST(HeroTemplate, MakesTheTaggedHeroWithBothRigs) {
    HeroScene scene;
    GameObject& camera = scenes::hero::buildPlayerCamera(scene.world, *scene.hero);
    scene.step();
    GameObject& hero = *scene.hero;
    EXPECT_EQ(hero.name(), "hero");
    EXPECT_TRUE(hero.compareTag("Player"));
    EXPECT_EQ(hero.layer(), layer::Player);
    EXPECT_TRUE(hero.getComponent<ThirdPersonCharacter>()->isActiveAndEnabled());
    EXPECT_TRUE(hero.getComponent<ThirdPersonUserControl>()->isActiveAndEnabled());
    EXPECT_TRUE(hero.getComponent<WallCrawler>());
    EXPECT_FALSE(hero.getComponent<kits::behaviour::BehaviourManager>()->enabled())
        << "the behaviour rig sleeps on the ground";
    EXPECT_EQ(scene.character->distGround, 0.2f);
    // Transform's find also sees inactive children: Rope passes this loop although the check after
    // it says it is switched off.
    for (const char* name : {"RefRopeOrigin", "RefRopeEnd", "Rope", "superkick", "playerCom",
                             "CapeMesh", "MufralMesh", "FightSound", "Player Dead Sound"})
        EXPECT_TRUE(hero.transform().find(name)) << name;
    EXPECT_FALSE(hero.transform().find("Rope")->gameObject().activeSelf());

    EXPECT_EQ(camera.name(), "PlayerCamera");
    // The object returned by buildPlayerCamera is not the one tagged MainCamera. The tagged one
    // sits under CameraRig, and both the character and the user control must point to it.
    GameObject* main = scene.world.findWithTag("MainCamera");
    ASSERT_TRUE(main);
    EXPECT_EQ(scene.character->Cam.get(), main);
    EXPECT_EQ(main->transform().parent()->gameObject().name(), "CameraRig");
    EXPECT_EQ(scene.control->m_Cam.get(), main);
}

TEST(HeroTemplate, FlightHidesPlayerComAndPausesTheGroundRig) {
    HeroScene scene;
    scenes::hero::buildPlayerCamera(scene.world, *scene.hero);
    scene.settle();
    auto* fly = scene.hero->getComponent<game::player::FlyBehaviour>();
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->playerCom.get(), &scene.hero->transform().find("playerCom")->gameObject());
    // checkFly is a toggle: the first call pauses both ground components, the second wakes them
    // again, with no frame in between.
    fly->checkFly();
    EXPECT_FALSE(scene.character->enabled());
    EXPECT_FALSE(scene.control->enabled());
    fly->checkFly();
    EXPECT_TRUE(scene.character->enabled());
    EXPECT_TRUE(scene.control->enabled());
}

// Every state and parameter the ground rig and the behaviour rig name is in the data.
TEST(HeroAnimator, HoldsEveryStateAndParameterTheRigsName) {
    HeroScene scene;
    const anim::AnimatorController* c = scene.animator().controller();
    ASSERT_TRUE(c) << "data/anim/hero.json did not load";
    // findState gives an index in layer 0, so 0 is a valid hit and a missing state comes back
    // negative.
    for (const char* state :
         {"Grounded", "Airborne", "Crouching", "Swing", "stand_to_roll", "DockFly", "Crawl",
          "kicking", "KB_MidKO_Back", "Dead", "Fly", "PickUp", "Call"})
        EXPECT_GE(c->findState(0, anim::stringToHash(state)), 0) << state;
    for (const char* p :
         {"Forward", "Turn",         "Crouch", "OnGround", "Jump",  "JumpLeg",  "Yaw",
          "swing",   "swingTrigger", "Roll",   "Crawl",    "Kick",  "Punch",    "Dead",
          "Fly",     "Hitme",        "PickUp", "Call",     "Speed", "Grounded", "FlyPosition"})
        EXPECT_TRUE(scene.animator().hasParameter(p)) << p;
}

TEST(HeroAnimator, ATappedRollPlaysTheRollAndItsOwnMotionCarriesHim) {
    HeroScene scene;
    scene.mainCamera(0);
    scene.settle();
    const Vec3 start = scene.hero->transform().position();
    scene.kit().pressButton("Roll");
    scene.step();
    // Released after one step, so what follows comes from a tap and not from a held button.
    scene.kit().releaseButton("Roll");
    bool rolled = false;
    for (int i = 0; i < 20; ++i) {
        scene.step();
        // The result is latched because the roll may start some steps after the tap and may be
        // over before the loop ends.
        rolled = rolled || scene.character->inBaseState("stand_to_roll");
    }
    EXPECT_TRUE(rolled);
    EXPECT_FALSE(scene.character->Roll) << "the request is used once";
    EXPECT_GT(scene.hero->transform().position().z - start.z, 1.0f);
}

}  // namespace
}  // namespace heroscene
