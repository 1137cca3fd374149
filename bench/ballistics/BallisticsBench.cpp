// Check-flight cost in a level of 500 static colliders (boxes, spheres,
// capsules on a mesh floor, as components in a running engine): the flight
// the game runs (path queries) next to the plain flight that casts one ray
// per step, and 10,000 single rays for scale. Ends with a side-by-side
// summary of the same three in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "ballistics/BallisticFlight.h"
#include "ballistics/BulletPresets.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"

namespace fps {
namespace {

// Compares two ways of flying the same bullet through one fixed world of colliders. The world, its
// shots and its rays are built once on first use and shared by the registered benchmarks and the
// closing summary, so they all measure the same input. Both flights take a shot, fill a list of
// points and return a step index, which lets the summary check that they agree before it compares
// their times. All placement comes from one seeded generator, so the order of the draws decides
// the whole scene.
constexpr int kShots = 64;
constexpr int kRays = 10000;

// The values index shots and kKindNames and are also passed as benchmark arguments, so a new kind
// goes before kKindCount and needs its label at the same position.
enum Kind { kMiss, kInto, kSlowMiss, kKindCount };
const char* const kKindNames[kKindCount] = {"over the level, nothing hit", "into the level, first hit",
                                            "9x19 over the level, no hit"};

struct Bench {
    ManualClock clock;
    // Declared after clock because it takes the clock's address; members are built in this order
    // and destroyed in reverse.
    Engine engine{&clock};
    BulletProperties rifle;
    BulletProperties pistol;
    std::vector<ShotSetup> shots[kKindCount];
    std::vector<Vector3> rayOrigins, rayDirs;
    int colliders = 0;

    Bench() {
        auto mesh = std::make_shared<TriangleMesh>();
        mesh->vertices = {{-800, 0, -800}, {-800, 0, 800}, {800, 0, 800}, {800, 0, -800}};
        mesh->indices = {0, 1, 2, 0, 2, 3};
        GameObject::Create("Floor")->AddComponent<MeshCollider>()->setMesh(mesh);
        // Four masts at the corners make the world tall, so shots over the props stay inside its bounds.
        for (int m = 0; m < 4; ++m) {
            GameObject* mast = GameObject::Create("Mast");
            // m % 2 picks the side in x and m / 2 the side in z, so m = 1 stands at (700, -700).
            // Centred at 25 and 50 high, each mast spans 0 to 50 m.
            mast->transform()->setPosition({m % 2 ? 700.0f : -700.0f, 25, m / 2 ? 700.0f : -700.0f});
            mast->AddComponent<BoxCollider>()->setSize({1, 50, 1});
        }
        RandomGenerator rng(1234);
        // 495 props with the floor and four masts make 500 colliders; the three shapes get 165
        // each.
        for (int i = 0; i < 495; ++i) {
            GameObject* go = GameObject::Create("Prop");
            go->transform()->setPosition({rng.Range(-300.0f, 300.0f), rng.Range(0.0f, 15.0f), rng.Range(-300.0f, 300.0f)});
            go->transform()->setRotation(Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0));
            switch (i % 3) {
                case 0: go->AddComponent<BoxCollider>()->setSize({rng.Range(1.0f, 8.0f), rng.Range(1.0f, 10.0f), rng.Range(1.0f, 8.0f)}); break;
                case 1: go->AddComponent<SphereCollider>()->setRadius(rng.Range(0.3f, 3.0f)); break;
                default: {
                    auto* c = go->AddComponent<CapsuleCollider>();
                    c->setRadius(rng.Range(0.3f, 0.8f));
                    c->setHeight(rng.Range(1.5f, 3.0f));
                }
            }
        }
        colliders = engine.Service<PhysicsScene>().colliderCount();
        ApplyBulletPreset(rifle, BulletPresets::Rifle556NATO);  // 948 m/s, 3 s: 300 steps
        ApplyBulletPreset(pistol, BulletPresets::PistolSMG9x19mm);  // 360 m/s: 1080 m, all inside the level
        for (int i = 0; i < kShots; ++i) {
            // Props reach 20 m at most, a centre at 15 plus half of a 10 m box, so a start at 25 m
            // is above them all.
            const Vector3 over(rng.Range(-250.0f, 250.0f), 25, rng.Range(-250.0f, 250.0f));
            shots[kMiss].push_back(MakeShotSetup(over, Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0), rifle, 0));
            // Eye-level shots tilted by at most one degree run among the props; at a full degree
            // down, a straight path from 1.6 m meets the floor after about 92 m.
            const Vector3 low(rng.Range(-250.0f, 250.0f), 1.6f, rng.Range(-250.0f, 250.0f));
            shots[kInto].push_back(
                MakeShotSetup(low, Quaternion::Euler(rng.Range(-1.0f, 1.0f), rng.Range(0.0f, 360.0f), 0), rifle, 0));
            // Starting at x = -500 and heading within 10 degrees of +x, 1080 m of flight ends at x
            // = 580 or less and at most 388 m off in z, inside the masts at 700.
            const Vector3 edge(-500, 25, rng.Range(-200.0f, 200.0f));
            shots[kSlowMiss].push_back(MakeShotSetup(edge, Quaternion::Euler(0, 90 + rng.Range(-10.0f, 10.0f), 0), pistol, 0));
        }
        for (int i = 0; i < kRays; ++i) {
            rayOrigins.push_back({rng.Range(-250.0f, 250.0f), rng.Range(0.5f, 10.0f), rng.Range(-250.0f, 250.0f)});
            rayDirs.push_back(Quaternion::Euler(rng.Range(-10.0f, 10.0f), rng.Range(0.0f, 360.0f), 0) * Vector3::forward);
        }
        Hit hit;
        Physics::Raycast({0, 50, 0}, Vector3::down, hit);  // settle the lazy broadphase
    }
};

