// One frame of a busy level: 50 jointed characters of 10 parts each, 100
// level boxes and a floor, with sun, fog and the shadow map, at 1280 x 720.
// Run under Xvfb for the GLES figures:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/bench/render/bench_render

#include "BenchWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlesRenderer.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/Window.h"

namespace fps {
namespace {

// Hand-builds one busy frame as draw items and times a renderer on it, with no engine or scene
// objects involved. The constructor creates the meshes and materials on one renderer, and their
// ids go into the items that Fill writes, so a Level is to be drawn by the renderer it was built
// with. Each pass moves the time on, refills the same FrameDesc and hands it to Render. The
// windowed benchmark also steps the sparks, waits for the GPU and swaps; the headless one only
// fills and renders.
struct Level {
    MeshId box, sphere, capsule, cylinder;
    MaterialId factions[3], gun, armband, crates[3], floor;
    ParticleSim sparks;

    explicit Level(Renderer& r) {
        box = r.CreateMesh(MakeBox());
        sphere = r.CreateMesh(MakeSphere(0.5f, 8, 6));
        capsule = r.CreateMesh(MakeCapsule(0.5f, 2, 8, 2));
        cylinder = r.CreateMesh(MakeCylinder(0.5f, 1, 8));
        const Color factionColors[3] = {Color32(200, 150, 60, 255), Color32(60, 90, 180, 255), Color32(110, 130, 100, 255)};
        for (int i = 0; i < 3; ++i) factions[i] = r.CreateMaterial({factionColors[i]});
        gun = r.CreateMaterial({Color32(40, 40, 45, 255)});
        armband = r.CreateMaterial({Color32(180, 30, 30, 255)});
        const TexturePattern patterns[3] = {TexturePattern::Noise, TexturePattern::Stripes, TexturePattern::None};
        for (int i = 0; i < 3; ++i) {
            // Red falls by 20 a step, giving 150, 130 and 110, so the three crate materials differ
            // in colour as well as pattern.
            Material m{Color32(150 - i * 20, 130, 100, 255)};
            m.pattern = patterns[i];
            crates[i] = r.CreateMaterial(m);
        }
        Material f{Color32(190, 170, 130, 255)};
        f.pattern = TexturePattern::Checker;
        f.patternScale = 0.25f;
        f.patternContrast = 0.1f;
        floor = r.CreateMaterial(f);
        ParticleSettings s;
        // At 200 a second living 0.4 s each, about 80 sparks are alive at once, well under the cap
        // of 200.
        s.emissionRate = 200;
        s.lifetime = 0.4f;
        s.startSpeed = 3;
        s.maxParticles = 200;
        sparks.SetSettings(s);
        sparks.SetEmitterPose({0, 1, 10}, Quaternion::Euler(-60, 0, 0));
    }

    // Offset and size are in the body's own frame: the product scales the mesh first, then shifts
    // it, then applies the body's turn and position, so parts stay attached as the character
    // spins.
    static DrawItem Part(MeshId mesh, MaterialId mat, const Matrix4x4& body, Vector3 offset, Vector3 size) {
        DrawItem d;
        d.mesh = mesh;
        d.material = mat;
        d.model = body * Matrix4x4::TRS(offset, Quaternion::identity, size);
        return d;
    }

