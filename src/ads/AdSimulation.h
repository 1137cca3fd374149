#pragma once
/// The simulated ad networks: AdMob and Vantor backends that behave like the
/// real SDKs (loads that take time and may not fill, callbacks on SDK
/// threads, one-shot full-screen ads, banners that show once loaded), with
/// test ads drawn as UI overlays (see AdOverlay.h).
///
/// MakeSimulatedNetworks builds both over one AdSimulation. Inside an engine
/// the simulation follows the engine's real clock: a persistent object
/// ("Ad Simulation") publishes it at the end of every frame. With
/// waitForCallbacks set, callbacks run only then, and the frame waits until
/// every callback due by that time has run (on the SDK threads), so tests
/// repeat exactly.
///
/// Threads: the AdSimulation itself is main-thread only except the counters
/// (LoadRequests, Shows, InitializeCalls, rewards*), which any thread may read.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ads/AdOverlay.h"
#include "ads/AdSimSettings.h"
#include "ads/AdmobSdk.h"
#include "ads/VantorSdk.h"
#include "platform/engine/Object.h"

namespace fps {

class AdSimQueue;
class GameObject;

class AdSimulation : public std::enable_shared_from_this<AdSimulation> {
public:
    /// Starts the SDK threads; inside an engine also the clock object.
    static std::shared_ptr<AdSimulation> Create(AdSimSettings settings);
    /// Shuts down.
    ~AdSimulation();

    const AdSimSettings& settings() const { return settings_; }
    const std::shared_ptr<AdSimQueue>& queue() const { return queue_; }

    // ---- Clock ----
    /// Publishes the real time (seconds); with waitForCallbacks, runs the due callbacks and waits for them.
    void Tick(double now);
    /// Waits until every callback due by now has run (with waitForCallbacks: runs them).
    void Drain();
    double now() const;

    // ---- Screen ----
    /// The full-screen ad on screen, or nullptr.
    AdOverlay* overlay() const;
    bool IsShowingFullScreen() const { return overlay() != nullptr; }
    /// Opens a full-screen ad; false when one is on screen already or the
    /// call is not on the main thread.
    bool PresentFullScreen(FullScreenAd ad);
    /// A banner's overlay, built on the main thread.
    AdBannerOverlay* AddBanner(std::shared_ptr<BannerState> state);
    /// The banners that exist (painted or not).
    std::vector<AdBannerOverlay*> banners() const;
    /// Paints or hides every banner now.
    void RefreshBanners();
    bool OnMainThread() const;

    // ---- Counters ----
    /// Loads requested for a unit or placement identifier (refused calls not counted).
    int LoadRequests(std::string_view id) const;
    /// Full-screen ads and banners put on screen for an identifier.
    int Shows(std::string_view id) const;
    /// Initialize calls accepted: network "AdMob" or "Vantor".
    int InitializeCalls(std::string_view network) const;
    /// Rewards earned by videos watched to their end (counted on the main thread, as they end).
    int rewardsEarned() const;
    /// Of those, the ones whose callback has been delivered to the game.
    int rewardsDelivered() const;

    /// Stops every callback for good (both networks); returns once none runs.
    void Shutdown();

private:
    explicit AdSimulation(AdSimSettings settings);

    AdSimSettings settings_;
    std::shared_ptr<AdSimQueue> queue_;
    std::thread::id mainThread_;
    Ref<AdOverlay> overlay_;
    std::vector<Ref<AdBannerOverlay>> banners_;
};

/// The two networks the ad controller talks to; `simulation` is set when
/// they are the simulated ones.
struct AdNetworks {
    std::shared_ptr<AdmobSdk> admob;
    std::shared_ptr<VantorSdk> vantor;
    std::shared_ptr<AdSimulation> simulation;
    explicit operator bool() const { return admob && vantor; }
};

/// Simulated AdMob and Vantor over one new AdSimulation.
AdNetworks MakeSimulatedNetworks(AdSimSettings settings);

}  // namespace fps
