// The rescue kinds of a level file: each character to carry becomes the three objects of the
// hero's rescue list, with hand targets on its copies; the call scenes share one conversation
// panel and each gets its own second camera; bad entries cost one log line and that entry.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/flow/conversation_script.h"
#include "game/flow/cut_scene_statement.h"
#include "game/player/player_handler.h"
#include "game/player/set_ik_pos.h"
#include "game/world/bike_driver.h"
#include "game/world/crash_drive.h"
#include "game/world/electric_shock.h"
#include "game/world/object_spawner.h"
#include "game/world/objopener2.h"
#include "game/world/rescue_handler.h"
#include "game/world/waypoint.h"
#include "kits/camera/smooth_follow.h"
#include "scenes/levels/level_loader.h"

namespace {

using namespace engine;
using game::player::Player_Handler;

// Builds small levels from JSON text with the full table of level kinds and checks the objects,
// links and log lines that come out. The fixture stands up a hero with his handler and a camera
// rig; load() then builds under an inactive root named "level", so tests reach the results by
// paths such as level/who. This function counts the log lines that contain the needle, one per
// line however often it occurs there, and the test of bad entries uses it to tie lines to entries.
std::size_t rescueLinesNaming(const Log& log, const std::string& needle) {
    std::size_t n = 0;
    for (const auto& l : log.lines())
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

class RescueKinds : public ::testing::Test {
  protected:
    // The career mode and the hero are in place before any test loads a level, since the rescue
    // lists that get filled belong to his handler. The camera hierarchy has to keep these names: a
    // test looks up PlayerCamera/CameraRig/Main Camera by path.
    RescueKinds() {
        world.prefs().setInt("CareerMode", 1);
        GameObject& hero = world.createObject("hero");
        hero.setTag("Player");
        handler = &hero.addComponent<Player_Handler>();
        GameObject& rig = world.createObject("PlayerCamera");
        GameObject& inner = world.createObject("CameraRig", &rig.transform());
        world.createObject("Main Camera", &inner.transform()).addComponent<render::Camera>();
        root = &world.createObject("level");
        // The root is inactive, so what is built below it is not active in the scene and has to be
        // looked up with findIncludingInactive.
        root->setActive(false);
        kinds = scenes::allLevelKinds();
    }
    // Both instances are static and would outlast the test. This body runs before the members are
    // destroyed, so they are cleared while the world still exists.
    ~RescueKinds() override {
        game::flow::Conversation_Script::instance.reset();
        game::flow::cutSceneStatement::instance.reset();
    }
    // Parses the text and builds its entries below the root. The result counts built and skipped
    // entries separately, which lets a test tell a refused entry from a level that failed as a
    // whole. Text that is not valid JSON throws in parse and never reaches the loader.
    scenes::LevelLoad load(const char* json) {
        return scenes::buildLevel(world, nlohmann::json::parse(json), "test.json",
                                  &root->transform(), kinds);
    }

    World world;
    Player_Handler* handler = nullptr;
    GameObject* root = nullptr;
    scenes::LevelKinds kinds;
};

// One character entry: the list it names, the career level stored before loading, and whether the
// hero's hand targets should be set from the copies at that level.
struct CarryCase {
    const char* list;
    int playedLevel;
    bool targetsTaken;
};
class CarriedCharacter : public RescueKinds, public ::testing::WithParamInterface<CarryCase> {};

// Loads a single character and follows it into the named list. Element 0 is the object placed in
// the level; elements 1 and 2 are copies parented to the hero and inactive, each with its own pair
// of hand targets.
TEST_P(CarriedCharacter, FillsItsListWithTheWaitingOneAndTwoHiddenCopiesInHisArms) {
    const auto& tc = GetParam();
    // The level is stored before load(), because the outcome for the hand targets depends on it.
    world.prefs().setInt("CareerLevel", tc.playedLevel);
    const std::string json = std::string(R"({"objects": [{"name": "who", "kind":
        "RescueCharacter", "position": [5, 0, 2], "fields": {"list": ")") +
                             tc.list + R"("}}]})";
    ASSERT_EQ(load(json.c_str()).built, 1);
    const std::string list = tc.list;
    // Any name other than the first two falls through to shockChar, so a new list in the cases
    // below needs its own branch here.
    auto& array = list == "Rescue"      ? handler->Rescue
                  : list == "RescuePET" ? handler->RescuePET
                                        : handler->shockChar;
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0].get(), world.findIncludingInactive("level/who"));
    for (std::size_t i : {1u, 2u}) {
        GameObject* copy = array[i].get();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform().parent(), &handler->transform()) << "held by the hero";
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_NE(copy->transform().find("rightHandTarget"), nullptr);
        EXPECT_NE(copy->transform().find("leftHandTarget"), nullptr);
    }
    // The list is filled in each case, but the hero's hand fields are set only where the case says
    // so. When they are, the right hand's target sits on the first copy and FleftHandObj on the
    // second, so the two fields do not share a copy.
    EXPECT_EQ(handler->rightHandObj.get() != nullptr, tc.targetsTaken);
    if (tc.targetsTaken) {
        EXPECT_EQ(handler->rightHandObj->transform().parent(), &array[1]->transform());
        EXPECT_EQ(handler->FleftHandObj->transform().parent(), &array[2]->transform());
    }
}

