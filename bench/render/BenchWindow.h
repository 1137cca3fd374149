#pragma once
// The hidden 1280 x 720 window and GLES renderer the drawing benchmarks
// measure (Mesa's software renderer under Xvfb): the benchmark is skipped,
// with the reason, when there is no display or no GL.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlesRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Window.h"

namespace fps {

inline bool OpenBenchWindow(benchmark::State& state, std::unique_ptr<Window>& window,
                            std::unique_ptr<GlesRenderer>& gles) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("DISPLAY is not set; run under xvfb-run");
        return false;
    }
    WindowSettings ws;
    ws.width = 1280;
    ws.height = 720;
    ws.hidden = true;
    ws.vsync = false;
    ws.highDpi = false;
    std::string error;
    window = Window::Open(ws, &error);
    gles = window ? GlesRenderer::Create(*window, &error) : nullptr;
    if (!gles) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

/// The view and light a scene benchmark looks through: the main camera
/// (65 degrees, 300 m far) at `at` pitched down `pitch` degrees, and a sun
/// in the dusty-day look. Returns the environment for further tuning.
inline RenderEnvironment* BuildBenchView(Vector3 at, float pitch) {
    GameObject* cam = GameObject::Create("MainCamera");
    cam->setTag(Camera::kMainCameraTag);
    cam->transform()->SetPositionAndRotation(at, Quaternion::Euler(pitch, 0, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 65;
    camera->farClipPlane = 300;
    Light* light = GameObject::Create("Sun")->AddComponent<Light>();
    auto* env = GameObject::Create("Environment")->AddComponent<RenderEnvironment>();
    env->ApplyLook(EnvironmentLook::DustyDay, light);
    return env;
}

/// Five warm-up frames (uploads, shader compiles, buffer growth), then one
/// 1/60 s engine frame per benchmark iteration, waited for on the GPU;
/// `afterFrame` runs after each timed frame. Returns the frames' milliseconds.
inline std::vector<double> TimeEngineFrames(benchmark::State& state, ManualClock& clock, Engine& engine,
                                            GlesRenderer& gles, Window& window,
                                            const std::function<void()>& afterFrame = {}) {
    for (int i = 0; i < 5; ++i) {
        clock.Advance(1.0 / 60.0);
        engine.Frame();
        gles.Finish();
        window.SwapBuffers();
    }
    std::vector<double> frameMs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        clock.Advance(1.0 / 60.0);
        engine.Frame();
        gles.Finish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (afterFrame) afterFrame();
        window.SwapBuffers();
    }
    return frameMs;
}

}  // namespace fps
