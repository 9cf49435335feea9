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
    // An ASSERT, because the checks below index into the steps and would read past the end of a
    // shorter list.
    ASSERT_EQ(parsed.steps.size(), 21u);
    EXPECT_EQ(parsed.steps[0].kind, Step::Kind::Scene);
    EXPECT_EQ(parsed.steps[0].line, 2);
    // The trailing comment and the blanks before it are not part of the name.
    EXPECT_EQ(parsed.steps[2].a, "statementStartButton");
    // The meaning of number depends on the kind of step: the value for an axis, the time limit in
    // seconds for an until.
    EXPECT_EQ(parsed.steps[3].number, 1.0);
    const Step& until = parsed.steps[8];
    EXPECT_EQ(until.kind, Step::Kind::Until);
    EXPECT_EQ(until.number, 20.0);
    EXPECT_EQ(until.condition->kind, Condition::Kind::Log);
    EXPECT_EQ(until.condition->subject, "enter in mission");
    EXPECT_EQ(parsed.steps[9].number, 30.0) << "until waits 30 s unless told";
    EXPECT_EQ(parsed.steps[10].condition->op, app::Compare::GreaterEqual);
    EXPECT_EQ(parsed.steps[12].condition->text, "300");
    // A moved condition keeps the tag: prefix in its subject, unlike count, which drops it.
    EXPECT_EQ(parsed.steps[14].condition->subject, "tag:Player");
    EXPECT_EQ(parsed.steps[16].condition->subject, "say \"hi\" \\ there");
    EXPECT_EQ(parsed.steps[17].condition->kind, Condition::Kind::State);
    EXPECT_EQ(parsed.steps[17].condition->text, "Grounded");
    // For place, a is the object to move and b the one whose position it takes.
    EXPECT_EQ(parsed.steps[18].b, "missionVehicle");
}

struct BadLine {
    const char* text;
    // Compared whole, line number included, so any change to the parser's wording has to be made
    // here too.
    const char* message;
};

class ScenarioScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScenarioScriptErrors, NameTheLineAndWhatIsWrong) {
    const auto parsed = parseScenario(std::string("wait 1\n") + GetParam().text + "\n");
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error, GetParam().message);
}

// Where there is a range, the cases sit close to its edges: 86400.5 is just over a day, and 0 and
// 10001 lie just outside the repeat counts. Words such as inf and nan are refused as not being
// numbers, while 1e300 is a number and gets the range message. The date 2026-02-30 has the right
// shape but names a day that February lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioScriptErrors,
    ::testing::Values(
        BadLine{"jump", "line 2: unknown step 'jump'"},
        BadLine{"touch", "line 2: 'touch' takes the form: touch OBJECT"},
        BadLine{"lift a b", "line 2: 'lift' takes the form: lift OBJECT"},
        BadLine{"drag stick 10", "line 2: 'drag' takes the form: drag OBJECT DX DY [SECONDS]"},
        BadLine{"drag stick up 10", "line 2: 'up' is not a number"},
        BadLine{"drag stick 0 1e9", "line 2: a drag moves at most 10000 units each way"},
        BadLine{"drag stick 0 10 -1", "line 2: a drag cannot be negative"},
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
        BadLine{"watch", "line 2: 'watch' takes the form: watch OBJECT"},
        BadLine{"expect live cars > 3", "line 2: 'live' counts vehicles or walkers, not 'cars'"},
        BadLine{"expect watched cars speed > 3",
                "line 2: 'speed' is not a measure (least-moved longest-still tipped off-road "
                "removed)"},
        BadLine{"expect children cars 3",
                "line 2: condition 'children' takes the form: children "
                "OBJECT OP N"},
        BadLine{"expect", "line 2: missing condition"},
        BadLine{"until active x within",
                "line 2: condition 'active' takes the form: active|inactive OBJECT"},
        BadLine{"axis Vertical nan", "line 2: 'nan' is not a number"},
        // Times are finite, not negative and at most a day.
        BadLine{"wait inf", "line 2: 'inf' is not a number"},
        BadLine{"wait 1e300", "line 2: a wait is at most a day (86400 s)"},
        BadLine{"wait 86400.5", "line 2: a wait is at most a day (86400 s)"},
        BadLine{"until active x within -5", "line 2: a time limit cannot be negative"},
        BadLine{"until active x within 1e300", "line 2: a time limit is at most a day (86400 s)"},
        BadLine{"until active x within nan", "line 2: 'nan' is not a number"},
        BadLine{"go goal within 90000", "line 2: a time limit is at most a day (86400 s)"},
        BadLine{"go goal within -1", "line 2: a time limit cannot be negative"},
        BadLine{"go", "line 2: 'go' takes the form: go OBJECT [within SECONDS]"},
        BadLine{"go goal soon 3", "line 2: 'go' takes the form: go OBJECT [within SECONDS]"},
        BadLine{"face a b", "line 2: 'face' takes the form: face OBJECT [within SECONDS]"},
        BadLine{"expect dead", "line 2: condition 'dead' takes the form: alive|dead OBJECT"},
        BadLine{"expect count Enemy 3", "line 2: condition 'count' takes the form: count TAG OP N"},
        BadLine{"expect count Enemy =< 3", "line 2: '=<' is not a comparison (== != < <= > >=)"},
        // Several steps on a line: each is read, and a repeat needs a count and a body.
        BadLine{"tap Jump; jump", "line 2: unknown step 'jump'"},
        BadLine{"wait 1; wait -1", "line 2: a wait cannot be negative"},
        BadLine{"repeat", "line 2: 'repeat' takes a whole count from 1 to 10000"},
        BadLine{"repeat 0 tap Jump", "line 2: 'repeat' takes a whole count from 1 to 10000"},
        BadLine{"repeat 2.5 tap Jump", "line 2: 'repeat' takes a whole count from 1 to 10000"},
        BadLine{"repeat 10001 tap Jump", "line 2: 'repeat' takes a whole count from 1 to 10000"},
        BadLine{"repeat 3", "line 2: 'repeat' needs steps after its count"},
        BadLine{"repeat 3 ;", "line 2: 'repeat' needs steps after its count"},
        BadLine{"repeat 3 tap Punch; wait forever", "line 2: 'forever' is not a number"},
        BadLine{"today 2026-02-30", "line 2: '2026-02-30' is not a date"},
        BadLine{"focus away", "line 2: 'focus' takes the form: focus off|on"}));

