#pragma once
/// A baked navigation mesh and the queries on it.
///
/// - Build bakes a triangle soup with Recast into a tiled Detour mesh; tiles
///   bake in parallel. BuildCached first looks for a cache file whose key (a
///   hash of the geometry and the settings) matches and loads it instead; a
///   missing file is baked silently, a corrupt or mismatched one is ignored with
///   a warning and replaced.
/// - A bake that fails (bad input or settings) logs an error and returns no
///   mesh. A bake that finds no walkable ground gives an empty mesh and a
///   warning: every query on it misses.
/// - Points on the mesh lie up to one cellHeight (more on slopes) above the
///   ground they were baked from, agentRadius from walls and one cell more
///   from drops.
/// - Budget (default settings, a 100 m x 100 m level with buildings): the bake
///   takes about 45 ms on two cores, a load from the cache about 1 ms.
/// - Queries are const but share one search state: main thread only.
/// - A mesh never changes after it is made; crowds hold a reference to it, so
///   it must outlive them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Random.h"
#include "platform/math/Vector.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavMeshGeometry.h"

namespace fps {

/// Result of a point query on the mesh.
struct NavMeshHit {
    bool hit = false;       ///< SamplePosition: a point was found. Raycast: an edge stopped the ray.
    Vector3 position;       ///< The point on the mesh (metres).
    Vector3 normal;         ///< Raycast: the horizontal normal of the edge hit; otherwise zero.
    float distance = 0.0f;  ///< Metres from the query point (SamplePosition) or the ray start (Raycast).
    int area = 0;           ///< Area id of the polygon under `position` (1..63) when found.
};

enum class NavPathStatus : std::uint8_t {
    Complete,  ///< The path reaches the (snapped) end point.
    /// The end cannot be reached. The path ends on the reachable polygon whose
    /// entry the search found nearest the end, at its point nearest the end:
    /// close to it, though not always the nearest reachable point.
    Partial,
    Invalid,   ///< No path: an end point is not near the mesh.
};

struct NavMeshPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;  ///< Start, each turn, end; empty when Invalid.

    /// Metres along the corners.
    float Length() const;
};

struct NavMeshBuildResult;

class NavMesh {
public:
    /// How far query end points may lie from the mesh by default (metres).
    static constexpr float kDefaultSnapDistance = 2.0f;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Bakes `geometry` with `settings`. Fails (logging an error) on malformed
    /// geometry (index out of range, non-finite vertex, area count or id wrong)
    /// or settings outside their limits.
    static NavMeshBuildResult Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});
    /// Loads the mesh from `cacheFile` when its key matches, else bakes and
    /// writes the file (creating its folder). A cache that cannot be written is
    /// a warning; the baked mesh is still returned.
    static NavMeshBuildResult BuildCached(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                          const std::filesystem::path& cacheFile);
    /// The cache key: a 64-bit hash of the geometry, every setting that shapes
    /// the mesh, and the file format.
    static std::uint64_t CacheKey(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

    const NavMeshBuildSettings& settings() const;
    int TileCount() const;     ///< Tiles that hold polygons.
    int PolygonCount() const;  ///< Walkable polygons over all tiles.

    /// The nearest point on the mesh within `maxDistance` metres (a sphere) of `position`.
    NavMeshHit SamplePosition(Vector3 position, float maxDistance) const;
    /// Shortest path between two points; each end first moves to the nearest
    /// mesh point within `snapDistance` metres.
    NavMeshPath CalculatePath(Vector3 from, Vector3 to, float snapDistance = kDefaultSnapDistance) const;
    /// Walks a straight line across the mesh from `from` (snapped as in
    /// CalculatePath) towards `to`, over x/z. hit is true when a mesh edge stops
    /// it first; a start off the mesh is a hit at `from` with distance 0.
    NavMeshHit Raycast(Vector3 from, Vector3 to, float snapDistance = kDefaultSnapDistance) const;
    /// A point anywhere on the mesh, uniform by area, drawn from `rng` (three
    /// draws); empty on an empty mesh. The same generator state gives the same point.
    std::optional<Vector3> RandomPoint(RandomGenerator& rng) const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    friend struct NavMeshAccess;
};

/// Where a built mesh came from.
enum class NavMeshSource : std::uint8_t { Baked, Cache };

struct NavMeshBuildResult {
    std::unique_ptr<NavMesh> mesh;  ///< Null when the bake failed.
    NavMeshSource source = NavMeshSource::Baked;
    std::string error;  ///< Why the bake failed; empty on success.

    bool ok() const { return mesh != nullptr; }
};

}  // namespace fps
