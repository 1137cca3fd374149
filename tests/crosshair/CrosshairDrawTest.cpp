// What a crosshair draws: the default preset's rectangles and outlines, the
// white stand-in textures, rotation with its wrap, hiding by player state,
// and the order and rotation of the base, hit and kill presets.

#include "crosshair/CrosshairFixture.h"
#include "crosshair/CrosshairPresetFile.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

using CrosshairDraw = CrosshairFixture;

// The spread is the full gap between opposite bars, so at 20 each bar starts 10 pixels from the
// centre. The up bar, 15 long, runs from H/2 - 25 to H/2 - 10. An outline of 1 adds a pixel on
// each side, turning 3 x 15 into 5 x 17. Outlines have even indexes and fills odd ones.
TEST_F(CrosshairDraw, DefaultPresetAtSpread20) {
    Crosshair* c = MakeCrosshair();
    c->SetSpread(20);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 10u);  // five elements, each outline then fill
    EXPECT_TRUE(RectNear(draws[0].rect, {W / 2 - 2.5f, H / 2 - 26, 5, 17}));  // up, outline
    EXPECT_EQ(draws[0].color, Color::black);
    EXPECT_TRUE(RectNear(draws[1].rect, {W / 2 - 1.5f, H / 2 - 25, 3, 15}));  // up
    EXPECT_EQ(draws[1].color, Color::white);
    EXPECT_TRUE(RectNear(draws[3].rect, {W / 2 - 1.5f, H / 2 + 10, 3, 15}));   // down
    EXPECT_TRUE(RectNear(draws[5].rect, {W / 2 - 25, H / 2 - 1.5f, 15, 3}));   // left, turned
    EXPECT_TRUE(RectNear(draws[7].rect, {W / 2 + 10, H / 2 - 1.5f, 15, 3}));   // right
    EXPECT_TRUE(RectNear(draws[9].rect, {W / 2 - 1, H / 2 - 1, 2, 2}));        // centre
    // No textures were given: 1 x 1 white ones, tinted at draw time.
    ASSERT_TRUE(draws[1].texture);
    EXPECT_EQ(draws[1].texture->width(), 1);
    EXPECT_EQ(draws[1].texture->GetPixel(0, 0), Color::white);
    EXPECT_EQ(GUI::color(), Color::white);  // the GUI colour is restored
}

// Bars are laid out around the exact centre (400.5, 300.5), while the pivot uses whole pixels
// (400, 300). The recorded rectangle is the one before rotation, so the 90 degree angle does not
// change it. The spread is still 0, which is why the up bar ends at 300.5.
TEST_F(CrosshairDraw, OddScreenCentreIsTruncatedForThePivotOnly) {
    Screen::SetResolution(801, 601, false);
    auto preset = std::make_shared<DefaultCrosshairPreset>();
    preset->angle = 90;
    MakeCrosshair(preset);
    const auto draws = Frame();
    EXPECT_EQ(preset->screenCenter(), Vector2(400, 300));
    EXPECT_FLOAT_EQ(draws[1].pivot.x, 400);
    EXPECT_TRUE(RectNear(draws[1].rect, {(801 - 3) * 0.5f, 300.5f - 15, 3, 15}));
}

// The up bar ends at H/2 minus half the spread, so -10 puts its end 5 pixels below the centre.
// Negative values are not clamped.
TEST_F(CrosshairDraw, ZeroAndNegativeSpreadsMeetAndCrossAtTheCentre) {
    Crosshair* c = MakeCrosshair();
    c->SetSpread(0);
    auto draws = Frame();
    EXPECT_FLOAT_EQ(draws[1].rect.y + draws[1].rect.height, H / 2);  // up bar ends at the centre
    EXPECT_FLOAT_EQ(draws[3].rect.y, H / 2);
    c->SetSpread(-10);
    draws = Frame();
    EXPECT_FLOAT_EQ(draws[1].rect.y + draws[1].rect.height, H / 2 + 5);
}

// An outline of 0 skips the outline draw, and an invisible element skips both of its draws. Of the
// usual ten draws the up bar's fill is left.
TEST_F(CrosshairDraw, OutlineZeroAndInvisibleElements) {
    auto preset = std::make_shared<DefaultCrosshairPreset>();
    preset->upElement.outlineAmount = 0;
    preset->downElement.visible = false;
    preset->leftElement.visible = false;
    preset->rightElement.visible = false;
    preset->centerPoint.visible = false;
    MakeCrosshair(preset);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rect.width, 3);
}

