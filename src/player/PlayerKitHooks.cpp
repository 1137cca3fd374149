/*
 * Connects the kit's hook interfaces to the game's controllers through one set of adapter objects
 * that lives as long as the process. Install hands out pointers to them and Uninstall takes the
 * pointers back. Most adapters hold no state and look their controller up on each call, so a
 * controller may appear or vanish between calls. The ballistics adapter is the exception: it
 * queues a record for each shot and matches reported hits to the queue in firing order.
 */
#include "player/PlayerKitHooks.h"

#include <deque>

#include "audio/GameplaySoundController.h"
#include "ballistics/DynamicScopeSystem.h"
#include "ballistics/SniperAndBallisticsSystem.h"
#include "camera/CameraControl.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "kit/InputState.h"
#include "kit/PlayerHooks.h"
#include "kit/WeaponController.h"
#include "platform/physics/Collider.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {

class StartingWeapon final : public StartingWeaponHook {
public:
    // The mode's weapon is written into the selection before it is read back, so it stays selected
    // after this call instead of being a one-time answer.
    int StartingWeaponIndex() override {
        switch (static_cast<GameMode>(ApplicationController::_GameMode())) {
            case GameMode::sniper: ApplicationController::setSelectedWeaponIndex(3); break;
            case GameMode::survival: ApplicationController::setSelectedWeaponIndex(1); break;
            case GameMode::zombie: ApplicationController::setSelectedWeaponIndex(0); break;
            default: break;
        }
        return ApplicationController::SelectedWeaponIndex();
    }
};

class AutoFire final : public AutoFireHook {
public:
    // This inverts the flag rather than setting it, so the number of calls matters: starting from
    // false, one InputState gives true and a second one for the same player gives false again.
    void InputStateCreated(InputState& input) override {
        FPSPlayer* player = input.GetComponent<FPSPlayer>();
        if (!player) player = FPSPlayer::instance();
        if (!player || static_cast<GameMode>(ApplicationController::_GameMode()) == GameMode::sniper) return;
        player->_autofire = !player->_autofire;
    }
};

class Settings final : public SettingsHook {
public:
    float LookSensitivity() override {
        DataController* d = DataController::instance();
        return d ? d->Sensitivity() : 1.0f;
    }
    float MusicVolume() override {
        DataController* d = DataController::instance();
        return d ? d->musicVolume() : 1.0f;
    }
    float SfxVolume() override {
        DataController* d = DataController::instance();
        return d ? d->sfxVolume() : 1.0f;
    }
    // Without a GameplaySoundController the source is not remembered for later; the registration
    // is simply dropped.
    void RegisterEffectSource(AudioSource* source) override {
        if (GameplaySoundController* g = GameplaySoundController::instance()) g->RegisterSfx(source);
    }
    void UnregisterEffectSource(AudioSource* source) override {
        if (GameplaySoundController* g = GameplaySoundController::instance()) g->UnregisterSfx(source);
    }
};

class Ballistics final : public BallisticsHook {
public:
    // One shot in flight. Once Time::time() passes expires, the bullet counts as a miss and its
    // entry may be discarded.
    struct Pending {
        Ref<WeaponController> weapon;
        float expires = 0;
    };

    // Returns false, with nothing queued, when there is no ballistics system or the weapon has no
    // bullet record; true means the bullet was handed over.
    bool FireBallisticsBullet(WeaponController& weapon) override {
        SniperAndBallisticsSystem* sys = SniperAndBallisticsSystem::instance();
        const std::shared_ptr<BulletProperties>& props = weapon.m_bulletProperties;
        if (!sys || !props) return false;
        if (!props->IsZeroCalculated()) sys->ActivateBullet(*props);
        if (!sys->FireTransform() && weapon.aimTransform) sys->SetFireTransform(weapon.aimTransform.get());
        // The subscription waits for the first ballistic shot, and the flag keeps later shots from
        // subscribing again.
        if (!subscribed_) {
            SniperAndBallisticsSystem::EAnyHit.Subscribe(this, [this](const BulletPoint& p) { OnHit(p); });
            subscribed_ = true;
        }
        // A little slack over the bullet's life for the step that ends it.
        pending_.push_back({&weapon, Time::time() + props->LifeTime() + 0.5f});
        // The queue entry is already in place here, so a hit reported from inside this call still
        // finds its weapon.
        sys->FireBallisticsBullet(props, weapon.shotOrigin.get(), weapon.m_bulletTimeBullet.get());
        return true;
    }

