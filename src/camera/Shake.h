#pragma once
/// One camera shake: separate position and rotation channels, each with an
/// amplitude, a noise frequency, a duration and a curve that fades it over
/// its lifetime. The noise is 2D Perlin noise sampled along one row per axis.

#include <memory>
#include <string>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector.h"

namespace fps {

/// Which channels a shake drives (Both has every bit set).
enum class Target : int { None = 0, Position = 1, Rotation = 2, Both = -1 };

/// One channel's settings.
class ShakeProperty {
public:
    ShakeProperty() = default;
    ShakeProperty(float amplitude, float frequency, float duration, std::shared_ptr<const AnimationCurve> blend)
        : amplitude(amplitude), frequency(frequency), duration(duration), blendOverLifetime(std::move(blend)) {}

    /// Peak-to-peak size: local units for position, degrees for rotation.
    float amplitude = 0;
    /// Noise samples advanced per second.
    float frequency = 0;
    /// Seconds the channel lives.
    float duration = 0;
    /// Weight by normalized age (0 at the start, 1 at the end); no curve weighs 0.
    std::shared_ptr<const AnimationCurve> blendOverLifetime;

    float GetAmplitude() const { return amplitude; }
    float GetFrequency() const { return frequency; }
    float GetDuration() const { return duration; }
    const AnimationCurve* GetBlendOverLifetime() const { return blendOverLifetime.get(); }

    /// Exactly equal numbers and the same curve object.
    friend bool operator==(const ShakeProperty& a, const ShakeProperty& b) {
        return a.amplitude == b.amplitude && a.frequency == b.frequency && a.duration == b.duration &&
               a.blendOverLifetime == b.blendOverLifetime;
    }
};

class Shake {
public:
    std::string name;
    Target target = Target::Both;
    ShakeProperty positionSettings;
    ShakeProperty rotationSettings;
    /// The last noise computed per channel.
    Vector3 positionNoise;
    Vector3 rotationNoise;
    /// Per-axis sample positions in the noise field.
    Vector3 positionNoiseOffset;
    Vector3 rotationNoiseOffset;
    /// Seconds left per channel.
    float positionTimeRemaining = 0;
    float rotationTimeRemaining = 0;

    Target GetTarget() const { return target; }
    /// Restarts both channels: full durations and six offsets drawn from 0..32.
    void Initialize();
    /// Advances the position channel by one frame and returns its noise.
    Vector3 GetPositionNoise();
    Vector3 GetRotationNoise();
    /// Rotation, Position: that channel has time left; Both: both have;
    /// anything else lives for ever.
    bool IsAlive() const;
};

}  // namespace fps
