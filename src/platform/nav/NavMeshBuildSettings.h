#pragma once
/// How a nav mesh is baked. The defaults suit 1.8 m soldiers on a level a few
/// hundred metres across: a 0.2 m voxel grid, 0.4 m of clearance from walls.

#include <cstdint>

namespace fps {

/// How walkable voxels are cut into regions before polygons are made.
enum class NavPartition : std::uint8_t {
    Watershed,  ///< Most even polygons; bakes about 40% slower than the others.
    Monotone,   ///< The default: fast; thinner polygons, paths within a few percent of Watershed's.
    Layers,     ///< As fast; fewest polygons, but merges different walkable area ids into one.
};

struct NavMeshBuildSettings {
    float agentRadius = 0.4f;     ///< Metres kept clear of walls and edges (>= 0).
    float agentHeight = 1.8f;     ///< Metres of headroom needed to walk under something (> 0).
    float agentMaxClimb = 0.4f;   ///< Metres; the highest ledge walked up or down (>= 0).
    float agentMaxSlope = 45.0f;  ///< Degrees, 0..89; steeper ground is not walkable.

    float cellSize = 0.2f;    ///< Metres; horizontal voxel size (> 0). Smaller is finer and slower.
    float cellHeight = 0.1f;  ///< Metres; vertical voxel size (> 0). The level may be at most 8191 cells tall.

    float regionMinSize = 8.0f;     ///< Cells (side of a square); walkable islands smaller than this are dropped.
    float regionMergeSize = 20.0f;  ///< Cells (side of a square); smaller regions merge into their neighbours.
    float edgeMaxLength = 12.0f;    ///< Metres; longest polygon edge along walls, 0 = unlimited.
    float edgeMaxError = 1.3f;      ///< Cells; how far a simplified outline may stray from the voxels.
    int vertsPerPoly = 6;           ///< 3..6 corners per polygon.
    float detailSampleDistance = 6.0f;  ///< Cells between height samples on polygons (>= 1).
    float detailSampleMaxError = 1.0f;  ///< Cell heights the detail surface may stray from the voxels.

    /// Cells per side of a tile (16..1024), or 0 for a single tile over the whole
    /// level. Tiles bake in parallel.
    int tileSize = 64;
    NavPartition partition = NavPartition::Monotone;

    /// Worker threads for the bake; 0 = one per hardware thread. Only speed
    /// depends on it: it is not part of the cache key.
    int threads = 0;
};

}  // namespace fps
