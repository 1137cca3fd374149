// weapon_pictures [content folder]: draws each weapon's own model from the
// side in a hidden window (it needs a display: run it under xvfb-run) and
// keeps the picture the armory's cards and its preview show,
// <content>/thumbnails/weapons/weapon<index>.png (512 x 192, transparent
// around the weapon). The weapon's index comes from its file in
// content/weapons, its model from content/models/weapons/<the same name>.glb.
// scripts/make-thumbnails builds and runs it.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/WeaponFile.h"
#include "menus/LevelThumbnail.h"
#include "platform/engine/Content.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlesRenderer.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedModel.h"
#include "platform/render/Window.h"
#include "platform/ui/Screen.h"

namespace fps {
namespace {

constexpr int kWindowWidth = 1024, kWindowHeight = 512;
// The armory card's colour, so the picture's soft edges blend into the card.
const Color kBackdrop{0.16f, 0.19f, 0.22f, 1};

// The weapon's pixels: everything that is not the backdrop, cut out with a
// margin and shrunk into the picture; the backdrop becomes transparent.
Image CutOut(const Image& shot) {
    const Color32 bg(static_cast<uint8_t>(kBackdrop.r * 255 + 0.5f), static_cast<uint8_t>(kBackdrop.g * 255 + 0.5f),
                     static_cast<uint8_t>(kBackdrop.b * 255 + 0.5f), 255);
    auto differs = [&](Color32 c) {
        return std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 6;
    };
    int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!differs(shot.At(x, y))) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    Image out(kWeaponPictureWidth, kWeaponPictureHeight, Color32(0, 0, 0, 0));
    if (x1 < x0) return out;
    // Keep the weapon's own proportions inside the picture, centred.
    const float scale = std::min(0.92f * kWeaponPictureWidth / static_cast<float>(x1 - x0 + 1),
                                 0.86f * kWeaponPictureHeight / static_cast<float>(y1 - y0 + 1));
    const int w = std::max(1, static_cast<int>((x1 - x0 + 1) * scale)), h = std::max(1, static_cast<int>((y1 - y0 + 1) * scale));
    Image crop(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Color32 c = shot.At(x, y);
            // Backdrop pixels turn clear; the soft edge keeps part of its cover.
            const int d = std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b);
            c.a = static_cast<uint8_t>(std::clamp(d * 8, 0, 255));
            crop.Set(x - x0, y - y0, c);
        }
    }
    const Image small = Resized(crop, w, h);
    const int ox = (kWeaponPictureWidth - w) / 2, oy = (kWeaponPictureHeight - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.Set(ox + x, oy + y, small.At(x, y));
    return out;
}

}  // namespace
}  // namespace fps

int main(int argc, char** argv) {
    using namespace fps;
    const std::filesystem::path content = argc > 1 ? std::filesystem::path(argv[1]) : ContentPath();
    Screen::SetCurrentResolution(kWindowWidth, kWindowHeight);
    WindowSettings ws;
    ws.width = kWindowWidth;
    ws.height = kWindowHeight;
    ws.hidden = true;
    ws.vsync = false;
    ws.highDpi = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(ws, &error);
    std::unique_ptr<GlesRenderer> gles = window ? GlesRenderer::Create(*window, &error) : nullptr;
    if (!gles) {
        std::fprintf(stderr, "weapon_pictures needs a display (run it under xvfb-run): %s\n", error.c_str());
        return 2;
    }
    ModelLibrary::SetModelsFolder(content / "models");

    int failures = 0, written = 0;
    for (const std::filesystem::path& file : ListContentFiles(content / "weapons", ".json")) {
        const WeaponLoadResult weapon = LoadWeaponFile(file);
        if (!weapon.ok()) {
            std::fprintf(stderr, "%s: skipped (the weapon file does not load)\n", file.string().c_str());
            continue;
        }
        const std::string modelName = "weapons/" + weapon.weapon.model + ".glb";
        std::shared_ptr<const ModelAsset> model = ModelLibrary::Get(modelName);
        if (!model) {
            std::fprintf(stderr, "%s: %s\n", modelName.c_str(), ModelLibrary::LastError(modelName).c_str());
            ++failures;
            continue;
        }
        Engine engine;
        engine.MakeCurrent();
        RenderSystem& render = engine.Service<RenderSystem>();
        render.SetRenderer(gles.get());
        GraphicsSettings gfx;
        gfx.quality = GraphicsQuality::High;
        render.SetSettings(gfx);
        engine.RegisterScene(0, "Studio", [&] {
            GameObject* sun = GameObject::Create("Sun");
            auto* light = sun->AddComponent<Light>();
            light->intensity = 1.15f;
            light->shadows = LightShadows::None;
            sun->transform()->setRotation(Quaternion::Euler(35, -120, 0));
            auto* env = GameObject::Create("Environment")->AddComponent<RenderEnvironment>();
            env->ambient.skyColor = Color(0.72f, 0.76f, 0.82f, 1);
            env->ambient.groundColor = Color(0.35f, 0.33f, 0.3f, 1);
            env->ambient.intensity = 0.9f;
            env->fog.enabled = false;
            GameObject* gun = GameObject::Create("Weapon");
            gun->AddComponent<SkinnedModel>(model);
            // From the weapon's right side, barrel to the right, a little from above.
            GameObject* cam = GameObject::Create("Camera");
            cam->transform()->setPosition(Vector3(2.6f, 0.55f, 0.2f));
            cam->transform()->setRotation(Quaternion::LookRotation(Vector3(-2.6f, -0.55f, 0.0f)));
            auto* c = cam->AddComponent<Camera>();
            c->fieldOfView = 28;
            c->nearClipPlane = 0.05f;
            c->farClipPlane = 50;
            c->clearFlags = ClearFlags::SolidColor;
            c->backgroundColor = kBackdrop;
        });
        engine.LoadSceneNow(0);
        Image shot;
        for (int frame = 0; frame < 3; ++frame) engine.Frame();
        if (!gles->ReadPixels(shot)) {
            std::fprintf(stderr, "%s: no picture\n", modelName.c_str());
            ++failures;
            continue;
        }
        const std::filesystem::path out = WeaponPicturePath(content, weapon.weapon.index);
        std::filesystem::create_directories(out.parent_path());
        if (!WritePng(CutOut(shot), out.string(), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", out.string().c_str());
        ++written;
        render.SetRenderer(nullptr);
    }
    return failures == 0 && written > 0 ? 0 : 1;
}
