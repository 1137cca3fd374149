/*
 * Turns baked tile data into a live Detour mesh and answers point, path, ray and random-point
 * queries on it. Both build routes check the input, get tiles by baking or from a cache file, and
 * hand them to Impl::Create, which loads them and prepares the query object, the filter and an
 * area table. Point, path and ray queries first snap their start through Impl::Nearest and then
 * work from the polygon it found. Although const, the queries write to one shared query object and
 * one shared path buffer, so two must not overlap.
 */
#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "platform/engine/Debug.h"
#include "platform/nav/NavMeshAccess.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshCache.h"

namespace fps {

namespace {

// Nodes the A* search may open in one query. When they run out, findPath still succeeds with the
// route to the best node so far, which CalculatePath then reports as Partial.
constexpr int kSearchNodes = 4096;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
// Must equal the flag BakeTile puts on polygons: the filter admits only polygons that share a bit
// with it, so a mismatch would make every query miss.
constexpr unsigned short kWalkFlag = 1;

void ToFloats(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromFloats(const float* f) { return {f[0], f[1], f[2]}; }

// The mesh point nearest to a centre (true 3D distance) among polygons in a
// box; Detour's own nearest-polygon search ranks by a height-tolerant metric.
class NearestQuery final : public dtPolyQuery {
public:
    // Limits are squared once to avoid square roots per polygon. A maxD of FLT_MAX squares to
    // infinity, which switches the sphere test off and leaves only the horizontal and vertical
    // limits.
    NearestQuery(const dtNavMeshQuery& query, const float* center, float maxH, float maxV, float maxD)
        : query_(query), maxH2_(maxH * maxH), maxV_(maxV), maxD2_(maxD * maxD) {
        dtVcopy(center_, center);
    }

    // Detour may call this several times per search with batches of polygons that passed the
    // filter, so the best result so far lives in members and not in locals.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
            const float dx = closest[0] - center_[0], dy = closest[1] - center_[1], dz = closest[2] - center_[2];
            const float h2 = dx * dx + dz * dz;
            const float d2 = h2 + dy * dy;
            // The box search tests polygon bounds, so a closest point may still lie outside the
            // limits. With all three limits at 2, a point off by 1.5 on x and 1.5 on y passes the
            // first two tests, but d2 = 4.5 exceeds 4 and it is dropped. On equal distance the
            // polygon seen first stays.
            if (h2 > maxH2_ || std::fabs(dy) > maxV_ || d2 > maxD2_ || d2 >= best_) continue;
            best_ = d2;
            ref = refs[i];
            dtVcopy(point, closest);
        }
    }

    // Zero is Detour's null reference, so it doubles as "nothing found".
    dtPolyRef ref = 0;
    float point[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& query_;
    float center_[3];
    float maxH2_, maxV_, maxD2_;
    float best_ = FLT_MAX;
};

// 24 random bits as a float in [0, 1): the end is excluded so that the pick
// never runs past the last polygon or corner.
float Unit(RandomGenerator& rng) { return static_cast<float>(rng.NextUInt() >> 8) * (1.0f / 16777216.0f); }

}  // namespace

float NavMeshPath::Length() const {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

// Owns the Detour objects and the buffers behind the public class, which keeps Detour types out of
// the public header. Create runs once per instance, as its counts and table only grow.
struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int tileCount = 0;
    int polyCount = 0;

    // Ground polygons with their running area sum, for uniform random points.
    struct Pick {
        dtPolyRef ref;
        // Sum up to and including this polygon, so the table never decreases and can be searched
        // by bisection. The unit is twice the x/z area, which does no harm because RandomPoint
        // scales by the last entry.
        float cumulativeArea;
    };
    std::vector<Pick> picks;

    // Scratch corridor for findPath and raycast, allocated once so that queries need no allocation
    // for it. Each query overwrites it.
    std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);

    Impl() = default;
    // A copy would free the same Detour objects a second time.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // The query points into the mesh, so it goes first. Both calls accept null, which lets an Impl
    // whose Create stopped halfway be destroyed normally.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }

