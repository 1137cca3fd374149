// Frame times of a real headless match: the game's own scenes (splash, main
// menu pressed through to campaign level 9, the Gameplay scene with its HUD,
// player rig, squad and enemies), the player standing at his start and made
// invulnerable so the match goes on, and the level's enemies thinned or
// topped up (copies of its soldier patrolling three random points of the
// nav mesh) to 1, 25, 100, 200, 400 or 800. After 3 s to settle, 600 frames
// of 1/60 s are timed one by one: median, 99th percentile and worst frame,
// with the load average beside them. The goal for 800 enemies: median at
// most 6 ms and 99th percentile at most 9 ms; for one enemy, a 99th
// percentile at most twice the median (no periodic spike).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "../SideBySide.h"
#include "ai/AI.h"
#include "ai/EnemyTemplate.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "kit/PatrolRoute.h"
#include "levels/GameScenes.h"
#include "levels/LevelLibrary.h"
#include "levels/ScriptedMatch.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/ui/UI.h"
#include "player/FPSPlayer.h"

namespace fps {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr GameMode kMode = GameMode::compaign;
constexpr int kLevel = 9;

// Runs the game from the splash to the first frame of the Gameplay scene
// with the player in it; false when it never gets there.
bool EnterMatch(Engine& engine, ManualClock& clock) {
    engine.LoadSceneNow(static_cast<int>(Scenes::Splash));
    const auto presses = MenuPresses(kMode, kLevel);
    std::size_t next = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        clock.Advance(kFrame);
        engine.Frame();
        const auto scene = static_cast<Scenes>(engine.activeSceneIndex());
        if (scene == Scenes::Mainmenu && next < presses.size()) {
            if (PressButton(presses[next].first, presses[next].second.c_str())) ++next;
        } else if (scene == Scenes::Gameplay && FPSPlayer::instance()) {
            return true;
        }
    }
    return false;
}

void BM_MatchFrameTimes(benchmark::State& state) {
    const int wanted = static_cast<int>(state.range(0));
    Debug::SetEcho(false);
    ManualClock clock;
    Engine engine(&clock);
    Random::InitState(1);
    GameSceneConfig config;
    config.contentDir = DefaultContentDir();
    config.splash.timeToLoad = 1;
    config.menu.selection = MatchSelection{kMode, kLevel};
    config.enemyTemplates = LoadEnemyPrefabs(config.contentDir);
    RegisterGameScenes(engine, config);
    std::optional<UiSystem> ui;
    if (!UiSystem::Current()) ui.emplace(engine);
    for (int i = 0; i <= kLevel; ++i) PlayerPrefs::SetInt(DataController::LevelUnlockedKey(static_cast<int>(kMode), i), 1);
    if (!EnterMatch(engine, clock)) {
        state.SkipWithError("the Gameplay scene did not come up");
        return;
    }
    FPSPlayer::instance()->invulnerable = true;
    // The chosen level comes up (and bakes or loads its nav mesh) over the
    // first frames of the scene.
    for (int i = 0; i < 120; ++i) {
        clock.Advance(kFrame);
        engine.Frame();
    }

    // The level's own enemies (the squad's friends stay), thinned or topped up.
    std::vector<AI*> enemies;
    for (AI* ai : FindObjectsOfType<AI>())
        if (ai->factionNum != 1) enemies.push_back(ai);
    for (std::size_t i = static_cast<std::size_t>(std::max(wanted, 0)); i < enemies.size(); ++i)
        Destroy(enemies[i]->gameObject());
    const auto soldier = config.enemyTemplates.find("soldier");
    const NavMesh* mesh = NavigationSystem::Current()->navMesh();
    if (soldier == config.enemyTemplates.end() || !mesh) {
        state.SkipWithError(soldier == config.enemyTemplates.end() ? "no soldier template" : "no nav mesh");
        return;
    }
    RandomGenerator rng(2026);
    for (int i = static_cast<int>(enemies.size()); i < wanted; ++i) {
        std::vector<Vector3> route;
        for (int k = 0; k < 3; ++k)
            if (const std::optional<Vector3> at = mesh->RandomPoint(rng)) route.push_back(*at);
        if (route.empty()) continue;
        GameObject* go = Instantiate(soldier->second, route[0], Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0));
        if (AI* ai = go ? go->GetComponent<AI>() : nullptr) ai->waypointGroup = PatrolRoute::Create("Route", route);
    }
    for (int i = 0; i < 180; ++i) {
        clock.Advance(kFrame);
        engine.Frame();
    }

    // Wall time per frame, and the thread's CPU time per frame beside it: on
    // a shared machine a frame whose wall time is far above its CPU time was
    // preempted, not slow.
    std::vector<double> ms, cpuMs;
    const double loadBefore = bench::LoadAverage();
    for (auto _ : state) {
        ms.clear();
        cpuMs.clear();
        for (int i = 0; i < 600; ++i) {
            clock.Advance(kFrame);
            const double cpu0 = bench::ThreadCpuMicros();
            ms.push_back(bench::TimeMicros([&] { engine.Frame(); }) / 1000.0);
            cpuMs.push_back((bench::ThreadCpuMicros() - cpu0) / 1000.0);
        }
    }
    const bench::Spread s = bench::Summarize(ms);
    const bench::Spread cpu = bench::Summarize(cpuMs);
    // MATCH_TRACE=1 lists the frames above twice the median, to tell a
    // periodic spike (evenly spaced) from a busy machine (scattered).
    if (std::getenv("MATCH_TRACE"))
        for (std::size_t i = 0; i < cpuMs.size(); ++i)
            if (cpuMs[i] > 2 * cpu.median) std::fprintf(stderr, "frame %zu: %.3f ms\n", i, cpuMs[i]);
    state.counters["cpu_median_ms"] = cpu.median;
    state.counters["cpu_p99_ms"] = bench::Percentile(cpuMs, 99);
    state.counters["cpu_max_ms"] = cpu.max;
    int live = 0, onMesh = 0;
    for (AI* ai : FindObjectsOfType<AI>()) {
        if (ai->factionNum == 1) continue;
        ++live;
        onMesh += ai->agent && ai->agent->isOnNavMesh() ? 1 : 0;
    }
    state.counters["median_ms"] = s.median;
    state.counters["p99_ms"] = bench::Percentile(ms, 99);
    state.counters["max_ms"] = s.max;
    state.counters["p99_over_median"] = s.median > 0 ? bench::Percentile(ms, 99) / s.median : 0;
    state.counters["enemies"] = live;
    state.counters["on_mesh"] = onMesh;
    state.counters["load"] = std::max(loadBefore, bench::LoadAverage());
    state.counters["in_game"] = GameController::gameStatus() == GameStatus::INGAME ? 1 : 0;
    state.counters["time_scale"] = Time::timeScale();
}
BENCHMARK(BM_MatchFrameTimes)
    ->ArgName("enemies")
    ->Arg(1)
    ->Arg(25)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fps

BENCHMARK_MAIN();
