// Animation data made to hurt: each document gives no controller and one short message,
// never a crash, a hang or a number converted out of its range.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/controller_loader.h"

using namespace engine::anim;

namespace {

// Feeds the controller parser documents with numbers out of range, very deep nesting, huge counts
// and huge names, and checks how it refuses them. The helpers wrap a fragment in an otherwise
// valid controller, so that the fragment is what gets refused. One parameterized test runs the
// table and holds each error to the same form: source name first, the expected words inside, one
// line, limited length.
std::string withLayer(const std::string& parameters, const std::string& state) {
    return R"({"parameters": [)" + parameters + R"(], "layers": [{"name": "Base", "states": [)" +
           state + "]}]}";
}

// The names differ, so a list of 5000 runs into the limit of 4096 and not the rule against
// duplicates.
std::string manyParameters(int n) {
    std::string list;
    for (int i = 0; i < n; ++i)
        list += (i ? "," : "") + ("{\"name\": \"P" + std::to_string(i) + "\", \"type\": \"bool\"}");
    return list;
}

struct Hostile {
    const char* name;
    std::string text;
    const char* said;
};

// The numbers fail at different stages. 1e400 is beyond even a double, so the JSON itself is
// refused, while 1e300 fits a double and must be caught before it is narrowed to a float. Likewise
// 99999999999 is a whole number but too big for 32 bits.
const Hostile kHostile[] = {
    {"Overflow", withLayer("", R"({"name": "A", "length": 1e400})"), "malformed JSON"},
    {"NegativeOverflow", withLayer("", R"({"name": "A", "speed": -1e400})"), "malformed JSON"},
    {"FloatTooBigForAnInt",
     withLayer(R"({"name": "K", "type": "int", "default": 1e30})", R"({"name": "A"})"),
     "must be an integer"},
    {"IntTooBigForAnInt",
     withLayer(R"({"name": "K", "type": "int", "default": 99999999999})", R"({"name": "A"})"),
     "fit a 32-bit integer"},
    {"TooBigForAFloat", withLayer("", R"({"name": "A", "length": 1e300})"), "a float holds"},
    {"CurveKeyTooBig",
     withLayer("", R"({"name": "A", "rootMotion": {"curve": [[0, 1e300, 0, 0]]}})"),
     "a float holds"},
    {"DeepNesting", R"({"layers": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
     "nested deeper"},
    {"WrongType", withLayer("", R"({"name": 5})"), "must be a string"},
    {"Empty", "", "malformed JSON"},
    {"HugeCount", withLayer(manyParameters(5000), R"({"name": "A"})"), "more than 4096"},
    {"HugeName", withLayer("", R"({"name": "A", "clip": ")" + std::string(1 << 20, 'c') + "\"}"),
     "unknown clip"},
};

class HostileController : public testing::TestWithParam<Hostile> {};

TEST_P(HostileController, GivesNoControllerAndOneShortMessage) {
    const auto result = parseController(GetParam().text, "hero.json");
    EXPECT_FALSE(result);
    // Printed errors are cut short, so that a failure does not flood the log with a huge message.
    EXPECT_NE(result.error.find(GetParam().said), std::string::npos) << result.error.substr(0, 300);
    EXPECT_EQ(result.error.rfind("hero.json: ", 0), 0u) << result.error.substr(0, 300);
    // The HugeName case carries a clip name of 1 << 20 characters, so this bound holds just if the
    // message does not quote the name in full.
    EXPECT_LT(result.error.size(), 400u) << result.error.substr(0, 400);
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileController, testing::ValuesIn(kHostile),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