// The centre point is 2 x 2 and drawn last, at indexes 8 and 9. Its outline starts at x = W/2 - 1
// + 4 - 2 = 641 and y = H/2 - 1 - 2 - 2 = 355, and measures 2 + 2 x 2 = 6 each way. Offsets move
// the outline together with the fill.
TEST_F(CrosshairDraw, ElementOffsetsAndColoursApply) {
    auto preset = std::make_shared<DefaultCrosshairPreset>();
    preset->centerPoint.xPositionOffset = 4;
    preset->centerPoint.yPositionOffset = -2;
    preset->centerPoint.color = Color::red;
    preset->centerPoint.outlineColor = Color::blue;
    preset->centerPoint.outlineAmount = 2;
    MakeCrosshair(preset);
    const auto draws = Frame();
    EXPECT_TRUE(RectNear(draws[8].rect, {W / 2 - 1 + 4 - 2, H / 2 - 1 - 2 - 2, 6, 6}));
    EXPECT_EQ(draws[8].color, Color::blue);
    EXPECT_EQ(draws[9].color, Color::red);
}

// The side, the angle before the draw and the angle after it.
struct RotationCase {
    RotationSide side;
    float startAngle;
    float expected;  // after one 0.02 s draw at 25 degrees per second
    friend void PrintTo(const RotationCase& c, std::ostream* os) {
        *os << std::string(c.side == RotationSide::Right  ? "Right"
                           : c.side == RotationSide::Left ? "Left"
                                                          : "None") +
                   "From" + CaseNumber(c.startAngle);
    }
};

class CrosshairRotation : public CrosshairFixture, public ::testing::WithParamInterface<RotationCase> {};

// MakeCrosshair already runs a frame, so the start angle is set after it and exactly one draw
// follows. The angle advances before drawing: the draw carries the new value, not the start value.
TEST_P(CrosshairRotation, AdvancesOncePerDrawAndWrapsAt360) {
    const RotationCase rc = GetParam();
    auto preset = std::make_shared<DefaultCrosshairPreset>();
    preset->rotationSide = rc.side;
    preset->angle = 30;
    MakeCrosshair(preset);
    preset->setUpdatedAngle(rc.startAngle);
    const auto draws = Frame();
    EXPECT_NEAR(preset->updatedAngle(), rc.expected, 1e-3);
    EXPECT_NEAR(draws[0].angle, rc.expected, 1e-3);
    EXPECT_EQ(draws[0].pivot, Vector2(640, 360));
}

// One step is 25 x 0.02 = 0.5 degrees. Past 360 the angle jumps to -360, which points the same way
// as 0, so the turn looks continuous. To the left it keeps falling below -360. With no rotation
// side, the 200 is replaced by the preset's angle of 30.
INSTANTIATE_TEST_SUITE_P(Cases, CrosshairRotation,
                         ::testing::Values(RotationCase{RotationSide::Right, 0, 0.5f},
                                           RotationCase{RotationSide::Right, 359.6f, -360},  // 360.1 wraps
                                           RotationCase{RotationSide::Left, -359.8f, -360.3f},  // no lower wrap
                                           RotationCase{RotationSide::None, 200, 30}),  // the fixed angle
                         PrintedCaseName());

// The hide state has to be contained in the player's state, not equal to it, so Zooming combined
// with Walking hides too. The angle advances as part of drawing and therefore stands still at 10
// while hidden.
TEST_F(CrosshairDraw, HiddenInTheZoomingStateWithoutRotating) {
    auto preset = std::make_shared<DefaultCrosshairPreset>();
    preset->hideState = ControllerState::Zooming;
    preset->rotationSide = RotationSide::Right;
    MakeCrosshair(preset);
    player->state = ControllerState::Zooming | ControllerState::Walking;
    preset->setUpdatedAngle(10);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FLOAT_EQ(preset->updatedAngle(), 10);
    player->state = ControllerState::Walking;
    EXPECT_EQ(Frame().size(), 10u);
    EXPECT_GT(preset->updatedAngle(), 10);
}

// The presets, told apart by the colour of their up bar.
std::shared_ptr<DefaultCrosshairPreset> Tinted(Color c, float angle = 0) {
    auto p = std::make_shared<DefaultCrosshairPreset>();
    p->upElement.color = c;
    p->angle = angle;
    return p;
}

// Tinted colours just the up bar's fill, so a count of 1 means that preset was drawn once. The
// colour must differ from the black outlines and the white of the other elements, or they would be
// counted too.
int CountFills(const std::vector<GuiDraw>& draws, Color c) {
    int n = 0;
    for (const auto& d : draws) n += d.color == c;
    return n;
}

