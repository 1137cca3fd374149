// The real game in a window on content with a level it cannot use: the
// match asked for is refused and the player is back in the main menu, where
// a notice shows the level's message until OK is clicked. Skipped without a
// display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/GameTypes.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Content.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

// FPS_CONTENT_DIR pointed at a copy of the game's content for the test's life.
class ContentCopy {
public:
    // The copy has to be complete before the variable points at it, and the variable must be set
    // before the game starts.
    ContentCopy() : root_(std::filesystem::path(Output("refused-content"))) {
        // A recursive copy without an overwrite option fails on files that already exist, so what
        // an earlier run left behind goes first.
        std::filesystem::remove_all(root_);
        std::filesystem::copy(ContentPath(), root_, std::filesystem::copy_options::recursive);
        // Kept as a string of its own, because the pointer from getenv may no longer hold the old
        // value after setenv.
        if (const char* old = std::getenv("FPS_CONTENT_DIR")) old_ = old;
        ::setenv("FPS_CONTENT_DIR", root_.c_str(), 1);
    }
    ~ContentCopy() {
        if (old_) {
            ::setenv("FPS_CONTENT_DIR", old_->c_str(), 1);
        } else {
            ::unsetenv("FPS_CONTENT_DIR");
        }
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    // Empty when the variable was not set at all, which the destructor restores by unsetting it; a
    // variable set to an empty string is put back as such.
    std::optional<std::string> old_;
};

TEST(RefusedMatchWindow, WindowARefusedLevelShowsItsMessageInTheMenu) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    ContentCopy content;
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the game runs.
    std::ofstream(content.root() / "levels" / "zombie" / "level1.json", std::ios::trunc)
        << R"({ "format": 1, "start": { "position": [0, 0, 0], "euler": [0, 0, 0] }, "enemies": [] })";
    PlayerPrefs::Install(nullptr);
    GameOptions opt = HiddenWindow(Output("refused-window-data"));
    opt.autostartMode = static_cast<int>(GameMode::zombie);
    opt.autostartLevel = 1;

    enum class Step { Waiting, Shown, Dismissed, Done };
    Step step = Step::Waiting;
    int frames = 0, waited = 0;
    Image shown, dismissed;
    PixelRect dialog{};
    std::string message;
    bool sawGameplay = false;

    // Called with each frame: true asks for another, false ends the run. Running past 1500 frames
    // leaves step short of Done, which the assertion after the run reports.
    auto script = [&](WindowFrame& f) {
        if (++frames > 1500) return false;
        const int scene = SceneManager::activeSceneIndex();
        // Latched, so that the main menu after the refusal can be told from one seen before any
        // match.
        if (scene == static_cast<int>(Scenes::Gameplay)) sawGameplay = true;
        GameObject* notice = GameObject::Find("MatchRefusedNotice");
        const bool up = notice && notice->activeInHierarchy();
        switch (step) {
            case Step::Waiting:
                // The count comes last in the condition, so it rises only on frames where the
                // notice is up in the menu; the tenth such frame is captured.
                if (scene != static_cast<int>(Scenes::Mainmenu) || !sawGameplay || !up || ++waited < 10) return true;
                f.capture(shown);
                if (Transform* box = notice->transform()->Find("Dialog")) dialog = InPicture(box->gameObject(), shown);
                // rfind from position 0 is a prefix test, so the texts of all objects whose names
                // begin with "Message" are joined, a space after each.
                for (Text* t : notice->GetComponentsInChildren<Text>()) {
                    if (t->gameObject()->name().rfind("Message", 0) == 0) message += t->text + " ";
                }
                if (GameObject* ok = FindActiveButton("MatchRefusedNotice", "OkButton")) {
                    const Vector2 at = ok->GetComponent<RectTransform>()->screenRect().center();
                    f.inject(InputEvent::MouseMove(at, {}));
                    f.inject(InputEvent::MouseClick(MouseButton::Left, true, at));
                    f.inject(InputEvent::MouseClick(MouseButton::Left, false, at));
                }
                step = Step::Shown;
                waited = 0;
                return true;
            case Step::Shown:
                // Frames with the notice still up are not counted; the fifth without it is
                // captured.
                if (up || ++waited < 5) return true;
                f.capture(dismissed);
                step = Step::Done;
                return false;
            default: return false;
        }
    };

    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    ASSERT_NE(rc, kExitNoWindow) << why;
    EXPECT_TRUE(sawGameplay) << "the match was asked for";
    ASSERT_EQ(step, Step::Done) << "no notice came up, or OK did not close it (frame " << frames << ")";
    EXPECT_NE(message.find("level1.json: enemies: no counted enemy"), std::string::npos) << message;
    std::string error;
    EXPECT_TRUE(WritePng(shown, Output("refused_match_notice.png"), &error)) << error;
    // Stays zero when no "Dialog" was found, and the pixel counts below would then measure
    // nothing.
    ASSERT_GT(dialog.width, 0);
    EXPECT_GT(CountTextLikePixels(shown, dialog), 400) << "the notice's text is on screen";
    // The same rectangle is measured in both pictures; fewer is enough, as the menu behind may
    // have text there too.
    EXPECT_LT(CountTextLikePixels(dismissed, dialog), CountTextLikePixels(shown, dialog)) << "OK closed it";
    PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace fps
