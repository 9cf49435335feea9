// Designer data files against hostile values: every one gives the defaults and short lines
// naming the file and the entry, never a crash, a hang or a wrapped number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app_runner.h"
#include "engine/core/log.h"
#include "scenes/city/city_builder.h"
#include "scenes/data_files.h"

namespace fs = std::filesystem;

namespace {

// Writes bad text into a data folder of its own, loads it through the game's readers, and checks
// both the values that come out and the lines logged on the way. The loader and the layout reader
// share one log, so counting its lines shows whether a single fault was reported twice. The data
// root is a process-wide setting: set-up points it at the temporary folder and tear-down has to
// clear it again. The last test runs the whole game on a broken bindings file instead.
std::string deeplyNested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A data folder of the test's own, in place of the game's.
class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // A value set in the developer's shell must not take part in the test.
        unsetenv("SUPERHERO_DATA");
        // The name holds only the process id, so tests in one process reuse it in turn and rely on
        // tear-down having removed the files of the one before.
        root = fs::temp_directory_path() / ("superhero-data-" + std::to_string(::getpid()));
        fs::create_directories(root / "career");
        scenes::setDataRoot(root);
    }
    void TearDown() override {
        // The root is cleared before the folder goes, so later tests in this process are not left
        // pointing at a deleted directory.
        scenes::setDataRoot({});
        fs::remove_all(root);
    }
    nlohmann::json load(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the loader on the next
        // line sees the complete file.
        std::ofstream(root / "career/career.json", std::ios::binary) << text;
        return scenes::loadData("career/career.json", log);
    }
    scenes::CityLayout city(const std::string& text) {
        // value() throws on anything but an object, so this relies on loadData returning an object
        // even for an empty file or for [1, 2]. A missing "city" becomes an empty object, which
        // gives the default layout.
        const nlohmann::json data = load(text);
        return scenes::cityLayoutFrom(data.value("city", nlohmann::json::object()), log,
                                      "career/career.json");
    }
    fs::path root;
    engine::Log log;
};

// One bad file with the outcome expected of it. The two numbers are the defaults when the entry is
// refused, or the nearest limit when it is a usable number outside the allowed range.
struct Hostile {
    const char* name;
    std::string text;
    const char* said;  // what the one log line says
    int blocksX;       // what the layout gets
    float blockSize;
};

// Stands before the table because the table copies its fields while being initialised.
const scenes::CityLayout kDefault;

// The cases fail at different stages. 1e400 does not fit a double, so the whole file is malformed;
// 1e30 parses but fits no int, and 1e300 fits a double but no float, so the entry falls back to
// its default. 100000 is a proper int outside 1..20 and is clamped to the limit, as 1e9 is clamped
// to 500.
const Hostile kHostile[] = {
    {"Overflow", R"({"city": {"blocksX": 1e400}})", "is malformed", kDefault.blocksX,
     kDefault.blockSize},
    {"NegativeOverflow", R"({"city": {"blockSize": -1e400}})", "is malformed", kDefault.blocksX,
     kDefault.blockSize},
    {"FloatTooBigForAnInt", R"({"city": {"blocksX": 1e30}})", "whole number in range",
     kDefault.blocksX, kDefault.blockSize},
    {"IntTooBigForAnInt", R"({"city": {"blocksX": 99999999999}})", "whole number in range",
     kDefault.blocksX, kDefault.blockSize},
    {"FractionForAnInt", R"({"city": {"blocksX": 2.5}})", "whole number in range", kDefault.blocksX,
     kDefault.blockSize},
    {"TooBigForAFloat", R"({"city": {"blockSize": 1e300}})", "finite number in range",
     kDefault.blocksX, kDefault.blockSize},
    {"WrongType", R"({"city": {"blocksX": "many"}})", "must be a number", kDefault.blocksX,
     kDefault.blockSize},
    {"DeepNesting", R"({"city": )" + deeplyNested(100000) + "}", "nested deeper", kDefault.blocksX,
     kDefault.blockSize},
    {"Empty", "", "is malformed", kDefault.blocksX, kDefault.blockSize},
    {"NotAnObject", "[1, 2]", "holds no object", kDefault.blocksX, kDefault.blockSize},
    {"HugeBlockCount", R"({"city": {"blocksX": 100000}})", "outside 1..20",
     scenes::kMaxBlocksPerSide, kDefault.blockSize},
    {"HugeBlockSize", R"({"city": {"blockSize": 1e9}})", "outside 10..500", kDefault.blocksX,
     500.0f},
    {"HugeText", R"({"city": {"blocksX": ")" + std::string(1 << 20, 'x') + R"("}})",
     "must be a number", kDefault.blocksX, kDefault.blockSize},
};

