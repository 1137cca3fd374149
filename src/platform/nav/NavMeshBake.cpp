/*
 * Turns a triangle soup into Detour tile data, one block of bytes per tile. CheckBakeInput has to
 * pass first, because the later steps index the geometry without testing it. BakeTiles has
 * BuildPlan lay out the grid and sort triangles into tiles; worker threads then draw tiles from an
 * atomic counter and run BakeTile on each. Workers share the plan read-only and write only to
 * their own tile's result slot. The results are gathered after the workers finish, and a single
 * failed tile fails the bake.
 */
#include "platform/nav/NavMeshBake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace fps::navdetail {

namespace {

// Detour's polygon reference has 22 bits for tile and polygon index (32-bit
// refs); the rest is the salt.
constexpr int kRefIndexBits = 22;
// At most 16384 tiles, which leaves 22 - 14 = 8 bits, or 256 polygons, for each tile.
constexpr int kMaxTileBits = 14;
constexpr unsigned short kWalkFlag = 1;
constexpr float kMaxCellsAcross = 1 << 20;

// These deleters let unique_ptr release Recast objects through Recast's own free functions on each
// early return of BakeTile.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Rounds up to a power of two: 5 gives 8, 8 stays 8, and 1 or less gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Exact for powers of two, such as 8 to 3; BakeTiles passes nothing else.
int Log2(int pow2) {
    int bits = 0;
    while ((1 << bits) < pow2) ++bits;
    return bits;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Everything the tile workers read; built once, then shared read-only.
struct Plan {
    // Holds only what all tiles have in common. Its own bounds stay zero here; BakeTile sets them
    // in a copy.
    rcConfig config{};
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    int tilesX = 1, tilesZ = 1;
    // Side of a tile in metres, without the border.
    float tileWorld = 0;
    // Borrowed from the geometry, which must outlive the plan.
    const float* verts = nullptr;
    int vertCount = 0;
    // Per tile: the index triples and area ids of the triangles that touch it
    // (border included).
    std::vector<std::vector<int>> tileTris;
    // One entry for each three in tileTris of the same tile, in the same order.
    std::vector<std::vector<unsigned char>> tileAreas;
};

// Both members stay empty for a tile without ground, which is not an error.
struct TileOutput {
    std::vector<unsigned char> data;
    std::string error;
};

bool BuildPlan(const NavMeshGeometry& g, const NavMeshBuildSettings& s, Plan& plan, std::string& error) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are read as a flat float array");
    plan.verts = &g.vertices.front().x;
    plan.vertCount = static_cast<int>(g.vertices.size());

    // Only the vertices that triangles use shape the bounds.
    Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity), hi = -lo;
    for (int index : g.indices) {
        lo = Vector3::Min(lo, g.vertices[static_cast<size_t>(index)]);
        hi = Vector3::Max(hi, g.vertices[static_cast<size_t>(index)]);
    }
    plan.bmin[0] = lo.x, plan.bmin[1] = lo.y, plan.bmin[2] = lo.z;
    plan.bmax[0] = hi.x, plan.bmax[1] = hi.y, plan.bmax[2] = hi.z;

