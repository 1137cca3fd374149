/*
 * Turns the player's input into shots, swings and reloads for the weapon in hand. Each frame the
 * input is checked against the switch, melee, reload and fire-rate state, and a shot that passes
 * spends a round, kicks the view, and either goes to the ballistics hook or is resolved at once by
 * rays. Both kinds of shot share one damage path, while melee strikes apply their own. Reloads,
 * swings and delayed casings run as routines across frames, and the flags lastReload and
 * meleeActive keep them from overlapping with new actions.
 */
#include "kit/WeaponController.h"

#include "kit/ImpactEffects.h"
#include "kit/InputState.h"
#include "kit/MouseLook.h"
#include "kit/NpcHealth.h"
#include "kit/NpcHitbox.h"
#include "kit/PlayerMotor.h"
#include "kit/ShotEffects.h"
#include "kit/SightsController.h"
#include "kit/TagLocationDamage.h"
#include "kit/WeaponInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"

namespace fps {

namespace {

// Radius of the sphere a melee strike sweeps.
constexpr float kMeleeRadius = 0.3f;

// Looks only at the components on the object itself, not at its children, so a handler placed
// deeper in the model counts as no receiver.
bool HasReceiver(const GameObject* go, const char* name) {
    for (const auto& c : go->components()) {
        if (c->HasOperation(name)) return true;
    }
    return false;
}

}  // namespace

WeaponController::WeaponController() = default;

void WeaponController::Awake() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    // Hook 4: a weapon's own source starts at the saved effects volume.
    KitHooks::RegisterSource(audioSource.get(), KitHooks::SfxVolume());
    if (!crosshair) crosshair = GetComponent<WeaponCrosshair>();
}

// The reload and melee flags are normally cleared at the end of their routines, which no longer
// get there, so they are cleared here. Left set, lastReload would make StartReload refuse from
// then on. The sights' flag is touched only when this weapon set it.
void WeaponController::OnDisable() {
    // A weapon put away mid-action ends it; its routines stop with the object.
    if (lastReload && sights) sights->reloading = false;
    lastReload = false;
    meleeActive = false;
    if (shooting) releaseTime = Time::time();
    shooting = false;
}

KitPlayer* WeaponController::Player() const {
    GameObject* p = playerObj.get();
    return p ? p->GetComponent<KitPlayer>() : nullptr;
}

// The comparison is strict: with a switch at 10.0 s and readyTime 0.4, the weapon is ready just
// after 10.4 s. Without an inventory there is no switch to wait for.
bool WeaponController::Ready() const {
    const WeaponInventory* inv = inventory.get();
    return !inv || Time::time() > inv->switchTime + readyTime;
}

Vector3 WeaponController::LookDirection() const {
    const Transform* t = aimTransform.get();
    return (t ? t : transform())->forward();
}

Vector3 WeaponController::AimOrigin() const {
    const Transform* t = aimTransform.get();
    return (t ? t : transform())->position();
}

// The fallback clip plays only when the model is missing, inactive or has no handler for the name,
// so a sound is not heard twice. Events sent with a null fallback are simply dropped in that case.
void WeaponController::SendEvent(const char* name, const std::any& arg, const AudioClip* fallback) {
    GameObject* m = model.get();
    if (m && m->activeInHierarchy() && HasReceiver(m, name)) {
        m->SendMessage(name, arg);
    } else if (fallback && !fallback->empty() && audioSource) {
        audioSource->PlayOneShot(*fallback);
    }
}

void WeaponController::Update() {
    InputState* in = input.get();
    if (!in) return;
    const float now = Time::time();
    KitPlayer* player = Player();
    if ((player && player->IsDead()) || unarmed) {
        shooting = false;
        return;
    }
    const WeaponInventory* inv = inventory.get();
    if ((inv && (inv->switching || inv->offhandThrowActive)) || !Ready()) return;
    const bool lowered = motor && motor->hideWeapon;

    // Melee weapons end here, so the ammunition, reload and quick melee code below runs for guns
    // only.
    if (meleeSwingDelay > 0) {
        const bool swing = semiAuto ? in->firePress : in->fireHold;
        if (swing && !meleeActive && !lowered && now >= shootStartTime + fireRate) MeleeAttack();
        return;
    }

    if (in->meleePress && !meleeActive && !lastReload && !lowered) MeleeAttack();
    if (in->reloadPress) StartReload();

    const bool wantFire = semiAuto ? in->firePress : in->fireHold;
    const bool held = KitHooks::ballistics && KitHooks::ballistics->ShotsHeld();
    // Time is compared with the last shot or swing: at fireRate 0.1, a shot at 5.00 s allows the
    // next from 5.10 s. One call fires at most once, so the frame rate also caps the rate of fire.
    if (wantFire && !held && !lastReload && !meleeActive && !lowered && now >= shootStartTime + fireRate) {
        if (bulletsLeft > 0) {
            Fire();
        } else if (ammo > 0) {
            // Holding fire on an empty clip is enough to start the reload.
            StartReload();
        } else if (in->firePress) {
            // Needs a fresh press even on automatic weapons, otherwise the empty click would
            // restart every frame while fire is held.
            SendEvent("PlaySound", emptySound, &emptySound);
        }
    }
    if (!in->fireHold && shooting) {
        shooting = false;
        releaseTime = now;
    }
}

