// The simulated AdMob backend. Every ad keeps its load state in one atomic
// word (generation << 1 | loaded) so that a completion only counts for the
// load that is current, whichever thread asks.

#include <atomic>
#include <cstdint>

#include "ads/SimulatedSdks.h"

namespace fps {

namespace {

constexpr const char* kShutDown = "The SDK has shut down";

// One word holds both the current load number and its loaded bit, so the two change together
// without a lock. Load 1 stores 2, its success turns that into 3, and a show turns 3 back into 2.
class LoadState {
public:
    /// Starts a new load; returns its generation.
    std::uint64_t Begin() {
        // Numbers start at 1. Storing the shifted number also clears the loaded bit, so starting a
        // new load discards an ad that was still waiting to be shown.
        const std::uint64_t gen = next_.fetch_add(1) + 1;
        word_.store(gen << 1);
        return gen;
    }
    /// Records the outcome of load `gen`; false when a newer load replaced it.
    bool Finish(std::uint64_t gen, bool loaded) {
        std::uint64_t expected = gen << 1;
        // Swaps only if the word still holds this load with the bit clear. If load 2 has begun,
        // the word is 4, so load 1, expecting 2, fails and its result is dropped.
        return word_.compare_exchange_strong(expected, (gen << 1) | (loaded ? 1u : 0u));
    }
    bool loaded() const { return (word_.load() & 1u) != 0; }
    /// A show uses the loaded ad up; false when nothing was loaded.
    bool Consume() {
        std::uint64_t w = word_.load();
        // A failed exchange reloads w, so the bit is tested again in case another thread has used
        // the ad or begun a new load.
        while (w & 1u) {
            if (word_.compare_exchange_weak(w, w & ~std::uint64_t{1})) return true;
        }
        return false;
    }

private:
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::uint64_t> word_{0};
};

/// Base of the ads made with a unit identifier and loaded in place.
class SimUnit {
public:
    SimUnit(std::shared_ptr<const SimContext> context, std::string unitId)
        : context_(std::move(context)), unitId_(std::move(unitId)), lane_(context_->queue->LaneFor(unitId_)) {}

protected:
    /// Queues a load; `done(ok, error)` runs on the lane for the current load only.
    SdkResult BeginLoad(std::function<void(bool, const AdError&)> done) {
        // Refusals come back at once and are not counted as loads. A malformed identifier that is
        // not empty passes here and fails later through done.
        if (unitId_.empty()) return SdkResult::Fail("Ad unit ID must not be empty");
        AdSimQueue& q = *context_->queue;
        if (q.stopped()) return SdkResult::Fail(kShutDown);
        q.Count("load:" + unitId_);
        const std::uint64_t gen = load_.Begin();
        // The task holds a bare this, so done must own a shared_ptr to the ad, as the self
        // captured in each LoadAd does; otherwise the ad could be gone before the latency ends.
        q.Post(lane_, context_->network.loadLatency, [this, gen, done = std::move(done)] {
            // A destroyed ad ends its load in silence, with neither the loaded nor the failed
            // event.
            if (destroyed_) return;
            AdError error;
            const bool ok = SimLoadOutcome(*context_, lane_, unitId_, true, error);
            // The state is recorded before done runs, so handlers of the loaded event already see
            // the new state.
            if (load_.Finish(gen, ok)) done(ok, error);
        });
        return SdkResult::Ok();
    }
    void Post(std::function<void()> fn) { context_->queue->Post(lane_, 0, std::move(fn)); }
    std::shared_ptr<AdSimulation> Simulation() const { return context_->simulation.lock(); }

    std::shared_ptr<const SimContext> context_;
    std::string unitId_;
    int lane_;
    LoadState load_;
    std::atomic<bool> destroyed_{false};
};

class SimBanner final : public AdmobBannerView, public SimUnit, public std::enable_shared_from_this<SimBanner> {
public:
    SimBanner(std::shared_ptr<const SimContext> context, std::string unitId, std::shared_ptr<BannerState> state)
        : SimUnit(std::move(context), std::move(unitId)), state_(std::move(state)) {}

