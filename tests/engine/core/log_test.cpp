// The log: a bounded tail in memory, every line in the file, one short line per message, and
// the terminal quiet below warnings unless asked.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(Log, TheTailStaysBoundedWhileTheFileKeepsEveryLine) {
    const fs::path file = fs::temp_directory_path() / ("log-test-" + std::to_string(::getpid()));
    {
        Log log(Log::Options{false, file.string(), false, 100});
        for (int i = 0; i < 1000; ++i) {
            log.info("line {}", i);
            ASSERT_LE(log.lines().size(), 200u);
        }
        EXPECT_GE(log.lines().size(), 100u);
        EXPECT_EQ(log.lines().back(), "line 999");
        EXPECT_EQ(log.written(), 1000u);
        EXPECT_TRUE(log.contains("line 950"));
        EXPECT_FALSE(log.contains("line 0")) << "old lines leave the tail";
    }
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line); ++count)
        ASSERT_EQ(line, "line " + std::to_string(count));
    EXPECT_EQ(count, 1000);
    fs::remove(file);
}

// A reader marks where it started and sees only what came after, also once the tail has
// dropped lines from before the mark.
TEST(Log, LinesSinceAMarkSurviveTheTailMoving) {
    Log log(Log::Options{false, {}, false, 10});
    log.info("ready");
    const auto mark = log.written();
    EXPECT_FALSE(log.containsSince(mark, "ready"));
    EXPECT_EQ(log.linesSince(mark), 0u);
    for (int i = 0; i < 25; ++i)
        log.info("tick {}", i);
    log.info("ready");
    EXPECT_TRUE(log.containsSince(mark, "ready"));
    EXPECT_TRUE(log.containsSince(mark, "tick 20"));
    EXPECT_FALSE(log.containsSince(log.written(), "ready"));
    EXPECT_LE(log.linesSince(mark), log.lines().size());
    EXPECT_EQ(log.linesSince(log.written() + 5), 0u);
}

TEST(Log, EveryMessageIsOneLineOfBoundedLength) {
    Log log;
    log.warn("first\nsecond\r\x1b[31m");
    log.warn(std::string(100000, 'x'));
    log.warn("caf\xc3\xa9 " + std::string(Log::kMaxLineBytes, '\xe2'));
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "first\\x0asecond\\x0d\\x1b[31m");
    EXPECT_LE(log.lines()[1].size(), Log::kMaxLineBytes + 40);
    EXPECT_NE(log.lines()[1].find("more bytes"), std::string::npos);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(Log, ClippedCutsAtACharacterAndEscapesControls) {
    EXPECT_EQ(clipped("short"), "short");
    EXPECT_EQ(clipped("a\tb", 10), "a\\x09b");
    EXPECT_EQ(clipped("abcdef", 3), "abc... (3 more bytes)");
    // "é" is two bytes: a cut inside it moves back before it.
    EXPECT_EQ(clipped("ab\xc3\xa9z", 3), "ab... (3 more bytes)");
    EXPECT_EQ(clipped("", 0), "");
}

TEST(Log, TheTerminalShowsWarningsAndErrorsUnlessVerbose) {
    for (bool verbose : {false, true}) {
        ::testing::internal::CaptureStderr();
        {
            Log log(Log::Options{true, {}, verbose});
            log.debug("debug line");
            log.info("info line");
            log.warn("warn line");
            log.error("error line");
            EXPECT_EQ(log.lines().size(), 4u) << "memory keeps every level";
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, verbose ? "debug line\ninfo line\nwarn line\nerror line\n"
                               : "warn line\nerror line\n");
    }
}

}  // namespace
}  // namespace engine
