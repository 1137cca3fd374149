// NPC agents on a 100 m x 100 m level built from colliders (rolling ground,
// 16 walled buildings with doors and roofs, free-standing walls, crates, a
// deck with two ramps): the bake of its nav mesh from those colliders, and
// the cost of a whole engine frame with 10, 50 and 200 NPCs patrolling their
// routes and perceiving (sight rays, hearing, the closest-target query) with
// the player standing among them. Goal: 200 NPCs under 2 ms per frame on one
// core, and no frame much above the average (perception passes are spread).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <DetourCrowd.h>

#include "../SideBySide.h"
#include "ai/AI.h"
#include "ai/EnemyTemplate.h"
#include "kit/ImpactEffects.h"
#include "kit/NpcHooks.h"
#include "kit/NpcPlayer.h"
#include "kit/NpcRegistry.h"
#include "kit/PatrolRoute.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshAccess.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"

namespace fps {
namespace {

// Two benchmarks run on the same generated level. BuildLevel hands it over inactive, and each
// benchmark activates it once its own setup is done. The bake benchmark collects triangles from
// the colliders and builds a mesh in every iteration, while the frame benchmark takes its mesh
// from a NavMeshSurface, draws patrol points from it and spawns agents from one prefab. A manual
// clock moves 1/60 s per frame, so the simulated work does not depend on how fast the machine is.
// Random placement uses fixed seeds, so that runs can be compared.
constexpr float kHalf = 50.0f;
// Infinity equals itself, so a plain == finds this marker, and no real door position can collide
// with it.
constexpr float kNoDoor = Mathf::Infinity;

// Stays within 0.3 m of zero. The ground mesh, the buildings, the crates and the player all take
// their height from here, so a change moves them together.
float GroundHeight(float x, float z) { return 0.3f * std::sin(x / 7.0f) * std::cos(z / 9.0f); }

void AddBox(Transform* level, Vector3 centre, Vector3 size) {
    GameObject* go = GameObject::Create("Box", level);
    go->transform()->setPosition(centre);
    go->AddComponent<BoxCollider>()->setSize(size);
}

// The wall runs from a to b along one axis and sits at fixed on the other; door is the centre of a
// 1.6 m gap. With a = -41, b = -31 and door = -38 it becomes two boxes, -41 to -38.8 and -37.2 to
// -31.
void AddWall(Transform* level, bool alongX, float fixed, float a, float b, float door, float base) {
    const float t = 0.3f, h = 3.5f, gap = 1.6f;
    auto seg = [&](float from, float to) {
        // A door closer than 0.8 m to an end makes that piece's length negative; this drops it,
        // along with slivers too thin to matter.
        if (to - from < 0.05f) return;
        const float mid = (from + to) * 0.5f, len = to - from;
        if (alongX) {
            AddBox(level, {mid, base + h * 0.5f, fixed}, {len, h, t});
        } else {
            AddBox(level, {fixed, base + h * 0.5f, mid}, {t, h, len});
        }
    };
    // Must be tested before any arithmetic on door, because an infinite door position would give
    // pieces of infinite length.
    if (door == kNoDoor) {
        seg(a, b);
    } else {
        seg(a, door - gap * 0.5f);
        seg(door + gap * 0.5f, b);
    }
}

GameObject* BuildLevel() {
    GameObject* root = GameObject::Create("Level");
    // The level stays inactive while it is filled, so BM_NpcFrame can add its NavMeshSurface
    // before activation and read the finished mesh after it.
    root->SetActive(false);
    Transform* level = root->transform();

    auto ground = std::make_shared<TriangleMesh>();
    const int n = 50;
    // 100 m over 50 cells gives 2 m cells, with 51 x 51 vertices and 5000 triangles.
    const float cell = 2.0f * kHalf / n;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const float x = -kHalf + cell * static_cast<float>(i), z = -kHalf + cell * static_cast<float>(j);
            ground->vertices.push_back({x, GroundHeight(x, z), z});
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Matches the order in which the vertices were pushed, with z running fastest: v(1, 2)
            // is 1 * 51 + 2 = 53.
            const auto v = [&](int a, int b) { return static_cast<std::uint32_t>(a * (n + 1) + b); };
            // Clockwise seen from above: (x0,z0), (x0,z1), (x1,z1), (x1,z0).
            ground->indices.insert(ground->indices.end(), {v(i, j), v(i, j + 1), v(i + 1, j + 1)});
            ground->indices.insert(ground->indices.end(), {v(i, j), v(i + 1, j + 1), v(i + 1, j)});
        }
    }
    GameObject::Create("Ground", level)->AddComponent<MeshCollider>()->setMesh(ground);