    // Separate from the constructor because shared_from_this needs an owning shared_ptr;
    // CreateBannerView calls it right after make_shared.
    void Attach() {
        // The banner owns the state and the state owns this callback, so a strong pointer here
        // would form a cycle and keep both alive.
        std::weak_ptr<SimBanner> weak = shared_from_this();
        state_->onClicked = [weak] {
            if (auto self = weak.lock()) {
                self->Post([self] {
                    self->OnAdFullScreenContentOpened.Invoke();
                    self->OnAdFullScreenContentClosed.Invoke();
                });
            }
        };
        if (auto sim = Simulation()) sim->AddBanner(state_);
    }

    SdkResult LoadAd(const AdRequest&) override {
        auto self = shared_from_this();
        return BeginLoad([self](bool ok, const AdError& error) {
            self->state_->loaded = ok;
            if (ok) {
                self->OnBannerAdLoaded.Invoke();
            } else {
                self->OnBannerAdLoadFailed.Invoke(error);
            }
        });
    }
    void Show() override { Set(true); }
    void Hide() override { Set(false); }
    void Destroy() override {
        // Set first, so a load that has yet to run reports nothing and later Show or Hide calls do
        // nothing. The shared state is marked before the refresh so that the simulation can see
        // the removal.
        destroyed_ = true;
        state_->destroyed = true;
        if (auto sim = Simulation()) sim->RefreshBanners();
    }

private:
    void Set(bool shown) {
        if (destroyed_) return;
        state_->shown = shown;
        if (auto sim = Simulation()) sim->RefreshBanners();
    }
    std::shared_ptr<BannerState> state_;
};

class SimInterstitial final : public AdmobInterstitialAd,
                              public SimUnit,
                              public std::enable_shared_from_this<SimInterstitial> {
public:
    using SimUnit::SimUnit;

    SdkResult LoadAd(const AdRequest&) override {
        auto self = shared_from_this();
        return BeginLoad([self](bool ok, const AdError& error) {
            if (ok) {
                self->OnAdLoaded.Invoke();
            } else {
                self->OnAdFailedToLoad.Invoke(error);
            }
        });
    }
    bool IsLoaded() const override { return !destroyed_ && load_.loaded(); }
    void Show() override {
        auto sim = Simulation();
        // With nothing loaded the call ends without an event, so a caller that needs to know asks
        // IsLoaded first.
        if (!sim || destroyed_ || !load_.loaded()) return;
        auto self = shared_from_this();
        FullScreenAd ad;
        ad.network = "AdMob";
        ad.format = "Interstitial";
        ad.placement = unitId_;
        ad.onOpened = [self] { self->Post([self] { self->OnAdOpening.Invoke(); }); };
        ad.onClosed = [self](bool) { self->Post([self] { self->OnAdClosed.Invoke(); }); };
        // Only an accepted show uses the ad up; when the simulation refuses, the ad stays loaded
        // and can be shown later.
        if (sim->PresentFullScreen(std::move(ad))) load_.Consume();
    }
    // Blocks later shows and silences a pending load, but events of an ad already on screen are
    // still posted, because those callbacks do not test the flag.
    void Destroy() override { destroyed_ = true; }
};

class SimRewarded final : public AdmobRewardedAd, public SimUnit, public std::enable_shared_from_this<SimRewarded> {
public:
    using SimUnit::SimUnit;

    SdkResult LoadAd(const AdRequest&) override {
        auto self = shared_from_this();
        return BeginLoad([self](bool ok, const AdError& error) {
            if (ok) {
                self->OnAdLoaded.Invoke();
            } else {
                self->OnAdFailedToLoad.Invoke(error);
            }
        });
    }
    bool IsLoaded() const override { return load_.loaded(); }
    void Show() override {
        auto sim = Simulation();
        if (!sim || !load_.loaded()) return;
        auto self = shared_from_this();
        FullScreenAd ad;
        ad.network = "AdMob";
        ad.format = "Rewarded video";
        ad.placement = unitId_;
        ad.rewarded = true;
        ad.onOpened = [self] { self->Post([self] { self->OnAdOpening.Invoke(); }); };
        // The reward is noted as earned at once, on the simulation's side, and as delivered only
        // when the lane runs the task, which keeps a reward still on its way distinct from one
        // handed over.
        ad.onEarned = [self] {
            self->context_->queue->NoteRewardEarned();
            self->Post([self] {
                self->context_->queue->NoteRewardDelivered();
                self->OnUserEarnedReward.Invoke(self->context_->reward);
            });
        };
        ad.onClosed = [self](bool) { self->Post([self] { self->OnAdClosed.Invoke(); }); };
        if (sim->PresentFullScreen(std::move(ad))) load_.Consume();
    }
};

/// Base of the ads that arrive loaded through a load callback and show once.
class SimLoaded {
public:
    SimLoaded(std::shared_ptr<const SimContext> context, std::string unitId)
        : context_(std::move(context)), unitId_(std::move(unitId)), lane_(context_->queue->LaneFor(unitId_)) {}

protected:
    void Post(std::function<void()> fn) { context_->queue->Post(lane_, 0, std::move(fn)); }

