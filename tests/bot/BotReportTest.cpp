// The bot's match summary: the frame costs' median and 99th percentile.

#include <gtest/gtest.h>

#include <sstream>

#include "bot/BotReport.h"

namespace fps {
namespace {

TEST(BotReportTest, FramePercentilesAreNearestRanksOfTheFramesPlayed) {
    BotReport r;
    EXPECT_EQ(r.FramePercentile(0.5), 0.0);
    // 1 ms .. 100 ms, shuffled, and one spike.
    for (int i = 0; i < 100; ++i) r.AddFrame(((i * 37) % 100 + 1) / 1000.0);
    EXPECT_NEAR(r.FramePercentile(0.5), 51.0, 1e-3);
    EXPECT_NEAR(r.FramePercentile(0.99), 99.0, 1e-3);
    EXPECT_NEAR(r.FramePercentile(1.0), 100.0, 1e-3);
    EXPECT_NEAR(r.FramePercentile(0.0), 1.0, 1e-3);
    std::ostringstream out;
    r.Print(out);
    EXPECT_NE(out.str().find("frame cost median 51.000 ms, p99 99.000 ms"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace fps
