// Every phone screen we aim at, in the real window (Mesa's GLES under Xvfb),
// each laid out at its own display density with a 4 mm cut-out margin at the
// sides (the tablet has none): the main menu, the armory, a sniper match
// with the touch controls up, and the raised scope. Each picture is kept
// beside the test program (phone_<size>_<screen>.png), and the main
// controls of each screen are checked on the layout itself:
//  - inside the screen, clear of the cut-out margins;
//  - apart from each other (no two overlap);
//  - within reach: a touch 4.4 mm off a control's centre, up, down, left or
//    right (a 9 mm target), still lands on that control.
// Skipped without a display.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowGame.h"
#include "WindowTestSupport.h"
#include "core/GameController.h"
#include "core/GameTypes.h"
#include "menus/InventoryController.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Image.h"
#include "platform/ui/UI.h"

namespace fps {
namespace {

using namespace test;  // the window tests' shared support

// One screen to lay out for. The label goes into picture names and data folders, and it must
// contain an "x", because the test-name generator at the end replaces that letter.
struct PhoneCase {
    const char* label;
    int width, height;
    float dpi;
    // Width in millimetres of the strip kept free at the left and right; 0 for a screen without a
    // cut-out.
    float marginMm;
};

std::string Label(const PhoneCase& c) { return c.label; }
// GoogleTest finds this by argument-dependent lookup, so a failing case prints as "2340x1080 at
// 400 dpi" instead of raw bytes.
void PrintTo(const PhoneCase& c, std::ostream* os) { *os << c.label << " at " << c.dpi << " dpi"; }

/// An object by name under the root object `root` (active or not), else nullptr.
GameObject* FindUnder(const char* root, const char* name) {
    GameObject* r = GameObject::Find(root);
    if (!r) return nullptr;
    // Passing true takes in inactive objects too, which lets CheckLayout tell a control that is
    // switched off from one that does not exist. The first match in the returned order wins.
    for (RectTransform* t : r->GetComponentsInChildren<RectTransform>(true)) {
        if (t->gameObject()->name() == name) return t->gameObject();
    }
    return nullptr;
}

// A control is looked up by root and name together, since a name alone is ambiguous: both
// MainMenuPanel and Header have a ShopButton.
struct Control {
    const char* root;
    const char* name;
    /// A control a thumb must hit (labels only need room).
    bool touched = true;
};

/// What a screen's layout got wrong, one line each (empty: nothing).
std::vector<std::string> CheckLayout(const std::vector<Control>& controls) {
    // Call this from a window script, while the scene is live: it reads the current Screen, object
    // rectangles and EventSystem. Problems are collected rather than asserted, so one run reports
    // them all.
    std::vector<std::string> problems;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float margin = Screen::safeMargin();
    // Physical size turned into pixels for this screen's density: at 400 dpi, 4.4 / 25.4 * 400 is
    // about 69 pixels.
    const float reach = Screen::PixelsForMillimetres(4.4f);
    struct Placed {
        std::string name;
        GameObject* go;
        Rect rect;
        bool touched;
    };
    // Filled completely before the later passes, because the overlap test needs all the rectangles
    // at hand.
    std::vector<Placed> placed;
    for (const Control& c : controls) {
        GameObject* go = FindUnder(c.root, c.name);
        const std::string name = std::string(c.root) + "/" + c.name;
        if (!go) {
            problems.push_back(name + ": missing");
            continue;
        }
        if (!go->activeInHierarchy()) continue;  // not used in this mode
        // The component is there for certain, as FindUnder reaches objects through their
        // RectTransform.
        const Rect r = go->GetComponent<RectTransform>()->screenRect();
        // The margin counts at the sides only; top and bottom are held to the screen edge. One
        // pixel of slack absorbs rounding: with a 63 pixel margin on a 2340 wide screen, a control
        // may span 62 to 2278.
        if (r.x < margin - 1 || r.xMax() > w - margin + 1 || r.y < -1 || r.yMax() > h + 1)
            problems.push_back(name + ": off screen or in the cut-out margin, at " + std::to_string(int(r.x)) + ", " +
                               std::to_string(int(r.y)) + " size " + std::to_string(int(r.width)) + " x " +
                               std::to_string(int(r.height)));
        // A control that failed the edge check is still kept, so its overlaps and touches are
        // reported as well.
        placed.push_back({name, go, r, c.touched});
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Rect& a = placed[i].rect;
            const Rect& b = placed[j].rect;
            // Length shared along x, negative when there is a gap: spans 100 to 200 and 190 to 300
            // share 200 - 190 = 10.
            const float ox = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
            const float oy = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
            // Both axes must overlap, or buttons merely standing in one row would count. A shared
            // edge of up to one pixel is allowed.
            if (ox > 1 && oy > 1) problems.push_back(placed[i].name + " overlaps " + placed[j].name);
        }
    }
    EventSystem* events = EventSystem::current();
    if (!events) {
        problems.push_back("no event system");
        return problems;
    }
    for (const Placed& p : placed) {
        if (!p.touched) continue;
        const Vector2 c = p.rect.center();
        for (Vector2 off : {Vector2(reach, 0), Vector2(-reach, 0), Vector2(0, reach), Vector2(0, -reach)}) {
            GameObject* hit = events->RaycastTouch(c + off);
            // A hit on a child, such as a caption inside a button, counts as the button itself. A
            // null hit or any other object is a problem.
            if (hit != p.go && !(hit && hit->transform()->IsChildOf(p.go->transform())))
                problems.push_back(p.name + ": a touch 4.4 mm off its centre lands on " +
                                   (hit ? hit->name() : std::string("nothing")));
        }
    }
    return problems;
}

// Each line brings its own leading break, so the result can follow a heading directly; an empty
// list gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// Sets up preferences as well as options, so call it before RunWindowed. The new store has to be
// installed before the values are written, or they would go into the one it replaces. `what` keeps
// the data folders of the two tests apart.
GameOptions PhoneWindow(const PhoneCase& c, const char* what) {
    GameOptions opt = HiddenWindow(Output(std::string("phone-data-") + c.label + "-" + what), c.width, c.height);
    opt.dpi = c.dpi;
    PlayerPrefs::Install(nullptr);  // a fresh in-memory store
    PlayerPrefs::SetFloat(GraphicsSettings::kSafeMarginKey, c.marginMm);
    PlayerPrefs::SetInt("coins", 1350);
    return opt;
}

// The ASSERT leaves only this helper, not the calling test, so a missing picture does not stop the
// caller from reporting its layout problems.
void Keep(const Image& img, const PhoneCase& c, const char* screen) {
    ASSERT_FALSE(img.empty()) << screen;
    const std::string name = std::string("phone_") + c.label + "_" + screen + ".png";
    std::string error;
    EXPECT_TRUE(WritePng(img, Output(name), &error)) << error;
    EXPECT_EQ(img.width, c.width) << name;
    EXPECT_TRUE(IsNotBlank(img, 24)) << name;
}

class PhoneScreensWindow : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(PhoneScreensWindow, MenuAndArmoryFitWithTouchableControls) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    const PhoneCase& c = GetParam();
    GameOptions opt = PhoneWindow(c, "menu");
    opt.splashSeconds = 0;
    // Header controls are listed with the panel's own because both are on screen together and must
    // not overlap each other.
    const std::vector<Control> menu = {
        {"MainMenuPanel", "PlayButton"},       {"MainMenuPanel", "InventoryButton"},
        {"MainMenuPanel", "ShopButton"},       {"MainMenuPanel", "SettingsButton"},
        {"MainMenuPanel", "UnlockAllButton"},  {"MainMenuPanel", "RemoveAdsButton"},
        {"MainMenuPanel", "ExitButton"},       {"Header", "ShopButton"},
        {"Header", "CoinBadge"},
    };
    const std::vector<Control> armory = {
        {"InventoryPanel", "PlayButton"}, {"InventoryPanel", "UpgradeButton"}, {"InventoryPanel", "BackButton"},
        {"Header", "ShopButton"},         {"Header", "CoinBadge"},
    };
    Image menuShot, armoryShot;
    std::vector<std::string> menuProblems, armoryProblems;
    // `frames` counts the whole run, `wait` the frames within the current step; step 0 is the main
    // menu, step 1 the armory.
    int frames = 0, wait = 0, step = 0;
    auto script = [&](WindowFrame& f) {
        if (++frames > 3000) return false;
        // The short circuit keeps `wait` at zero until the menu scene is active, so the 20 frames
        // of settling start there and not during loading.
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Mainmenu) || ++wait < 20) return true;
        if (step == 0) {
            // Picture and layout check come before the armory is opened, so that both describe the
            // main menu.
            f.capture(menuShot);
            menuProblems = CheckLayout(menu);
            if (auto* inv = InventoryController::instance()) inv->Display();
            step = 1;
            // Restarting the count gives the armory its own 20 frames to settle.
            wait = 0;
            return true;
        }
        f.capture(armoryShot);
        armoryProblems = CheckLayout(armory);
        return false;
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    // Done ahead of the assertions, which may return early and would leave this case's margin and
    // coins to later tests.
    PlayerPrefs::Install(nullptr);
    ASSERT_NE(rc, kExitNoWindow) << why;
    // Step 1 proves only that the menu was captured. If the frame limit struck while the armory
    // settled, its picture is empty and Keep reports that.
    ASSERT_EQ(step, 1) << "the menu never opened";
    Keep(menuShot, c, "menu");
    Keep(armoryShot, c, "armory");
    EXPECT_TRUE(menuProblems.empty()) << Label(c) << " main menu:" << Join(menuProblems);
    EXPECT_TRUE(armoryProblems.empty()) << Label(c) << " armory:" << Join(armoryProblems);
}

