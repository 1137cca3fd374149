/*
 * Connects the kit's hook interfaces to the game's singletons and saved selection. One static
 * object holds the adapters; Install writes their addresses into the KitHooks pointers and
 * Uninstall sets those back to null. The settings, ballistics and slider adapters look up their
 * target at the moment of the call, so an absent singleton gives a default value or no action. The
 * ballistics adapter alone keeps state, a count of flights whose callback has not run yet.
 */
#include "player/PlayerKitHooks.h"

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
    // The mode's index is written to the saved selection before that is read back, so zombie mode
    // returns 0 and also leaves 0 saved for later readers.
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
    // The flag is inverted, not set, so a second InputState created for the same player would undo
    // the first. The player beside the input is preferred to the live instance.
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
    void RegisterEffectSource(AudioSource* source) override {
        if (GameplaySoundController* g = GameplaySoundController::instance()) g->RegisterSfx(source);
    }
    void UnregisterEffectSource(AudioSource* source) override {
        if (GameplaySoundController* g = GameplaySoundController::known()) g->UnregisterSfx(source);
    }
};

class Ballistics final : public BallisticsHook {
public:
    // False means there is no ballistics system or no bullet record, and nothing was fired here.
    // Once both exist the answer is true, whether or not a flight started.
    bool FireBallisticsBullet(WeaponController& weapon) override {
        SniperAndBallisticsSystem* sys = SniperAndBallisticsSystem::instance();
        const std::shared_ptr<BulletProperties>& props = weapon.m_bulletProperties;
        if (!sys || !props) return false;
        if (!props->IsZeroCalculated()) sys->ActivateBullet(*props);
        if (!sys->FireTransform() && weapon.aimTransform) sys->SetFireTransform(weapon.aimTransform.get());
        // Each flight tells its own weapon where it struck, so a hit is never
        // credited to another shot or to the weapon switched to meanwhile.
        Ref<WeaponController> shooter = &weapon;
        ++pending_;  // before: a flight may end within the call
        const bool fired = sys->FireBallisticsBullet(
            props, weapon.shotOrigin.get(), weapon.m_bulletTimeBullet.get(), [this, shooter](const BulletPoint* hit) {
                // The count drops even when the flight struck nothing or its weapon is gone. The
                // guard keeps it from going below 0 when a flight ends after Reset has cleared it.
                if (pending_ > 0) --pending_;
                WeaponController* w = shooter.get();
                if (!hit || !w) return;
                Transform* struck = hit->m_hitTransform.get();
                Collider* collider = struck ? struck->GetComponent<Collider>() : nullptr;
                w->ApplyShotHit(collider, hit->m_endPoint, hit->m_hitNormal, hit->m_direction);
            });
        if (!fired) --pending_;
        // A dropped shot is still the ballistics' shot: no instant hit instead.
        return true;
    }

    bool ShotsHeld() const override {
        const SniperAndBallisticsSystem* sys = SniperAndBallisticsSystem::instance();
        return sys && sys->BulletTimeRunning();
    }

    void Reset() { pending_ = 0; }

    int pending() const { return pending_; }

private:
    int pending_ = 0;
};

class ScopeSlider final : public ScopeSliderHook {
public:
    void ShowZoomSlider(bool show) override {
        if (DynamicScopeSystem* scope = DynamicScopeSystem::instance()) scope->ShowZoomSlider(show);
    }
};

class MatchEvents final : public MatchEventsHook {
public:
    // The listener's address is the key for all four events. The lambdas hold it as a raw pointer,
    // so a listener has to unsubscribe before it is destroyed.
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

// Built on the first call and kept until the process ends, so the raw pointers in KitHooks stay
// valid between Install and Uninstall.
Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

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
    // The adapters survive an uninstall, so the count is cleared by hand; otherwise the next
    // Install would start with old flights still pending.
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
    // The player fetches its components on its first frame unless they are set, so the field can
    // still be null at this point and the scene is searched instead.
    if (!cc) cc = FindObjectOfType<CameraControl>();
    if (!cc) return;
    switch (static_cast<GameMode>(gameMode)) {
        case GameMode::compaign: cc->thirdPersonActive = false; break;
        case GameMode::sniper: cc->thirdPersonActive = true; break;
        case GameMode::survival: {
            cc->thirdPersonActive = true;
            InputState* input = player ? player->InputComponent.get() : nullptr;
            // Same fallback for the input, this time on the player's own object. Without an input
            // the zoom press is skipped, but the camera is already in third person.
            if (!input && player) input = player->GetComponent<InputState>();
            if (input) input->ZoomBtnClicked();
            break;
        }
        default: break;
    }
}

}  // namespace fps
