/*
 * Turns the colliders under a transform into bake geometry and hands the resulting mesh to the
 * current NavigationSystem. Bake collects boxes and meshes in world space, builds or loads the nav
 * mesh, and installs it if the component is active. OnEnable bakes only when no mesh is held yet,
 * and OnDisable withdraws the mesh from the system but keeps mesh_, so enabling again needs no new
 * bake.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/engine/Transform.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"

namespace fps {

namespace {

// One face of a box: four world corners wound so that the front (the side
// from which they run clockwise) faces away from the box's centre.
void AddFace(NavMeshGeometry& out, Vector3 centre, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // For corners that run clockwise this cross product points out of the front. With half extents
    // of 1, the -x face gives (4, 0, 0) against an outward (-1, 0, 0), a dot product of -4, so b
    // and d swap and the winding reverses; the +x face stays as it is.
    const Vector3 front = Vector3::Cross(b - a, c - a);
    const Vector3 outward = (a + b + c + d) * 0.25f - centre;
    if (Vector3::Dot(front, outward) < 0) std::swap(b, d);
    out.AddQuad(a, b, c, d);
}

void AddBox(NavMeshGeometry& out, const Transform& t, const BoxCollider& box) {
    const Vector3 h = box.size() * 0.5f;
    const Vector3 c = box.center();
    Vector3 w[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)};
        w[i] = t.TransformPoint(local);
    }
    const Vector3 centre = t.TransformPoint(c);
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z; each face goes round its rim.
    AddFace(out, centre, w[0], w[2], w[6], w[4]);  // -x
    AddFace(out, centre, w[1], w[3], w[7], w[5]);  // +x
    AddFace(out, centre, w[0], w[1], w[5], w[4]);  // -y
    AddFace(out, centre, w[2], w[3], w[7], w[6]);  // +y
    AddFace(out, centre, w[0], w[1], w[3], w[2]);  // -z
    AddFace(out, centre, w[4], w[5], w[7], w[6]);  // +z
}

void AddMesh(NavMeshGeometry& out, const Transform& t, const TriangleMesh& mesh) {
    // Taken before the vertices go in: mesh index 2 becomes 26 when 24 vertices are already there.
    const int base = static_cast<int>(out.vertices.size());
    for (const Vector3& v : mesh.vertices) out.vertices.push_back(t.TransformPoint(v));
    // An empty list already means default areas throughout; a filled one needs an entry for each
    // new triangle to stay in step.
    const bool withAreas = !out.areas.empty();
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) out.indices.push_back(base + static_cast<int>(mesh.indices[i + k]));
        if (withAreas) out.areas.push_back(kNavAreaWalkable);
    }
}

}  // namespace

int CollectNavMeshGeometry(const Transform& root, NavMeshGeometry& out, LayerMask layerMask) {
    int taken = 0;
    for (Collider* c : root.GetComponentsInChildren<Collider>(false)) {
        if (!c->enabled() || c->isTrigger()) continue;
        if (!(layerMask & (LayerMask{1} << c->gameObject()->layer()))) continue;
        const Transform& t = *c->transform();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            AddBox(out, t, *box);
            ++taken;
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            if (!mesh->mesh()) continue;
            AddMesh(out, t, *mesh->mesh());
            ++taken;
        }
    }
    return taken;
}

bool NavMeshSurface::Bake() {
    NavMeshGeometry geometry;
    // Both counts change even if the build fails, while mesh_ and source_ then keep their earlier
    // values.
    colliders_ = CollectNavMeshGeometry(*transform(), geometry, layerMask);
    triangles_ = geometry.TriangleCount();
    NavMeshBuildResult r =
        cacheFile.empty() ? NavMesh::Build(geometry, settings) : NavMesh::BuildCached(geometry, settings, cacheFile);
    if (!r.ok()) return false;
    source_ = r.source;
    mesh_ = std::shared_ptr<const NavMesh>(std::move(r.mesh));
    if (isActiveAndEnabled()) {
        if (NavigationSystem* nav = NavigationSystem::Current()) nav->SetNavMesh(mesh_, crowdSettings);
    }
    return true;
}

void NavMeshSurface::OnEnable() {
    if (!mesh_ && bakeOnEnable) {
        Bake();
        return;
    }
    if (mesh_) {
        if (NavigationSystem* nav = NavigationSystem::Current()) nav->SetNavMesh(mesh_, crowdSettings);
    }
}

void NavMeshSurface::OnDisable() {
    NavigationSystem* nav = NavigationSystem::Current();
    // Withdraws only its own mesh, so one that another surface has installed since stays in place.
    if (nav && mesh_ && nav->navMesh() == mesh_.get()) nav->SetNavMesh(nullptr);
}

}  // namespace fps
