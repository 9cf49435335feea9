// Controllers from JSON: what good data resolves to, and a clear message for every kind of
// bad data, naming the source and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/controller_loader.h"
#include "engine/anim/procedural_clips.h"

using namespace engine::anim;

namespace {

// Parses controllers written as JSON text and checks both the resolved result and the wording of
// each refusal. This good document covers the main features: all four parameter types, a named
// clip, a blend, conditions, an any-state transition and a masked layer. For bad data, small
// builders put one faulty piece into a valid frame and a table pairs each document with words its
// error must contain. The last tests go through the file loader, for a missing path and for the
// controllers in the data directory.
constexpr const char* kGood = R"({
  "name": "walker",
  "parameters": [
    {"name": "Forward", "type": "float", "default": 0.25},
    {"name": "Kick", "type": "int", "default": 2},
    {"name": "OnGround", "type": "bool", "default": true},
    {"name": "Dead", "type": "trigger"}
  ],
  "clips": [{"name": "stride", "pose": "walk", "length": 1.2, "rootMotion": {"forwardSpeed": 1.5}}],
  "layers": [{
    "name": "Base", "ikPass": true, "default": "Move",
    "states": [
      {"name": "Idle", "clip": "idle", "length": 2},
      {"name": "Move", "blend": {"parameter": "Forward", "motions": [
          {"clip": "run", "threshold": 1}, {"clip": "idle", "threshold": 0},
          {"clip": "stride", "threshold": 0.5}]},
       "transitions": [{"to": "Idle", "duration": 0.2,
                        "conditions": [{"parameter": "OnGround", "mode": "IfNot"},
                                       {"parameter": "Kick", "mode": "Equals", "threshold": 1}]}]},
      {"name": "Dead", "clip": "dead", "loop": false}
    ],
    "anyState": [{"to": "Dead", "conditions": [{"parameter": "Dead", "mode": "If"}]}]
  }, {
    "name": "Arms", "weight": 0.5, "mask": ["arms", "Head"],
    "states": [{"name": "Empty", "length": 1}]
  }]
})";

