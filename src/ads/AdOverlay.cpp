/*
 * Builds the simulated ads as ordinary canvases and drives them from Update. A full-screen ad goes
 * from Playing to Ended to Closed, or straight from Playing to Closed when it is skipped, and the
 * callbacks in its FullScreenAd follow those steps. A banner has no steps of its own: each frame
 * it polls the BannerState it shares with its ad and shows, hides, moves or destroys itself to
 * match. In both, Refresh brings the widgets in line with the state.
 */
#include "ads/AdOverlay.h"

#include <cmath>

#include "core/UiBuild.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace fps {

namespace {

// Above every game screen (the loading screen uses 100).
constexpr int kOverlayOrder = 1000;
// Above the loading screen and below kOverlayOrder, so a full-screen ad covers the banners.
constexpr int kBannerOrder = 900;
const Color kAdBackground{0.02f, 0.02f, 0.03f, 0.97f};
const Color kBannerColor{0.93f, 0.93f, 0.90f, 1};

}  // namespace

// ---------------------------------------------------------------- full screen

AdOverlay* AdOverlay::Open(FullScreenAd ad, float seconds, bool viewerSkips, float autoCloseSeconds) {
    Canvas* canvas = MakeScreenCanvas("Ad Overlay", kOverlayOrder, true);
    DontDestroyOnLoad(canvas->gameObject());
    MakePanel(canvas, "Background", {}, kAdBackground, true);
    Text* title = MakeLabel(canvas, "Title", {{0.5f, 1}, {0.5f, 1}, {0, -70}, {700, 90}}, "Test ad", 56);
    MakeLabel(canvas, "Format", {{0.5f, 1}, {0.5f, 1}, {0, -150}, {900, 50}}, ad.network + " " + ad.format, 28);
    MakeLabel(canvas, "Placement", {{0.5f, 1}, {0.5f, 1}, {0, -200}, {1100, 44}}, ad.placement, 22);
    Text* countdown = MakeLabel(canvas, "Countdown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 90}}, "", 44);
    Button* close = MakeButton(canvas, "CloseButton", {{1, 1}, {1, 1}, {-24, -24}, {160, 72}}, "Close");
    Button* more = MakeButton(canvas, "LearnMoreButton", {{0.5f, 0}, {0.5f, 0}, {0, 60}, {300, 80}}, "Learn more");

    auto* overlay = canvas->gameObject()->AddComponent<AdOverlay>();
    // Moved only now, since the labels above still read ad.
    overlay->ad_ = std::move(ad);
    // Zero or less becomes 0.1 s, so the ad still begins in Playing and passes through the step in
    // Update that grants the reward.
    overlay->duration_ = seconds > 0 ? seconds : 0.1f;
    overlay->remaining_ = overlay->duration_;
    overlay->viewerSkips_ = viewerSkips;
    overlay->autoClose_ = autoCloseSeconds;
    overlay->canvas_ = canvas;
    overlay->title_ = title;
    overlay->countdown_ = countdown;
    overlay->close_ = close;
    overlay->learnMore_ = more;
    close->onClick.Subscribe(overlay, &AdOverlay::Close);
    more->onClick.Subscribe(overlay, &AdOverlay::Click);
    overlay->Refresh();
    // Runs before the caller has the returned pointer, and last, so that it finds the overlay
    // complete.
    if (overlay->ad_.onOpened) overlay->ad_.onOpened();
    return overlay;
}

void AdOverlay::Update() {
    const float dt = Time::unscaledDeltaTime();
    if (state_ == State::Playing) {
        elapsed_ += dt;
        remaining_ = std::max(0.0f, duration_ - elapsed_);
        // Tested before the end of the countdown: a duration of 5 closes at 2.5 s, and even one
        // long frame that jumps past 5 s counts as a skip, without onEarned.
        if (viewerSkips_ && ad_.rewarded && elapsed_ >= duration_ * 0.5f) {
            Close();
            return;
        }
        if (remaining_ <= 0) {
            state_ = State::Ended;
            if (ad_.rewarded && ad_.onEarned) ad_.onEarned();
        }
        Refresh();
    } else if (state_ == State::Ended && autoClose_ >= 0) {
        endedFor_ += dt;
        if (endedFor_ >= autoClose_) Close();
    }
}

void AdOverlay::Refresh() {
    Text* t = countdown_.get();
    if (!t) return;
    if (state_ == State::Playing) {
        // Rounded up, so 4.2 s shows as 5 and the last second as 1. A 0 does not appear, as the
        // state is Ended by then.
        const int left = static_cast<int>(std::ceil(remaining_));
        t->text = (ad_.rewarded ? "Reward in " : "Ad ends in ") + std::to_string(left);
    } else {
        t->text = ad_.rewarded ? "Reward earned" : "Ad finished";
    }
}

void AdOverlay::Close() {
    if (state_ == State::Closed) return;
    const bool watched = state_ == State::Ended;
    // Set before the callback, so that a Close from inside onClosed returns at once; watched has
    // to be read before this.
    state_ = State::Closed;
    if (Canvas* c = canvas_.get()) c->setEnabled(false);
    if (ad_.onClosed) ad_.onClosed(watched);
    Destroy(gameObject());
}

void AdOverlay::Click() {
    if (state_ != State::Closed && ad_.onClicked) ad_.onClicked();
}

// ---------------------------------------------------------------- banners

AdBannerOverlay* AdBannerOverlay::Create(std::shared_ptr<BannerState> state) {
    Canvas* canvas = MakeScreenCanvas("Ad Banner " + state->unitId, kBannerOrder, false);
    DontDestroyOnLoad(canvas->gameObject());
    UiPlace place{state->anchor, state->anchor, {}, state->size};
    UIImage* panel = MakePanel(canvas, "Banner", place, kBannerColor);
    auto* button = panel->gameObject()->AddComponent<Button>();
    Text* label = MakeLabel(panel, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, state->size},
                            "Test ad  " + state->network + "  " + state->unitId, 14);
    label->rectTransform()->Stretch();
    label->color = Color(0.1f, 0.1f, 0.1f, 1);
    label->outline = false;

    auto* overlay = canvas->gameObject()->AddComponent<AdBannerOverlay>();
    overlay->state_ = std::move(state);
    overlay->canvas_ = canvas;
    overlay->button_ = button;
    button->onClick.Subscribe(overlay, [overlay] {
        // The state can change before the next Update hides the canvas, so the tap checks
        // visible() itself.
        if (overlay->visible() && overlay->state_->onClicked) overlay->state_->onClicked();
    });
    // Hides a banner that has not loaded yet at once, not only at its first Update.
    overlay->Refresh();
    return overlay;
}

bool AdBannerOverlay::visible() const {
    return state_ && state_->loaded && state_->shown && !state_->destroyed;
}

void AdBannerOverlay::Update() {
    if (state_ && state_->destroyed) {
        Destroy(gameObject());
        return;
    }
    Refresh();
}

void AdBannerOverlay::Refresh() {
    Canvas* c = canvas_.get();
    if (!c) return;
    const bool ad = visible();
    if (c->enabled() != ad) c->setEnabled(ad);
    // The position may move (the Vantor banner's is set before each show).
    if (Button* b = button_.get()) {
        if (auto* rt = b->GetComponent<RectTransform>()) {
            // With the pivot equal to the anchor, {0.5, 0} puts the middle of the banner's lower
            // edge on the middle of the screen's, and a larger size grows inwards.
            rt->anchorMin = rt->anchorMax = rt->pivot = state_->anchor;
            rt->sizeDelta = state_->size;
        }
    }
}

}  // namespace fps