class HostileData : public DataFiles, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileData, GivesTheDefaultsAndOneShortLine) {
    const Hostile& h = GetParam();
    const scenes::CityLayout l = city(h.text);
    EXPECT_EQ(l.blocksX, h.blocksX);
    EXPECT_EQ(l.blockSize, h.blockSize);
    EXPECT_EQ(l.blocksZ, kDefault.blocksZ) << "the rest of the layout is untouched";
    // Stops the test here on a wrong count, because the next line indexes the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find(h.said), std::string::npos) << line;
    EXPECT_NE(line.find("career/career.json"), std::string::npos) << line;
    // Matters most for HugeText, whose value is 1 MiB long: the message may not quote it in full.
    EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, HostileData, ::testing::ValuesIn(kHostile),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DataFiles, ListsAreReadWhenSoundAndRefusedWhenTooLongOrBadInside) {
    std::string longList = "[0";
    // The list starts with one item and the loop adds kMaxListItems more, so it is exactly one
    // over the limit.
    for (std::size_t i = 1; i <= scenes::kMaxListItems; ++i)
        longList += ",1";
    longList += "]";
    // 1e39 is finite as a double but above the largest float, about 3.4e38. One such item refuses
    // the whole list, not just itself.
    const nlohmann::json data =
        load(R"({"good": [1, 2.5], "bad": [1, 1e39], "long": )" + longList + "}");
    const std::vector<float> none;
    EXPECT_EQ(scenes::dataValue(data, "/good", none, log, "f"), (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(scenes::dataValue(data, "/bad", none, log, "f"), none);
    EXPECT_EQ(scenes::dataValue(data, "/long", none, log, "f"), none);
    ASSERT_EQ(log.lines().size(), 2u);
    // Items are counted from 0, so item 1 is the second one, 1e39.
    EXPECT_EQ(log.lines()[0],
              "Data f entry /bad: item 1 must be a finite number in range; using "
              "the default");
    EXPECT_NE(log.lines()[1].find("more than 10000 items"), std::string::npos) << log.lines()[1];
}

TEST_F(DataFiles, AFileTooLargeIsNotRead) {
    // Well-formed JSON padded with 17 MiB of spaces, so size is the only ground for refusing it.
    std::ofstream(root / "career/career.json", std::ios::binary)
        << R"({"pad": ")" << std::string(17u << 20, ' ') << R"("})";
    EXPECT_EQ(scenes::loadData("career/career.json", log), nlohmann::json::object());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("is too large"), std::string::npos) << log.lines()[0];
}

// The game reads the bindings file at start: a broken entry there reaches the log.
TEST_F(DataFiles, TheGameReadsTheBindingsFile) {
    fs::create_directories(root / "input");
    std::ofstream(root / "input/bindings.json") << R"({"buttons": {"Jump": {"keys": ["Nope"]}}})";
    const std::string logFile = (root / "game.log").string();
    const auto r = app::testing::runApp({"--headless", "--frames", "1", "--prefs",
                                         (root / "prefs.sqlite").string(), "--log", logFile});
    // An unknown key name is reported but does not stop the game from starting.
    EXPECT_EQ(r.code, 0);
    std::ifstream in(logFile);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("input/bindings.json: buttons.\"Jump\": unknown key \"Nope\""),
              std::string::npos)
        << text;
}

}  // namespace
