// Query costs in a level of 500 static colliders (boxes, spheres, capsules
// and a triangle-mesh floor), next to Bullet's own btCollisionWorld::rayTest
// on the same scene and the same rays. Ends with a side-by-side summary.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsWorld.h"
#include "../SideBySide.h"

// Counts heap allocations (operator new and Bullet's allocator both end in
// malloc) so the summary can show that queries allocate nothing. Sanitizers
// own malloc, so sanitized builds do not count.
namespace {
// Only differences of this count mean anything: PrintSummary reads it before and after its
// queries, so allocations made during set-up or by the benchmark library don't matter.
std::size_t gMallocCount = 0;
}
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// PrintSummary tests this flag to leave the allocation line out, because without the hook the
// count would be a meaningless zero.
constexpr bool kCountsMallocs = false;
#else
constexpr bool kCountsMallocs = true;
extern "C" void* __libc_malloc(std::size_t size);
// A malloc defined in the program takes the place of the C library's for the whole process. It
// forwards to glibc's __libc_malloc, since calling malloc here would recurse without end. Nothing
// in this body may allocate. Only malloc is replaced, so memory obtained through calloc or realloc
// is not counted.
extern "C" void* malloc(std::size_t size) {
    ++gMallocCount;
    return __libc_malloc(size);
}
#endif

namespace fps {
namespace {

constexpr int kRayCount = 10000;
// Besides limiting our queries, this turns Bullet's hit fraction back into metres in BulletRay, so
// both sides must use the same value.
constexpr float kRayLength = 50.0f;
constexpr int kFlightSteps = 300;  // 3 s of flight in 0.01 s steps
// At 0.01 s per step this gives 5 m a step, so a whole flight of 300 steps spans 1,500 m, far
// beyond the 200 m level.
constexpr float kMuzzleVelocity = 500.0f;
constexpr float kStepTime = 0.01f;
constexpr int kFlightCount = 64;
// The index is the flight kind: it matches Level::flights and the arguments 0 to 2 given to the
// check-flight benchmarks, so the three must be changed together.
const char* const kFlightKinds[3] = {"into the level, 500 m/s", "over the level, 500 m/s",
                                     "across the level, 50 m/s"};

// `dir` must have unit length. BulletRay multiplies it by kRayLength to find the end point, and
// ExactSphereHit leaves the squared length out of its quadratic. The builders here get it by
// rotating the forward vector.
struct Ray {
    Vector3 origin;
    Vector3 dir;
};

struct Level {
    PhysicsWorld world;
    std::vector<Ray> rays;
    std::vector<std::vector<Vector3>> flights[3];  // per kind, 301 points each
    // Kept so that the move and toggle benchmarks have a body to change; both use the first one.
    std::vector<BodyId> boxes;
};

// Builds a square of 64 by 64 cells over 200 m, each cell 3.125 m wide and split into two
// triangles: 65 x 65 vertices and 8,192 triangles. The sine and cosine product keeps heights
// within 0.5 m of zero.
std::shared_ptr<TriangleMesh> GroundMesh() {
    constexpr int kCells = 64;
    constexpr float kHalf = 100.0f;
    auto mesh = std::make_shared<TriangleMesh>();
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            const float x = -kHalf + 2 * kHalf * static_cast<float>(i) / kCells;
            const float z = -kHalf + 2 * kHalf * static_cast<float>(j) / kCells;
            mesh->vertices.push_back({x, 0.5f * std::sin(x * 0.1f) * std::cos(z * 0.13f), z});
        }
    // The row stride is kCells + 1 because a row has one vertex more than it has cells: at(0, 1)
    // is 65. This relies on the loop above pushing the vertices with `i` running fastest.
    auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kCells + 1) + i); };
    // The vertex order decides the front side: going along +z first and then +x, the cross product
    // of the edges points to +y. Swapping two indices would turn a triangle's front side down.
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            // Front side up: (x0,z0) (x0,z1) (x1,z1) and (x0,z0) (x1,z1) (x1,z0).
            mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    return mesh;
}

