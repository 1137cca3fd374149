#pragma once
/// The level's nav mesh as a component on the level's root object: it bakes
/// the static colliders under that root with Recast (or loads the bake from a
/// cache file keyed by the geometry and the settings) and makes the result the
/// navigation service's mesh while it is enabled.
///
/// Static geometry is every enabled, non-trigger BoxCollider and MeshCollider
/// on an active object under the root whose layer is in `layerMask`. Spheres
/// and capsules (characters, props that move) are left out.

#include <filesystem>
#include <memory>

#include "platform/engine/Scene.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsTypes.h"

namespace fps {

/// Appends the world-space triangles of the static colliders under `root`
/// (itself included) to `out`: boxes as 12 outward-facing triangles (rotation
/// and scale applied), meshes as they are. Returns the number of colliders
/// taken.
int CollectNavMeshGeometry(const Transform& root, NavMeshGeometry& out, LayerMask layerMask = kAllLayers);

class NavMeshSurface : public Behaviour {
public:
    /// Agent size and voxel grid of the bake (agent radius, height, climb, slope...).
    NavMeshBuildSettings settings;
    /// Layers whose colliders are walked on and around.
    LayerMask layerMask = kAllLayers;
    /// Empty: bake every time. Otherwise the bake is loaded from and saved to this file.
    std::filesystem::path cacheFile;
    /// Bake when first enabled if there is no mesh yet.
    bool bakeOnEnable = true;
    /// The crowd made on the mesh (agent count, placement distances).
    NavCrowdSettings crowdSettings{.maxAgents = 512};

    /// Collects the geometry and bakes (or loads) the mesh; while enabled, the
    /// new mesh replaces the navigation service's. False (the bake logged why)
    /// when no mesh could be made; the previous mesh then stays.
    bool Bake();
    /// The baked mesh, or null.
    const NavMesh* navMesh() const { return mesh_.get(); }
    /// Whether the mesh was baked or came from the cache.
    NavMeshSource source() const { return source_; }
    /// Colliders and triangles of the last bake.
    int colliderCount() const { return colliders_; }
    int triangleCount() const { return triangles_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const NavMesh> mesh_;
    NavMeshSource source_ = NavMeshSource::Baked;
    int colliders_ = 0;
    int triangles_ = 0;
};

}  // namespace fps