// Names in the data become indices in the result, so most checks follow an index back to the entry
// it should point to.
TEST(ControllerLoader, ResolvesEveryNameOfGoodData) {
    auto r = parseController(kGood, "walker.json");
    ASSERT_TRUE(r) << r.error;
    const AnimatorController& c = *r.controller;
    EXPECT_EQ(c.name, "walker");
    ASSERT_EQ(c.parameters.size(), 4u);
    EXPECT_EQ(c.parameters[0].hash, stringToHash("Forward"));
    EXPECT_FLOAT_EQ(c.parameters[0].defaultFloat, 0.25f);
    EXPECT_EQ(c.parameters[1].defaultInt, 2);
    EXPECT_TRUE(c.parameters[2].defaultBool);
    EXPECT_EQ(c.parameters[3].type, ParameterType::Trigger);

    ASSERT_EQ(c.layers.size(), 2u);
    const LayerDef& base = c.layers[0];
    EXPECT_TRUE(base.ikPass);
    // The default is Move, the second state listed, and not simply the first one.
    EXPECT_EQ(base.defaultState, 1);
    const StateDef& idle = base.states[0];
    // A state holds an index into the controller's clip list. Idle gives its own length, so its
    // entry pairs the built-in idle pose with 2 seconds.
    EXPECT_EQ(c.clips[static_cast<std::size_t>(idle.clip)].pose, proceduralPoseIndex("idle"));
    EXPECT_FLOAT_EQ(c.clips[static_cast<std::size_t>(idle.clip)].length, 2.0f);

    const StateDef& move = base.states[1];
    ASSERT_EQ(move.blend.type, BlendType::Simple1D);
    ASSERT_EQ(move.blend.motions.size(), 3u);
    // Motions are kept in threshold order whatever order the data lists them in.
    EXPECT_FLOAT_EQ(move.blend.motions[0].threshold, 0.0f);
    EXPECT_FLOAT_EQ(move.blend.motions[2].threshold, 1.0f);
    // Stride is listed last in the data, but its threshold of 0.5 puts it in the middle after
    // sorting.
    const ClipDef& stride = c.clips[static_cast<std::size_t>(move.blend.motions[1].clip)];
    EXPECT_EQ(stride.name, "stride");
    EXPECT_EQ(stride.pose, proceduralPoseIndex("walk"));
    // A forward speed becomes a velocity along +z, the direction that counts as forward here.
    EXPECT_EQ(stride.rootMotion.velocity, engine::Vec3(0, 0, 1.5f));

    ASSERT_EQ(move.transitions.size(), 1u);
    const TransitionDef& t = move.transitions[0];
    EXPECT_EQ(t.to, 0);
    // The data gives no exit time, so the conditions alone decide when this transition fires.
    EXPECT_FALSE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.duration, 0.2f);
    ASSERT_EQ(t.conditions.size(), 2u);
    EXPECT_EQ(t.conditions[1].mode, ConditionMode::Equals);
    EXPECT_EQ(base.anyState[0].to, 2);
    EXPECT_FALSE(base.states[2].loop);

    const LayerDef& arms = c.layers[1];
    EXPECT_FLOAT_EQ(arms.weight, 0.5f);
    // The mask lists a group, arms, and a single bone, Head. The left hand must come in through
    // the group, and the hips, named by neither, must stay out.
    EXPECT_TRUE(arms.mask & boneBit(Bone::LeftHand));
    EXPECT_TRUE(arms.mask & boneBit(Bone::Head));
    EXPECT_FALSE(arms.mask & boneBit(Bone::Hips));
    // A state without a clip still gets an entry in the clip list, with pose -1 for no pose. Code
    // that follows the index needs no special case, but code that uses the pose must check for -1.
    EXPECT_EQ(c.clips[static_cast<std::size_t>(arms.states[0].clip)].pose, -1);
}

// The literal below is above 2147483647, the largest signed 32-bit value, so it is written as
// unsigned and then cast to int.
TEST(ControllerLoader, HashesAreStableValues) {
    // Saved ids must mean the same parameter in every run and on every machine.
    EXPECT_EQ(stringToHash(""), static_cast<int>(2166136261u));
    // The second string is put together at run time, so equal results show that the hash depends
    // on the characters and not on where they are stored.
    EXPECT_EQ(stringToHash("Forward"), stringToHash(std::string("Forw") + "ard"));
    EXPECT_NE(stringToHash("Forward"), stringToHash("forward"));
}

// The message is matched as a part of the error, so a case can leave out the place and the quoted
// details.
struct BadCase {
    const char* label;
    std::string json;
    const char* message;  // must appear in the error
};

// One state in one layer, with a hole to put the piece under test in.
std::string layerWith(const std::string& stateExtra, const std::string& layerExtra = "",
                      const std::string& params = R"({"name": "Speed", "type": "float"},
                                                     {"name": "Go", "type": "bool"},
                                                     {"name": "Count", "type": "int"})") {
    // The extra pieces are pasted in right after an existing member, so each must begin with a
    // comma or be empty. Run is there as a valid target for transitions from Idle.
    return R"({"parameters": [)" + params + R"(], "layers": [{"name": "Base")" + layerExtra +
           R"(, "states": [{"name": "Idle", "clip": "idle")" + stateExtra +
           R"(}, {"name": "Run", "clip": "run"}]}]})";
}

const std::string kUnknownState = layerWith(
    R"(, "transitions": [{"to": "Sprnt", "conditions": [{"parameter": "Go", "mode": "If"}]}])");
const std::string kUnknownParameter = layerWith(
    R"(, "transitions": [{"to": "Run", "conditions": [{"parameter": "Jmp", "mode": "If"}]}])");
// If and IfNot test a bool or trigger, so they make no sense on the float Speed. The parameter
// itself exists, which keeps this apart from the unknown-parameter case.
const std::string kModeMismatch = layerWith(
    R"(, "transitions": [{"to": "Run", "conditions": [{"parameter": "Speed", "mode": "If"}]}])");
