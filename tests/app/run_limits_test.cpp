// Time and count options the run loop cannot honour are refused before anything starts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/run_loop.h"
#include "app_runner.h"

using app::testing::lineCount;
using app::testing::runApp;

TEST(RunLimits, OptionsBeyondWhatTheLoopCountsAreRefusedInOneShortLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds", "nan"},     {"--seconds", "inf"},   {"--seconds", "-inf"},
        {"--seconds", "1e300"},   {"--seconds", "1e400"}, {"--seconds", "-1"},
        {"--seconds", "2e9"},     {"--seconds", "5s"},    {"--frames", "99999999999999999999"},
        {"--frames", "-1"},       {"--frames", "1.5"},    {"--frames", "2000000000000"},
        {"--fixed-dt", "nan"},    {"--fixed-dt", "inf"},  {"--fixed-dt", "0"},
        {"--fixed-dt", "1e-400"}, {"--fixed-dt", "2"},    {"--seconds", std::string(5000, '9')},
    };
    // Taken by value because the next line puts --headless in front of the pair; after that
    // args[1] is the option and args[2] its value.
    for (auto args : bad) {
        args.insert(args.begin(), "--headless");
        const auto r = runApp(args);
        EXPECT_EQ(r.code, 2) << args[1] << " " << args[2];
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        // The value of 5000 nines is the hard case for this bound: the message can quote such
        // input only in part.
        EXPECT_LT(r.err.size(), 200u) << r.err;
    }
}

// Results beyond the range of long stop at kMax, while NaN and negative times give 0. A part frame
// is not simply cut off: 0.01 s at 1/60 s a frame is 0.6 of a frame and must give 1. The 1e9 s
// case gives 10^13 frames, so long has to be 64 bits wide here.
TEST(RunLimits, FramesInRoundsAndNeverOverflows) {
    constexpr long kMax = std::numeric_limits<long>::max();
    const struct {
        double seconds, frameTime;
        long frames;
    } cases[] = {
        {2, 1.0 / 60, 120},  {0, 1.0 / 60, 0},
        {0.01, 1.0 / 60, 1}, {1e9, 1e-4, 10'000'000'000'000},
        {1e300, 1e-4, kMax}, {std::nan(""), 1.0 / 60, 0},
        {-5, 1.0 / 60, 0},   {std::numeric_limits<double>::infinity(), 1.0 / 60, kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::framesIn(c.seconds, c.frameTime), c.frames) << c.seconds;
}
