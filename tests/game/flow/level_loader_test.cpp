// The level loader: entries become placed objects through their kinds; a bad entry costs one
// log line naming the file and the entry, and only that object.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "game/state/layers.h"
#include "kits/markers/screen_marker.h"
#include "scenes/levels/level_loader.h"

namespace {

using namespace engine;
using scenes::buildLevel;
using scenes::LevelKinds;

// The loader's zone kinds plus two that fail in different ways, by returning false and by
// throwing.
LevelKinds testKinds() {
    LevelKinds kinds;
    scenes::defineZoneKinds(kinds);
    // Writes its own log line before refusing. The bad-entry test allows one line in all, so the
    // loader must not add a second for a kind that returns false.
    kinds.define("Refuses", [](const scenes::LevelEntry& e) {
        e.log.warn("Level {} entry {}: refused", e.file, e.entry);
        return false;
    });
    // at() throws when the key is absent, so the exception leaves the kind and the loader has to
    // turn it into a log line.
    kinds.define("Throws",
                 [](const scenes::LevelEntry& e) { return e.fields.at("missing").get<int>() > 0; });
    return kinds;
}

// Counts lines, not hits: a line that contains the text twice adds one.
std::size_t linesNaming(const Log& log, const std::string& needle) {
    std::size_t n = 0;
    for (const auto& l : log.lines())
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

TEST(LevelLoader, BuildsPlacedTaggedObjectsUnderTheRootWithTheirParents) {
    World world;
    GameObject& root = world.createObject("level0");
    // Moving the root away from the origin tells local positions from world ones: 100 for the
    // root, 10 for the group and 0 for the goal must add up to x = 110.
    root.transform().setPosition(Vec3(100, 0, 0));
    const auto data = nlohmann::json::parse(R"({"objects": [
        {"name": "robbers", "kind": "Group", "position": [10, 0, 0], "active": false},
        {"name": "goal", "tag": "Completed", "kind": "Zone", "parent": "robbers",
         "position": [0, 1, 5], "rotation": [0, 90, 0], "size": [8, 3, 6],
         "fields": {"marker": "Return"}},
        {"name": "rescue", "tag": "Rescue", "kind": "CapsuleZone", "size": [2, 3, 2]}
    ]})");
    const auto load = buildLevel(world, data, "test.json", &root.transform(), testKinds());
    EXPECT_EQ(load.built, 3);
    EXPECT_EQ(load.skipped, 0);

    // The group is inactive, so it and the goal below it are looked up with the search that
    // includes inactive objects.
    GameObject* group = world.findIncludingInactive("level0/robbers");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->activeSelf());
    GameObject* goal = world.findIncludingInactive("level0/robbers/goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->tag(), "Completed");
    // The entry names no layer; a zone gets the trigger layer from its kind, just as its collider
    // becomes a trigger.
    EXPECT_EQ(goal->layer(), game::layers::Trigger);
    const Vec3 at = goal->transform().position();
    EXPECT_NEAR(at.x, 110, 1e-4);
    EXPECT_NEAR(at.y, 1, 1e-4);
    EXPECT_NEAR(at.z, 5, 1e-4);
    EXPECT_NEAR(goal->transform().eulerAngles().y, 90, 1e-3);
    auto* box = goal->getComponent<physics::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), Vec3(8, 3, 6));
    // The marker text in fields ends up as the label of a screen marker attached to the goal.
    ASSERT_NE(kits::markers::ScreenMarkers::markerOf(*goal), nullptr);
    EXPECT_EQ(kits::markers::ScreenMarkers::markerOf(*goal)->label, "Return");

    GameObject* rescue = world.findIncludingInactive("level0/rescue");
    ASSERT_NE(rescue, nullptr);
    auto* capsule = rescue->getComponent<physics::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_TRUE(capsule->isTrigger());
}

// logged is a piece of text the log line must contain, usually the entry's name or the field at
// fault.
struct BadEntry {
    const char* what;
    const char* entry;  // JSON of the bad entry, named "bad"
    const char* logged;
};

class LevelLoaderBadEntry : public testing::TestWithParam<BadEntry> {};

TEST_P(LevelLoaderBadEntry, IsOneLogLineAndOnlyThatObjectIsSkipped) {
    World world;
    // The bad entry stands between two good ones, so the test also shows that loading goes on
    // after it. The entry "after" serves as the parent that comes too late.
    const std::string text = std::string(R"({"objects": [
        {"name": "before", "kind": "Group"}, )") +
                             GetParam().entry + R"(, {"name": "after", "kind": "Group"}]})";
    const auto data = nlohmann::json::parse(text);
    // Drops what building the world may have logged, so the count of one below covers the load
    // alone.
    world.log().clearCaptured();
    const auto load = buildLevel(world, data, "levels/bad.json", nullptr, testKinds());
    EXPECT_EQ(load.built, 2);
    EXPECT_EQ(load.skipped, 1);
    EXPECT_NE(world.find("before"), nullptr);
    EXPECT_NE(world.find("after"), nullptr);
    // Searches inactive objects too, so an object created and then only hidden when its kind
    // failed would be found.
    EXPECT_EQ(world.findIncludingInactive("bad"), nullptr);
    ASSERT_EQ(world.log().lines().size(), 1u) << GetParam().what;
    const std::string& line = world.log().lines().front();
    EXPECT_NE(line.find("levels/bad.json"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().logged), std::string::npos) << line;
}