// The first three cases pair each list with a level at which its targets are taken: Rescue at 1,
// RescuePET at 3, shockChar at 6. The last loads Rescue at level 4, where the three objects still
// appear but the hand fields stay empty.
INSTANTIATE_TEST_SUITE_P(Lists, CarriedCharacter,
                         ::testing::Values(CarryCase{"Rescue", 1, true},
                                           CarryCase{"RescuePET", 3, true},
                                           CarryCase{"shockChar", 6, true},
                                           CarryCase{"Rescue", 4, false}));

// Each of a to e has one bad value: an unknown list, an unknown look, a slot of 4, a negative
// speed, a character that does not exist. All five are skipped. Entry f also names a missing
// object but is built, so the totals are 5 and 1.
TEST_F(RescueKinds, BadEntriesCostOneLineAndOnlyThemselves) {
    const auto result = load(R"({"objects": [
        {"name": "a", "kind": "RescueCharacter", "fields": {"list": "Carried"}},
        {"name": "b", "kind": "RescueCharacter", "fields": {"look": "robot"}},
        {"name": "c", "kind": "PhoneCallCutScene", "fields": {"slot": 4}},
        {"name": "d", "kind": "ShockCar", "fields": {"speed": -3}},
        {"name": "e", "kind": "setIKPos", "fields": {"character": "nobody"}},
        {"name": "f", "kind": "CutSceneShot", "fields": {"target": "ghost"}}
    ]})");
    EXPECT_EQ(result.skipped, 5);
    EXPECT_EQ(result.built, 1) << "a shot whose target is missing still gives control back";
    // The quotes are part of the needle, so 'a' matches the entry's quoted name and not any letter
    // a in a message.
    for (const char* entry : {"'a'", "'b'", "'c'", "'d'", "'e'"})
        EXPECT_GE(rescueLinesNaming(world.log(), entry), 1u) << entry;
    EXPECT_EQ(rescueLinesNaming(world.log(), "'ghost'"), 1u);
    // A refused character must leave nothing behind in the hero's list, not even a part of its
    // three objects.
    EXPECT_TRUE(handler->Rescue.empty());
}

// Two call scenes are loaded to show what they share and what they own. There is one
// Conversation_Script for both, and each scene sits in its disableCutScenes at the index given by
// its slot: accident at 0, call at 1.
TEST_F(RescueKinds, CallScenesShareOneConversationAndEachHasItsSecondCamera) {
    ASSERT_EQ(load(R"({"objects": [
        {"name": "view", "kind": "Group"},
        {"name": "accident", "kind": "PhoneCallCutScene",
         "fields": {"slot": 0, "view": "view", "cameraPosition": [0, 5, -10]}},
        {"name": "call", "kind": "PhoneCallCutScene", "fields": {"slot": 1}}
    ]})")
                  .built,
              3);
    auto* talk = game::flow::Conversation_Script::instance.get();
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(world.findComponents<game::flow::Conversation_Script>(true).size(), 1u);
    ASSERT_EQ(talk->disableCutScenes.size(), 2u);
    EXPECT_EQ(talk->disableCutScenes[0].get(), world.findIncludingInactive("level/accident"));
    EXPECT_EQ(talk->disableCutScenes[1].get(), world.findIncludingInactive("level/call"));
    EXPECT_GE(talk->bottomstatements.size(), 2u) << "texts from the designer's file";
    // The two text lists have to stay the same length.
    EXPECT_EQ(talk->bottomstatements.size(), talk->bottomstatements1.size());

    auto* scene = world.findIncludingInactive("level/accident")
                      ->getComponent<game::flow::cutSceneStatement>();
    ASSERT_NE(scene, nullptr);
    // The scene keeps its slot as the conversation number, which ties it to its place in the
    // shared panel.
    EXPECT_EQ(scene->conversation, 0);
    ASSERT_NE(scene->target[0].get(), nullptr);
    GameObject* second = scene->driverCamera.get();
    ASSERT_NE(second, nullptr);
    // The second camera is made along with the scene but starts off. Its viewport is 0.52 of the
    // screen wide, a little over half.
    EXPECT_FALSE(second->activeSelf());
    EXPECT_NEAR(second->getComponent<render::Camera>()->viewport().width, 0.52f, 1e-5f);
    // The fixture gave the main camera no SmoothFollow, so one found here was added by loading the
    // call scenes.
    EXPECT_NE(world.findIncludingInactive("PlayerCamera/CameraRig/Main Camera")
                  ->getComponent<kits::camera::SmoothFollow>(),
              nullptr);
}

