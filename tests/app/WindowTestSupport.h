#pragma once
// What the real-window tests share: whether a display is there, where their
// pictures go, a hidden fast window that plays on a data folder of its own,
// and finding UI elements in the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "GameOptions.h"
#include "ads/AdOverlay.h"
#include "ads/AdSimulation.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "platform/engine/Scene.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps::test {

inline bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

/// A file beside the test program (screenshots, data folders).
inline std::string Output(const std::string& name) { return std::string(FPS_APP_TEST_OUTPUT) + "/" + name; }

/// A hidden window of `width` x `height` that runs as fast as it can, silent,
/// with a one-second splash, keeping its progress in `data` (created).
inline GameOptions HiddenWindow(const std::filesystem::path& data, int width = 1280, int height = 720) {
    std::filesystem::create_directories(data);
    GameOptions opt = HiddenWindowOptions(data.string(), width, height);
    opt.splashSeconds = 1;
    return opt;
}

/// The shipped identifiers with quick, always-filling simulated networks and
/// no app-open ad, so the only full-screen ads are the ones the game asks for.
inline std::shared_ptr<const AdsSetup> QuickAds() {
    auto setup = std::make_shared<AdsSetup>(LoadAdsSetup().setup);
    setup->ids.AdmobOpenAppAD = false;
    AdSimSettings& s = setup->simulation;
    s.admob.fillRate = s.vantor.fillRate = 1;
    s.admob.loadLatency = s.vantor.loadLatency = 0.2;
    s.admob.initLatency = s.vantor.initLatency = 0.1;
    s.videoSeconds = 1.5f;
    s.autoCloseSeconds = -1;
    s.skipRewarded = false;
    return setup;
}

/// An active, interactable button by name anywhere under the object `root`, else nullptr.
inline GameObject* FindActiveButton(const char* root, const char* name) {
    GameObject* r = GameObject::Find(root);
    if (!r) return nullptr;
    for (Button* b : r->GetComponentsInChildren<Button>()) {
        if (b->gameObject()->name() == name && b->isActiveAndEnabled() && b->IsInteractable()) return b->gameObject();
    }
    return nullptr;
}

/// Keeps `image` beside the test program as `name` and checks that it is a
/// picture (at least `colours` distinct colours).
inline void KeepPicture(const Image& image, const std::string& name, int colours) {
    ASSERT_FALSE(image.empty()) << name;
    std::string error;
    EXPECT_TRUE(WritePng(image, Output(name), &error)) << error;
    EXPECT_TRUE(IsNotBlank(image, colours)) << name << ": " << CountDistinctColors(image) << " colours";
}

/// Share of the pixels inside `r` (clipped to the picture; every other row
/// and column) whose colour differs, by 60 or more over the three channels,
/// between a picture with something and the same frame without it.
inline float ChangedShare(const Image& with, const Image& without, PixelRect r) {
    if (with.empty() || with.width != without.width || with.height != without.height) return 0;
    const int x0 = std::clamp(r.x, 0, with.width), x1 = std::clamp(r.x + r.width, 0, with.width);
    const int y0 = std::clamp(r.y, 0, with.height), y1 = std::clamp(r.y + r.height, 0, with.height);
    int changed = 0, all = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const Color32 a = with.At(x, y), b = without.At(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) >= 60;
            ++all;
        }
    }
    return all ? static_cast<float>(changed) / static_cast<float>(all) : 0.0f;
}

/// A child of the root object `root` by path ("GameWinScreen", "Reward"), else nullptr.
inline GameObject* Under(const char* root, const char* path) {
    GameObject* r = GameObject::Find(root);
    Transform* t = r ? r->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

/// The simulated network's full-screen ad while one is up, else nullptr.
inline AdOverlay* AdOnScreen() {
    AdsController* c = AdsController::Instance();
    return c && c->networks().simulation ? c->networks().simulation->overlay() : nullptr;
}

/// A window size of the tests that take pictures at both landscape phone
/// sizes we aim at (PhoneSizes), named "Size1280by720" and so on.
struct SizeCase {
    const char* label;
    int width, height;
};

inline void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }

inline auto PhoneSizes() {
    return ::testing::Values(SizeCase{"1280x720", 1280, 720}, SizeCase{"2340x1080", 2340, 1080});
}

inline std::string SizeCaseName(const ::testing::TestParamInfo<SizeCase>& info) {
    std::string s = info.param.label;
    return "Size" + s.replace(s.find('x'), 1, "by");
}

/// An element's screen rectangle in the picture's pixels (rows from the top).
inline PixelRect InPicture(GameObject* go, const Image& img) {
    Rect r = go->GetComponent<RectTransform>()->screenRect();
    const float sx = static_cast<float>(img.width) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(img.height) / static_cast<float>(Screen::height());
    return {static_cast<int>(r.x * sx), static_cast<int>((static_cast<float>(Screen::height()) - r.yMax()) * sy),
            static_cast<int>(r.width * sx), static_cast<int>(r.height * sy)};
}

}  // namespace fps::test
