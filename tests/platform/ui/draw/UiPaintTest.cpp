// The paint list of the UI, headless: geometry, text layout, rich text,
// outlines, fills, clipping and the GUI pass, with the real fonts.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/UiFixture.h"
#include "platform/ui/draw/UiFonts.h"
#include "platform/ui/draw/UiPaint.h"
#include "support/CaseName.h"

namespace fps {
namespace {

// The function-local static is built on the first call and then shared by every test here. The
// painter lays out text with this same object the tests measure with, so expected widths and
// painted widths come from one set of glyphs.
const UiFonts& Fonts() {
    static const UiFonts fonts;
    return fonts;
}

// A test builds a small UI tree with the fixture's helpers, calls Paint(), then checks the items
// left in `list`. Nothing is drawn to a screen; the list itself is the result.
class UiPaintTest : public test::UiFixture {
protected:
    UiPaintTest() : painter(Fonts()) {}

    // The anchors are the parent's centre, so `pos` is an offset from there. The colour is white
    // because Texts() keeps only text with a bright red or green channel; dark text would be
    // missing from its result.
    Text* MakeText(Component* parent, Vector2 pos, Vector2 size, const std::string& s, TextAnchor anchor,
                   int fontSize = 20) {
        RectTransform* rt = MakeRect("Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->alignment = anchor;
        t->fontSize = fontSize;
        t->color = Color::white;
        return t;
    }
    // Runs one engine frame, then rebuilds the fixture's single list. The returned reference is to
    // that list, so a second Paint() changes what an earlier result shows, and pointers into its
    // items must not be kept across it.
    const UiPaintList& Paint() {
        Step(1.0 / 60.0);
        painter.Build(list);
        return list;
    }
    // With `mainOnly` set, dark text such as black outline copies is dropped. The test looks at
    // red and green only, so pure blue text would be dropped too. The pointers lead into
    // `list.items` and hold until the next build.
    std::vector<const UiPaintItem*> Texts(bool mainOnly = true) const {
        std::vector<const UiPaintItem*> out;
        for (const UiPaintItem& i : list.items)
            if (i.kind == UiPaintItem::Kind::Text && (!mainOnly || i.color.r > 0.5f || i.color.g > 0.5f)) out.push_back(&i);
        return out;
    }
    // The item's position is its left edge, so adding the width measured at the same size and
    // weight gives the right end. Leaving out the bold flag would give too small a width for bold
    // runs.
    float Right(const UiPaintItem& t) const { return t.position.x + Fonts().Measure(t.text, t.pixels, t.bold); }

    UiPainter painter;
    UiPaintList list;
};

TEST(UiFontsTest, DejaVuIsBakedAndFacesAreChosenFromAbove) {
    const UiFonts& f = Fonts();
    // Stops the test here when no font was found, since the measurements below would mean nothing.
    ASSERT_TRUE(f.loaded()) << "DejaVu Sans must be installed (fonts-dejavu-core)";
    EXPECT_GT(f.Measure("HEALTH", 40), f.Measure("HEALTH", 20) * 1.9f);
    EXPECT_GT(f.Measure("HEALTH", 24, true), f.Measure("HEALTH", 24, false)) << "bold is wider";
    EXPECT_EQ(f.Measure("", 24), 0.0f);
    EXPECT_EQ(f.Face(20, false), f.Face(24, false)) << "20 px draws from the 24 px bake";
    EXPECT_NE(f.Face(20, true), f.Face(20, false));
    EXPECT_EQ(f.Face(500, false), f.Face(96, false)) << "beyond the ladder: the biggest";
    EXPECT_NEAR(f.LineHeight(30), 30.0f, 1.5f) << "a line is the font's ascent to descent";
}

// Covers order, placement and alpha together: items follow the order of creation, and the inactive
// image adds none, so two items remain out of three images.
TEST_F(UiPaintTest, ImagesBecomeQuadsInPaintingOrderWithTheirGroupsAlpha) {
    Canvas* canvas = MakeCanvas();
    UIImage* back = MakeImage("Back", canvas, {0, 0}, {200, 100});
    back->color = Color(1, 0, 0, 1);
    UIImage* front = MakeImage("Front", canvas, {50, 0}, {100, 100});
    front->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    MakeImage("Hidden", canvas, {0, 0}, {10, 10})->gameObject()->SetActive(false);

    const UiPaintList& l = Paint();
    ASSERT_EQ(l.items.size(), 2u);
    const UiPaintItem& b = l.items[0];
    EXPECT_EQ(b.color, Color(1, 0, 0, 1));
    // Centred 200 x 100 on 1280 x 720; GUI y runs down.
    EXPECT_EQ(b.quad[0], Vector2(540, 310));
    // Corners 0 and 2 are opposite each other: 640 - 100 and 360 - 50 give (540, 310), 640 + 100
    // and 360 + 50 give (740, 410).
    EXPECT_EQ(b.quad[2], Vector2(740, 410));
    EXPECT_FALSE(b.texture);
    EXPECT_FLOAT_EQ(l.items[1].color.a, 0.5f);
    // The front image is centred 50 right of the middle and is 100 wide, so its left edge is 640 +
    // 50 - 50 = 640.
    EXPECT_EQ(l.items[1].quad[0].x, 640.0f);

    canvas->setEnabled(false);
    EXPECT_TRUE(Paint().items.empty());
}

// Indexed by the integer value of TextAnchor, so the names must stay in the enum's order.
constexpr const char* kAnchorNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

// Column and row are written out for each case and not worked out from the enum value, so the
// expected place does not depend on how the enum is numbered.
struct AlignCase {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 top, 1 middle, 2 bottom
    // GoogleTest finds this friend by argument-dependent lookup when it prints a case, which shows
    // the anchor's name in place of raw bytes.
    friend void PrintTo(const AlignCase& c, std::ostream* os) {
        *os << std::string(kAnchorNames[static_cast<int>(c.anchor)]);
    }
};

class TextAlignment : public UiPaintTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, OneLineSitsWhereItsAnchorSays) {
    const AlignCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    MakeText(canvas, {0, 0}, {400, 200}, "01:15", c.anchor, 30);
    Paint();
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    const UiPaintItem& t = *texts[0];
    // The 400 x 200 box is centred on (640, 360): 640 ± 200 across and 360 ± 100 down.
    const float left = 440, right = 840, top = 260, bottom = 460;
    const float w = Right(t) - t.position.x;
    const float expectX = c.column == 0 ? left : (c.column == 1 ? 640 - w / 2 : right - w);
    const float line = Fonts().LineHeight(t.pixels);
    // A text item's y is the top of its line, so the middle row starts half a line above 360 and
    // the bottom row a whole line above 460.
    const float expectY = c.row == 0 ? top : (c.row == 1 ? 360 - line / 2 : bottom - line);
    EXPECT_NEAR(t.position.x, expectX, 0.5f);
    EXPECT_NEAR(t.position.y, expectY, 0.5f);
    // The item's size is a line height while `fontSize` is an em size, and kLinePerEm converts
    // between them. On the 1280 x 720 screen the canvas scale adds no further factor.
    EXPECT_NEAR(t.pixels, 30 * UiPainter::kLinePerEm, 1e-3f);
}

// Six of the nine anchors are enough to meet each column twice and each row twice.
INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{TextAnchor::UpperCenter, 1, 0},
                                           AlignCase{TextAnchor::MiddleRight, 2, 1},
                                           AlignCase{TextAnchor::MiddleCenter, 1, 1},
                                           AlignCase{TextAnchor::LowerLeft, 0, 2},
                                           AlignCase{TextAnchor::LowerRight, 2, 2}),
                         test::PrintedCaseName());