const std::string kEqualsOnFloat = layerWith(
    R"(, "transitions": [{"to": "Run", "conditions": [{"parameter": "Speed", "mode": "Equals"}]}])");
const std::string kUnknownMode = layerWith(
    R"(, "transitions": [{"to": "Run", "conditions": [{"parameter": "Count", "mode": "Bigger"}]}])");
// With neither a condition nor an exit time nothing would hold this transition back, so the parser
// refuses it.
const std::string kFiresEveryFrame = layerWith(R"(, "transitions": [{"to": "Run"}])");
// The exit time is there to satisfy the rule that a transition needs a condition or an exit time,
// which leaves the negative duration as the fault.
const std::string kNegativeDuration =
    layerWith(R"(, "transitions": [{"to": "Run", "exitTime": 0.5, "duration": -1}])");
const std::string kBadParamType = layerWith("", "", R"({"name": "Speed", "type": "flaot"})");
// 1.5 is a valid number but not a whole one. It must be refused and not quietly cut to 1.
const std::string kBadDefault =
    layerWith("", "", R"({"name": "Count", "type": "int", "default": 1.5})");
// The types differ, yet the name alone makes it a duplicate, since parameters are looked up by
// name.
const std::string kDuplicateParam =
    layerWith("", "", R"({"name": "Go", "type": "bool"}, {"name": "Go", "type": "float"})");
const std::string kUnknownClip =
    R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": "moonwalk"}]}]})";
const std::string kBadDefaultState = layerWith("", R"(, "default": "Fly")");
// Unknown keys are errors and not skipped, otherwise a misspelt key would silently drop its whole
// section.
const std::string kTypo = layerWith(R"(, "tranistions": [])");
const std::string kBadMask = layerWith("", R"(, "mask": ["tail"])");

// Declares one float and one bool parameter, so a blend can name a suitable one or one of the
// wrong type.
std::string blendState(const std::string& blend) {
    return R"({"parameters": [{"name": "X", "type": "float"}, {"name": "On", "type": "bool"}],
               "layers": [{"name": "Base", "states": [{"name": "Move", "blend": )" +
           blend + "}]}]}";
}

// The strings above are copied into this table during start-up, in order of definition, so they
// must stay above it. Labels must be unique and valid as test names. When a message in the loader
// is reworded, its fragment here has to follow.
const BadCase kBadCases[] = {
    {"MalformedJson", R"({"layers": [ {"name": "Base", })", "malformed JSON"},
    {"NotAnObject", "[1, 2]", "the controller must be an object"},
    {"NoLayers", R"({"parameters": []})", "at least one layer"},
    {"EmptyStates", R"({"layers": [{"name": "Base", "states": []}]})", "at least one state"},
    {"UnknownState", kUnknownState, "transition to unknown state 'Sprnt'"},
    {"UnknownParameter", kUnknownParameter, "condition on unknown parameter 'Jmp'"},
    {"ModeDoesNotFitFloat", kModeMismatch, "mode 'If' does not fit float parameter 'Speed'"},
    {"EqualsOnFloat", kEqualsOnFloat, "mode 'Equals' does not fit float"},
    {"UnknownMode", kUnknownMode, "unknown condition mode 'Bigger'"},
    {"TransitionWithoutConditionsOrExitTime", kFiresEveryFrame, "fire every frame"},
    {"NegativeDuration", kNegativeDuration, "'duration' must not be negative"},
    {"BadParameterType", kBadParamType, "unknown parameter type 'flaot'"},
    {"IntDefaultNotInteger", kBadDefault, "'default' of an int must be an integer"},
    {"DuplicateParameter", kDuplicateParam, "duplicate parameter name"},
    {"UnknownClip", kUnknownClip, "unknown clip 'moonwalk'"},
    {"UnknownDefaultState", kBadDefaultState, "'default' names unknown state 'Fly'"},
    {"MisspelledKey", kTypo, "unknown key 'tranistions'"},
    {"UnknownMaskBone", kBadMask, "unknown bone or bone group 'tail'"},
    {"DuplicateState", R"({"layers": [{"name": "B", "states": [{"name": "A"}, {"name": "A"}]}]})",
     "duplicate state name 'A'"},
    {"WrongValueKind", R"({"layers": [{"name": "B", "states": [{"name": "A", "speed": "fast"}]}]})",
     "'speed' must be a number"},
    {"ZeroLength", R"({"layers": [{"name": "B", "states": [{"name": "A", "length": 0}]}]})",
     "'length' must be above 0"},
    {"BlendOnBoolParameter",
     blendState(R"({"parameter": "On", "motions": [{"clip": "idle", "threshold": 0}]})"),
     "needs a float parameter, but 'On' is bool"},
    {"BlendWithoutMotions", blendState(R"({"parameter": "X", "motions": []})"),
     "at least one motion"},
    {"BlendSharedThreshold",
     blendState(R"({"parameter": "X", "motions": [{"clip": "idle", "threshold": 0},
                                                   {"clip": "walk", "threshold": 0}]})"),
     "two motions share a threshold"},
    {"Blend2DWithoutY",
     blendState(
         R"({"type": "2D", "parameter": "X", "motions": [{"clip": "idle", "position": [0, 0]}]})"),
     "missing 'parameterY'"},
    {"CurveOutOfOrder",
     R"({"layers": [{"name": "B", "states": [{"name": "A", "rootMotion":
         {"curve": [[0.5, 0, 0, 1], [0.2, 0, 0, 1]]}}]}]})",
     "curve times must increase"},
};