// Builds the level on the first call and hands the same object to each later caller; it is never
// freed. A benchmark that changes a body must therefore put it back, or those after it and the
// summary would measure another scene.
Level& TheLevel() {
    static Level* level = [] {
        auto* l = new Level;
        // The fixed seed repeats the scene from run to run. All draws share this one generator, so
        // adding, removing or moving a draw changes everything placed after it, rays and flights
        // included.
        std::mt19937 rng(1234);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        BodyDesc ground;
        ground.shape = ShapeDesc::Mesh(GroundMesh());
        l->world.AddBody(ground);
        // The 350 boxes here, the 75 spheres and 74 capsules below and the ground make up the 500
        // colliders.
        for (int i = 0; i < 350; ++i) {
            BodyDesc d;
            const Vector3 half(uniform(0.5f, 4), uniform(0.5f, 4), uniform(0.5f, 4));
            d.shape = ShapeDesc::Box(half);
            // Lifting the centre by half.y puts the underside at y = 0. With half.y at most 4 no
            // box rises above 8 m, which is why the flights meant to pass over everything start at
            // 8.5 m.
            d.pose.position = {uniform(-95, 95), half.y, uniform(-95, 95)};
            d.pose.rotation = Quaternion::Euler(0, uniform(0, 360), 0);
            d.layer = i % 3;
            l->boxes.push_back(l->world.AddBody(d));
        }
        for (int i = 0; i < 75; ++i) {
            BodyDesc d;
            const float r = uniform(0.3f, 1.5f);
            d.shape = ShapeDesc::Sphere(r);
            // The centre is the radius plus up to 3 m, so a sphere either rests at y = 0 or
            // floats. Its top is at most 2 x 1.5 + 3 = 6 m.
            d.pose.position = {uniform(-95, 95), r + uniform(0, 3), uniform(-95, 95)};
            l->world.AddBody(d);
        }
        for (int i = 0; i < 74; ++i) {
            BodyDesc d;
            const float h = uniform(1.5f, 2.5f);
            d.shape = ShapeDesc::Capsule(uniform(0.3f, 0.6f), h);
            d.pose.position = {uniform(-95, 95), h * 0.5f, uniform(-95, 95)};
            l->world.AddBody(d);
        }
        // Origins are not tested against the bodies, so a ray may start inside one.
        for (int i = 0; i < kRayCount; ++i) {
            const Quaternion aim = Quaternion::Euler(uniform(-10, 20), uniform(0, 360), 0);
            l->rays.push_back({{uniform(-90, 90), uniform(0.5f, 6), uniform(-90, 90)}, aim * Vector3::forward});
        }
        // Check flights as the ballistics integrate them: a fixed 0.01 s
        // step along the aim, 300 steps.
        auto flight = [&](Vector3 pos, float yawDeg, float pitchDeg, float speed) {
            const float pitch = pitchDeg * Mathf::Deg2Rad;
            // Yaw alone goes into the rotation, so `flat` stays horizontal; the pitch is split by
            // sine and cosine below, and a positive pitch climbs.
            const Vector3 flat = Quaternion::Euler(0, yawDeg, 0) * Vector3::forward;
            std::vector<Vector3> points{pos};
            // Neither gravity nor drag is applied, so the points lie on one straight line. That is
            // what lets a single Linecast from the first point to the last stand in for the whole
            // path. With the start already in the list, 300 steps give 301 points.
            for (int s = 0; s < kFlightSteps; ++s) {
                pos = pos + Vector3::up * (speed * std::sin(pitch) * kStepTime) +
                      flat * (speed * std::cos(pitch) * kStepTime);
                points.push_back(pos);
            }
            return points;
        };
        for (int f = 0; f < kFlightCount; ++f) {
            // Shots from shoulder height into the level: most stop early.
            l->flights[0].push_back(
                flight({uniform(-60, 60), 1.6f, uniform(-60, 60)}, uniform(0, 360), uniform(-3, 2), kMuzzleVelocity));
            // Over everything: no hit, about 40 steps inside the level.
            l->flights[1].push_back(
                flight({uniform(-60, 60), 8.5f, uniform(-60, 60)}, uniform(0, 360), 0, kMuzzleVelocity));
            // A slow bullet (0.5 m steps) crossing the level over everything:
            // all 300 rays inside the level, none hits.
            l->flights[2].push_back(flight({-75, 8.5f, uniform(-40, 40)}, 90 + uniform(-15, 15), 0, 50));
        }
        // Without this query the first timed one would also pay for the work put off while the
        // bodies were added.
        l->world.Raycast({0, 10, 0}, {0, -1, 0});  // settle the lazy state
        return l;
    }();
    return *level;
}

