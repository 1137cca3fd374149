// What the ads cost the frame: the SDK threads' hand-over of callbacks, and
// a whole engine frame with the ad controller set up (idle, and while
// callbacks keep arriving from another thread).

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "ads/AdSimQueue.h"
#include "ads/AdsCall.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"

namespace fps {
namespace {

// Callbacks queued by one thread and run by `lanes` SDK threads.
void BM_CallbackHandOver(benchmark::State& state) {
    AdSimQueue queue(static_cast<int>(state.range(0)), 1);
    std::atomic<int> ran{0};
    constexpr int kBatch = 1000;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) queue.Post(i % queue.lanes(), 0, [&ran] { ++ran; });
        queue.WaitIdle();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    benchmark::DoNotOptimize(ran.load());
}
BENCHMARK(BM_CallbackHandOver)->Arg(1)->Arg(4);

struct AdsWorld {
    ManualClock clock;
    Engine engine{&clock};
    AdsController* controller = nullptr;

    AdsWorld() {
        PlayerPrefs::Install(nullptr);
        Application::SetInternetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
        Debug::SetEcho(false);
        AdsSetup setup = LoadAdsSetup().setup;
        setup.simulation.callbackThreads = 2;
        setup.simulation.admob.loadLatency = setup.simulation.vantor.loadLatency = 0.05;
        controller = AddAdsController(setup);
        AddAdsCall();
        for (int i = 0; i < 120; ++i) Frame();
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        engine.Frame();
    }
};

// One frame with the controller set up and nothing happening.
void BM_FrameWithAdsIdle(benchmark::State& state) {
    AdsWorld world;
    for (auto _ : state) world.Frame();
}
BENCHMARK(BM_FrameWithAdsIdle);

// One frame while another thread keeps sending flag callbacks.
void BM_FrameWithAdsUnderCallbacks(benchmark::State& state) {
    AdsWorld world;
    std::atomic<bool> stop{false};
    std::thread sdk([&] {
        while (!stop) {
            world.controller->HandleInterstitialMainLoaded();
            world.controller->LargeBannerHandleLargeAdLoaded();
            std::this_thread::yield();
        }
    });
    for (auto _ : state) world.Frame();
    stop = true;
    sdk.join();
}
BENCHMARK(BM_FrameWithAdsUnderCallbacks);

}  // namespace
}  // namespace fps

BENCHMARK_MAIN();