    std::shared_ptr<const SimContext> context_;
    std::string unitId_;
    int lane_;
    // Set when the simulation accepts a show and never cleared, so one object gives one show and
    // the next needs a new load.
    bool shown_ = false;  // main thread
};

class SimRewardedInterstitial final : public AdmobRewardedInterstitialAd,
                                      public SimLoaded,
                                      public std::enable_shared_from_this<SimRewardedInterstitial> {
public:
    using SimLoaded::SimLoaded;

    void Show(std::function<void(const AdmobReward&)> onEarned) override {
        auto sim = context_->simulation.lock();
        if (!sim || shown_) return;
        auto self = shared_from_this();
        FullScreenAd ad;
        ad.network = "AdMob";
        ad.format = "Rewarded interstitial";
        ad.placement = unitId_;
        ad.rewarded = true;
        // onEarned is copied into both closures because the reward may come after Show has
        // returned. An empty function is allowed; the delivery is still noted.
        ad.onEarned = [self, onEarned] {
            self->context_->queue->NoteRewardEarned();
            self->Post([self, onEarned] {
                self->context_->queue->NoteRewardDelivered();
                if (onEarned) onEarned(self->context_->reward);
            });
        };
        if (sim->PresentFullScreen(std::move(ad))) shown_ = true;
    }
    // Points into the shared context, so it is never null and stays valid while the ad or another
    // holder of that context lives.
    const AdmobReward* GetRewardItem() const override { return &context_->reward; }
};

class SimAppOpen final : public AdmobAppOpenAd, public SimLoaded, public std::enable_shared_from_this<SimAppOpen> {
public:
    using SimLoaded::SimLoaded;

    void Show() override {
        auto self = shared_from_this();
        // Failures are posted like the other events, so the caller's handler does not run inside
        // Show.
        auto failed = [self](std::string why) {
            self->Post([self, why] { self->OnAdFailedToPresentFullScreenContent.Invoke(AdError{4, why}); });
        };
        if (shown_) {
            failed("The ad has already been shown");
            return;
        }
        FullScreenAd ad;
        ad.network = "AdMob";
        ad.format = "App open";
        ad.placement = unitId_;
        ad.onOpened = [self] {
            // One task raises all three events, so they keep this order: presented, impression,
            // paid.
            self->Post([self] {
                self->OnAdDidPresentFullScreenContent.Invoke();
                self->OnAdDidRecordImpression.Invoke();
                self->OnPaidEvent.Invoke(AdValue{"USD", 1200});
            });
        };
        ad.onClosed = [self](bool) { self->Post([self] { self->OnAdDidDismissFullScreenContent.Invoke(); }); };
        auto sim = context_->simulation.lock();
        // A simulation that is gone and one that refuses the ad end in the same failure event.
        // shown_ stays false in both cases, so a later Show may try again.
        if (sim && sim->PresentFullScreen(std::move(ad))) {
            shown_ = true;
        } else {
            failed("An ad is already showing");
        }
    }
    std::string ToString() const override { return "AppOpenAd(" + unitId_ + ")"; }
};

class SimulatedAdmob final : public AdmobSdk {
public:
    // The network and reward settings are copied now, so later changes in the simulation do not
    // reach this backend. The queue is shared and kept alive, while the simulation is held only
    // weakly.
    explicit SimulatedAdmob(const std::shared_ptr<AdSimulation>& sim) {
        auto c = std::make_shared<SimContext>();
        c->queue = sim->queue();
        c->simulation = sim;
        c->network = sim->settings().admob;
        c->reward = {sim->settings().rewardType, sim->settings().rewardAmount};
        context_ = std::move(c);
    }

