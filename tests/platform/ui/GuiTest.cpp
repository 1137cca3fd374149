// The immediate-mode GUI pass: what each draw records (texture, rectangle,
// colour, accumulated turn, matrix), the per-pass reset, depth and scale modes.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiFixture.h"

namespace fps::test {
namespace {

// Runs whatever the test gives it in OnGUI.
class Drawer : public Behaviour {
public:
    // Empty until MakeDrawer assigns it, which happens after AddComponent has returned.
    std::function<void()> draw;

protected:
    void OnGUI() override {
        // Calling an empty std::function throws std::bad_function_call, so a Drawer without a body
        // is skipped.
        if (draw) draw();
    }
};

class GuiTest : public UiFixture {
protected:
    // The function is stored here and runs later, inside Step(). Locals that a test captures by
    // reference must therefore live until its last Step().
    Drawer* MakeDrawer(std::function<void()> f) {
        auto* d = GameObject::Create("Drawer")->AddComponent<Drawer>();
        d->draw = std::move(f);
        return d;
    }
    // EXPECT rather than ASSERT, so a wrong x does not hide a wrong width. The tolerance absorbs
    // float rounding in the computed rectangles.
    static void ExpectRect(const Rect& got, const Rect& want) {
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.width, want.width, 1e-4);
        EXPECT_NEAR(got.height, want.height, 1e-4);
    }
    // Lifts the GUI point to z = 0, runs it through the recorded matrix and drops z again.
    // MultiplyPoint3x4 includes the translation, which a turn about a pivot away from the origin
    // needs.
    static Vector2 Apply(const Matrix4x4& m, Vector2 p) {
        Vector3 q = m.MultiplyPoint3x4(Vector3(p.x, p.y, 0));
        return {q.x, q.y};
    }
};

// A bar drawn the way an outlined crosshair element is: outline colour on a
// grown rectangle, then the element colour, then the caller's colour restored.
void DrawOutlined(const Texture2DRef& tex, Rect r, Color color, float outline) {
    // Read before the first setColor, otherwise the value put back at the end would be black.
    Color stored = GUI::color();
    GUI::setColor(Color::black);
    // Grows the rectangle by the outline on each side, so the size gains twice the outline:
    // (638.5, 335, 3, 15) with outline 1 becomes (637.5, 334, 5, 17). It is drawn first so that
    // the element covers its middle.
    GUI::DrawTexture(Rect(r.x - outline, r.y - outline, r.width + 2 * outline, r.height + 2 * outline), tex);
    GUI::setColor(color);
    GUI::DrawTexture(r, tex);
    GUI::setColor(stored);
}

// Five draws in one pass under two turns that add up. The recorded rectangles stay unturned, and
// the turn is carried by angle, pivot and matrix instead.
TEST_F(GuiTest, DrawsRecordColourAndTheAccumulatedTurn) {
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->SetPixel(0, 0, Color::white);
    tex->Apply();
    const Vector2 centre(640, 360);
    MakeDrawer([&] {
        GUIUtility::RotateAroundPivot(30, centre);                          // base preset
        DrawOutlined(tex, Rect(638.5f, 335, 3, 15), Color::green, 1);
        // Nothing resets the matrix in between, so this turn joins the first one: 30 + 60 = 90 for
        // the draws that follow.
        GUIUtility::RotateAroundPivot(60, centre);                          // hit preset on top
        DrawOutlined(tex, Rect(638.5f, 335, 3, 15), Color::red, 0.5f);
        // White shows that DrawOutlined restored the colour. The angle is still 90, because the
        // helper restores the colour and not the matrix.
        GUI::DrawTexture(Rect(0, 0, 8, 8), tex);
    });
    Step();

    const std::vector<GuiDraw>& d = GUI::drawList();
    // Two draws per DrawOutlined call plus the plain one. ASSERT, because the loop below indexes
    // the list by the size of want.
    ASSERT_EQ(d.size(), 5u);
    struct Want {
        Rect rect;
        Color color;
        float angle;
    };
    // The list is in call order, since all five draws share one depth. The outline of 0.5 turns
    // (638.5, 335, 3, 15) into (638, 334.5, 4, 16).
    const std::vector<Want> want = {
        {Rect(637.5f, 334, 5, 17), Color::black, 30},
        {Rect(638.5f, 335, 3, 15), Color::green, 30},
        {Rect(638, 334.5f, 4, 16), Color::black, 90},
        {Rect(638.5f, 335, 3, 15), Color::red, 90},
        {Rect(0, 0, 8, 8), Color::white, 90},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d[i].kind, GuiDrawKind::Texture);
        EXPECT_EQ(d[i].textureId, tex->id());
        ExpectRect(d[i].rect, want[i].rect);
        EXPECT_EQ(d[i].color, want[i].color);
        EXPECT_FLOAT_EQ(d[i].angle, want[i].angle);
        EXPECT_EQ(d[i].pivot, centre);
    }
    // A quarter turn (30 + 60) about the centre is clockwise on a y-down screen.
    Vector2 p = Apply(d[4].matrix, centre + Vector2(100, 0));
    // The point 100 to the right of the centre, (740, 360), lands 100 below it at (640, 460),
    // because y grows downwards here.
    EXPECT_NEAR(p.x, 640, 1e-3);
    EXPECT_NEAR(p.y, 460, 1e-3);
    // The pivot is the one point a turn leaves in place. If it moved, the translation part of the
    // matrix would be wrong even with the right angle.
    Vector2 fixed = Apply(d[4].matrix, centre);
    EXPECT_NEAR(fixed.x, centre.x, 1e-3);
    EXPECT_NEAR(fixed.y, centre.y, 1e-3);
}