// One level holds a sample of each prop. The entries refer to each other by name, and the test
// checks that each name became a link to the very object built for it. In this text every named
// object stands before the entry that names it.
TEST_F(RescueKinds, PropsGetTheirComponentsAndTheObjectsTheyName) {
    // With 0 skipped, every entry was accepted. This is an assertion that ends the test, since the
    // lookups below use the objects at once.
    ASSERT_EQ(load(R"({"objects": [
        {"name": "piece1", "kind": "Group"},
        {"name": "piece2", "kind": "Group"},
        {"name": "bikeAi", "kind": "Group", "active": false},
        {"name": "opener", "kind": "objopener2",
         "fields": {"ai": "bikeAi", "paths": ["piece1", "piece2"], "checkPathDistance": 40}},
        {"name": "bike", "kind": "bikeDriver", "position": [4, 0.5, 0]},
        {"name": "stretcher", "kind": "Stretcher", "active": false},
        {"name": "dog", "kind": "RescueCharacter", "parent": "stretcher",
         "fields": {"list": "none", "look": "pet"}},
        {"name": "vet", "kind": "RescueHandler",
         "fields": {"stretcher": "stretcher", "animals": ["dog"]}},
        {"name": "wp1", "kind": "Waypoint"},
        {"name": "route", "kind": "WaypointManager1"},
        {"name": "spawner", "kind": "ObjectSpawner"},
        {"name": "pole", "kind": "ShockProp", "size": [4, 3, 4]},
        {"name": "ShockCar", "kind": "ShockCar", "fields": {"speed": 6, "distance": 9}},
        {"name": "climber", "kind": "RescueCharacter", "fields": {"list": "none"}},
        {"name": "hold", "kind": "Group", "position": [0.3, 1.6, 0.3]},
        {"name": "step", "kind": "Group", "position": [-0.2, 0.4, 0.3]},
        {"name": "pins", "kind": "setIKPos",
         "fields": {"character": "climber", "rightHand": "hold", "leftFoot": "step"}}
    ]})")
                  .skipped,
              0);
    // Despite its name this returns the object; each caller asks it for the component.
    auto component = [&](const char* name) { return world.findIncludingInactive(name); };
    auto* opener = component("level/opener")->getComponent<game::world::objopener2>();
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->ai.get(), component("level/bikeAi"));
    EXPECT_EQ(opener->paths.size(), 2u);
    EXPECT_EQ(opener->checkPathDistance, 40);
    auto* rider = component("level/bike")->getComponent<game::world::bikeDriver>();
    ASSERT_NE(rider, nullptr);
    EXPECT_NE(rider->driver.get(), nullptr);
    EXPECT_NE(rider->sitPoint.get(), nullptr);
    auto* vet = component("level/vet")->getComponent<game::world::RescueHandler>();
    ASSERT_NE(vet, nullptr);
    EXPECT_EQ(vet->stretcher.get(), component("level/stretcher"));
    ASSERT_EQ(vet->animalPickByRobot.size(), 1u);
    EXPECT_NE(component("level/wp1")->getComponent<game::world::Waypoint>(), nullptr);
    EXPECT_NE(component("level/route")->getComponent<game::world::WaypointManager1>(), nullptr);
    EXPECT_NE(component("level/spawner")->getComponent<game::world::ObjectSpawner>(), nullptr);
    EXPECT_NE(component("level/pole")->getComponent<game::world::electricShock>(), nullptr);
    auto* crash = component("level/ShockCar")->getComponent<game::world::CrashDrive>();
    ASSERT_NE(crash, nullptr);
    EXPECT_EQ(crash->distance, 9.0f);
    // The pins entry puts its component on the character it names, so it is looked up on climber
    // and not on pins.
    auto* pins = component("level/climber")->getComponent<game::player::setIKPos>();
    ASSERT_NE(pins, nullptr);
    EXPECT_EQ(pins->rightHandObj.get(), component("level/hold"));
    EXPECT_EQ(pins->LeftFootObj.get(), component("level/step"));
    EXPECT_EQ(pins->leftHandObj.get(), nullptr) << "a limb with no target is left free";
}

}  // namespace
