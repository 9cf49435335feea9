/*
 * Checks how control bindings are read from JSON, written back, changed and saved. The parsing
 * tests hand text or the shipped file to Bindings and look at the resulting bindings together with
 * the error lines: a bad entry must cost no more than itself. The file tests go through Input in a
 * World, with a scratch folder per test, so that loading, rebinding, saving and logging are
 * exercised together. A rebind is written to the user file, which a later load lays over the
 * defaults.
 */
#include "engine/input/bindings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine::input {
namespace {

namespace fs = std::filesystem;

// Without the environment variable the root is worked out from this source path: four parent steps
// strip bindings_test.cpp, input, engine and tests. Moving the file to another depth changes the
// number of steps needed.
fs::path sourceDir() {
    if (const char* dir = std::getenv("SUPERHERO_SOURCE_DIR")) return dir;
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// A scratch folder of the test's own, removed afterwards.
class BindingsFiles : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders, which matters because TearDown deletes the whole folder.
        dir = fs::temp_directory_path() /
              ("bindings_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed back.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    fs::path dir;
};

TEST(DefaultBindings, TheShippedFileMatchesTheBuiltInDefaults) {
    auto loaded = Bindings::loadFile(sourceDir() / "data/input/bindings.json", Bindings{});
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    EXPECT_EQ(loaded.bindings, Bindings::defaults());
}

TEST(DefaultBindings, SurviveARoundTripThroughJson) {
    Bindings b = Bindings::defaults();
    ASSERT_TRUE(b.rebind("Jump", Key::J));
    // Changes a field outside the button map as well, so the comparison covers more than rebound
    // keys.
    b.touch.padSensitivity = 0.25f;
    auto back = Bindings::fromJson(b.toJson(), "memory");
    EXPECT_TRUE(back.errors.empty());
    EXPECT_EQ(back.bindings, b);
}

struct BadEntryCase {
    const char* name;
    const char* entryJson;  // the "Jump" button entry
    const char* message;    // expected in the error line
};

class BadEntry : public testing::TestWithParam<BadEntryCase> {};

TEST_P(BadEntry, IsNamedAndFallsBackToItsDefaultAlone) {
    const BadEntryCase& c = GetParam();
    // For the UnknownKey case Jump becomes {"keys": ["Spcae"]}. The valid Kick and Horizontal
    // entries stand beside it to show that they survive a bad neighbour.
    const std::string text =
        std::string(R"({"buttons": {"Jump": )") + c.entryJson +
        R"(, "Kick": {"keys": ["K"]}}, "axes": {"Horizontal": {"positive": ["L"]}}})";
    auto result = Bindings::fromJson(text, "player.json");
    // Fatal on failure, because errors[0] is read next. One bad entry must give one line, not
    // several.
    ASSERT_EQ(result.errors.size(), 1u);
    const std::string& line = result.errors[0];
    EXPECT_NE(line.find("player.json"), std::string::npos) << line;
    EXPECT_NE(line.find("buttons.\"Jump\""), std::string::npos) << line;
    EXPECT_NE(line.find(c.message), std::string::npos) << line;
    EXPECT_NE(line.find("using the default for this entry"), std::string::npos) << line;
    EXPECT_EQ(*result.bindings.button("Jump"), *Bindings::defaults().button("Jump"));
    // Nothing else is lost: the player's other choices stand.
    EXPECT_EQ(result.bindings.button("Kick")->keys, std::vector<Key>{Key::K});
    EXPECT_EQ(result.bindings.axis("Horizontal")->positive, std::vector<Key>{Key::L});
    EXPECT_EQ(result.bindings.axis("Horizontal")->negative,
              Bindings::defaults().axis("Horizontal")->negative)
        << "fields the file leaves out keep their defaults";
    // Jump falls back and Kick overrides a button that already exists, so the count neither
    // shrinks nor grows.
    EXPECT_EQ(result.bindings.buttons.size(), Bindings::defaults().buttons.size());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntry,
    testing::Values(BadEntryCase{"UnknownKey", R"({"keys": ["Spcae"]})", "unknown key \"Spcae\""},
                    BadEntryCase{"KeyNotAString", R"({"keys": [32]})", "must hold key names"},
                    BadEntryCase{"NotAnObject", R"("Space")", "must be an object"},
                    BadEntryCase{"UnknownPadButton", R"({"gamepad": ["Z"]})",
                                 "unknown gamepad button \"Z\""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BindingsErrors, BadAxisNumbersAndUnknownFieldsAreReported) {
    auto result = Bindings::fromJson(
        R"({"axes": {"Horizontal": {"gravity": -2}, "Vertical": {"sensitivty": 5}}})", "p.json");
    // An out-of-range number and a misspelt field each leave a line, and both axes end up equal to
    // their defaults. The indexes below expect Horizontal to be reported before Vertical.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_NE(result.errors[0].find("axes.\"Horizontal\": \"gravity\" must lie between"),
              std::string::npos)
        << result.errors[0];
    EXPECT_NE(result.errors[1].find("unknown field \"sensitivty\" ignored"), std::string::npos)
        << result.errors[1];
    EXPECT_EQ(*result.bindings.axis("Horizontal"), *Bindings::defaults().axis("Horizontal"));
    EXPECT_EQ(*result.bindings.axis("Vertical"), *Bindings::defaults().axis("Vertical"));
}

// Wave has no built-in entry to fall back on, so it vanishes and its lookup gives null. Taunt is
// just as unknown to the defaults but well formed, so it is added.
TEST(BindingsErrors, ABadEntryWithoutDefaultIsDroppedAndACustomOneKept) {
    auto result = Bindings::fromJson(
        R"({"buttons": {"Taunt": {"keys": ["T"]}, "Wave": {"keys": ["Nope"]}}})", "p.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("buttons.\"Wave\""), std::string::npos);
    EXPECT_NE(result.errors[0].find("entry dropped"), std::string::npos);
    EXPECT_EQ(result.bindings.button("Wave"), nullptr);
    ASSERT_NE(result.bindings.button("Taunt"), nullptr);
    EXPECT_EQ(result.bindings.button("Taunt")->keys, std::vector<Key>{Key::T});
}

TEST(BindingsErrors, TextThatIsNotJsonGivesTheDefaults) {
    auto result = Bindings::fromJson("{\"buttons\": {", "broken.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("broken.json: not valid JSON"), std::string::npos);
    EXPECT_EQ(result.bindings, Bindings::defaults());
}

TEST(BindingsRebind, UnknownActionIsRefusedAndAxisDirectionsMoveTheKey) {
    Bindings b = Bindings::defaults();
    std::string error;
    // A key needs one direction of an axis, so the bare name is refused and the error points to
    // the signed form.
    EXPECT_FALSE(b.rebind("Horizontal", Key::J, &error));
    EXPECT_NE(error.find("Horizontal+"), std::string::npos);
    // D starts out on the positive side. Binding it to the negative side puts it first there and
    // takes it off the positive list, which leaves Right alone.
    EXPECT_TRUE(b.rebind("Horizontal-", Key::D));
    EXPECT_EQ(b.axis("Horizontal")->negative.front(), Key::D);
    EXPECT_EQ(b.axis("Horizontal")->positive, std::vector<Key>{Key::Right});
}

TEST_F(BindingsFiles, RebindSavesToTheUserFileAndLoadsBack) {
    World world;
    Input& input = world.ensureSystem<Input>();
    const fs::path defaults = sourceDir() / "data/input/bindings.json";
    // The settings folder does not exist yet, so the save has to create it. The absent user file
    // is no error on the first load.
    const fs::path user = dir / "settings" / "bindings.json";
    EXPECT_TRUE(input.loadBindings(defaults, user).empty());
    ASSERT_TRUE(input.rebind("Jump", Key::J));
    ASSERT_TRUE(fs::exists(user));

    // The second World shares nothing with the first but the files, so J must have come from disk.
    World again;
    Input& fresh = again.ensureSystem<Input>();
    EXPECT_TRUE(fresh.loadBindings(defaults, user).empty());
    // The new key goes in front, and the old Space stays behind it as a second key.
    EXPECT_EQ(fresh.bindings().button("Jump")->keys, (std::vector<Key>{Key::J, Key::Space}));
    fresh.feedEvent(InputEvent::keyDown(Key::J));
    // The fed event reaches buttonPressed once a frame has sampled it.
    again.frame(1 / 60.0);
    EXPECT_TRUE(fresh.buttonPressed("Jump"));
}

TEST_F(BindingsFiles, ProblemsInTheUserFileReachTheLogAndKeepTheRest) {
    World world;
    Input& input = world.ensureSystem<Input>();
    const fs::path user = write(
        "user.json", R"({"buttons": {"Jump": {"keys": ["Spcae"]}, "Kick": {"keys": ["K"]}}})");
    auto problems = input.loadBindings(sourceDir() / "data/input/bindings.json", user);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(user.string()), std::string::npos);
    EXPECT_TRUE(world.log().contains(problems[0]));
    EXPECT_EQ(input.bindings().button("Jump")->keys, std::vector<Key>{Key::Space});
    EXPECT_EQ(input.bindings().button("Kick")->keys, std::vector<Key>{Key::K});
}

TEST_F(BindingsFiles, AMissingDefaultFileIsReportedAndTheBuiltInsUsed) {
    World world;
    Input& input = world.ensureSystem<Input>();
    auto problems = input.loadBindings(dir / "absent.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot be read"), std::string::npos);
    EXPECT_EQ(input.bindings(), Bindings::defaults());
}

TEST_F(BindingsFiles, ASaveThatCannotBeWrittenKeepsTheRebindForTheRun) {
    World world;
    Input& input = world.ensureSystem<Input>();
    // A plain file stands where the parent folder would have to be, so the path cannot be created
    // whatever the user's permissions are.
    write("blocker", "a file where a folder should be");
    input.setUserBindingsPath(dir / "blocker" / "bindings.json");
    // False reports the failed save. The binding in memory has changed all the same, as the next
    // check shows.
    EXPECT_FALSE(input.rebind("Jump", Key::J));
    EXPECT_EQ(input.bindings().button("Jump")->keys.front(), Key::J);
    bool logged = false;
    for (const std::string& line : world.log().lines())
        logged = logged || line.find("bindings kept for this run only") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace engine::input
