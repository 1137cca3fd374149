#include "platform/nav/NavigationSystem.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/nav/NavMeshAgent.h"

namespace fps {

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
    // Agents outlive the service only when the engine tears down; they must
    // not reach back into a dead crowd.
    for (NavMeshAgent* a : agents_) {
        a->crowd_ = nullptr;
        a->system_ = nullptr;
        a->id_ = {};
    }
}

NavigationSystem* NavigationSystem::Current() {
    Engine* e = Engine::Current();
    return e ? &e->Service<NavigationSystem>() : nullptr;
}

void NavigationSystem::SetNavMesh(std::shared_ptr<const NavMesh> mesh, const NavCrowdSettings& crowdSettings) {
    // The old crowd goes with every agent in it: forget the handles first.
    for (NavMeshAgent* a : agents_) {
        a->crowd_ = nullptr;
        a->id_ = {};
    }
    crowd_.reset();
    mesh_ = std::move(mesh);
    if (mesh_) crowd_ = std::make_unique<NavCrowd>(*mesh_, crowdSettings);
    for (NavMeshAgent* a : agents_) a->Join(crowd_.get());
}

void NavigationSystem::Add(NavMeshAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
    agent->system_ = this;
    agent->Join(crowd_.get());
}

void NavigationSystem::Remove(NavMeshAgent* agent) {
    if (agent->crowd_ && agent->id_) agent->crowd_->RemoveAgent(agent->id_);
    agent->crowd_ = nullptr;
    agent->id_ = {};
    agent->leftOut_ = false;
    agent->system_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
}

void NavigationSystem::OnAfterUpdate() {
    if (!crowd_) return;
    const float dt = Time::deltaTime();
    for (NavMeshAgent* a : agents_) a->SyncFromTransform(*crowd_);
    crowd_->Update(dt);
    for (NavMeshAgent* a : agents_) a->WriteBack(*crowd_, dt);
}

}  // namespace fps
