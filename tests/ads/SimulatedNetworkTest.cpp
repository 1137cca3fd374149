// The simulated AdMob and Vantor networks on their own: seeded fill draws,
// latencies and forced failures, one-shot full-screen ads and one ad on
// screen at a time, the overlay's countdown, close button and rewards, the
// banners at their positions, Vantor's placement rules, and shutdown.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/SimulatedSdks.h"

namespace fps::test {
namespace {

/// Counts an AdMob ad's events (raised on SDK threads, read after the frame waited for them).
struct Events {
    // Guards seen, which SDK threads append to while the test thread reads it.
    std::mutex m;
    std::vector<std::string> seen;
    void Add(std::string e) {
        std::lock_guard<std::mutex> l(m);
        seen.push_back(std::move(e));
    }
    int Count(const std::string& e) {
        std::lock_guard<std::mutex> l(m);
        // Compares whole strings: "closed" does not count "closed early", and a Vantor event needs
        // its placement in the text.
        return static_cast<int>(std::count(seen.begin(), seen.end(), e));
    }
    // Returns a copy, so the text stays valid after the lock is released. An empty string means no
    // event yet, which the latency test polls for.
    std::string Last() {
        std::lock_guard<std::mutex> l(m);
        return seen.empty() ? std::string() : seen.back();
    }
};

/// A Vantor listener that writes "<event> <placement> [detail]".
struct VantorLog final : IVantorInitializationListener, IVantorLoadListener, IVantorShowListener {
    Events events;
    void OnInitializationComplete() override { events.Add("init"); }
    void OnInitializationFailed(VantorInitializationError, const std::string& m) override { events.Add("initfail " + m); }
    void OnVantorAdsAdLoaded(const std::string& p) override { events.Add("loaded " + p); }
    // The detail is added only for the error the tests look for. Any other load error is logged as
    // "loadfail" and the placement alone.
    void OnVantorAdsFailedToLoad(const std::string& p, VantorLoadError e, const std::string&) override {
        events.Add("loadfail " + p + (e == VantorLoadError::INITIALIZE_FAILED ? " uninitialized" : ""));
    }
    void OnVantorAdsShowFailure(const std::string& p, VantorShowError e, const std::string&) override {
        events.Add("showfail " + p + (e == VantorShowError::NOT_READY ? " not-ready" : ""));
    }
    void OnVantorAdsShowStart(const std::string& p) override { events.Add("start " + p); }
    void OnVantorAdsShowClick(const std::string& p) override { events.Add("click " + p); }
    void OnVantorAdsShowComplete(const std::string& p, VantorShowCompletionState s) override {
        events.Add(std::string(s == VantorShowCompletionState::COMPLETED ? "completed " : "skipped ") + p);
    }
};

class SimulatedNetworks : public AdsFixture {
protected:
    // Copies nothing back: a test sets the fields of sim first and then calls this, since the
    // networks are made from sim here.
    void Make() {
        AddStateAndEvents();
        networks = MakeSimulatedNetworks(sim);
        Step();
    }
    // Creates an interstitial whose four events are written to ev. The handlers keep a reference
    // to ev, so it must live for as long as the ad can still raise events.
    std::shared_ptr<AdmobInterstitialAd> Interstitial(const std::string& unit, Events& ev) {
        auto ad = networks.admob->CreateInterstitialAd(unit);
        ad->OnAdLoaded.Subscribe(&ev, std::function<void()>([&ev] { ev.Add("loaded"); }));
        ad->OnAdFailedToLoad.Subscribe(&ev, std::function<void(const AdError&)>([&ev](const AdError& e) {
                                           ev.Add("failed " + e.message);
                                       }));
        ad->OnAdOpening.Subscribe(&ev, std::function<void()>([&ev] { ev.Add("opening"); }));
        ad->OnAdClosed.Subscribe(&ev, std::function<void()>([&ev] { ev.Add("closed"); }));
        return ad;
    }
    AdOverlay* OnScreen() { return networks.simulation->overlay(); }
    // Closes the ad as a player would, by a click through the event system. Returns false when no
    // ad is on screen.
    bool CloseOnScreen() {
        return OnScreen() && EventSystem::current()->ClickObject(OnScreen()->closeButton()->gameObject());
    }
    ~SimulatedNetworks() override {
        // The simulation is null in a test that never calls Make, such as the one that builds its
        // own networks for each seed.
        if (networks.simulation) networks.simulation->Shutdown();
    }