    rcConfig& c = plan.config;
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    // A small slack keeps 0.4 / 0.1 at 4 cells despite float rounding.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight - 1e-3f));
    // Climb rounds down while height and radius round up, so rounding never grants more than was
    // asked. A climb of 0.45 at cellHeight 0.2 is 2 cells; a radius of 0.5 at cellSize 0.3 is also
    // 2.
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight + 1e-3f));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-3f));
    // A length of 0 becomes 0 cells, which Recast takes as no limit on edge length.
    c.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    c.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square in cells, Recast wants the cell count: 8 becomes 64.
    c.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    c.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    c.maxVertsPerPoly = s.vertsPerPoly;
    c.detailSampleDist = s.cellSize * s.detailSampleDistance;
    c.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    // The border lets erosion and region growth see past the tile edge so that
    // neighbouring tiles meet exactly.
    c.borderSize = c.walkableRadius + 3;

    int gridW = 0, gridH = 0;
    rcCalcGridSize(plan.bmin, plan.bmax, c.cs, &gridW, &gridH);
    // A soup narrower than half a cell rounds to 0 cells; one cell keeps at least one tile in the
    // grid.
    gridW = std::max(gridW, 1);
    gridH = std::max(gridH, 1);
    // With tileSize 0 the longer side becomes the tile size, so both tile counts come out as 1.
    c.tileSize = s.tileSize > 0 ? s.tileSize : std::max(gridW, gridH);
    // Division rounding up: 334 cells at tileSize 128 give 461 / 128 = 3 tiles, the last one
    // partly empty.
    plan.tilesX = (gridW + c.tileSize - 1) / c.tileSize;
    plan.tilesZ = (gridH + c.tileSize - 1) / c.tileSize;
    plan.tileWorld = static_cast<float>(c.tileSize) * c.cs;
    // The border lies on both sides: a radius of 2 cells makes it 5, so a 128-cell tile is built
    // on a grid of 138.
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.tileSize + c.borderSize * 2;
    // Multiplied in 64 bits so that the product cannot overflow before the limit is tested.
    const long long tiles = static_cast<long long>(plan.tilesX) * plan.tilesZ;
    if (tiles > (1 << kMaxTileBits)) {
        error = std::to_string(tiles) + " tiles are too many; raise tileSize";
        return false;
    }

    // Slope decides walkability once for the whole soup.
    const float walkableY = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
    const int triCount = g.TriangleCount();
    const size_t tileCount = static_cast<size_t>(plan.tilesX) * static_cast<size_t>(plan.tilesZ);
    plan.tileTris.assign(tileCount, {});
    plan.tileAreas.assign(tileCount, {});
    const float border = static_cast<float>(c.borderSize) * c.cs;
    auto tileOf = [&](float v, float origin, int count) {
        int t = static_cast<int>(std::floor((v - origin) / plan.tileWorld));
        // Boxes widened by the border reach past the grid, so outer indices are pulled back in:
        // with 3 tiles, -1 becomes 0 and 3 becomes 2.
        return std::clamp(t, 0, count - 1);
    };
    for (int t = 0; t < triCount; ++t) {
        const int* idx = &g.indices[static_cast<size_t>(t) * 3];
        const Vector3 a = g.vertices[static_cast<size_t>(idx[0])];
        const Vector3 b = g.vertices[static_cast<size_t>(idx[1])];
        const Vector3 d = g.vertices[static_cast<size_t>(idx[2])];
        const Vector3 n = Vector3::Cross(b - a, d - a).normalized();
        unsigned char area = g.areas.empty() ? kNavAreaWalkable : g.areas[static_cast<size_t>(t)];
        // Steep and downward-facing triangles stay in the soup with the null area: they still fill
        // voxels and take up headroom, but are not ground. At 45 degrees the limit is about 0.707,
        // so a normal with y = 0.6, about 53 degrees, is refused. Winding matters, since it
        // decides which way the normal points.
        if (n.y <= walkableY) area = RC_NULL_AREA;

        // Each tile is voxelised out to its border, so a triangle must also go to neighbours whose
        // border it touches. With a border of 1.5 m, one lying 0.5 m from a tile edge is listed on
        // both sides.
        const float minX = std::min({a.x, b.x, d.x}) - border, maxX = std::max({a.x, b.x, d.x}) + border;
        const float minZ = std::min({a.z, b.z, d.z}) - border, maxZ = std::max({a.z, b.z, d.z}) + border;
        const int tx0 = tileOf(minX, plan.bmin[0], plan.tilesX), tx1 = tileOf(maxX, plan.bmin[0], plan.tilesX);
        const int tz0 = tileOf(minZ, plan.bmin[2], plan.tilesZ), tz1 = tileOf(maxZ, plan.bmin[2], plan.tilesZ);
        for (int tz = tz0; tz <= tz1; ++tz) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                const size_t tile =
                    static_cast<size_t>(tz) * static_cast<size_t>(plan.tilesX) + static_cast<size_t>(tx);
                plan.tileTris[tile].insert(plan.tileTris[tile].end(), idx, idx + 3);
                plan.tileAreas[tile].push_back(area);
            }
        }
    }
    return true;
}

