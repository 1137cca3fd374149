// The rect mask's pointer side: what lies outside a mask cannot be pressed
// (the press goes to what is under it), masks nest, a disabled mask clips
// nothing, a turned mask tests its real rectangle, and a row scrolled out of
// its masked view stops taking clicks.

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace fps::test {
namespace {

class RectMaskTest : public UiFixture {
protected:
    void SetUp() override {
        es = MakeEventSystem();
        canvas = MakeCanvas();
        // A full-screen button under everything catches what passes the list.
        back = MakeButton("Backdrop", canvas, {0, 0}, {1280, 720}, &backClicks);
        // A 300 x 200 view in the middle of the screen: x 490..790, y 260..460.
        view = MakeRect("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
        mask = view->gameObject()->AddComponent<RectMask>();
        // A 200 x 100 item centred on the view's right edge: half in, half out.
        item = MakeButton("Item", view, {150, 0}, {200, 100}, &itemClicks);
    }

    EventSystem* es = nullptr;
    Canvas* canvas = nullptr;
    Button* back = nullptr;
    RectTransform* view = nullptr;
    RectMask* mask = nullptr;
    Button* item = nullptr;
    int backClicks = 0, itemClicks = 0;
};

TEST_F(RectMaskTest, PressesOutsideTheMaskPassToWhatIsUnder) {
    GameObject* itemGo = item->gameObject();
    GameObject* backGo = back->gameObject();
    const Vector2 inside{740, 360}, outside{840, 360};
    EXPECT_EQ(es->Raycast(inside), itemGo) << "the visible half";
    EXPECT_EQ(es->Raycast(outside), backGo) << "the masked half lets the pointer through";
    EXPECT_EQ(es->Click(inside), itemGo);
    EXPECT_EQ(es->Click(outside), backGo);
    EXPECT_EQ(itemClicks, 1);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(RectMaskTest, ADisabledMaskClipsNothing) {
    mask->setEnabled(false);
    EXPECT_EQ(es->Raycast({840, 360}), item->gameObject());
    mask->setEnabled(true);
    EXPECT_EQ(es->Raycast({840, 360}), back->gameObject());
}

TEST_F(RectMaskTest, NestedMasksAllApply) {
    // An inner mask over the view's left half only: x 490..640.
    RectTransform* inner = MakeRect("Inner", view, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    inner->gameObject()->AddComponent<RectMask>();
    // 400 wide, centred on the screen centre: x 440..840, across both masks.
    int clicks = 0;
    Button* wide = MakeButton("Wide", inner, {0, 0}, {400, 100}, &clicks);
    RectTransform* rt = wide->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vector2(1, 0.5f);  // centred on the inner mask's right edge (x 640)
    EXPECT_EQ(es->Raycast({600, 360}), wide->gameObject()) << "inside both masks";
    EXPECT_NE(es->Raycast({700, 360}), wide->gameObject()) << "inside the view, outside the inner mask";
    EXPECT_NE(es->Raycast({470, 360}), wide->gameObject()) << "inside the inner rectangle's span, outside the view";
}

TEST_F(RectMaskTest, ATurnedMaskTestsItsRealRectangle) {
    // Turned 45 degrees about its centre, the view's corners move in: the
    // point near the old top-right corner lies in its bounds but outside it.
    view->transform()->setLocalRotation(Quaternion::Euler(0, 0, 45));
    RectTransform* rt = item->GetComponent<RectTransform>();
    rt->anchoredPosition = Vector2(0, 0);
    rt->sizeDelta = Vector2(400, 400);  // covers the whole view and more
    EXPECT_EQ(es->Raycast({640, 360}), item->gameObject());
    EXPECT_EQ(es->Raycast({780, 450}), back->gameObject());
}

TEST_F(RectMaskTest, TheMasksOwnGraphicIsNotClippedByIt) {
    UIImage* face = view->gameObject()->AddComponent<UIImage>();
    EXPECT_TRUE(RectMask::PassesMasks(view->gameObject(), {500, 270}));
    EXPECT_EQ(es->Raycast({500, 270}), face->gameObject());
}

TEST_F(RectMaskTest, ARowScrolledOutOfTheViewTakesNoClicks) {
    item->gameObject()->SetActive(false);
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // 500 units of content in the 300-unit view: 200 hidden.
    RectTransform* content = MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0}, {500, 0}, {0, 0.5f});
    scroll->content = content;
    int first = 0, last = 0;
    Button* a = MakeButton("First", content, {0, 0}, {100, 100}, &first);
    Button* z = MakeButton("Last", content, {0, 0}, {100, 100}, &last);
    for (auto [b, x] : {std::pair{a, 60.0f}, std::pair{z, 440.0f}}) {
        RectTransform* rt = b->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0, 0.5f);
        rt->anchoredPosition = Vector2(x, 0);
    }
    // Left end: "First" at screen x 550 in view, "Last" at 930, on screen but past the view.
    scroll->setHorizontalNormalizedPosition(0);
    EXPECT_EQ(es->Click({550, 360}), a->gameObject());
    EXPECT_EQ(es->Click({930, 360}), back->gameObject());
    // Right end: the content moved 200 left, "First" at 350 (out of view), "Last" at 730.
    scroll->setHorizontalNormalizedPosition(1);
    EXPECT_EQ(es->Click({350, 360}), back->gameObject());
    EXPECT_EQ(es->Click({730, 360}), z->gameObject());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(backClicks, 2);
}

}  // namespace
}  // namespace fps::test
