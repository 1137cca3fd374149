/*
 * Wraps the settings hook in null tests, so that without one the multiplier and volumes read 1 and
 * registration is skipped.
 */
#include "kit/PlayerHooks.h"

#include "platform/audio/AudioSource.h"

namespace fps {

// Only the pointers are cleared. Sources still registered must be unregistered before this,
// because UnregisterSource does nothing once settings is null.
void KitHooks::Reset() {
    startingWeapon = nullptr;
    autoFire = nullptr;
    settings = nullptr;
    ballistics = nullptr;
    scopeSlider = nullptr;
    matchEvents = nullptr;
    navigationContacts = nullptr;
}

float KitHooks::LookSensitivity() { return settings ? settings->LookSensitivity() : 1.0f; }
float KitHooks::MusicVolume() { return settings ? settings->MusicVolume() : 1.0f; }
float KitHooks::SfxVolume() { return settings ? settings->SfxVolume() : 1.0f; }

void KitHooks::RegisterSource(AudioSource* source, float volume) {
    if (!source) return;
    source->volume = volume;
    if (settings) settings->RegisterEffectSource(source);
}

void KitHooks::UnregisterSource(AudioSource* source) {
    if (source && settings) settings->UnregisterEffectSource(source);
}

}  // namespace fps
