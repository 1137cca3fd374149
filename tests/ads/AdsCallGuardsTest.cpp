// The guards of every AdsCall entry point: online, and for most ads "ads
// allowed" (no "DoNotShowAds" key). The AdsCall is made before the
// controller, so whether an entry point fetched the controller shows; the
// controller's log (showDebugs) shows whether it forwarded.

#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace fps::test {
namespace {

// The values index kConditionNames, so the two lists must keep the same order.
enum class Condition { Offline, OnlineAdsRemoved, Online };
constexpr const char* kConditionNames[] = {"Offline", "AdsRemoved", "Online"};
void PrintTo(Condition c, std::ostream* os) { *os << kConditionNames[static_cast<int>(c)]; }

struct GuardCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing and
    // convert to it.
    void (*entry)(AdsCall&);
    /// Whether the controller is fetched in each condition.
    bool fetchOffline, fetchAdsRemoved, fetchOnline;
    /// Written by the controller when the entry point forwards; null when it never does.
    const char* forwardMarker;
    friend void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }
};

// Each row reads: fetched when offline, when online with ads removed, and when online.
// HideSmallBanner has false, true, true because hiding is still wanted after ads are removed,
// while ShowSmallBanner has false, false, true. The last three rows expect no fetch in any
// condition.
const GuardCase kGuards[] = {
    {"ShowSmallBanner", [](AdsCall& a) { a.ShowSmallBanner(); }, false, false, true, nullptr},
    {"ShowLargeBanner", [](AdsCall& a) { a.ShowLargeBanner(); }, false, false, true, nullptr},
    {"HideSmallBanner", [](AdsCall& a) { a.HideSmallBanner(); }, false, true, true, nullptr},
    {"HideLargeBanner", [](AdsCall& a) { a.HideLargeBanner(); }, false, true, true, nullptr},
    {"ShowShuffleVantor_AdmobInterstitial", [](AdsCall& a) { a.ShowShuffleVantor_AdmobInterstitial(); }, false, false, true,
     "<color=green>Calling :- Show Interstitial Shuffle </color>"},
    {"ShowAdmobeInterstitialMainMenu", [](AdsCall& a) { a.ShowAdmobeInterstitialMainMenu(); }, false, false, true,
     "<color=green>Calling :- Request interstitial  </color>"},
    {"ShowAdmobeInterstitialAdGamePlay", [](AdsCall& a) { a.ShowAdmobeInterstitialAdGamePlay(); }, false, false, true,
     "<color=green>Calling :- Show AdMob Interstitial </color>"},
    {"ShowVantorVideo", [](AdsCall& a) { a.ShowVantorVideo(); }, false, false, true, "<color=green> ShowVantorVideo </color>"},
    {"ShowAdmob_VantorRewarded", [](AdsCall& a) { a.ShowAdmob_VantorRewarded(); }, false, true, true,
     "<color=green>Calling :-  Vantor + Admob Rewarded  </color>"},
    {"ShowAppOpenAd", [](AdsCall& a) { a.ShowAppOpenAd(); }, false, true, true, " IsAdAvailable"},
    {"ShowAdmobRewardedAd", [](AdsCall& a) { a.ShowAdmobRewardedAd(); }, false, false, false, nullptr},
    {"ShowAdmobRewardedInterstitialAd", [](AdsCall& a) { a.ShowAdmobRewardedInterstitialAd(); }, false, false, false, nullptr},
    {"ShowVantorRewardedAd", [](AdsCall& a) { a.ShowVantorRewardedAd(); }, false, false, false, nullptr},
};

class AdsCallGuards : public AdsFixture, public ::testing::WithParamInterface<std::tuple<GuardCase, Condition>> {};

