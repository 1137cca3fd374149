#pragma once
/// Keyframed curves: cubic Hermite between neighbouring keys, clamped to the
/// first and last key's value outside their times.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace fps {

/// One key. Tangents are slopes in value per unit of time: inTangent shapes the
/// segment arriving at the key, outTangent the one leaving it. An infinite
/// tangent on either side of a segment makes it a step (it holds the earlier
/// key's value).
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time; keys sharing a time keep their order (a jump).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    /// Value at time: 0 with no key, the key's value with one, the first or
    /// last key's value before or after them, Hermite in between. A NaN time
    /// gives the first key's value.
    float Evaluate(float time) const;

    /// Inserts in time order and returns the new key's index; -1 (and nothing
    /// added) when a key already sits at exactly that time.
    int AddKey(Keyframe key);
    /// As above with flat (zero) tangents.
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    /// Replaces key `index` and returns where it ends up. If another key sits
    /// at the new time, the old key's time is kept. -1 for a bad index.
    int MoveKey(int index, Keyframe key);
    /// Removes key `index`; a bad index does nothing.
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    /// index must be in [0, length()).
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }

    /// Straight line from (timeStart, valueStart) to (timeEnd, valueEnd); one
    /// key when the times are equal.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// S-shaped ease (flat tangents at both ends); one key when the times are equal.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// value everywhere, with keys at timeStart and timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace fps
