// Every panel of the main menu in the real window, at the two landscape
// phone sizes we aim at (1280 x 720 and 2340 x 1080): each panel is opened
// the way its button opens it, drawn for a moment and saved as a PNG
// (menu_<width>x<height>_<index>_<panel>.png beside the test program; the
// armory twice, with an owned and with a locked card), then
// checked for a picture and for readable captions on its main controls;
// the shop's first pack also for its red video icon and its gold coin art,
// the main menu's big cards for the pictures of what they open.
// Skipped without a display.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/GameTypes.h"
#include "menus/InventoryController.h"
#include "menus/LevelMenuController.h"
#include "menus/MainMenuController.h"
#include "menus/ModeSelectController.h"
#include "menus/RateUsController.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

// An active object by name anywhere under the root object `root`, else nullptr.
GameObject* FindUnder(const char* root, const char* name) {
    GameObject* r = GameObject::Find(root);
    if (!r) return nullptr;
    for (RectTransform* t : r->GetComponentsInChildren<RectTransform>()) {
        if (t->gameObject()->name() == name) return t->gameObject();
    }
    return nullptr;
}

struct PanelShot {
    int index;
    const char* root;
    /// A control whose caption must be readable in the picture.
    const char* captioned;
    /// Real seconds to let the panel settle (tweens) before the picture.
    double settle;
    /// Inventory only: the card to highlight after opening (-1: the saved one).
    int card = -1;
};

const std::vector<PanelShot>& Panels() {
    static const std::vector<PanelShot> panels = {
        {MainMenuController::kMainPanel, "MainMenuPanel", "PlayButton", 0.2},
        {MainMenuController::kModePanel, "ModeSelectPanel", "PlayButton", 1.2},
        {MainMenuController::kLevelPanel, "LevelSelectPanel", "Level0", 0.2},
        {MainMenuController::kInventoryPanel, "InventoryPanel", "UpgradeButton", 0.2},
        {MainMenuController::kInventoryPanel, "InventoryPanel", "BuyButton", 0.2, 1},
        {MainMenuController::kSettingsPanel, "SettingsPanel", "SaveButton", 0.2},
        {MainMenuController::kExitPanel, "ExitPanel", "YesButton", 0.2},
        {MainMenuController::kShopPanel, "ShopPanel", "Pack1", 0.2},
        {MainMenuController::kUnusedPanel, "RateUsPanel", "RateButton", 0.2},
        {MainMenuController::kNotEnoughCoinsPanel, "NotEnoughCoinsPanel", "OkButton", 0.2},
    };
    return panels;
}

// Opens panel `shot` over the main menu as its button does, without the ad calls.
void OpenPanel(const PanelShot& shot) {
    MainMenuController* main = MainMenuController::instance();
    while (main->panelsStack.size() > 1) main->RemoveLastPanelFormStack();
    if (auto* rate = RateUsController::instance()) rate->hide();
    switch (shot.index) {
        case MainMenuController::kMainPanel: break;
        case MainMenuController::kModePanel:
            main->AddPanelToStackAndLoad(shot.index);
            if (auto* modes = ModeSelectController::instance()) modes->SelectedMode();
            break;
        case MainMenuController::kLevelPanel:
            main->AddPanelToStackAndLoad(shot.index);
            if (auto* levels = LevelMenuController::instance()) levels->UnlockingLevel();
            break;
        case MainMenuController::kInventoryPanel:
            if (auto* inv = InventoryController::instance()) {
                inv->Display();
                if (shot.card >= 0) inv->SelectInventoryItem(shot.card);
            }
            break;
        case MainMenuController::kUnusedPanel:
            main->AddPanelToStackAndLoad(shot.index);
            if (auto* rate = RateUsController::instance()) rate->display();
            break;
        default: main->AddPanelToStackAndLoad(shot.index); break;
    }
}

