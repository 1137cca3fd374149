#pragma once
// Inside the nav folder only: the nav mesh cache file.
//
// Layout (native byte order; the file is a local cache, not a shipped asset):
// magic "FPSNAVC1", format version, key, payload checksum, tile grid
// parameters, tile count, then per tile its byte size and Detour data. The
// checksum covers everything after itself, so a damaged file is refused before
// Detour ever reads a tile.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/nav/NavMeshBake.h"

namespace fps::navdetail {

std::uint64_t CacheKey(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

enum class CacheRead { Loaded, Missing, Rejected };

/// Reads `path` into `out` when it is intact and carries `key`; otherwise says
/// why not in `reason` (Rejected) or that there is no file (Missing).
CacheRead ReadCache(const std::filesystem::path& path, std::uint64_t key, BakedTiles& out, std::string& reason);

/// Writes through a temporary file and a rename, so a crash mid-write never
/// leaves a half file under `path`. False with `error` set on failure.
bool WriteCache(const std::filesystem::path& path, std::uint64_t key, const BakedTiles& tiles, std::string& error);

}  // namespace fps::navdetail
