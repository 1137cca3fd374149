// Nav mesh bake and crowd costs on a 100 m x 100 m level: rolling ground, 16
// walled buildings with doors and roofs, free-standing walls, crates and two
// ramps up to a deck. Goals: bake under 60 ms, a load from the cache under
// 5 ms, and the crowd's per-frame cost for 10, 50 and 200 patrolling agents.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/math/Random.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"

namespace fps {
namespace {

constexpr float kHalf = 50.0f;

float GroundHeight(float x, float z) { return 0.3f * std::sin(x / 7.0f) * std::cos(z / 9.0f); }

constexpr float kNoDoor = Mathf::Infinity;

// A wall along x or z from `a` to `b` (on that axis), 3.5 m tall, with a door
// gap centred on `door` unless that is kNoDoor.
void AddWallWithDoor(NavMeshGeometry& g, bool alongX, float fixed, float a, float b, float door, float base) {
    const float t = 0.3f, h = 3.5f, gap = 1.6f;
    auto seg = [&](float from, float to) {
        if (to - from < 0.05f) return;
        const float mid = (from + to) * 0.5f, len = to - from;
        if (alongX)
            g.AddBox({mid, base + h * 0.5f, fixed}, {len, h, t});
        else
            g.AddBox({fixed, base + h * 0.5f, mid}, {t, h, len});
    };
    if (door == kNoDoor) {
        seg(a, b);
    } else {
        seg(a, door - gap * 0.5f);
        seg(door + gap * 0.5f, b);
    }
}

NavMeshGeometry BuildLevel() {
    NavMeshGeometry g;
    // Ground: 2 m squares following a gentle swell.
    const int n = 50;
    const float cell = 2.0f * kHalf / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float x0 = -kHalf + cell * static_cast<float>(i), x1 = x0 + cell;
            const float z0 = -kHalf + cell * static_cast<float>(j), z1 = z0 + cell;
            g.AddQuad({x0, GroundHeight(x0, z0), z0}, {x0, GroundHeight(x0, z1), z1}, {x1, GroundHeight(x1, z1), z1},
                      {x1, GroundHeight(x1, z0), z0});
        }
    }
    // Buildings: 10 m x 8 m, doors on two sides, an inner wall, a roof.
    for (int bx = 0; bx < 4; ++bx) {
        for (int bz = 0; bz < 4; ++bz) {
            const float cx = -36.0f + 24.0f * static_cast<float>(bx), cz = -36.0f + 24.0f * static_cast<float>(bz);
            const float base = GroundHeight(cx, cz) - 0.3f;
            AddWallWithDoor(g, true, cz - 4, cx - 5, cx + 5, cx - 2, base);
            AddWallWithDoor(g, true, cz + 4, cx - 5, cx + 5, kNoDoor, base);
            AddWallWithDoor(g, false, cx - 5, cz - 4, cz + 4, kNoDoor, base);
            AddWallWithDoor(g, false, cx + 5, cz - 4, cz + 4, cz + 1, base);
            AddWallWithDoor(g, false, cx, cz - 4, cz + 4, cz - 1.5f, base);
            g.AddBox({cx, base + 3.6f, cz}, {10.6f, 0.2f, 8.6f});
        }
    }
    // Free-standing walls between the buildings.
    for (int k = 0; k < 12; ++k) {
        const float x = -45.0f + 8.0f * static_cast<float>(k), z = (k % 2 ? 12.0f : -12.0f);
        g.AddBox({x, 1.2f, z}, {k % 3 == 0 ? 6.0f : 0.4f, 2.4f, k % 3 == 0 ? 0.4f : 5.0f});
    }
    // Crates.
    RandomGenerator rng(2024);
    for (int k = 0; k < 40; ++k) {
        const float x = rng.Range(-48.0f, 48.0f), z = rng.Range(-48.0f, 48.0f), s = rng.Range(0.8f, 1.5f);
        g.AddBox({x, GroundHeight(x, z) + s * 0.5f - 0.1f, z}, {s, s, s});
    }
    // A deck 2.5 m up in the middle, with a ramp at each end.
    g.AddBox({0, 2.4f, 0}, {12, 0.2f, 6});
    g.AddQuad({-14, GroundHeight(-14, -1.5f), -1.5f}, {-14, GroundHeight(-14, 1.5f), 1.5f}, {-6, 2.5f, 1.5f},
              {-6, 2.5f, -1.5f});
    g.AddQuad({14, GroundHeight(14, 1.5f), 1.5f}, {14, GroundHeight(14, -1.5f), -1.5f}, {6, 2.5f, -1.5f},
              {6, 2.5f, 1.5f});
    return g;
}

