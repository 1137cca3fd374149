/*
 * Keeps an object's transform and its agent in a NavCrowd in step, in both directions. Join
 * creates the crowd agent, SyncFromTransform carries moves made by game code into the crowd, and
 * WriteBack copies the crowd's result out to the transform. written_ holds the position last
 * agreed on, which is how a game-made move is told from the agent's own. In a frame the sync has
 * to come before the write-back, which would otherwise overwrite such a move. Speed, stop flag and
 * the other settings are stored here as well, so they can be set without a crowd and survive a
 * change of crowd.
 */
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/nav/NavigationSystem.h"

namespace fps {

namespace {

// A transform that moved farther than this since the last write-back was
// moved by game code, not by the agent.
constexpr float kMovedSqr = 1e-6f;
// Below this speed (m/s) the heading is left alone, so an agent braking to a
// halt does not spin on the spot.
constexpr float kTurnMinSpeed = 0.1f;

}  // namespace

void NavMeshAgent::OnEnable() {
    if (NavigationSystem* nav = NavigationSystem::Current()) nav->Add(this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->Remove(this);
}

// Null just leaves the present crowd. The old crowd must still exist here, because the agent is
// removed from it first.
void NavMeshAgent::Join(NavCrowd* crowd) {
    if (crowd_ && id_) crowd_->RemoveAgent(id_);
    crowd_ = crowd;
    id_ = {};
    hasWritten_ = false;
    leftOut_ = false;
    if (!crowd_) return;
    id_ = crowd_->AddAgent(transform()->position(), params_);
    // Being off the mesh still yields a handle; only a crowd at its agentLimit gives none.
    leftOut_ = !id_;
    if (leftOut_) return;
    crowd_->SetStopped(id_, stopped_);
    crowd_->SetLowDetail(id_, lowDetail_);
    // Off the mesh, hasWritten_ stays false, so the next sync tries to place the agent even if the
    // object has not moved.
    if (crowd_->IsOnNavMesh(id_) && updatePosition) {
        written_ = crowd_->Position(id_);
        transform()->setPosition(written_);
        hasWritten_ = true;
    }
}

void NavMeshAgent::SyncFromTransform(NavCrowd& crowd) {
    if (!id_ || !updatePosition) return;
    const Vector3 p = transform()->position();
    // Squared metres: the limit is 1 mm. A 2 mm move gives 4e-6 and warps the agent, which drops
    // its path.
    if (hasWritten_ && (p - written_).sqrMagnitude() <= kMovedSqr) return;
    if (crowd.Warp(id_, p)) {
        crowd.SetStopped(id_, stopped_);
        written_ = crowd.Position(id_);
        transform()->setPosition(written_);
    } else {
        // Moved away from the mesh: an agent on it stays where it was (its
        // position is written back below); one off it remembers where it
        // looked, so it tries again only when the object moves.
        written_ = crowd.IsOnNavMesh(id_) ? crowd.Position(id_) : p;
    }
    hasWritten_ = true;
}

void NavMeshAgent::WriteBack(NavCrowd& crowd, float deltaTime) {
    if (!id_ || !crowd.IsOnNavMesh(id_)) return;
    const Vector3 p = crowd.Position(id_);
    if (updatePosition) {
        transform()->setPosition(p);
        written_ = p;
        hasWritten_ = true;
    }
    // A stopped agent keeps its heading even while it is still braking.
    if (updateRotation && !stopped_ && deltaTime > 0) {
        const Vector3 v = crowd.Velocity(id_);
        const Vector3 flat{v.x, 0, v.z};
        if (flat.magnitude() > kTurnMinSpeed) {
            const Quaternion want = Quaternion::LookRotation(flat);
            transform()->setRotation(Quaternion::RotateTowards(transform()->rotation(), want, angularSpeed * deltaTime));
        }
    }
}

void NavMeshAgent::setSpeed(float v) {
    params_.speed = v;
    if (crowd_ && id_) crowd_->SetSpeed(id_, v);
}

void NavMeshAgent::setAcceleration(float v) {
    params_.acceleration = v;
    if (crowd_ && id_) crowd_->SetAcceleration(id_, v);
}

void NavMeshAgent::setRadius(float v) {
    params_.radius = v;
    // SetParams replaces the whole set, so params_ must hold every current value, not just the
    // radius.
    if (crowd_ && id_) crowd_->SetParams(id_, params_);
}

void NavMeshAgent::setHeight(float v) {
    params_.height = v;
    if (crowd_ && id_) crowd_->SetParams(id_, params_);
}

void NavMeshAgent::setStoppingDistance(float v) {
    params_.stoppingDistance = v;
    if (crowd_ && id_) crowd_->SetStoppingDistance(id_, v);
}

void NavMeshAgent::setAvoidance(NavAvoidance a) {
    params_.avoidance = a;
    if (crowd_ && id_) crowd_->SetParams(id_, params_);
}

// The target is not stored here, so it is lost when Join changes the crowd.
bool NavMeshAgent::SetDestination(Vector3 target) { return crowd_ && id_ && crowd_->SetDestination(id_, target); }

Vector3 NavMeshAgent::destination() const {
    return crowd_ && id_ ? crowd_->Destination(id_) : transform()->position();
}

void NavMeshAgent::ResetPath() {
    if (crowd_ && id_) crowd_->ResetPath(id_);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!crowd_ || !id_ || !crowd_->Warp(id_, position)) return false;
    crowd_->SetStopped(id_, stopped_);
    // Recorded so that the next sync does not take this jump for a game-made move and warp again.
    written_ = crowd_->Position(id_);
    hasWritten_ = true;
    if (updatePosition) transform()->setPosition(written_);
    return true;
}

void NavMeshAgent::setIsStopped(bool stopped) {
    stopped_ = stopped;
    if (crowd_ && id_) crowd_->SetStopped(id_, stopped);
}

void NavMeshAgent::setLowDetail(bool lowDetail) {
    if (lowDetail == lowDetail_) return;
    lowDetail_ = lowDetail;
    if (crowd_ && id_) crowd_->SetLowDetail(id_, lowDetail);
}

bool NavMeshAgent::isOnNavMesh() const { return crowd_ && id_ && crowd_->IsOnNavMesh(id_); }
bool NavMeshAgent::hasPath() const { return crowd_ && id_ && crowd_->HasPath(id_); }
bool NavMeshAgent::pathPending() const { return crowd_ && id_ && crowd_->PathPending(id_); }
// 0 can also mean no agent or no destination, so it does not prove arrival by itself.
float NavMeshAgent::remainingDistance() const { return crowd_ && id_ ? crowd_->RemainingDistance(id_) : 0.0f; }
Vector3 NavMeshAgent::velocity() const { return crowd_ && id_ ? crowd_->Velocity(id_) : Vector3::zero; }

// With updatePosition off, this is where to read the agent's place, as the transform no longer
// follows it.
Vector3 NavMeshAgent::nextPosition() const {
    return crowd_ && id_ && crowd_->IsOnNavMesh(id_) ? crowd_->Position(id_) : transform()->position();
}

}  // namespace fps