TEST_F(UiPaintTest, LongTextWrapsAtTheWidthAndNewlinesBreak) {
    Canvas* canvas = MakeCanvas();
    Text* t = MakeText(canvas, {0, 0}, {220, 300}, "ENEMY DOWN AND THE AREA IS CLEAR\nWELL DONE", TextAnchor::UpperLeft);
    Paint();
    auto texts = Texts();
    ASSERT_GE(texts.size(), 3u);
    float lastY = -1;
    int lines = 0;
    for (const UiPaintItem* i : texts) {
        // A wrapped piece may keep the space it was broken at, so one space's width is taken off
        // before comparing with the box's right edge, 640 + 110 = 750.
        EXPECT_LE(Right(*i) - Fonts().Measure(" ", i->pixels), 640 + 110 + 0.5f) << "'" << i->text << "' overflows";
        // One line can hold several pieces with the same y, so a line is counted only when y
        // grows. This relies on the pieces being listed from top to bottom.
        if (i->position.y > lastY) ++lines;
        lastY = i->position.y;
    }
    EXPECT_GE(lines, 3);
    EXPECT_EQ(texts.back()->text, "WELL DONE") << "the newline starts a line of its own";
    (void)t;
}

TEST_F(UiPaintTest, RichTextColoursRunsAndStylesThem) {
    Canvas* canvas = MakeCanvas();
    MakeText(canvas, {0, 0}, {600, 60}, "<color=red>3</color> / <b>12</b>", TextAnchor::MiddleLeft);
    Paint();
    auto texts = Texts();
    // The tags yield no text of their own; they only split the string into three runs, each with
    // one style.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->text, "3");
    EXPECT_EQ(texts[0]->color, Color::red);
    EXPECT_EQ(texts[1]->text, " / ");
    EXPECT_EQ(texts[1]->color, Color::white);
    EXPECT_EQ(texts[2]->text, "12");
    EXPECT_TRUE(texts[2]->bold);
    // Pieces follow each other on the line.
    EXPECT_NEAR(texts[1]->position.x, Right(*texts[0]), 0.01f);
}