// Rotations accumulate in draw order: base 10, hit 10 + 5 = 15, kill 15 + 1 = 16. Each preset
// makes ten draws, which puts the up fills at indexes 1, 11 and 21.
TEST_F(CrosshairDraw, HitAndKillPresetsTurnByEveryRotationBeforeThem) {
    Crosshair* c = MakeCrosshair(Tinted(Color::green, 10));
    c->hitPreset = Tinted(Color::red, 5);
    c->killPreset = Tinted(Color::blue, 1);
    // Hide values of 0 get both effects drawn without starting them.
    c->hitHideValue = 0;
    c->killHideValue = 0;
    // Start has already run inside MakeCrosshair, so presets assigned afterwards are initialized
    // by hand.
    for (const auto& p : {c->hitPreset, c->killPreset}) p->Initialize(player);
    const auto draws = Frame();
    ASSERT_EQ(draws.size(), 30u);
    EXPECT_EQ(draws[1].color, Color::green);
    EXPECT_NEAR(draws[1].angle, 10, 1e-4);
    EXPECT_EQ(draws[11].color, Color::red);
    EXPECT_NEAR(draws[11].angle, 15, 1e-4);
    EXPECT_EQ(draws[21].color, Color::blue);
    EXPECT_NEAR(draws[21].angle, 16, 1e-4);
    EXPECT_EQ(GUI::matrix(), Matrix4x4::identity);  // nothing leaks to later GUI code
}

// The two effects are not shown together: starting the kill effect stops the hit effect at once,
// before the next frame.
TEST_F(CrosshairDraw, KillEffectEndsARunningHitEffect) {
    Crosshair* c = MakeCrosshair();
    c->hitPreset = Tinted(Color::red);
    c->killPreset = Tinted(Color::blue);
    for (const auto& p : {c->hitPreset, c->killPreset}) p->Initialize(player);
    c->hitSpread = {30, 5};
    c->killSpread = {40, 5};
    c->hitHideValue = 1;
    c->killHideValue = 1;
    c->ShowHitEffect();
    auto draws = Frame();
    EXPECT_EQ(CountFills(draws, Color::red), 1);
    // At speed 5 a 0.02 s frame gives t = 0.1, and SmoothStep covers 0.1 x 0.1 x 2.8 = 0.028 of
    // the way, so 30 shrinks to about 29.2.
    EXPECT_LT(c->StoredHitSpread(), 30);  // closing by SmoothStep
    EXPECT_GT(c->StoredHitSpread(), 20);
    c->ShowKillEffect();
    // -1 lies below the hide value of 1, so the next frame leaves the hit preset out.
    EXPECT_FLOAT_EQ(c->StoredHitSpread(), -1);
    draws = Frame();
    EXPECT_EQ(CountFills(draws, Color::red), 0);
    EXPECT_EQ(CountFills(draws, Color::blue), 1);
}

// With t = 0.4, SmoothStep takes about 35 percent off in a frame: 30, 19.4, 12.6, 8.2 and so on,
// falling below 2 after about seven frames. The bounds of 2 and 20 leave room around that.
TEST_F(CrosshairDraw, EffectDecaysBelowItsHideValueThenStops) {
    Crosshair* c = MakeCrosshair();
    c->hitPreset = Tinted(Color::red);
    c->hitPreset->Initialize(player);
    c->hitSpread = {30, 20};  // r = 0.4 a frame
    c->hitHideValue = 2;
    EXPECT_EQ(CountFills(Frame(), Color::red), 0);  // nothing running
    c->ShowHitEffect();
    // Counts the frames that still draw the red bar. The first frame without it ends the loop.
    int frames = 0;
    while (CountFills(Frame(), Color::red) == 1) ++frames;
    EXPECT_GT(frames, 2);
    EXPECT_LT(c->StoredHitSpread(), 2);
    EXPECT_LT(frames, 20);
}

// ShowHitEffect is not called here. An idle spread of 0 is not below a hide value of 0, so the
// preset is drawn in all three passes.
TEST_F(CrosshairDraw, HideValueZeroDrawsTheEffectAtZeroEveryPass) {
    Crosshair* c = MakeCrosshair();
    c->hitPreset = Tinted(Color::red);
    c->hitPreset->Initialize(player);
    c->hitHideValue = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CountFills(Frame(), Color::red), 1);
}

