// A skinned model drawn for real under Xvfb: the GPU's skinning puts the
// pixels where the pose says (a quad at rest beside one whose top joint has
// turned). Skipped without a display.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/GlesWindowFixture.h"
#include "platform/render/GltfFixture.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/SkinnedModel.h"

namespace fps {
namespace {

constexpr int kW = 640, kH = 360;

class SkinnedWindow : public test::GlesWindowFixture {
protected:
    void SetUp() override { OpenWindow(kW, kH); }
};

TEST_F(SkinnedWindow, WindowSkinnedVerticesLandWhereTheirJointsPutThem) {
    // Looking back along -Z at the quads' fronts (they face +Z).
    Camera* cam = MakeCamera({0, 1, 6}, {0, 180, 0});
    cam->fieldOfView = 50;
    auto* sunGo = GameObject::Create("Sun");
    Light* sun = sunGo->AddComponent<Light>();
    GameObject::Create("Environment")->AddComponent<RenderEnvironment>()->ApplyLook(EnvironmentLook::DustyDay, sun);
    sun->transform()->setRotation(Quaternion::LookRotation(Vector3(0.2f, -0.5f, -1.0f)));

    const std::vector<uint8_t> bytes = test::ToGlb(test::SkinnedQuadModel());
    ModelLoad load = LoadModelFromMemory(bytes.data(), bytes.size(), "quad.glb");
    ASSERT_TRUE(load.ok()) << load.error;
    auto make = [&](float x, float t) {
        GameObject* go = GameObject::Create("Quad");
        go->transform()->setPosition({x, 0, 0});
        auto* m = go->AddComponent<SkinnedModel>(load.model);
        m->Play("idle", t);
        return m;
    };
    make(-1.5f, 0.0f);      // at rest: x -2.5 .. -1.5, y 0 .. 2
    make(1.5f, 0.999999f);  // the top edge swung out to x = 2.5
    Frame();
    Image img;
    ASSERT_TRUE(gles->ReadPixels(img));
    WritePng(img, std::string(FPS_RENDER_TEST_OUTPUT) + "/window_skinned.png");
    window->SwapBuffers();

    auto pixel = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return img.At(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
    };
    auto green = [](Color32 c) { return c.g > c.r + 40 && c.g > c.b + 40; };
    EXPECT_TRUE(green(pixel({-2.0f, 1.5f, 0}))) << "the resting quad's top half";
    EXPECT_TRUE(green(pixel({-2.0f, 0.5f, 0}))) << "the resting quad's bottom half";
    EXPECT_TRUE(green(pixel({2.2f, 1.2f, 0}))) << "where the turned joint took the top";
    EXPECT_FALSE(green(pixel({0.7f, 1.8f, 0}))) << "where the top was at rest";
    EXPECT_EQ(render->counters().drawCalls, 2 + 1 + render->counters().shadowDrawCalls);  // two skins, the sky
}

TEST_F(SkinnedWindow, WindowTheModelsTextureIsDrawnAtItsTextureCoordinates) {
    Camera* cam = MakeCamera({0, 1, 4}, {0, 180, 0});
    cam->clearFlags = ClearFlags::SolidColor;
    cam->backgroundColor = Color::black;
    cam->fieldOfView = 50;
    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->setRotation(Quaternion::LookRotation(Vector3(0, -0.3f, -1.0f)));
    // Top row white, bottom row dark blue: the quad's bottom (uv v = 0) shows the top row.
    Image albedo(2, 2, Color32(20, 20, 160, 255));
    albedo.Set(0, 0, Color32(255, 255, 255, 255));
    albedo.Set(1, 0, Color32(255, 255, 255, 255));
    const std::vector<uint8_t> bytes = test::ToGlb(test::SkinnedQuadModel(albedo));
    ModelLoad load = LoadModelFromMemory(bytes.data(), bytes.size(), "quad.glb");
    ASSERT_TRUE(load.ok()) << load.error;
    GameObject* go = GameObject::Create("Quad");
    go->transform()->setPosition({0.5f, 0, 0});
    go->AddComponent<SkinnedModel>(load.model)->Play("idle", 0.0f);
    Frame();
    Image img;
    ASSERT_TRUE(gles->ReadPixels(img));
    WritePng(img, std::string(FPS_RENDER_TEST_OUTPUT) + "/window_skinned_texture.png");
    window->SwapBuffers();
    EXPECT_EQ(gles->textureCount(), 1);
    auto pixel = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return img.At(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
    };
    const Color32 bottom = pixel({0, 0.2f, 0}), top = pixel({0, 1.8f, 0});
    // The factor (1, 0.5, 1) tints the white magenta; the blue stays blue.
    EXPECT_GT(bottom.r, bottom.g + 40) << "the image's top row, tinted";
    EXPECT_GT(top.b, top.r + 40) << "the image's bottom row";
    EXPECT_GT(Luminance(bottom), Luminance(top) + 30);
}

}  // namespace
}  // namespace fps