TEST_F(UiPaintTest, OutlinesArePaintedFirstAroundTheText) {
    Canvas* canvas = MakeCanvas();
    Text* t = MakeText(canvas, {0, 0}, {300, 60}, "PAUSED", TextAnchor::MiddleCenter);
    t->outline = true;
    t->outlineWidth = 2;
    t->outlineColor = Color(0, 0, 0, 1);
    Paint();
    ASSERT_EQ(list.items.size(), 9u) << "eight outline copies and the text";
    const UiPaintItem& main = list.items.back();
    EXPECT_EQ(main.color, Color::white);
    // Leaves out the last item, the text itself, which has to come after its copies to be painted
    // over them.
    for (size_t i = 0; i + 1 < list.items.size(); ++i) {
        EXPECT_EQ(list.items[i].color, Color(0, 0, 0, 1));
        Vector2 d = list.items[i].position - main.position;
        EXPECT_GT(d.magnitude(), 1.0f);
        // The limit holds for each axis and not for the length: a copy shifted by (2, 2) is about
        // 2.83 away and still within an outline of 2.
        EXPECT_LE(std::max(std::fabs(d.x), std::fabs(d.y)), 2.0f + 1e-4f);
    }
    t->outlineWidth = 1;
    Paint();
    EXPECT_EQ(list.items.size(), 5u) << "thin outlines take the four diagonals";
}

TEST_F(UiPaintTest, AnchorsAndTextScaleWithTheScreen) {
    Canvas* canvas = MakeCanvas();
    // Anchor and pivot both sit at the top middle, and y runs up in the layout, so -16 hangs the
    // box 16 units below the screen's top edge.
    RectTransform* rt = MakeRect("Clock", canvas, {0.5f, 1}, {0.5f, 1}, {0, -16}, {220, 56}, {0.5f, 1});
    auto* clock = rt->gameObject()->AddComponent<Text>();
    clock->text = "01:15";
    clock->fontSize = 40;
    clock->alignment = TextAnchor::MiddleCenter;
    clock->color = Color::white;
    Paint();
    // Kept as plain numbers because the next Paint() rebuilds the list these items live in.
    const float small = Texts()[0]->pixels;
    const float smallY = Texts()[0]->position.y;

    Screen::SetResolution(2340, 1080, true);
    Paint();
    EXPECT_EQ(list.width, 2340);
    const float scale = canvas->scaleFactor();
    // The width grows by 2340 / 1280 = 1.828 and the height by 1080 / 720 = 1.5; their geometric
    // mean is 1.656.
    EXPECT_NEAR(scale, 1.656f, 0.01f);
    EXPECT_NEAR(Texts()[0]->pixels, small * scale, 0.01f);
    EXPECT_NEAR(Texts()[0]->position.y, smallY * scale, 0.6f) << "still hanging from the top";
    const float w = Right(*Texts()[0]) - Texts()[0]->position.x;
    EXPECT_NEAR(Texts()[0]->position.x + w / 2, 1170.0f, 0.6f) << "still centred";
}

TEST_F(UiPaintTest, FilledImagesShowTheirShare) {
    Canvas* canvas = MakeCanvas();
    UIImage* bar = MakeImage("Health", canvas, {0, 0}, {200, 20});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->setFillAmount(0.25f);
    // The layout's y runs up, so 200 puts the ring's centre at GUI y 360 - 200 = 160, and its
    // square covers x 590..690, y 110..210.
    UIImage* ring = MakeImage("Ring", canvas, {0, 200}, {100, 100});
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = 2;  // top
    ring->setFillAmount(0.25f);
    Paint();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].kind, UiPaintItem::Kind::Quad);
    EXPECT_NEAR(list.items[0].quad[1].x - list.items[0].quad[0].x, 50.0f, 1e-3f);
    // The texture is cut along with the quad: a quarter of the 200 pixels is 50, and u also ends
    // at 0.25, so the picture is cropped and not squeezed.
    EXPECT_NEAR(list.items[0].quadUv[1].x, 0.25f, 1e-6f);
    const UiPaintItem& fan = list.items[1];
    ASSERT_EQ(fan.kind, UiPaintItem::Kind::Fan);
    // Clockwise from the top for a quarter turn: from the top middle to the right middle.
    EXPECT_EQ(fan.fan.front(), Vector2(640, 160));
    EXPECT_NEAR(fan.fan[1].x, 640, 1e-3f);
    EXPECT_NEAR(fan.fan[1].y, 110, 1e-3f);
    EXPECT_NEAR(fan.fan.back().x, 690, 1e-3f);
    EXPECT_NEAR(fan.fan.back().y, 160, 1e-3f);
    // The quarter turn runs from (640, 110) to (690, 160) past the square's corner at (690, 110).
    // Without a point of its own there, the fan would cut the corner off.
    EXPECT_EQ(fan.fan.size(), 4u) << "centre, top, the corner, right";
}

