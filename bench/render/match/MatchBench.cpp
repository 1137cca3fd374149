// The game's own windowed match at 1280 x 720, measured (not tested):
//   frame    campaign level 9 on medium quality with N characters stood in
//            view 7 to 20 m ahead (the level's own NPCs, their AI off so every
//            frame draws the same picture; when the level has fewer and the
//            build draws skinned models, soldiers of the shipped model walking
//            in place make up the number): median and 99th percentile of the
//            frame, the CPU time per frame of all the process's threads (the
//            software renderer's work, which a busy machine stretches less than
//            the wall clock) and of the game's own thread (game, driver calls,
//            and a software renderer's vertex work), draw calls (of them the
//            shadow pass's) and triangles over every pass, peak resident
//            memory of the process;
//   startup  process start to the first frame of the main menu, and the
//            splash's own wait beside it.
// --samples N draws with N-sample anti-aliasing (0: none) whatever the
// quality, in builds with the look: what multisampling costs on its own.
// One line of figures per run, so a script can run this program of two
// builds in turn and put their figures side by side (bench/render/compare-look).
// Run under Xvfb for Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench/render/match/bench_window_match --characters 10

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "WindowGame.h"
#include "ai/AI.h"
#include "core/CoreScenes.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "kit/Layers.h"
#include "kit/NpcHealth.h"
#include "levels/GameScenes.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "player/FPSPlayer.h"
#if __has_include("platform/render/SkinnedModel.h")
#include "platform/render/ModelAsset.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedModel.h"
#define FPS_BENCH_SKINNED 1
#endif

namespace {

using namespace fps;
using Clock = std::chrono::steady_clock;

const Clock::time_point kProcessStart = Clock::now();

struct Args {
    std::string what = "frame";
    std::string label = "game";
    int characters = 10;
    int frames = 300;
    int quality = static_cast<int>(GraphicsQuality::Medium);
    int level = 9;  // the campaign's most crowded level: 13 NPCs
    int samples = -1;  // anti-aliasing samples in place of the quality's; -1 keeps the quality's
    std::string picture;  // where to keep the first measured frame (a check of what was measured)
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())) - 1));
    return v[i];
}

/// CPU time, ms: of every thread of this process (the software renderer's
/// too) for RUSAGE_SELF, of the calling thread for RUSAGE_THREAD.
double CpuMs(int who) {
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

/// Peak resident memory of this process, MB (VmHWM).
double PeakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

GameOptions Window(const std::filesystem::path& data) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    return HiddenWindowOptions(data.string());
}

bool GroundUnder(Vector3 at, Vector3& ground) {
    Hit hit;
    if (!Physics::Raycast(at + Vector3(0, 3, 0), Vector3(0, -1, 0), hit, 8, kPlayerShotMask,
                          QueryTriggerInteraction::Ignore))
        return false;
    ground = hit.point;
    return true;
}

/// Spot `i` of `n` in the view: rows of five, 7 m ahead and 3 m further each row.
Vector3 Spot(const Transform& view, int i) {
    Vector3 fwd = view.forward();
    fwd.y = 0;
    fwd = fwd.normalized();
    const Vector3 right(fwd.z, 0, -fwd.x);
    // Every other row half a place across, so no one stands behind another.
    const float across = static_cast<float>(i % 5 - 2) * 1.6f + (i / 5 % 2 ? 0.8f : 0.0f);
    const float ahead = 7.0f + 3.0f * static_cast<float>(i / 5);
    return view.position() + fwd * ahead + right * (across * (ahead / 7.0f));
}

int RunFrame(const Args& a) {
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::SetInt(GraphicsSettings::kQualityKey, a.quality);
    GameOptions opt = Window(std::filesystem::temp_directory_path() / ("bench-match-" + a.label));
    opt.splashSeconds = 0;
    opt.autostartMode = static_cast<int>(GameMode::compaign);
    opt.autostartLevel = a.level;

    std::vector<double> frameMs, draws, shadowDraws, triangles;
    double cpuStartMs = 0, cpuEndMs = 0, mainStartMs = 0, mainEndMs = 0;
    int placedNpcs = 0, madeUp = 0, inView = 0, playFrames = 0, frames = 0;
    bool placed = false;
#ifdef FPS_BENCH_SKINNED
    std::vector<Ref<SkinnedModel>> walkers;
#endif
    auto script = [&](WindowFrame& f) {
        if (++frames > 20000) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay) ||
            GameController::gameStatus() != GameStatus::INGAME)
            return true;
        FPSPlayer* player = FPSPlayer::instance();
        Camera* view = Camera::main();
        if (!player || !view || ++playFrames < 30) return true;
        player->invulnerable = true;
#ifdef FPS_BENCH_SKINNED
        if (a.samples >= 0)
            if (RenderSystem* rs = RenderSystem::Find()) rs->renderer().SetAntiAliasing(a.samples);
