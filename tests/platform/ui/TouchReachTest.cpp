// Touches on small controls and the screen's cut-out margin, headless on the
// 1280 x 720 reference screen. At 254 dpi ten pixels are a millimetre, so a
// 9 mm touch target is 90 pixels: a 40-pixel button is hit by a touch up to
// 45 pixels from its centre, the mouse only on the button itself.

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace fps::test {
namespace {

class TouchReach : public UiFixture {
protected:
    void SetUp() override {
        Screen::SetDpi(254);
        es = MakeEventSystem();
        canvas = MakeCanvas();
        // A large area under everything that takes touches itself (the look area, say).
        backdrop = MakeButton("Backdrop", canvas, {}, {1280, 720}, &backdropClicks)->gameObject();
        small = MakeButton("Small", canvas, {0, 0}, {40, 40}, &smallClicks)->gameObject();
        // A neighbour 60 pixels right of it, made later: drawn above it.
        neighbour = MakeButton("Neighbour", canvas, {60, 0}, {40, 40}, &neighbourClicks)->gameObject();
    }
    GameObject* TouchAt(Vector2 offset) const { return es->RaycastTouch(Centre(offset)); }

    EventSystem* es = nullptr;
    Canvas* canvas = nullptr;
    GameObject* backdrop = nullptr;
    GameObject* small = nullptr;
    GameObject* neighbour = nullptr;
    int smallClicks = 0, neighbourClicks = 0, backdropClicks = 0;
};

TEST_F(TouchReach, ATouchBesideASmallControlHitsItTheMouseDoesNot) {
    struct Case {
        Vector2 offset;
        const char* expected;
    };
    const Case cases[] = {
        {{0, 0}, "Small"},        {{0, 44}, "Small"},      {{0, -44}, "Small"},     {{-44, 0}, "Small"},
        {{0, 47}, "Backdrop"},    {{-47, 0}, "Backdrop"},  {{28, 0}, "Small"},      {{32, 0}, "Neighbour"},
        {{60, 44}, "Neighbour"},  {{300, 0}, "Backdrop"},
    };
    for (const Case& c : cases) {
        GameObject* hit = TouchAt(c.offset);
        ASSERT_NE(hit, nullptr) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(hit->name(), c.expected) << "touch at " << c.offset.x << ", " << c.offset.y;
    }
    EXPECT_EQ(es->Raycast(Centre({0, 30})), backdrop) << "the mouse hits what is under it";
}

TEST_F(TouchReach, ARightHitBeatsAGrownNeighbourAboveIt) {
    // 28 px right of Small's centre is 8 px inside Small and 12 px from the neighbour.
    EXPECT_EQ(TouchAt({19, 0}), small);
    EXPECT_EQ(TouchAt({41, 0}), neighbour) << "inside the neighbour itself";
}

TEST_F(TouchReach, ATapBesideAButtonClicksIt) {
    es->PointerDown(3, Centre({0, 40}));
    es->PointerUp(3, Centre({0, 40}));
    EXPECT_EQ(smallClicks, 1);
    es->PointerDown(EventSystem::kMousePointerId, Centre({0, 40}));
    es->PointerUp(EventSystem::kMousePointerId, Centre({0, 40}));
    EXPECT_EQ(smallClicks, 1) << "the mouse is precise";
    EXPECT_EQ(backdropClicks, 1) << "it pressed what is under it";
    es->minimumTouchMillimetres = 0;
    es->PointerDown(4, Centre({0, 40}));
    es->PointerUp(4, Centre({0, 40}));
    EXPECT_EQ(smallClicks, 1) << "switched off";
    EXPECT_EQ(neighbourClicks, 0);
}

TEST_F(TouchReach, AnUnknownDensityIsTakenAsAPhonesAndNeverShrinksTargets) {
    Screen::SetDpi(0);
    // 720 pixels over 2.6 inches: about 277 dpi, more than the desktop's 96.
    EXPECT_NEAR(Screen::effectiveDpi(), 720.0f / 2.6f, 0.1f);
    EXPECT_GT(Screen::PixelsForMillimetres(9), 90.0f);
}

class SafeMargin : public UiFixture {};

TEST_F(SafeMargin, RootCanvasesKeepClearOfTheMarginBackdropsCoverIt) {
    Canvas* canvas = MakeCanvas();
    RectTransform* left = MakeRect("Left", canvas, {0, 0.5f}, {0, 0.5f}, {}, {100, 100}, {0, 0.5f});
    RectTransform* fill = MakeRect("Fill", canvas, {0, 0}, {1, 1}, {}, {}, {0.5f, 0.5f});
    fill->bleedsIntoSafeMargin = true;
    RectTransform* inner = MakeRect("Inner", fill, {0, 0.5f}, {0, 0.5f}, {}, {10, 10}, {0, 0.5f});
    Canvas* fullBleed = MakeCanvas("Scope");
    fullBleed->keepsToSafeArea = false;
    RectTransform* edge = MakeRect("Edge", fullBleed, {0, 0.5f}, {0, 0.5f}, {}, {100, 100}, {0, 0.5f});

    EXPECT_FLOAT_EQ(left->screenRect().x, 0);
    Screen::SetSafeMargin(48);
    EXPECT_FLOAT_EQ(left->screenRect().x, 48);
    EXPECT_FLOAT_EQ(canvas->rectTransform()->screenRect().width, 1280 - 96);
    EXPECT_FLOAT_EQ(fill->screenRect().x, 0);
    EXPECT_FLOAT_EQ(fill->screenRect().width, 1280);
    EXPECT_FLOAT_EQ(inner->screenRect().x, 0) << "a child of a backdrop is laid out on the backdrop";
    EXPECT_FLOAT_EQ(edge->screenRect().x, 0);

    Screen::SetSafeMargin(-5);
    EXPECT_FLOAT_EQ(left->screenRect().x, 0);
    Screen::SetSafeMargin(10000);
    EXPECT_FLOAT_EQ(left->screenRect().x, 320) << "at most a quarter of the width";
}

}  // namespace
}  // namespace fps::test