    // On failure it sets `error` and leaves the object fit only for destruction. The steps build
    // on each other: grid, tiles, query, then the area table read from the loaded tiles.
    bool Create(const navdetail::BakedTiles& tiles, std::string& error) {
        nav = dtAllocNavMesh();
        dtNavMeshParams params{};
        std::memcpy(params.orig, tiles.origin, sizeof params.orig);
        params.tileWidth = tiles.tileWidth;
        params.tileHeight = tiles.tileHeight;
        params.maxTiles = tiles.maxTiles;
        params.maxPolys = tiles.maxPolys;
        if (!nav || dtStatusFailed(nav->init(&params))) {
            error = "the tile grid cannot be made";
            return false;
        }
        for (const std::vector<unsigned char>& tile : tiles.tiles) {
            const int size = static_cast<int>(tile.size());
            // The mesh releases tile memory with dtFree and writes links into it, so each tile
            // gets its own dtAlloc copy and the baked bytes stay as they were.
            auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
            if (!data) {
                error = "out of memory";
                return false;
            }
            std::memcpy(data, tile.data(), tile.size());
            if (dtStatusFailed(nav->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                // The mesh takes ownership only when addTile succeeds; after a failure the buffer
                // is still ours. Tiles added earlier are freed with the mesh.
                dtFree(data);
                error = "a tile does not fit the mesh";
                return false;
            }
        }
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(nav, kSearchNodes))) {
            error = "the search state cannot be made";
            return false;
        }
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);

        // Through a const reference the public getTile is chosen; Detour's non-const overload is
        // private.
        const dtNavMesh& constNav = *nav;
        float total = 0;
        for (int i = 0; i < constNav.getMaxTiles(); ++i) {
            const dtMeshTile* tile = constNav.getTile(i);
            // The loop runs over slots, not tiles: maxTiles is rounded up to a power of two and
            // empty bakes are left out, so unused slots without a header are normal.
            if (!tile || !tile->header || tile->header->polyCount == 0) continue;
            ++tileCount;
            const dtPolyRef base = constNav.getPolyRefBase(tile);
            for (int p = 0; p < tile->header->polyCount; ++p) {
                const dtPoly& poly = tile->polys[p];
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                ++polyCount;
                float area = 0;
                const float* v0 = &tile->verts[poly.verts[0] * 3];
                // Splits the convex polygon into a fan round its first vertex: 5 vertices give k =
                // 2, 3, 4 and so 3 triangles. dtTriArea2D is signed by winding, hence the absolute
                // value below.
                for (int k = 2; k < poly.vertCount; ++k)
                    area += dtTriArea2D(v0, &tile->verts[poly.verts[k - 1] * 3], &tile->verts[poly.verts[k] * 3]);
                total += std::fabs(area);
                // A reference is the tile's base with the polygon index in the low bits.
                picks.push_back({base | static_cast<dtPolyRef>(p), total});
            }
        }
        return true;
    }

    // Fills `ref` and `point` only when it returns true. Distances are measured to the mesh
    // surface, not to polygon centres.
    bool Nearest(Vector3 position, float maxH, float maxV, float maxD, dtPolyRef& ref, float* point) const {
        // Written as a negated test so that NaN limits are refused along with negative ones.
        if (!(maxH >= 0 && maxV >= 0 && maxD >= 0)) return false;
        // Nothing beyond maxD can qualify, so the box shrinks to it: limits 0.5, 1 and FLT_MAX
        // give half sizes 0.5, 1, 0.5.
        float center[3], extents[3] = {std::min(maxH, maxD), std::min(maxV, maxD), std::min(maxH, maxD)};
        ToFloats(position, center);
        NearestQuery q(*query, center, maxH, maxV, maxD);
        // The status needs no check, since a failed search leaves q.ref at 0 and reads as a miss.
        query->queryPolygons(center, extents, &filter, &q);
        if (!q.ref) return false;
        ref = q.ref;
        dtVcopy(point, q.point);
        return true;
    }

    // Gives 0, Recast's null area, when the reference cannot be resolved.
    int AreaOf(dtPolyRef ref) const {
        unsigned char area = 0;
        return dtStatusSucceed(nav->getPolyArea(ref, &area)) ? area : 0;
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

namespace {

NavMeshBuildResult Failure(std::string error) {
    Debug::LogError("Nav mesh bake failed: " + error);
    NavMeshBuildResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

std::uint64_t NavMesh::CacheKey(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    return navdetail::CacheKey(geometry, settings);
}

// The input check has to come first: BakeTiles indexes the geometry without testing it and reads
// the first vertex unconditionally.
NavMeshBuildResult NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    std::string error = navdetail::CheckBakeInput(geometry, settings);
    if (!error.empty()) return Failure(std::move(error));
    navdetail::BakedTiles tiles;
    if (!navdetail::BakeTiles(geometry, settings, tiles, error)) return Failure(std::move(error));
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    if (!impl->Create(tiles, error)) return Failure(std::move(error));
    if (impl->polyCount == 0) Debug::LogWarning("Nav mesh bake found no walkable ground; the mesh is empty");
    NavMeshBuildResult r;
    // The constructor is private, so make_unique could not call it.
    r.mesh.reset(new NavMesh(std::move(impl)));
    return r;
}

NavMeshBuildResult NavMesh::BuildCached(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                        const std::filesystem::path& cacheFile) {
    // Checked even when a cache file might match, so malformed input fails the same way with or
    // without one.
    std::string error = navdetail::CheckBakeInput(geometry, settings);
    if (!error.empty()) return Failure(std::move(error));

    const std::uint64_t key = navdetail::CacheKey(geometry, settings);
    navdetail::BakedTiles tiles;
    std::string reason;
    switch (navdetail::ReadCache(cacheFile, key, tiles, reason)) {
        case navdetail::CacheRead::Loaded: {
            auto impl = std::make_unique<Impl>();
            impl->settings = settings;
            // Tiles that were read successfully can still be refused by Detour. `reason` then
            // holds the cause and control falls through to a fresh bake.
            if (impl->Create(tiles, reason)) {
                if (impl->polyCount == 0) Debug::LogWarning("Nav mesh from the cache is empty");
                NavMeshBuildResult r;
                r.mesh.reset(new NavMesh(std::move(impl)));
                r.source = NavMeshSource::Cache;
                return r;
            }
            Debug::LogWarning("Nav mesh cache " + cacheFile.string() + " ignored: " + reason + "; baking again");
            break;
        }
        case navdetail::CacheRead::Rejected:
            Debug::LogWarning("Nav mesh cache " + cacheFile.string() + " ignored: it " + reason + "; baking again");
            break;
        case navdetail::CacheRead::Missing:
            break;
    }

    // Drops whatever the cache read may have left behind before baking into the same object.
    tiles = {};
    if (!navdetail::BakeTiles(geometry, settings, tiles, error)) return Failure(std::move(error));
    // Text left in `error` by a failed write does not reach the caller, because the result below
    // is new and its own error stays empty.
    if (!navdetail::WriteCache(cacheFile, key, tiles, error)) Debug::LogWarning("Nav mesh cache not saved: " + error);
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    if (!impl->Create(tiles, error)) return Failure(std::move(error));
    if (impl->polyCount == 0) Debug::LogWarning("Nav mesh bake found no walkable ground; the mesh is empty");
    NavMeshBuildResult r;
    r.mesh.reset(new NavMesh(std::move(impl)));
    return r;
}

const NavMeshBuildSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::TileCount() const { return impl_->tileCount; }
int NavMesh::PolygonCount() const { return impl_->polyCount; }

NavMeshHit NavMesh::SamplePosition(Vector3 position, float maxDistance) const {
    NavMeshHit hit;
    dtPolyRef ref = 0;
    float point[3];
    // With three equal limits the sphere decides, as it lies wholly inside the cylinder. A
    // negative or NaN distance is a miss.
    if (!impl_->Nearest(position, maxDistance, maxDistance, maxDistance, ref, point)) return hit;
    hit.hit = true;
    hit.position = FromFloats(point);
    hit.distance = Vector3::Distance(position, hit.position);
    hit.area = impl_->AreaOf(ref);
    return hit;
}

// Works in two stages: findPath gives a corridor of polygons, then findStraightPath pulls a line
// taut through it to get the corners. The result stays Invalid and without corners on each early
// return.
NavMeshPath NavMesh::CalculatePath(Vector3 from, Vector3 to, float snapDistance) const {
    NavMeshPath result;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!impl_->Nearest(from, snapDistance, snapDistance, snapDistance, startRef, start) ||
        !impl_->Nearest(to, snapDistance, snapDistance, snapDistance, endRef, end))
        return result;

    int count = 0;
    const dtStatus status =
        impl_->query->findPath(startRef, endRef, start, end, &impl_->filter, impl_->path.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return result;
    float target[3];
    dtVcopy(target, end);
    // When the end is out of reach, findPath succeeds with a corridor to the best polygon it
    // reached. A corridor cut short by the buffer also ends elsewhere, so comparing the last
    // polygon catches both.
    const bool partial = impl_->path[static_cast<size_t>(count - 1)] != endRef;
    if (partial) impl_->query->closestPointOnPoly(impl_->path[static_cast<size_t>(count - 1)], end, target, nullptr);

    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(start, target, impl_->path.data(), count, corners, nullptr,
                                                      nullptr, &cornerCount, kMaxCorners)))
        return result;
    result.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    result.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) result.corners.push_back(FromFloats(&corners[i * 3]));
    return result;
}

