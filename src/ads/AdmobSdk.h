#pragma once
/// The AdMob SDK as the ad controller uses it: initialization, banner views,
/// interstitials, rewarded ads, rewarded interstitials and app-open ads, each
/// loaded with a default request. Only the operations the game needs are here.
///
/// Threads. Creating ads, showing them and the banner show / hide / destroy
/// calls happen on the main thread (showing puts a full-screen ad or a banner
/// on screen). Loads and the loaded queries may be called from any thread.
/// Every event and load callback is delivered on one of the SDK's own
/// threads, never on the main loop: handlers must only set flags, store ad
/// objects or start new loads. Subscribe before the first load.
///
/// Errors. Nothing throws. A call the SDK refuses outright (an empty unit
/// identifier, an SDK that has shut down) returns a failed SdkResult with the
/// SDK's message; a load that runs and fails reports through its failed event
/// or callback with an AdError.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Event.h"

namespace fps {

/// The outcome of an SDK call that can be refused at once.
struct SdkResult {
    bool ok = true;
    /// The SDK's reason when refused; empty when ok.
    std::string message;

    static SdkResult Ok() { return {}; }
    static SdkResult Fail(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

/// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
    const std::string& GetMessage() const { return message; }
};

/// What a rewarded ad pays: an amount of a named reward type.
struct AdmobReward {
    std::string Type;
    double Amount = 0;
};
/// "<amount> <type>", the amount in the shortest invariant form (10, 2.5).
std::string ToString(const AdmobReward& reward);
/// The shortest invariant decimal form of an amount (10, 2.5, 0.125).
std::string FormatAmount(double amount);

/// Revenue reported for a shown ad: micros of the currency.
struct AdValue {
    std::string CurrencyCode;
    long long Value = 0;
};

/// A default request: no targeting, no extras.
struct AdRequest {};

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
/// Banner sizes in density-independent units: Banner 320 x 50, MediumRectangle 300 x 250.
enum class AdSize { Banner, MediumRectangle };
enum class ScreenOrientation { AutoRotation, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

/// A banner view. It is shown as soon as it has loaded unless hidden; Hide
/// keeps it loaded, Destroy removes it for good (no event after that).
class AdmobBannerView {
public:
    virtual ~AdmobBannerView() = default;
    Event<> OnBannerAdLoaded;
    Event<const AdError&> OnBannerAdLoadFailed;
    /// The player tapped the banner and the ad's page opened / closed again.
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;

    virtual SdkResult LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

/// A full-screen interstitial. A show uses the loaded ad up: IsLoaded is
/// false afterwards until the next load completes.
class AdmobInterstitialAd {
public:
    virtual ~AdmobInterstitialAd() = default;
    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;

    virtual SdkResult LoadAd(const AdRequest& request) = 0;
    /// Answers for the most recent load (a newer load replaces an older one).
    virtual bool IsLoaded() const = 0;
    /// Does nothing unless loaded.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

/// A rewarded video. OnUserEarnedReward fires once per video watched to its
/// end; OnAdClosed fires when the video goes away, watched or not.
class AdmobRewardedAd {
public:
    virtual ~AdmobRewardedAd() = default;
    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<const AdmobReward&> OnUserEarnedReward;
    Event<> OnAdClosed;

    virtual SdkResult LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Does nothing unless loaded.
    virtual void Show() = 0;
};

/// A loaded rewarded interstitial; it can be shown once.
class AdmobRewardedInterstitialAd {
public:
    virtual ~AdmobRewardedInterstitialAd() = default;
    /// `onEarned` is called (on an SDK thread) once, when the ad was watched to its end.
    virtual void Show(std::function<void(const AdmobReward&)> onEarned) = 0;
    /// The reward it pays; null when the ad carries none.
    virtual const AdmobReward* GetRewardItem() const = 0;
};

/// A loaded app-open ad; it can be shown once.
class AdmobAppOpenAd {
public:
    virtual ~AdmobAppOpenAd() = default;
    Event<> OnAdDidDismissFullScreenContent;
    Event<const AdError&> OnAdFailedToPresentFullScreenContent;
    Event<> OnAdDidPresentFullScreenContent;
    Event<> OnAdDidRecordImpression;
    Event<const AdValue&> OnPaidEvent;

    virtual void Show() = 0;
    /// The ad's text form, for the log.
    virtual std::string ToString() const = 0;
};

class AdmobSdk {
public:
    virtual ~AdmobSdk() = default;

    /// Starts the SDK; `onComplete` runs on an SDK thread when it is ready.
    virtual SdkResult Initialize(std::function<void()> onComplete) = 0;

    virtual std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                              AdPosition position) = 0;
    virtual std::shared_ptr<AdmobInterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<AdmobRewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;

    /// Receives the loaded ad, or null and the error.
    using RewardedInterstitialLoadCallback =
        std::function<void(std::shared_ptr<AdmobRewardedInterstitialAd>, const AdError*)>;
    virtual SdkResult LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                                 RewardedInterstitialLoadCallback callback) = 0;

    using AppOpenLoadCallback = std::function<void(std::shared_ptr<AdmobAppOpenAd>, const AdError*)>;
    virtual SdkResult LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                                    const AdRequest& request, AppOpenLoadCallback callback) = 0;

    /// Stops every callback for good; returns once no callback is running.
    /// Loads and shows afterwards do nothing.
    virtual void Shutdown() = 0;
};

}  // namespace fps
