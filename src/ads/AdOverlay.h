#pragma once
/// The screens of the simulated ad networks, made of ordinary UI elements so
/// they show in the window and can be clicked headless
/// (EventSystem::ClickObject on closeButton()).
///
/// AdOverlay is a full-screen ad: "Test ad", the network and format, the
/// placement, a countdown and a close button, on a canvas above everything
/// else. The countdown runs in unscaled time (bullet time does not stretch
/// it). A rewarded ad earns its reward only when its countdown reaches zero;
/// closing it before that skips it. One overlay at a time.
///
/// AdBannerOverlay is a banner: a bar (320 x 50) or a medium rectangle
/// (300 x 250) at its screen position, painted while it is loaded and shown.
/// Tapping it opens and closes the ad's page (the banner's opened and closed
/// events).
///
/// Threads: main thread only. Their callbacks hand the events to the SDK
/// threads; nothing here runs game code directly.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

namespace fps {

class Button;
class Canvas;
class Text;

/// What a full-screen ad shows and whom it tells. The callbacks run on the
/// main thread and only queue the SDK's events.
struct FullScreenAd {
    /// "AdMob", "Vantor".
    std::string network;
    /// "Interstitial", "Rewarded video", "Rewarded interstitial", "App open", "Video".
    std::string format;
    /// Unit identifier or placement.
    std::string placement;
    bool rewarded = false;
    std::function<void()> onOpened;
    /// Rewarded ads only: once, when the countdown reaches zero.
    std::function<void()> onEarned;
    /// `watchedToEnd`: the countdown had reached zero.
    std::function<void(bool watchedToEnd)> onClosed;
    std::function<void()> onClicked;
};

class AdOverlay : public Behaviour {
public:
    enum class State { Playing, Ended, Closed };

    /// Builds the overlay on a new persistent canvas and starts it (calls onOpened).
    /// `seconds` > 0; the viewer settings: `viewerSkips` closes a rewarded ad
    /// half-way, `autoCloseSeconds` >= 0 closes any ad that long after it ended.
    static AdOverlay* Open(FullScreenAd ad, float seconds, bool viewerSkips, float autoCloseSeconds);

    State state() const { return state_; }
    bool open() const { return state_ != State::Closed; }
    bool rewarded() const { return ad_.rewarded; }
    const std::string& placement() const { return ad_.placement; }
    const std::string& network() const { return ad_.network; }
    const std::string& format() const { return ad_.format; }
    /// Seconds left on the countdown (0 once ended).
    float remainingSeconds() const { return remaining_; }

    Button* closeButton() const { return close_; }
    Button* learnMoreButton() const { return learnMore_; }
    Text* titleText() const { return title_; }
    Text* countdownText() const { return countdown_; }

    /// The close button: ends the ad (skipped when a rewarded ad had not ended)
    /// and removes the overlay at the end of the frame. Again: nothing.
    void Close();
    /// The "Learn more" button.
    void Click();

protected:
    void Update() override;

private:
    void Refresh();

    FullScreenAd ad_;
    State state_ = State::Playing;
    float duration_ = 5;
    float remaining_ = 5;
    float elapsed_ = 0;
    float endedFor_ = 0;
    bool viewerSkips_ = false;
    float autoClose_ = -1;
    Ref<Canvas> canvas_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    Ref<Button> close_;
    Ref<Button> learnMore_;
};

/// What a banner's overlay and its ad share: written by the SDK threads
/// (loaded) and by the main thread (the rest).
struct BannerState {
    std::string unitId;
    std::string network;
    /// Canvas units at the 1280 x 720 reference.
    Vector2 size{320, 50};
    /// Fractions of the screen: where the banner's matching corner sits.
    Vector2 anchor{0.5f, 0};
    std::atomic<bool> loaded{false};
    std::atomic<bool> shown{true};
    std::atomic<bool> destroyed{false};
    /// Main thread: a tap on the banner.
    std::function<void()> onClicked;
};

class AdBannerOverlay : public Behaviour {
public:
    /// Builds the banner's canvas (persistent, hidden until loaded and shown).
    static AdBannerOverlay* Create(std::shared_ptr<BannerState> state);

    /// Painted now: loaded, shown and not destroyed.
    bool visible() const;
    const BannerState& state() const { return *state_; }
    Button* button() const { return button_; }
    /// The panel's screen rectangle corner anchor (for tests and the painter).
    Vector2 anchor() const { return state_->anchor; }
    /// Paints or hides the banner at its current position now (also done every frame).
    void Refresh();

protected:
    void Update() override;

private:

    std::shared_ptr<BannerState> state_;
    Ref<Canvas> canvas_;
    Ref<Button> button_;
};

}  // namespace fps
