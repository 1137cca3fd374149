// The horizontal scroll view (normalized position, content placement,
// dragging, an attached scrollbar) and the scrollbar on its own.

#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace fps::test {
namespace {

// A 400-wide viewport in the middle of the screen (x 440..840) holding a
// content row 1400 wide anchored at its left edge: 1000 pixels are hidden.
class ScrollTest : public UiFixture {
protected:
    // Builds the hierarchy before each test and subscribes last. Scale is 1, so units are pixels.
    void SetUp() override {
        Canvas* canvas = MakeCanvas();
        RectTransform* view = MakeRect("Scroll View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200});
        // The content row has no graphic of its own, so this image is what a press on an empty
        // part of the view can hit.
        view->gameObject()->AddComponent<UIImage>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        // With the anchors and the pivot on the left, the content's horizontal position is the
        // offset of its left edge, 0 at the left end. Vertically it stretches with the view.
        content = MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0}, {1400, 0}, {0, 0.5f});
        scroll->content = content;
        // Only x is kept, as the view scrolls horizontally. The address of moves serves as the
        // subscriber key.
        scroll->onValueChanged.Subscribe(&moves, [this](Vector2 p) { moves.push_back(p.x); });
    }
    // Read from the finished layout rather than from the scroll view, so it checks the placement
    // independently: 440 minus 1000 times the position.
    float ContentLeft() const { return content->screenRect().xMin(); }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> moves;
};

TEST_F(ScrollTest, NormalizedPositionIsClampedAndPlacesTheContent) {
    struct Case {
        float set;
        float read;
        float contentLeft;  // screen x of the content's left edge
    };
    // Position 0.4 hides 400 of the 1000 pixels on the left: 440 - 400 = 40. Values beyond the
    // ends are clamped on setting, so 1.7 reads back as 1 and lands at -560.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, 440},   {1.0f, 1.0f, -560}, {0.4f, 0.4f, 40},
        {1.7f, 1.0f, -560},  {-0.3f, 0.0f, 440}, {0.25f, 0.25f, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        scroll->setHorizontalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.read, 1e-5);
        EXPECT_NEAR(ContentLeft(), c.contentLeft, 1e-3);
    }
}

// At this resolution a unit is about 1.656 pixels. The hidden width is therefore taken from the
// screen rectangles and not from the 1000 used elsewhere.
TEST_F(ScrollTest, PlacementHoldsOnAScaledScreen) {
    Screen::SetResolution(2340, 1080, true);
    scroll->setHorizontalNormalizedPosition(0.4f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.4f, 1e-5);
    Rect view = scroll->GetComponent<RectTransform>()->screenRect();
    Rect row = content->screenRect();
    EXPECT_NEAR(view.xMin() - row.xMin(), 0.4f * (row.width - view.width), 1e-2);
}

// 300 units in a view of 400 leave nothing to scroll. The hidden width would be negative, so the
// position reads 0 and the content stays at the left edge instead of sliding by the requested 0.8.
TEST_F(ScrollTest, ContentNarrowerThanTheViewportStaysLeftAndReadsZero) {
    content->sizeDelta = Vector2(300, 0);
    scroll->setHorizontalNormalizedPosition(0.8f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    EXPECT_NEAR(ContentLeft(), 440, 1e-3);
}

// Of four calls two move the content. The second repeats 0.5, and 2.0 is clamped to 1.0, which
// makes the last call a repeat as well.
TEST_F(ScrollTest, OnValueChangedOnlyWhenTheContentMoves) {
    scroll->setHorizontalNormalizedPosition(0.5f);
    scroll->setHorizontalNormalizedPosition(0.5f);
    scroll->setHorizontalNormalizedPosition(2.0f);
    scroll->setHorizontalNormalizedPosition(1.0f);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[0], 0.5f, 1e-5);
    EXPECT_NEAR(moves[1], 1.0f, 1e-5);
}