TEST_P(PhoneScreensWindow, MatchTouchControlsAndScopeFit) {
    if (!HasDisplay()) GTEST_SKIP() << "DISPLAY is not set: window tests run under xvfb-run (./test)";
    const PhoneCase& c = GetParam();
    GameOptions opt = PhoneWindow(c, "match");
    opt.autostartMode = static_cast<int>(GameMode::sniper);
    opt.autostartLevel = 0;
    const std::vector<Control> touch = {
        {"TouchControls", "MoveStick"},    {"TouchControls", "FireButton"},   {"TouchControls", "ZoomButton"},
        {"TouchControls", "ReloadButton"}, {"TouchControls", "JumpButton"},   {"TouchControls", "CrouchButton"},
        {"TouchControls", "UseButton"},    {"TouchControls", "CameraButton"}, {"TouchControls", "BulletTimeButton"},
        {"HUD", "PauseButton"},            {"HUD", "TimerText", false},       {"HUD", "TotalEnemyCountText", false},
        {"HUD", "CurrentEnemyCountText", false}, {"HUD", "AmmoText", false},
    };
    // Overlay and thumb controls are checked as one list, since they share the screen while the
    // scope is up. Controls left out of the list are not checked here.
    const std::vector<Control> scope = {
        {"ScopeOverlay", "ZoomLevel", false}, {"ScopeOverlay", "ZeroDistance", false},
        {"ScopeOverlay", "ZoomSlider"},       {"TouchControls", "FireButton"},
        {"TouchControls", "ZoomButton"},      {"TouchControls", "ReloadButton"},
        {"HUD", "PauseButton"},
    };
    Image touchShot, scopeShot;
    std::vector<std::string> touchProblems, scopeProblems;
    int frames = 0, playFrames = 0, step = 0, wait = 0;
    // Down and up carry the same finger id and position, so they make one complete touch without a
    // drag.
    auto tap = [](WindowFrame& f, Vector2 at) {
        f.inject(InputEvent::Finger(InputEventType::FingerDown, 21, at));
        f.inject(InputEvent::Finger(InputEventType::FingerUp, 21, at));
    };
    auto centreOf = [](const char* root, const char* name) {
        GameObject* go = FindUnder(root, name);
        // A missing button yields the point (0, 0), so the tap goes to a screen corner instead of
        // dereferencing null.
        return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2{};
    };
    auto script = [&](WindowFrame& f) {
        if (++frames > 4000) return false;
        if (SceneManager::activeSceneIndex() != static_cast<int>(Scenes::Gameplay)) return true;
        // Only frames in play are counted, and the count is never reset: once 20 is reached, the
        // steps run on each further frame in play.
        if (GameController::gameStatus() != GameStatus::INGAME || ++playFrames < 20) return true;
        switch (step) {
            case 0:
                // A touch in the open sky shows the thumb controls.
                tap(f, {0.5f * static_cast<float>(Screen::width()), 0.6f * static_cast<float>(Screen::height())});
                step = 1;
                return true;
            case 1:
                // Gives the controls time to appear after the tap before they are captured.
                if (++wait < 30) return true;
                f.capture(touchShot);
                touchProblems = CheckLayout(touch);
                // Tapped last, because raising the scope would change the screen that was just
                // captured and checked.
                tap(f, centreOf("TouchControls", "ZoomButton"));
                step = 2;
                wait = 0;
                return true;
            default: {
                GameObject* overlay = GameObject::Find("ScopeOverlay");
                // The overlay object may exist while its Canvas is disabled, so finding it is not
                // enough to call the scope raised.
                const bool up = overlay && overlay->GetComponent<Canvas>()->enabled();
                // `wait` advances only while the scope is up, giving it 40 frames to settle. From
                // frame 3900 the step goes on regardless, so a scope that never rose still leaves
                // a picture and a message before the 4000 frame limit ends the run.
                if ((!up || ++wait < 40) && frames < 3900) return true;
                f.capture(scopeShot);
                scopeProblems = CheckLayout(scope);
                if (!up) scopeProblems.push_back("the scope did not come up");
                return false;
            }
        }
    };
    std::string why;
    const int rc = RunWindowed(opt, script, &why);
    PlayerPrefs::Install(nullptr);
    ASSERT_NE(rc, kExitNoWindow) << why;
    // Step 2 is reached only after the touch controls were captured and the zoom button tapped.
    ASSERT_EQ(step, 2) << "the match never got under way";
    Keep(touchShot, c, "touch");
    Keep(scopeShot, c, "scope");
    EXPECT_TRUE(touchProblems.empty()) << Label(c) << " match:" << Join(touchProblems);
    EXPECT_TRUE(scopeProblems.empty()) << Label(c) << " scope:" << Join(scopeProblems);
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneScreensWindow,
                         ::testing::Values(PhoneCase{"2340x1080", 2340, 1080, 400, 4},
                                           PhoneCase{"2400x1080", 2400, 1080, 405, 4},
                                           PhoneCase{"1600x720", 1600, 720, 270, 4},
                                           PhoneCase{"1920x1080", 1920, 1080, 401, 4},
                                           PhoneCase{"2960x1440", 2960, 1440, 570, 4},
                                           PhoneCase{"2048x1536", 2048, 1536, 264, 0}),
                         [](const auto& info) {
                             // Turns "2340x1080" into "Size2340by1080", which uses only characters
                             // GoogleTest accepts in a test name.
                             std::string s = info.param.label;
                             return "Size" + s.replace(s.find('x'), 1, "by");
                         });

}  // namespace
}  // namespace fps
