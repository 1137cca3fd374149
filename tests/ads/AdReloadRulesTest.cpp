// When the controller asks the networks for a new ad, and when it must not:
// the main interstitial and the Vantor rewarded video are loaded again only
// when none is loaded, and AdMob-only play never reaches Vantor for a
// rewarded video.

#include "ads/AdsFixture.h"

namespace fps::test {
namespace {

using Net = Ad_Ids::AdsNetwork;

// Both AdMob rewarded units are made malformed before Build, so their loads fail and a Vantor
// video would be the remaining candidate. Three requests half a second apart then have to leave
// the screen empty, Vantor unstarted and the AdMob load count unchanged.
TEST_F(AdsFixture, AdmobOnlyNeverFallsBackToVantorForARewardedVideo) {
    ids.chooseAdsNetwork = Net::AdmobeOnly;
    ids.admobRewardedVideoId = "broken-rewarded-unit";
    ids.interstitialRewardedId = "broken-rewarded-interstitial-unit";
    Build();
    // Read after Build, so the load that set-up makes is part of the baseline and the last check
    // sees just what the three requests add.
    const int rewardedLoads = Sim().LoadRequests(ids.admobRewardedVideoId);
    for (int i = 0; i < 3; ++i) {
        call->ShowAdmob_VantorRewarded();
        StepFor(0.5);
    }
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(Sim().InitializeCalls("Vantor"), 0) << "Vantor is not even started";
    EXPECT_EQ(Sim().LoadRequests(ids.vantorRewardedString), 0);
    EXPECT_EQ(Sim().Shows(ids.vantorRewardedString), 0);
    EXPECT_EQ(Sim().LoadRequests(ids.admobRewardedVideoId), rewardedLoads) << "nothing was shown, nothing reloads";
}

struct MainCase {
    const char* name;
    bool brokenUnit;  // its loads fail, so it is never loaded
    int loadsAdded;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failures
    // instead of the bytes of the struct.
    friend void PrintTo(const MainCase& c, std::ostream* os) { *os << c.name; }
};

class MainInterstitialReload : public AdsFixture, public ::testing::WithParamInterface<MainCase> {};

TEST_P(MainInterstitialReload, LoadsAgainOnlyWhenNoneIsLoaded) {
    const MainCase& c = GetParam();
    // The identifier has to change before Build, because set-up is what loads the main
    // interstitial.
    if (c.brokenUnit) ids.interstitialMainId = "broken-main-unit";
    Build();
    // Confirms that set-up reached the state the case is named after. Without it, "NotLoaded"
    // could pass with its one added load for the wrong reason.
    ASSERT_EQ(controller->isInterstitialMainLoaded.load(), !c.brokenUnit);
    const int before = Sim().LoadRequests(ids.interstitialMainId);
    controller->RequestInterstitialMain();
    Step();
    EXPECT_EQ(Sim().LoadRequests(ids.interstitialMainId) - before, c.loadsAdded);
}

INSTANTIATE_TEST_SUITE_P(Ads, MainInterstitialReload,
                         ::testing::Values(MainCase{"Loaded", false, 0}, MainCase{"NotLoaded", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GrantCase {
    const char* name;
    Net network;
    bool vantorFills;
    int vantorLoadsAdded;
    friend void PrintTo(const GrantCase& c, std::ostream* os) { *os << c.name; }
};

class VantorRewardedReload : public AdsFixture, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(VantorRewardedReload, AfterAGrantLoadsAgainOnlyWhenNoneIsLoaded) {
    const GrantCase& c = GetParam();
    ids.chooseAdsNetwork = c.network;
    // A fill rate of 0 makes the Vantor loads fail. The "AdmobOnly" case also uses it, though
    // there the flag stays false because set-up does not load Vantor.
    sim.vantor.fillRate = c.vantorFills ? 1 : 0;
    Build();
    ASSERT_EQ(controller->_isVantorRewardedLoaded.load(), c.vantorFills);
    const int before = Sim().LoadRequests(ids.vantorRewardedString);
    ApplicationController::_RewardTriggerValue = static_cast<int>(RewardTriggers::FreeCash);
    // The grant is called directly, with no ad shown, so the loaded flag still has its value from
    // set-up: true adds 0 loads, false adds 1, except in AdMob-only play, which adds 0.
    controller->OnCompleteRewarded();
    Step();
    EXPECT_EQ(Sim().LoadRequests(ids.vantorRewardedString) - before, c.vantorLoadsAdded);
}

INSTANTIATE_TEST_SUITE_P(Ads, VantorRewardedReload,
                         ::testing::Values(GrantCase{"BothLoaded", Net::BothAdmobVantor, true, 0},
                                           GrantCase{"BothNotLoaded", Net::BothAdmobVantor, false, 1},
                                           GrantCase{"VantorOnlyLoaded", Net::VantorOnly, true, 0},
                                           GrantCase{"VantorOnlyNotLoaded", Net::VantorOnly, false, 1},
                                           GrantCase{"AdmobOnly", Net::AdmobeOnly, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