    AdNetworks networks;
    // A well-formed unit ID. The simulated AdMob fails the load of a malformed one, as the
    // "my-banner" case shows.
    const std::string unit = "ca-app-pub-0000000000000000/0000000903";
};

// ---------------------------------------------------------------- loads

TEST_F(SimulatedNetworks, FillDrawsFollowTheSeed) {
    // Runs 100 loads on fresh networks and returns the results as a string of 1 for filled and 0
    // for not filled, so that two seeds can be compared in one go.
    auto outcomes = [this](std::uint64_t seed) {
        AdSimSettings s = sim;
        s.admob.fillRate = 0.5;
        // With no latency, one Step per load is enough for its answer to arrive, so Last() belongs
        // to the load just made.
        s.admob.loadLatency = 0;
        s.seed = seed;
        AdNetworks n = MakeSimulatedNetworks(s);
        Events ev;
        auto ad = n.admob->CreateInterstitialAd(unit);
        ad->OnAdLoaded.Subscribe(&ev, std::function<void()>([&ev] { ev.Add("1"); }));
        ad->OnAdFailedToLoad.Subscribe(&ev, std::function<void(const AdError&)>([&ev](const AdError&) { ev.Add("0"); }));
        std::string seq;
        for (int i = 0; i < 100; ++i) {
            // A load that will not fill is still accepted. The missing fill is reported later
            // through the event.
            EXPECT_TRUE(ad->LoadAd({}).ok);
            Step();
            seq += ev.Last();
        }
        // ev is local to this lambda and the handlers refer to it, so the simulation has to stop
        // before it goes out of scope.
        n.simulation->Shutdown();
        return seq;
    };
    // Called in place of Make, because each run of the lambda makes its own networks.
    AddStateAndEvents();
    const std::string a = outcomes(11);
    EXPECT_EQ(a, outcomes(11)) << "the same seed fills the same loads";
    EXPECT_NE(a, outcomes(12));
    const auto filled = std::count(a.begin(), a.end(), '1');
    // At a rate of 0.5, 100 loads fill about 50 times with a standard deviation of 5, so 30 and 70
    // lie four deviations out. The loose limits catch a rate that is ignored, not a small bias.
    EXPECT_GT(filled, 30);
    EXPECT_LT(filled, 70);
}

struct LoadCase {
    const char* name;
    double fill;
    double latency;
    const char* failMessage;
    const char* unitId;
    /// The event the load ends with.
    const char* expected;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

// ForcedFailure has a fill rate of 1 and still fails, so the forced message wins over the draw.
// MalformedUnit also answers after its latency and not at once.
const LoadCase kLoads[] = {
    {"Fills", 1, 0.5, "", "ca-app-pub-0000000000000000/0000000903", "loaded"},
    {"NoFill", 0, 0.3, "", "ca-app-pub-0000000000000000/0000000903", "failed No fill"},
    {"ForcedFailure", 1, 0.3, "Network error", "ca-app-pub-0000000000000000/0000000903", "failed Network error"},
    {"MalformedUnit", 1, 0.3, "", "my-banner", "failed Invalid ad unit ID: my-banner"},
};

class SimulatedLoads : public SimulatedNetworks, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SimulatedLoads, AnswerAfterTheLatency) {
    const LoadCase& c = GetParam();
    sim.admob.fillRate = c.fill;
    sim.admob.loadLatency = c.latency;
    sim.admob.failMessage = c.failMessage;
    Make();
    Events ev;
    auto ad = Interstitial(c.unitId, ev);
    // Accepted in all the cases, even for the malformed ID, whose error arrives as an event.
    ASSERT_TRUE(ad->LoadAd({}).ok);
    const double start = networks.simulation->now();
    double answeredAt = -1;
    // Stops at the first answer, with -1 standing for none so far. If none comes within 30 frames,
    // the comparison of the last event fails below.
    for (int i = 0; i < 30 && answeredAt < 0; ++i) {
        Step();
        if (!ev.Last().empty()) answeredAt = Time::state().realtime;
    }
    EXPECT_EQ(ev.Last(), c.expected);
    EXPECT_GE(answeredAt - start, c.latency - 1e-9);
    // The answer may be up to one frame of 0.1 s late: a latency of 0.5 has to be answered between
    // 0.5 and 0.6 s. The 1e-9 absorbs rounding in the summed frame times.
    EXPECT_LT(answeredAt - start, c.latency + 0.1 + 1e-9) << "in the first frame that reaches it";
    EXPECT_EQ(ad->IsLoaded(), std::string(c.expected) == "loaded");
}

INSTANTIATE_TEST_SUITE_P(Ads, SimulatedLoads, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedNetworks, RefusedCallsAnswerAtOnce) {
    Make();
    Events ev;
    // An empty ID is refused in the return value, unlike a malformed one, which is accepted and
    // fails later.
    EXPECT_EQ(Interstitial("", ev)->LoadAd({}).message, "Ad unit ID must not be empty");
    VantorLog v;
    EXPECT_FALSE(networks.vantor->Initialize("", false, &v).ok);
    EXPECT_FALSE(networks.vantor->Load("", &v).ok);
    // From here on the refusals come from the shutdown, as the unit ID is a well-formed one.
    networks.simulation->Shutdown();
    EXPECT_EQ(Interstitial(unit, ev)->LoadAd({}).message, "The SDK has shut down");
    EXPECT_FALSE(networks.admob->Initialize([] {}).ok);
}

TEST_F(SimulatedNetworks, ANewerLoadReplacesAnOlderOne) {
    Make();
    Events ev;
    auto ad = Interstitial(unit, ev);
    ad->LoadAd({});
    Step();
    // The first load has had one frame and no answer may have come from it. Its result has to be
    // dropped, or the count below would be 2.
    ad->LoadAd({});
    StepFor(1);
    EXPECT_EQ(ev.Count("loaded"), 1) << "the loaded query answers for the newest load only";
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(SimulatedNetworks, ShutdownDropsPendingCallbacks) {
    Make();
    Events ev;
    auto ad = Interstitial(unit, ev);
    ad->LoadAd({});
    // Shut down before any frame has run, so the load is still waiting. The second that follows
    // would be long enough for its answer.
    networks.simulation->Shutdown();
    StepFor(1);
    EXPECT_EQ(ev.Count("loaded"), 0);
}

// ---------------------------------------------------------------- full-screen ads

TEST_F(SimulatedNetworks, OneFullScreenAdAtATimeAndEachShowUsesTheAdUp) {
    Make();
    Events ev, evOther;
    auto first = Interstitial(unit, ev);
    auto second = Interstitial("ca-app-pub-0000000000000000/0000000904", evOther);
    first->LoadAd({});
    second->LoadAd({});
    std::shared_ptr<AdmobAppOpenAd> appOpen;
    // An app open ad is handed over through this callback once loaded. The error argument is
    // ignored, because a failure leaves appOpen null and the check below reports it.
    networks.admob->LoadAppOpenAd("ca-app-pub-0000000000000000/0000000900", ScreenOrientation::AutoRotation, {},
                                  [&](std::shared_ptr<AdmobAppOpenAd> a, const AdError*) { appOpen = std::move(a); });
    StepFor(0.5);
    ASSERT_TRUE(first->IsLoaded());
    ASSERT_NE(appOpen, nullptr);
    Events appEvents;
    appOpen->OnAdFailedToPresentFullScreenContent.Subscribe(
        &appEvents, std::function<void(const AdError&)>([&](const AdError& e) { appEvents.Add(e.message); }));

    first->Show();
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_FALSE(first->IsLoaded()) << "a show uses the ad up";
    // Both shows are refused while the first ad is up. The interstitial simply stays loaded, and
    // the app open ad reports the refusal through its event.
    second->Show();
    appOpen->Show();
    Step();
    EXPECT_EQ(OnScreen()->placement(), unit) << "the second ad does not cover the first";
    EXPECT_TRUE(second->IsLoaded()) << "a refused show keeps the ad";
    EXPECT_EQ(appEvents.Last(), "An ad is already showing");
    EXPECT_EQ(ev.Count("opening"), 1);

    ASSERT_TRUE(CloseOnScreen());
    Step();
    EXPECT_EQ(ev.Count("closed"), 1);
    EXPECT_EQ(OnScreen(), nullptr);
    // The first show used this ad up and it was not loaded again, so a repeated show does nothing.
    first->Show();
    EXPECT_EQ(OnScreen(), nullptr) << "nothing left to show";
    // Needs no new load, because the refused show earlier kept the ad.
    second->Show();
    EXPECT_NE(OnScreen(), nullptr);
}

TEST_F(SimulatedNetworks, OverlayCountsDownInRealTimeAndPaysOnlyAtTheEnd) {
    sim.videoSeconds = 2;
    Make();
    auto rewarded = networks.admob->CreateRewardedAd("ca-app-pub-0000000000000000/0000000906");
    Events ev;
    rewarded->OnUserEarnedReward.Subscribe(&ev, std::function<void(const AdmobReward&)>([&](const AdmobReward& r) {
                                               ev.Add("earned " + ToString(r));
                                           }));
    rewarded->LoadAd({});
    StepFor(0.5);
    rewarded->Show();
    AdOverlay* o = OnScreen();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->titleText()->text, "Test ad");
    EXPECT_EQ(o->countdownText()->text, "Reward in 2");
    EXPECT_TRUE(o->closeButton()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(o->GetComponent<Canvas>()->IsShown());

    Time::setTimeScale(0.01f);  // bullet time does not stretch an ad
    // After 1.5 s of the 2 s video, 0.5 s is left and the text says 1, so the countdown rounds up.
    // The next 0.6 s makes 2.1 s, which is past the end.
    StepFor(1.5);
    EXPECT_EQ(o->countdownText()->text, "Reward in 1");
    EXPECT_EQ(ev.Count("earned 10 coins"), 0);
    StepFor(0.6);
    EXPECT_EQ(o->state(), AdOverlay::State::Ended);
    EXPECT_EQ(o->countdownText()->text, "Reward earned");
    // The overlay shows the reward as earned first, and this further frame lets the event reach
    // the listener.
    Step();
    EXPECT_EQ(ev.Count("earned 10 coins"), 1);
    EXPECT_NE(OnScreen(), nullptr) << "the viewer closes it";
    ASSERT_TRUE(CloseOnScreen());
    Step();
    EXPECT_EQ(OnScreen(), nullptr);
    // One counter rises when the video reaches its end and the other when the callback has run.
    // Equal values mean that no reward is still on its way.
    EXPECT_EQ(networks.simulation->rewardsEarned(), 1);
    EXPECT_EQ(networks.simulation->rewardsDelivered(), 1);
}

TEST_F(SimulatedNetworks, AutoCloseEndsAdsForHeadlessRuns) {
    sim.autoCloseSeconds = 0.5f;
    Make();
    Events ev;
    auto ad = Interstitial(unit, ev);
    ad->LoadAd({});
    StepFor(0.5);
    ad->Show();
    // Nobody clicks the close button here, so only the half-second limit can take the ad off the
    // screen.
    ASSERT_TRUE(StepUntil([&] { return OnScreen() == nullptr; }, 30));
    // The closed event follows the overlay's removal and may need this extra frame to arrive.
    Step();
    EXPECT_EQ(ev.Count("closed"), 1);
}

// ---------------------------------------------------------------- banners

struct BannerCase {
    const char* name;
    AdSize size;
    AdPosition position;
    /// Expected screen rectangle at 1280 x 720: x, y (bottom-left), width, height.
    float x, y, w, h;
    friend void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }
};

// The rectangles follow from the screen and ad sizes, with y counted from the bottom. A centred
// bar starts at (1280 - 320) / 2 = 480 and a top one at 720 - 50 = 670. The medium rectangle sits
// at 1280 - 300 = 980 and 720 - 250 = 470 in the corner, and at 490 and 235 in the centre.
const BannerCase kBanners[] = {
    {"BarAtTheBottom", AdSize::Banner, AdPosition::Bottom, 480, 0, 320, 50},
    {"BarTopLeft", AdSize::Banner, AdPosition::TopLeft, 0, 670, 320, 50},
    {"MediumRectangleTopRight", AdSize::MediumRectangle, AdPosition::TopRight, 980, 470, 300, 250},
    {"MediumRectangleCentred", AdSize::MediumRectangle, AdPosition::Center, 490, 235, 300, 250},
};

class SimulatedBanners : public SimulatedNetworks, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(SimulatedBanners, ShowAtTheirPositionOnceLoadedAndWhileShown) {
    const BannerCase& c = GetParam();
    Make();
    auto banner = networks.admob->CreateBannerView("ca-app-pub-0000000000000000/0000000901", c.size, c.position);
    Events ev;
    banner->OnAdFullScreenContentOpened.Subscribe(&ev, std::function<void()>([&] { ev.Add("opened"); }));
    banner->OnAdFullScreenContentClosed.Subscribe(&ev, std::function<void()>([&] { ev.Add("closed"); }));
    // The view exists as soon as the banner is created and only stays hidden until the load is
    // answered.
    ASSERT_EQ(networks.simulation->banners().size(), 1u);
    AdBannerOverlay* view = networks.simulation->banners()[0];
    EXPECT_FALSE(view->visible()) << "not before it has loaded";
    banner->LoadAd({});
    StepFor(0.5);
    EXPECT_TRUE(view->visible()) << "a banner shows once loaded";
    EXPECT_TRUE(view->GetComponent<Canvas>()->IsShown());
    const Rect r = view->button()->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.x, c.x, 0.5f);
    EXPECT_NEAR(r.y, c.y, 0.5f);
    EXPECT_NEAR(r.width, c.w, 0.5f);
    EXPECT_NEAR(r.height, c.h, 0.5f);