    for (int bx = 0; bx < 4; ++bx) {
        for (int bz = 0; bz < 4; ++bz) {
            // Centres lie at -36, -12, 12 and 36 on both axes, which leaves 14 m between the 10 m
            // sides and 16 m between the 8 m sides.
            const float cx = -36.0f + 24.0f * static_cast<float>(bx), cz = -36.0f + 24.0f * static_cast<float>(bz);
            // Starting 0.3 m under the ground height at the centre allows for ground that falls
            // away towards the walls.
            const float base = GroundHeight(cx, cz) - 0.3f;
            AddWall(level, true, cz - 4, cx - 5, cx + 5, cx - 2, base);
            AddWall(level, true, cz + 4, cx - 5, cx + 5, kNoDoor, base);
            AddWall(level, false, cx - 5, cz - 4, cz + 4, kNoDoor, base);
            AddWall(level, false, cx + 5, cz - 4, cz + 4, cz + 1, base);
            // The inner wall splits the building into two rooms. One outer door opens into each,
            // and this door joins them, so routes can lead through the house.
            AddWall(level, false, cx, cz - 4, cz + 4, cz - 1.5f, base);
            // The slab is 0.2 m thick, so its underside at base + 3.5 m meets the top of the
            // walls.
            AddBox(level, {cx, base + 3.6f, cz}, {10.6f, 0.2f, 8.6f});
        }
    }
    for (int k = 0; k < 12; ++k) {
        const float x = -45.0f + 8.0f * static_cast<float>(k), z = (k % 2 ? 12.0f : -12.0f);
        AddBox(level, {x, 1.2f, z}, {k % 3 == 0 ? 6.0f : 0.4f, 2.4f, k % 3 == 0 ? 0.4f : 5.0f});
    }
    RandomGenerator rng(2024);
    for (int k = 0; k < 40; ++k) {
        // The three draws happen in this order for each crate; an added or moved draw would shift
        // all the crates after it and make old timings hard to compare.
        const float x = rng.Range(-48.0f, 48.0f), z = rng.Range(-48.0f, 48.0f), s = rng.Range(0.8f, 1.5f);
        AddBox(level, {x, GroundHeight(x, z) + s * 0.5f - 0.1f, z}, {s, s, s});
    }
    AddBox(level, {0, 2.4f, 0}, {12, 0.2f, 6});
    return root;
}

// The stand-in player: standing, armed, not shooting.
class BenchPlayer : public Behaviour, public NpcPlayer {
public:
    // Not owned, and set only after AddComponent has returned, so capsule() gives null until then.
    // BM_NpcFrame sets it before the first frame.
    Collider* body = nullptr;
    int hits = 0;
    Behaviour& playerComponent() override { return *this; }
    Collider* capsule() override { return body; }
    float collisionHeight() const override { return 2.0f; }
    Transform* leanProxy() override { return nullptr; }
    Collider* leanCollider() override { return nullptr; }
    float leanAmount() const override { return 0; }
    bool crouched() const override { return false; }
    bool prone() const override { return false; }
    bool sprintActive() const override { return false; }
    float dropTime() const override { return -100; }
    bool hasCurrentWeapon() const override { return true; }
    // A negative time, as in dropTime, keeps the event well in the past while the clock counts up.
    float lastShootStartTime() const override { return -100; }
    bool silentShots() const override { return false; }
    bool meleeWeapon() const override { return false; }
    // Damage is only counted, so the player stays in place as a target for the whole run.
    void ApplyDamage(float, Transform*, bool) override { ++hits; }
    void ActivateBulletTime(float) override {}

protected:
    // The registration holds this object's address, so OnDestroy has to end it before the object
    // goes.
    void Awake() override { NpcPlayer::Register(this); }
    void OnDestroy() override { NpcPlayer::Unregister(this); }
};

