// The simulated Vantor backend: placements load into a table, each show uses
// the loaded video up, and a video's end is reported when it closes
// (COMPLETED when watched to the end, SKIPPED otherwise).

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "ads/SimulatedSdks.h"

namespace fps {

namespace {

constexpr const char* kShutDown = "The SDK has shut down";

Vector2 Anchor(VantorBannerPosition p) {
    switch (p) {
        case VantorBannerPosition::TopLeft: return {0, 1};
        case VantorBannerPosition::TopCenter: return {0.5f, 1};
        case VantorBannerPosition::TopRight: return {1, 1};
        case VantorBannerPosition::BottomLeft: return {0, 0};
        case VantorBannerPosition::BottomCenter: return {0.5f, 0};
        case VantorBannerPosition::BottomRight: return {1, 0};
        case VantorBannerPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

class SimulatedVantor final : public VantorSdk, public std::enable_shared_from_this<SimulatedVantor> {
public:
    explicit SimulatedVantor(const std::shared_ptr<AdSimulation>& sim) {
        auto c = std::make_shared<SimContext>();
        c->queue = sim->queue();
        c->simulation = sim;
        c->network = sim->settings().vantor;
        c->reward = {sim->settings().rewardType, sim->settings().rewardAmount};
        c->rewardedPlacements = sim->settings().vantorRewardedPlacements;
        context_ = std::move(c);
    }

    bool IsInitialized() const override { return init_.load() == kStarted; }

    SdkResult Initialize(const std::string& gameId, bool, IVantorInitializationListener* listener) override {
        if (gameId.empty()) return SdkResult::Fail("Vantor game identifier must not be empty");
        AdSimQueue& q = *context_->queue;
        if (q.stopped()) return SdkResult::Fail(kShutDown);
        int expected = kNone;
        // Only the caller that moves the state from none to starting goes on. A call made while
        // starting or started also gets Ok, but its listener is never called.
        if (!init_.compare_exchange_strong(expected, kStarting)) return SdkResult::Ok();
        q.Count("init:Vantor");
        auto self = shared_from_this();
        q.Post(0, context_->network.initLatency, [self, listener] {
            const AdNetworkSimSettings& net = self->context_->network;
            if (net.failInit) {
                // Back to none before the listener hears of it, so the listener can call
                // Initialize again straight away.
                self->init_ = kNone;
                if (listener) {
                    listener->OnInitializationFailed(VantorInitializationError::INTERNAL_ERROR,
                                                     net.failMessage.empty() ? "Initialization failed" : net.failMessage);
                }
                return;
            }
            // Set before the listener runs, so loads it starts find the SDK initialized.
            self->init_ = kStarted;
            if (listener) listener->OnInitializationComplete();
        });
        return SdkResult::Ok();
    }

    SdkResult Load(const std::string& placementId, IVantorLoadListener* listener) override {
        if (placementId.empty()) return SdkResult::Fail("Placement identifier must not be empty");
        AdSimQueue& q = *context_->queue;
        if (q.stopped()) return SdkResult::Fail(kShutDown);
        q.Count("load:" + placementId);
        const int lane = q.LaneFor(placementId);
        auto self = shared_from_this();
        // Holds self so the backend outlives the task. The listener is a bare pointer, which its
        // owner must keep alive until the result arrives.
        q.Post(lane, context_->network.loadLatency, [self, placementId, lane, listener] {
            // Tested when the task runs, not at the call, so a load asked for during
            // initialization can succeed if initialization ends within the load latency.
            if (!self->IsInitialized()) {
                if (listener) {
                    listener->OnVantorAdsFailedToLoad(placementId, VantorLoadError::INITIALIZE_FAILED,
                                                      "Vantor SDK is not initialized");
                }
                return;
            }
            AdError error;
            const bool ok = SimLoadOutcome(*self->context_, lane, placementId, false, error);
            // The table changes before the listener hears, so a Show prompted by it finds the new
            // value. A failed load also clears a video loaded earlier, but a load still under way
            // leaves it showable.
            self->SetLoaded(placementId, ok);
            if (!listener) return;
            if (ok) {
                listener->OnVantorAdsAdLoaded(placementId);
            } else {
                listener->OnVantorAdsFailedToLoad(placementId, VantorLoadError::NO_FILL, error.message);
            }
        });
        return SdkResult::Ok();
    }

    void Show(const std::string& placementId, IVantorShowListener* listener) override {
        auto self = shared_from_this();
        const int lane = context_->queue->LaneFor(placementId);
        // Copies its captures because the ad's callbacks keep it after Show has returned. The
        // failed helper may capture by reference, since it is called only within Show and its
        // posted task copies what it needs.
        auto post = [self, lane](std::function<void()> fn) { self->context_->queue->Post(lane, 0, std::move(fn)); };
        auto failed = [&](VantorShowError e, std::string why) {
            post([listener, placementId, e, why] {
                if (listener) listener->OnVantorAdsShowFailure(placementId, e, why);
            });
        };
        if (!IsInitialized()) return failed(VantorShowError::NOT_INITIALIZED, "Vantor SDK is not initialized");
        if (!IsLoaded(placementId)) return failed(VantorShowError::NOT_READY, "Placement " + placementId + " is not ready");
        auto sim = context_->simulation.lock();
        if (!sim) return failed(VantorShowError::INTERNAL_ERROR, kShutDown);

        const auto& rewarded = context_->rewardedPlacements;
        FullScreenAd ad;
        ad.network = "Vantor";
        // The show call does not say whether a placement pays a reward, so the configured list
        // decides.
        ad.rewarded = std::find(rewarded.begin(), rewarded.end(), placementId) != rewarded.end();
        ad.format = ad.rewarded ? "Rewarded video" : "Video";
        ad.placement = placementId;
        ad.onOpened = [post, listener, placementId] {
            post([listener, placementId] {
                if (listener) listener->OnVantorAdsShowStart(placementId);
            });
        };
        ad.onClicked = [post, listener, placementId] {
            post([listener, placementId] {
                if (listener) listener->OnVantorAdsShowClick(placementId);
            });
        };
        const bool paysReward = ad.rewarded;
        // The reward is settled at closing, not through onEarned as in the AdMob ads. A rewarded
        // placement watched to the end notes a reward and reports COMPLETED; closed early, it
        // notes none and reports SKIPPED. An unrewarded one reports the same states without noting
        // a reward.
        ad.onClosed = [self, post, listener, placementId, paysReward](bool watched) {
            const bool earned = paysReward && watched;
            if (earned) self->context_->queue->NoteRewardEarned();
            post([self, listener, placementId, watched, earned] {
                if (earned) self->context_->queue->NoteRewardDelivered();
                if (listener) {
                    listener->OnVantorAdsShowComplete(placementId, watched ? VantorShowCompletionState::COMPLETED
                                                                           : VantorShowCompletionState::SKIPPED);
                }
            });
        };
        if (sim->PresentFullScreen(std::move(ad))) {
            // Cleared only after acceptance; if refused, the video stays loaded for another try.
            SetLoaded(placementId, false);
        } else {
            failed(VantorShowError::ALREADY_SHOWING, "An ad is already showing");
        }
    }

    void SetBannerPosition(VantorBannerPosition position) override {
        // Kept even without a banner, so a position set early applies to the banner ShowBanner
        // makes later.
        bannerPosition_ = position;
        if (banner_) {
            banner_->anchor = Anchor(position);
            if (auto sim = context_->simulation.lock()) sim->RefreshBanners();
        }
    }

    void ShowBanner(const std::string& placementId) override {
        auto sim = context_->simulation.lock();
        // A call before initialization has finished is dropped, not remembered, so it has to be
        // repeated afterwards.
        if (!sim || placementId.empty() || !IsInitialized()) return;
        // This backend keeps one banner at a time. The old state is marked destroyed before this
        // reference goes, because the simulation was given the same object and can see the flag
        // there.
        if (banner_ && banner_->unitId != placementId) {
            banner_->destroyed = true;
            banner_.reset();
        }
        // Showing the same placement again reuses the state without a new load, even if its load
        // failed.
        if (!banner_) {
            banner_ = std::make_shared<BannerState>();
            banner_->unitId = placementId;
            banner_->network = "Vantor";
            banner_->anchor = Anchor(bannerPosition_);
            banner_->onClicked = [] {};
            sim->AddBanner(banner_);
            context_->queue->Count("load:" + placementId);
            const int lane = context_->queue->LaneFor(placementId);
            // The task holds the state itself, so if the banner is replaced first, the result
            // lands in the discarded state and not in the new banner. It does not refresh the
            // simulation, which belongs to the main thread.
            context_->queue->Post(lane, context_->network.loadLatency,
                                  [state = banner_, context = context_, lane, placementId] {
                                      AdError error;
                                      state->loaded = SimLoadOutcome(*context, lane, placementId, false, error);
                                  });
        }
        banner_->shown = true;
        sim->RefreshBanners();
    }

    void HideBanner(bool destroy) override {
        if (!banner_) return;
        banner_->shown = false;
        // Without destroy, the state and its load are kept, so the next ShowBanner of this
        // placement only turns shown back on.
        if (destroy) {
            banner_->destroyed = true;
            banner_.reset();
        }
        if (auto sim = context_->simulation.lock()) sim->RefreshBanners();
    }

    void Shutdown() override { context_->queue->Shutdown(); }

private:
    static constexpr int kNone = 0, kStarting = 1, kStarted = 2;

    bool IsLoaded(const std::string& placement) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = loaded_.find(placement);
        return it != loaded_.end() && it->second;
    }
    void SetLoaded(const std::string& placement, bool value) {
        std::lock_guard<std::mutex> lock(mutex_);
        loaded_[placement] = value;
    }

    std::shared_ptr<const SimContext> context_;
    std::atomic<int> init_{kNone};
    // Guards the table, which loads write on lane threads while Show reads it on the main thread.
    mutable std::mutex mutex_;
    std::map<std::string, bool, std::less<>> loaded_;
    // Main thread only.
    VantorBannerPosition bannerPosition_ = VantorBannerPosition::BottomCenter;
    std::shared_ptr<BannerState> banner_;
};

}  // namespace

// The backend must live in a shared_ptr, because Initialize, Load and Show call shared_from_this.
// It does not keep the simulation alive; once that is gone, showing a loaded placement reports
// INTERNAL_ERROR.
std::shared_ptr<VantorSdk> MakeSimulatedVantor(const std::shared_ptr<AdSimulation>& simulation) {
    return std::make_shared<SimulatedVantor>(simulation);
}

}  // namespace fps
