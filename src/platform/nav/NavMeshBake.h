#pragma once
// Inside the nav folder only: the Recast bake into Detour tile blobs, kept
// apart from the mesh so the cache can store and restore the same blobs.

#include <string>
#include <vector>

#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavMeshGeometry.h"

namespace fps::navdetail {

/// The tile grid and the Detour data of every tile that has polygons.
struct BakedTiles {
    float origin[3] = {0, 0, 0};
    float tileWidth = 0;   ///< Metres along x.
    float tileHeight = 0;  ///< Metres along z.
    int maxTiles = 0;
    int maxPolys = 0;  ///< Per tile.
    std::vector<std::vector<unsigned char>> tiles;
};

/// Empty when the geometry and settings can be baked; otherwise what is wrong.
std::string CheckBakeInput(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

/// Bakes every tile; returns false and sets `error` on failure. Expects input
/// that passed CheckBakeInput.
bool BakeTiles(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, BakedTiles& out,
               std::string& error);

}  // namespace fps::navdetail