    // Failure is known at the call and comes back as the result, in which case onComplete is
    // dropped. Nothing records that initialization ran: the loads here do not depend on it, and a
    // second call counts and completes again.
    SdkResult Initialize(std::function<void()> onComplete) override {
        AdSimQueue& q = *context_->queue;
        if (q.stopped()) return SdkResult::Fail(kShutDown);
        if (context_->network.failInit) {
            return SdkResult::Fail(context_->network.failMessage.empty() ? "AdMob initialization failed"
                                                                         : context_->network.failMessage);
        }
        q.Count("init:AdMob");
        q.Post(0, context_->network.initLatency, std::move(onComplete));
        return SdkResult::Ok();
    }

    std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                      AdPosition position) override {
        auto state = std::make_shared<BannerState>();
        state->unitId = adUnitId;
        state->network = "AdMob";
        state->size = size == AdSize::MediumRectangle ? Vector2{300, 250} : Vector2{320, 50};
        state->anchor = Anchor(position);
        auto banner = std::make_shared<SimBanner>(context_, adUnitId, std::move(state));
        banner->Attach();
        return banner;
    }
    std::shared_ptr<AdmobInterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override {
        return std::make_shared<SimInterstitial>(context_, adUnitId);
    }
    std::shared_ptr<AdmobRewardedAd> CreateRewardedAd(const std::string& adUnitId) override {
        return std::make_shared<SimRewarded>(context_, adUnitId);
    }

    SdkResult LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                         RewardedInterstitialLoadCallback callback) override {
        return LoadOneShot<SimRewardedInterstitial>(adUnitId, std::move(callback));
    }
    SdkResult LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                            AppOpenLoadCallback callback) override {
        return LoadOneShot<SimAppOpen>(adUnitId, std::move(callback));
    }

    // The queue is the simulation's and not this backend's own, so the stop reaches everything
    // else that posts to it.
    void Shutdown() override { context_->queue->Shutdown(); }

    // Gives fractions with x from the left and y from the bottom, so TopRight is 1, 1 and Center
    // is 0.5, 0.5.
    static Vector2 Anchor(AdPosition p) {
        switch (p) {
            case AdPosition::Top: return {0.5f, 1};
            case AdPosition::Bottom: return {0.5f, 0};
            case AdPosition::TopLeft: return {0, 1};
            case AdPosition::TopRight: return {1, 1};
            case AdPosition::BottomLeft: return {0, 0};
            case AdPosition::BottomRight: return {1, 0};
            case AdPosition::Center: return {0.5f, 0.5f};
        }
        return {0.5f, 0};
    }

private:
    // Serves the ads that exist only once loaded. There is no load number here: two loads of one
    // unit are independent and may give two ads.
    template <class Ad, class Callback>
    SdkResult LoadOneShot(const std::string& unitId, Callback callback) {
        if (unitId.empty()) return SdkResult::Fail("Ad unit ID must not be empty");
        AdSimQueue& q = *context_->queue;
        if (q.stopped()) return SdkResult::Fail(kShutDown);
        q.Count("load:" + unitId);
        const int lane = q.LaneFor(unitId);
        // Captures the context and not this, so the result can arrive even if the backend object
        // has been released meanwhile.
        q.Post(lane, context_->network.loadLatency, [context = context_, unitId, lane, callback = std::move(callback)] {
            AdError error;
            if (SimLoadOutcome(*context, lane, unitId, true, error)) {
                if (callback) callback(std::make_shared<Ad>(context, unitId), nullptr);
            } else if (callback) {
                // Exactly one argument is non-null in either call. The error is a local of this
                // task, so the pointer is valid only during the callback.
                callback(nullptr, &error);
            }
        });
        return SdkResult::Ok();
    }

    std::shared_ptr<const SimContext> context_;
};

}  // namespace

// The caller must keep the simulation alive: once it is gone, loads can still finish but shows
// cannot start.
std::shared_ptr<AdmobSdk> MakeSimulatedAdmob(const std::shared_ptr<AdSimulation>& simulation) {
    return std::make_shared<SimulatedAdmob>(simulation);
}

}  // namespace fps
