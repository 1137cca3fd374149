// Sliders: clamping, rounding, the change event only on real changes, range
// changes, pointer drags and the fill/handle anchors.

#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/ui/Slider.h"

namespace fps::test {
namespace {

// Checks a slider's stored value, its change event and the rects it drives. MakeSlider builds each
// slider on a canvas of its own and hooks its event to the shared events list, so a test acts on
// the slider and then reads both value() and the list. The list gathers the events of all sliders
// a test makes, which is why the table test clears it before each case. Pointer tests also need an
// event system, made before the slider here.
class SliderTest : public UiFixture {
protected:
    Slider* MakeSlider(float min, float max, bool whole, float initial) {
        Canvas* canvas = MakeCanvas();
        RectTransform* rt = MakeRect("Slider", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
        rt->gameObject()->AddComponent<UIImage>();
        auto* s = rt->gameObject()->AddComponent<Slider>();
        s->setMaxValue(max);
        s->setMinValue(min);
        s->setWholeNumbers(whole);
        s->SetValueWithoutNotify(initial);
        // Subscribed last because changing the range or the whole-number mode can itself raise the
        // event; the set-up would otherwise leave entries in the list.
        s->onValueChanged.Subscribe(&events, [this](float v) { events.push_back(v); });
        return s;
    }
    std::vector<float> events;
};

struct SetCase {
    const char* name;
    float min, max;
    bool whole;
    float initial;
    float set;
    float expected;
    bool raises;
};

TEST_F(SliderTest, SettingTheValueClampsRoundsAndRaisesOnlyOnChange) {
    // The two half cases start at 5 so that both results are real changes. They tell the rounding
    // rule apart from rounding halves up, which would turn 2.5 into 3.
    const std::vector<SetCase> cases = {
        {"inside the range", 0, 1, false, 0.2f, 0.7f, 0.7f, true},
        {"above the maximum", 0, 1, false, 0.2f, 1.5f, 1.0f, true},
        {"below the minimum", 0, 1, false, 0.2f, -3.0f, 0.0f, true},
        {"same value", 0, 1, false, 0.5f, 0.5f, 0.5f, false},
        {"clamped to where it already is", 0, 1, false, 1.0f, 1.1f, 1.0f, false},
        {"whole numbers round", 0, 10, true, 2, 3.4f, 3, true},
        {"whole numbers halves to even (2.5 -> 2)", 0, 10, true, 5, 2.5f, 2, true},
        {"whole numbers halves to even (3.5 -> 4)", 0, 10, true, 5, 3.5f, 4, true},
        {"whole numbers rounding to the current value", 0, 10, true, 3, 3.3f, 3, false},
        {"whole numbers clamp then round", 0, 10, true, 3, 12.6f, 10, true},
        {"volume step past the maximum", 0, 1, false, 0.95f, 0.95f + 0.1f, 1.0f, true},
        {"negative range", -5, -1, false, -3, 0, -1, true},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Slider* s = MakeSlider(c.min, c.max, c.whole, c.initial);
        // Guards the case itself: an initial value the slider altered would make the later change
        // check meaningless.
        ASSERT_FLOAT_EQ(s->value(), c.initial);
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected);
        if (c.raises) {
            // Must be an ASSERT, since events[0] is read next. The event carries the corrected
            // value: setting 1.5 on 0..1 reports 1.0.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_FLOAT_EQ(events[0], c.expected);
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}

TEST_F(SliderTest, SetValueWithoutNotifyChangesSilently) {
    Slider* s = MakeSlider(0, 1, false, 0);
    s->SetValueWithoutNotify(0.4f);
    EXPECT_FLOAT_EQ(s->value(), 0.4f);
    EXPECT_TRUE(events.empty());
    s->setValue(0.4f);
    EXPECT_TRUE(events.empty()) << "the silent change still counts as the current value";
}

TEST_F(SliderTest, NarrowingTheRangeOrSwitchingToWholeNumbersMovesTheValueAndRaises) {
    Slider* s = MakeSlider(0, 10, false, 7.6f);
    s->setMaxValue(5);
    EXPECT_FLOAT_EQ(s->value(), 5);
    s->setMaxValue(20);  // widening does not move it
    // Relies on the widening above: with the maximum still at 5, a minimum of 6 would turn the
    // range inside out.
    s->setMinValue(6);
    EXPECT_FLOAT_EQ(s->value(), 6);
    s->setValue(7.6f);
    s->setWholeNumbers(true);
    EXPECT_FLOAT_EQ(s->value(), 8);
    // Four events for five steps that could move the value: 7.6 is cut to 5, raising the maximum
    // to 20 is silent, the minimum lifts it to 6, then 7.6 is set and rounds to 8.
    EXPECT_EQ(events, (std::vector<float>{5, 6, 7.6f, 8}));
}

TEST_F(SliderTest, NormalizedValueMapsTheRangeAndIsZeroForAnEmptyRange) {
    Slider* s = MakeSlider(2, 6, false, 3);
    // (3 - 2) / (6 - 2) = 0.25; the way back is 2 + 0.75 * 4 = 5.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);
    s->setNormalizedValue(0.75f);
    EXPECT_FLOAT_EQ(s->value(), 5);
    // Minimum and maximum are now both 2, so the usual division would be by zero; the result is
    // defined as 0 instead.
    s->setMaxValue(2);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromThePointer) {
    EventSystem* es = MakeEventSystem();
    Slider* s = MakeSlider(0, 100, true, 0);
    // The slider spans x 540..740 on a 1280 x 720 screen.
    es->PointerDown(0, {590, 360});
    EXPECT_FLOAT_EQ(s->value(), 25);
    es->PointerMove(0, {690, 365});  // sliders drag at once, no threshold
    EXPECT_FLOAT_EQ(s->value(), 75);
    // x 900 lies outside the slider's rectangle, yet the drag begun on it still drives the value:
    // 180 % of the width clamps to 100.
    es->PointerMove(0, {900, 365});
    EXPECT_FLOAT_EQ(s->value(), 100) << "past the end clamps";
    es->PointerUp(0, {900, 365});
    // The release at the same point adds no fourth event.
    EXPECT_EQ(events, (std::vector<float>{25, 75, 100}));
    EXPECT_EQ(es->currentSelectedGameObject(), s->gameObject());
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
    EventSystem* es = MakeEventSystem();
    Slider* s = MakeSlider(0, 1, false, 0.5f);
    s->interactable = false;
    // The point is on the slider and would mean (700 - 540) / 200 = 0.8, so an unchanged 0.5 shows
    // that the click was refused.
    es->Click({700, 360});
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    EXPECT_TRUE(events.empty());
}

TEST_F(SliderTest, FillAndHandleAnchorsFollowTheValue) {
    Slider* s = MakeSlider(0, 1, false, 0);
    RectTransform* area = MakeRect("Fill Area", s, {0, 0}, {1, 1}, {}, {});
    RectTransform* fill = MakeRect("Fill", area, {0, 0}, {1, 1}, {}, {});
    // Once both x anchors meet at the value, the size delta of 20 is the handle's whole width.
    RectTransform* handle = MakeRect("Handle", area, {0, 0}, {1, 1}, {}, {20, 0});
    s->fillRect = fill;
    s->handleRect = handle;
    s->setValue(0.3f);
    EXPECT_EQ(fill->anchorMin, Vector2(0, 0));
    EXPECT_EQ(fill->anchorMax, Vector2(0.3f, 1));
    EXPECT_EQ(handle->anchorMin, Vector2(0.3f, 0));
    EXPECT_EQ(handle->anchorMax, Vector2(0.3f, 1));
    // The area is stretched over the 200-wide slider, so a share of 0.3 is 60 pixels.
    EXPECT_NEAR(fill->screenRect().width, 60, 1e-3);

    s->direction = SliderDirection::RightToLeft;
    // From the right, 0.25 covers 0.75..1: the minimum anchor moves now and the maximum stays at
    // 1.
    s->setValue(0.25f);
    EXPECT_EQ(fill->anchorMin, Vector2(0.75f, 0));
    EXPECT_EQ(fill->anchorMax, Vector2(1, 1));

    // The image is added after fillRect was assigned and used, so the slider has to notice it on a
    // later value change.
    auto* bar = fill->gameObject()->AddComponent<UIImage>();
    bar->type = ImageType::Filled;
    s->setValue(0.6f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.6f) << "a filled image takes the amount instead of anchors";
}

}  // namespace
}  // namespace fps::test