// ---- The compared operations ------------------------------------------------------------

int OurRays(const Level& l) {
    int hits = 0;
    QueryFilter filter;
    filter.maxDistance = kRayLength;
    RaycastHit hit;
    // Each true result adds one. Returning the sum gives the caller a value to pass to
    // DoNotOptimize, so the compiler can't drop the queries.
    for (const Ray& r : l.rays) hits += l.world.Raycast(r.origin, r.dir, hit, filter);
    return hits;
}

// Bullet's own closest hit of one ray of kRayLength; `distance` is set on a hit.
bool BulletRay(btCollisionWorld& world, const Ray& r, float& distance) {
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const Vector3 end = r.origin + r.dir * kRayLength;
    const btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    // The fraction runs from 0 at `from` to 1 at `to`, so 0.2 means 10 m. On a miss it keeps its
    // starting value of 1 and `distance` becomes 50, so callers must go by the return value.
    distance = cb.m_closestHitFraction * kRayLength;
    return cb.hasHit();
}

int BulletRays(btCollisionWorld& world, const std::vector<Ray>& rays) {
    int hits = 0;
    float distance;
    for (const Ray& r : rays) hits += BulletRay(world, r, distance);
    return hits;
}

// One ray per 0.01 s step until the first hit.
bool NaiveFlight(const PhysicsWorld& world, const std::vector<Vector3>& points) {
    QueryFilter filter;
    RaycastHit hit;
    // Written as i + 1 < size() because size() - 1 would wrap around to a huge number for an empty
    // list. Fewer than two points means no ray and no hit.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 step = points[i + 1] - points[i];
        // Each ray ends where the next one starts: 5 m at 500 m/s, 0.5 m at 50 m/s. A flight
        // without a hit costs all 300 rays, while an early hit ends the loop.
        filter.maxDistance = step.magnitude();
        if (world.Raycast(points[i], step, hit, filter)) return true;
    }
    return false;
}

// ---- Benchmarks ----------------------------------------------------------------------------------

void BM_OurRaycast(benchmark::State& state) {
    const Level& l = TheLevel();
    // One iteration casts all 10,000 rays, so the reported time is for the batch; the
    // items-processed rate gives the figure per ray.
    for (auto _ : state) benchmark::DoNotOptimize(OurRays(l));
    state.SetItemsProcessed(state.iterations() * kRayCount);
}
BENCHMARK(BM_OurRaycast)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTest(benchmark::State& state) {
    Level& l = TheLevel();
    btCollisionWorld& world = NativeCollisionWorld(l.world);
    // Calls rayTest on the collision world inside our own PhysicsWorld, so both benchmarks search
    // the same bodies rather than two copies of the scene.
    for (auto _ : state) benchmark::DoNotOptimize(BulletRays(world, l.rays));
    state.SetItemsProcessed(state.iterations() * kRayCount);
}
BENCHMARK(BM_BulletRayTest)->Unit(benchmark::kMicrosecond);