// Bakes one tile into Detour data; an empty `out.data` means the tile has no
// walkable polygons.
void BakeTile(const Plan& plan, const NavMeshBuildSettings& s, int tx, int tz, int maxPolys, rcContext& ctx,
              TileOutput& out) {
    const size_t tile = static_cast<size_t>(tz) * static_cast<size_t>(plan.tilesX) + static_cast<size_t>(tx);
    const std::vector<int>& tris = plan.tileTris[tile];
    if (tris.empty()) return;
    const std::vector<unsigned char>& areas = plan.tileAreas[tile];
    const int triCount = static_cast<int>(areas.size());

    // A private copy, because the plan is shared between threads and the bounds differ per tile.
    rcConfig cfg = plan.config;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // With origin 0, tiles of 38.4 m and a border of 1.5 m, tile 1 spans 36.9 to 78.3. The y range
    // is that of the whole level, so all tiles measure height steps from the same base.
    cfg.bmin[0] = plan.bmin[0] + static_cast<float>(tx) * plan.tileWorld - border;
    cfg.bmin[1] = plan.bmin[1];
    cfg.bmin[2] = plan.bmin[2] + static_cast<float>(tz) * plan.tileWorld - border;
    cfg.bmax[0] = plan.bmin[0] + static_cast<float>(tx + 1) * plan.tileWorld + border;
    cfg.bmax[1] = plan.bmax[1];
    cfg.bmax[2] = plan.bmin[2] + static_cast<float>(tz + 1) * plan.tileWorld + border;

    auto fail = [&](const char* stage) {
        out.error = std::string("tile (") + std::to_string(tx) + ", " + std::to_string(tz) + "): " + stage + " failed";
    };

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("voxel grid");
    if (!rcRasterizeTriangles(&ctx, plan.verts, plan.vertCount, tris.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb))
        return fail("rasterising");
    // Has to be the first of the three filters: it makes low steps walkable again and would
    // otherwise undo what the next two mark as unwalkable.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting");
    // The later stages read the compact field only, so the voxel grid's memory is returned before
    // they allocate theirs.
    solid.reset();
    // Pulls walkable ground back from its edges by the radius. It must come before the regions,
    // which are cut from what remains.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");

    bool regions = false;
    switch (s.partition) {
        case NavPartition::Watershed:
            // Watershed regions grow along the distance field, so that has to be built first; the
            // other two partitions do without it.
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Layers:
            regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
            break;
    }
    // Also catches a partition value that matches no case.
    if (!regions) return fail("regions");

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    // A tile with nothing to stand on ends here with no data and no error.
    if (contours->nconts == 0) return;

    std::unique_ptr<rcPolyMesh, FreePolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return fail("polygons");
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("detail mesh");
    // The detail mesh samples heights from the compact field, so it cannot be freed earlier than
    // this.
    chf.reset();
    contours.reset();
    if (poly->npolys == 0) return;
    // Detour stores vertex indices in 16 bits and refuses 0xffff or more. The polygon limit comes
    // from the reference bits left over by the tile count.
    if (poly->nverts >= 0xffff || poly->npolys > maxPolys) return fail("polygon count (use smaller tiles)");

    // Recast leaves the flags at zero, and a polygon without flags is invisible to the query
    // filter.
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] != RC_NULL_AREA ? kWalkFlag : 0;

    // The parameters only point into `poly` and `detail`, so both must live until
    // dtCreateNavMeshData has run.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in metres, unlike the cell counts of the same name in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour's second tile coordinate runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already trimmed the border off these bounds. Those in cfg still include it and
    // would not line up with the tile grid.
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("tile data");
    // Copied into a vector so that the result needs no Detour allocator; the original must go back
    // through dtFree.
    out.data.assign(data, data + size);
    dtFree(data);
}

}  // namespace

// Returns the first problem as text, or an empty string when there is none. The order counts: the
// bounds at the end are taken through indices that must have been checked by then.
std::string CheckBakeInput(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    if (g.indices.empty()) return "no triangles";
    if (g.indices.size() % 3 != 0) return "index count " + std::to_string(g.indices.size()) + " is not a multiple of 3";
    const int vertexCount = static_cast<int>(g.vertices.size());
    for (size_t i = 0; i < g.indices.size(); ++i) {
        // Also rejects an empty vertex list, since index 0 is not below a count of 0.
        if (g.indices[i] < 0 || g.indices[i] >= vertexCount)
            return "index " + std::to_string(i) + " is " + std::to_string(g.indices[i]) + ", outside the " +
                   std::to_string(vertexCount) + " vertices";
    }
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        if (!Finite(g.vertices[i])) return "vertex " + std::to_string(i) + " is not finite";
    }
    // No area ids at all is valid; BuildPlan then treats each triangle as kNavAreaWalkable.
    if (!g.areas.empty()) {
        if (g.areas.size() != static_cast<size_t>(g.TriangleCount()))
            return std::to_string(g.areas.size()) + " area ids for " + std::to_string(g.TriangleCount()) + " triangles";
        for (size_t i = 0; i < g.areas.size(); ++i) {
            if (g.areas[i] > kNavAreaWalkable)
                return "area id " + std::to_string(g.areas[i]) + " of triangle " + std::to_string(i) + " is above 63";
        }
    }

    struct Limit {
        const char* name;
        float value, min, max;
    };
    const Limit limits[] = {
        {"agentRadius", s.agentRadius, 0.0f, 100.0f},
        {"agentHeight", s.agentHeight, 1e-3f, 100.0f},
        {"agentMaxClimb", s.agentMaxClimb, 0.0f, 100.0f},
        {"agentMaxSlope", s.agentMaxSlope, 0.0f, 89.0f},
        {"cellSize", s.cellSize, 1e-3f, 100.0f},
        {"cellHeight", s.cellHeight, 1e-3f, 100.0f},
        {"regionMinSize", s.regionMinSize, 0.0f, 1e4f},
        {"regionMergeSize", s.regionMergeSize, 0.0f, 1e4f},
        {"edgeMaxLength", s.edgeMaxLength, 0.0f, 1e6f},
        {"edgeMaxError", s.edgeMaxError, 0.0f, 100.0f},
        // Recast's detail pass crashes with no sampling at all, so at least one cell.
        {"detailSampleDistance", s.detailSampleDistance, 1.0f, 1e4f},
        {"detailSampleMaxError", s.detailSampleMaxError, 0.0f, 1e4f},
    };
    for (const Limit& l : limits) {
        // The negated form also refuses NaN, for which both comparisons are false.
        if (!(l.value >= l.min && l.value <= l.max))
            return std::string("setting ") + l.name + " = " + std::to_string(l.value) + " is outside " +
                   std::to_string(l.min) + ".." + std::to_string(l.max);
    }
    if (s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON)
        return "setting vertsPerPoly = " + std::to_string(s.vertsPerPoly) + " is outside 3..6";
    if (s.tileSize != 0 && (s.tileSize < 16 || s.tileSize > 1024))
        return "setting tileSize = " + std::to_string(s.tileSize) + " is neither 0 nor within 16..1024";

    Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity), hi = -lo;
    for (int index : g.indices) {
        lo = Vector3::Min(lo, g.vertices[static_cast<size_t>(index)]);
        hi = Vector3::Max(hi, g.vertices[static_cast<size_t>(index)]);
    }
    // Recast keeps span heights in 13 bits. At a cellHeight of 0.2 the level must stay below 8191
    // * 0.2 = 1638.2 m.
    if ((hi.y - lo.y) / s.cellHeight >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
        return "the level is " + std::to_string(hi.y - lo.y) + " m tall, more than 8191 cells of cellHeight";
    // Keeps the grid arithmetic in range; far more than the tile limit allows.
    if (std::max(hi.x - lo.x, hi.z - lo.z) / s.cellSize > kMaxCellsAcross)
        return "the level is " + std::to_string(std::max(hi.x - lo.x, hi.z - lo.z)) +
               " m across, too many tiles of cellSize; raise cellSize";
    return {};
}