struct IdleMatch final : NpcMatchHook {
    bool EnemyGunsIdle() const override { return false; }
};
struct NoCount final : NpcDeathHook {
    void OnNpcKilled(NpcHealth&) override {}
};

void BM_BakeLevelFromColliders(benchmark::State& state) {
    Debug::SetEcho(false);
    ManualClock clock;
    Engine engine(&clock);
    GameObject* level = BuildLevel();
    level->SetActive(true);
    NavMeshBuildSettings settings;
    settings.threads = static_cast<int>(state.range(0));
    int tris = 0, polys = 0;
    double collectSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        NavMeshGeometry g;
        CollectNavMeshGeometry(*level->transform(), g);
        // Collection is part of the timed iteration as well; this separate sum only shows its
        // share.
        collectSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        NavMeshBuildResult r = NavMesh::Build(g, settings);
        if (!r.ok()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        tris = g.TriangleCount();
        polys = r.mesh->PolygonCount();
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["tris"] = tris;
    state.counters["polys"] = polys;
    // Mean per iteration in milliseconds: 0.5 s summed over 100 iterations gives 5.
    state.counters["collect_ms"] = collectSeconds * 1e3 / static_cast<double>(state.iterations());
}
// Wall-clock time is used because the main thread's CPU time would leave out work done on other
// threads.
BENCHMARK(BM_BakeLevelFromColliders)->ArgName("threads")->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The benchmark level with `count` soldiers patrolling three random points
// each and the stand-in player among them, run past its first 3 s.
struct NpcScene {
    ManualClock clock;
    Engine engine{&clock};
    IdleMatch match;
    NoCount noCount;
    const NavMesh* mesh = nullptr;
    NpcRegistry* registry = nullptr;
    std::vector<Ref<AI>> npcs;  // an NPC shot by another one dies and is gone

    explicit NpcScene(int count) {
        Debug::SetEcho(false);
        Random::InitState(7);
        NpcHooks::match = &match;
        NpcHooks::death = &noCount;
        GameObject* level = BuildLevel();
        auto* surface = level->AddComponent<NavMeshSurface>();
        level->SetActive(true);
        mesh = surface->navMesh();
        if (!mesh) return;
        registry = GameObject::Create(NpcRegistry::kObjectName)->AddComponent<NpcRegistry>();
        GameObject* p = GameObject::Create("Player");
        p->transform()->setPosition({6, GroundHeight(6, 20) + 1, 20});
        auto* capsule = p->AddComponent<CapsuleCollider>();
        auto* player = p->AddComponent<BenchPlayer>();
        player->body = capsule;
        // The impact effects a match's player rig carries: NPC shots leave
        // their marks there (without them every shot would search the scene).
        GameObject::Create("WeaponObj", p->transform())->AddComponent<ImpactEffects>();

        EnemyTemplate t;
        t.name = "soldier";
        t.walkSpeed = 1.5f;
        t.voice.taunts.clear();
        t.voice.alerts.clear();
        const Prefab prefab = BuildEnemyPrefab(t);
        RandomGenerator rng(99);
        for (int i = 0; i < count; ++i) {
            std::vector<Vector3> points;
            for (int k = 0; k < 3; ++k) points.push_back(*mesh->RandomPoint(rng));
            PatrolRoute* route = PatrolRoute::Create("Route", points);
            GameObject* go = Instantiate(prefab, points[0], Quaternion::identity);
            AI* ai = go->GetComponent<AI>();
            ai->waypointGroup = route;
            npcs.push_back(ai);
        }
        for (int i = 0; i < 180; ++i) Frame();  // onto the mesh, past the first second, into their routes
    }
    ~NpcScene() { NpcHooks::Reset(); }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        engine.Frame();
    }
};

