// The hand-over between the SDK threads and the main loop under load: four
// SDK threads deliver the networks' real callbacks (loads that fill or not,
// shows, rewards) while three more threads hammer the controller's flag
// callbacks, and the main loop runs 10,000 frames of a player who watches
// rewarded videos (closing some early), asks for interstitials, and presses
// a reward button again once the last reward has arrived. Every reward
// earned by a video watched to its end must be granted exactly once.
// Build it with ThreadSanitizer too (FPS_TSAN).

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "AdsFixture.h"

namespace fps::test {
namespace {

constexpr int kFrames = 10000;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kNoiseThreads = 3;

/// One flag callback an SDK may send at any time (never a reward).
void Noise(AdsController& c, const Ad_Ids& ids, unsigned pick) {
    static const AdError kError{3, "No fill"};
    switch (pick % 16) {
        case 0: c.HandleInterstitialMainLoaded(); break;
        case 1: c.HandleInterstitialMainFailedToLoad(kError); break;
        case 2: c.HandleInterstitialMainOpened(); break;
        case 3: c.HandleInterstitialGameLoaded(); break;
        case 4: c.HandleInterstitialGameFailedToLoad(kError); break;
        case 5: c.SmallBanner1HandleAdLoaded(); break;
        case 6: c.HandleAdFailedToLoad(kError); break;
        case 7: c.LargeBannerHandleLargeAdLoaded(); break;
        case 8: c.LargeBannerHandleLargeAdClosed(); break;
        case 9: c.OnVantorAdsAdLoaded(ids.vantorInterstitialVideoString); break;
        case 10: c.OnVantorAdsFailedToLoad(ids.vantorRewardedString, VantorLoadError::NO_FILL, "No fill"); break;
        case 11: c.OnVantorAdsAdLoaded(ids.vantorRewardedString); break;
        case 12: c.OnVantorAdsShowComplete(ids.vantorInterstitialVideoString, VantorShowCompletionState::COMPLETED); break;
        case 13: c.AdLoadCallback(nullptr, &kError); break;
        case 14: c.HandleRewardBasedVideoClosed(); break;
        default: c.OnVantorAdsShowStart(ids.vantorRewardedString); break;
    }
}

TEST_F(AdsFixture, StressCallbacksFromManyThreadsGrantEveryEarnedRewardOnce) {
    sim.callbackThreads = 4;
    sim.waitForCallbacks = false;
    sim.admob.fillRate = sim.vantor.fillRate = 0.7;
    sim.admob.loadLatency = sim.vantor.loadLatency = 0.05;
    sim.admob.initLatency = sim.vantor.initLatency = 0.05;
    sim.videoSeconds = 0.25f;
    sim.seed = 7;
    ids.AdmobOpenAppAD = true;
    AddStateAndEvents();
    AddController();
    call = AddAdsCall();
    controller->showDebugs = false;
    StepFor(1.0, kFrame);
    const int startCoins = Coins();
    auto grants = [&] { return (Coins() - startCoins) / AdsCall::kFreeCashCoins; };

    std::atomic<bool> stop{false};
    std::vector<std::thread> noise;
    for (int t = 0; t < kNoiseThreads; ++t) {
        noise.emplace_back([&, t] {
            std::mt19937 rng(100 + t);
            while (!stop.load()) {
                Noise(*controller, ids, rng());
                std::this_thread::yield();
            }
        });
    }

    std::mt19937 player(42);
    auto chance = [&](int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(player) == 1; };
    int rewardRequests = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        AdOverlay* o = Overlay();
        const bool settled = Sim().rewardsEarned() == Sim().rewardsDelivered() && grants() == Sim().rewardsDelivered();
        if (o) {
            if (chance(o->state() == AdOverlay::State::Ended ? 4 : 40)) CloseAd();
        } else if (settled && chance(8)) {
            InAppHandler::RequestRewarded(RewardTriggers::FreeCash);
            ++rewardRequests;
        } else if (chance(30)) {
            call->ShowShuffleVantor_AdmobInterstitial();
        }
        Step(kFrame);
        ASSERT_LE(grants(), Sim().rewardsDelivered()) << "a grant without an earned reward, frame " << frame;
    }
    stop = true;
    for (auto& t : noise) t.join();

    // Let the last callbacks arrive; generous, since SDK threads may be slow
    // to be scheduled on a loaded machine (the loop ends as soon as all settled).
    for (int i = 0; i < 6000; ++i) {
        if (Overlay()) CloseAd();
        Sim().Drain();
        Step(kFrame);
        if (!Overlay() && Sim().rewardsEarned() == Sim().rewardsDelivered() && grants() == Sim().rewardsDelivered()) {
            break;
        }
    }
    Sim().Drain();
    StepFrames(3, kFrame);
    EXPECT_EQ(Sim().rewardsDelivered(), Sim().rewardsEarned());
    EXPECT_EQ(grants(), Sim().rewardsEarned()) << "every earned reward granted exactly once";
    // How many complete depends on how fast the SDK threads get scheduled
    // (about 190 on an idle machine, under 30 on a loaded one); the run only
    // has to exercise the hand-over for real.
    EXPECT_GE(Sim().rewardsEarned(), 10) << "the run must really exercise rewards (" << rewardRequests << " requests)";
    EXPECT_FALSE(controller->complete);
    RecordProperty("rewardsEarned", Sim().rewardsEarned());
    RecordProperty("rewardRequests", rewardRequests);
}

}  // namespace
}  // namespace fps::test
