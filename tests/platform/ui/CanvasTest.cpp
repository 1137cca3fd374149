// Canvas groups (alpha, interaction, rays) and the painting order of the
// retained elements: what the window backend will draw, in which order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Text.h"

namespace fps::test {
namespace {

// Checks two results of the canvas code: the colour a graphic ends up with after the groups above
// it have acted, and the order in which graphics are collected for painting. Each test builds a
// small tree with the fixture's helpers, changes flags on canvases, groups or single graphics, and
// reads the results straight back without stepping a frame. Painted() turns the collected graphics
// into object names, so a whole painting order can be compared with one list.
class CanvasTest : public UiFixture {
protected:
    // The first name is painted first, so a later name lies on top where two graphics overlap.
    std::vector<std::string> Painted() {
        std::vector<Graphic*> gs;
        Canvas::CollectGraphics(gs);
        std::vector<std::string> names;
        for (Graphic* g : gs) names.push_back(g->name());
        return names;
    }
};

TEST_F(CanvasTest, GroupAlphasMultiplyDownTheTree) {
    struct Case {
        const char* name;
        float outer, inner;
        bool innerIgnoresParents;
        bool outerEnabled;
        float imageAlpha;
        float expected;
    };
    // The expected alpha is the image's own alpha times each group alpha that applies, with groups
    // limited to one. For the second row that is 0.5 * 0.8 * 0.5 = 0.2; in the clamped row 3.0
    // counts as 1, giving 0.5. A disabled outer group, or an inner one that ignores its parents,
    // leaves just the inner 0.6.
    const std::vector<Case> cases = {
        {"both groups", 0.5f, 0.5f, false, true, 1.0f, 0.25f},
        {"with the image's own alpha", 0.5f, 0.8f, false, true, 0.5f, 0.2f},
        {"inner ignores the outer group", 0.1f, 0.6f, true, true, 1.0f, 0.6f},
        {"outer group disabled", 0.1f, 0.6f, false, false, 1.0f, 0.6f},
        {"faded out", 0.0f, 1.0f, false, true, 1.0f, 0.0f},
        {"values above one are clamped", 3.0f, 0.5f, false, true, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeCanvas(c.name);
        auto* outer = canvas->gameObject()->AddComponent<CanvasGroup>();
        outer->alpha = c.outer;
        outer->setEnabled(c.outerEnabled);
        RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {}, {});
        auto* inner = panel->gameObject()->AddComponent<CanvasGroup>();
        inner->alpha = c.inner;
        inner->ignoreParentGroups = c.innerIgnoresParents;
        UIImage* img = MakeImage("Coin", panel, {0, 0}, {10, 10});
        img->color = Color(1, 0.8f, 0, c.imageAlpha);
        Color painted = img->paintColor();
        EXPECT_NEAR(painted.a, c.expected, 1e-6);
        EXPECT_FLOAT_EQ(painted.g, 0.8f) << "only alpha changes";
        // Resolve() covers the groups alone, so the image's alpha is divided out again: 0.2 / 0.5
        // = 0.4 in the second row. A new row therefore needs a non-zero imageAlpha.
        EXPECT_NEAR(CanvasGroup::Resolve(img->gameObject()).alpha, c.expected / c.imageAlpha, 1e-6);
    }
}

// HUD and Menu share order 0, so their place in the hierarchy decides between them. Pause is
// created before Menu but paints last because of its order 10. Inside a canvas a parent comes
// before its children, and those before its next sibling: the fill precedes the clock.
TEST_F(CanvasTest, PaintingOrderFollowsSortOrderThenHierarchy) {
    Canvas* hud = MakeCanvas("HUD", 0);
    Canvas* pause = MakeCanvas("Pause", 10);
    Canvas* menu = MakeCanvas("Menu", 0);
    MakeImage("hud.back", hud, {}, {10, 10});
    UIImage* bar = MakeImage("hud.bar", hud, {}, {10, 10});
    MakeImage("hud.bar.fill", bar, {}, {10, 10});
    MakeImage("hud.clock", hud, {}, {10, 10});
    MakeImage("pause.panel", pause, {}, {10, 10});
    MakeImage("menu.card", menu, {}, {10, 10});
    EXPECT_EQ(Painted(), (std::vector<std::string>{"hud.back", "hud.bar", "hud.bar.fill", "hud.clock", "menu.card",
                                                   "pause.panel"}));

    // Three ways to hide something: disabling a canvas, deactivating an object, which takes the
    // bar's fill with it, and disabling a single graphic.
    pause->setEnabled(false);
    bar->gameObject()->SetActive(false);
    menu->GetComponentInChildren<UIImage>()->setEnabled(false);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"hud.back", "hud.clock"}));
}

TEST_F(CanvasTest, NestedCanvasesPaintInPlaceUnlessTheyOverrideSorting) {
    Canvas* root = MakeCanvas("Root", 0);
    MakeImage("root.a", root, {}, {10, 10});
    RectTransform* sub = MakeRect("Sub", root, {0, 0}, {1, 1}, {}, {});
    auto* subCanvas = sub->gameObject()->AddComponent<Canvas>();
    MakeImage("sub.a", sub, {}, {10, 10});
    MakeImage("root.b", root, {}, {10, 10});
    EXPECT_FALSE(subCanvas->isRootCanvas());
    EXPECT_EQ(subCanvas->rootCanvas(), root);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"root.a", "sub.a", "root.b"}));

    // With its own order 4 against the root's 0, the nested canvas leaves its place between root.a
    // and root.b and paints after both.
    subCanvas->overrideSorting = true;
    subCanvas->sortingOrder = 4;
    EXPECT_EQ(subCanvas->effectiveSortingOrder(), 4);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"root.a", "root.b", "sub.a"}));

    // Overriding the sorting does not detach the nested canvas: it still disappears with its root.
    // Disabling the nested one instead removes sub.a and leaves the root's images.
    root->setEnabled(false);
    EXPECT_TRUE(Painted().empty()) << "a hidden canvas hides its nested canvases too";
    EXPECT_FALSE(sub->gameObject()->GetComponentInChildren<UIImage>()->IsPainted());
    root->setEnabled(true);
    subCanvas->setEnabled(false);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"root.a", "root.b"}));
}

TEST_F(CanvasTest, ATextKeepsItsMarkupAndPaintsStyledRuns) {
    Canvas* canvas = MakeCanvas();
    auto* label = GameObject::Create("Timer", canvas->transform())->AddComponent<Text>();
    label->text = "Time <color=#ff0000>01:15</color>";
    label->color = Color::white;
    label->fontSize = 24;
    label->outline = true;
    EXPECT_EQ(label->text, "Time <color=#ff0000>01:15</color>");
    EXPECT_EQ(label->visibleText(), "Time 01:15");
    // The colour tag splits the string in two: "Time " in the label's own style, then "01:15" in
    // red.
    std::vector<TextRun> runs = label->runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].color, Color::red);
    EXPECT_EQ(runs[0].size, 24);
    // Switching rich text off takes effect without assigning the text again, and the tags then
    // show as ordinary characters.
    label->supportRichText = false;
    EXPECT_EQ(label->visibleText(), label->text);
    EXPECT_NE(label->GetComponent<RectTransform>(), nullptr) << "a graphic always has a rectangle";
}

}  // namespace
}  // namespace fps::test
