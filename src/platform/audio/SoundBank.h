#pragma once
/// Every sound the game makes without a file, synthesised at start-up: shots,
/// footsteps, voices, UI blips, bullet-time whooshes, zombies, radio chatter,
/// weapon handling, an explosion and two music loops.
///
/// Deterministic: the same seed and rate give the same samples bit for bit;
/// each clip draws from its own stream (seed and name), so adding a clip
/// leaves the others as they were. Mono, peak at most 0.95, no DC offset,
/// edges faded to silence; the music loops instead join end to start without
/// a click. Building the bank must stay under 100 ms in an optimised build
/// (bench_audio measures it).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace fps {

/// Names of the clips in the bank. Variants share a prefix and end in _0, _1, ...
namespace sounds {
inline constexpr std::string_view kShotPistol = "shot_pistol";
inline constexpr std::string_view kShotRifle = "shot_rifle";
inline constexpr std::string_view kShotShotgun = "shot_shotgun";
inline constexpr std::string_view kShotSniper = "shot_sniper";
inline constexpr std::string_view kShotSilenced = "shot_silenced";
/// footstep_0 .. footstep_3
inline constexpr std::string_view kFootstepPrefix = "footstep_";
inline constexpr int kFootstepVariants = 4;
/// pain_0, pain_1
inline constexpr std::string_view kPainPrefix = "pain_";
inline constexpr int kPainVariants = 2;
inline constexpr std::string_view kDeath = "death";
inline constexpr std::string_view kUiClick = "ui_click";
inline constexpr std::string_view kUiConfirm = "ui_confirm";
inline constexpr std::string_view kUiBack = "ui_back";
inline constexpr std::string_view kHitMarker = "hit_marker";
inline constexpr std::string_view kBulletTimeIn = "bullettime_in";
inline constexpr std::string_view kBulletTimeOut = "bullettime_out";
/// zombie_groan_0 .. zombie_groan_2
inline constexpr std::string_view kZombieGroanPrefix = "zombie_groan_";
inline constexpr int kZombieGroanVariants = 3;
/// radio_chatter_0 .. radio_chatter_3
inline constexpr std::string_view kRadioChatterPrefix = "radio_chatter_";
inline constexpr int kRadioChatterVariants = 4;
inline constexpr std::string_view kReload = "reload";
inline constexpr std::string_view kEmptyClick = "empty_click";
inline constexpr std::string_view kExplosion = "explosion";
inline constexpr std::string_view kMusicMenu = "music_menu";
inline constexpr std::string_view kMusicCombat = "music_combat";
}  // namespace sounds

class SoundBank {
public:
    static constexpr std::uint32_t kDefaultSeed = 20240611u;
    static constexpr int kDefaultSampleRate = 44100;

    /// Synthesises every clip at `sampleRate` Hz (8000..96000, clamped).
    explicit SoundBank(std::uint32_t seed = kDefaultSeed, int sampleRate = kDefaultSampleRate);

    /// The clip of that name, or null.
    const AudioClip* Find(std::string_view name) const;
    /// The clip of that name; a missing one logs an error and gives the empty clip.
    const AudioClip& Get(std::string_view name) const;
    /// Every variant "<prefix>0", "<prefix>1", ... in order (empty when there is none).
    std::vector<const AudioClip*> Variants(std::string_view prefix) const;
    /// Every clip, in a fixed order.
    std::span<const AudioClip> clips() const { return clips_; }
    int sampleRate() const { return sampleRate_; }

private:
    std::vector<AudioClip> clips_;
    int sampleRate_;
};

}  // namespace fps