    // Hits are matched by order alone, after stale entries are dropped from the front. A bullet
    // with a 3 s life fired at time 10 expires at 13.5, so a hit at 14 skips it and goes to the
    // next entry. The clean-up stops at the first live entry, so an expired one behind it waits
    // its turn. With an empty queue the hit is ignored.
    void OnHit(const BulletPoint& point) {
        const float now = Time::time();
        while (!pending_.empty() && (now > pending_.front().expires || !pending_.front().weapon)) pending_.pop_front();
        if (pending_.empty()) return;
        // The weapon is copied out and its entry removed before the damage is dealt, so a hit
        // reported during ApplyShotHit cannot claim the same entry.
        WeaponController* weapon = pending_.front().weapon.get();
        pending_.pop_front();
        Transform* struck = point.m_hitTransform.get();
        Collider* collider = struck ? struck->GetComponent<Collider>() : nullptr;
        weapon->ApplyShotHit(collider, point.m_endPoint, point.m_hitNormal, point.m_direction);
    }

    void Reset() {
        pending_.clear();
        if (subscribed_) SniperAndBallisticsSystem::EAnyHit.Unsubscribe(this);
        subscribed_ = false;
    }

    // Expired shots are included until OnHit or Reset removes them, so missed bullets can keep
    // this above zero.
    int pending() const { return static_cast<int>(pending_.size()); }

private:
    std::deque<Pending> pending_;
    bool subscribed_ = false;
};

class ScopeSlider final : public ScopeSliderHook {
public:
    void ShowZoomSlider(bool show) override {
        if (DynamicScopeSystem* scope = DynamicScopeSystem::instance()) scope->ShowZoomSlider(show);
    }
};

class MatchEvents final : public MatchEventsHook {
public:
    // The handlers capture the bare listener pointer, which is also the key for removal, so a
    // listener must unsubscribe before it is destroyed.
    void Subscribe(MatchEventListener* l) override {
        GameController::gameStarted.Subscribe(l, [l] { l->OnGameStarted(); });
        GameController::gameResumed.Subscribe(l, [l] { l->OnGameResumed(); });
        GameController::gameEnded.Subscribe(l, [l] { l->OnGameEnded(); });
        GameController::gamePaused.Subscribe(l, [l] { l->OnGamePaused(); });
    }
    void Unsubscribe(MatchEventListener* l) override {
        GameController::gameStarted.Unsubscribe(static_cast<const void*>(l));
        GameController::gameResumed.Unsubscribe(static_cast<const void*>(l));
        GameController::gameEnded.Unsubscribe(static_cast<const void*>(l));
        GameController::gamePaused.Unsubscribe(static_cast<const void*>(l));
    }
};

struct Hooks {
    StartingWeapon startingWeapon;
    AutoFire autoFire;
    Settings settings;
    Ballistics ballistics;
    ScopeSlider scopeSlider;
    MatchEvents matchEvents;
};

// Built on first use and never moved, which keeps the addresses given out by Install valid across
// Uninstall and a later Install.
Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

// A repeated call stores the same addresses again and leaves queued shots and the hit subscription
// untouched.
void PlayerKitHooks::Install() {
    Hooks& h = TheHooks();
    KitHooks::startingWeapon = &h.startingWeapon;
    KitHooks::autoFire = &h.autoFire;
    KitHooks::settings = &h.settings;
    KitHooks::ballistics = &h.ballistics;
    KitHooks::scopeSlider = &h.scopeSlider;
    KitHooks::matchEvents = &h.matchEvents;
    GameController::setUpPlayerCamera = &PlayerKitHooks::SetUpPlayerCamera;
}

void PlayerKitHooks::Uninstall() {
    // Drops the queued shots and the hit subscription, which would otherwise keep calling the
    // adapter after its hook is gone.
    TheHooks().ballistics.Reset();
    KitHooks::startingWeapon = nullptr;
    KitHooks::autoFire = nullptr;
    KitHooks::settings = nullptr;
    KitHooks::ballistics = nullptr;
    KitHooks::scopeSlider = nullptr;
    KitHooks::matchEvents = nullptr;
    GameController::setUpPlayerCamera = nullptr;
}

int PlayerKitHooks::PendingBallisticShots() { return TheHooks().ballistics.pending(); }

void PlayerKitHooks::SetUpPlayerCamera(int gameMode) {
    FPSPlayer* player = FPSPlayer::instance();
    CameraControl* cc = player ? player->CameraControlComponent.get() : nullptr;
    // The player fetches its CameraControl on its own first frame, so the link may still be empty
    // here; the scene search covers that case. The input lookup below has the same fallback.
    if (!cc) cc = FindObjectOfType<CameraControl>();
    if (!cc) return;
    switch (static_cast<GameMode>(gameMode)) {
        case GameMode::compaign: cc->thirdPersonActive = false; break;
        case GameMode::sniper: cc->thirdPersonActive = true; break;
        case GameMode::survival: {
            cc->thirdPersonActive = true;
            InputState* input = player ? player->InputComponent.get() : nullptr;
            if (!input && player) input = player->GetComponent<InputState>();
            if (input) input->ZoomBtnClicked();
            break;
        }
        default: break;
    }
}

}  // namespace fps