void BM_CheckFlightNaive300Rays(benchmark::State& state) {
    const Level& l = TheLevel();
    const auto& flights = l.flights[state.range(0)];
    std::size_t f = 0;
    // `f` steps through the 64 flights and wraps around, so the reported time is an average over
    // different paths, not the cost of one lucky or unlucky one.
    for (auto _ : state) benchmark::DoNotOptimize(NaiveFlight(l.world, flights[f++ % flights.size()]));
    state.SetLabel(kFlightKinds[state.range(0)]);
}
BENCHMARK(BM_CheckFlightNaive300Rays)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_CheckFlightLinecast(benchmark::State& state) {
    const Level& l = TheLevel();
    const auto& flights = l.flights[state.range(0)];
    std::size_t f = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const std::vector<Vector3>& p = flights[f++ % flights.size()];
        // One segment between the ends replaces the 300 short ones, which is valid only because
        // these flights are straight.
        benchmark::DoNotOptimize(l.world.Linecast(p.front(), p.back(), hit));
    }
    state.SetLabel(kFlightKinds[state.range(0)]);
}
BENCHMARK(BM_CheckFlightLinecast)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Passes all 301 points in one call, so unlike the single Linecast it would also suit a path that
// bends.
void BM_CheckFlightLinecastPath(benchmark::State& state) {
    const Level& l = TheLevel();
    const auto& flights = l.flights[state.range(0)];
    std::size_t f = 0;
    PathHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(l.world.LinecastPath(flights[f++ % flights.size()], hit));
    state.SetLabel(kFlightKinds[state.range(0)]);
}
BENCHMARK(BM_CheckFlightLinecastPath)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    const Level& l = TheLevel();
    // Lives outside the loop so that its storage is reused and the iterations time the query
    // rather than a growing vector.
    std::vector<RaycastHit> hits;
    QueryFilter filter;
    filter.maxDistance = kRayLength;
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ % l.rays.size()];
        benchmark::DoNotOptimize(l.world.RaycastAll(r.origin, r.dir, hits, filter));
    }
}
BENCHMARK(BM_RaycastAll);

void BM_SphereCast(benchmark::State& state) {
    const Level& l = TheLevel();
    RaycastHit hit;
    QueryFilter filter;
    filter.maxDistance = kRayLength;
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ % l.rays.size()];
        benchmark::DoNotOptimize(l.world.SphereCast(r.origin, 0.3f, r.dir, hit, filter));
    }
}
BENCHMARK(BM_SphereCast);

void BM_OverlapSphere(benchmark::State& state) {
    const Level& l = TheLevel();
    std::vector<OverlapHit> hits;
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ % l.rays.size()];
        // Only the origins of the rays are used here, as ready-made random points.
        benchmark::DoNotOptimize(l.world.OverlapSphere(r.origin, 3.0f, hits));
    }
}
BENCHMARK(BM_OverlapSphere);

void BM_MoveCharacter(benchmark::State& state) {
    Level& l = TheLevel();
    const CharacterCapsule capsule;
    Vector3 position{0, 3, 0};
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ % l.rays.size()];
        // A step of 0.1 m along the ground plus 0.2 m down, which keeps pressing the capsule
        // towards the floor. The rays are pitched by 20 degrees at most, so the flattened
        // direction is never zero and can be normalised.
        const Vector3 move = Vector3(r.dir.x, 0, r.dir.z).normalized() * 0.1f + Vector3(0, -0.2f, 0);
        const CharacterMoveResult m = l.world.MoveCharacter(capsule, position, move);
        position = m.newPosition;
        // Each move starts where the last one ended, so the capsule wanders. The ground ends at
        // 100 m; going back to the start beyond 90 m keeps it from walking off the edge.
        if (std::fabs(position.x) > 90 || std::fabs(position.z) > 90) position = {0, 3, 0};
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MoveCharacter);

// A moved body costs one bounding-box refresh at the next query.
void BM_MoveOneBodyThenRaycast(benchmark::State& state) {
    Level& l = TheLevel();
    const BodyId box = l.boxes.front();
    const Pose start = l.world.GetPose(box);
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        // The offset is added to the saved start, not to the last position, so the box swings
        // within 1 m and never drifts away however many iterations run.
        l.world.SetPose(box, start.position + Vector3(std::sin(t), 0, 0), start.rotation);
        benchmark::DoNotOptimize(l.world.Raycast({0, 1, 0}, {1, 0, 0}));
    }
    // The level is shared, so the box goes back to its exact starting pose for whatever runs next.
    l.world.SetPose(box, start);
}
BENCHMARK(BM_MoveOneBodyThenRaycast);

// Adding or removing a body rebuilds the broadphase tree at the next query.
void BM_ToggleOneBodyThenRaycast(benchmark::State& state) {
    Level& l = TheLevel();
    const BodyId box = l.boxes.front();
    bool on = true;
    for (auto _ : state) {
        // Flipped before use, so the first iteration disables the box and the second enables it
        // again. The reported time is the mean over both directions.
        on = !on;
        l.world.SetEnabled(box, on);
        benchmark::DoNotOptimize(l.world.Raycast({0, 1, 0}, {1, 0, 0}));
    }
    // An odd number of iterations ends with the box off (three give off, on, off), so it is
    // switched on here whatever the count was.
    l.world.SetEnabled(box, true);
}
BENCHMARK(BM_ToggleOneBodyThenRaycast)->Unit(benchmark::kMicrosecond);

