#pragma once
/// Makes a lamp head stutter: its renderer's glow drops to a dim level for
/// short, irregular moments, like a failing tube, and so does the light on
/// the same object, if any. Deterministic for a seed.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Random.h"

namespace fps {

class Light;
class MeshRenderer;

class LampFlicker : public Behaviour {
public:
    /// Seed of the stutter pattern (lamps with different seeds stutter apart).
    void setSeed(std::uint32_t seed) { rng_.InitState(seed); }
    /// Share of the glow left while dimmed (0..1).
    float dimLevel = 0.15f;
    /// Whether the head is dimmed right now.
    bool dimmed() const { return dimmed_; }

protected:
    void Start() override;
    void Update() override;

private:
    MeshRenderer* renderer_ = nullptr;
    Light* light_ = nullptr;
    float lightIntensity_ = 0.0f;
    Color glow_;
    RandomGenerator rng_;
    float timer_ = 0.0f;
    bool dimmed_ = false;
};

}  // namespace fps
