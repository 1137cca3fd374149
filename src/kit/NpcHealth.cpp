/*
 * Carries an NPC from hit to death: ApplyDamage settles retaliation and health, then hands over to
 * OnDeathCall, which announces the death and removes the object. A recycled NPC is only
 * deactivated, and OnEnable revives it when it is activated again. The agent is optional; without
 * one the steps that need it are skipped.
 */
#include "kit/NpcHealth.h"

#include "kit/NpcAgent.h"
#include "kit/NpcHooks.h"
#include "kit/NpcPlayer.h"
#include "kit/NpcRegistry.h"
#include "kit/NpcSpawner.h"
#include "platform/math/Random.h"

namespace fps {

NpcAgent* NpcHealth::agent() const { return GetComponent<NpcAgent>(); }

void NpcHealth::Awake() {
    // A value already above 0 is kept; it is both the divisor of the retaliation fraction and the
    // health a recycled NPC returns with.
    if (initialHitPoints <= 0) initialHitPoints = hitPoints;
}

void NpcHealth::OnEnable() {
    // A recycled NPC comes back to life when it is placed again.
    if (isdead) {
        isdead = false;
        hitPoints = initialHitPoints;
    }
}

void NpcHealth::ApplyDamage(float damage, Vector3 /*attackDir*/, Vector3 /*attackerPos*/, Transform* attacker,
                            bool isPlayer, bool isExplosion, Collider* /*hitBody*/, float /*bodyForce*/) {
    // Further hits on a dead NPC stop here, so they cannot retarget it or roll for bullet time
    // again.
    if (hitPoints <= 0) return;
    NpcAgent* ai = agent();
    NpcPlayer* player = NpcPlayer::Current();

    // The fraction ignores the current hit: at 100 of 100, a hit of 50 provokes nothing, but the
    // next one sees 0.5 and does.
    if (ai && !ai->isDamaged() && !ai->huntsPlayer() && initialHitPoints > 0 &&
        hitPoints / initialHitPoints < kRetaliateFraction && attacker && !isExplosion) {
        if (isPlayer) {
            if (!ai->ignoresFriendlyFire()) ai->RetaliateAgainstPlayer();
        } else if (NpcAgent* other = AgentOf(attacker->gameObject()); other && other != ai) {
            if (other->faction() != ai->faction()) ai->RetaliateAgainst(*other);
        }
    }

    // Tested with the damage before the backstab factor: at 200 health, a backstab of 5 takes 160
    // and leaves 40.
    if (hitPoints - damage > 0) {
        if (ai && ai->isPlayerBehind() && player && player->meleeWeapon()) {
            hitPoints -= damage * kBackstabMultiplier;
            if (sloMoBackstab) player->ActivateBulletTime(sloMoBackstabTime);
        } else {
            hitPoints -= damage;
        }
    } else {
        hitPoints = 0;
    }
    if (ai) ai->NoteAttacked(Time::time());

    if (hitPoints <= 0) {
        if (ai) ai->StopVoice();
        if (isPlayer && player && Random::value() <= sloMoDeathChance) player->ActivateBulletTime(sloMoDeathTime);
        OnDeathCall();
    }
}

void NpcHealth::OnDeathCall() {
    if (isdead) return;
    // Set before the callbacks, so a handler that calls OnDeathCall again returns at once.
    isdead = true;
    onDie.Invoke();
    if (onDeathEvent) onDeathEvent();

    NpcAgent* ai = agent();
    const bool recycle = ai && ai->recycleOnDeath();
    if (ai) {
        if (NpcRegistry* registry = NpcRegistry::Find()) registry->Unregister(*ai);
        if (NpcSpawner* spawner = ai->spawner()) spawner->UnregisterSpawnedNPC(*ai);
        ai->OnKilled();
    }

    if (deadBody) {
        GameObject* b = Instantiate(deadBody, transform()->position(), transform()->rotation());
        body_ = b;
        if (b) Destroy(b, bodyLifetime);
    }

    if (NpcHooks::death) NpcHooks::death->OnNpcKilled(*this);

    if (recycle) {
        // isdead stays set here, which is what tells OnEnable to restore the health.
        gameObject()->SetActive(false);
    } else {
        Destroy(gameObject());
    }
}

}  // namespace fps