// Built on the first call and never deleted, so the engine is not torn down at exit. MakeCurrent
// runs on every call because the static Physics functions take no engine argument.
Bench& TheBench() {
    static Bench* b = new Bench;
    b->engine.MakeCurrent();
    return *b;
}

// The plain flight: a ray per step, as the rules describe it.
int NaiveCheckFlight(const ShotSetup& shot, std::vector<BulletPoint>& points) {
    // Static so that its capacity survives between calls and allocation stays out of the timing;
    // this allows only one caller at a time.
    static std::vector<FlightStep> steps;
    PlanFlight(shot, steps);
    points.clear();
    const Hit none;
    for (size_t i = 0; i < steps.size(); ++i) {
        Hit hit;
        if (CastFlightStep(steps[i], kAllLayers, hit)) {
            points.push_back(MakeStepPoint(steps[i], hit, shot));
            // The hit point is already in the list, so a first hit at step 4 returns 4 and leaves
            // five points. A flight without a hit returns -1 with one point per step.
            return static_cast<int>(i);
        }
        points.push_back(MakeStepPoint(steps[i], none, shot));
    }
    return -1;
}

// Gives the path-query flight the same shape as NaiveCheckFlight by dropping the final Hit, so
// both can be timed and compared alike.
int FastCheckFlight(const ShotSetup& shot, std::vector<BulletPoint>& points) {
    Hit hit;
    return RunCheckFlight(shot, kAllLayers, points, hit);
}

void BM_CheckFlightFast(benchmark::State& state) {
    Bench& b = TheBench();
    const auto& shots = b.shots[state.range(0)];
    std::vector<BulletPoint> points;
    size_t i = 0;
    // Cycles through the 64 shots, so the result is a mean over different flights, and reuses
    // points to keep its capacity.
    for (auto _ : state) benchmark::DoNotOptimize(FastCheckFlight(shots[i++ % shots.size()], points));
    state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_CheckFlightFast)->Arg(kMiss)->Arg(kInto)->Arg(kSlowMiss)->Unit(benchmark::kMicrosecond);

void BM_CheckFlightNaive(benchmark::State& state) {
    Bench& b = TheBench();
    const auto& shots = b.shots[state.range(0)];
    std::vector<BulletPoint> points;
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NaiveCheckFlight(shots[i++ % shots.size()], points));
    state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_CheckFlightNaive)->Arg(kMiss)->Arg(kInto)->Arg(kSlowMiss)->Unit(benchmark::kMicrosecond);

int CastRays(const Bench& b) {
    int hits = 0;
    Hit hit;
    // Each ray adds 0 or 1. Returning the sum gives the caller a value to keep, so the casts
    // cannot be optimised away.
    for (int i = 0; i < kRays; ++i) hits += Physics::Raycast(b.rayOrigins[i], b.rayDirs[i], hit, 50.0f);
    return hits;
}

void BM_Raycast10000(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) benchmark::DoNotOptimize(CastRays(b));
}
BENCHMARK(BM_Raycast10000)->Unit(benchmark::kMillisecond);

// Keeps the fastest of the repeats, since interruptions by the system only add time. With zero
// repeats it would return the huge starting value.
template <class F>
double BestMicroseconds(int repeats, F&& f) {
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return best;
}

void PrintSummary() {
    Bench& b = TheBench();
    std::printf("\n== Ballistic check flight, %d colliders; 5.56 NATO 948 m/s or 9x19 360 m/s, 3 s ==\n", b.colliders);
    std::printf("%-30s %14s %14s %8s %12s\n", "mean per flight over 64 shots", "path query us", "ray/step us", "speedup",
                "mean points");
    std::vector<BulletPoint> points;
    for (int k = 0; k < kKindCount; ++k) {
        const auto& shots = b.shots[k];
        size_t pointSum = 0;
        int same = 0;
        for (const ShotSetup& s : shots) {
            std::vector<BulletPoint> naive;
            const int a = FastCheckFlight(s, points);
            const int n = NaiveCheckFlight(s, naive);
            // Counts shots where both flights stop at the same step with equally many points; the
            // positions themselves are not compared.
            same += a == n && points.size() == naive.size();
            pointSum += points.size();
        }
        // Each repeat flies all 64 shots; the best pass is divided by 64 to give the mean per
        // flight. The untimed comparison above has already warmed the caches.
        const double fast = BestMicroseconds(5, [&] {
            for (const ShotSetup& s : shots) benchmark::DoNotOptimize(FastCheckFlight(s, points));
        }) / static_cast<double>(shots.size());
        const double naive = BestMicroseconds(5, [&] {
            for (const ShotSetup& s : shots) benchmark::DoNotOptimize(NaiveCheckFlight(s, points));
        }) / static_cast<double>(shots.size());
        std::printf("%-30s %14.2f %14.2f %7.1fx %12.1f   (same first hit: %d/%zu)\n", kKindNames[k], fast, naive,
                    naive / fast, static_cast<double>(pointSum) / static_cast<double>(shots.size()), same,
                    shots.size());
    }
    const double rays = BestMicroseconds(5, [&] { benchmark::DoNotOptimize(CastRays(b)); });
    // The total is in microseconds, so 2000 us for 10,000 rays prints as 0.20 us per ray.
    std::printf("%-30s %14.0f us total, %.2f us per ray\n", "10,000 Physics::Raycast (50 m)", rays, rays / kRays);
}

}  // namespace
}  // namespace fps

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary does its own timing and needs no benchmark registration, so it prints in full
    // even when a filter selects only some benchmarks.
    fps::PrintSummary();
    return 0;
}
