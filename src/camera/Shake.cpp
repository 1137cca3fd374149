/*
 * Computes the noise of a shake's two channels and runs their clocks. Initialize sets the clocks
 * and the sample offsets; after that, each getter call passes its own channel's settings and state
 * to Noise, which counts as one frame. The caller therefore asks once per frame and checks IsAlive
 * afterwards.
 */
#include "camera/Shake.h"

#include "platform/engine/Time.h"
#include "platform/math/Random.h"

namespace fps {

namespace {

Vector3 Noise(const ShakeProperty& settings, Vector3& offset, float& remaining, Vector3& noise) {
    const float dt = Time::deltaTime();
    remaining -= dt;
    offset += Vector3::one * (dt * settings.frequency);
    noise = Vector3(Mathf::PerlinNoise(offset.x, 0), Mathf::PerlinNoise(offset.y, 1), Mathf::PerlinNoise(offset.z, 2));
    // Perlin samples lie around 0.5, so the shift makes the jitter swing both ways; amplitude 2
    // gives roughly -1 to 1.
    noise = (noise - Vector3(0.5f, 0.5f, 0.5f)) * settings.amplitude;
    const AnimationCurve* curve = settings.GetBlendOverLifetime();
    // Time is taken off first, so age is already above 0 on the first frame. Duration 2 with 0.5
    // left gives age 0.75.
    const float age = settings.duration != 0 ? 1.0f - remaining / settings.duration : 1.0f;
    noise *= curve ? curve->Evaluate(age) : 0.0f;
    return noise;
}

}  // namespace

void Shake::Initialize() {
    positionTimeRemaining = positionSettings.duration;
    rotationTimeRemaining = rotationSettings.duration;
    positionNoiseOffset = Vector3(Random::Range(0.0f, 32.0f), Random::Range(0.0f, 32.0f), Random::Range(0.0f, 32.0f));
    rotationNoiseOffset = Vector3(Random::Range(0.0f, 32.0f), Random::Range(0.0f, 32.0f), Random::Range(0.0f, 32.0f));
}

Vector3 Shake::GetPositionNoise() {
    return Noise(positionSettings, positionNoiseOffset, positionTimeRemaining, positionNoise);
}

Vector3 Shake::GetRotationNoise() {
    return Noise(rotationSettings, rotationNoiseOffset, rotationTimeRemaining, rotationNoise);
}

bool Shake::IsAlive() const {
    switch (target) {
        case Target::Rotation: return rotationTimeRemaining > 0;
        case Target::Position: return positionTimeRemaining > 0;
        case Target::Both: return positionTimeRemaining > 0 && rotationTimeRemaining > 0;
        default: return true;
    }
}

}  // namespace fps
