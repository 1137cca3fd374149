// Crosshair preset files: the game's presets load and draw, and a broken
// file names its file, field and problem.

#include "crosshair/CrosshairFixture.h"
#include "crosshair/CrosshairPresetFile.h"

namespace fps::test {
namespace {

using CrosshairPresetFiles = CrosshairFixture;

// Loads crosshair presets from the default folder or from JSON text, then checks the parsed values
// or the rectangles they draw. Drawing tests pass the preset to MakeCrosshair and read the draw
// list of one Frame. Broken text must yield no preset, plus a problem that is also logged. Lookups
// are asserted first because MakeCrosshair replaces a null preset with a default one, which would
// hide a failed load.
TEST_F(CrosshairPresetFiles, TheGamesPresetsLoadWithoutProblems) {
    CrosshairPresetLoad load = CrosshairPresetFile::LoadFolder(CrosshairPresetFile::DefaultFolder());
    EXPECT_TRUE(load.ok());
    for (const char* name : {"PlainCross", "Dot", "TickRing", "HighContrastCross", "ColorBlindSafeCross",
                             "HitMarker", "KillMarker", "ColorBlindSafeKillMarker"})
        EXPECT_NE(load.Find(name), nullptr) << name;
    // Every preset steps aside for the scope.
    for (const auto& p : load.presets) EXPECT_EQ(p->hideState, ControllerState::Zooming) << p->name;
}

TEST_F(CrosshairPresetFiles, PlainCrossDrawsLikeTheDefaultPreset) {
    auto preset = CrosshairPresetFile::LoadFolder(CrosshairPresetFile::DefaultFolder()).Find("PlainCross");
    ASSERT_TRUE(preset);
    Crosshair* c = MakeCrosshair(preset);
    c->SetSpread(20);
    const auto draws = Frame();
    // Ten draws are five parts with two draws each, the outline before the body, so index 1 is the
    // body of the first bar. At spread 20 its near end sits 10 above the centre and its height is
    // 15, which puts its top at H / 2 - 25.
    ASSERT_EQ(draws.size(), 10u);
    EXPECT_TRUE(RectNear(draws[1].rect, {W / 2 - 1.5f, H / 2 - 25, 3, 15}));
}

TEST_F(CrosshairPresetFiles, DotDrawsOnlyItsCentre) {
    auto preset = CrosshairPresetFile::LoadFolder(CrosshairPresetFile::DefaultFolder()).Find("Dot");
    ASSERT_TRUE(preset);
    MakeCrosshair(preset);
    const auto draws = Frame();
    // The outline comes first and the 4 x 4 dot second; a bar left visible would raise the count.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(RectNear(draws[1].rect, {W / 2 - 2, H / 2 - 2, 4, 4}));
}

TEST_F(CrosshairPresetFiles, TickRingDrawsItsTicksAroundTheCentre) {
    CrosshairPresetLoad load = CrosshairPresetFile::Parse(
        R"({"name": "R", "kind": "ticks", "elements": {"tickCount": 4, "tick": {"outline": 0},
            "center": {"visible": false}}})",
        "r.json");
    ASSERT_TRUE(load.ok());
    Crosshair* c = MakeCrosshair(load.presets[0]);
    c->SetSpread(20);
    const auto draws = Frame();
    // With the outline at 0 and the centre hidden, each tick costs one draw, so index i is tick i.
    ASSERT_EQ(draws.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The ticks share one unrotated rectangle, 10 + 8 = 18 above the centre at spread 20; the
        // draw angle alone places them around the ring, 360 / 4 = 90 degrees apart.
        EXPECT_TRUE(RectNear(draws[static_cast<std::size_t>(i)].rect, {W / 2 - 1, H / 2 - 18, 2, 8}));
        EXPECT_NEAR(draws[static_cast<std::size_t>(i)].angle, 90.0f * static_cast<float>(i), 1e-3);
    }
}

TEST_F(CrosshairPresetFiles, FieldsAreRead) {
    CrosshairPresetLoad load = CrosshairPresetFile::Parse(
        R"({"name": "X", "rotationSide": "Left", "rotationSpeed": 40, "angle": 12,
            "hideState": ["Zooming", "Sprinting"],
            "elements": {"up": {"width": 5, "height": 9, "color": "#FF000080", "outline": 0, "xOffset": 2}}})",
        "x.json");
    ASSERT_TRUE(load.ok());
    // The text gives no kind, so the cast also checks that a file without one becomes a
    // DefaultCrosshairPreset.
    auto* p = dynamic_cast<DefaultCrosshairPreset*>(load.presets[0].get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rotationSide, RotationSide::Left);
    EXPECT_FLOAT_EQ(p->rotationSpeed, 40);
    EXPECT_FLOAT_EQ(p->angle, 12);
    // The listed states are combined as bits into one mask, so their order in the file has no
    // effect.
    EXPECT_EQ(static_cast<int>(p->hideState), 256 | 8);
    EXPECT_FLOAT_EQ(p->upElement.width, 5);
    EXPECT_FLOAT_EQ(p->upElement.xPositionOffset, 2);
    // The last hex pair is alpha: 0x80 is 128 / 255, about 0.502, hence the tolerance.
    EXPECT_NEAR(p->upElement.color.a, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(p->upElement.outlineAmount, 0);
    EXPECT_FLOAT_EQ(p->downElement.height, 15);  // defaults where the file says nothing
}

struct BrokenCase {
    const char* text;
    const char* field;
    const char* problem;
};

TEST_F(CrosshairPresetFiles, BrokenFilesNameTheFieldAndTheProblem) {
    const std::vector<BrokenCase> cases = {
        {"{oops", "(file)", "is not valid JSON"},
        {R"({"kind": "cross"})", "name", "is missing or empty"},
        {R"({"name": "X", "kind": "star"})", "kind", "must be \"cross\" or \"ticks\""},
        {R"({"name": "X", "rotationSide": "Up"})", "rotationSide", "must be one of None, Left, Right"},
        {R"({"name": "X", "hideState": ["Flying"]})", "hideState", "unknown state"},
        {R"({"name": "X", "elements": {"up": {"width": -3}}})", "elements.up.width", "must be between 0 and 512"},
        {R"({"name": "X", "elements": {"up": {"color": "reddish"}}})", "elements.up.color", "must be a colour"},
        {R"({"name": "X", "elements": {"middle": {}}})", "elements.middle", "unknown field"},
        {R"({"name": "X", "elements": {"up": {"widht": 3}}})", "elements.up.widht", "unknown field"},
        {R"({"name": "X", "kind": "ticks", "elements": {"tickCount": 0}})", "elements.tickCount",
         "must be a whole number between 1 and 64"},
        {R"({"name": "X", "rotate": true})", "rotate", "unknown field"},
    };
    for (const BrokenCase& bc : cases) {
        Debug::Capture log;
        CrosshairPresetLoad load = CrosshairPresetFile::Parse(bc.text, "bad.json");
        EXPECT_TRUE(load.presets.empty()) << bc.text;
        // Asserted rather than expected, since the lines below index the first problem.
        ASSERT_FALSE(load.problems.empty()) << bc.text;
        EXPECT_EQ(load.problems[0].file, "bad.json");
        EXPECT_EQ(load.problems[0].field, bc.field) << bc.text;
        // The field must match exactly, but the problem is a substring match, so a message may add
        // detail around the expected words.
        EXPECT_NE(load.problems[0].problem.find(bc.problem), std::string::npos) << load.problems[0].problem;
        EXPECT_TRUE(log.Contains(std::string("bad.json: ") + bc.field)) << bc.text;
    }
}

}  // namespace
}  // namespace fps::test