    // Rebuilt every frame, as the game does from its transforms.
    void Fill(FrameDesc& f, float t) {
        // The same FrameDesc is reused and everything below appends, so without this each frame
        // would add another 601 items (1 floor, 100 boxes, 500 parts) to the last.
        f.Clear();
        RenderCamera cam;
        cam.position = {0, 1.7f, -12};
        cam.rotation = Quaternion::Euler(8, 0, 0);
        cam.fieldOfView = 65;
        cam.farClip = 300;
        f.cameras.push_back(cam);
        f.environment.fog = {true, {0.7f, 0.72f, 0.7f, 1}, 25, 120};
        f.environment.shadows.distance = 40;

        DrawItem ground;
        ground.mesh = box;
        ground.material = floor;
        // The box is 1 thick and centred at -0.5, which puts its top at y = 0, where the boxes and
        // characters stand.
        ground.model = Matrix4x4::TRS({0, -0.5f, 20}, Quaternion::identity, {200, 1, 200});
        ground.castShadows = false;  // nothing lies below a flat floor, so it need not be in the shadow map
        f.items.push_back(ground);
        for (int b = 0; b < 100; ++b) {
            // Ten columns and ten rows, 9 apart: with the 4 added below, b = 0 lands at (-36, -4)
            // and b = 99 at (45, 77).
            float x = static_cast<float>(b % 10) * 9 - 40, z = static_cast<float>(b / 10) * 9 - 8;
            float s = 1.0f + static_cast<float>(b % 3);
            DrawItem d;
            d.mesh = box;
            d.material = crates[b % 3];
            d.model = Matrix4x4::TRS({x + 4, s * 0.5f, z + 4}, Quaternion::Euler(0, static_cast<float>(b * 17), 0),
                                     {s, s, s});
            f.items.push_back(d);
        }
        for (int c = 0; c < 50; ++c) {
            float x = static_cast<float>(c % 10) * 6 - 27, z = static_cast<float>(c / 10) * 7;
            // Bodies turn 40 degrees a second, about 0.67 a frame, so their matrices change every
            // frame; the 31 degree step keeps neighbours from facing alike.
            Matrix4x4 body = Matrix4x4::TRS({x, 0, z}, Quaternion::Euler(0, t * 40 + static_cast<float>(c * 31), 0),
                                            Vector3::one);
            MaterialId m = factions[c % 3];
            f.items.push_back(Part(box, m, body, {0, 1.25f, 0}, {0.5f, 0.7f, 0.3f}));             // torso
            f.items.push_back(Part(sphere, m, body, {0, 1.8f, 0}, {0.3f, 0.3f, 0.3f}));           // head
            f.items.push_back(Part(capsule, m, body, {-0.35f, 1.3f, 0}, {0.15f, 0.3f, 0.15f}));   // arms
            f.items.push_back(Part(capsule, m, body, {0.35f, 1.3f, 0}, {0.15f, 0.3f, 0.15f}));
            f.items.push_back(Part(capsule, m, body, {-0.35f, 0.95f, 0.1f}, {0.13f, 0.25f, 0.13f}));
            f.items.push_back(Part(capsule, m, body, {0.35f, 0.95f, 0.1f}, {0.13f, 0.25f, 0.13f}));
            f.items.push_back(Part(capsule, m, body, {-0.13f, 0.45f, 0}, {0.18f, 0.45f, 0.18f}));  // legs
            f.items.push_back(Part(capsule, m, body, {0.13f, 0.45f, 0}, {0.18f, 0.45f, 0.18f}));
            // Slightly wider than the arm it wraps, 0.17 against 0.15, so it shows outside it.
            f.items.push_back(Part(cylinder, armband, body, {-0.35f, 1.35f, 0}, {0.17f, 0.08f, 0.17f}));
            f.items.push_back(Part(box, gun, body, {0.3f, 1.1f, 0.35f}, {0.08f, 0.12f, 0.6f}));
        }
        // The frame keeps a pointer to this Level's sparks, so the Level must stay alive and in
        // place until the frame is rendered.
        f.particles.push_back({&sparks, 0});
    }
};

// Sorts its own copy, leaving the caller's samples in order. An even count gives the upper middle
// value: 4 samples return index 2.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_LevelFrameGles(benchmark::State& state) {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlesRenderer> renderer;
    if (!OpenBenchWindow(state, window, renderer)) return;
    Level level(*renderer);
    FrameDesc frame;
    float t = 0;
    for (int i = 0; i < 5; ++i) {  // warm up: shader compiles, buffer growth
        level.Fill(frame, t);
        renderer->Render(frame);
        renderer->Finish();
        window->SwapBuffers();
    }
    std::vector<double> frameMs, cpuMs;
    for (auto _ : state) {
        // Timed by hand for each frame because the library's own figure is a mean; the swap is
        // inside the interval here.
        auto start = std::chrono::steady_clock::now();
        t += 1.0f / 60.0f;
        level.sparks.Simulate(1.0f / 60.0f);
        level.Fill(frame, t);
        renderer->Render(frame);
        renderer->Finish();
        window->SwapBuffers();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuMs.push_back(renderer->Stats().cpuMs);
    }
    const FrameStats& s = renderer->Stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["median_frame_ms"] = Median(frameMs);
    state.counters["median_render_cpu_ms"] = Median(cpuMs);
    state.SetLabel(window->glRenderer());
    // The renderer goes before the window whose GL context it uses. The stats reference above
    // points into the renderer, so it must not be read after this.
    renderer.reset();
    window.reset();
}
// Wall time is used because drawing done by the GPU or driver threads does not count as this
// thread's CPU time.
BENCHMARK(BM_LevelFrameGles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The CPU side alone: culling, batching and instance data for the same frame.
void BM_LevelFramePlanHeadless(benchmark::State& state) {
    HeadlessRenderer renderer(1280, 720);
    Level level(renderer);
    FrameDesc frame;
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // Fill is inside the timed loop, so the result includes rebuilding the item list as well
        // as Render.
        level.Fill(frame, t);
        renderer.Render(frame);
        benchmark::DoNotOptimize(renderer.Stats().drawCalls);
    }
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["instances"] = renderer.Stats().instances;
}
BENCHMARK(BM_LevelFramePlanHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps

// Defines main for the whole bench_render program, which also runs the benchmarks registered in
// the other files, so none of them may define it again.
BENCHMARK_MAIN();
