// Fires from a level file: a fire entry becomes a solid box the water hits, with its flames
// and smoke in the order the fire's rule reads them; bad sizes cost one line each.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "game/flow/career_game_play_manager.h"
#include "game/world/extinguishable_particle_system.h"
#include "scenes/levels/level_loader.h"

namespace {

using namespace engine;
using game::world::ExtinguishableParticleSystem;

std::size_t linesNaming(const Log& log, const std::string& needle) {
    std::size_t n = 0;
    for (const auto& l : log.lines())
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

class FireFile : public ::testing::Test {
  protected:
    scenes::LevelLoad load(const char* json) {
        scenes::LevelKinds kinds;
        scenes::defineFireKinds(kinds);
        auto result =
            scenes::buildLevel(w, nlohmann::json::parse(json), "fires.json", nullptr, kinds);
        w.frame(1.0 / 60);
        return result;
    }
    World w;
};

TEST_F(FireFile, AFireIsASolidBoxWithItsFlamesFirstAndItsSmokeLast) {
    const auto result = load(R"({"objects": [
        {"name": "fire", "kind": "Fire", "position": [5, 0, 5], "size": [4, 2, 3],
         "fields": {"flameSize": 2.0}}]})");
    ASSERT_EQ(result.built, 1);
    GameObject& fire = *w.find("fire");
    auto* box = fire.getComponent<physics::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isTrigger());
    EXPECT_EQ(box->size(), Vec3(4, 2, 3));
    EXPECT_EQ(box->centre(), Vec3(0, 1, 0)) << "standing on its position";

    auto* rule = fire.getComponent<ExtinguishableParticleSystem>();
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->m_Systems.size(), 4u);
    EXPECT_FLOAT_EQ(rule->FireValue, 2.0f);
    const char* order[] = {"flame", "tongues", "embers", "smoke"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rule->m_Systems[i]->gameObject().name(), order[i]);
        // Flames start inside the box: they must not die on it.
        EXPECT_FALSE(rule->m_Systems[i]->collision().enabled) << order[i];
        // They rise.
        EXPECT_GT(rule->m_Systems[i]->transform().forward().y, 0.99f) << order[i];
    }
    // Once out, the heap stops glowing.
    EXPECT_TRUE(rule->CrackingBox);
    ASSERT_EQ(rule->Identity.size(), 1u);
    EXPECT_EQ(rule->Identity[0]->name(), "glow");
}

TEST_F(FireFile, BadSizesAreRefusedOrReplacedWithOneLineEach) {
    const auto result = load(R"({"objects": [
        {"name": "flat", "kind": "Fire", "size": [3, 0, 3]},
        {"name": "cold", "kind": "Fire", "size": [3, 2, 3], "fields": {"flameSize": -1}},
        {"name": "noSmoke", "kind": "Fire", "size": [3, 2, 3], "fields": {"smoke": false}},
        {"name": "pad", "kind": "HosePad", "size": [0, 0, 0]}]})");
    EXPECT_EQ(result.built, 2);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_FALSE(w.findIncludingInactive("flat"));
    EXPECT_FALSE(w.findIncludingInactive("pad"));
    EXPECT_EQ(linesNaming(w.log(), "entry 'flat'"), 1u);
    EXPECT_EQ(linesNaming(w.log(), "entry 'cold'"), 1u);
    EXPECT_FLOAT_EQ(w.find("cold")->getComponent<ExtinguishableParticleSystem>()->FireValue, 2.4f);
    EXPECT_EQ(w.find("noSmoke")->getComponent<ExtinguishableParticleSystem>()->m_Systems.size(),
              3u);
}

// What the career controller hides when level 4 is won: the level's first fire.
TEST_F(FireFile, TheFirstFireIsTheCareerControllersFireParticles) {
    w.beginBatch();  // as a scene build: the controller is there but not yet registered
    auto& m = w.createObject("controller").addComponent<game::flow::CareerGamePlayManager>();
    load(R"({"objects": [
        {"name": "first", "kind": "Fire", "size": [3, 2, 3]},
        {"name": "second", "kind": "Fire", "size": [3, 2, 3]}]})");
    w.endBatch();
    EXPECT_EQ(m.FireParticleObject.get(), w.find("first"));
}

}  // namespace