void WeaponController::Fire() {
    shootStartTime = Time::time();
    shooting = true;
    --bulletsLeft;
    // Counted before the effects are made, so the first shot is round 1, as IsTracerRound expects.
    ++shotsFired;
    KitPlayer* player = Player();
    const bool zoomed = player && player->IsZoomed();
    if (MouseLook* look = mouseLook.get()) {
        // Raised sights halve the upward kick only (recoilUp 1.0 gives 0.5); the sideways kick
        // keeps its full random range.
        look->AddRecoil(recoilUp * (zoomed ? 0.5f : 1.0f), Random::Range(-recoilSide, recoilSide));
    }
    SendEvent("PlayMuzzle", {}, nullptr);
    if (fireShakeIndex >= 0) SendEvent("AddShakeProperty", fireShakeIndex, nullptr);
    SendEvent("PlaySound", fireSound, &fireSound);

    // Hook 5.
    if (showCrosshair) {
        if (WeaponCrosshair* c = crosshair.get()) c->ApplyFireSpread();
    }
    // Stands in as the tracer's end when the hook takes the bullet, since no hit point is returned
    // here. If the hook declines, InstantHits replaces it with the real end.
    Vector3 shotEnd = AimOrigin() + LookDirection() * range;
    if (!useActionCamera || !KitHooks::ballistics || !KitHooks::ballistics->FireBallisticsBullet(*this)) {
        shotEnd = InstantHits();
    }
    LeaveShotEffects(shotEnd);
}

void WeaponController::LeaveShotEffects(Vector3 shotEnd) {
    const ImpactEffects* fx = impacts.get();
    ShotEffects* shots = fx ? fx->shots() : nullptr;
    if (!shots) return;
    if (!semiAuto && pellets <= 1 && shots->IsTracerRound(shotsFired)) {
        const Transform* muzzle = shotOrigin ? shotOrigin.get() : transform();
        shots->SpawnTracer(muzzle->position(), shotEnd);
    }
    // Pump and bolt actions throw the empty case out when they cycle.
    const bool manualAction = pellets > 1 || (useActionCamera && fireRate >= 1.0f);
    if (manualAction && gameObject()->activeInHierarchy()) {
        // The delay is half the firing interval, capped at 0.45 s: fireRate 0.8 gives 0.4 s, and
        // 1.2 gives 0.45 s rather than 0.6 s.
        StartRoutine("Eject", EjectRoutine(Mathf::Min(fireRate * 0.5f, 0.45f)));
    } else {
        EjectCasing();
    }
}

Routine WeaponController::EjectRoutine(float delay) {
    co_await Seconds{delay};
    EjectCasing();
}

void WeaponController::EjectCasing() {
    const ImpactEffects* fx = impacts.get();
    ShotEffects* shots = fx ? fx->shots() : nullptr;
    if (!shots) return;
    // The order of the tests matters: several pellets make it a Shell even if the weapon is also
    // ballistic or semi-automatic.
    const CasingKind kind = pellets > 1      ? CasingKind::Shell
                            : useActionCamera ? CasingKind::Sniper
                            : semiAuto        ? CasingKind::Pistol
                                              : CasingKind::Rifle;
    // The port sits on the right of the receiver, a quarter of the way from
    // the grip to the muzzle.
    const Transform* t = transform();
    const Vector3 muzzle = shotOrigin ? shotOrigin->localPosition() : Vector3(0, 0.05f, 0.4f);
    // With the default muzzle (0, 0.05, 0.4) the port lies at (0.03, 0.05, 0.1) in the weapon's
    // space. A shotOrigin's local position is read in that same space, which holds while it is a
    // direct child of the weapon.
    const Vector3 port = t->TransformPoint({0.03f, muzzle.y, muzzle.z * 0.25f});
    shots->EjectCasing(kind, port, t->right(), t->up());
}

Vector3 WeaponController::InstantHits() {
    KitPlayer* player = Player();
    const float cone = player && player->IsZoomed() ? zoomSpread : shotSpread;
    const Vector3 origin = AimOrigin();
    const Quaternion aim = Quaternion::LookRotation(LookDirection());
    Vector3 firstEnd = origin + LookDirection() * range;
    // At least one ray is cast, even with pellets at 0.
    for (int i = 0; i < Mathf::Max(pellets, 1); ++i) {
        const Vector2 off = Random::insideUnitCircle() * cone;
        // The random offset, in degrees, tilts the forward axis first and aim then turns the
        // result to the look direction, which keeps the cone centred on the view whichever way the
        // player faces.
        const Vector3 dir = aim * (Quaternion::Euler(-off.y, off.x, 0) * Vector3::forward);
        Hit hit;
        const bool struck = Physics::Raycast(origin, dir, hit, range, hitMask, QueryTriggerInteraction::Ignore);
        if (i == 0) firstEnd = struck ? hit.point : origin + dir * range;
        if (struck) ApplyShotHit(hit.collider, hit.point, hit.normal, dir);
    }
    return firstEnd;
}