TEST(ScenarioScript, ReadsWalkingLookingAndTheNewConditions) {
    const auto parsed = parseScenario(R"(go startPoint4
go tag:Enemy within 20
face robber1
face robber1 within 2.5
until dead robber1 within 86400
expect alive hero
expect count Enemy <= 3
expect count tag:Enemy == 0
)");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 8u);
    // The tag: prefix is optional for count, and both spellings end up as the bare tag.
    EXPECT_EQ(parsed.steps[7].condition->subject, "Enemy");
    EXPECT_EQ(parsed.steps[0].kind, Step::Kind::Go);
    EXPECT_EQ(parsed.steps[0].a, "startPoint4");
    // A missing within is filled in by the parser, and the default differs by step: 60 s for go,
    // 30 s for until.
    EXPECT_EQ(parsed.steps[0].number, 60.0) << "go walks for 60 s unless told";
    EXPECT_EQ(parsed.steps[1].a, "tag:Enemy");
    EXPECT_EQ(parsed.steps[1].number, 20.0);
    EXPECT_EQ(parsed.steps[2].kind, Step::Kind::Face);
    EXPECT_EQ(parsed.steps[3].number, 2.5);
    EXPECT_EQ(parsed.steps[4].condition->kind, Condition::Kind::Dead);
    // The limit itself is accepted; the error cases refuse 86400.5.
    EXPECT_EQ(parsed.steps[4].number, 86400.0) << "a day is still allowed";
    EXPECT_EQ(parsed.steps[5].condition->kind, Condition::Kind::Alive);
    // The condition has to be dereferenced and is read here only on expect and until steps, which
    // are the ones that carry one.
    const Condition& count = *parsed.steps[6].condition;
    EXPECT_EQ(count.kind, Condition::Kind::Count);
    EXPECT_EQ(count.subject, "Enemy");
    EXPECT_EQ(count.op, app::Compare::LessEqual);
    EXPECT_EQ(count.value, 3.0);
}

