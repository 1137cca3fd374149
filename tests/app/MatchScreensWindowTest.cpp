// The pause, lose and win screens over a real campaign match in the window
// (Mesa's GLES under Xvfb), at the two landscape phone sizes we aim at:
// each is opened the way the game opens it, kept beside the test program
// (match_<width>x<height>_<screen>.png) and checked on the picture: the
// title and every button's caption readable, the end screens' values drawn,
// and the match still seen, dimmed, round the card (not a flat colour).
// Skipped without a display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/CountUpText.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

void HideScreen(const char* root) {
    if (GameObject* go = GameObject::Find(root)) go->GetComponent<Canvas>()->setEnabled(false);
}

/// Distinct colours inside `rect` of `img`.
int ColoursIn(const Image& img, PixelRect rect) {
    Image part(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) part.Set(x, y, img.At(rect.x + x, rect.y + y));
    }
    return CountDistinctColors(part);
}

struct Screen {
    const char* root;
    const char* file;
    /// Controls whose captions must read in the picture; the title first.
    std::vector<const char*> captioned;
};

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"PauseScreen", "pause", {"Title", "ResumeButton", "RestartButton", "HomeButton", "SoundLabel"}},
        {"GameOverScreen", "lose", {"Title", "RestartButton", "HomeButton", "Kills", "Time", "Reward"}},
        {"GameWinScreen", "win", {"Title", "RestartButton", "HomeButton", "NextButton", "Kills", "Accuracy", "Reward"}},
    };
    return screens;
}

struct Shot {
    Image picture;
    PixelRect card{};
    std::vector<PixelRect> captions;
};

class MatchScreensWindow : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MatchScreensWindow, PauseLoseAndWinShowACardOverTheDimmedMatch) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    const SizeCase& c = GetParam();
    PlayerPrefs::Install(nullptr);
    Application::SetInternetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    GameOptions opt = HiddenWindow(Output(std::string("match-screens-data-") + c.label), c.width, c.height);
    opt.frameCap = 120;
    opt.ads = QuickAds();
    opt.autostartMode = static_cast<int>(GameMode::compaign);
    opt.autostartLevel = 0;

    Image match;
    std::vector<Shot> shots(Screens().size());
    size_t next = 0;
    bool opened = false;
    int frames = 0, wait = 0;
    const int settle = static_cast<int>(120 * (CountUpText::kDuration + 0.5f));

    auto script = [&](WindowFrame& f) {
        if (++frames > 120 * 90) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay)) return true;
        // Ads of the match's start and end are closed: the screens are the subject.
        if (AdOverlay* overlay = AdOnScreen()) {
            overlay->Close();
            wait = 0;
            return true;
        }
        GameController* game = GameController::instance();
        if (!game) return true;
        if (match.empty()) {
            if (GameController::gameStatus() != GameStatus::INGAME || ++wait < 120) return true;
            f.capture(match);  // the match as it plays, to compare the backdrop with
            wait = 0;
            return true;
        }
        if (next >= Screens().size()) return false;
        const Screen& screen = Screens()[next];
        if (!opened) {
            if (next == 0) game->GamePaused();
            if (next == 1) {
                game->GameResumed();
                game->GameOver();
            }
            if (next == 2) {
                HideScreen("GameOverScreen");  // one ending at a time in the pictures
                game->GameWin();
            }
            opened = true;
            wait = 0;
            return true;
        }
        if (++wait < (next == 0 ? 30 : settle)) return true;
        Shot& shot = shots[next];
        f.capture(shot.picture);
        if (GameObject* card = Under(screen.root, "Panel")) shot.card = InPicture(card, shot.picture);
        for (const char* name : screen.captioned) {
            GameObject* go = Under(screen.root, name);
            shot.captions.push_back(go && go->activeInHierarchy() ? InPicture(go, shot.picture) : PixelRect{});
        }
        opened = false;
        ++next;
        return true;
    };

    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    Application::SetInternetReachabilityOverride(std::nullopt);
    PlayerPrefs::Install(nullptr);
    ASSERT_NE(rc, kExitNoWindow) << why;
    ASSERT_EQ(next, Screens().size()) << "stuck before " << (next < Screens().size() ? Screens()[next].root : "");

    KeepPicture(match, std::string("match_") + c.label + "_play.png", 24);
    for (size_t k = 0; k < Screens().size(); ++k) {
        const Screen& screen = Screens()[k];
        const Shot& shot = shots[k];
        const std::string name = std::string("match_") + c.label + "_" + screen.file + ".png";
        KeepPicture(shot.picture, name, 24);
        EXPECT_EQ(shot.picture.width, c.width) << name;
        for (size_t i = 0; i < screen.captioned.size(); ++i) {
            ASSERT_GT(shot.captions[i].width, 0) << screen.captioned[i] << " is shown on " << name;
            // The title is big: many more edge pixels than a value.
            const int least = i == 0 ? 120 : 20;
            EXPECT_GT(CountTextLikePixels(shot.picture, shot.captions[i]), least)
                << screen.captioned[i] << " reads on " << name;
        }

        // Left of the card, the middle half of the screen's height: the match,
        // darker than in play but with its own shapes and colours.
        ASSERT_GT(shot.card.width, 0) << "the card on " << name;
        ASSERT_GT(shot.card.x, c.width / 20) << "room beside the card on " << name;
        const PixelRect side{c.width / 100, c.height / 4, shot.card.x - c.width / 50, c.height / 2};
        const float before = MeanLuminance(match, side);
        const float behind = MeanLuminance(shot.picture, side);
        EXPECT_LT(behind, before * 0.85f) << "the match is dimmed on " << name;
        EXPECT_GT(behind, before * 0.15f) << "the match still shows on " << name;
        EXPECT_GT(ColoursIn(shot.picture, side), 40) << "not a flat backdrop on " << name;
        EXPECT_GT(MeanLuminance(shot.picture, shot.card), 0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, MatchScreensWindow, PhoneSizes(), SizeCaseName);

}  // namespace
}  // namespace fps
