#pragma once
/// A nav-mesh agent as a component: it walks its object over the level's nav
/// mesh (NavigationSystem), steering round other agents.
///
/// - Placement. When enabled, the agent joins the crowd at its transform's
///   position. Farther than NavCrowdSettings::placeHorizontal (0.5 m) on x/z
///   or placeVertical (1 m) on y from the mesh, it is not on the mesh:
///   isOnNavMesh() is false, it never moves and it refuses destinations. It
///   logs nothing itself. Disabling and enabling it again retries the placement.
/// - Moving. SetDestination plans a path (pathPending until planned, hasPath
///   once planned; planning happens in the frame's navigation step). The agent
///   accelerates to `speed` with `acceleration`, halts `stoppingDistance`
///   short of the end, and brakes to a halt while isStopped (keeping its
///   path). Each frame its position is written to the transform; with
///   updateRotation it also turns towards its velocity at angularSpeed.
/// - Settings may be changed at any time, on or off the mesh; they are kept
///   and applied when the agent is (re)placed.

#include "platform/engine/Scene.h"
#include "platform/nav/NavCrowd.h"

namespace fps {

class NavigationSystem;

class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent() = default;

    /// Metres per second (>= 0).
    float speed() const { return params_.speed; }
    void setSpeed(float v);
    /// Metres per second squared (>= 0).
    float acceleration() const { return params_.acceleration; }
    void setAcceleration(float v);
    /// Metres kept from other agents (> 0).
    float radius() const { return params_.radius; }
    void setRadius(float v);
    /// Metres (> 0).
    float height() const { return params_.height; }
    void setHeight(float v);
    /// Metres along the path short of the destination where the agent halts.
    float stoppingDistance() const { return params_.stoppingDistance; }
    void setStoppingDistance(float v);
    NavAvoidance avoidance() const { return params_.avoidance; }
    void setAvoidance(NavAvoidance a);
    /// Degrees per second the heading follows the velocity with (updateRotation).
    float angularSpeed = 120.0f;
    /// Write the agent's position to the transform each frame.
    bool updatePosition = true;
    /// Turn the transform towards the direction of travel while moving.
    bool updateRotation = true;

    /// Requests a path; false when the agent is off the mesh (or disabled) or
    /// the point is farther than 2 m from the mesh.
    bool SetDestination(Vector3 target);
    /// The snapped destination; the agent's position when it has none.
    Vector3 destination() const;
    /// Forgets the path; the agent brakes to a halt.
    void ResetPath();
    /// Moves the agent to `position` if it is near the mesh, dropping its path.
    bool Warp(Vector3 position);

    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped);
    /// Cheaper steering while nobody watches this agent closely (see
    /// NavCrowd::SetLowDetail); kept across re-placements.
    bool lowDetail() const { return lowDetail_; }
    void setLowDetail(bool lowDetail);
    bool isOnNavMesh() const;
    /// The crowd had no room for this agent (it is at its agentLimit; the
    /// crowd warned once): off the mesh until it is enabled again.
    bool leftOut() const { return leftOut_; }
    bool hasPath() const;
    bool pathPending() const;
    /// Metres along the path to its end: 0 without a destination, infinity
    /// while the path is being planned.
    float remainingDistance() const;
    /// Metres per second, horizontal.
    Vector3 velocity() const;
    /// Where the agent stands on the mesh (its transform's position when off it).
    Vector3 nextPosition() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    // The system's hooks: join the current crowd, follow a moved transform,
    // write the result back.
    void Join(NavCrowd* crowd);
    void SyncFromTransform(NavCrowd& crowd);
    void WriteBack(NavCrowd& crowd, float deltaTime);

    NavCrowd* crowd_ = nullptr;
    NavigationSystem* system_ = nullptr;
    NavAgentId id_{};
    NavAgentParams params_{.speed = 3.5f, .acceleration = 8.0f, .radius = 0.5f, .height = 2.0f};
    bool stopped_ = false;
    bool lowDetail_ = false;
    bool leftOut_ = false;
    Vector3 written_;
    bool hasWritten_ = false;
};

}  // namespace fps
