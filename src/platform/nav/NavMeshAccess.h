#pragma once
// Inside the nav folder only: what NavCrowd needs from a NavMesh's Detour
// objects. Detour types are only named here, never defined.

#include <cstdint>

#include "platform/math/Vector.h"
#include "platform/nav/NavMesh.h"

class dtNavMesh;
class dtQueryFilter;

namespace fps {

struct NavMeshAccess {
    static dtNavMesh* Detour(const NavMesh& mesh);
    static const dtQueryFilter& Filter(const NavMesh& mesh);
    /// The nearest mesh point (3D distance) among those within `maxHorizontal`
    /// metres on x/z and `maxVertical` on y of `position`.
    static bool Nearest(const NavMesh& mesh, Vector3 position, float maxHorizontal, float maxVertical,
                        std::uint64_t& polyRef, Vector3& point);
};

}  // namespace fps
