#pragma once
/// The round a shot's replay flies along its path: what the bullet cam rides
/// beside, so it has to read as a bullet from a few tens of centimetres.
///
/// - A copper-jacketed spitzer with a boat tail and a cannelure, drawn about
///   twice its real size (18 mm across, 66 mm long), pointing along +Z and
///   centred on the object. Four darker rifling marks run along its body.
/// - A short hot wake tapering away behind its base and a long faint trail
///   behind that, both glowing, so the line of flight reads from afar too.
/// - ReplayRoundMotion spins the round about its axis (the rifling marks turn)
///   and makes the wake flicker like hot air. It runs on real time: the world
///   stands nearly still while the round flies.
///
/// The object is made hidden; the ballistics component shows it for a replay.

#include <memory>

#include "platform/engine/Scene.h"
#include "platform/render/Mesh.h"

namespace fps {

class ReplayRoundMotion : public Behaviour {
public:
    /// Turns per real second about the round's axis.
    float spinTurnsPerSecond = 1.6f;
    /// How much the wake's width and length flicker (a share of their size).
    float shimmer = 0.18f;

    Ref<Transform> round;
    Ref<Transform> wake;

    /// Degrees the round has turned (0..360).
    float SpinDegrees() const { return m_spin; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float m_spin = 0;
    float m_clock = 0;
};

namespace replay_round {
/// Sizes of the round as drawn, metres.
inline constexpr float kRadius = 0.009f;
inline constexpr float kLength = 0.066f;
inline constexpr float kWakeLength = 0.05f;
inline constexpr float kTrailLength = 1.2f;

/// The round's body along +Z, centred on the origin, nose at +kLength / 2.
std::shared_ptr<const MeshData> RoundMesh();
/// A cone along -Z from `radius` at the origin to a point `length` behind it.
std::shared_ptr<const MeshData> TaperMesh(float radius, float length);
}  // namespace replay_round

/// The round under `parent` (hidden), with its wake, trail and motion.
GameObject* BuildReplayRound(Transform* parent);

}  // namespace fps
