#pragma once
/// Agents that walk a NavMesh together, steering round each other (DetourCrowd).
///
/// - Placing. AddAgent and Warp put an agent on the mesh only when the nearest
///   mesh point lies within NavCrowdSettings::placeHorizontal (0.5 m) on x/z
///   and placeVertical (1 m) on y; the agent then stands on that point.
///   Otherwise it is not on the mesh: it keeps its position, never moves, has
///   no path and refuses destinations. Nothing here logs about it.
/// - Paths. SetDestination moves the destination to the nearest mesh point
///   within destinationHorizontal/destinationVertical (2 m) and records the
///   request; the next Update plans it, with a budget of search steps per
///   frame shared by all agents, so a long path may take a few frames.
///   PathPending is true from the request until the whole path is planned;
///   HasPath is true once a path (at least its first part) is planned and
///   stays true while a new destination is pending. An unreachable destination
///   gives a Partial path to a reachable point near it (see NavPathStatus),
///   where the agent then stays. A path holds at most 256 polygons; a
///   longer one ends Partial. Asking again for the destination the agent is
///   already walking to (or planning for) keeps that path: no new search.
/// - Moving. Each Update the agent steers along its path at up to `speed`,
///   changing its velocity by at most `acceleration` x dt, and brakes so that
///   it halts `stoppingDistance` metres (along the path) short of the
///   destination. Velocities are horizontal; the height follows the mesh.
///   Agents steer round each other except within two radii of their own
///   destination (Detour's avoidance also shuns walls, which would keep an
///   agent from a destination beside one) and while held to a standstill
///   (stopped, or a top speed of 0); they may still push it aside.
/// - Stopping. SetStopped(true) brakes to a halt at `acceleration` and keeps
///   the path and destination; SetStopped(false) carries on along them.
/// - Low detail. SetLowDetail(true) is for agents nobody watches closely (far
///   from the player, going about their business): such an agent looks for
///   neighbours and walls within a third of the usual range and samples its
///   velocity with the cheapest avoidance (Low); on its way at full speed
///   (not while it brakes for its stop, nor on the last two radii) it steers
///   on every third Update only, with three times the change of velocity,
///   and on the others goes on at its velocity. It keeps its path, pace and
///   stops; others still steer round it. SetLowDetail(false) gives it the
///   full steering on the next Update.
/// - Budget: Update allocates nothing and costs about 2.5 us per agent at 50
///   agents, 4 us at 200 (Medium avoidance). Main thread only. The mesh must
///   outlive the crowd.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Vector.h"
#include "platform/nav/NavMesh.h"

namespace fps {

/// Handle of an agent in a NavCrowd. The default (0) is no agent; the handle of
/// a removed agent stays invalid even when its slot is reused.
struct NavAgentId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(NavAgentId, NavAgentId) = default;
};

/// How hard an agent works to avoid other agents; higher costs more per frame.
enum class NavAvoidance : std::uint8_t { None, Low, Medium, Good, High };

struct NavAgentParams {
    float speed = 3.5f;             ///< Metres per second along the path (>= 0).
    float acceleration = 8.0f;      ///< Metres per second squared; the largest change of velocity (>= 0).
    float radius = 0.4f;            ///< Metres; the room kept from other agents (> 0).
    float height = 1.8f;            ///< Metres; agents overlap only when their heights overlap (> 0).
    float stoppingDistance = 0.0f;  ///< Metres along the path short of the destination where the agent halts.
    NavAvoidance avoidance = NavAvoidance::Medium;
};

struct NavCrowdSettings {
    int maxAgents = 256;          ///< 1..65535 agents, on the mesh or not: the room at first (it grows).
    int agentLimit = 0xFFFF;      ///< The most agents the crowd grows to (at least maxAgents, at most 65535).
    float maxAgentRadius = 0.6f;  ///< Metres; sizes the neighbour grid. Larger radii work, at some cost.
    float placeHorizontal = 0.5f;        ///< Metres on x/z within which an agent snaps onto the mesh.
    float placeVertical = 1.0f;          ///< Metres on y within which an agent snaps onto the mesh.
    float destinationHorizontal = 2.0f;  ///< Metres on x/z a destination may lie off the mesh.
    float destinationVertical = 2.0f;    ///< Metres on y a destination may lie off the mesh.
    /// Whose crowd it is (the level's name), named in its one "no room" warning.
    std::string name;
};

class NavCrowd {
public:
    explicit NavCrowd(const NavMesh& mesh, const NavCrowdSettings& settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    /// Adds an agent at `position` (placed as described above). A full crowd
    /// first doubles its room (every agent keeps its place, velocity, path
    /// and handle; a one-off cost in proportion to the agents it holds).
    /// Returns no agent only at the crowd's agentLimit, with one warning for
    /// the crowd: "<name>: the nav crowd has no room for more than N agents;
    /// the agents beyond it are left out".
    NavAgentId AddAgent(Vector3 position, const NavAgentParams& params = {});
    /// Removes the agent; unknown handles are ignored.
    void RemoveAgent(NavAgentId id);
    bool Contains(NavAgentId id) const;
    int AgentCount() const;
    /// Agents the crowd has room for now (it grows when full).
    int Capacity() const;

    bool IsOnNavMesh(NavAgentId id) const;
    /// Moves the agent to `position` if that is near the mesh (as AddAgent) and
    /// drops its path; otherwise returns false and changes nothing.
    bool Warp(NavAgentId id, Vector3 position);

    /// Requests a path to `destination`. False (nothing changes) when the agent
    /// is not on the mesh or the destination is not near it.
    bool SetDestination(NavAgentId id, Vector3 destination);
    /// Forgets the destination and path; the agent brakes to a halt.
    void ResetPath(NavAgentId id);
    void SetStopped(NavAgentId id, bool stopped);
    bool IsStopped(NavAgentId id) const;
    /// Cheaper steering for an agent far from what matters (see above).
    void SetLowDetail(NavAgentId id, bool lowDetail);
    bool IsLowDetail(NavAgentId id) const;

    /// The agent's parameters; defaults for an unknown handle.
    NavAgentParams Params(NavAgentId id) const;
    void SetParams(NavAgentId id, const NavAgentParams& params);
    void SetSpeed(NavAgentId id, float speed);
    void SetAcceleration(NavAgentId id, float acceleration);
    void SetStoppingDistance(NavAgentId id, float distance);

    bool HasPath(NavAgentId id) const;
    bool PathPending(NavAgentId id) const;
    /// Invalid when there is no path (none requested, not yet planned, or failed).
    NavPathStatus PathStatus(NavAgentId id) const;
    /// The snapped destination; the agent's position when it has none.
    Vector3 Destination(NavAgentId id) const;
    /// Metres along the path to its end: 0 with no destination, infinity while
    /// the destination is set but no path is planned.
    float RemainingDistance(NavAgentId id) const;

    Vector3 Position(NavAgentId id) const;         ///< On the mesh surface; the given position when off it.
    Vector3 Velocity(NavAgentId id) const;         ///< Metres per second, horizontal.
    Vector3 DesiredVelocity(NavAgentId id) const;  ///< The steering's wish for this frame, avoidance included.

    /// Advances every agent by `deltaTime` seconds (game time); nothing happens for dt <= 0.
    void Update(float deltaTime);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fps