// Runs 13 entry points under 3 conditions, 39 cases in all. Whether the guard let the call through
// is read from two traces: the controller pointer held by the AdsCall and the controller's log.
TEST_P(AdsCallGuards, FetchAndForwardOnlyWhenTheGuardPasses) {
    const GuardCase c = std::get<0>(GetParam());
    const Condition condition = std::get<1>(GetParam());
    AddStateAndEvents();
    // An AdsCall fetches the controller when it is created, so it has to come first here. Made
    // after the controller, it would already hold the pointer and a later fetch could not be seen.
    call = AddAdsCall();
    ASSERT_EQ(call->adsController(), nullptr) << "no controller exists yet";
    AddController();
    // Long enough to get past the 0.5 s wait before the controller's set-up, so set-up messages
    // and work do not mix with the call under test.
    StepFor(1.5);
    ASSERT_EQ(call->adsController(), nullptr) << "set-up must not fill the AdsCall's controller";

    // The condition is applied after set-up, so the controller was prepared online with ads
    // allowed in every case and the differences come from the entry point alone.
    if (condition == Condition::Offline) Application::SetInternetReachabilityOverride(Reachability::NotReachable);
    if (condition == Condition::OnlineAdsRemoved) PlayerPrefs::SetString("DoNotShowAds", "Unlocked");
    const bool expectFetch = condition == Condition::Offline          ? c.fetchOffline
                             : condition == Condition::OnlineAdsRemoved ? c.fetchAdsRemoved
                                                                        : c.fetchOnline;
    // Capturing starts right before the call. Some markers, such as the one for requesting an
    // interstitial, can also be logged during set-up and would otherwise count as forwarded.
    Debug::Capture log;
    c.entry(*call);

    EXPECT_EQ(call->adsController() != nullptr, expectFetch);
    if (c.forwardMarker) {
        // A row with a marker must log it in exactly those conditions in which it fetches:
        // ShowAppOpenAd does so with ads removed, but not offline.
        EXPECT_EQ(log.Contains(c.forwardMarker), expectFetch) << c.forwardMarker;
    } else {
        // This also applies where the controller is fetched: HideSmallBanner online refreshes the
        // pointer and still leaves no green log line.
        EXPECT_EQ(log.Count("<color=green>"), 0) << "the controller is not called";
    }
    Step();
    for (AdBannerOverlay* b : Sim().banners()) EXPECT_FALSE(b->visible()) << "no banner entry point shows one";
}

// Gives names such as "ShowSmallBanner_Offline". GoogleTest needs them unique within the suite and
// made of letters, digits and underscores.
std::string GuardName(const ::testing::TestParamInfo<std::tuple<GuardCase, Condition>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + kConditionNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, AdsCallGuards,
                         ::testing::Combine(::testing::ValuesIn(kGuards),
                                            ::testing::Values(Condition::Offline, Condition::OnlineAdsRemoved,
                                                              Condition::Online)),
                         GuardName);

// The same AdsCall is used offline and then online. The fetch on the second call shows that the
// null after the first came from the guard and not from a controller that could not be found.
TEST_F(AdsFixture, HideSmallBannerOfflineDoesNotRefreshTheController) {
    AddStateAndEvents();
    call = AddAdsCall();
    AddController();
    Application::SetInternetReachabilityOverride(Reachability::NotReachable);
    call->HideSmallBanner();
    EXPECT_EQ(call->adsController(), nullptr);
    Application::SetInternetReachabilityOverride(Reachability::ReachableViaCarrierDataNetwork);
    call->HideSmallBanner();
    EXPECT_EQ(call->adsController(), controller) << "carrier data counts as online";
}

// The first AdsCall is still alive when the second is destroyed, yet Instance does not go back to
// it. Code that uses Instance has to handle null even while an AdsCall exists in the scene.
TEST_F(AdsFixture, AdsCallInstanceIsTheLastCreatedWhileItLives) {
    AddStateAndEvents();
    AddController();
    AdsCall* first = AddAdsCall();
    EXPECT_EQ(AdsCall::Instance(), first);
    EXPECT_EQ(first->adsController(), controller) << "fetched when created";
    AdsCall* second = AddAdsCall();
    EXPECT_EQ(AdsCall::Instance(), second);
    Destroy(second->gameObject());
    Step();
    EXPECT_EQ(AdsCall::Instance(), nullptr) << "no lookup: callers skip their ad calls";
}

}  // namespace
}  // namespace fps::test
