// The soak itself, short: two minutes of game time in which the bot plays
// every mode and every kind of reload happens, with nothing leaking.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bot/RealGameFixture.h"
#include "platform/engine/Debug.h"
#include "soak/SoakRun.h"

namespace fps::test {
namespace {

class SoakTest : public RealGameFixture {};

TEST_F(SoakTest, TwoMinutesOfPlayLeakNothing) {
    SoakOptions o;
    o.gameSeconds = 120;
    // Losses every other match, early, so the short run still sees a full
    // lap of the modes and both reloads after a loss.
    o.lossEvery = 2;
    o.lossAfter = 1.0;
    std::ostringstream out;
    const SoakResult r = RunSoak(engine, o, out);
    const std::string text = out.str();

    EXPECT_TRUE(r.ok()) << text;
    EXPECT_EQ(r.errors, 0) << text;
    EXPECT_GE(r.gameTime, 120.0);
    // Every way of reloading a scene happened.
    for (const char* cause : {"after won, Next", "after won, Restart", "after won, Home", "after lost, Restart",
                              "after lost, Home"}) {
        EXPECT_NE(text.find(cause), std::string::npos) << cause << "\n" << text;
    }
    for (const char* kind : {"Gameplay compaign/", "Gameplay sniper/", "Gameplay zombie/", "Gameplay survival/"}) {
        EXPECT_NE(text.find(kind), std::string::npos) << kind << "\n" << text;
    }
    EXPECT_EQ(r.won + r.lost, r.matches);
    EXPECT_GT(r.won, 0);
    EXPECT_GT(r.lost, 0);
    EXPECT_EQ(r.timeouts, 0) << text;
    // The warm-up lap ended, so memory growth was checked too.
    EXPECT_GT(r.warmupBytes, 0u) << text;
    EXPECT_GT(r.endBytes, 0u);
    EXPECT_NE(text.find("soak summary"), std::string::npos);
}

TEST(SoakRun, RefusesAnEngineOnTheWallClock) {
    Engine engine;  // no manual clock
    std::ostringstream out;
    const SoakResult r = RunSoak(engine, SoakOptions{}, out);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures[0].find("manual clock"), std::string::npos);
    EXPECT_EQ(r.matches, 0);
    EXPECT_NE(out.str().find("FAIL "), std::string::npos);
}

}  // namespace
}  // namespace fps::test
