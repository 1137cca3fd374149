// One frame of a busy scene: 10,000 active components with per-frame work and
// 1,000 routines waiting on game time. Goal: under 1 ms a frame on one core.

#include <benchmark/benchmark.h>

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
    clock.Advance(1.0 / 60);
    engine.Frame();  // starts everything
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.Frame();
    }
    state.counters["components"] = engine.componentCount();
    state.counters["routines"] = engine.routineCount();
    state.SetLabel("per frame");
}
BENCHMARK(BM_Frame10kComponents1kRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps

BENCHMARK_MAIN();
