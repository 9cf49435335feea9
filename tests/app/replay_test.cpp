// Recording a run and playing it back: the same end state, or one clear line saying why not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/replay_file.h"
#include "app_runner.h"
#include "scenes/data_files.h"

namespace fs = std::filesystem;
using app::testing::lineCount;

namespace {

// Records headless runs of scenario scripts, plays the recordings back in fresh processes, and
// checks the exit code and the single line printed when something is off. Status 0 means the
// recorded end was reached, 1 that the replay ran but came out differently, and 2 that it was
// refused. Several tests record a good run first and then edit its text, so that one change
// explains the result. The last test starts no process: it sends hand-made entries through the
// formatter and the parser and compares both ends.
struct ChildResult {
    int code;
    std::string output;  // stdout and stderr together
};

// Each run in a fresh process, as a player starts the game: class-wide game values never
// leak from the recording into the replay.
ChildResult runInChild(std::vector<std::string> args) {
    const auto r = app::testing::runAppInChild(std::move(args));
    return {r.code, r.out};
}

// Binary mode keeps the bytes as they are. A missing file gives an empty string, which the replay
// parser turns down, so a recording that was never written still fails the test.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content, which lets the loops below reuse one file name, and closes the
// file before the next child process reads it.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The scenarios are found from the game's data folder: its parent also holds tests/scenarios.
fs::path scenarioFile(const std::string& name) {
    return scenes::dataRoot().parent_path() / "tests" / "scenarios" / (name + ".txt");
}

class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("superhero_replay_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays the scenario with the seed, recording it; the recording's text.
    std::string record(const std::string& scenario, const std::string& seed) {
        // The store lives as long as the test, so a second recording in the same test starts from
        // the prefs the first one left.
        const auto r =
            runInChild({"--headless", "--scenario", scenarioFile(scenario).string(), "--seed", seed,
                        "--prefs", (dir / "prefs.sqlite").string(), "--events",
                        (dir / "events.jsonl").string(), "--record", replayPath().string()});
        // Not an ASSERT, because gtest's fatal checks work only in functions returning void. After
        // a failure the caller still gets whatever text was written.
        EXPECT_EQ(r.code, 0) << r.output;
        return readFile(replayPath());
    }
    // Passes nothing but the file: the seed, the scene, the date and the starting prefs have their
    // place in the recording's own header.
    ChildResult replay(const fs::path& file) {
        return runInChild({"--headless", "--replay", file.string()});
    }
    fs::path replayPath() const { return dir / "run.replay"; }

    fs::path dir;
};

TEST_F(Replay, CareerAndFreeRoamMissionsReplayToTheRecordedEndOnTwoSeeds) {
    const struct {
        const char* scenario;
        const char* seed;
        const char* scene;
    } cases[] = {
        {"career_level3_pet_rescue", "1", "CareerMode"},
        {"career_level3_pet_rescue", "977", "CareerMode"},
        {"freeroam_phone_call_after_second", "1", "FreeMode"},
        {"freeroam_phone_call_after_second", "4242", "FreeMode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " seed " + c.seed);
        const std::string text = record(c.scenario, c.seed);
        const app::ParsedReplay parsed = app::parseReplay(text);
        // The digest checked below means nothing if parsing failed, so the test stops here.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // The mission was really played: the hero stands somewhere, prefs were written.
        EXPECT_EQ(parsed.end.digest.scene, c.scene);
        EXPECT_TRUE(parsed.end.digest.hero.has_value());
        EXPECT_GT(parsed.end.digest.prefCount, 0u);
        EXPECT_GT(parsed.end.digest.eventCount, 0u);
        // Guards against a nearly empty recording, which would replay correctly without proving
        // much.
        EXPECT_GT(parsed.entries.size(), 100u);
        const auto r = replay(replayPath());
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("Replay reached the recorded end state"), std::string::npos)
            << r.output;
    }
}

TEST_F(Replay, FrontEndRunsWithScriptedDatesAndSlowFramesReplayToo) {
    // The daily reward reads the date the script changes; the quality check the frame time
    // the script forces: both are part of the recording.
    for (const char* scenario : {"frontend_daily_reward", "settings_slow_frames_resolution"}) {
        SCOPED_TRACE(scenario);
        // Each scenario brings something other than key presses into the run, and a replay that
        // took the date or the frame time from the machine could end differently.
        const app::ParsedReplay parsed = app::parseReplay(record(scenario, "3"));
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_GT(parsed.end.digest.prefCount, 0u);
        const auto r = replay(replayPath());
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

TEST_F(Replay, AReplayWhoseInputsWereChangedSaysItEndedElsewhere) {
    // An unchanged copy of this scenario and seed replays with status 0 in the first test, so the
    // edit below accounts for the difference.
    const std::string text = record("career_level3_pet_rescue", "1");
    // Drop the walking stick's pushes: the hero no longer gets where the recording went.
    std::istringstream in(text);
    std::string line, changed;
    int dropped = 0;
    while (std::getline(in, line)) {
        // The spaces on both sides match the entry's kind as a whole word, not as part of a longer
        // name.
        const bool push =
            line.find(" stick ") != std::string::npos || line.find(" axis ") != std::string::npos;
        // Only the first 400 pushes are dropped. Everything else stays in order, so the file still
        // parses and the run itself has to notice the change.
        if (push && dropped < 400) {
            ++dropped;
            continue;
        }
        // getline strips the line end, so it is put back.
        changed += line + "\n";
    }
    // If nothing matched, the file would be unchanged and the checks below would be testing an
    // ordinary replay.
    ASSERT_GT(dropped, 0);
    writeFile(dir / "changed.replay", changed);
    const auto r = replay(dir / "changed.replay");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(lineCount(r.output), 1) << r.output;
    // Either message will do: the difference may show during the run or only when the end states
    // are compared.
    EXPECT_TRUE(r.output.find("ended apart from the recording") != std::string::npos ||
                r.output.find("went astray") != std::string::npos)
        << r.output;
}

TEST_F(Replay, OtherBuildOrOtherDataIsOneLineWithStatusTwo) {
    const std::string text = record("career_statement_and_start", "1");
    const struct {
        const char* from;
        const char* to;
        const char* says;
    } cases[] = {
        {"build ", "build 0.0.0-old\nignored ", "was recorded by superhero 0.0.0-old"},
        {"data ", "data 0000000000000000\nignored ", "other game data"},
    };
    for (const auto& c : cases) {
        // Starts from the good text each time, so every case carries a single altered line.
        std::string changed = text;
        // The leading newline ties the match to the start of a line, so the same word inside
        // another line is not hit.
        const auto at = changed.find(std::string("\n") + c.from);
        ASSERT_NE(at, std::string::npos);
        // Replace the whole line.
        const auto eol = changed.find('\n', at + 1);
        // The match sits on the newline before the line, hence the + 1. With "\nbuild 1.2\n" it is
        // at 0 and the line end at 10, so 10 - 0 - 1 = 9 characters go, which is "build 1.2". Only
        // the replacement's text before its own newline is put in, so the number of lines stays
        // the same.
        changed.replace(at + 1, eol - at - 1,
                        std::string(c.to).substr(0, std::string(c.to).find('\n')));
        writeFile(dir / "other.replay", changed);
        const auto r = replay(dir / "other.replay");
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_EQ(lineCount(r.output), 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST_F(Replay, ReplayRefusesOptionsThatWouldChangeTheRun) {
    const std::string text = record("career_statement_and_start", "1");
    // Each option is tried alone beside a good recording, so the refusal can only come from that
    // option.
    for (std::vector<std::string> extra : {std::vector<std::string>{"--seed", "2"},
                                           {"--scene", "FreeMode"},
                                           {"--frames", "10"},
                                           {"--record", (dir / "again.replay").string()}}) {
        std::vector<std::string> args = {"--headless", "--replay", replayPath().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runInChild(args);
        EXPECT_EQ(r.code, 2) << extra[0] << ": " << r.output;
        EXPECT_EQ(lineCount(r.output), 1) << r.output;
    }
}

TEST_F(Replay, ARecordingThatCannotBeWrittenStopsBeforeTheRun) {
    // The parent folder does not exist, so the file cannot be created. The single line of output
    // also shows that nothing else was printed before the stop.
    const auto r =
        runInChild({"--headless", "--frames", "5", "--prefs", (dir / "prefs.sqlite").string(),
                    "--record", (dir / "no such folder" / "run.replay").string()});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_EQ(lineCount(r.output), 1) << r.output;
    EXPECT_NE(r.output.find("cannot write the replay file"), std::string::npos) << r.output;
}

TEST_F(Replay, MalformedFilesAreOneLineNeverACrash) {
    const std::string good = record("career_statement_and_start", "1");
    // The header of a real recording up to and including its "start" line; 6 is the length of
    // "start\n". Cases built on it have a valid beginning, so the fault lies in the lines added
    // after it.
    const std::string head = good.substr(0, good.find("start\n") + 6);
    // Some faults lie in the order of lines rather than in one value: frame 12 after frame 30 goes
    // backwards, and frame 50 lies beyond an end at 40. Each text is paired with a piece of the
    // message it must cause, so being refused for another reason fails the test.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "empty"},
        {"hello\n", "not a superhero replay"},
        {"superhero-replay 99\n", "format 99"},
        {head.substr(0, head.find("seed")), "ends before its 'start'"},
        {good.substr(0, good.find("end ")), "cut short"},
        {head + "12 key down NotAKey\nend 20\n", "not a valid key value"},
        {head + "12 touch down 1 nan 3\nend 20\n", "not a valid touch value"},
        {head + "12 press a%Zb\nend 20\n", "not a valid press value"},
        {head + "30 wheel 1\n12 wheel 1\nend 40\n", "frames go backwards"},
        {head + "50 wheel 1\nend 40\n", "after the last frame"},
        {head + "-5 wheel 1\nend 40\n", "neither a frame number"},
        {head + "5 frame-time 0\nend 40\n", "frame-time"},
        {head + "end 40\nend-scene X\n", "no 'end-hero'"},
        {std::string("superhero-replay 1\nseed 1\nseed 2\n"), "given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        writeFile(dir / "bad.replay", c.text);
        const auto r = replay(dir / "bad.replay");
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_EQ(lineCount(r.output), 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST(ReplayFile, EveryKindOfEntryReadsBackAsWritten) {
    using engine::input::InputEvent;
    using K = app::ReplayEntry::Kind;
    app::ReplayStart start;
    start.build = "1.2.3";
    start.dataHash = "0123456789abcdef";
    // The largest 64-bit unsigned value, which would not survive being read as a signed number or
    // through a double.
    start.seed = 18446744073709551615ull;
    start.scene = "Career Mode";
    // A thirtieth has no exact binary or short decimal form, and the comparison below is exact, so
    // the text must hold enough digits to restore the same double.
    start.frameTime = 1.0 / 30;
    start.reportedFrameTime = 1.0 / 20;
    start.today = {2024, 2, 29};
    // Spaces, a tab, a percent sign and an empty key would all break a plain space-separated line
    // unless the writer escapes them.
    start.prefs = {{"odd key%with\tbytes", -7}, {"", 2147483647}};
    std::vector<app::ReplayEntry> entries;
    // Numbers each entry by its position, so the frames run from 0 to 19: never backwards, and all
    // before the end at 99, as the parser demands.
    auto add = [&](K kind, auto&& fill) {
        app::ReplayEntry e;
        e.frame = static_cast<std::int64_t>(entries.size());
        e.kind = kind;
        fill(e);
        entries.push_back(e);
    };
    // Neither number is exact in binary, so rounding in the text would show up.
    const engine::Vec2 p{0.1f, 719.9f};
    for (const InputEvent& ev :
         {InputEvent::keyDown(engine::input::Key::LeftShift),
          InputEvent::mouseUp(engine::input::MouseButton::Right, p), InputEvent::mouseMove(p),
          InputEvent::mouseWheel(-1.5f), InputEvent::touch(InputEvent::Type::TouchCancel, -3, p),
          InputEvent::padAxis(engine::input::GamepadAxis::TriggerLeft, 0.3f),
          InputEvent::padButton(engine::input::GamepadButton::DPadLeft, true),
          InputEvent::focus(false)})
        add(K::Device, [&](app::ReplayEntry& e) { e.event = ev; });
    add(K::ScriptAxis, [](app::ReplayEntry& e) { e.name = "Mouse ScrollWheel"; });
    add(K::ScriptAxis, [](app::ReplayEntry& e) { e.name = "Horizontal", e.value = -0.25; });
    add(K::JoystickAxis, [](app::ReplayEntry& e) { e.name = "HorizontalJoystick", e.value = 1; });
    add(K::JoystickButton, [](app::ReplayEntry& e) { e.name = "Jump", e.down = true; });
    add(K::TouchAxis, [](app::ReplayEntry& e) { e.name = "Mouse ScrollWheel", e.value = 2; });
    add(K::Press, [](app::ReplayEntry& e) { e.name = "gameCanvas/pause Btn"; });
    // The smallest int, written as a subtraction because 2147483648 by itself does not fit an int.
    add(K::Pref, [](app::ReplayEntry& e) { e.name = "Coins", e.number = -2147483647 - 1; });
    add(K::Today, [](app::ReplayEntry& e) { e.date = {1999, 12, 31}; });
    add(K::Place, [](app::ReplayEntry& e) { e.name = "hero", e.other = "tag:Respawn"; });
    add(K::Scene, [](app::ReplayEntry& e) { e.name = "FreeMode"; });
    add(K::FrameTime, [](app::ReplayEntry& e) { e.value = 0.0123; });
    add(K::ReportedFrameTime, [](app::ReplayEntry& e) { e.value = 0.05; });
    app::ReplayEnd end;
    end.frames = 99;
    // 1e-30 would turn into 0 if written with a fixed number of decimals, and the first hash keeps
    // its leading zeros only if it is handled as text.
    end.digest = {"Free Mode", std::array<float, 3>{1.5f, -0.f, 1e-30f},
                  3,           "00000000000000ff",
                  2,           "ffffffffffffffff"};

    std::string text = app::formatReplayStart(start);
    for (const auto& e : entries)
        text += app::formatReplayEntry(e);
    text += app::formatReplayEnd(end);
    const app::ParsedReplay back = app::parseReplay(text);
    ASSERT_TRUE(back.ok()) << back.error << "\n" << text;
    EXPECT_EQ(back.start.seed, start.seed);
    EXPECT_EQ(back.start.scene, start.scene);
    EXPECT_EQ(back.start.frameTime, start.frameTime);
    EXPECT_EQ(back.start.today, start.today);
    EXPECT_EQ(back.start.reportedFrameTime, start.reportedFrameTime);
    EXPECT_EQ(back.start.prefs, start.prefs);
    EXPECT_EQ(back.end.frames, 99);
    EXPECT_EQ(back.end.digest, end.digest);
    // The loop below indexes both lists by the same position, so a differing length has to stop
    // the test first.
    ASSERT_EQ(back.entries.size(), entries.size());
    // Written again, every entry is the same line: nothing was lost or rounded.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(app::formatReplayEntry(back.entries[i]), app::formatReplayEntry(entries[i]));
}

}  // namespace