TEST_F(UiPaintTest, ScrollViewsClipWhatIsInside) {
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeRect("Scroll", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeRect("Content", view, {0, 0}, {0, 1}, {0, 0}, {900, 0}, {0, 0.5f});
    scroll->content = content;
    MakeImage("Card", content, {0, 0}, {200, 150});
    Paint();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].clip, Rect(490, 260, 300, 200));
}

TEST_F(UiPaintTest, RectMasksClipTheirChildrenNestedAndSkipWhatIsHidden) {
    Canvas* canvas = MakeCanvas();
    // 300 x 200 in the middle: GUI pixels x 490..790, y 260..460.
    RectTransform* outer = MakeRect("Outer", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    outer->gameObject()->AddComponent<RectMask>();
    outer->gameObject()->AddComponent<UIImage>();  // the mask's own face: not clipped by it
    // The inner mask is the left half of the outer one, shifted 50 up: y 210..410.
    RectTransform* inner = MakeRect("Inner", outer, {0, 0}, {0.5f, 1}, {0, 50}, {0, 0});
    auto* innerMask = inner->gameObject()->AddComponent<RectMask>();
    // Larger than either mask, so its clip can only come from the masks and not from its own size.
    MakeImage("Card", inner, {0, 0}, {400, 400});
    MakeText(inner, {0, 0}, {100, 40}, "LEVEL", TextAnchor::MiddleCenter);
    Paint();
    ASSERT_GE(list.items.size(), 3u);
    const Rect screen(0, 0, 1280, 720);
    EXPECT_EQ(list.items[0].clip, screen) << "the mask's own graphic";
    // Across, both masks share x 490..640. Down, 260..460 and 210..410 share 260..410, which
    // leaves 150 x 150.
    const Rect both(490, 260, 150, 150);  // the overlap of the two masks
    for (size_t k = 1; k < list.items.size(); ++k) EXPECT_EQ(list.items[k].clip, both) << k;

    // Moved apart, the masks share nothing: the children are left out of the list.
    inner->anchoredPosition = {0, 400};
    // The inner mask now covers y -140..60, wholly above the outer one, which starts at 260.
    Paint();
    EXPECT_EQ(list.items.size(), 1u) << "only the outer face is painted";

    innerMask->setEnabled(false);
    Paint();
    // The card is back although it now lies at y -240..160, above the outer mask. Items are left
    // out when their masks share no area, not when they themselves fall outside the clip.
    ASSERT_GE(list.items.size(), 2u);
    EXPECT_EQ(list.items[1].clip, Rect(490, 260, 300, 200)) << "a disabled mask clips nothing";
}

TEST_F(UiPaintTest, GuiDrawsComeLastTurnedByTheGuiMatrix) {
    Canvas* canvas = MakeCanvas();
    MakeImage("Hud", canvas, {0, 0}, {100, 100});
    auto tex = std::make_shared<Texture2D>(8, 8);
    GUI::BeginPass();
    GUIUtility::RotateAroundPivot(90, {640, 360});
    GUI::DrawTexture(Rect(630, 350, 20, 4), tex);
    // The matrix stays in force for later GUI calls, so it is reset here; otherwise the label
    // would be turned as well and miss (10, 10).
    GUI::setMatrix(Matrix4x4::identity);
    GUI::Label(Rect(10, 10, 200, 30), "fps 60");
    GUI::EndPass();
    // Builds directly and not through Paint(), so no engine frame runs between the GUI pass and
    // the build.
    painter.Build(list);
    ASSERT_EQ(list.items.size(), 3u);
    const UiPaintItem& cross = list.items[1];
    EXPECT_EQ(cross.texture.get(), tex.get());
    // A 20 x 4 bar turned a quarter clockwise about the centre stands upright.
    float w = std::fabs(cross.quad[2].x - cross.quad[0].x), h = std::fabs(cross.quad[2].y - cross.quad[0].y);
    // Only the extents are checked. The bar's own middle is (640, 352), eight above the pivot, so
    // the turn also moves it sideways.
    EXPECT_NEAR(w, 4.0f, 1e-3f);
    EXPECT_NEAR(h, 20.0f, 1e-3f);
    EXPECT_EQ(list.items[2].kind, UiPaintItem::Kind::Text);
    EXPECT_EQ(list.items[2].text, "fps 60");
    EXPECT_EQ(list.items[2].position, Vector2(10, 10));
}

}  // namespace
}  // namespace fps