void WeaponController::ApplyShotHit(Collider* collider, Vector3 point, Vector3 normal, Vector3 direction) {
    if (!collider) return;
    if (auto* target = collider->GetComponentInParent<Damageable>()) {
        // Whether this hit is the one that kills, for the kill marker.
        const auto* hitbox = collider->GetComponent<NpcHitbox>();
        // The hitbox's own link to its health comes first; the search up the parents serves
        // colliders without one.
        Ref<NpcHealth> npc = hitbox && hitbox->health ? hitbox->health.get() : collider->GetComponentInParent<NpcHealth>();
        const bool wasAlive = npc && !npc->isdead;
        const auto* part = collider->GetComponent<TagLocationDamage>();
        const bool headShot = part && part->location == HitLocation::Head;
        DamageInfo info;
        info.damage = damage;
        info.direction = direction.normalized();
        info.attackerPosition = AimOrigin();
        info.point = point;
        info.attacker = playerObj ? playerObj->transform() : nullptr;
        info.fromPlayer = true;
        info.hitBody = collider;
        info.force = force;
        target->ApplyDamage(info);
        // The state from before the damage is needed so that later pellets striking a body already
        // dead do not confirm the kill again. The reference is tested once more because the damage
        // may have removed the NPC.
        if (wasAlive && npc && npc->isdead) {
            if (KitPlayer* p = Player()) p->KillConfirmed(headShot);
        }
        // Hook 6.
        if (!collider->CompareTag("NoHitMark")) {
            if (KitPlayer* p = Player()) p->UpdateHitTime();
        }
    }
    if (ImpactEffects* fx = impacts.get()) fx->SpawnImpact(point, normal, collider);
}

void WeaponController::StartReload() {
    if (lastReload || meleeSwingDelay > 0 || unarmed) return;
    if (bulletsLeft >= bulletsPerClip || ammo <= 0) return;
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine("Reload", ReloadRoutine());
}

Routine WeaponController::ReloadRoutine() {
    lastReload = true;
    if (sights) sights->reloading = true;
    while (bulletsLeft < bulletsPerClip && ammo > 0) {
        reloadStartTime = Time::time();
        SendEvent("PlaySound", reloadSound, &reloadSound);
        co_await Seconds{reloadTime};
        // A step loads the smallest of the step size, the room in the clip and the spare rounds:
        // with 12 of 30 loaded, a step of 30 and 10 spare, it loads 10, and the loop ends with
        // ammo at 0.
        const int n = Mathf::Min(Mathf::Min(Mathf::Max(bulletsToReload, 1), bulletsPerClip - bulletsLeft), ammo);
        bulletsLeft += n;
        ammo -= n;
        // Shell by shell, a press of fire ends the reload with what is loaded.
        if (input && input->fireHold && bulletsLeft > 0 && bulletsToReload < bulletsPerClip) break;
    }
    lastReload = false;
    if (sights) sights->reloading = false;
}

void WeaponController::MeleeAttack() {
    if (meleeActive || !gameObject()->activeInHierarchy()) return;
    StartRoutine("Melee", MeleeRoutine(meleeSwingDelay > 0 ? meleeSwingDelay : quickMeleeDelay));
}

Routine WeaponController::MeleeRoutine(float strikeDelay) {
    meleeActive = true;
    // Stamped at the start of the swing, so fireRate counts from there and not from the strike.
    shootStartTime = Time::time();
    SendEvent("PlaySound", fireSound, &fireSound);
    co_await Seconds{strikeDelay};
    Strike();
    // What remains of the swing after the strike: 0.6 s with a 0.15 s delay leaves 0.45 s. A delay
    // as long as the swing or longer ends it right after the strike.
    const float rest = meleeDuration - strikeDelay;
    if (rest > 0) co_await Seconds{rest};
    meleeActive = false;
}

void WeaponController::Strike() {
    Hit hit;
    // Direction and origin are read at the moment of the strike, so turning during the wind-up
    // moves the blow. The sweep yields a single hit, so one strike damages at most one target.
    const Vector3 dir = LookDirection();
    if (!Physics::SphereCast(AimOrigin(), kMeleeRadius, dir, hit, meleeRange, hitMask,
                             QueryTriggerInteraction::Ignore)) {
        return;
    }
    if (auto* target = hit.collider->GetComponentInParent<Damageable>()) {
        DamageInfo info;
        info.damage = meleeDamage;
        info.direction = dir;
        info.attackerPosition = AimOrigin();
        info.point = hit.point;
        info.attacker = playerObj ? playerObj->transform() : nullptr;
        info.fromPlayer = true;
        info.isMelee = true;
        info.hitBody = hit.collider;
        info.force = force;
        target->ApplyDamage(info);
        if (KitPlayer* p = Player()) p->UpdateHitTime();
    }
    if (ImpactEffects* fx = impacts.get()) fx->SpawnImpact(hit.point, hit.normal, hit.collider, false);
}

}  // namespace fps