// Some entries are valid JSON and fail only on the loader's rules. A parent must stand earlier in
// the list, so "after" is refused. 1e300 fits a double but not a float, whose largest value is
// about 3.4e38. A zone with a height of 0 is refused, and 1 is not taken for true in active.
INSTANTIATE_TEST_SUITE_P(
    Entries, LevelLoaderBadEntry,
    testing::Values(
        BadEntry{"unknown kind", R"({"name": "bad", "kind": "Dragon"})", "'bad'"},
        BadEntry{"missing parent", R"({"name": "bad", "kind": "Group", "parent": "nobody"})",
                 "nobody"},
        BadEntry{"later parent", R"({"name": "bad", "kind": "Group", "parent": "after"})", "after"},
        BadEntry{"text for a number",
                 R"({"name": "bad", "kind": "Group", "position": [1, "two", 3]})", "position"},
        BadEntry{"two numbers", R"({"name": "bad", "kind": "Zone", "size": [1, 2]})", "size"},
        BadEntry{"huge number", R"({"name": "bad", "kind": "Group", "position": [1e300, 0, 0]})",
                 "position"},
        BadEntry{"no kind", R"({"name": "bad"})", "kind"},
        BadEntry{"flat zone", R"({"name": "bad", "kind": "Zone", "size": [4, 0, 4]})", "size"},
        BadEntry{"fields not an object", R"({"name": "bad", "kind": "Group", "fields": 3})",
                 "fields"},
        BadEntry{"kind refuses", R"({"name": "bad", "kind": "Refuses"})", "bad: refused"},
        BadEntry{"kind throws on its fields", R"({"name": "bad", "kind": "Throws"})", "'bad'"},
        BadEntry{"active not a flag", R"({"name": "bad", "kind": "Group", "active": 1})",
                 "active"}));

TEST(LevelLoader, EntriesWithoutANameAreNamedByTheirPlaceInTheFile) {
    World world;
    // The first entry is not an object and the second has no name. Both are skipped, and the log
    // calls them '#0' and '#1', counting from zero.
    const auto data = nlohmann::json::parse(R"({"objects": [7, {"kind": "Group"}]})");
    const auto load = buildLevel(world, data, "f.json", nullptr, testKinds());
    EXPECT_EQ(load.skipped, 2);
    EXPECT_EQ(linesNaming(world.log(), "'#0'"), 1u);
    EXPECT_EQ(linesNaming(world.log(), "'#1'"), 1u);
}

TEST(LevelLoader, AFileWithoutAListBuildsNothingAndSaysSo) {
    // Three wrong shapes: objects is not an array, the top level is an array, and the list is
    // absent. Each must give one line and no exception.
    for (const char* text : {R"({"objects": {}})", R"([1, 2])", R"({})"}) {
        World world;
        world.log().clearCaptured();
        const auto load =
            buildLevel(world, nlohmann::json::parse(text), "f.json", nullptr, testKinds());
        EXPECT_EQ(load.built, 0) << text;
        EXPECT_EQ(linesNaming(world.log(), "f.json"), 1u) << text;
    }
}

TEST(LevelLoader, TooManyEntriesAreCutAtTheBound) {
    World world;
    nlohmann::json data;
    // The assignment yields a reference to the element inside data, so the entries pushed below go
    // straight into the document.
    auto& list = data["objects"] = nlohmann::json::array();
    // Five entries more than the bound. The loader must build exactly the bound and report the cut
    // in one line, not one for each entry left out.
    for (std::size_t i = 0; i < scenes::kMaxLevelEntries + 5; ++i)
        list.push_back({{"name", "o" + std::to_string(i)}, {"kind", "Group"}});
    world.log().clearCaptured();
    const auto load = buildLevel(world, data, "big.json", nullptr, testKinds());
    EXPECT_EQ(load.built, static_cast<int>(scenes::kMaxLevelEntries));
    EXPECT_EQ(linesNaming(world.log(), "big.json"), 1u);
}

TEST(LevelLoader, TheCareerFilesLoadWithoutASkippedEntry) {
    for (const char* file : {"levels/career/level0.json", "levels/career/level2.json",
                             "levels/career/level5.json", "levels/career/streets.json"}) {
        World world;
        world.log().clearCaptured();
        // No kinds are passed here, so the files run against the kinds that loadLevelFile supplies
        // and not the test's own.
        const auto load = scenes::loadLevelFile(world, file, nullptr);
        // Needed beside the check on skipped, because a load that found no entries at all would
        // also report none skipped.
        EXPECT_GT(load.built, 0) << file;
        EXPECT_EQ(load.skipped, 0) << file;
        // Catches a warning that names the file even when the object concerned was still built.
        for (const auto& l : world.log().lines())
            EXPECT_EQ(l.find(file), std::string::npos) << l;
    }
}

}  // namespace