#endif
        if (!placed) {
            placed = true;
            int i = 0;
            for (AI* ai : FindObjectsOfType<AI>()) {
                if (i >= a.characters) break;
                const NpcHealth* h = ai->CharacterDamageComponent.get();
                if ((h && h->isdead) || !ai->gameObject()->activeInHierarchy()) continue;
                Vector3 ground;
                if (!GroundUnder(Spot(*view->transform(), i), ground)) continue;
                ai->setEnabled(false);
                if (NavMeshAgent* agent = ai->agent.get()) {
                    agent->Warp(ground);
                    agent->setEnabled(false);
                }
                ai->transform()->setPosition(ground);
                ai->transform()->LookAt(Vector3(view->transform()->position().x, ground.y,
                                                view->transform()->position().z));
                ++i;
                ++placedNpcs;
            }
#ifdef FPS_BENCH_SKINNED
            if (auto soldier = ModelLibrary::Get("characters/soldier.glb")) {
                for (; i < a.characters; ++i) {
                    Vector3 ground;
                    if (!GroundUnder(Spot(*view->transform(), i), ground)) continue;
                    GameObject* go = GameObject::Create("BenchWalker");
                    go->transform()->setPosition(ground);
                    go->transform()->LookAt(Vector3(view->transform()->position().x, ground.y,
                                                    view->transform()->position().z));
                    walkers.push_back(go->AddComponent<SkinnedModel>(soldier));
                    ++madeUp;
                }
            }
#endif
            return true;
        }
#ifdef FPS_BENCH_SKINNED
        for (size_t k = 0; k < walkers.size(); ++k) {
            if (SkinnedModel* s = walkers[k].get()) s->Play("walk", std::fmod(Time::time() + 0.13f * k, 1.0f));
        }
#endif
        if (playFrames < 90) return true;  // uploads, shader builds, the poses settle
        if (frameMs.empty()) {
            cpuStartMs = CpuMs(RUSAGE_SELF);
            mainStartMs = CpuMs(RUSAGE_THREAD);
            inView = 0;
            for (AI* ai : FindObjectsOfType<AI>()) {
                const Vector3 v = view->WorldToViewportPoint(ai->transform()->position() + Vector3(0, 1, 0));
                inView += v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
            }
            inView += madeUp;
            if (!a.picture.empty()) {
                Image shot;
                if (f.capture(shot)) WritePng(shot, a.picture);
            }
        }
        frameMs.push_back(f.frameMs);
        cpuEndMs = CpuMs(RUSAGE_SELF);
        mainEndMs = CpuMs(RUSAGE_THREAD);
        draws.push_back(f.render.drawCalls);
        shadowDraws.push_back(f.render.shadowDrawCalls);
        triangles.push_back(static_cast<double>(f.render.triangles));
        return static_cast<int>(frameMs.size()) < a.frames;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    if (rc == kExitNoWindow) {
        std::fprintf(stderr, "bench_window_match: no window: %s\n", why.c_str());
        return rc;
    }
    if (frameMs.empty()) {
        std::fprintf(stderr, "bench_window_match: the match never got under way\n");
        return 1;
    }
    std::printf("%s frame: characters %d (level's %d, made up %d, in view %d) frames %zu median_ms %.2f p99_ms %.2f "
                "cpu_ms %.1f main_ms %.1f draw_calls %.0f (shadow %.0f) triangles %.0f peak_rss_mb %.0f\n",
                a.label.c_str(), placedNpcs + madeUp, placedNpcs, madeUp, inView, frameMs.size(),
                Percentile(frameMs, 0.5), Percentile(frameMs, 0.99),
                frameMs.size() > 1 ? (cpuEndMs - cpuStartMs) / static_cast<double>(frameMs.size() - 1) : 0.0,
                frameMs.size() > 1 ? (mainEndMs - mainStartMs) / static_cast<double>(frameMs.size() - 1) : 0.0,
                Percentile(draws, 0.5), Percentile(shadowDraws, 0.5), Percentile(triangles, 0.5), PeakRssMb());
    return 0;
}

int RunStartup(const Args& a) {
    PlayerPrefs::Install(nullptr);
    GameOptions opt = Window(std::filesystem::temp_directory_path() / ("bench-start-" + a.label));
    double menuMs = -1;
    auto script = [&](WindowFrame&) {
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Mainmenu)) {
            return std::chrono::duration<double>(Clock::now() - kProcessStart).count() < 60;
        }
        menuMs = std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
        return false;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    if (rc == kExitNoWindow) {
        std::fprintf(stderr, "bench_window_match: no window: %s\n", why.c_str());
        return rc;
    }
    if (menuMs < 0) {
        std::fprintf(stderr, "bench_window_match: the main menu never came\n");
        return 1;
    }
    const int splash = SplashSceneOptions{}.timeToLoad;
    std::printf("%s startup: start_to_menu_ms %.0f splash_s %d beyond_splash_ms %.0f peak_rss_mb %.0f\n",
                a.label.c_str(), menuMs, splash, menuMs - 1000.0 * splash, PeakRssMb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (k == "--startup") {
            a.what = "startup";
        } else if (k == "--label") {
            a.label = v, ++i;
        } else if (k == "--characters") {
            a.characters = std::atoi(v), ++i;
        } else if (k == "--frames") {
            a.frames = std::max(10, std::atoi(v)), ++i;
        } else if (k == "--level") {
            a.level = std::clamp(std::atoi(v), 0, 9), ++i;
        } else if (k == "--picture") {
            a.picture = v, ++i;
        } else if (k == "--samples") {
            a.samples = std::clamp(std::atoi(v), 0, 16), ++i;
        } else if (k == "--quality") {
            a.quality = std::clamp(std::atoi(v), 0, 2), ++i;
        } else {
            std::fprintf(stderr,
                         "usage: bench_window_match [--label NAME] [--characters N] [--frames N] [--level 0..9] [--quality 0..2]\n"
                         "                          [--samples N] [--picture FILE.png] | --startup\n");
            return 2;
        }
    }
    return a.what == "startup" ? RunStartup(a) : RunFrame(a);
}