// ---- Rays per shape kind, ours against Bullet's rayTest, by turns ------------------------------------

const char* const kShapeKinds[4] = {"box", "sphere", "capsule", "mesh"};

// 400 bodies of one kind scattered over 200 m x 200 m (the mesh kind: 400
// closed cubes made of triangles) and 4,000 rays through them.
struct KindWorld {
    PhysicsWorld world;
    std::vector<Ray> rays;
    std::vector<std::pair<Vector3, float>> spheres;  // for the exact answer of the sphere kind
};

// Builds a kind's world on first use and keeps it for the life of the process. `kind` indexes a
// four-entry table unchecked, so it must be 0 to 3.
KindWorld& TheKindWorld(int kind) {
    static KindWorld* worlds[4] = {};
    if (worlds[kind]) return *worlds[kind];
    auto* w = new KindWorld;
    // A seed per kind makes each world the same whichever kinds were built before it.
    std::mt19937 rng(77 + kind);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    // One mesh serves all 400 bodies of the mesh kind; the pose scale of 0.5 to 3 makes the 2 m
    // cube between 1 and 6 m along each edge.
    auto cube = std::make_shared<TriangleMesh>();
    {
        const float h = 1.0f;
        cube->vertices = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                          {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
        // Two triangles per face, wound so that the cross product of their edges points out of the
        // cube, the same convention that makes the ground face up. Corners 0 to 3 lie at z = -h
        // and 4 to 7 at z = +h.
        cube->indices = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                         1, 2, 6, 1, 6, 5, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2};
    }
    for (int i = 0; i < 400; ++i) {
        BodyDesc d;
        d.pose.position = {uniform(-95, 95), uniform(0.5f, 4), uniform(-95, 95)};
        d.pose.rotation = Quaternion::Euler(uniform(-20, 20), uniform(0, 360), uniform(-20, 20));
        switch (kind) {
            case 0: d.shape = ShapeDesc::Box({uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)}); break;
            case 1: {
                const float r = uniform(0.3f, 2.0f);
                d.shape = ShapeDesc::Sphere(r);
                d.pose.rotation = Quaternion::identity;
                // Must record exactly the centre and radius given to the body, since
                // ExactSphereHit computes the reference answer from this list alone.
                w->spheres.push_back({d.pose.position, r});
                break;
            }
            case 2: d.shape = ShapeDesc::Capsule(uniform(0.3f, 0.8f), uniform(1.5f, 3.0f)); break;
            default:
                d.shape = ShapeDesc::Mesh(cube);
                d.pose.scale = {uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)};
                break;
        }
        w->world.AddBody(d);
    }
    for (int i = 0; i < 4000; ++i) {
        const Quaternion aim = Quaternion::Euler(uniform(-10, 10), uniform(0, 360), 0);
        w->rays.push_back({{uniform(-90, 90), uniform(0.5f, 4), uniform(-90, 90)}, aim * Vector3::forward});
    }
    w->world.Raycast({0, 10, 0}, {0, -1, 0});  // settle the lazy state
    worlds[kind] = w;
    return *w;
}

// The exact first hit of a ray among spheres (none when the origin is inside one).
float ExactSphereHit(const KindWorld& w, const Ray& r, float maxT) {
    // A negative value means no hit; real distances are zero or more, so the two can't be
    // confused.
    float best = -1;
    for (const auto& [c, radius] : w.spheres) {
        const Vector3 oc = r.origin - c;
        // With a unit direction the hit distance solves t² + 2bt + cc = 0. For a sphere of radius
        // 2 centred 10 m ahead, b = -10 and cc = 96, so disc = 4 and the near side is at t = 10 -
        // 2 = 8.
        const double b = Vector3::Dot(Vector3(oc), r.dir);
        const double cc = static_cast<double>(Vector3::Dot(oc, oc)) - static_cast<double>(radius) * radius;
        if (cc <= 0) return -1;  // inside: our rule and Bullet's both skip the body; keep the ray out of the count
        const double disc = b * b - cc;
        if (disc < 0) continue;
        const double t = -b - std::sqrt(disc);
        // The origin is outside the sphere here, so both roots have the same sign, and a negative
        // near root means the whole sphere lies behind the ray.
        if (t >= 0 && t <= maxT && (best < 0 || t < best)) best = static_cast<float>(t);
    }
    return best;
}