class BadControllerData : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadControllerData, IsRefusedWithAClearMessage) {
    const BadCase& c = GetParam();
    // Whatever the fault, the result must test false, carry no controller and start its error with
    // the source name. Calling rfind with position 0 looks at the start of the string alone.
    ControllerLoadResult r = parseController(c.json, "bad.json");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.controller, nullptr);
    EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(Table, BadControllerData, ::testing::ValuesIn(kBadCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Compares the whole message, unlike the table. The place runs from the outermost element inwards,
// with the index at each level and the name where there is one; a transition has no name, so it
// shows just its index.
TEST(ControllerLoader, MessageNamesThePlaceOfTheFault) {
    ControllerLoadResult r = parseController(kUnknownState, "hero.json");
    EXPECT_EQ(r.error,
              "hero.json: layers[0] 'Base' > states[0] 'Idle' > transitions[0]: transition to "
              "unknown state 'Sprnt'");
}

// A file that cannot be opened comes back as an ordinary failed result, with the path in the place
// of the source name.
TEST(ControllerLoader, MissingFileIsReportedWithItsPath) {
    ControllerLoadResult r = loadControllerFile("/nonexistent/hero.json");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, "/nonexistent/hero.json: cannot open the file");
}

std::filesystem::path dataDir() {
    // The variable wins when it is set. The fallback climbs three directories from this source
    // file to the root, and works as long as the path the compiler recorded still leads there at
    // run time.
    if (const char* root = std::getenv("SUPERHERO_SOURCE_DIR"))
        return std::filesystem::path(root) / "data/anim";
    return std::filesystem::path(__FILE__).parent_path() / "../../../data/anim";
}

// Reads the directory itself, so a new controller is tested without being added to a list. Loading
// does not stop at the first bad file, so one run reports them all.
TEST(ControllerLoader, EveryShippedControllerLoads) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
        if (entry.path().extension() != ".json") continue;
        ++seen;
        ControllerLoadResult r = loadControllerFile(entry.path().string());
        EXPECT_TRUE(r) << r.error;
    }
    // Without this count a directory with no JSON files would let the test pass having checked
    // nothing.
    EXPECT_GT(seen, 0) << "no controllers found in " << dataDir();
}

}  // namespace
