// One frame of a busy scene: 10,000 active components with per-frame work and
// 1,000 routines waiting on game time. Goal: under 1 ms a frame on one core.
// Then the same number of behaviours as a match holds them, in enemy
// hierarchies five objects deep, most of them without per-frame calls.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Scene.h"

namespace fps {
namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;

protected:
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

class Waiter : public Behaviour {
public:
    Routine Loop(float period) {
        while (true) co_await Seconds{period};
    }
};

// One frame that starts everything, then the timed frames.
void RunFrames(benchmark::State& state, Engine& engine, ManualClock& clock) {
    clock.Advance(1.0 / 60);
    engine.Frame();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.Frame();
    }
}

void BM_Frame10kComponents1kRoutines(benchmark::State& state) {
    ManualClock clock;
    Engine engine(&clock);
    for (int i = 0; i < 10000; ++i) {
        GameObject::Create("Spinner")->AddComponent<Spinner>();
    }
    for (int i = 0; i < 1000; ++i) {
        auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
        // Spread the wake-ups so a few routines resume every frame.
        w->StartRoutine(w->Loop(0.3f + 0.001f * static_cast<float>(i)));
    }
    RunFrames(state, engine, clock);
    state.counters["components"] = engine.componentCount();
    state.counters["routines"] = engine.routineCount();
    state.SetLabel("per frame");
}
BENCHMARK(BM_Frame10kComponents1kRoutines)->Unit(benchmark::kMicrosecond);

// A behaviour with no per-frame call (a hitbox, a part's data): it should
// cost a frame nothing.
class Passive : public Behaviour {
public:
    int hits = 0;
};

class Follower : public Behaviour {
public:
    float t = 0;

protected:
    void LateUpdate() override { t += Time::deltaTime(); }
};

// About 10,000 behaviours the way a match holds them: 1,500 enemies, each a root
// with a chain of `depth` objects under it (a model's bones), six behaviours
// spread over the chain of which two have an Update, one a LateUpdate and
// three no per-frame call at all. With the same behaviours at depth 1 and 5,
// a frame should cost the same.
void BM_FrameEnemyHierarchies(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    ManualClock clock;
    Engine engine(&clock);
    for (int e = 0; e < 1500; ++e) {
        GameObject* root = GameObject::Create("Enemy");
        std::vector<GameObject*> chain{root};
        for (int d = 1; d < depth; ++d) chain.push_back(GameObject::Create("Bone", chain.back()->transform()));
        const auto at = [&](int i) { return chain[static_cast<size_t>(i * (depth - 1) / 5)]; };
        at(0)->AddComponent<Spinner>();
        at(1)->AddComponent<Passive>();
        at(2)->AddComponent<Follower>();
        at(3)->AddComponent<Passive>();
        at(4)->AddComponent<Spinner>();
        at(5)->AddComponent<Passive>();
    }
    for (int i = 0; i < 1000; ++i) {
        // The rest of the scene: props and level pieces, most without per-frame work.
        GameObject* go = GameObject::Create("Prop");
        go->AddComponent<Passive>();
        if (i % 4 == 0) go->AddComponent<Spinner>();
    }
    RunFrames(state, engine, clock);
    state.counters["components"] = engine.componentCount();
    state.counters["objects"] = engine.objectCount();
    state.SetLabel("per frame");
}
BENCHMARK(BM_FrameEnemyHierarchies)->ArgName("depth")->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps

BENCHMARK_MAIN();
