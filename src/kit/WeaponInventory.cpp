/*
 * Holds the weapon objects in an indexed list with one of them switched on, and runs weapon
 * switches and grenade throws as timed routines. Awake and Start pick and bring out the first
 * weapon; after that Update turns input into calls to SelectWeapon and ThrowGrenade. Those two
 * either refuse or start a routine, and the routine holds switching or offhandThrowActive set
 * until it ends, which blocks the next request. The weapons list has to be filled before Awake,
 * because carried_ is sized from it there.
 */
#include "kit/WeaponInventory.h"

#include <string>

#include "kit/ImpactEffects.h"
#include "kit/InputState.h"
#include "kit/Layers.h"
#include "kit/PlayerHooks.h"
#include "kit/ThrownGrenade.h"
#include "kit/WeaponController.h"
#include "platform/audio/AudioSource.h"

namespace fps {

void WeaponInventory::Awake() {
    carried_.assign(weapons.size(), false);
    // Hook 1: the game decides the starting weapon (and may store it).
    if (KitHooks::startingWeapon) firstWeapon = KitHooks::startingWeapon->StartingWeaponIndex();
    // An index outside the list and an empty slot are treated alike: with five weapons, a stored 7
    // falls back to 0.
    if (firstWeapon < 0 || firstWeapon >= Count() || !weapons[static_cast<size_t>(firstWeapon)]) {
        if (!weapons.empty()) {
            Debug::LogWarning("WeaponInventory: no weapon " + std::to_string(firstWeapon) +
                              "; the match starts with weapon 0");
        }
        firstWeapon = 0;
    }
    // With no weapons Count() is 0, so this test keeps index 0 from writing into an empty
    // carried_.
    if (firstWeapon < Count()) carried_[static_cast<size_t>(firstWeapon)] = true;
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    // Hook 4: the inventory's weapon sounds start at the saved music volume.
    KitHooks::RegisterSource(audioSource.get(), KitHooks::MusicVolume());
    for (auto& w : weapons) {
        if (w) w->gameObject()->SetActive(false);
    }
}

void WeaponInventory::Start() {
    // A weapon selected before the first frame is kept, since currentWeapon is then no longer -1.
    if (currentWeapon < 0 && firstWeapon < Count()) {
        Activate(firstWeapon);
        switchTime = Time::time();
    }
}

// A flag left set would make SelectWeapon or ThrowGrenade refuse all later requests, so both are
// cleared here.
void WeaponInventory::OnDisable() {
    switching = false;
    offhandThrowActive = false;
}

WeaponController* WeaponInventory::Weapon(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return weapons[static_cast<size_t>(index)].get();
}

WeaponController* WeaponInventory::CurrentWeapon() const { return Weapon(currentWeapon); }

bool WeaponInventory::Carries(int index) const {
    // The bound is carried_ rather than weapons: a weapon appended after Awake counts as not
    // carried until GiveWeapon grows the flags.
    return index >= 0 && index < static_cast<int>(carried_.size()) && carried_[static_cast<size_t>(index)];
}

void WeaponInventory::GiveWeapon(int index) {
    if (carried_.size() < weapons.size()) carried_.resize(weapons.size(), false);
    if (Weapon(index)) carried_[static_cast<size_t>(index)] = true;
}

void WeaponInventory::Activate(int index) {
    // The others go off before the chosen one comes on, so two weapons are not active together.
    for (int i = 0; i < Count(); ++i) {
        if (WeaponController* w = Weapon(i)) {
            if (i != index) w->gameObject()->SetActive(false);
        }
    }
    if (WeaponController* w = Weapon(index)) w->gameObject()->SetActive(true);
    currentWeapon = index;
}

bool WeaponInventory::SelectWeapon(int index, bool instant) {
    if (!Weapon(index) || !Carries(index) || index == currentWeapon || switching) return false;
    if (instant || !gameObject()->activeInHierarchy()) {
        Activate(index);
        switchTime = Time::time();
        return true;
    }
    StartRoutine("Switch", SwitchRoutine(index));
    return true;
}

Routine WeaponInventory::SwitchRoutine(int index) {
    switching = true;
    // With the default 0.35 s, the weapons change over at 0.175 s and the next selection is
    // accepted at 0.35 s.
    co_await Seconds{switchDuration * 0.5f};
    Activate(index);
    switchTime = Time::time();
    if (AudioSource* src = audioSource.get()) {
        if (const AudioClip* clip = AudioEngine::bank().Find(sounds::kUiClick)) src->PlayOneShot(*clip, 0.5f);
    }
    co_await Seconds{switchDuration * 0.5f};
    switching = false;
}

bool WeaponInventory::ThrowGrenade() {
    if (grenades <= 0 || offhandThrowActive || switching || !gameObject()->activeInHierarchy()) return false;
    StartRoutine("Throw", ThrowRoutine());
    return true;
}

Routine WeaponInventory::ThrowRoutine() {
    offhandThrowActive = true;
    // Counted before the first wait, so the grenade is spent as soon as the throw begins.
    --grenades;
    co_await Seconds{throwDuration * 0.5f};
    // Aim is read after the wait, so the grenade follows the view at release, not at the button
    // press.
    const Transform* aim = aimTransform ? aimTransform.get() : transform();
    GameObject* go = GameObject::Create("Grenade");
    go->transform()->setPosition(aim->position() + aim->forward() * 0.5f);
    auto* src = go->AddComponent<AudioSource>();
    src->spatialBlend = 1.0f;
    // Hook 4: thrown grenades start at the saved music volume.
    KitHooks::RegisterSource(src, KitHooks::MusicVolume());
    auto* g = go->AddComponent<ThrownGrenade>();
    // The added quarter of up lifts a level throw by about 14 degrees; normalizing keeps the
    // launch speed at exactly throwSpeed.
    g->velocity = (aim->forward() + Vector3::up * 0.25f).normalized() * throwSpeed;
    g->fuse = grenadeFuse;
    g->damage = grenadeDamage;
    g->radius = grenadeRadius;
    g->collisionMask = kPlayerShotMask;
    g->impacts = impacts;
    g->thrower = playerObj;
    co_await Seconds{throwDuration * 0.5f};
    offhandThrowActive = false;
}

void WeaponInventory::Update() {
    WeaponController* current = CurrentWeapon();
    InputState* in = input.get();
    // Written ahead of the death check, so the flag stays current for a dead player too.
    if (in) in->currentWeaponUsesScope = current && current->m_useDynamicScopeSystem;
    const KitPlayer* player = playerObj ? playerObj->GetComponent<KitPlayer>() : nullptr;
    if (!in || (player && player->IsDead())) return;
    if (in->grenadeHold && !offhandThrowActive) ThrowGrenade();
    if (switching || Count() == 0) return;
    const int step = in->nextWeaponPress ? 1 : in->previousWeaponPress ? -1 : 0;
    if (step == 0) return;
    for (int k = 1; k < Count(); ++k) {
        // The second + Count() is needed because % keeps the sign: from weapon 0 of 5, stepping
        // back gives (-1 % 5 + 5) % 5 = 4.
        const int i = ((currentWeapon + step * k) % Count() + Count()) % Count();
        if (Carries(i)) {
            SelectWeapon(i);
            return;
        }
    }
}

}  // namespace fps
