// One frame of a level as the game builds it from components: a floor and
// 100 crates (mesh renderers), 50 mannequins of three factions walking
// (character models, a gun each), a sun with its shadow map, fog, a muzzle
// flash, and the HUD drawn over it with the UI renderer, at 1280 x 720.
// Run under Xvfb for the GLES figures:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/bench/render/bench_render --benchmark_filter=Scene

#include "BenchWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/GlesRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UI.h"
#include "platform/ui/draw/UiDrawSystem.h"
#include "platform/ui/draw/UiFonts.h"
#include "platform/ui/draw/UiRenderer.h"

namespace fps {
namespace {

// Builds a level out of scene objects and times whole engine frames over it, once drawn through
// GLES and once without a renderer. BuildLevel takes no engine, so both benchmarks create one
// first and call it between BeginBuild and EndBuild. After that, a frame is a step of the manual
// clock followed by Engine::Frame, and the results are read back from the render system's
// counters. The windowed run lends its renderers to the engine's systems as raw pointers, which
// fixes the order of teardown.
void BuildLevel() {
    // The look has already been applied when the environment is returned, so this 40 overrides
    // whatever shadow distance the look left.
    BuildBenchView({0, 1.7f, -12}, 8)->shadowDistance = 40;

    Material ground{Color32(190, 170, 130, 255)};
    ground.pattern = TexturePattern::Checker;
    ground.patternScale = 0.25f;
    ground.patternContrast = 0.1f;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->setPosition({0, -0.5f, 20});
    floor->AddComponent<MeshFilter>(MeshDesc::Box({200, 1, 200}));
    floor->AddComponent<MeshRenderer>(ground)->castShadows = false;

    const TexturePattern patterns[3] = {TexturePattern::Noise, TexturePattern::Stripes, TexturePattern::None};
    for (int b = 0; b < 100; ++b) {
        // For b = 57 the column is 7 and the row 5, so x = 23 and z = 37, and the crate stands at
        // (27, 41) after the 4 is added. Its size is 1, and a height of s / 2 rests it on the
        // floor.
        float x = static_cast<float>(b % 10) * 9 - 40, z = static_cast<float>(b / 10) * 9 - 8;
        float s = 1.0f + static_cast<float>(b % 3);
        GameObject* crate = GameObject::Create("Crate");
        crate->transform()->SetPositionAndRotation({x + 4, s * 0.5f, z + 4}, Quaternion::Euler(0, static_cast<float>(b * 17), 0));
        crate->transform()->setLocalScale({s, s, s});
        crate->AddComponent<MeshFilter>(MeshDesc::Box());
        // Every crate gets a Material of its own, but only three distinct values occur, since
        // colour and pattern both follow b % 3.
        Material m{Color32(static_cast<uint8_t>(150 - (b % 3) * 20), 130, 100, 255)};
        m.pattern = patterns[b % 3];
        crate->AddComponent<MeshRenderer>(m);
    }

    const CharacterFaction factions[3] = {CharacterFaction::Enemy, CharacterFaction::Friend, CharacterFaction::Zombie};
    for (int c = 0; c < 50; ++c) {
        float x = static_cast<float>(c % 10) * 6 - 27, z = static_cast<float>(c / 10) * 7;
        GameObject* go = GameObject::Create("Character");
        go->transform()->SetPositionAndRotation({x, 0, z}, Quaternion::Euler(0, static_cast<float>(c * 31), 0));
        auto* model = go->AddComponent<CharacterModel>(factions[c % 3]);
        // Odd characters walk and even ones aim, with a second argument from 1.0 to 1.4 in five
        // steps, so they do not all move in unison. Character 7 walks with 1.2.
        model->PlayPose(c % 2 ? PoseKind::Walk : PoseKind::Aim, 1.0f + 0.1f * static_cast<float>(c % 5));
    }

    GameObject* flash = GameObject::Create("Muzzle");
    flash->transform()->setPosition({0, 1.4f, 4});
    ParticleSettings s = MuzzleFlashParticles();
    // Looping keeps the flash emitting for the whole run, so late frames carry the same kind of
    // particle work as early ones.
    s.looping = true;
    s.emissionRate = 120;
    flash->AddComponent<ParticleSystem>(s);

    // The HUD: clock, enemy count and a message, outlined, on a scaling canvas.
    GameObject* hud = GameObject::Create("HUD");
    hud->AddComponent<RectTransform>();
    Canvas* canvas = hud->AddComponent<Canvas>();
    auto label = [&](const char* text, Vector2 anchor, Vector2 pos, int size) {
        GameObject* go = GameObject::Create("Label", canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        // Equal anchors pin the label to a single point of the canvas, which makes the 600 x 60
        // below its full size rather than an addition to a stretched one.
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = {600, 60};
        auto* t = go->AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->color = Color::white;
        t->outline = true;
        t->outlineWidth = 2;
        t->alignment = TextAnchor::MiddleCenter;
    };
    label("01:15", {0.5f, 1}, {0, -40}, 40);
    // The colour tag covers only the 12, so this label also exercises rich text. Its anchor is the
    // top right corner, with the offset pulling it inward.
    label("<color=#ff4040>12</color> / 30", {1, 1}, {-200, -40}, 34);
    label("Enemy reinforcements incoming", {0.5f, 1}, {0, -100}, 26);
}

// With 6 samples this returns index 3, the upper of the two middle ones. The anonymous namespace
// keeps it from clashing with the function of the same name in RenderBench.cpp.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SceneFrameGles(benchmark::State& state) {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlesRenderer> gles;
    if (!OpenBenchWindow(state, window, gles)) return;
    std::string error;
    UiFonts fonts;
    std::unique_ptr<UiRenderer> ui = gles ? UiRenderer::Create(*window, fonts, &error) : nullptr;
    if (!ui) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Screen is static state that outlives a benchmark, so it is reset before use and again at the
    // end, and set here to the window's size.
    Screen::ResetForTests();
    Screen::SetResolution(1280, 720, false);
    {
        // This scope makes the engine and its systems go away before the renderers they point to
        // are reset below.
        ManualClock clock;
        Engine engine(&clock);
        RenderSystem& render = engine.Service<RenderSystem>();
        render.SetRenderer(gles.get());
        UiSystem uiSystem(engine);
        UiDrawSystem draw(engine, fonts, ui.get());
        engine.BeginBuild();
        BuildLevel();
        engine.EndBuild();
        // Filled by the callback, which runs only after timed frames and outside their timing, so
        // it gets one entry for each entry in frameMs.
        std::vector<double> gatherMs;
        const std::vector<double> frameMs = TimeEngineFrames(
            state, clock, engine, *gles, *window, [&] { gatherMs.push_back(render.counters().gatherMs); });
        // Apart from the medians, the counters reported below describe the last frame only.
        const RenderCounters& c = render.counters();
        state.counters["draw_calls"] = c.drawCalls;
        state.counters["shadow_draws"] = c.shadowDrawCalls;
        state.counters["instances"] = c.instances;
        state.counters["triangles"] = static_cast<double>(c.triangles);
        state.counters["ui_items"] = static_cast<double>(ui->stats().items);
        state.counters["median_frame_ms"] = Median(frameMs);
        state.counters["median_gather_ms"] = Median(gatherMs);
        state.SetLabel(window->glRenderer());
    }
    Screen::ResetForTests();
    // Both renderers were created on the window, so it is released last.
    ui.reset();
    gles.reset();
    window.reset();
}
BENCHMARK(BM_SceneFrameGles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The CPU side alone: gathering the components, culling, batching, the UI paint list.
void BM_SceneFrameHeadless(benchmark::State& state) {
    Screen::ResetForTests();
    UiFonts fonts;
    ManualClock clock;
    Engine engine(&clock);
    // No renderer is set on the render system in this benchmark, yet its counters are still read
    // for the results.
    RenderSystem& render = engine.Service<RenderSystem>();
    UiSystem uiSystem(engine);
    // Made without a UiRenderer; the number of UI items comes from its last paint list instead.
    UiDrawSystem draw(engine, fonts);
    engine.BeginBuild();
    BuildLevel();
    engine.EndBuild();
    for (auto _ : state) {
        // Engine time comes from this clock, so it must be stepped before each frame for the
        // animation to advance. There is no warm-up, so the first frame counts in the average.
        clock.Advance(1.0 / 60.0);
        engine.Frame();
        benchmark::DoNotOptimize(render.counters().drawCalls);
    }
    state.counters["draw_calls"] = render.counters().drawCalls;
    state.counters["instances"] = render.counters().instances;
    state.counters["ui_items"] = static_cast<double>(draw.lastList().items.size());
}
BENCHMARK(BM_SceneFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps
