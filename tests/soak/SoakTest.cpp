// The soak itself, short: two minutes of game time in which the bot plays
// every mode and every kind of reload happens, with nothing leaking; and a
// minute of it with the ad networks started, as `--soak S --ads` runs it (the
// networks' callbacks arrive on their own threads while the bot plays, every
// transition asks for an interstitial that closes itself, and the banners the
// networks keep across scene loads are no leak). That one runs under
// ThreadSanitizer too.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ads/AdSimulation.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "bot/RealGameFixture.h"
#include "platform/device/Application.h"
#include "platform/engine/Debug.h"
#include "soak/SoakRun.h"

namespace fps::test {
namespace {

class SoakTest : public RealGameFixture {
protected:
    /// A soak of `seconds` of game time with `ads` (null: none); its printout goes to `text`.
    SoakResult ShortSoak(double seconds, std::string& text, std::shared_ptr<const AdsSetup> ads = nullptr) {
        SoakOptions o;
        o.gameSeconds = seconds;
        // Losses every other match, early, so the short run still sees a full
        // lap of the modes and both reloads after a loss.
        o.lossEvery = 2;
        o.lossAfter = 1.0;
        o.ads = std::move(ads);
        std::ostringstream out;
        const SoakResult r = RunSoak(engine, o, out);
        text = out.str();
        EXPECT_TRUE(r.ok()) << text;
        EXPECT_EQ(r.errors, 0) << text;
        EXPECT_GE(r.gameTime, seconds);
        return r;
    }
};

TEST_F(SoakTest, TwoMinutesOfPlayLeakNothing) {
    std::string text;
    const SoakResult r = ShortSoak(120, text);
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

TEST_F(SoakTest, AMinuteOfPlayWithTheAdNetworksLeaksNothing) {
    Application::ResetForTests();
    Application::SetInternetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    AdsSetupLoadResult loaded = LoadAdsSetup();
    ASSERT_TRUE(loaded.errors.empty());
    auto ads = std::make_shared<AdsSetup>(loaded.setup);
    ads->simulation.callbackThreads = 4;
    ads->simulation.waitForCallbacks = false;
    ads->simulation.autoCloseSeconds = 1;
    std::string text;
    const SoakResult r = ShortSoak(60, text, ads);
    EXPECT_GT(r.won, 0);
    EXPECT_GT(r.lost, 0);
    AdsController* controller = AdsController::Instance();
    ASSERT_NE(controller, nullptr) << "the splash started the networks";
    AdSimulation& sim = *controller->networks().simulation;
    EXPECT_EQ(sim.InitializeCalls("AdMob"), 1);
    EXPECT_GT(sim.LoadRequests(ads->ids.interstitialMainId), 0);
    EXPECT_GT(sim.Shows(ads->ids.interstitialGameId) + sim.Shows(ads->ids.interstitialMainId) +
                  sim.Shows(ads->ids.vantorInterstitialVideoString),
              0)
        << "interstitials showed at the transitions and closed themselves\n"
        << text;
    EXPECT_NE(text.find("ad screens"), std::string::npos) << "the banners are counted apart\n" << text;
    Application::ResetForTests();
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