    banner->Hide();
    EXPECT_FALSE(view->GetComponent<Canvas>()->IsShown()) << "hidden at once";
    // The result of the click is ignored on purpose, as the event count after the next frame is
    // what matters.
    EventSystem::current()->ClickObject(view->button()->gameObject());
    Step();
    EXPECT_EQ(ev.Count("opened"), 0) << "a hidden banner cannot be tapped";
    banner->Show();
    EXPECT_TRUE(view->GetComponent<Canvas>()->IsShown());
    ASSERT_TRUE(EventSystem::current()->ClickObject(view->button()->gameObject()));
    Step();
    EXPECT_EQ(ev.Count("opened"), 1);
    // One tap raises both events, opened and closed, with no separate step to come back from the
    // ad.
    EXPECT_EQ(ev.Count("closed"), 1);

    banner->Destroy();
    // The list of banners is read only after a frame has run, so the test doesn't require Destroy
    // to clear it at once.
    Step();
    EXPECT_TRUE(networks.simulation->banners().empty());
}

INSTANTIATE_TEST_SUITE_P(Ads, SimulatedBanners, ::testing::ValuesIn(kBanners),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedNetworks, VantorBannerMovesAndHidesWithoutReloading) {
    Make();
    VantorLog v;
    networks.vantor->ShowBanner("test_banner");
    EXPECT_TRUE(networks.simulation->banners().empty()) << "nothing before the SDK has started";
    networks.vantor->Initialize("1234567", true, &v);
    Step();
    // The position is set before the banner is shown. A top banner then starts at y = 720 - 50 =
    // 670, which is checked below.
    networks.vantor->SetBannerPosition(VantorBannerPosition::TopCenter);
    networks.vantor->ShowBanner("test_banner");
    StepFor(0.5);
    ASSERT_EQ(networks.simulation->banners().size(), 1u);
    AdBannerOverlay* view = networks.simulation->banners()[0];
    EXPECT_TRUE(view->visible());
    EXPECT_NEAR(view->button()->GetComponent<RectTransform>()->screenRect().y, 670, 0.5f);
    // Hiding with false keeps the loaded banner. It is visible again directly after the next
    // ShowBanner, with no frame in between, and the request count stays at 1.
    networks.vantor->HideBanner(false);
    EXPECT_FALSE(view->visible());
    networks.vantor->ShowBanner("test_banner");
    EXPECT_TRUE(view->visible());
    EXPECT_EQ(networks.simulation->LoadRequests("test_banner"), 1);
}

// ---------------------------------------------------------------- Vantor placements

TEST_F(SimulatedNetworks, VantorPlacementsLoadAfterStartAndEndCompletedOrSkipped) {
    // Vantor placements are plain names, so the simulation has to be told which of them are
    // rewarded. It must be set before Make.
    sim.vantorRewardedPlacements = {"test_rewarded"};
    Make();
    VantorLog v;
    // Loading before the start is reported to the listener as a failure. The request is not kept
    // for later, since the show after the start finds nothing ready.
    networks.vantor->Load("test_rewarded", &v);
    StepFor(0.5);
    EXPECT_EQ(v.events.Last(), "loadfail test_rewarded uninitialized");
    networks.vantor->Initialize("1234567", true, &v);
    networks.vantor->Initialize("1234567", true, &v);
    StepFor(0.5);
    EXPECT_EQ(v.events.Count("init"), 1) << "a second start does nothing";
    EXPECT_TRUE(networks.vantor->IsInitialized());

    // The SDK has started, but nothing has been loaded since, so the show fails as not ready.
    networks.vantor->Show("test_rewarded", &v);
    Step();
    EXPECT_EQ(v.events.Last(), "showfail test_rewarded not-ready");
    networks.vantor->Load("test_rewarded", &v);
    StepFor(0.5);
    networks.vantor->Show("test_rewarded", &v);
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_TRUE(OnScreen()->rewarded());
    // Lets the video run for a moment without reaching its end, so that closing it counts as
    // skipped.
    StepFor(0.3);
    ASSERT_TRUE(CloseOnScreen());
    Step();
    EXPECT_EQ(v.events.Last(), "skipped test_rewarded") << "closed before its end";

    networks.vantor->Show("test_rewarded", &v);
    Step();
    EXPECT_EQ(v.events.Last(), "showfail test_rewarded not-ready") << "each show uses the load up";
    networks.vantor->Load("test_rewarded", &v);
    StepFor(0.5);
    networks.vantor->Show("test_rewarded", &v);
    // The click on the ad's own button is reported without closing it: the video goes on to its
    // end afterwards.
    ASSERT_TRUE(EventSystem::current()->ClickObject(OnScreen()->learnMoreButton()->gameObject()));
    ASSERT_TRUE(StepUntil([&] { return OnScreen()->state() == AdOverlay::State::Ended; }, 30));
    ASSERT_TRUE(CloseOnScreen());
    Step();
    // Four shows were asked for, but the two refused ones never raise a start.
    EXPECT_EQ(v.events.Count("start test_rewarded"), 2);
    EXPECT_EQ(v.events.Count("click test_rewarded"), 1);
    EXPECT_EQ(v.events.Last(), "completed test_rewarded");
    // Of the two videos played, only the one watched to its end counts as a reward.
    EXPECT_EQ(networks.simulation->rewardsEarned(), 1);
}

}  // namespace
}  // namespace fps::test