bool BakeTiles(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, BakedTiles& out,
               std::string& error) {
    Plan plan;
    if (!BuildPlan(geometry, settings, plan, error)) return false;

    const int tileCount = plan.tilesX * plan.tilesZ;
    // Tiles and polygons share the 22 index bits. Nine tiles round up to 16, which takes 4 bits
    // and leaves 18, or 262144 polygons per tile.
    const int tileBits = Log2(NextPow2(tileCount));
    // The same corner BakeTile measures from; Detour uses it to find the tile under a position.
    out.origin[0] = plan.bmin[0], out.origin[1] = plan.bmin[1], out.origin[2] = plan.bmin[2];
    out.tileWidth = out.tileHeight = plan.tileWorld;
    out.maxTiles = 1 << tileBits;
    out.maxPolys = 1 << (kRefIndexBits - tileBits);

    std::vector<int> jobs;
    for (int t = 0; t < tileCount; ++t) {
        if (!plan.tileTris[static_cast<size_t>(t)].empty()) jobs.push_back(t);
    }
    // Sized before the threads start, so no slot moves, and since each tile is one job no two
    // threads write to the same slot. No lock is needed.
    std::vector<TileOutput> results(static_cast<size_t>(tileCount));
    std::atomic<size_t> next{0};
    auto work = [&] {
        // One context per worker, with logging and timers off.
        rcContext ctx(false);
        // The atomic increment hands each job to exactly one worker; a worker stops once the
        // counter passes the end.
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const int t = jobs[j];
            // Turns the flat index back into grid coordinates: tile 7 in a grid 3 wide is column
            // 1, row 2.
            BakeTile(plan, settings, t % plan.tilesX, t / plan.tilesX, out.maxPolys, ctx,
                     results[static_cast<size_t>(t)]);
        }
    };

    int threads = settings.threads > 0 ? settings.threads : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may report 0, and there may be no jobs at all; the result is still at
    // least one thread and never more than there are jobs.
    threads = std::clamp(threads, 1, std::max(1, static_cast<int>(jobs.size())));
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<size_t>(threads - 1));
        // Starts at 1 because the calling thread is a worker too.
        for (int i = 1; i < threads; ++i) pool.emplace_back(work);
        work();
        // The workers refer to local variables of this function, and the results are read next, so
        // all must have finished here.
        for (std::thread& t : pool) t.join();
    }

    // Tiles join the mesh in grid order so polygon references do not depend on
    // which thread finished first.
    out.tiles.clear();
    for (TileOutput& r : results) {
        if (!r.error.empty()) {
            // With several failed tiles, the first in grid order is reported. out.tiles may
            // already hold earlier tiles, so it is not usable after a failure.
            error = r.error;
            return false;
        }
        if (!r.data.empty()) out.tiles.push_back(std::move(r.data));
    }
    return true;
}

}  // namespace fps::navdetail
