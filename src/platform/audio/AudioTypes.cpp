#include "platform/audio/AudioTypes.h"

namespace fps {

namespace {

// NaN and infinities fail or break every comparison below; they fall back to the default.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

float DistanceGain(Rolloff rolloff, float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1.0f;
    float d = Mathf::Min(distance, maxDistance);
    if (rolloff == Rolloff::Linear) {
        float span = maxDistance - minDistance;
        return span > 0.0f ? Mathf::Clamp01((maxDistance - d) / span) : 0.0f;
    }
    // Inverse distance needs a reference distance above zero.
    float ref = Mathf::Max(minDistance, kMinLogDistance);
    return d <= ref ? 1.0f : Mathf::Clamp01(ref / d);
}

VoiceParams Sanitized(const VoiceParams& p) {
    const VoiceParams d;
    VoiceParams s = p;
    s.volume = Mathf::Clamp01(Finite(p.volume, d.volume));
    s.pitch = Mathf::Clamp(Finite(p.pitch, d.pitch), VoiceParams::kMinPitch, VoiceParams::kMaxPitch);
    s.spatialBlend = Mathf::Clamp01(Finite(p.spatialBlend, d.spatialBlend));
    s.minDistance = Mathf::Max(Finite(p.minDistance, d.minDistance), 0.0f);
    s.maxDistance = Mathf::Max(Finite(p.maxDistance, d.maxDistance), s.minDistance);
    for (int i = 0; i < 3; ++i) s.position[i] = Finite(p.position[i], 0.0f);
    return s;
}

VoiceMix MixVoice(const VoiceParams& p, float groupGain, bool muted, Vector3 listenerPosition,
                  Quaternion listenerRotation) {
    VoiceMix mix;
    Vector3 local = Quaternion::Inverse(listenerRotation) * (p.position - listenerPosition);
    mix.distance = local.magnitude();
    float b = p.spatialBlend;
    float spatial = (1.0f - b) + b * DistanceGain(p.rolloff, mix.distance, p.minDistance, p.maxDistance);
    mix.audibleGain = Mathf::Clamp01(p.volume * groupGain * spatial);
    mix.gain = muted ? 0.0f : mix.audibleGain;
    if (b > 0.0f) {
        // A voice at the listener has no direction: it is heard from the front.
        Vector3 dir = local.normalized();
        if (dir == Vector3::zero) dir = Vector3::forward;
        Vector3 pan = Vector3::LerpUnclamped(Vector3::forward, dir, b).normalized();
        // Half blend of a voice straight behind cancels out; keep it centred-front.
        mix.pan = pan == Vector3::zero ? Vector3::forward : pan;
    }
    return mix;
}

}  // namespace fps
