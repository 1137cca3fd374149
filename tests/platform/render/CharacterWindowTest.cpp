// The procedural characters drawn for real under Xvfb: each faction reads by
// colour where its chest is on screen. Skipped without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/GlesWindowFixture.h"

namespace fps {
namespace {

constexpr int kW = 640, kH = 360;

class CharacterWindow : public test::GlesWindowFixture {
protected:
    // OpenWindow skips or fails from inside its own body, which only returns to here. gtest then
    // leaves out the test body, so the test can use gles and window without checking them.
    void SetUp() override {
        OpenWindow(kW, kH);
    }
};

TEST_F(CharacterWindow, WindowFactionsReadApartByColour) {
    Camera* cam = MakeCamera({0, 1.3f, -3.2f}, {4, 0, 0});
    cam->fieldOfView = 50;
    auto* sunGo = GameObject::Create("Sun");
    Light* sun = sunGo->AddComponent<Light>();
    // The sun is turned after this call, so the direction set below is the one in force when the
    // frame is drawn, whatever the look does to the light.
    GameObject::Create("Environment")->AddComponent<RenderEnvironment>()->ApplyLook(EnvironmentLook::DustyDay, sun);
    // Light from behind the camera so each chest faces the sun.
    sun->transform()->setRotation(Quaternion::LookRotation(Vector3(0.2f, -0.5f, 1.0f)));
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshFilter>(MeshDesc::Box({20, 0.1f, 20}));
    // A slab 0.1 thick centred at -0.05 has its top at y = 0, the height at which the characters
    // are placed.
    floor->transform()->setPosition({0, -0.05f, 3});
    floor->AddComponent<MeshRenderer>(Material{Color32(150, 140, 120, 255)});

    struct Who {
        CharacterFaction faction;
        float x;
        CharacterModel* model = nullptr;
    };
    Who who[3] = {{CharacterFaction::Enemy, -1.1f}, {CharacterFaction::Friend, 0}, {CharacterFaction::Zombie, 1.1f}};
    for (Who& w : who) {
        w.model = MakeCharacter(w.faction, {w.x, 0, 0}, 180);  // facing the camera
        w.model->SetPose(PoseForState(PoseKind::Idle, 0, w.model->style().pose));
    }
    Frame();
    Image img;
    // Read before SwapBuffers, because the back buffer's contents are undefined once it has been
    // swapped.
    ASSERT_TRUE(gles->ReadPixels(img));
    WritePng(img, std::string(FPS_RENDER_TEST_OUTPUT) + "/window_characters.png");
    window->SwapBuffers();

    // Share of the pixels around each character whose colour reads as its faction's.
    auto share = [&](const Who& w, auto reads) {
        Vector3 a = cam->WorldToScreenPoint({w.x - 0.3f, 0.2f, 0});
        Vector3 b = cam->WorldToScreenPoint({w.x + 0.3f, 1.5f, 0});
        int hits = 0, all = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                // Screen points count y from the bottom while image rows count from the top, so y
                // = 0 reads row 359.
                Color32 c = img.At(x, kH - 1 - y);
                hits += reads(c) ? 1 : 0;
                ++all;
            }
        }
        // An empty rectangle gives 0, which fails the 0.15 checks below instead of dividing by
        // zero.
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
    };
    auto ochre = [](Color32 c) { return c.r > c.b + 60 && c.g > c.b + 20; };
    auto blue = [](Color32 c) { return c.b > c.r + 50 && c.b > c.g + 30; };
    auto green = [](Color32 c) { return c.g > c.r + 8 && c.g > c.b + 15; };
    EXPECT_GT(share(who[0], ochre), 0.15f) << "enemies are ochre";
    EXPECT_GT(share(who[1], blue), 0.15f) << "friends are blue";
    EXPECT_GT(share(who[2], green), 0.15f) << "zombies are grey-green";
    EXPECT_LT(share(who[0], blue) + share(who[0], green), 0.02f);
    EXPECT_LT(share(who[1], ochre) + share(who[1], green), 0.02f);
    EXPECT_LT(share(who[2], ochre) + share(who[2], blue), 0.02f);
    // The limit leaves room for one camera draw and one shadow draw per cached mesh, plus the sky:
    // 8 cached meshes would allow 17 draws.
    EXPECT_LE(render->counters().drawCalls, 2 * render->cachedMeshCount() + 1);
}

}  // namespace
}  // namespace fps