TEST(ScenarioScript, SemicolonsSplitALineAndRepeatTakesTheRestOfIt) {
    const auto parsed = parseScenario(R"(tap Jump; wait 0.5;expect log "a; b"
repeat 12 tap Punch; wait 0.4   # twelve blows
wait 1; repeat 2 tap Kick; repeat 3 wait 0.1;
)");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 6u);
    EXPECT_EQ(parsed.steps[0].kind, Step::Kind::Tap);
    EXPECT_EQ(parsed.steps[0].source, "tap Jump");
    // No space is needed after a semicolon, and source holds just this step's own text, not the
    // whole line.
    EXPECT_EQ(parsed.steps[1].source, "wait 0.5");
    EXPECT_EQ(parsed.steps[2].condition->subject, "a; b") << "a quoted ';' is text";
    // Steps split from one line all keep that line's number, so a failure report points at the
    // right place in the script.
    EXPECT_EQ(parsed.steps[2].line, 1);

    const Step& punches = parsed.steps[3];
    EXPECT_EQ(punches.kind, Step::Kind::Repeat);
    EXPECT_EQ(punches.line, 2);
    EXPECT_EQ(punches.number, 12.0);
    // The source of a repeat runs to the end of the line, body included, but without the comment.
    // The runner prints this text when a round fails.
    EXPECT_EQ(punches.source, "repeat 12 tap Punch; wait 0.4");
    ASSERT_EQ(punches.body.size(), 2u);
    EXPECT_EQ(punches.body[0].kind, Step::Kind::Tap);
    EXPECT_EQ(punches.body[0].a, "Punch");
    EXPECT_EQ(punches.body[1].number, 0.4);

    // A repeat later on the line takes only what follows it, and repeats nest.
    EXPECT_EQ(parsed.steps[4].kind, Step::Kind::Wait);
    // Its body is the tap and the inner repeat; the wait before it on the same line stays a step
    // of its own.
    const Step& kicks = parsed.steps[5];
    ASSERT_EQ(kicks.body.size(), 2u);
    EXPECT_EQ(kicks.number, 2.0);
    EXPECT_EQ(kicks.body[1].kind, Step::Kind::Repeat);
    EXPECT_EQ(kicks.body[1].number, 3.0);
    // The semicolon that ends the line adds no empty step. A repeat with nothing but a semicolon
    // after its count is still an error.
    ASSERT_EQ(kicks.body[1].body.size(), 1u);
}

TEST(ScenarioScript, BlankLinesCommentsAndWindowsLineEnds) {
    // The carriage returns must be dropped, or the wait would be given "2\r", which is not a plain
    // number.
    const auto parsed = parseScenario("\r\n   # only a comment\r\nwait 2\r\n\r\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 1u);
    // Blank lines and comment lines are counted, so the number matches what an editor shows.
    EXPECT_EQ(parsed.steps[0].line, 3);
}

TEST(ScenarioScript, MessagesQuoteLongInputCut) {
    const std::string huge(100000, '7');
    const auto parsed = parseScenario("wait 1x" + huge + "\n");
    EXPECT_FALSE(parsed.ok());
    // The message has to stay short however long the input is, so it gives the size in place of
    // the full text: 1, x and 100000 sevens make 100002 bytes.
    EXPECT_LT(parsed.error.size(), 120u) << parsed.error;
    EXPECT_NE(parsed.error.find("(100002 bytes)"), std::string::npos) << parsed.error;
    // Text that is short enough comes back unchanged, with no byte count added.
    EXPECT_EQ(app::shortened("short"), "short");
}

TEST(ScenarioScript, ReadsTheTouchSteps) {
    // The second drag gives its time as a fourth word and the first leaves it out, so both forms
    // are covered.
    const auto parsed = parseScenario(
        "touch JumpButton\ndrag WalkJoystick 0 60\n"
        "drag WalkJoystick -20.5 0 1.5\nlift WalkJoystick\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 4u);
    EXPECT_EQ(parsed.steps[0].kind, Step::Kind::Touch);
    EXPECT_EQ(parsed.steps[0].a, "JumpButton");
    EXPECT_EQ(parsed.steps[1].kind, Step::Kind::Drag);
    // The two distances are read in the order across, then up or down: "0 60" puts 60 in dy, and
    // "-20.5 0" puts -20.5 in dx.
    EXPECT_EQ(parsed.steps[1].dy, 60.0);
    EXPECT_EQ(parsed.steps[1].number, 0.25) << "a quarter of a second unless told";
    EXPECT_EQ(parsed.steps[2].dx, -20.5);
    // For a drag, number holds how long the movement takes, not how far it goes.
    EXPECT_EQ(parsed.steps[2].number, 1.5);
    EXPECT_EQ(parsed.steps[3].kind, Step::Kind::Lift);
}