void BM_RayPerShapeSideBySide(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    KindWorld& w = TheKindWorld(kind);
    btCollisionWorld& native = NativeCollisionWorld(w.world);
    QueryFilter filter;
    filter.maxDistance = kRayLength;
    int oursHits = 0, rawHits = 0;
    auto ours = [&] {
        RaycastHit hit;
        int n = 0;
        for (const Ray& r : w.rays) n += w.world.Raycast(r.origin, r.dir, hit, filter);
        // Storing the count inside the call both keeps the work alive and saves the number for the
        // counters below.
        benchmark::DoNotOptimize(oursHits = n);
    };
    auto raw = [&] { benchmark::DoNotOptimize(rawHits = BulletRays(native, w.rays)); };
    bench::Comparison c;
    // The second argument is the number of turns, and Compare does all of them within one pass of
    // this loop. That is why the benchmark is registered with a single iteration.
    for (auto _ : state) c = bench::Compare(static_cast<int>(state.range(1)), ours, raw);
    bench::Report(state, c, static_cast<double>(w.rays.size()));

    // How exact: answers that differ between the two, and for spheres each
    // one's error against the closed-form answer.
    int differ = 0;
    double oursErr = 0, rawErr = 0;
    for (const Ray& r : w.rays) {
        RaycastHit hit;
        const bool a = w.world.Raycast(r.origin, r.dir, hit, filter);
        float rawT = 0;
        const bool b = BulletRay(native, r, rawT);
        // Counts a ray if only one side hits, or if both hit more than 1 cm apart. When a equals
        // b, testing `a` alone is enough to know that both hit.
        if (a != b || (a && std::fabs(hit.distance - rawT) > 0.01f)) ++differ;
        if (kind == 1) {
            const float exact = ExactSphereHit(w, r, kRayLength);
            // An error is taken only where both the formula and the query report a hit. A missed
            // sphere does not show up here, only in the count of differing answers.
            if (exact >= 0 && a) oursErr = std::max(oursErr, static_cast<double>(std::fabs(hit.distance - exact)));
            if (exact >= 0 && b) rawErr = std::max(rawErr, static_cast<double>(std::fabs(rawT - exact)));
        }
    }
    state.counters["hits_ours"] = oursHits;
    state.counters["hits_raw"] = rawHits;
    state.counters["answers_differ_1cm"] = differ;
    if (kind == 1) {
        state.counters["err_ours_mm"] = oursErr * 1000;
        state.counters["err_raw_mm"] = rawErr * 1000;
    }
}
BENCHMARK(BM_RayPerShapeSideBySide)
    ->ArgNames({"kind", "turns"})
    ->ArgsProduct({{0, 1, 2, 3}, {9}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- Side-by-side summary ---------------------------------------------------------------------------

template <class F>
double BestMicros(F&& work, int repeats) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work());
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return best;
}

