#pragma once
/// The Vantor ad network's SDK as the ad controller uses it: videos and a
/// banner addressed by placement identifiers, with listeners that are told
/// the placement back.
///
/// Threads. Show and the banner calls happen on the main thread; the
/// initialized query, Initialize and Load may be called from any thread.
/// Listener calls arrive on the SDK's own threads, never on the main loop.
///
/// Errors. Nothing throws: a call refused outright (empty identifier, SDK
/// shut down) returns a failed SdkResult; everything else reports through the
/// listeners.

#include <string>

#include "ads/AdmobSdk.h"

namespace fps {

enum class VantorInitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT };
enum class VantorLoadError { UNKNOWN, INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class VantorShowError { UNKNOWN, NOT_INITIALIZED, NOT_READY, VIDEO_PLAYER_ERROR, INVALID_ARGUMENT, ALREADY_SHOWING,
                             INTERNAL_ERROR };
/// How a shown video ended: watched to its end, or closed before.
enum class VantorShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class VantorBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

class IVantorInitializationListener {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VantorInitializationError error, const std::string& message) = 0;

protected:
    ~IVantorInitializationListener() = default;
};

class IVantorLoadListener {
public:
    virtual void OnVantorAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnVantorAdsFailedToLoad(const std::string& placementId, VantorLoadError error,
                                         const std::string& message) = 0;

protected:
    ~IVantorLoadListener() = default;
};

class IVantorShowListener {
public:
    virtual void OnVantorAdsShowFailure(const std::string& placementId, VantorShowError error,
                                        const std::string& message) = 0;
    virtual void OnVantorAdsShowStart(const std::string& placementId) = 0;
    virtual void OnVantorAdsShowClick(const std::string& placementId) = 0;
    virtual void OnVantorAdsShowComplete(const std::string& placementId, VantorShowCompletionState state) = 0;

protected:
    ~IVantorShowListener() = default;
};

class VantorSdk {
public:
    virtual ~VantorSdk() = default;

    /// True once initialization has completed.
    virtual bool IsInitialized() const = 0;
    /// Starts the SDK with the game identifier; in test mode it serves test
    /// ads. A second call while starting or started does nothing.
    virtual SdkResult Initialize(const std::string& gameId, bool testMode, IVantorInitializationListener* listener) = 0;
    /// Loads a placement. Each show uses the loaded video up: load again before
    /// the next show of that placement.
    virtual SdkResult Load(const std::string& placementId, IVantorLoadListener* listener) = 0;
    /// Shows a loaded placement (else the listener hears OnVantorAdsShowFailure).
    virtual void Show(const std::string& placementId, IVantorShowListener* listener) = 0;

    virtual void SetBannerPosition(VantorBannerPosition position) = 0;
    /// Loads the banner of `placementId` and shows it once loaded.
    virtual void ShowBanner(const std::string& placementId) = 0;
    /// Hides the banner; with `destroy` false it stays loaded for the next show.
    virtual void HideBanner(bool destroy) = 0;

    /// Stops every callback for good; returns once no callback is running.
    virtual void Shutdown() = 0;
};

}  // namespace fps
