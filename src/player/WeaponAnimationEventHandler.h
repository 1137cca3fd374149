#pragma once
/// Receives a weapon model's animation events by name ("AddShakeProperty",
/// "PlaySound", "PlayMuzzle", "HideMuzzle"): camera shakes from the shake
/// table, sounds on the model's own source, and muzzle flashes (restarted by
/// switching their object off and on). Sits on the player's first- and
/// third-person weapon models and on NPC guns (Enemy).
///
/// First frame: the camera shake's instance, the audio source on this object
/// (registered with the effects list at the saved music volume) and the
/// player. A shake event is dropped while the player is zoomed, so scoped
/// shots do not shake the view.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"

namespace fps {

class AudioSource;
class CameraShake;
class FPSPlayer;
struct ShakeMapping;

class WeaponAnimationEventHandler : public Behaviour {
public:
    WeaponAnimationEventHandler();

    /// The handler belongs to an NPC's weapon.
    bool Enemy = false;
    /// First-person (or NPC) and third-person muzzle flashes.
    Ref<GameObject> MuzzleParticles;
    Ref<GameObject> TpMuzzleParticles;

    /// Adds shake `index` of the table to the camera shake (see above).
    virtual void AddShakeProperty(int index);
    /// Plays the clip once on this object's source.
    virtual void PlaySound(AudioClip sound);
    virtual void PlayMuzzle();
    virtual void HideMuzzle();

    const std::shared_ptr<ShakeMapping>& GetShakePropertiesMapping() const { return shakePropertiesMapping; }
    void SetShakePropertiesMapping(std::shared_ptr<ShakeMapping> mapping) { shakePropertiesMapping = std::move(mapping); }
    CameraShake* GetShakeCameraInstance() const;
    void SetShakeCameraInstance(CameraShake* shake);
    AudioSource* GetAudioSource() const;

protected:
    void SetAudioSource(AudioSource* source);
    void Start() override;

private:
    std::shared_ptr<ShakeMapping> shakePropertiesMapping;
    Ref<FPSPlayer> FPSPlayerComponent;
    Ref<CameraShake> shakeCamera;
    Ref<AudioSource> audioSource;
};

}  // namespace fps
