// The menu's layout on phones and desktop windows: every control on screen,
// finger-sized, clear of the header and of the other controls of its panel.

#include <gtest/gtest.h>

#include "menus/CanvasFit.h"
#include "menus/MenuFixture.h"

namespace fps::test {
namespace {

// The dpi matters as much as the size: it decides how many pixels a finger needs.
struct ScreenCase {
    const char* label;
    int width, height;
    float dpi;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.label; }
};

class MenuLayout : public MenuFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Starts at the parent, so a scroll view does not count as lying within itself. Controls
    // inside a list may rest off screen until scrolled in, so the position checks leave them out.
    static bool InScrollView(const GameObject* go) {
        for (Transform* t = go->transform()->parent(); t; t = t->parent()) {
            if (t->gameObject()->GetComponent<ScrollRect>()) return true;
        }
        return false;
    }
    // Climbs from the object to its root and puts each ancestor in front, so a failure names the
    // control in full, as in Header/Strip.
    static std::string PathOf(const GameObject* go) {
        std::string path = go->name();
        for (Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
        return path;
    }
    /// Controls (buttons and sliders the player drags) of a root canvas that are active.
    static std::vector<Selectable*> Controls(Canvas* canvas) {
        std::vector<Selectable*> out;
        for (Selectable* s : canvas->gameObject()->GetComponentsInChildren<Selectable>()) {
            if (dynamic_cast<Scrollbar*>(s)) continue;  // the lists scroll by dragging them
            // Only sliders are dropped for not being interactable. A disabled button, such as a
            // locked level card, stays in and must still meet the size rule.
            if (!s->interactable && dynamic_cast<Slider*>(s)) continue;  // stat bars only show
            out.push_back(s);
        }
        return out;
    }
};

TEST_P(MenuLayout, EveryPanelFitsTheScreenWithFingerSizedControls) {
    const ScreenCase& c = GetParam();
    // Size and dpi are set before the menu is built, and one more frame runs after Open before
    // anything is measured.
    Screen::SetResolution(c.width, c.height, true);
    Screen::SetDpi(c.dpi);
    Open();
    Step();
    // A dp is one pixel at 160 dpi, so 400 dpi asks for 120 pixels, 294 for 88.2 and 96 for 28.8.
    const float minPixels = 48.0f * c.dpi / 160.0f;  // 48 dp
    const Rect screen(0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
    // Half a pixel of slack on each side absorbs rounding from the canvas scale.
    auto inside = [&](const Rect& r) {
        return r.xMin() >= screen.xMin() - 0.5f && r.yMin() >= screen.yMin() - 0.5f && r.xMax() <= screen.xMax() + 0.5f &&
               r.yMax() <= screen.yMax() + 0.5f;
    };
    Canvas* header = GameObject::Find("Header")->GetComponent<Canvas>();
    Rect strip = Get<RectTransform>("Header", "Strip")->screenRect();
    EXPECT_NEAR(strip.width, c.width, 0.5f) << "the header spans the screen";

    auto* levels = Get<ScrollRect>("LevelSelectPanel", "LevelScroll");
    EXPECT_GT(levels->content->screenRect().width, levels->GetComponent<RectTransform>()->screenRect().width)
        << "ten levels never fit at once: the list scrolls";

    // Panels are measured without being opened: showing one switches its canvas, and the controls
    // under it have their rectangles either way.
    for (int p = 0; p < MainMenuController::kPanelCount; ++p) {
        Canvas* panel = Main()->panels[static_cast<size_t>(p)].get();
        std::vector<Selectable*> controls = Controls(panel);
        if (p != MainMenuController::kUnusedPanel) {
            EXPECT_FALSE(controls.empty()) << panel->name();
        }
        // The header shares the screen with the panels, so its controls join each panel's list and
        // are tested for overlap with it.
        for (Selectable* s : Controls(header)) controls.push_back(s);

        for (size_t i = 0; i < controls.size(); ++i) {
            GameObject* go = controls[i]->gameObject();
            Rect r = go->GetComponent<RectTransform>()->screenRect();
            std::string name = PathOf(go);
            // Stands before the scroll view check on purpose: controls in a list may lie off
            // screen, but must still be big enough.
            EXPECT_GE(std::min(r.width, r.height), minPixels) << name << " is too small to touch";
            if (InScrollView(go)) continue;
            EXPECT_TRUE(inside(r)) << name << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x"
                                   << r.height;
            bool inHeader = go->transform()->root()->gameObject() == header->gameObject();
            if (!inHeader) {
                // The y axis points up and the header sits at the top, so a control's upper edge
                // has to stay at or below the strip's lower edge. Header controls are exempt, as
                // they lie on the strip.
                EXPECT_LE(r.yMax(), strip.yMin() + 0.5f) << name << " runs under the header";
            }
            // Starting at i + 1 tests each pair once and never a control against itself.
            for (size_t j = i + 1; j < controls.size(); ++j) {
                GameObject* other = controls[j]->gameObject();
                if (InScrollView(other)) continue;
                Rect o = other->GetComponent<RectTransform>()->screenRect();
                // The shared span is the smaller right edge minus the larger left edge: 0 to 100
                // against 90 to 150 gives 10, and a negative result means a gap. Both spans must
                // exceed half a pixel, so controls that only touch pass.
                float w = std::min(r.xMax(), o.xMax()) - std::max(r.xMin(), o.xMin());
                float h = std::min(r.yMax(), o.yMax()) - std::max(r.yMin(), o.yMin());
                EXPECT_FALSE(w > 0.5f && h > 0.5f) << name << " overlaps " << PathOf(other);
            }
        }
        // The contents of lists were skipped above, so the list views themselves are held to the
        // screen and the header here.
        for (ScrollRect* view : panel->gameObject()->GetComponentsInChildren<ScrollRect>()) {
            Rect r = view->GetComponent<RectTransform>()->screenRect();
            EXPECT_TRUE(inside(r)) << PathOf(view->gameObject());
            EXPECT_LE(r.yMax(), strip.yMin() + 0.5f) << PathOf(view->gameObject());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout,
                         ::testing::Values(ScreenCase{"Phone2340x1080", 2340, 1080, 400},
                                           ScreenCase{"Phone1280x720", 1280, 720, 294},
                                           ScreenCase{"Desktop1920x1080", 1920, 1080, 96},
                                           ScreenCase{"Desktop1920x1200", 1920, 1200, 96},
                                           ScreenCase{"Window1024x768", 1024, 768, 96}),
                         [](const auto& info) { return std::string(info.param.label); });

// Screens of 16:9 or wider give 1 and narrower ones 0: 2340x1080 is about 2.17, 1280x720 about
// 1.78, 1920x1200 is 1.6 and 1024x768 about 1.33. With 0 the width is what fits, as the next test
// measures.
TEST(CanvasFitRule, FollowsTheShortSideOfTheReference) {
    EXPECT_EQ(CanvasFit::MatchFor(2340, 1080), 1.0f);
    EXPECT_EQ(CanvasFit::MatchFor(1280, 720), 1.0f);
    EXPECT_EQ(CanvasFit::MatchFor(1024, 768), 0.0f);
    EXPECT_EQ(CanvasFit::MatchFor(1920, 1200), 0.0f);
}

TEST_F(MenuFixture, ResizedWindowRefitsTheCanvases) {
    Open();
    // Resized after the menu is open, so the canvases have to refit by the next frame without a
    // reload.
    Screen::SetResolution(1024, 768, false);
    Step();
    Rect body = Get<RectTransform>("MainMenuPanel", "Body")->screenRect();
    // Turns pixels back into canvas units. The scale is 1024 / 1280 = 0.8, so the expected 1216
    // units are about 973 pixels on screen.
    float unitsWide = body.width / (1024.0f / 1280.0f);
    EXPECT_NEAR(unitsWide, 1280 - 64, 1.0f) << "a 4:3 window shows the reference width";
}

}  // namespace
}  // namespace fps::test
