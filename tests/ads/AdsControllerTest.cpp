// The ad controller: the network choice at set-up, the show priorities and
// their fallbacks between the networks, the lazy set-up after starting
// offline, the app-open ad, the reward hand-over from the SDK threads, and
// the guards around refused SDK calls.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "AdsFixture.h"

namespace fps::test {
namespace {

using Net = Ad_Ids::AdsNetwork;

// ---------------------------------------------------------------- network choice

struct ChoiceCase {
    const char* name;
    Net network;
    /// "DoNotShowAds" = "Unlocked" before the game starts (the remove-ads reward).
    bool adsRemovedBefore;
    // Which of the three PlayerPrefs keys must exist once set-up has finished. Later requests are
    // routed by these keys.
    bool keyDoNotShowAds, keyOnlyVantor, keyAdmobOnly;
    int admobInits, vantorInits;
    /// Loads at set-up: main, game, medium rectangle, app-open, rewarded video, rewarded interstitial.
    int main, game, large, appOpen, rewarded, rewardedInterstitial;
    /// Vantor placements loaded after its set-up.
    int vantorVideo, vantorRewarded;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

// DoNotShowAds still starts AdMob and loads the rewarded video and the rewarded interstitial, so
// the ads a player asks for remain. Removing ads beforehand turns the "Both" choice into the same
// counts: the main, game, medium rectangle, app-open and Vantor loads all drop from 1 to 0.
const ChoiceCase kChoices[] = {
    {"Both", Net::BothAdmobVantor, false, false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {"AdmobOnly", Net::AdmobeOnly, false, false, false, true, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0},
    {"VantorOnly", Net::VantorOnly, false, false, true, false, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1},
    {"DoNotShowAds", Net::DoNotShowAds, false, true, false, false, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0},
    {"BothAfterRemoveAds", Net::BothAdmobVantor, true, true, false, false, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0},
};

class NetworkChoice : public AdsFixture, public ::testing::WithParamInterface<ChoiceCase> {};

// Runs set-up once for each choice and reads the outcome from three places: the keys written, the
// counters of the simulated SDKs and the controller's own loaded flags.
TEST_P(NetworkChoice, SetUpPreparesTheChosenNetworksAndRemembersTheChoice) {
    const ChoiceCase& c = GetParam();
    ids.chooseAdsNetwork = c.network;
    // Switched on for every case, so an app-open count of 0 comes from the network choice and not
    // from the setting.
    ids.AdmobOpenAppAD = true;
    // Has to be written before the controller starts, because set-up reads it to decide what to
    // load.
    if (c.adsRemovedBefore) PlayerPrefs::SetString("DoNotShowAds", "Unlocked");
    Build(false);
    // Stops short of the 0.5 s wait, when neither network may have been started. The 1.5 s that
    // follow take the clock to 1.9 s, past set-up and the loads it begins.
    StepFor(0.4);
    EXPECT_EQ(Sim().InitializeCalls("AdMob") + Sim().InitializeCalls("Vantor"), 0) << "set-up waits 0.5 s";
    StepFor(1.5);

    EXPECT_EQ(PlayerPrefs::HasKey("DoNotShowAds"), c.keyDoNotShowAds);
    EXPECT_EQ(PlayerPrefs::HasKey("OnlyVantorADs"), c.keyOnlyVantor);
    EXPECT_EQ(PlayerPrefs::HasKey("AdmobAdsOnly"), c.keyAdmobOnly);
    if (c.network == Net::DoNotShowAds) {
        // Set-up stores the integer 1 under this key, while the remove-ads reward stores the
        // string "Unlocked". Code that asks whether ads are removed should therefore test for the
        // key rather than its value.
        EXPECT_EQ(PlayerPrefs::GetInt("DoNotShowAds"), 1);
    }
    if (c.adsRemovedBefore) {
        EXPECT_EQ(PlayerPrefs::GetString("DoNotShowAds"), "Unlocked") << "left as it was";
    }
    EXPECT_EQ(Sim().InitializeCalls("AdMob"), c.admobInits);
    EXPECT_EQ(Sim().InitializeCalls("Vantor"), c.vantorInits);
    EXPECT_EQ(Sim().LoadRequests(ids.interstitialMainId), c.main);
    EXPECT_EQ(Sim().LoadRequests(ids.interstitialGameId), c.game);
    EXPECT_EQ(Sim().LoadRequests(ids.admobLargeBannerId), c.large);
    EXPECT_EQ(Sim().LoadRequests(ids.admobAppOpenId), c.appOpen);
    EXPECT_EQ(Sim().LoadRequests(ids.admobRewardedVideoId), c.rewarded);
    EXPECT_EQ(Sim().LoadRequests(ids.interstitialRewardedId), c.rewardedInterstitial);
    EXPECT_EQ(Sim().LoadRequests(ids.vantorInterstitialVideoString), c.vantorVideo);
    EXPECT_EQ(Sim().LoadRequests(ids.vantorRewardedString), c.vantorRewarded);
    // With the default simulation a requested load succeeds, so each loaded flag must agree with
    // its count being above zero.
    EXPECT_EQ(controller->IsVantorVideoLoaded(), c.vantorVideo > 0);
    EXPECT_EQ(controller->_isVantorRewardedLoaded.load(), c.vantorRewarded > 0);
    EXPECT_EQ(controller->isInterstitialMainLoaded.load(), c.main > 0);
    for (AdBannerOverlay* b : Sim().banners()) EXPECT_FALSE(b->visible()) << "the medium rectangle loads hidden";
}

INSTANTIATE_TEST_SUITE_P(Ads, NetworkChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// Choosing both networks does not erase keys that are already stored. With both left over, the
// interstitial follows the Vantor key into a video that the AdMob key turns off, so the request
// ends with nothing on screen.
TEST_F(AdsFixture, KeysOfAnEarlierConfigurationStayInForce) {
    // Left on the device by a Vantor-only and an AdMob-only build.
    PlayerPrefs::SetInt("OnlyVantorADs", 1);
    PlayerPrefs::SetInt("AdmobAdsOnly", 1);
    ids.chooseAdsNetwork = Net::BothAdmobVantor;
    Build();
    call->ShowShuffleVantor_AdmobInterstitial();
    EXPECT_EQ(Overlay(), nullptr) << "routed to the Vantor video, which AdMob-only disables";
    // This request can follow directly because the one before left the screen empty. An open
    // overlay would block it.
    call->ShowAdmob_VantorRewarded();
    EXPECT_EQ(OverlayPlacement(), ids.vantorRewardedString) << "rewarded requests go to Vantor";
}

// ---------------------------------------------------------------- show priorities

enum class Request { Interstitial, Rewarded };

// One request under one network choice, with chosen AdMob units broken, the ad that must appear
// and the effect on the main interstitial's loads.
struct FallbackCase {
    const char* name;
    Net network;
    Request request;
    /// AdMob units whose loads fail (malformed identifiers).
    bool breakGame, breakMain, breakRewarded, breakRewardedInterstitial;
    /// Unit or placement on screen afterwards; empty: nothing.
    const char* shown;
    /// Loads of the main interstitial the request adds; -1: not checked.
    int mainLoadsAdded;
    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
};

// Interstitials are tried in the order game, main, Vantor video, and rewarded ads in the order
// rewarded video, rewarded interstitial, Vantor rewarded. AdMob-only play stops before the Vantor
// step and Vantor-only play goes straight to it. One name is used twice, for an interstitial and
// for a rewarded request, so the suite adds the request kind to it.
const FallbackCase kFallbacks[] = {
    {"BothGameLoaded", Net::BothAdmobVantor, Request::Interstitial, false, false, false, false, "game", 0},
    {"BothMainOnly", Net::BothAdmobVantor, Request::Interstitial, true, false, false, false, "main", 1},
    {"BothNeitherUsesVantorVideo", Net::BothAdmobVantor, Request::Interstitial, true, true, false, false, "video", 1},
    {"AdmobOnlyNeitherShowsNothing", Net::AdmobeOnly, Request::Interstitial, true, true, false, false, "", 2},
    {"VantorOnlyInterstitial", Net::VantorOnly, Request::Interstitial, false, false, false, false, "video", -1},
    {"BothRewardedVideo", Net::BothAdmobVantor, Request::Rewarded, false, false, false, false, "rewarded", -1},
    {"BothRewardedInterstitial", Net::BothAdmobVantor, Request::Rewarded, false, false, true, false, "rewint", -1},
    {"BothNeitherUsesVantorRewarded", Net::BothAdmobVantor, Request::Rewarded, false, false, true, true, "vrewarded",
     -1},
    {"AdmobOnlyNeitherShowsNothing", Net::AdmobeOnly, Request::Rewarded, false, false, true, true, "", -1},
    {"VantorOnlyRewarded", Net::VantorOnly, Request::Rewarded, false, false, false, false, "vrewarded", -1},
};

class ShowPriority : public AdsFixture, public ::testing::WithParamInterface<FallbackCase> {};

// Breaks the units named by the case, sends one request through the AdsCall and compares the
// placement on screen with the expected one.
TEST_P(ShowPriority, ShowsTheFirstAvailableAdOfTheChoice) {
    const FallbackCase& c = GetParam();
    ids.chooseAdsNetwork = c.network;
    // The units are broken before Build so that the loads made in set-up fail. Changed later, the
    // ads would already be loaded.
    if (c.breakGame) ids.interstitialGameId = "broken-game-unit";
    if (c.breakMain) ids.interstitialMainId = "broken-main-unit";
    if (c.breakRewarded) ids.admobRewardedVideoId = "broken-rewarded-unit";
    if (c.breakRewardedInterstitial) ids.interstitialRewardedId = "broken-rewarded-interstitial-unit";
    Build();
    // The table uses short names because the real identifiers live in the fixture and are known
    // only at run time. The empty name maps to an empty string, which stands for no overlay.
    const std::string shownId = std::string(c.shown) == "game"        ? ids.interstitialGameId
                                : std::string(c.shown) == "main"      ? ids.interstitialMainId
                                : std::string(c.shown) == "video"     ? ids.vantorInterstitialVideoString
                                : std::string(c.shown) == "rewarded"  ? ids.admobRewardedVideoId
                                : std::string(c.shown) == "rewint"    ? ids.interstitialRewardedId
                                : std::string(c.shown) == "vrewarded" ? ids.vantorRewardedString
                                                                      : std::string();
    // Both counts are taken after Build, so the differences below leave out the loads of set-up.
    const int mainBefore = Sim().LoadRequests(ids.interstitialMainId);
    const int gameBefore = Sim().LoadRequests(ids.interstitialGameId);

    if (c.request == Request::Interstitial) {
        call->ShowShuffleVantor_AdmobInterstitial();
    } else {
        call->ShowAdmob_VantorRewarded();
    }
    // No frame is stepped between the request and this check, so the overlay has to open within
    // the call itself.
    EXPECT_EQ(OverlayPlacement(), shownId);
    if (c.mainLoadsAdded >= 0) {
        // Showing the game interstitial leaves the main one alone, giving 0, and showing the main
        // one asks for a replacement, giving 1. When both are broken the count is 1 with Vantor to
        // fall back on and 2 in AdMob-only play.
        EXPECT_EQ(Sim().LoadRequests(ids.interstitialMainId) - mainBefore, c.mainLoadsAdded);
    }
    if (std::string(c.shown) == "game") {
        EXPECT_FALSE(controller->isInterstitialGameLoaded) << "flag cleared by the show";
        EXPECT_EQ(Sim().LoadRequests(ids.interstitialGameId) - gameBefore, 1) << "a new game interstitial is requested";
    }
    if (std::string(c.shown) == "main") {
        EXPECT_FALSE(controller->isInterstitialMainLoaded);
    }
}

INSTANTIATE_TEST_SUITE_P(Ads, ShowPriority, ::testing::ValuesIn(kFallbacks), [](const auto& info) {
    // Without the suffix the two "AdmobOnlyNeitherShowsNothing" rows would have the same name,
    // which GoogleTest rejects.
    return std::string(info.param.name) + (info.param.request == Request::Interstitial ? "_Interstitial" : "_Rewarded");
});

// With 5 s of latency the load begun in set-up is still pending when the show is requested. The
// request adds another load all the same, because the controller goes by the loaded flag and not
// by loads under way.
TEST_F(AdsFixture, AVantorVideoNotLoadedIsLoadedInsteadOfShown) {
    sim.vantor.loadLatency = 5;
    Build();
    ASSERT_FALSE(controller->IsVantorVideoLoaded());
    const int before = Sim().LoadRequests(ids.vantorInterstitialVideoString);
    call->ShowVantorVideo();
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(Sim().LoadRequests(ids.vantorInterstitialVideoString), before + 1);
}

// The loaded flag means that no load has failed since the last success, not that an ad is ready.
// After one showing it stays true, so the next request goes to the show path and the network turns
// it down.
TEST_F(AdsFixture, AShownVantorRewardedVideoIsShownAgainWithoutANewLoad) {
    ids.chooseAdsNetwork = Net::VantorOnly;
    Build();
    call->ShowAdmob_VantorRewarded();
    ASSERT_EQ(OverlayPlacement(), ids.vantorRewardedString);
    CloseAd();
    StepFor(0.5);
    EXPECT_TRUE(controller->_isVantorRewardedLoaded) << "only a failed load clears the flag";
    // The count and the log capture both start after the first showing, so what follows belongs to
    // the second request alone.
    const int loads = Sim().LoadRequests(ids.vantorRewardedString);
    Debug::Capture log;
    call->ShowAdmob_VantorRewarded();
    Step();
    EXPECT_EQ(Sim().LoadRequests(ids.vantorRewardedString), loads) << "the controller asks for a show, not a load";
    EXPECT_EQ(Overlay(), nullptr) << "the network has nothing loaded for it";
    EXPECT_TRUE(log.Contains("<color=green> Vantor Ads Fail To Show </color>test_rewarded"));
}

// ---------------------------------------------------------------- lazy set-up

TEST_F(AdsFixture, OfflineAtTheStartSetsUpLazilyOnTheFirstRequests) {
    // Set before Build, so the controller's first look at the network finds it offline and set-up
    // is put off.
    Application::SetInternetReachabilityOverride(Reachability::NotReachable);
    Build();
    StepFor(2);
    EXPECT_EQ(Sim().InitializeCalls("AdMob"), 0);
    EXPECT_EQ(Sim().InitializeCalls("Vantor"), 0);

    Application::SetInternetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    // A request that triggers set-up is used up by it, since nothing can be loaded yet. The player
    // sees an ad from a later request at the earliest.
    call->ShowShuffleVantor_AdmobInterstitial();
    EXPECT_EQ(Sim().InitializeCalls("AdMob"), 1) << "the first interstitial request sets AdMob up";
    EXPECT_EQ(Overlay(), nullptr) << "and shows nothing";
    call->ShowVantorVideo();
    EXPECT_EQ(Sim().InitializeCalls("Vantor"), 1) << "a Vantor show starts its SDK";
    EXPECT_EQ(Overlay(), nullptr);
    // Gives both SDKs time to start and to finish the loads begun by the two requests above.
    StepFor(1);

    call->ShowShuffleVantor_AdmobInterstitial();
    EXPECT_EQ(OverlayPlacement(), ids.interstitialGameId) << "later requests behave normally";
    // The interstitial has to be closed before the video is requested, because one overlay at a
    // time can be on screen.
    CloseAd();
    Step();
    call->ShowVantorVideo();
    EXPECT_EQ(OverlayPlacement(), ids.vantorInterstitialVideoString);
    EXPECT_EQ(Sim().InitializeCalls("AdMob"), 1) << "AdMob set-up is one-shot";
}

// ---------------------------------------------------------------- app-open ad

TEST_F(AdsFixture, AppOpenAdShowsOnce4Point5SecondsAfterSetUp) {
    ids.AdmobOpenAppAD = true;
    Build(false);
    Debug::Capture log;
    double shownAt = -1;
    // The bound of 200 frames ends the loop if the ad does not appear. shownAt then stays at -1
    // and fails the time check instead of hanging the test. The expected time is 0.1 + 0.5 + 4.5 =
    // 5.1 s, with a tolerance of one 0.1 s frame and a little for rounding.
    for (int i = 0; i < 200 && shownAt < 0; ++i) {
        Step();
        if (OverlayPlacement() == ids.admobAppOpenId) shownAt = Time::timeAsDouble();
    }
    // First frame at 0.1 s, set-up 0.5 s later, the show 4.5 s after that.
    EXPECT_NEAR(shownAt, 5.1, 0.101);
    EXPECT_EQ(log.Count("True IsAdAvailable"), 1);
    EXPECT_EQ(log.Count("showingggg"), 1);
    EXPECT_EQ(log.Count("AppOpenAd(" + ids.admobAppOpenId + ")adddddddddddd"), 1);
    // One more frame lets the callbacks of the opened ad arrive before the showing flag and the
    // paid event are checked.
    Step();
    EXPECT_TRUE(controller->isShowingAd);
    EXPECT_TRUE(log.Contains("Received paid event. (currency: USD, value: 1200"));

    ASSERT_TRUE(CloseAd());
    StepFor(1);
    EXPECT_FALSE(controller->isShowingAd);
    EXPECT_TRUE(controller->IsAdAvailable()) << "reloaded after dismissal";
    // One load came from set-up and one from the dismissal.
    EXPECT_EQ(Sim().LoadRequests(ids.admobAppOpenId), 2);
    // Far longer than the 4.5 s delay, so a timer restarted by the reload would have fired. The
    // last count leaves out the True or False prefix and so covers both outcomes of the
    // availability check, which must have run once.
    StepFor(20);
    EXPECT_EQ(Sim().Shows(ids.admobAppOpenId), 1) << "the reloaded ad waits for an explicit request";
    EXPECT_EQ(log.Count(" IsAdAvailable"), 1);
}

TEST_F(AdsFixture, AppOpenAdNotLoadedBy4Point5SecondsIsNeverShown) {
    ids.AdmobOpenAppAD = true;
    // Set-up comes at about 0.6 s, so a 6 s load cannot end before 6.6 s, well after the one check
    // at about 5.1 s.
    sim.admob.loadLatency = 6;
    Build(false);
    Debug::Capture log;
    StepFor(20);
    EXPECT_EQ(log.Count("False IsAdAvailable"), 1);
    EXPECT_EQ(Sim().Shows(ids.admobAppOpenId), 0);
    EXPECT_TRUE(controller->IsAdAvailable()) << "loaded late, kept for ShowAppOpenAd";
    // The late ad is still usable: an explicit request shows it at once, without another load.
    call->ShowAppOpenAd();
    EXPECT_EQ(OverlayPlacement(), ids.admobAppOpenId);
}

// A rewarded video is opened first to occupy the screen, so the SDK refuses to present the
// app-open ad. The controller must then discard it and request another, which makes two loads with
// the one from set-up.
TEST_F(AdsFixture, AppOpenAdThatFailsToPresentIsDroppedAndReloaded) {
    ids.AdmobOpenAppAD = true;
    Build();
    call->ShowAdmob_VantorRewarded();
    ASSERT_EQ(OverlayPlacement(), ids.admobRewardedVideoId);
    Debug::Capture log;
    call->ShowAppOpenAd();
    // The refusal comes back through a callback, so some frames have to pass before the log and
    // the load count are read.
    StepFor(0.5);
    EXPECT_TRUE(log.Contains("Failed to present the ad (reason: An ad is already showing)"));
    EXPECT_EQ(Sim().LoadRequests(ids.admobAppOpenId), 2);
    EXPECT_FALSE(controller->isShowingAd);
}

// ---------------------------------------------------------------- rewards

TEST_F(AdsFixture, EarnedAndClosedOnAnSdkThreadInOneFrameGrantOnce) {
    Build();
    const int coins = Coins();
    // Both callbacks run on a separate thread and are joined before the next frame, so the main
    // loop finds them together. The join also makes the thread's writes visible here without
    // further locking.
    std::thread sdk([&] {
        controller->HandleRewardBasedVideoRewarded({"coins", 10});
        controller->HandleRewardBasedVideoClosed();
    });
    sdk.join();
    EXPECT_EQ(Coins(), coins) << "the grant waits for the main loop";
    Step();
    EXPECT_EQ(Coins(), coins + AdsCall::kFreeCashCoins);
    // Both flags have to be down after the grant. One left set would be handled again in the three
    // frames that follow and pay the coins twice.
    EXPECT_FALSE(controller->complete);
    EXPECT_FALSE(controller->skip);
    StepFrames(3);
    EXPECT_EQ(Coins(), coins + AdsCall::kFreeCashCoins) << "once";
}

// Covers the order in which a grant handles its flag: it must be cleared before the coins are
// paid. Cleared afterwards, a reward arriving during the payment would be wiped out with the one
// being granted.
TEST_F(AdsFixture, RewardEarnedWhileAGrantRunsIsNotClearedWithIt) {
    Build();
    const int coins = Coins();
    // The first grant's coin event stands in for an SDK thread whose reward
    // arrives while the main loop is still granting the previous one.
    bool once = true;
    // Its address identifies the subscription. The handler captures locals by reference and the
    // event outlives this test, so it has to be unsubscribed before they go out of scope.
    int key = 0;
    DataController::coinsChanged.Subscribe(&key, std::function<void()>([&] {
        // The guard limits this to the first grant. Without it every grant would raise the flag
        // again and each frame would pay once more.
        if (once) controller->complete = true;
        once = false;
    }));
    controller->complete = true;
    // The first frame grants and, through the handler, raises the flag again. The second frame
    // grants that reward, giving two payments in total.
    Step();
    Step();
    DataController::coinsChanged.Unsubscribe(&key);
    EXPECT_EQ(Coins(), coins + 2 * AdsCall::kFreeCashCoins) << "the second reward is granted on the next frame";
}

// The coins are paid through the AdsCall, so without one nothing is added. The flag must still be
// cleared, or the old reward would be paid once a later scene creates an AdsCall.
TEST_F(AdsFixture, RewardWithoutAnAdsCallIsLostButCleared) {
    Build();
    Destroy(call->gameObject());
    Step();
    const int coins = Coins();
    controller->complete = true;
    Step();
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(controller->complete);
    // Set-up already made one load, so a count above 1 proves that the controller went on to
    // request the next video.
    EXPECT_GT(Sim().LoadRequests(ids.admobRewardedVideoId), 1) << "a new rewarded video is still requested";
}

TEST_F(AdsFixture, CallbacksArriveOnSdkThreadsNeverTheMainLoop) {
    Build();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> seen;  // written on an SDK thread, read after the frame waited for it
    int key = 0;
    // The test listens on the ad's own events, next to the controller, so it records the threads
    // on which the SDK really raises them.
    controller->rewardBasedVideo->OnUserEarnedReward.Subscribe(
        &key, std::function<void(const AdmobReward&)>([&](const AdmobReward&) { seen.push_back(std::this_thread::get_id()); }));
    controller->rewardBasedVideo->OnAdClosed.Subscribe(&key, std::function<void()>([&] { seen.push_back(std::this_thread::get_id()); }));
    call->ShowAdmob_VantorRewarded();
    WatchToEnd();
    // Both handlers write to the local vector, so they have to be removed before it goes out of
    // scope.
    controller->rewardBasedVideo->OnUserEarnedReward.Unsubscribe(&key);
    controller->rewardBasedVideo->OnAdClosed.Unsubscribe(&key);
    // One entry for the earned reward and one for the close. The size is asserted first because an
    // empty list would pass the loop below without checking anything.
    ASSERT_EQ(seen.size(), 2u);
    for (auto id : seen) EXPECT_NE(id, mainThread);
}

// ---------------------------------------------------------------- refused SDK calls

struct RefusalCase {
    const char* name;
    // Changes the identifiers or the simulation before Build, so the refusal happens during
    // set-up.
    void (*configure)(Ad_Ids&, AdSimSettings&);
    const char* expected;
    // A message that would be logged if the refused step had gone on or succeeded.
    const char* absent;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// Covers SDK calls that are refused at once, such as an empty game identifier or placement, as
// well as failures reported later through a callback, such as a load that ends with "No fill".
const RefusalCase kRefusals[] = {
    {"VantorGameIdMissing", [](Ad_Ids& i, AdSimSettings&) { i.vantorId.clear(); },
     "<color=green> Vantor Ads Initialization Fail </color>Vantor game identifier must not be empty",
     "<color=green> Vantor Ads Initializing </color>"},
    {"AdmobRefusesToStart", [](Ad_Ids&, AdSimSettings& s) { s.admob.failInit = true; },
     "<color=green> Admobe Ads Initialization Fail </color>AdMob initialization failed",
     "<color=green>Calling :- Request interstitial  </color>"},
    {"RewardedUnitMissing", [](Ad_Ids& i, AdSimSettings&) { i.admobRewardedVideoId.clear(); },
     "<color=green> Request Admob Rewarded Exception </color>Ad unit ID must not be empty",
     "HandleRewardBasedVideoLoaded event received"},
    {"VantorPlacementMissing", [](Ad_Ids& i, AdSimSettings&) { i.vantorInterstitialVideoString.clear(); },
     "<color=green> ERROR </color>Placement identifier must not be empty", "<color=green> Vantor Ads Loaded </color>"},
    {"VantorFailsToStart", [](Ad_Ids&, AdSimSettings& s) { s.vantor.failInit = true; },
     "<color=green> Vantor ADs Fail to Initialize </color>", "<color=green> Vantor Ads Initialized </color>"},
    {"EveryLoadFails", [](Ad_Ids& i, AdSimSettings& s) {
         // Setting a fail message is enough to make the AdMob loads fail. The app-open ad is
         // switched on because the expected message comes from its load.
         s.admob.failMessage = "No fill";
         i.AdmobOpenAppAD = true;
     },
     "Failed to load the ad. (reason: No fill)", "<color=green>Calling :- Loaded interstitial Main </color>"},
};

class SdkRefusals : public AdsFixture, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal must be logged exactly once and must not escape as an exception, and the requests made
// afterwards have to run without setting AdMob up a second time.
TEST_P(SdkRefusals, AreSwallowedAndLogged) {
    const RefusalCase& c = GetParam();
    c.configure(ids, sim);
    // Capturing has to start before Build, since the messages come from set-up.
    Debug::Capture log;
    Build();
    EXPECT_EQ(log.Count(c.expected), 1) << c.expected;
    EXPECT_FALSE(log.Contains(c.absent)) << c.absent;
    // With a network or unit missing, both kinds of request must still return normally. What they
    // show is not checked here.
    call->ShowShuffleVantor_AdmobInterstitial();
    call->ShowAdmob_VantorRewarded();
    StepFor(1);
    // The case in which AdMob refuses to start expects a count of 0 and the others expect 1, even
    // after the two requests above.
    EXPECT_EQ(Sim().InitializeCalls("AdMob"), sim.admob.failInit ? 0 : 1) << "no second AdMob set-up";
}

INSTANTIATE_TEST_SUITE_P(Ads, SdkRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- lifetime

TEST_F(AdsFixture, OneControllerSurvivesSceneLoadsAndDuplicatesRemoveThemselves) {
    engine.RegisterScene(0, "Splash", [] {});
    // The second scene brings its own AdsCall, as the one made in the first scene goes away with
    // it.
    engine.RegisterScene(1, "Mainmenu", [] { AddAdsCall(); });
    engine.LoadSceneNow(0);
    // Changed before the controller exists, so the reset to 1 can be put down to its first frame.
    Time::setTimeScale(0.25f);
    Build();
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the first frame resets the time scale";
    // Ref turns false once its object is destroyed, so the check after the next frame does not
    // touch a dangling pointer.
    Ref<GameObject> dup = GameObject::Create("AnotherAdsController");
    dup->AddComponent<AdsController>();
    Step();
    EXPECT_FALSE(dup) << "a second controller destroys its own object";
    engine.LoadSceneNow(1);
    Step();
    EXPECT_EQ(AdsController::Instance(), controller);
    EXPECT_EQ(AdsCall::Instance()->adsController(), controller);
    // The fixture's pointer still refers to the AdsCall of the unloaded scene, so it is replaced
    // before being used again.
    call = AdsCall::Instance();
    call->ShowAdmob_VantorRewarded();
    EXPECT_EQ(OverlayPlacement(), ids.admobRewardedVideoId) << "the controller keeps working in the new scene";
}

}  // namespace
}  // namespace fps::test