void BM_NpcFrame(benchmark::State& state) {
    NpcScene scene(static_cast<int>(state.range(0)));
    if (!scene.mesh) {
        state.SkipWithError("bake failed");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.Frame();
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    int patrolling = 0, engaged = 0, moving = 0;
    for (AI* ai : scene.npcs) {
        if (!ai || !ai->agent) continue;
        patrolling += ai->behaviour() == "Patrol" ? 1 : 0;
        engaged += ai->TargetIsPlayer() ? 1 : 0;
        moving += ai->agent->velocity().magnitude() > 0.2f ? 1 : 0;
    }
    state.counters["registered"] = scene.registry->count();
    state.counters["patrolling"] = patrolling;
    state.counters["onto_player"] = engaged;
    state.counters["moving"] = moving;
    state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_NpcFrame)->ArgName("npcs")->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// The whole NPC frame against Detour's own crowd update of the same agents
// on the same mesh: a raw dtCrowd made beside ours with every NPC's agent at
// its place, with its parameters (our avoidance presets, the same update
// flags) and walking to its destination. The two run by turns, 60 frames
// each; the figures are per-frame medians with their spread, the ratio of
// ours to raw, the cost per NPC, and the 99th percentile of our frames.
// The raw side stays the full update of every agent, while ours steers the
// far idle NPCs (low_detail of them at the end) with the crowd's cheaper low
// detail: its crowd work alone is then below the raw figure.
// Goals: ours within 1.3x of raw at 50, 200 and 800 agents, the cost per NPC
// at 800 within 1.5x of that at 25, and at 800 a median frame of at most
// 6 ms and a 99th percentile of at most 9 ms.
void BM_NpcFrameSideBySide(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    NpcScene scene(count);
    if (!scene.mesh) {
        state.SkipWithError("bake failed");
        return;
    }
    dtCrowd* raw = dtAllocCrowd();
    raw->init(count, 0.6f, NavMeshAccess::Detour(*scene.mesh));
    *raw->getEditableFilter(0) = NavMeshAccess::Filter(*scene.mesh);
    {
        // Our presets: divisions, rings and depth from cheap to thorough.
        const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        dtObstacleAvoidanceParams params = *raw->getObstacleAvoidanceParams(0);
        for (int i = 0; i < 4; ++i) {
            params.velBias = 0.5f;
            params.adaptiveDivs = presets[i][0];
            params.adaptiveRings = presets[i][1];
            params.adaptiveDepth = presets[i][2];
            raw->setObstacleAvoidanceParams(i, &params);
        }
    }
    int onMesh = 0;
    for (AI* ai : scene.npcs) {
        NavMeshAgent* a = ai ? ai->agent.get() : nullptr;
        if (!a || !a->isOnNavMesh()) continue;
        ++onMesh;
        dtCrowdAgentParams p{};
        p.radius = a->radius();
        p.height = a->height();
        p.maxAcceleration = a->acceleration();
        p.maxSpeed = a->speed();
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a->avoidance()) - 1);
        const Vector3 at = a->nextPosition();
        const float pos[3] = {at.x, at.y, at.z};
        const int index = raw->addAgent(pos, &p);
        if (index < 0 || !a->hasPath()) continue;
        std::uint64_t ref = 0;
        Vector3 point;
        if (NavMeshAccess::Nearest(*scene.mesh, a->destination(), 2.0f, 2.0f, ref, point)) {
            const float target[3] = {point.x, point.y, point.z};
            raw->requestMoveTarget(index, static_cast<dtPolyRef>(ref), target);
        }
    }
    std::vector<double> ourFrames;
    bench::Comparison c;
    for (auto _ : state) {
        c = bench::Compare(
            60,
            [&] {
                ourFrames.push_back(bench::CpuMicros([&] { scene.Frame(); }));
            },
            [&] { raw->update(1.0f / 60.0f, nullptr); });
    }
    dtFreeCrowd(raw);
    int lowDetail = 0;
    for (AI* ai : scene.npcs) lowDetail += ai && ai->agent && ai->agent->lowDetail() ? 1 : 0;
    state.counters["low_detail"] = lowDetail;
    bench::Report(state, c);
    state.counters["npcs_on_mesh"] = onMesh;
    state.counters["ours_per_npc_us"] = c.ours.median / std::max(1, count);
    state.counters["ours_p99_us"] = bench::Percentile(ourFrames, 99);
}
BENCHMARK(BM_NpcFrameSideBySide)
    ->ArgName("npcs")
    ->Arg(25)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fps

BENCHMARK_MAIN();