// Runs the same drawing code in two frames and compares the state that each one finds on entry.
TEST_F(GuiTest, EachPassStartsFromTheDefaults) {
    auto tex = Texture2D::whiteTexture();
    int passes = 0;
    std::vector<Color> startColours;
    std::vector<float> startAngles;
    MakeDrawer([&] {
        ++passes;
        startColours.push_back(GUI::color());
        // Element (0, 0) of a plain turn is its cosine: 1 with no turn, about 0.707 if the 45
        // degrees of the previous pass were still there.
        startAngles.push_back(GUI::matrix()(0, 0));
        // Colour, depth and matrix are left changed at the end of the callback. A colour or turn
        // that survived would show in the second pass as a red start colour or as an angle of 90
        // instead of 45.
        GUI::setColor(Color::red);
        GUI::setDepth(3);
        GUIUtility::RotateAroundPivot(45, {10, 10});
        GUI::DrawTexture(Rect(0, 0, 1, 1), tex);
    });
    Step();
    Step();
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(startColours, (std::vector<Color>{Color::white, Color::white}));
    EXPECT_EQ(startAngles, (std::vector<float>{1, 1}));
    ASSERT_EQ(GUI::drawList().size(), 1u) << "the list holds the last pass only";
    EXPECT_FLOAT_EQ(GUI::drawList()[0].angle, 45);
    EXPECT_FALSE(GUI::inPass());
}

// setMatrix receives nothing but a matrix, yet the draws after it must report the angle and pivot
// that belong to that matrix. A running total of the RotateAroundPivot calls would give -40 for
// both draws.
TEST_F(GuiTest, RestoringTheMatrixRestoresTheRecordedTurn) {
    auto tex = Texture2D::whiteTexture();
    MakeDrawer([&] {
        Matrix4x4 saved = GUI::matrix();
        GUIUtility::RotateAroundPivot(-40, {100, 50});
        Matrix4x4 turned = GUI::matrix();
        GUI::setMatrix(saved);
        GUI::DrawTexture(Rect(0, 0, 1, 1), tex);
        GUI::setMatrix(turned);
        GUI::DrawTexture(Rect(0, 0, 1, 1), tex);
    });
    Step();
    const auto& d = GUI::drawList();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_FLOAT_EQ(d[0].angle, 0);
    EXPECT_EQ(d[0].matrix, Matrix4x4::identity);
    EXPECT_NEAR(d[1].angle, -40, 1e-3);
    // The pivot gets a wider tolerance than the angle, 1e-2 against 1e-3.
    EXPECT_NEAR(d[1].pivot.x, 100, 1e-2);
    EXPECT_NEAR(d[1].pivot.y, 50, 1e-2);
}

