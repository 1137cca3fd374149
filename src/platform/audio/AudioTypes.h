#pragma once
/// Voices, their parameters, mixer groups and the maths that turns a voice and
/// a listener into what is heard. Both audio devices use these same formulas,
/// so the headless device reports exactly the gain and direction that OpenAL
/// is given.
///
/// Spatial blend b in 0..1:
///   gain = volume x groups x ((1 - b) + b x distanceGain(distance))
///   pan  = b == 0: none (centred, flat stereo);
///          else the unit vector normalize(lerp(front, direction to the voice, b))
///          in listener space, so the image slides from centre-front to the
///          voice's real direction as b grows.
/// Distance roll-off (distance clamped to [minDistance, maxDistance]):
///   Linear:      (maxDistance - d) / (maxDistance - minDistance), 1 inside minDistance, 0 at maxDistance
///   Logarithmic: minDistance / d (inverse distance), 1 inside minDistance, minDistance / maxDistance beyond
/// (flat voices, b == 0, ignore position and distances altogether).

#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps {

/// Names one playing voice. Ids are never reused, so a stale id simply finds
/// nothing; the default id is invalid.
struct VoiceId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

/// Master scales everything; Music, Effects and UI are its children.
enum class MixerGroup : std::uint8_t { Master, Music, Effects, UI };
inline constexpr int kMixerGroupCount = 4;

enum class Rolloff : std::uint8_t { Linear, Logarithmic };

/// Metres: the smallest reference distance of the logarithmic roll-off.
inline constexpr float kMinLogDistance = 0.01f;

struct VoiceParams {
    /// 0..1 (clamped).
    float volume = 1.0f;
    /// Playback rate, 1 = as recorded; clamped to [kMinPitch, kMaxPitch].
    float pitch = 1.0f;
    /// Wraps back to the start at the end instead of stopping (owned voices only).
    bool loop = false;
    /// 0 = flat stereo, 1 = fully positional (clamped to 0..1).
    float spatialBlend = 0.0f;
    /// World position in metres, used when spatialBlend > 0.
    Vector3 position;
    /// Metres, 0 or more; full volume inside it. The logarithmic roll-off
    /// treats anything below kMinLogDistance as kMinLogDistance.
    float minDistance = 1.0f;
    /// Metres; where the linear roll-off reaches 0 and the logarithmic one stops falling.
    float maxDistance = 500.0f;
    Rolloff rolloff = Rolloff::Logarithmic;
    MixerGroup group = MixerGroup::Effects;

    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 3.0f;
};

/// What a voice sounds like at the listener.
struct VoiceMix {
    /// Linear gain sent to the output: volume x mixer groups x roll-off blend,
    /// 0 while muted. 0..1.
    float gain = 0.0f;
    /// As gain, ignoring the global mute: what voice stealing compares.
    float audibleGain = 0.0f;
    /// Metres from the listener to the voice's position.
    float distance = 0.0f;
    /// Direction the voice is heard from in listener space (+X right, +Y up,
    /// +Z ahead): unit length, or zero for a flat voice.
    Vector3 pan;
};

/// Roll-off factor 0..1 at `distance` metres (see the formulas above).
float DistanceGain(Rolloff rolloff, float distance, float minDistance, float maxDistance);

/// `p` with every field clamped into its documented range.
VoiceParams Sanitized(const VoiceParams& p);

/// Mix of a voice with (sanitized) params `p`. `groupGain` is the product of
/// the mixer group volumes that apply to it.
VoiceMix MixVoice(const VoiceParams& p, float groupGain, bool muted, Vector3 listenerPosition,
                  Quaternion listenerRotation);

}  // namespace fps