NavMeshHit NavMesh::Raycast(Vector3 from, Vector3 to, float snapDistance) const {
    NavMeshHit hit;
    dtPolyRef startRef = 0;
    float start[3], end[3];
    if (!impl_->Nearest(from, snapDistance, snapDistance, snapDistance, startRef, start)) {
        hit.hit = true;
        hit.position = from;
        return hit;
    }
    // The walk is flat (x/z): the end gives the direction and length only, so
    // it is used as given, on the mesh or not.
    ToFloats(to, end);

    float t = 0, normal[3] = {0, 0, 0};
    int count = 0;
    // A walk that cannot be carried out counts as blocked at the snapped start, with distance 0.
    if (dtStatusFailed(impl_->query->raycast(startRef, start, end, &impl_->filter, &t, normal, impl_->path.data(),
                                             &count, kMaxPathPolys)) ||
        count == 0) {
        hit.hit = true;
        hit.position = FromFloats(start);
        return hit;
    }
    // Detour sets t to FLT_MAX when the ray arrives unhindered, otherwise to the fraction walked.
    // From x = 0 to x = 10, t = 0.4 stops at x = 4.
    hit.hit = t <= 1.0f;
    float point[3];
    dtVlerp(point, start, end, hit.hit ? t : 1.0f);
    const dtPolyRef last = impl_->path[static_cast<size_t>(count - 1)];
    float height = point[1];
    // The interpolated y leans towards the caller's end height, which may be far off the mesh, so
    // the height of the last polygon replaces it. If that lookup fails the interpolated value
    // stays.
    if (dtStatusSucceed(impl_->query->getPolyHeight(last, point, &height))) point[1] = height;
    hit.position = FromFloats(point);
    hit.normal = hit.hit ? FromFloats(normal) : Vector3::zero;
    // Measured from the snapped start, not from `from`.
    hit.distance = Vector3::Distance(FromFloats(start), hit.position);
    hit.area = impl_->AreaOf(last);
    return hit;
}

