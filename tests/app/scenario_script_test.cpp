// Reading scenario scripts: every step and condition form, and clear messages for bad lines.
#include <gtest/gtest.h>

#include "app/scenario_script.h"

using app::Condition;
using app::parseScenario;
using app::Step;

TEST(ScenarioScript, ReadsEveryStepForm) {
    const auto parsed = parseScenario(R"(# career level 2
scene CareerMode
pref CareerLevel 2
press statementStartButton   # trailing comment
axis Vertical 1
hold Sprint
release Sprint
tap Jump
wait 1.5
until log "enter in mission" within 20
until active successPanel
expect pref Coins >= 100
expect fill staminaBar < 0.5
expect text coinText "300"
expect inactive gameCanvas/pauseBtn
expect moved tag:Player > 3
expect scene LevelSelection
expect log "say \"hi\" \\ there"
expect state hero "Grounded"
place hero at missionVehicle
mark hero
screenshot out.png
)");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 21u);
    EXPECT_EQ(parsed.steps[0].kind, Step::Kind::Scene);
    EXPECT_EQ(parsed.steps[0].line, 2);
    EXPECT_EQ(parsed.steps[2].a, "statementStartButton");
    EXPECT_EQ(parsed.steps[3].number, 1.0);
    const Step& until = parsed.steps[8];
    EXPECT_EQ(until.kind, Step::Kind::Until);
    EXPECT_EQ(until.number, 20.0);
    EXPECT_EQ(until.condition->kind, Condition::Kind::Log);
    EXPECT_EQ(until.condition->subject, "enter in mission");
    EXPECT_EQ(parsed.steps[9].number, 30.0) << "until waits 30 s unless told";
    EXPECT_EQ(parsed.steps[10].condition->op, app::Compare::GreaterEqual);
    EXPECT_EQ(parsed.steps[12].condition->text, "300");
    EXPECT_EQ(parsed.steps[14].condition->subject, "tag:Player");
    EXPECT_EQ(parsed.steps[16].condition->subject, "say \"hi\" \\ there");
    EXPECT_EQ(parsed.steps[17].condition->kind, Condition::Kind::State);
    EXPECT_EQ(parsed.steps[17].condition->text, "Grounded");
    EXPECT_EQ(parsed.steps[18].b, "missionVehicle");
}

struct BadLine {
    const char* text;
    const char* message;
};

class ScenarioScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScenarioScriptErrors, NameTheLineAndWhatIsWrong) {
    const auto parsed = parseScenario(std::string("wait 1\n") + GetParam().text + "\n");
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioScriptErrors,
    ::testing::Values(
        BadLine{"jump", "line 2: unknown step 'jump'"},
        BadLine{"wait soon", "line 2: 'soon' is not a number"},
        BadLine{"wait -1", "line 2: a wait cannot be negative"},
        BadLine{"pref Coins 1.5", "line 2: '1.5' is not a 32-bit integer"},
        BadLine{"pref Coins 3000000000", "line 2: '3000000000' is not a 32-bit integer"},
        BadLine{"press", "line 2: 'press' takes the form: press NAME"},
        BadLine{"place hero on car", "line 2: 'place' takes the form: place OBJECT at OBJECT2"},
        BadLine{"expect log unquoted", "line 2: the text of a log condition goes in double quotes"},
        BadLine{"expect log \"open", "line 2: unclosed quote"},
        BadLine{"expect pref Coins ~ 3", "line 2: '~' is not a comparison (== != < <= > >=)"},
        BadLine{"expect glowing hero", "line 2: unknown condition 'glowing'"},
        BadLine{"expect", "line 2: missing condition"},
        BadLine{"until active x within",
                "line 2: condition 'active' takes the form: active|inactive OBJECT"},
        BadLine{"axis Vertical nan", "line 2: 'nan' is not a number"},
        BadLine{"today 2026-02-30", "line 2: '2026-02-30' is not a date"}));

TEST(ScenarioScript, BlankLinesCommentsAndWindowsLineEnds) {
    const auto parsed = parseScenario("\r\n   # only a comment\r\nwait 2\r\n\r\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 1u);
    EXPECT_EQ(parsed.steps[0].line, 3);
}
