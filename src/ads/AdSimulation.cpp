/*
 * Ties the simulated networks to one clock, one callback queue and one screen. Each frame the
 * clock object's LateUpdate calls Tick, which passes the time on to the queue that holds the
 * callbacks and the counters. Overlays are held through Ref and checked for null before use, and
 * the methods that open or refresh them do nothing off the main thread. The last two functions are
 * the rules that decide whether a load succeeds.
 */
#include "ads/AdSimulation.h"

#include <algorithm>
#include <cctype>

#include "ads/SimulatedSdks.h"
#include "platform/engine/Scene.h"

namespace fps {

namespace {

// Publishes the engine's real clock to the SDK threads once a frame, after
// the frame's game work queued its requests.
class AdSimulationClock final : public Behaviour {
public:
    // Weak, because the clock object outlives scene changes: a shared pointer here would keep the
    // simulation alive after its owners let go. Once it is gone, lock() yields null and the update
    // does nothing.
    std::weak_ptr<AdSimulation> simulation;

protected:
    void LateUpdate() override {
        if (auto sim = simulation.lock()) sim->Tick(Time::state().realtime);
    }
};

}  // namespace

std::shared_ptr<AdSimulation> AdSimulation::Create(AdSimSettings settings) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<AdSimulation> sim(new AdSimulation(std::move(settings)));
    if (Engine::Current()) {
        GameObject* go = GameObject::Create("Ad Simulation");
        DontDestroyOnLoad(go);
        go->AddComponent<AdSimulationClock>()->simulation = sim;
        // Sets the time at once instead of waiting for the first LateUpdate. Without an engine
        // there is no clock object, and the caller has to call Tick.
        sim->queue_->SetNow(Time::state().realtime);
    }
    return sim;
}

// settings_ must stay declared before queue_, whose arguments read it. The thread that runs this
// constructor is the one OnMainThread compares against from then on.
AdSimulation::AdSimulation(AdSimSettings settings)
    : settings_(std::move(settings)),
      queue_(std::make_shared<AdSimQueue>(settings_.callbackThreads, settings_.seed, settings_.waitForCallbacks)),
      mainThread_(std::this_thread::get_id()) {}

AdSimulation::~AdSimulation() { Shutdown(); }

void AdSimulation::Tick(double now) {
    if (settings_.waitForCallbacks) {
        queue_->Release(now);
    } else {
        queue_->SetNow(now);
    }
}

void AdSimulation::Drain() { queue_->WaitIdle(); }

double AdSimulation::now() const { return queue_->now(); }

bool AdSimulation::OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

AdOverlay* AdSimulation::overlay() const {
    AdOverlay* o = overlay_.get();
    // An overlay that exists but is no longer open counts as none, so the next ad can be shown.
    return o && o->open() ? o : nullptr;
}

bool AdSimulation::PresentFullScreen(FullScreenAd ad) {
    if (!OnMainThread() || overlay() || queue_->stopped()) return false;
    // Counted only once the refusals are past, and before the move below, which may empty
    // ad.placement.
    queue_->Count("show:" + ad.placement);
    overlay_ = AdOverlay::Open(std::move(ad), settings_.videoSeconds, settings_.skipRewarded,
                               settings_.autoCloseSeconds);
    return true;
}

AdBannerOverlay* AdSimulation::AddBanner(std::shared_ptr<BannerState> state) {
    if (!OnMainThread() || !Engine::Current()) return nullptr;
    // Drops references whose overlay is gone, so the list does not grow with every banner ever
    // made.
    std::erase_if(banners_, [](const Ref<AdBannerOverlay>& b) { return !b; });
    AdBannerOverlay* banner = AdBannerOverlay::Create(std::move(state));
    banners_.emplace_back(banner);
    return banner;
}

std::vector<AdBannerOverlay*> AdSimulation::banners() const {
    std::vector<AdBannerOverlay*> out;
    for (const auto& b : banners_) {
        if (AdBannerOverlay* p = b.get(); p && !p->state().destroyed) out.push_back(p);
    }
    return out;
}

void AdSimulation::RefreshBanners() {
    if (!OnMainThread()) return;
    for (const auto& b : banners_) {
        if (AdBannerOverlay* p = b.get()) p->Refresh();
    }
}

// The prefix keeps loads, shows and initializations apart in the queue's counts, even for the same
// identifier.
int AdSimulation::LoadRequests(std::string_view id) const { return queue_->CountOf("load:" + std::string(id)); }
int AdSimulation::Shows(std::string_view id) const { return queue_->CountOf("show:" + std::string(id)); }
int AdSimulation::InitializeCalls(std::string_view network) const {
    return queue_->CountOf("init:" + std::string(network));
}
int AdSimulation::rewardsEarned() const { return queue_->rewardsEarned(); }
int AdSimulation::rewardsDelivered() const { return queue_->rewardsDelivered(); }

void AdSimulation::Shutdown() { queue_->Shutdown(); }

AdNetworks MakeSimulatedNetworks(AdSimSettings settings) {
    AdNetworks n;
    // Both networks share this simulation, so an open full-screen ad of one makes
    // PresentFullScreen refuse the other's.
    n.simulation = AdSimulation::Create(std::move(settings));
    n.admob = MakeSimulatedAdmob(n.simulation);
    n.vantor = MakeSimulatedVantor(n.simulation);
    return n;
}

// ---------------------------------------------------------------- shared rules

bool IsAdmobUnitId(const std::string& id) {
    constexpr std::string_view prefix = "ca-app-pub-";
    if (id.compare(0, prefix.size(), prefix) != 0) return false;
    // In "ca-app-pub-12/34" the prefix is 11 characters long and slash is 13. Both sides must be
    // non-empty and all digits; a second slash fails the digit test, while the number of digits is
    // not checked.
    const size_t slash = id.find('/', prefix.size());
    if (slash == std::string::npos || slash == prefix.size() || slash + 1 == id.size()) return false;
    for (size_t i = prefix.size(); i < id.size(); ++i) {
        if (i != slash && !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

// Sets error only when it returns false. The fixed reasons come first, so a load refused for its
// message or identifier makes no draw. With fillRate 0.8 a draw of 0.85 is no fill and 0.5 fills;
// a rate of 1 skips the draw.
bool SimLoadOutcome(const SimContext& context, int lane, const std::string& id, bool admobUnit, AdError& error) {
    if (!context.network.failMessage.empty()) {
        error = {3, context.network.failMessage};
        return false;
    }
    if (admobUnit && !IsAdmobUnitId(id)) {
        error = {1, "Invalid ad unit ID: " + id};
        return false;
    }
    if (context.network.fillRate < 1.0 && context.queue->Draw(lane) >= context.network.fillRate) {
        error = {3, "No fill"};
        return false;
    }
    return true;
}

}  // namespace fps