// MakeCrosshair has already shown the crosshair for the match, so the empty frame comes from its
// own switch alone. Visible and SetVisible act on the same switch.
TEST_F(CrosshairDraw, OwnVisibilitySwitchHidesEverything) {
    Crosshair* c = MakeCrosshair();
    c->Visible(false);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(c->IsVisible());
    c->SetVisible(true);
    EXPECT_FALSE(Frame().empty());
}

// The texture is compared by object and not by pixels, which is why a and b must share one.
// Visibility is left out, and colours are equal within a small tolerance.
TEST(CrosshairElementEquality, ComparesTextureSizesOffsetsAndColoursNotVisibility) {
    auto tex = CrosshairPreset::CreateSquadTexture(Color::white);
    CrosshairElement a(tex, 3, 15);
    CrosshairElement b(tex, 3, 15);
    b.visible = false;
    b.color.r -= 1e-6f;  // within the colour tolerance
    EXPECT_TRUE(a == b);
    b.color = Color::red;
    EXPECT_FALSE(a == b);
    CrosshairElement other(CrosshairPreset::CreateSquadTexture(Color::white), 3, 15);
    EXPECT_FALSE(a == other);  // same pixels, another texture object
    // The empty element has no size but keeps the default outline of 1 in black.
    EXPECT_EQ(CrosshairElement::none.width, 0);
    EXPECT_EQ(CrosshairElement::none.outlineAmount, 1);
    EXPECT_EQ(CrosshairElement::none.outlineColor, Color::black);
}

}  // namespace
}  // namespace fps::test

namespace fps::test {
namespace {

// The shipped markers after the window grows from 1280 x 720 to full HD:
// the turned kill and hit markers turn about the new centre, and the
// head-shot mark and the reward sit centred over and under it.
TEST_F(CrosshairDraw, ShippedMarkersStayCentredAfterAResize) {
    // The presets come from the shipped folder. Each lookup is asserted before use, so a missing
    // one ends the test instead of failing later on a null preset.
    const CrosshairPresetLoad load = CrosshairPresetFile::LoadFolder(CrosshairPresetFile::DefaultFolder());
    ASSERT_TRUE(load.Find("PlainCross") && load.Find("HitMarker") && load.Find("KillMarker"));
    Crosshair* c = MakeCrosshair(load.Find("PlainCross"));
    c->hitPreset = load.Find("HitMarker");
    c->hitSpread = {24, 6};
    c->hitHideValue = 2;
    c->killPreset = load.Find("KillMarker");
    c->killSpread = {32, 4};
    c->killHideValue = 2;
    c->hitPreset->Initialize(player);  // as Start does, at the start size
    c->killPreset->Initialize(player);
    // One frame at 1280 x 720 lets the presets work at the old size first, so a centre kept from
    // then would show up as a wrong pivot after the resize.
    Frame();

    Screen::SetCurrentResolution(1920, 1080);
    // The hit marker goes first, because starting the kill effect would end it. The new centre is
    // (960, 540).
    for (const bool kill : {false, true}) {
        if (kill) {
            c->ShowKillEffect(true);
            c->ShowReward(100);
        } else {
            c->ShowHitEffect();
        }
        const auto draws = Frame();
        int turned = 0;
        for (const GuiDraw& d : draws) {
            // Labels are checked for horizontal centring within half a pixel and do not take part
            // in the pivot check.
            if (d.kind == GuiDrawKind::Label) {
                EXPECT_NEAR(d.rect.x + d.rect.width * 0.5f, 960, 0.5f) << d.text;
                continue;
            }
            // Unturned draws, such as the plain cross, are skipped, since the check concerns the
            // pivot of turned ones.
            if (d.angle == 0) continue;
            ++turned;
            EXPECT_FLOAT_EQ(d.pivot.x, 960) << (kill ? "kill" : "hit") << " marker";
            EXPECT_FLOAT_EQ(d.pivot.y, 540) << (kill ? "kill" : "hit") << " marker";
        }
        // Without this the pivot checks could pass by not running at all.
        EXPECT_GT(turned, 0) << "the markers are turned 45 degrees";
    }
    EXPECT_GT(c->HeadShotMarkLeft(), 0);
    EXPECT_EQ(c->RewardText(), "+100");
    // No frame has run since the loop, so the list still holds the draws of the kill pass.
    const auto labels = GUI::drawList();
    int shown = 0;
    for (const GuiDraw& d : labels) shown += d.kind == GuiDrawKind::Label;
    EXPECT_EQ(shown, 2) << "HEADSHOT and +100";
}

}  // namespace
}  // namespace fps::test