TEST_F(ScrollTest, DraggingMovesTheContentAndStopsAtTheEnds) {
    EventSystem* es = MakeEventSystem();
    // Starting halfway leaves room to move both ways: 440 - 500 = -60.
    scroll->setHorizontalNormalizedPosition(0.5f);  // content left at -60
    es->PointerDown(3, {640, 360});
    es->PointerMove(3, {645, 360});
    EXPECT_NEAR(ContentLeft(), -60, 1e-3) << "below the drag threshold nothing moves";
    // The move that starts the drag becomes its reference point. The 10 pixels used up by the
    // threshold are not applied, so the content does not jump.
    es->PointerMove(3, {630, 360});  // 10 px from the press: the drag begins here
    EXPECT_NEAR(ContentLeft(), -60, 1e-3);
    // Measured from 630, not from the press at 640: the content moves by 100 to -160, which is 600
    // of 1000 hidden, or 0.6.
    es->PointerMove(3, {530, 360});  // 100 px further left
    EXPECT_NEAR(ContentLeft(), -160, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.6f, 1e-5);
    // Another 1430 pixels left would take the content far past its end, so it stops at -560.
    es->PointerMove(3, {-900, 360});
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-5);
    EXPECT_NEAR(ContentLeft(), -560, 1e-3);
    es->PointerMove(3, {1900, 360});
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-5);
    es->PointerUp(3, {1900, 360});
    EXPECT_FALSE(es->IsPointerDown(3));
}

// A button and the scroll view behind it compete for one press: without movement the button gets a
// click, with a drag the scroll view takes over.
TEST_F(ScrollTest, DraggingOverAButtonInTheRowCancelsItsClick) {
    EventSystem* es = MakeEventSystem();
    int clicks = 0;
    Button* level = MakeButton("Level 1", content, {0, 0}, {100, 100}, &clicks);
    RectTransform* rt = level->GetComponent<RectTransform>();
    // Anchors the button to the content's left edge, so it scrolls with the row: 440 + 100 = 540.
    rt->anchorMin = rt->anchorMax = Vector2(0, 0.5f);
    rt->anchoredPosition = Vector2(100, 0);  // centred at screen x 540
    // Shows that the button can be clicked at all; without this the unchanged count at the end
    // would prove nothing.
    EXPECT_EQ(es->Click({540, 360}), level->gameObject());
    EXPECT_EQ(clicks, 1);

    es->PointerDown(0, {540, 360});
    es->PointerMove(0, {500, 360});  // the drag begins
    es->PointerMove(0, {460, 360});
    // Just the second move scrolls, by 500 - 460 = 40, so the left edge goes from 440 to 400. The
    // button's centre is then at 500 and the pointer at 460 is still over it.
    EXPECT_NEAR(ContentLeft(), 400, 1e-3);
    EXPECT_FALSE(level->IsPressed()) << "the drag released the button";
    es->PointerUp(0, {460, 360});  // still over the button, which moved along
    EXPECT_EQ(clicks, 1) << "the drag went to the scroll view, so the press is no click";
}

// The link works both ways: moving the view updates the bar, and moving the bar scrolls the view.
TEST_F(ScrollTest, AnAttachedScrollbarFollowsAndDrivesThePosition) {
    RectTransform* track = MakeRect("Scrollbar", scroll, {0, 0}, {1, 0}, {0, -20}, {0, 20});
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    scroll->setHorizontalScrollbar(bar);
    // The handle size is the visible share of the content, 400 of 1400, and is already right after
    // attaching, before a frame has run.
    EXPECT_NEAR(bar->size(), 400.0f / 1400.0f, 1e-5);
    scroll->setHorizontalNormalizedPosition(0.3f);
    EXPECT_NEAR(bar->value(), 0.3f, 1e-5);
    bar->setValue(0.8f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.8f, 1e-5);
    EXPECT_NEAR(ContentLeft(), 440 - 800, 1e-3);
    // If the bar's update were fed back into the scroll view as a new change, there would be more
    // than one entry per move.
    ASSERT_EQ(moves.size(), 2u) << "one change each, no echo between the two";
}