class MenuPanelsWindow : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MenuPanelsWindow, WindowShowsEveryPanelReadably) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    const SizeCase& c = GetParam();
    PlayerPrefs::Install(nullptr);  // a fresh in-memory store
    const std::filesystem::path data = Output(std::string("menu-data-") + c.label);
    std::filesystem::create_directories(data);
    // A few coins and an unlocked level so the header and the level row show both states.
    PlayerPrefs::SetInt("coins", 1350);
    PlayerPrefs::SetInt("M0levelUnlocked1", 1);

    GameOptions opt = HiddenWindow(data, c.width, c.height);
    opt.splashSeconds = 0;

    using Clock = std::chrono::steady_clock;
    size_t next = 0;
    int waitFrames = 0, frames = 0;
    bool opened = false;
    Clock::time_point openedAt;
    std::vector<Image> shots(Panels().size());
    std::vector<PixelRect> captions(Panels().size());
    PixelRect videoIcon{}, coinArt{};  // on the shop's first pack
    // The main menu's big cards: the card and its picture.
    const std::vector<const char*> pictured = {"PlayButton", "InventoryButton", "ShopButton"};
    std::vector<PixelRect> cards(pictured.size()), cardPictures(pictured.size());
    auto script = [&](WindowFrame& f) {
        if (++frames > 4000) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Mainmenu) || ++waitFrames < 20) return true;
        if (next >= Panels().size()) return false;
        const PanelShot& shot = Panels()[next];
        if (!opened) {
            OpenPanel(shot);
            opened = true;
            openedAt = Clock::now();
            waitFrames = 0;
            return true;
        }
        if (waitFrames < 5 || std::chrono::duration<double>(Clock::now() - openedAt).count() < shot.settle) return true;
        f.capture(shots[next]);
        if (GameObject* go = FindUnder(shot.root, shot.captioned); go && go->activeInHierarchy())
            captions[next] = InPicture(go, shots[next]);
        if (shot.index == MainMenuController::kMainPanel) {
            for (size_t k = 0; k < pictured.size(); ++k) {
                GameObject* card = FindUnder("MainMenuPanel", pictured[k]);
                Transform* picture = card ? card->transform()->Find("Picture") : nullptr;
                if (!picture) continue;
                cards[k] = InPicture(card, shots[next]);
                cardPictures[k] = InPicture(picture->gameObject(), shots[next]);
            }
        }
        if (shot.index == MainMenuController::kShopPanel) {
            if (GameObject* pack = FindUnder("ShopPanel", "Pack1")) {
                if (Transform* t = pack->transform()->Find("VideoIcon")) videoIcon = InPicture(t->gameObject(), shots[next]);
                if (Transform* t = pack->transform()->Find("CoinIcon")) coinArt = InPicture(t->gameObject(), shots[next]);
            }
        }
        opened = false;
        ++next;
        return true;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    PlayerPrefs::Install(nullptr);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_EQ(next, Panels().size()) << "stuck before panel " << next;

    for (size_t k = 0; k < Panels().size(); ++k) {
        const PanelShot& shot = Panels()[k];
        const Image& img = shots[k];
        ASSERT_FALSE(img.empty()) << shot.root;
        const std::string name = std::string("menu_") + c.label + "_" + std::to_string(shot.index) + "_" + shot.root +
                                 (shot.card >= 0 ? "_card" + std::to_string(shot.card) : "") + ".png";
        std::string error;
        EXPECT_TRUE(WritePng(img, Output(name), &error)) << error;
        EXPECT_EQ(img.width, c.width) << name;
        EXPECT_TRUE(IsNotBlank(img, 24)) << name << ": " << CountDistinctColors(img) << " colours";
        ASSERT_GT(captions[k].width, 0) << shot.captioned << " is shown on " << shot.root;
        EXPECT_GT(CountTextLikePixels(img, captions[k]), 40) << shot.captioned << " on " << shot.root << " has its caption";
        auto share = [&img](PixelRect r, auto test) {
            int hits = 0;
            for (int y = r.y; y < r.y + r.height; ++y) {
                for (int x = r.x; x < r.x + r.width; ++x) hits += test(img.At(x, y)) ? 1 : 0;
            }
            return r.width * r.height > 0 ? static_cast<float>(hits) / static_cast<float>(r.width * r.height) : 0.0f;
        };
        if (shot.index == MainMenuController::kMainPanel) {
            // Each big card carries a picture: a good share of its place is not the card's flat face.
            for (size_t j = 0; j < pictured.size(); ++j) {
                ASSERT_GT(cardPictures[j].width, 0) << pictured[j] << " shows a picture";
                const Color32 face = img.At(cards[j].x + 6, cards[j].y + cards[j].height / 2);
                const float drawn = share(cardPictures[j], [face](Color32 p) {
                    return std::abs(p.r - face.r) + std::abs(p.g - face.g) + std::abs(p.b - face.b) > 60;
                });
                EXPECT_GT(drawn, 0.05f) << pictured[j] << "'s picture is drawn";
            }
        }
        if (shot.index != MainMenuController::kShopPanel) continue;
        // The pack's video icon is red with a white play sign; its coin art gold.
        ASSERT_GT(videoIcon.width, 0) << "Pack1 shows a video icon";
        ASSERT_GT(coinArt.width, 0) << "Pack1 shows coin art";
        EXPECT_GT(share(videoIcon, [](Color32 p) { return p.r > 180 && p.g < 110 && p.b < 110; }), 0.3f);
        EXPECT_GT(share(videoIcon, [](Color32 p) { return p.r > 230 && p.g > 230 && p.b > 230; }), 0.05f);
        EXPECT_GT(share(coinArt, [](Color32 p) { return p.r > 180 && p.g > 120 && p.b < 90; }), 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuPanelsWindow, PhoneSizes(), SizeCaseName);

}  // namespace
}  // namespace fps
