// The first-person weapon of the first campaign level in the real window
// (Mesa's GLES under Xvfb) at 1280 x 720 and 2340 x 1080: the arms holding
// the weapon's model at rest, firing and reloading. The weapon model's
// vertices, projected by the camera, must fall in the lower right of the
// view, and the picture must show the weapon there: at rest and reloading
// each picture is taken twice, with the weapon in the hand and, one frame
// later, without it, and the pixels inside its box must differ; firing, the
// flash must be drawn at the muzzle. Screenshots are kept beside the test program
// ("viewweapon_1280x720_rest.png", ...). Skipped without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "camera/CameraControl.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "kit/InputState.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/ModelPose.h"
#include "platform/render/SkinnedModel.h"
#include "player/FPSPlayer.h"
#include "player/ViewWeaponModel.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

struct Resolution {
    int width, height;
};

std::string ResolutionName(const ::testing::TestParamInfo<Resolution>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The weapon model's box in the picture, viewport units ((0, 0) bottom left).
struct ViewBox {
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    float midX() const { return (x0 + x1) * 0.5f; }
    float midY() const { return (y0 + y1) * 0.5f; }
};

// Every vertex of the weapon's model, held in the hand, projected by the camera.
ViewBox Project(const Camera& view, const ModelAsset& gun, const Matrix4x4& hand) {
    std::vector<NodePose> pose;
    std::vector<Matrix4x4> nodes;
    RestPose(gun, pose);
    NodeMatrices(gun, pose, nodes);
    ViewBox box;
    for (size_t n = 0; n < gun.nodes.size(); ++n) {
        if (gun.nodes[n].mesh < 0) continue;
        const Matrix4x4 m = hand * nodes[n];
        for (const Vertex& v : gun.meshes[static_cast<size_t>(gun.nodes[n].mesh)].mesh->vertices) {
            const Vector3 p = view.WorldToViewportPoint(m.MultiplyPoint3x4(v.position));
            box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
            box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
        }
    }
    return box;
}

// Share of the pixels inside `box` that differ between the two pictures.
float ChangedIn(const Image& with, const Image& without, const ViewBox& box) {
    const float w = static_cast<float>(with.width), h = static_cast<float>(with.height);
    const int x0 = static_cast<int>(box.x0 * w), y0 = static_cast<int>((1 - box.y1) * h);
    return ChangedShare(with, without,
                        {x0, y0, static_cast<int>(box.x1 * w) - x0, static_cast<int>((1 - box.y0) * h) - y0});
}

// Near-white pixels within a tenth of the picture's height of a viewport point.
int BrightNear(const Image& img, Vector3 viewport) {
    const int cx = static_cast<int>(viewport.x * img.width), cy = static_cast<int>((1 - viewport.y) * img.height);
    const int r = img.height / 10;
    int bright = 0;
    for (int y = std::max(cy - r, 0); y < std::min(cy + r, img.height); ++y) {
        for (int x = std::max(cx - r, 0); x < std::min(cx + r, img.width); ++x) {
            const Color32 c = img.At(x, y);
            bright += c.r > 235 && c.g > 215 && c.b > 150;
        }
    }
    return bright;
}

SkinnedModel* ViewArms() {
    FPSPlayer* player = FPSPlayer::instance();
    const WeaponInventory* inv = player ? player->PlayerWeaponsComponent.get() : nullptr;
    WeaponController* w = inv ? inv->CurrentWeapon() : nullptr;
    GameObject* model = w ? w->model.get() : nullptr;
    if (!model) return nullptr;
    for (SkinnedModel* s : model->GetComponentsInChildren<SkinnedModel>())
        if (s->gameObject()->name() == "ViewArms") return s;
    return nullptr;
}

class ViewWeaponWindow : public ::testing::TestWithParam<Resolution> {};

TEST_P(ViewWeaponWindow, ArmsHoldTheWeaponLowRightAtRestFiringAndReloading) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    PlayerPrefs::Install(nullptr);
    const Resolution res = GetParam();
    const std::string size = std::to_string(res.width) + "x" + std::to_string(res.height);
    GameOptions opt = HiddenWindow(Output("viewweapon-data-" + size), res.width, res.height);
    opt.autostartMode = static_cast<int>(GameMode::compaign);
    opt.autostartLevel = 0;

    struct Shot {
        const char* name;
        const char* clip;
        Image with, without;
        std::string shownClip;
        Vector3 muzzle;  // viewport point
        ViewBox box;
    };
    Shot shots[] = {{"rest", "idle", {}, {}, {}, {}, {}},
                    {"fire", "fire", {}, {}, {}, {}, {}},
                    {"reload", "reload", {}, {}, {}, {}, {}}};
    int frames = 0, playFrames = 0, next = 0, phaseFrames = 0;
    bool hidden = false;
    auto script = [&](WindowFrame& f) {
        if (++frames > 5000) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay) ||
            GameController::gameStatus() != GameStatus::INGAME)
            return true;
        FPSPlayer* player = FPSPlayer::instance();
        SkinnedModel* arms = ViewArms();
        if (!player || !arms || ++playFrames < 40) return true;
        InputState* in = player->InputComponent.get();
        Shot& s = shots[next];
        if (hidden) {
            // The frame just drawn left the arms out.
            f.capture(s.without);
            WeaponController* w = player->PlayerWeaponsComponent->CurrentWeapon();
            arms->Attach("Weapon.R", ModelLibrary::Get(WeaponModelFile(*w)));
            hidden = false;
            phaseFrames = 0;
            return ++next < 3;
        }
        ++phaseFrames;
        bool ready = false;
        if (next == 0) {
            ready = arms->currentClip() == "idle";
        } else if (next == 1) {
            // A press every few frames fires semi-automatic weapons too.
            if (phaseFrames % 4 == 1) in->TapButton(InputButton::Fire);
            ready = arms->currentClip() == "fire";
        } else {
            if (phaseFrames == 1) in->TapButton(InputButton::Reload);
            // Well into the motion, however slowly the frames come.
            const WeaponController* w = player->PlayerWeaponsComponent->CurrentWeapon();
            const bool into = Time::time() - w->reloadStartTime > w->reloadTime * 0.3f;
            ready = (into || phaseFrames > 12) && arms->currentClip() == "reload";
        }
        if (!ready) return phaseFrames < 400;
        f.capture(s.with);
        s.shownClip = std::string(arms->currentClip());
        const Camera* view = player->CameraControlComponent->mainCameraTransform->GetComponent<Camera>();
        Matrix4x4 hand;
        arms->NodeWorldMatrix("Weapon.R", hand);
        WeaponController* w = player->PlayerWeaponsComponent->CurrentWeapon();
        if (auto gun = ModelLibrary::Get(WeaponModelFile(*w))) s.box = Project(*view, *gun, hand);
        if (const auto* vw = arms->GetComponent<ViewWeaponModel>())
            s.muzzle = view->WorldToViewportPoint(hand.MultiplyPoint3x4(vw->muzzleInWeapon));
        arms->Detach("Weapon.R");
        hidden = true;
        return true;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    for (const Shot& s : shots) {
        const std::string file = "viewweapon_" + size + "_" + s.name + ".png";
        ASSERT_FALSE(s.with.empty() || s.without.empty()) << file << ": never taken";
        KeepPicture(s.with, file, 64);
        EXPECT_EQ(s.shownClip, s.clip) << file;
        std::printf("[ weapon   ] %s: box x %.2f..%.2f, y %.2f..%.2f (from the bottom), muzzle %.2f, %.2f\n",
                    file.c_str(), s.box.x0, s.box.x1, s.box.y0, s.box.y1, s.muzzle.x, s.muzzle.y);
        EXPECT_GT(s.box.midX(), 0.5f) << file << ": the weapon on the right";
        EXPECT_LT(s.box.midY(), 0.5f) << file << ": and low";
        EXPECT_GT(s.box.x1 - s.box.x0, 0.05f) << file << ": big enough to read";
        EXPECT_LT(s.box.x1 - s.box.x0, 0.6f) << file << ": not filling the view";
        EXPECT_GT(s.muzzle.x, 0.5f) << file << ": the barrel ends right of the crosshair";
        EXPECT_LT(s.muzzle.y, 0.5f) << file << ": and below it";
        if (std::string(s.name) == "fire") {
            EXPECT_GT(BrightNear(s.with, s.muzzle), 20) << file << ": the flash at the muzzle";
        } else {
            const float changed = ChangedIn(s.with, s.without, s.box);
            std::printf("[ weapon   ] %s: %.0f%% of its box drawn by the weapon\n", file.c_str(), 100.0 * changed);
            // The box is the whole model's, grip and magazine included; on the
            // pistol both hands cover the grip, so a few percent is the slide.
            EXPECT_GT(changed, 0.03f) << file << ": the weapon's pixels are in its box";
        }
    }
    PlayerPrefs::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Phones, ViewWeaponWindow, ::testing::Values(Resolution{1280, 720}, Resolution{2340, 1080}),
                         ResolutionName);

}  // namespace
}  // namespace fps
