/*
 * Turns named animation events of a weapon into camera shakes, sounds and muzzle flashes. The
 * constructor binds the event names, and Start looks up the shared camera shake, the player and
 * the audio source on its own object. The shake and sound events do nothing while their references
 * are null, and the muzzle event picks its flash by whether the third-person camera is active.
 */
#include "player/WeaponAnimationEventHandler.h"

#include "audio/GameplaySoundController.h"
#include "camera/CameraControl.h"
#include "camera/CameraShake.h"
#include "camera/ShakeMapping.h"
#include "core/DataController.h"
#include "kit/ThirdPersonCharacter.h"
#include "platform/render/CharacterModel.h"
#include "platform/audio/AudioSource.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {
// Switching off first makes an already active flash go through activation again, so a shot during
// the previous flash still restarts it.
void Restart(GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    go->SetActive(true);
}
}  // namespace

WeaponAnimationEventHandler::WeaponAnimationEventHandler() {
    // The strings are the keys the events are found by, so they must stay equal to the names the
    // animations use.
    Bind("AddShakeProperty", &WeaponAnimationEventHandler::AddShakeProperty);
    Bind("PlaySound", &WeaponAnimationEventHandler::PlaySound);
    Bind("PlayMuzzle", &WeaponAnimationEventHandler::PlayMuzzle);
    Bind("HideMuzzle", &WeaponAnimationEventHandler::HideMuzzle);
}

CameraShake* WeaponAnimationEventHandler::GetShakeCameraInstance() const { return shakeCamera.get(); }
void WeaponAnimationEventHandler::SetShakeCameraInstance(CameraShake* shake) { shakeCamera = shake; }
AudioSource* WeaponAnimationEventHandler::GetAudioSource() const { return audioSource.get(); }
void WeaponAnimationEventHandler::SetAudioSource(AudioSource* source) { audioSource = source; }

void WeaponAnimationEventHandler::Start() {
    // Start overwrites whatever the setters stored earlier, so a custom shake or source must be
    // set after it.
    shakeCamera = CameraShake::Instance();
    audioSource = GetComponent<AudioSource>();
    FPSPlayerComponent = FPSPlayer::instance();
    if (GameplaySoundController* sound = GameplaySoundController::instance()) sound->RegisterSfx(audioSource.get());
    if (DataController* data = DataController::instance()) {
        if (audioSource) audioSource->volume = data->musicVolume();
    }
}

void WeaponAnimationEventHandler::AddShakeProperty(int index) {
    const ShakeMapping* mapping = shakePropertiesMapping.get();
    // With three entries, indices 0 to 2 pass; the sign is tested before the cast, which would
    // turn -1 into a huge index.
    if (!mapping || index < 0 || index >= static_cast<int>(mapping->ShakeProperties.size())) return;
    // Zoomed sights suppress the shake; without a player the weapon counts as not zoomed.
    if (FPSPlayerComponent && FPSPlayerComponent->zoomed) return;
    if (CameraShake* shake = shakeCamera.get()) shake->AddShake(mapping->ShakeProperties[static_cast<size_t>(index)]);
}

void WeaponAnimationEventHandler::PlaySound(AudioClip sound) {
    if (AudioSource* src = audioSource.get(); src && !sound.empty()) src->PlayOneShot(sound);
}

void WeaponAnimationEventHandler::PlayMuzzle() {
    const FPSPlayer* player = FPSPlayerComponent.get();
    // With no player or no camera control, cc is null and the first-person flash is used.
    const CameraControl* cc = player ? player->CameraControlComponent.get() : nullptr;
    if (cc && cc->thirdPersonActive) {
        // The flash leaves the gun in the body's hands.
        const ThirdPersonCharacter* body = cc->ThirdPersonCharacterComponent.get();
        CharacterModel* model = body ? body->model.get() : nullptr;
        // The flash is moved before it restarts, so it does not start at its old place. Without a
        // body model it restarts where it stands.
        if (GameObject* flash = TpMuzzleParticles.get(); flash && model) {
            flash->transform()->setPosition(model->MuzzlePosition());
        }
        Restart(TpMuzzleParticles.get());
    } else {
        Restart(MuzzleParticles.get());
    }
    if (Enemy) Restart(MuzzleParticles.get());
}

void WeaponAnimationEventHandler::HideMuzzle() {
    if (GameObject* m = MuzzleParticles.get()) m->SetActive(false);
}

}  // namespace fps
