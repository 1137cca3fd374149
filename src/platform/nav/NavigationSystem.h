#pragma once
/// The engine service behind NavMeshAgent components: it holds the level's
/// nav mesh and one crowd on it, and after Update (EngineSystem::OnAfterUpdate)
/// steps the crowd by the frame's game time and writes every agent's position
/// (and, when it moves, its heading) back to its transform.
///
/// - One mesh at a time: SetNavMesh replaces the crowd and puts every enabled
///   agent back at its transform's position (on the new mesh or off it).
///   Without a mesh every agent is off the mesh.
/// - A transform moved by game code between frames takes its agent with it
///   (as a Warp; off-mesh agents try to get on the mesh at the new spot).
/// - Budget: per frame, one crowd update plus a transform read and write per
///   agent; no allocation once the agent set is stable.

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

namespace fps {

class NavMeshAgent;

class NavigationSystem final : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    /// The current engine's service (made on first use); null without an engine.
    static NavigationSystem* Current();

    /// Makes `mesh` the level's mesh (null: none). The mesh is kept alive
    /// while it is current.
    void SetNavMesh(std::shared_ptr<const NavMesh> mesh, const NavCrowdSettings& crowdSettings = {});
    const NavMesh* navMesh() const { return mesh_.get(); }
    /// The crowd on the current mesh, or null.
    NavCrowd* crowd() { return crowd_.get(); }
    const NavCrowd* crowd() const { return crowd_.get(); }
    int agentCount() const { return static_cast<int>(agents_.size()); }

    void OnAfterUpdate() override;

private:
    friend class NavMeshAgent;
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);

    std::shared_ptr<const NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;  // declared after the mesh: destroyed first
    std::vector<NavMeshAgent*> agents_;
};

}  // namespace fps