const NavMeshGeometry& Level() {
    static const NavMeshGeometry level = BuildLevel();
    return level;
}

// Arguments: threads (0 = one per hardware thread), tile size in cells,
// partition (0 Watershed, 1 Monotone: the default, 2 Layers).
void BM_BakeLevel(benchmark::State& state) {
    NavMeshBuildSettings s;
    s.threads = static_cast<int>(state.range(0));
    s.tileSize = static_cast<int>(state.range(1));
    s.partition = static_cast<NavPartition>(state.range(2));
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        NavMeshBuildResult r = NavMesh::Build(Level(), s);
        if (!r.ok()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        polys = r.mesh->PolygonCount();
        tiles = r.mesh->TileCount();
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["polys"] = polys;
    state.counters["tiles"] = tiles;
    state.counters["tris"] = Level().TriangleCount();
}
BENCHMARK(BM_BakeLevel)
    ->ArgNames({"threads", "tile", "partition"})
    ->Args({1, 64, 1})
    ->Args({2, 64, 1})
    ->Args({4, 64, 1})
    ->Args({0, 64, 1})
    ->Args({2, 32, 1})
    ->Args({2, 128, 1})
    ->Args({1, 128, 1})
    ->Args({2, 64, 0})
    ->Args({2, 64, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoadFromCache(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fps-nav-bench-" + std::to_string(::getpid()) + ".navcache");
    if (!NavMesh::BuildCached(Level(), {}, file).ok()) {
        state.SkipWithError("bake failed");
        return;
    }
    for (auto _ : state) {
        NavMeshBuildResult r = NavMesh::BuildCached(Level(), {}, file);
        if (r.source != NavMeshSource::Cache) {
            state.SkipWithError("not loaded from the cache");
            break;
        }
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

const NavMesh& Mesh() {
    static const std::unique_ptr<NavMesh> mesh = NavMesh::Build(Level()).mesh;
    return *mesh;
}

// Agents patrol between random points: each picks a new one on arrival.
void BM_CrowdUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const NavMesh& mesh = Mesh();
    NavCrowd crowd(mesh);
    RandomGenerator rng(77);
    std::vector<NavAgentId> agents;
    for (int i = 0; i < count; ++i) {
        NavAgentParams p;
        p.speed = rng.Range(1.0f, 6.0f);
        p.acceleration = 20.0f;
        NavAgentId id = crowd.AddAgent(*mesh.RandomPoint(rng), p);
        crowd.SetDestination(id, *mesh.RandomPoint(rng));
        agents.push_back(id);
    }
    const float dt = 1.0f / 60.0f;
    double arrivals = 0;
    auto frame = [&] {
        for (NavAgentId id : agents) {
            if (!crowd.PathPending(id) && crowd.RemainingDistance(id) < 1.0f) {
                crowd.SetDestination(id, *mesh.RandomPoint(rng));
                ++arrivals;
            }
        }
        crowd.Update(dt);
    };
    for (int i = 0; i < 120; ++i) frame();  // into a steady mix of walking, turning and replanning
    arrivals = 0;
    for (auto _ : state) frame();
    // Evidence that the agents really patrol: arrivals per simulated second,
    // and how many are walking at the end.
    int moving = 0;
    for (NavAgentId id : agents) moving += crowd.Velocity(id).magnitude() > 0.1f ? 1 : 0;
    state.counters["moving"] = moving;
    state.counters["arrivals_per_s"] = arrivals / (static_cast<double>(state.iterations()) * dt);
    // Seconds per agent and frame.
    state.counters["per_agent"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps

int main(int argc, char** argv) {
    fps::Debug::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("hardware threads: %u\n", std::thread::hardware_concurrency());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