std::optional<Vector3> NavMesh::RandomPoint(RandomGenerator& rng) const {
    const auto& picks = impl_->picks;
    if (picks.empty()) return std::nullopt;
    const float r = Unit(rng) * picks.back().cumulativeArea;
    // Finds the first sum above r, so larger polygons are hit in proportion. Areas 2, 6, 2 give
    // sums 2, 8, 10; a draw of 0.5 makes r = 5 and picks the second. A polygon of zero area adds
    // nothing to the sum and is passed over.
    auto it = std::upper_bound(picks.begin(), picks.end(), r,
                               [](float v, const Impl::Pick& p) { return v < p.cumulativeArea; });
    // No sum exceeds r when the total is zero; the last polygon then serves.
    if (it == picks.end()) --it;

    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The lookup skips validation because Create took these references from this same mesh.
    impl_->nav->getTileAndPolyByRefUnsafe(it->ref, &tile, &poly);
    float verts[DT_VERTS_PER_POLYGON * 3], areas[DT_VERTS_PER_POLYGON];
    for (int k = 0; k < poly->vertCount; ++k) dtVcopy(&verts[k * 3], &tile->verts[poly->verts[k] * 3]);
    // The order of draws is fixed, polygon first, then s, then t; changing it would change the
    // points a given seed yields.
    const float s = Unit(rng), t = Unit(rng);
    float point[3];
    dtRandomPointInConvexPoly(verts, poly->vertCount, areas, s, t, point);
    // The point lies on the flat polygon; the detail mesh supplies the finer height.
    float height = point[1];
    if (dtStatusSucceed(impl_->query->getPolyHeight(it->ref, point, &height))) point[1] = height;
    return FromFloats(point);
}

// The mesh keeps ownership, so the pointer is valid only as long as `mesh` lives.
dtNavMesh* NavMeshAccess::Detour(const NavMesh& mesh) { return mesh.impl_->nav; }
const dtQueryFilter& NavMeshAccess::Filter(const NavMesh& mesh) { return mesh.impl_->filter; }

bool NavMeshAccess::Nearest(const NavMesh& mesh, Vector3 position, float maxHorizontal, float maxVertical,
                            std::uint64_t& polyRef, Vector3& point) {
    dtPolyRef ref = 0;
    float p[3];
    // FLT_MAX turns the sphere limit off, leaving a cylinder. On a miss both outputs are
    // untouched.
    if (!mesh.impl_->Nearest(position, maxHorizontal, maxVertical, FLT_MAX, ref, p)) return false;
    polyRef = ref;
    point = FromFloats(p);
    return true;
}

}  // namespace fps
