// PlayerPrefManager: one live instance, duplicates removed at creation, found or made on
// demand, and its start line.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/state/player_pref_manager.h"

using game::state::PlayerPrefManager;

namespace {
// Holds one empty world per test. Tests attach managers to it directly or through a registered
// scene, then compare what the world holds with the static registration.
class PlayerPrefManagerTest : public testing::Test {
  protected:
    // The registration is static and shared by every test in the process, so a leftover one could
    // influence which copy the next test sees kept.
    void SetUp() override { PlayerPrefManager::_instance.reset(); }
    // Runs before the fixture's world member is destroyed, so the registration is dropped while
    // its object still exists.
    void TearDown() override { PlayerPrefManager::_instance.reset(); }

    // A scene holding `copies` objects with a manager each.
    void addScene(int copies) {
        // The count is captured by value because the builder runs later, at buildNow and again on
        // a reload, after addScene has returned.
        world.scenes().addScene("Menu", [copies](engine::World& w) {
            for (int i = 0; i < copies; ++i)
                w.createObject("Prefs" + std::to_string(i)).addComponent<PlayerPrefManager>();
        });
    }

    engine::World world;
};
}  // namespace

TEST_F(PlayerPrefManagerTest, ASecondCopyRemovesItsOwnObjectAtOnce) {
    auto& first = world.createObject("A").addComponent<PlayerPrefManager>();
    auto& secondObject = world.createObject("B");
    secondObject.addComponent<PlayerPrefManager>();
    // Checked before any frame runs, which pins the removal to addComponent itself and not to a
    // later update.
    EXPECT_TRUE(secondObject.destroyed());
    EXPECT_EQ(PlayerPrefManager::_instance.get(), &first);
    world.frame(1.0 / 60);
    EXPECT_EQ(world.findComponents<PlayerPrefManager>(true).size(), 1u);
    // One line for two managers: the duplicate is removed without announcing itself.
    EXPECT_EQ(world.log().count("initialized PlayerPrefManager"), 1u);
}

TEST_F(PlayerPrefManagerTest, ASceneWithThreeCopiesKeepsTheFirstAndLogsOnce) {
    addScene(3);
    world.scenes().buildNow(0);
    world.frame(1.0 / 60);
    const auto live = world.findComponents<PlayerPrefManager>(true);
    // An assertion, because live[0] is read right after it.
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->gameObject().name(), "Prefs0");
    EXPECT_EQ(PlayerPrefManager::_instance.get(), live[0]);
    EXPECT_EQ(world.log().count("initialized PlayerPrefManager"), 1u);
}

TEST_F(PlayerPrefManagerTest, InstanceFindsTheSceneCopyOrMakesOne) {
    EXPECT_EQ(world.findComponent<PlayerPrefManager>(true), nullptr);
    PlayerPrefManager& made = PlayerPrefManager::Instance(world);
    EXPECT_EQ(world.findComponent<PlayerPrefManager>(true), &made);
    // The second call must return the same address, so the first call also registered what it
    // made.
    EXPECT_EQ(&PlayerPrefManager::Instance(world), &made);

    // A copy left unregistered (its registration lost) is found, not duplicated.
    PlayerPrefManager::_instance.reset();
    EXPECT_EQ(&PlayerPrefManager::Instance(world), &made);
    EXPECT_EQ(world.findComponents<PlayerPrefManager>(true).size(), 1u);
}

TEST_F(PlayerPrefManagerTest, AReloadedSceneRegistersItsNewCopy) {
    addScene(1);
    world.scenes().buildNow(0);
    world.frame(1.0 / 60);
    // Used only for the null check below. The reload replaces the scene's objects, so this pointer
    // must not be followed afterwards.
    const PlayerPrefManager* before = PlayerPrefManager::_instance.get();
    ASSERT_NE(before, nullptr);
    world.scenes().reloadCurrentScene();
    world.frame(1.0 / 60);
    ASSERT_TRUE(PlayerPrefManager::_instance);
    EXPECT_EQ(world.findComponents<PlayerPrefManager>(true).size(), 1u);
    // Each load logs once, so the first build and the reload give 1 + 1 = 2.
    EXPECT_EQ(world.log().count("initialized PlayerPrefManager"), 2u);
}

TEST_F(PlayerPrefManagerTest, ARegistrationFromAnotherWorldDoesNotBlockThisOne) {
    engine::World other;
    // This manager takes the static registration first, so the one made next meets a registration
    // belonging to a different world.
    other.createObject("Other").addComponent<PlayerPrefManager>();
    auto& mine = world.createObject("Mine").addComponent<PlayerPrefManager>();
    EXPECT_FALSE(mine.gameObject().destroyed());
    EXPECT_EQ(&PlayerPrefManager::Instance(world), &mine);
}