TEST_F(ScrollTest, AfterAFrameTheBarAndTheContentFollowAResizedContent) {
    RectTransform* track = MakeRect("Scrollbar", scroll, {0, 0}, {1, 0}, {0, -20}, {0, 20});
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    scroll->setHorizontalScrollbar(bar);
    scroll->setHorizontalNormalizedPosition(1.0f);  // content left at -560
    // Drops the entry from the jump to the right end, so the counts below cover just what the
    // resizing causes.
    moves.clear();
    content->sizeDelta = Vector2(800, 0);  // now only 400 hidden, and the content's right end is inside the view
    // With its left edge still at -560 the content would end at 240, short of the view's right
    // edge at 840. The frame moves it 600 to the right, to 40. The position is 1 before and after,
    // yet the event is raised because the content moved.
    Step(1.0 / 60.0);
    EXPECT_NEAR(bar->size(), 0.5f, 1e-5) << "the handle shows the new share";
    EXPECT_NEAR(ContentLeft(), 40, 1e-3) << "pulled back so its right end meets the view's";
    EXPECT_NEAR(bar->value(), 1.0f, 1e-5);
    ASSERT_EQ(moves.size(), 1u) << "the move is raised once";
    content->sizeDelta = Vector2(300, 0);  // fits: back to the left end, a full handle
    // 400 / 300 would exceed a full handle, so the size stops at 1. The content moves from 40 to
    // 440, which is the second event.
    Step(1.0 / 60.0);
    EXPECT_NEAR(bar->size(), 1.0f, 1e-5);
    EXPECT_NEAR(ContentLeft(), 440, 1e-3);
    Step(1.0 / 60.0);
    EXPECT_EQ(moves.size(), 2u) << "nothing is raised while nothing moves";
}

using ScrollbarTest = UiFixture;

// The rows share one bar and each starts from the value the previous one left, so their order
// decides which of them raise an event.
TEST_F(ScrollbarTest, ValueIsClampedSteppedAndRaisedOnlyOnChange) {
    Canvas* canvas = MakeCanvas();
    RectTransform* track = MakeRect("Scrollbar", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 20});
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    std::vector<float> events;
    bar->onValueChanged.Subscribe(&events, [&events](float v) { events.push_back(v); });

    struct Case {
        int steps;
        float set;
        float expected;
        bool raises;
    };
    // With n steps the value snaps to the nearest multiple of 1 / (n - 1). For 5 steps, 0.37 * 4 =
    // 1.48 rounds to 1 and gives 0.25, and 0.45 * 4 = 1.8 rounds to 2 and gives 0.5. Setting 0.3
    // also lands on 0.25, so nothing is raised. Zero steps means no snapping.
    const std::vector<Case> cases = {
        {0, 0.37f, 0.37f, true}, {0, 1.4f, 1.0f, true},  {0, 1.0f, 1.0f, false}, {0, -2.0f, 0.0f, true},
        {5, 0.37f, 0.25f, true}, {5, 0.3f, 0.25f, false}, {5, 0.45f, 0.5f, true}, {5, 0.9f, 1.0f, true},
        {11, 0.33f, 0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, set " << c.set);
        bar->setNumberOfSteps(c.steps);
        // Cleared after the step count is set, so the count below covers setValue alone.
        events.clear();
        bar->setValue(c.set);
        EXPECT_NEAR(bar->value(), c.expected, 1e-6);
        EXPECT_EQ(events.size(), c.raises ? 1u : 0u);
    }
}

// Pressing the track already sets the value, before any movement, and dragging then continues from
// there.
TEST_F(ScrollbarTest, DraggingTheTrackMovesTheHandle) {
    EventSystem* es = MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    RectTransform* track = MakeRect("Scrollbar", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 20});
    track->gameObject()->AddComponent<UIImage>();
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    RectTransform* area = MakeRect("Sliding Area", track, {0, 0}, {1, 1}, {}, {});
    RectTransform* handle = MakeRect("Handle", area, {0, 0}, {1, 1}, {}, {});
    bar->handleRect = handle;
    // The handle takes 0.2 of 300, or 60 pixels, so its centre can travel 240. A press at 640
    // gives (640 - 520) / 240 = 0.5.
    bar->setSize(0.2f);
    // The track spans x 490..790; the handle centre travels 520..760.
    es->PointerDown(0, {640, 360});
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5);
    es->PointerMove(0, {760, 360});
    EXPECT_NEAR(bar->value(), 1.0f, 1e-5);
    // The bar places the handle through its anchors: at value 1 it starts at 1 - 0.2 = 0.8 and
    // ends at 1.
    EXPECT_NEAR(handle->anchorMin.x, 0.8f, 1e-5);
    EXPECT_NEAR(handle->anchorMax.x, 1.0f, 1e-5);
    es->PointerUp(0, {760, 360});
}

}  // namespace
}  // namespace fps::test
