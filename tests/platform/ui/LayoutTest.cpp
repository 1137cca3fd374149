// Rectangle layout: anchors, pivots and offsets on the two target screens,
// nesting, the Transform's scale and turn, and hit tests at the edges.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"

namespace fps::test {
namespace {

using LayoutTest = UiFixture;

// The default tolerance is a hundredth of a pixel. Callers comparing with rounded figures pass a
// wider one.
void ExpectRect(const Rect& got, const Rect& want, float tol = 1e-2f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

// By default the scale is the geometric mean of the width and height ratios to 1280 x 720. For
// 2340 x 1080 that is sqrt(1.828 * 1.5), about 1.656.
TEST_F(LayoutTest, CanvasScaleFollowsTheReferenceResolution) {
    Canvas* canvas = MakeCanvas();
    struct Case {
        int w, h;
        float scale;
    };
    const std::vector<Case> cases = {
        {1280, 720, 1.0f},
        {2340, 1080, std::sqrt(2340.0f / 1280.0f * 1080.0f / 720.0f)},
        {640, 360, 0.5f},
        {756, 1638, std::sqrt(756.0f / 1280.0f * 1638.0f / 720.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Screen::SetResolution(c.w, c.h, true);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
        // The canvas rectangle is in screen pixels and covers the whole screen, whatever the scale
        // factor is.
        ExpectRect(canvas->rectTransform()->screenRect(), Rect(0, 0, static_cast<float>(c.w), static_cast<float>(c.h)));
    }
    // Relies on the loop having left the screen at 756 x 1638. With match 0 the height ratio drops
    // out and 756 / 1280 = 0.590625 remains.
    canvas->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->scaleFactor(), 756.0f / 1280.0f, 1e-4) << "match 0 follows the width";
    // In this mode the factor is used as given, so neither the screen size nor the match value set
    // above matters.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

// Builds the elements once and then changes the resolution, so their rectangles have to follow the
// screen without being set up again.
TEST_F(LayoutTest, AnchoredElementsOnBothTargetScreens) {
    Canvas* canvas = MakeCanvas();
    // A fire button in the bottom-right corner, a health bar across the top
    // left, a full-screen panel with a 20-unit margin, a centred clock.
    RectTransform* fire = MakeRect("Fire", canvas, {1, 0}, {1, 0}, {-150, 150}, {200, 200});
    // The anchors span 30% of the width, and a size of -40 means 40 units less than that span. At
    // 1280 x 720 this gives 384 - 40 = 344 wide. The pivot (0, 1) puts the top edge 10 below the
    // screen's top, so y is 720 - 40 = 680.
    RectTransform* health = MakeRect("Health", canvas, {0, 1}, {0.3f, 1}, {0, -10}, {-40, 30}, {0, 1});
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {}, {});
    // With anchors at opposite corners the offsets are the distances from those corners. The upper
    // one is negative because it points inwards.
    panel->setOffsetMin({20, 20});
    panel->setOffsetMax({-20, -20});
    RectTransform* clock = MakeRect("Clock", canvas, {0.5f, 1}, {0.5f, 1}, {0, -30}, {120, 40});

    const float s = std::sqrt(2340.0f / 1280.0f * 1080.0f / 720.0f);
    struct Case {
        int w, h;
        float scale;
        Rect fire, health, panel, clock;
    };
    // Units are multiplied by the scale k, while anchor fractions are taken from the real pixel
    // size. That is why 0.3 * W has no k but the 40 subtracted from it does.
    auto expectAt = [&](int w, int h, float k) {
        float W = static_cast<float>(w), H = static_cast<float>(h);
        return Case{w, h, k,
                    Rect(W - 250 * k, 50 * k, 200 * k, 200 * k),
                    Rect(0, H - 40 * k, 0.3f * W - 40 * k, 30 * k),
                    Rect(20 * k, 20 * k, W - 40 * k, H - 40 * k),
                    Rect(W / 2 - 60 * k, H - 50 * k, 120 * k, 40 * k)};
    };
    const std::vector<Case> cases = {expectAt(1280, 720, 1.0f), expectAt(2340, 1080, s)};
    // The larger screen comes last and stays set, which the hand-worked check after the loop
    // depends on.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Screen::SetResolution(c.w, c.h, true);
        ExpectRect(fire->screenRect(), c.fire);
        ExpectRect(health->screenRect(), c.health);
        ExpectRect(panel->screenRect(), c.panel);
        ExpectRect(clock->screenRect(), c.clock);
    }
    // Concrete numbers for the large phone, worked by hand.
    ExpectRect(fire->screenRect(), Rect(2340 - 250 * 1.655959f, 82.798f, 331.192f, 331.192f), 0.05f);
}

// At 1280 x 720 the scale is 1, so units equal pixels, and each rectangle can be worked out from
// the one above it.
TEST_F(LayoutTest, NestedElementsUseTheirParentsRectangle) {
    Canvas* canvas = MakeCanvas();
    // The pivot (0, 0) places the lower-left corner, not the centre, at the screen centre plus
    // 100: (740, 360).
    RectTransform* card = MakeRect("Card", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200}, {0, 0});
    // Stretched along the card's top edge and hung from it by its top pivot: the card's top is
    // 560, so the header starts at 560 - 50 = 510.
    RectTransform* header = MakeRect("Header", card, {0, 1}, {1, 1}, {0, 0}, {0, 50}, {0.5f, 1});
    // The centre lies 30 to the right of the middle of the header's left edge, at (770, 535). Half
    // of 40 taken off each gives (750, 515).
    RectTransform* icon = MakeRect("Icon", header, {0, 0.5f}, {0, 0.5f}, {30, 0}, {40, 40});
    ExpectRect(card->screenRect(), Rect(740, 360, 400, 200));
    ExpectRect(header->screenRect(), Rect(740, 510, 400, 50));
    ExpectRect(icon->screenRect(), Rect(750, 515, 40, 40));
    EXPECT_NEAR(card->rect().x, 0, 1e-4) << "own rectangle starts at the pivot for pivot (0, 0)";
}

// The button is centred at (640, 360). Its child sits on the top-right corner, so it shows whether
// the parent's scale and turn reach the children's positions and sizes.
TEST_F(LayoutTest, TransformScaleAndTurnApplyAroundThePivot) {
    Canvas* canvas = MakeCanvas();
    RectTransform* button = MakeRect("Mode", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    RectTransform* child = MakeRect("Badge", button, {1, 1}, {1, 1}, {0, 0}, {20, 20});
    button->transform()->setLocalScale({1.1f, 1.1f, 1.1f});
    // 200 x 100 grows to 220 x 110 about the centre, so the corner moves to (750, 415). The badge
    // is centred there and is itself scaled to 22, which gives 739 and 404.
    ExpectRect(button->screenRect(), Rect(530, 305, 220, 110));
    ExpectRect(child->screenRect(), Rect(739, 404, 22, 22));

    // The scale goes back to one first, so the numbers below come from the turn alone.
    button->transform()->setLocalScale(Vector3::one);
    button->transform()->setLocalEulerAngles({0, 0, 90});
    Rect turned = button->screenRect();
    ExpectRect(turned, Rect(590, 260, 100, 200));
    // This point is 90 above the centre, outside the unturned button but inside the turned one.
    // The next point, 80 to the right, is the reverse. A test against the unturned rectangle would
    // fail both.
    EXPECT_TRUE(button->ContainsScreenPoint({640, 450}));
    EXPECT_FALSE(button->ContainsScreenPoint({720, 360})) << "turned a quarter, it is narrow now";
    // Positive z turns counter-clockwise on screen: the top-right corner goes to the top-left.
    Vector2 badge = child->screenRect().center();
    // The corner offset (100, 50) turned by 90 degrees becomes (-50, 100), which gives (590, 460).
    EXPECT_NEAR(badge.x, 590, 1e-2);
    EXPECT_NEAR(badge.y, 460, 1e-2);
}

// The left and bottom edges belong to the box, the right and top edges do not. Two boxes that
// share an edge therefore never both contain a point on it.
TEST_F(LayoutTest, HitTestIsHalfOpen) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("Box", canvas, {0, 0}, {0, 0}, {10, 10}, {20, 20}, {0, 0});
    struct Case {
        Vector2 p;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{10, 10}, true}, {{29.9f, 29.9f}, true}, {{30, 20}, false}, {{20, 30}, false}, {{9.9f, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r->ContainsScreenPoint(c.p), c.inside);
    }
}

// Without a canvas above it a rectangle has no layout: it contains no point, not even the origin,
// and reads as a default Rect.
TEST_F(LayoutTest, ObjectsOutsideAnyCanvasHaveNoLayout) {
    GameObject* loose = GameObject::Create("Loose");
    auto* rt = loose->AddComponent<RectTransform>();
    EXPECT_FALSE(rt->HasLayout());
    EXPECT_FALSE(rt->ContainsScreenPoint({0, 0}));
    EXPECT_EQ(rt->screenRect(), Rect());

    Canvas* canvas = MakeCanvas();
    GameObject* plain = GameObject::Create("Plain group", canvas->transform());
    // The anchors resolve through the plain group to the canvas, 1280 x 720. The size of -100 is
    // shared by both sides of the centred pivot, which leaves a margin of 50 all round.
    RectTransform* inside = MakeRect("Inside", plain->transform(), {0, 0}, {1, 1}, {}, {-100, -100});
    SCOPED_TRACE("an object without a rectangle fills its parent");
    ExpectRect(inside->screenRect(), Rect(50, 50, 1180, 620));
}

TEST_F(LayoutTest, AGraphicBringsItsRectangleAndASecondOneIsIgnored) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = GameObject::Create("Icon", canvas->transform());
    auto* img = go->AddComponent<UIImage>();
    RectTransform* own = go->GetComponent<RectTransform>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(img->rectTransform(), own);
    Debug::Capture log;
    // The second AddComponent still returns an object that can be written to, but its size of 1 x
    // 1 must not affect the layout. The image keeps its 100 x 100 rectangle centred on the screen.
    go->AddComponent<RectTransform>()->sizeDelta = Vector2(1, 1);
    EXPECT_TRUE(log.Contains("already has one"));
    ExpectRect(img->rectTransform()->screenRect(), Rect(590, 310, 100, 100));
}

}  // namespace
}  // namespace fps::test
