// The hand-over between the SDK threads and the main loop under load: four
// SDK threads deliver the networks' real callbacks (loads that fill or not,
// shows, rewards) while three more threads hammer the controller's flag
// callbacks, and the main loop runs 10,000 frames of a player who watches
// rewarded videos (closing some early), asks for interstitials, and presses
// a reward button again once the last reward has arrived. Every reward
// earned by a video watched to its end must be granted exactly once.
//
// The threads run freely inside a frame, but each frame ends only once they
// have delivered what that frame owes: every SDK callback due by then and
// each noise thread's share of flag callbacks. So the run does the same
// amount of work however slowly the threads get scheduled, and only the
// interleaving is left to the machine.
// Build it with ThreadSanitizer too (FPS_TSAN).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "AdsFixture.h"

namespace fps::test {
namespace {

constexpr int kFrames = 10000;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kNoiseThreads = 3;
/// Flag callbacks each noise thread sends per frame.
constexpr int kNoisePerFrame = 8;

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

    // Frame n lets every noise thread send its n-th share; -1 ends them.
    std::atomic<int> released{0};
    std::vector<std::atomic<int>> sent(kNoiseThreads);
    std::vector<std::thread> noise;
    for (int t = 0; t < kNoiseThreads; ++t) {
        sent[t] = 0;
        noise.emplace_back([&, t] {
            std::mt19937 rng(100 + t);
            for (int done = 0;;) {
                const int frame = released.load();
                if (frame < 0) return;
                if (frame == done) {
                    released.wait(frame);
                    continue;
                }
                for (int i = 0; i < kNoisePerFrame; ++i) {
                    Noise(*controller, ids, rng());
                    std::this_thread::yield();
                }
                done = frame;
                sent[t].store(done);
                sent[t].notify_one();
            }
        });
    }
    auto stopNoise = [&] {
        released.store(-1);
        released.notify_all();
        for (auto& t : noise) {
            if (t.joinable()) t.join();
        }
    };
    struct AtExit {
        std::function<void()> run;
        ~AtExit() { run(); }
    } joinOnFailure{stopNoise};
    // Runs one frame while the threads work, then waits for what it owes.
    auto frame = [&](int n) {
        released.store(n);
        released.notify_all();
        Step(kFrame);
        for (auto& s : sent) {
            for (int got = s.load(); got < n; got = s.load()) s.wait(got);
        }
        Sim().Drain();
    };

    std::mt19937 player(42);
    auto chance = [&](int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(player) == 1; };
    int rewardRequests = 0;
    for (int f = 0; f < kFrames; ++f) {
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
        frame(f + 1);
        ASSERT_LE(grants(), Sim().rewardsDelivered()) << "a grant without an earned reward, frame " << f;
    }
    stopNoise();

    // Let the last videos end and their rewards arrive.
    for (int i = 0; i < 600; ++i) {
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
    // The count follows from the seeds, give or take what the noise threads'
    // interleaving changes; the run has to exercise the hand-over for real.
    EXPECT_GE(Sim().rewardsEarned(), 100) << "the run must really exercise rewards (" << rewardRequests << " requests)";
    EXPECT_FALSE(controller->complete);
    RecordProperty("rewardsEarned", Sim().rewardsEarned());
    RecordProperty("rewardRequests", rewardRequests);
}

}  // namespace
}  // namespace fps::test
