// The fighter kinds of a level file: each entry becomes its character with the fields it
// sets, and a bad field or tag costs one log line naming the file and the entry.

#include <string>

#include "engine/nav/navigation_world.h"
#include "game/world/enemy_controller.h"
#include "game/world/enemy_damage.h"
#include "game/world/pedestrians_controller.h"
#include "game/world/pedestrians_damage.h"
#include "game/world/robber_scrip.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/walker_ai.h"
#include "scenes/levels/level_loader.h"
#include "street_fight_scene.h"

namespace streetfight {
namespace {

using namespace game::world;

// Builds levels from inline JSON with only the fighter kinds defined, then reads the result back
// from the scene's world and its log. One test checks that good entries put their fields on the
// components. The parameterized test feeds one faulty entry at a time and counts the log lines it
// causes. Both build through this table, so an entry's kind string must be one that
// defineFighterKinds registers.
scenes::LevelKinds fighterKinds() {
    scenes::LevelKinds kinds;
    scenes::defineFighterKinds(kinds);
    return kinds;
}

// Counts lines holding both substrings, in either order; a line that repeats one still counts
// once.
std::size_t linesNaming(const Log& log, const std::string& a, const std::string& b) {
    std::size_t n = 0;
    for (const auto& l : log.lines())
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) ++n;
    return n;
}

TEST(FighterKinds, BuildEachCharacterWithItsFields) {
    StreetScene s;
    const auto data = nlohmann::json::parse(R"({"objects": [
        {"name": "zombie", "tag": "Zombie", "kind": "EnemyFighter", "position": [5, 0, 5],
         "fields": {"health": 150, "hitDamage": 50, "chaseRadius": 9}},
        {"name": "robber", "tag": "Enemy", "kind": "Robber", "position": [-5, 0, 5],
         "fields": {"chaseRadius": 3, "marker": false}},
        {"name": "walker", "tag": "Human", "kind": "Pedestrian", "position": [5, 0, -5],
         "fields": {"fightRadius": 8, "route": [[5, 0, -5], [10, 0, -5]]}}
    ]})");
    const auto load = scenes::buildLevel(s.world, data, "streets.json", nullptr, fighterKinds());
    EXPECT_EQ(load.built, 3);
    s.step(2);

    GameObject& zombie = *s.world.find("zombie");
    EXPECT_EQ(zombie.tag(), "Zombie");
    // The JSON field names differ from the members they fill: chaseRadius lands in
    // distanceFromPlayer here and on the robber, and fightRadius does so on the pedestrian.
    EXPECT_EQ(zombie.getComponent<EnemyController>()->distanceFromPlayer, 9.0f);
    EXPECT_EQ(zombie.getComponent<EnemyDamage>()->MaxHealth, 150.0f);
    EXPECT_EQ(zombie.getComponent<EnemyDamage>()->hitDamage, 50.0f);
    EXPECT_TRUE(zombie.getComponent<EnemyDamage>()->HealthBar);

    GameObject& robber = *s.world.find("robber");
    EXPECT_EQ(robber.getComponent<robberScrip>()->distanceFromPlayer, 3.0f);
    // The entry sets no purse, so this is the name a robber gets by default.
    EXPECT_EQ(robber.getComponent<robberScrip>()->purseObject, "Purse");
    // "marker": false leaves the component off altogether rather than adding it disabled.
    EXPECT_EQ(robber.getComponent<kits::markers::ScreenMarker>(), nullptr);
    EXPECT_TRUE(s.world.templates().has("Purse"));

    GameObject& walker = *s.world.find("walker");
    EXPECT_EQ(walker.tag(), "Human");
    EXPECT_EQ(walker.getComponent<pedestriansDamage>()->distanceFromPlayer, 8.0f);
    EXPECT_EQ(walker.getComponent<kits::vehicle::WalkerAI>()->points.size(), 2u);
    // The controller must exist but be switched off at this point; the walker has its two route
    // points by then.
    EXPECT_FALSE(walker.getComponent<pedestriansController>()->enabled());
}

// An entry with one bad value: whether it is still built, and the words its one line names.
struct BadEntry {
    // JSON text of one object, spliced into the "objects" array by the test.
    const char* entry;
    bool built;
    // Matched as a plain substring of the log line, so it can be a field name or the refused value
    // itself.
    const char* says;
};

class BadEntryTest : public ::testing::TestWithParam<BadEntry> {};

TEST_P(BadEntryTest, CostsOneLineNamingTheFileAndEntry) {
    const BadEntry& c = GetParam();
    StreetScene s;
    const auto data = nlohmann::json::parse(std::string(R"({"objects": [)") + c.entry + "]}");
    // Drops whatever setting up the scene logged, so the counts below cover this build alone.
    s.world.log().clearCaptured();
    const auto load = scenes::buildLevel(s.world, data, "level9.json", nullptr, fighterKinds());
    EXPECT_EQ(load.built, c.built ? 1 : 0) << c.entry;
    // Exactly one: a silent failure (0) and a fault reported twice (2) both fail.
    EXPECT_EQ(linesNaming(s.world.log(), "level9.json", "'bad'"), 1u) << c.entry;
    EXPECT_EQ(linesNaming(s.world.log(), "bad", c.says), 1u) << c.entry;
}

// Only the wrong tag costs the whole entry; a bad field still leaves the character built. The
// cases are named by index, 0 to 5, because test names cannot hold JSON text.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(
        BadEntry{R"({"name": "bad", "tag": "Human", "kind": "EnemyFighter"})", false, "tag"},
        BadEntry{R"({"name": "bad", "tag": "Enemy", "kind": "EnemyFighter",
                     "fields": {"health": -5}})",
                 true, "health"},
        BadEntry{R"({"name": "bad", "tag": "Enemy", "kind": "Robber",
                     "fields": {"chaseRadius": "far"}})",
                 true, "chaseRadius"},
        BadEntry{R"({"name": "bad", "tag": "Enemy", "kind": "Robber",
                     "fields": {"target": "nobody"}})",
                 true, "nobody"},
        BadEntry{R"({"name": "bad", "kind": "Pedestrian", "fields": {"purse": "Gold"}})", true,
                 "Gold"},
        BadEntry{R"({"name": "bad", "kind": "Pedestrian", "fields": {"route": [[1, 2]]}})", true,
                 "route"}),
    [](const auto& tc) { return std::to_string(tc.index); });

}  // namespace
}  // namespace streetfight