void PrintSummary() {
    Level& l = TheLevel();
    btCollisionWorld& native = NativeCollisionWorld(l.world);

    // Same answers? Bullet's iterative convex cast and rounded box edges
    // differ from our exact tests by a little.
    int bothHit = 0, onlyOurs = 0, onlyBullet = 0, farApart = 0;
    QueryFilter filter;
    filter.maxDistance = kRayLength;
    for (const Ray& r : l.rays) {
        RaycastHit ours;
        const bool a = l.world.Raycast(r.origin, r.dir, ours, filter);
        float rawT = 0;
        const bool b = BulletRay(native, r, rawT);
        if (a && b) {
            ++bothHit;
            if (std::fabs(ours.distance - rawT) > 0.05f) ++farApart;
        } else if (a) {
            ++onlyOurs;
        } else if (b) {
            ++onlyBullet;
        }
    }

    // Allocations per query, once the reused result vectors have grown.
    std::vector<RaycastHit> allHits;
    std::vector<OverlapHit> overlaps;
    // These two passes make the very queries counted below, so both vectors have already reached
    // their largest size when counting starts.
    for (const Ray& r : l.rays) l.world.RaycastAll(r.origin, r.dir, allHits, filter);
    for (const Ray& r : l.rays) l.world.OverlapSphere(r.origin, 3.0f, overlaps);
    const std::size_t before = gMallocCount;
    OurRays(l);
    for (const Ray& r : l.rays) {
        RaycastHit hit;
        l.world.RaycastAll(r.origin, r.dir, allHits, filter);
        l.world.SphereCast(r.origin, 0.3f, r.dir, hit, filter);
        l.world.OverlapSphere(r.origin, 3.0f, overlaps);
    }
    for (const auto& p : l.flights[0]) {
        PathHit pathHit;
        l.world.LinecastPath(p, pathHit);
    }
    Vector3 walker{0, 3, 0};
    for (int i = 0; i < 1000; ++i) walker = l.world.MoveCharacter({}, walker, {0.05f, -0.2f, 0.03f}).newPosition;
    // Taken before the timing and printing that follow, so that allocations made by printf can't
    // enter the figure.
    const std::size_t queryAllocations = gMallocCount - before;

    const double ours = BestMicros([&] { return OurRays(l); }, 15);
    const double bullet = BestMicros([&] { return BulletRays(native, l.rays); }, 15);
    std::printf("\n== Physics queries, %zu colliders ==\n", l.world.BodyCount());
    std::printf("%-34s %10s %12s\n", "", "total us", "ns per ray");
    // Microseconds times 1,000 over the ray count gives nanoseconds per ray: 2,000 us would be 200
    // ns. The 10,000 in these labels is plain text and has to be edited along with kRayCount.
    std::printf("%-34s %10.0f %12.1f\n", "10,000 Raycast (ours)", ours, ours * 1000.0 / kRayCount);
    std::printf("%-34s %10.0f %12.1f\n", "10,000 btCollisionWorld::rayTest", bullet, bullet * 1000.0 / kRayCount);
    // A ratio below 1 means that our raycast was the faster one.
    std::printf("ours / Bullet: %.2fx   (hits: both %d, only ours %d, only Bullet %d, distance off >5 cm %d)\n",
                ours / bullet, bothHit, onlyOurs, onlyBullet, farApart);
    if (kCountsMallocs)
        std::printf("heap allocations in 10,000 each of Raycast, RaycastAll, SphereCast, OverlapSphere,\n"
                    "  64 LinecastPath and 1,000 MoveCharacter: %zu\n",
                    queryAllocations);
    std::printf("\ncheck flight, mean us over %d paths  %12s %10s %12s  hits (naive/path)\n", kFlightCount,
                "naive 300", "Linecast", "LinecastPath");
    for (int kind = 0; kind < 3; ++kind) {
        double naive = 0, segment = 0, path = 0;
        int naiveHits = 0, pathHits = 0;
        for (const auto& p : l.flights[kind]) {
            // The best of five is taken for each path and then summed, so the printed figure is
            // the mean over the 64 paths of their best times.
            naive += BestMicros([&] { return NaiveFlight(l.world, p); }, 5);
            RaycastHit hit;
            segment += BestMicros([&] { return l.world.Linecast(p.front(), p.back(), hit); }, 5);
            PathHit pathHit;
            path += BestMicros([&] { return l.world.LinecastPath(p, pathHit); }, 5);
            // Hits are counted in separate untimed calls, so each path counts once rather than
            // once per repeat.
            naiveHits += NaiveFlight(l.world, p);
            pathHits += l.world.LinecastPath(p, pathHit);
        }
        const double n = static_cast<double>(l.flights[kind].size());
        std::printf("  %-34s %12.2f %10.2f %12.2f  %d/%d\n", kFlightKinds[kind], naive / n, segment / n, path / n,
                    naiveHits, pathHits);
    }
}

}  // namespace
}  // namespace fps

// Written out instead of using BENCHMARK_MAIN so that the summary can follow the benchmarks. It
// prints whichever benchmarks were selected, building the level itself if none of them did.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    fps::PrintSummary();
    benchmark::Shutdown();
    return 0;
}
