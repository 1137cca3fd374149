#include "levels/AdMatchPause.h"

#include "ads/AdsController.h"
#include "crosshair/Crosshair.h"
#include "kit/HudNavigation.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {
bool AdCoversTheScreen() {
    // Asked every frame: a look through a large scene when the match has no
    // ads controller would cost more than the enemies' thinking.
    const AdsController* ads = AdsController::Registered();
    return ads && ads->FullScreenAdShowing();
}
}  // namespace

void AdMatchPause::Update() {
    const bool ad = AdCoversTheScreen();
    if (ad && !holding_) Hold();
    if (!ad && holding_) Release();
}

void AdMatchPause::OnDisable() {
    if (holding_) Release();
}

void AdMatchPause::Hold() {
    holding_ = true;
    timeScale_ = Time::timeScale();
    Time::setTimeScale(0);
    if (FPSPlayer* player = FPSPlayer::instance()) {
        invulnerable_ = player->invulnerable;
        player->invulnerable = true;
    }
    switchedOff_.clear();
    auto off = [this](Behaviour* b) {
        if (!b->enabled()) return;
        b->setEnabled(false);
        switchedOff_.emplace_back(b);
    };
    for (Crosshair* c : FindObjectsOfType<Crosshair>()) off(c);
    for (HudNavigation* n : FindObjectsOfType<HudNavigation>()) off(n);
}

void AdMatchPause::Release() {
    holding_ = false;
    // Only the stop is undone: a scale someone else set meanwhile stands.
    if (Time::timeScale() == 0) Time::setTimeScale(timeScale_);
    if (FPSPlayer* player = FPSPlayer::instance()) player->invulnerable = invulnerable_;
    for (const Ref<Behaviour>& b : switchedOff_) {
        if (b) b->setEnabled(true);
    }
    switchedOff_.clear();
}

}  // namespace fps