// The finished list is ordered by falling depth, and draws of equal depth stay in call order, so
// the sort has to be stable.
TEST_F(GuiTest, LowerDepthPaintsOnTopAndEqualDepthsKeepTheirOrder) {
    auto tex = Texture2D::whiteTexture();
    MakeDrawer([&] {
        GUI::Label(Rect(0, 0, 1, 1), "a");
        GUI::setDepth(-1);
        GUI::Label(Rect(0, 0, 1, 1), "top");
        GUI::setDepth(5);
        GUI::Label(Rect(0, 0, 1, 1), "back");
        GUI::setDepth(0);
        GUI::Label(Rect(0, 0, 1, 1), "<b>b</b>");
    });
    Step();
    std::vector<std::string> texts;
    for (const GuiDraw& d : GUI::drawList()) texts.push_back(d.text);
    // Entries run from back to front: depth 5, then the two labels that keep their call order,
    // then -1. The label text is recorded with its markup still in it.
    EXPECT_EQ(texts, (std::vector<std::string>{"back", "a", "<b>b</b>", "top"}));
    EXPECT_EQ(GUI::drawList()[0].kind, GuiDrawKind::Label);
}

// Opens and closes the pass by hand, so no Drawer and no frame are needed.
TEST_F(GuiTest, ScaleModesChooseTheCoveredRectangleAndTextureCoordinates) {
    auto wide = std::make_shared<Texture2D>(200, 100);
    struct Case {
        ScaleMode mode;
        Rect drawRect;
        Rect uv;
    };
    // A 200 x 100 texture goes into a 100 x 100 square. Fitting scales it by 0.5 to 100 x 50,
    // centred with 25 above and below. Cropping keeps the full height and shows 100 of the 200
    // columns, so uv starts at 0.25 and is 0.5 wide.
    const std::vector<Case> cases = {
        {ScaleMode::StretchToFill, Rect(0, 0, 100, 100), Rect(0, 0, 1, 1)},
        {ScaleMode::ScaleToFit, Rect(0, 25, 100, 50), Rect(0, 0, 1, 1)},
        {ScaleMode::ScaleAndCrop, Rect(0, 0, 100, 100), Rect(0.25f, 0, 0.5f, 1)},
    };
    for (const Case& c : cases) {
        GUI::BeginPass();
        GUI::DrawTexture(Rect(0, 0, 100, 100), wide, c.mode);
        GUI::EndPass();
        // One draw per pass: BeginPass has to drop the previous case's entry, or entry 0 would
        // belong to an earlier mode.
        ASSERT_EQ(GUI::drawList().size(), 1u);
        ExpectRect(GUI::drawList()[0].drawRect, c.drawRect);
        ExpectRect(GUI::drawList()[0].uv, c.uv);
    }
}

TEST_F(GuiTest, NullTexturesAndDrawsOutsideAPassAreDropped) {
    // Created before the draws, because the messages they cause are what it counts.
    Debug::Capture log;
    GUI::DrawTexture(Rect(0, 0, 1, 1), Texture2D::whiteTexture());
    GUI::Label(Rect(0, 0, 1, 1), "late");
    EXPECT_TRUE(GUI::drawList().empty());
    EXPECT_EQ(log.Count("outside the GUI pass"), 1) << "warned once";
    // The null texture is tried inside a pass, where the check for draws outside one cannot be
    // what drops it.
    GUI::BeginPass();
    GUI::DrawTexture(Rect(0, 0, 1, 1), nullptr);
    GUI::EndPass();
    EXPECT_TRUE(GUI::drawList().empty());
    EXPECT_TRUE(log.Contains("null texture"));
}

TEST_F(GuiTest, ADisabledComponentDrawsNothing) {
    Drawer* d = MakeDrawer([] { GUI::Label(Rect(0, 0, 1, 1), "x"); });
    // Disabled before the first Step(), so no earlier pass can have left a label in the list.
    d->setEnabled(false);
    Step();
    EXPECT_TRUE(GUI::drawList().empty());
}

// Screen y counts up from the bottom and GUI y down from the top, so each is 720 minus the other
// at the default height: 720 - 700 = 20. The two calls undo each other.
TEST_F(GuiTest, GuiAndScreenPointsFlipVertically) {
    EXPECT_EQ(GUIUtility::ScreenToGUIPoint({10, 700}), Vector2(10, 20));
    EXPECT_EQ(GUIUtility::GUIToScreenPoint({10, 20}), Vector2(10, 700));
}

}  // namespace
}  // namespace fps::test
