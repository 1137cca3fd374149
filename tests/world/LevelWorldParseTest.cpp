// Reading a level's "world" section: what the pieces, look and nav settings
// become, and the message each kind of bad field gives.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "world/LevelWorld.h"

namespace fps::test {
namespace {

using nlohmann::json;

// Feeds small JSON "world" sections to ParseLevelWorld and checks both the LevelWorld it fills and
// the error text it returns. An empty string means success, so good sections are compared with ""
// before any field is read, and bad ones are searched for a piece of their message. Parse turns
// the text into JSON under the fixed names "w.json" and "world", which is why the expected
// messages start with them. Its look argument stands for the game mode's own look and matters
// where a section names no preset. Text that is not valid JSON makes json::parse throw before the
// parser under test is reached.
std::string Parse(const std::string& text, LevelWorld& out, EnvironmentLook look = EnvironmentLook::DustyDay) {
    return ParseLevelWorld(json::parse(text), "w.json", "world", look, out);
}

// Every surface of a level reads as its material: walls as plaster or
// brick, the ground as grit, wood as planks, metal as worn metal.
TEST(LevelWorldParse, MaterialsCarryTheirSurfaceTextures) {
    // Several names share one pattern on purpose: sand, dirt, grass and asphalt are all Ground, so
    // the pattern alone does not tell them apart.
    const std::pair<const char*, TexturePattern> table[] = {
        {"concrete", TexturePattern::Plaster}, {"plaster", TexturePattern::Plaster},
        {"brick", TexturePattern::Brick},      {"sand", TexturePattern::Ground},
        {"dirt", TexturePattern::Ground},      {"grass", TexturePattern::Ground},
        {"asphalt", TexturePattern::Ground},   {"wood", TexturePattern::Planks},
        {"metal", TexturePattern::Metal},      {"rust", TexturePattern::Metal},
        {"rock", TexturePattern::Rock}};
    for (const auto& [name, pattern] : table) {
        Material m;
        // A fresh Material each round keeps the last name's values from passing for this one. The
        // lookup is asserted because the checks below read what it filled in, so the first unknown
        // name ends the whole test.
        ASSERT_TRUE(FindWorldMaterial(name, m)) << name;
        EXPECT_EQ(m.pattern, pattern) << name;
        EXPECT_GE(m.patternContrast, 0.3f) << name << ": the detail shows";
    }
}

// One piece of each of six kinds goes through a single parse. Fields given in the text must arrive
// unchanged, and fields left out must take their defaults.
TEST(LevelWorldParse, PiecesKeepTheirPlaceSizeMaterialAndFlags) {
    LevelWorld w;
    ASSERT_EQ(Parse(R"({ "pieces": [
        { "type": "box", "position": [1, 2, 3], "euler": [0, 90, 0], "size": [4, 5, 6], "material": "brick",
          "color": "#ff8000", "nav": false },
        { "type": "tree", "position": [0, 0, 10], "collide": false },
        { "type": "building", "position": [20, 0, 0], "size": [10, 4, 8], "thickness": 0.4, "roof": false,
          "doors": [ { "side": "left", "offset": 1, "width": 2.5 } ] },
        { "type": "wall", "points": [[0, 0, -20], [10, 0, -20], [10, 0, -10]], "height": 2.5, "thickness": 0.5 },
        { "type": "crate_stack", "position": [-5, 0, 0], "count": 6, "seed": 7 },
        { "type": "lamp", "position": [3, 0, 3], "flicker": true }
    ] })", w), "");
    // The wall with three points counts as one piece, not one per segment, so the total is six.
    // The assert also guards the indexing below.
    ASSERT_EQ(w.pieces.size(), 6u);
    const WorldPiece& box = w.pieces[0];
    EXPECT_EQ(box.kind, PieceKind::Box);
    EXPECT_EQ(box.position, Vector3(1, 2, 3));
    EXPECT_EQ(box.euler, Vector3(0, 90, 0));
    EXPECT_EQ(box.size, Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(box.material.color.r, 1.0f);
    // Hex 80 is 128, so the green channel becomes 128 / 255, about 0.502, and not exactly one
    // half.
    EXPECT_NEAR(box.material.color.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(box.material.pattern, TexturePattern::Brick) << "brick keeps its pattern when recoloured";
    // The two flags are independent: the box turns nav off and says nothing of collide, which
    // stays true.
    EXPECT_FALSE(box.nav);
    EXPECT_TRUE(box.collide);

    EXPECT_FALSE(w.pieces[1].collide);
    EXPECT_EQ(w.pieces[1].size, Vector3(4, 7, 4)) << "a tree's default size";

    const WorldPiece& house = w.pieces[2];
    EXPECT_FALSE(house.roof);
    EXPECT_FLOAT_EQ(house.thickness, 0.4f);
    ASSERT_EQ(house.doors.size(), 1u);
    // The side name is stored as an index, and "left" is 3. The door gives no height, so the 2.4
    // below is the default.
    EXPECT_EQ(house.doors[0].side, 3);
    EXPECT_FLOAT_EQ(house.doors[0].width, 2.5f);
    EXPECT_FLOAT_EQ(house.doors[0].height, 2.4f);

    const WorldPiece& wall = w.pieces[3];
    ASSERT_EQ(wall.points.size(), 3u);
    // A wall has no "size" in this text: its height lands in size.y and its thickness in size.z,
    // while the building above keeps its wall thickness in a field of its own.
    EXPECT_FLOAT_EQ(wall.size.y, 2.5f);
    EXPECT_FLOAT_EQ(wall.size.z, 0.5f);
    EXPECT_EQ(w.pieces[4].count, 6);
    EXPECT_TRUE(w.pieces[5].flicker);

    // No bounds given: they are fitted round the pieces with a margin.
    for (const WorldPiece& p : w.pieces) EXPECT_TRUE(w.bounds.Contains(p.position)) << ToString(p.kind);
}

// The look is built in two layers: first a whole preset, either the caller's or the one the
// section names, then the single fields given in the text on top of it.
TEST(LevelWorldParse, TheLookStartsFromTheModesAndTakesRetouches) {
    LevelWorld plain;
    ASSERT_EQ(Parse(R"({ "pieces": [] })", plain, EnvironmentLook::CoolDusk), "");
    const Environment dusk = MakeEnvironment(EnvironmentLook::CoolDusk);
    EXPECT_EQ(plain.look.preset, EnvironmentLook::CoolDusk);
    EXPECT_FLOAT_EQ(plain.look.environment.fog.end, dusk.fog.end);
    EXPECT_NEAR(plain.look.environment.sun.direction.magnitude(), 1.0f, 1e-5f);

    LevelWorld w;
    // The caller passes CoolDusk but the section names another preset, so the checks below show
    // that the name in the file wins.
    ASSERT_EQ(Parse(R"({ "look": { "preset": "industrial_rust", "fogEnd": 321, "fogColor": [0.5, 0.25, 0],
                                   "sunDirection": [0, -2, 0], "ambientIntensity": 0.9, "fog": false },
                         "pieces": [] })", w, EnvironmentLook::CoolDusk), "");
    const Environment rust = MakeEnvironment(EnvironmentLook::IndustrialRust);
    EXPECT_EQ(w.look.preset, EnvironmentLook::IndustrialRust);
    EXPECT_FLOAT_EQ(w.look.environment.fog.end, 321.0f);
    // fogStart is not in the text, so it must come from the named preset and not from the look
    // passed in.
    EXPECT_FLOAT_EQ(w.look.environment.fog.start, rust.fog.start);
    EXPECT_FLOAT_EQ(w.look.environment.fog.color.g, 0.25f);
    // Switching the fog off clears only this flag; the end and colour given beside it are still
    // stored.
    EXPECT_FALSE(w.look.environment.fog.enabled);
    // The direction is normalised on reading: (0, -2, 0) has length 2 and becomes (0, -1, 0).
    EXPECT_EQ(w.look.environment.sun.direction, Vector3(0, -1, 0));
    EXPECT_FLOAT_EQ(w.look.environment.ambient.intensity, 0.9f);
    EXPECT_EQ(w.look.environment.sky.zenith.b, rust.sky.zenith.b);
}

TEST(LevelWorldParse, NavSettingsOverrideTheDefaults) {
    LevelWorld w;
    ASSERT_EQ(Parse(R"({ "nav": { "cellSize": 0.5, "agentRadius": 0.3, "tileSize": 0 }, "pieces": [] })", w), "");
    EXPECT_FLOAT_EQ(w.nav.build.cellSize, 0.5f);
    EXPECT_FLOAT_EQ(w.nav.build.agentRadius, 0.3f);
    // Zero is a legal value here and means one tile, so it must survive and not be replaced by the
    // default tile size.
    EXPECT_EQ(w.nav.build.tileSize, 0);
    // Compared with a default-constructed settings object, so a changed default does not break
    // this test.
    EXPECT_FLOAT_EQ(w.nav.build.agentHeight, NavMeshBuildSettings{}.agentHeight);
}

// A piece with onTerrain has its y worked out from the ground under it, and the y in the file
// becomes an offset from that ground.
TEST(LevelWorldParse, PiecesOnTerrainStandOnItsSurface) {
    LevelWorld w;
    ASSERT_EQ(Parse(R"({ "pieces": [
        { "type": "terrain", "position": [0, 2, 0], "size": [200, 1, 200], "amplitude": 12, "seed": 9,
          "cellSize": 4, "featureSize": 30, "flatRadius": 10, "flatSpots": [[60, 0, 60]] },
        { "type": "rock", "position": [40, 0.5, -30], "onTerrain": true },
        { "type": "tree", "position": [0, 0, 0], "onTerrain": true },
        { "type": "tree", "position": [60, 0, 60], "onTerrain": true }
    ] })", w), "");
    const WorldPiece& t = w.pieces[0];
    EXPECT_GT(TerrainHeight(t, 40, -30), 0.5f) << "a hill there";
    // The sum is the terrain's own y of 2, the height of the field at that spot, the rock's offset
    // of 0.5, and 0.2 taken off to sink it into the ground. TerrainHeight leaves the terrain's own
    // y out.
    EXPECT_NEAR(w.pieces[1].position.y, 2 + TerrainHeight(t, 40, -30) + 0.5f - 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(TerrainHeight(t, 0, 0), 0.0f) << "the centre is kept flat";
    // The point (61, 59) lies about 1.4 m from the flat spot at (60, 60), well within the
    // flatRadius of 10.
    EXPECT_FLOAT_EQ(TerrainHeight(t, 61, 59), 0.0f) << "and so is each flat spot";
    // The tree stands on the flat centre with no offset: 2 + 0 + 0 - 0.2 = 1.8.
    EXPECT_NEAR(w.pieces[2].position.y, 1.8f, 1e-4f);
    // The field is 200 wide around x = 0, so it ends at 100, and x = 500 gives 0 instead of an
    // extrapolated hill.
    EXPECT_FLOAT_EQ(TerrainHeight(t, 500, 0), 0.0f) << "nothing outside the field";
}

// One bad section and what must be said of it. The name doubles as the GoogleTest case name, so it
// must be unique and hold only letters and digits.
struct BadWorld {
    const char* name;
    const char* text;
    // Matched as a substring, so it may stop early where the rest of the message is a long list or
    // a figure.
    const char* message;  // after "w.json: "
    friend void PrintTo(const BadWorld& c, std::ostream* os) { *os << c.name; }
};

class BadWorldSection : public ::testing::TestWithParam<BadWorld> {};

TEST_P(BadWorldSection, NamesTheFieldAndTheProblemAndKeepsTheOldWorld) {
    const BadWorld& c = GetParam();
    LevelWorld w;
    // One default piece stands for the old world; a parser that cleared its output before failing
    // would leave none.
    w.pieces.resize(1);
    const std::string err = Parse(c.text, w);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(err.rfind("w.json: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(w.pieces.size(), 1u) << "a bad section leaves the world as it was";
}

// Builds a one-box section by joining adjacent string literals. The extra text must be a literal
// that begins with a comma, since it follows the position field; commas inside the literal do not
// split the macro's argument.
#define BOX(extra) R"({ "pieces": [ { "type": "box", "position": [0, 0, 0])" extra R"( } ] })"
// Each case is meant to break one rule, so that the message can come from that rule alone. Some
// values sit just past a conversion or a limit: 1e39 fits a double but not a float, and a terrain
// side of 2000 with cells of 1 needs 2000 / 1 + 1 = 2001 samples.
INSTANTIATE_TEST_SUITE_P(
    LevelWorldParse, BadWorldSection,
    ::testing::Values(
        BadWorld{"NotAnObject", "[]", "world: expected an object, got an array"},
        BadWorld{"NoPieces", "{}", "world.pieces: missing (required)"},
        BadWorld{"UnknownSection", R"({ "pieces": [], "props": [] })", "world.props: unknown field"},
        BadWorld{"UnknownType", R"({ "pieces": [ { "type": "tank", "position": [0, 0, 0] } ] })",
                 "world.pieces[0].type: unknown piece type \"tank\" (known: box, ramp"},
        BadWorld{"NoPosition", R"({ "pieces": [ { "type": "box" } ] })", "world.pieces[0].position: missing (required)"},
        BadWorld{"FarAway", R"({ "pieces": [ { "type": "box", "position": [0, 0, 20000] } ] })",
                 "world.pieces[0].position[2]: out of range"},
        BadWorld{"NotFinite", R"({ "pieces": [ { "type": "box", "position": [0, 0, 0], "size": [1, 1e39, 1] } ] })",
                 "world.pieces[0].size[1]: out of range"},
        BadWorld{"FlatSize", BOX(R"(, "size": [1, 0, 1])"), "world.pieces[0].size[1]: must be at least 0.01"},
        BadWorld{"UnknownMaterial", BOX(R"(, "material": "marble")"),
                 "world.pieces[0].material: unknown material \"marble\" (known: concrete"},
        BadWorld{"BadColour", BOX(R"(, "color": "#12345")"), "world.pieces[0].color: expected a colour"},
        BadWorld{"ColourOutOfRange", BOX(R"(, "color": [1, 2, 0])"), "world.pieces[0].color[1]: out of range"},
        BadWorld{"NavNotBool", BOX(R"(, "nav": "yes")"), "world.pieces[0].nav: expected true or false"},
        BadWorld{"FieldOfAnotherKind", BOX(R"(, "amplitude": 3)"), "world.pieces[0].amplitude: unknown field for a box"},
        BadWorld{"TiltedTerrain",
                 R"({ "pieces": [ { "type": "terrain", "position": [0, 0, 0], "euler": [10, 0, 0] } ] })",
                 "world.pieces[0].euler: a terrain turns about Y only"},
        BadWorld{"TerrainTooFine",
                 R"({ "pieces": [ { "type": "terrain", "position": [0, 0, 0], "size": [2000, 1, 100], "cellSize": 1 } ] })",
                 "world.pieces[0].cellSize: gives 2001 samples along a side (allowed 2 to 257)"},
        BadWorld{"HugeAmplitude",
                 R"({ "pieces": [ { "type": "terrain", "position": [0, 0, 0], "amplitude": 500 } ] })",
                 "world.pieces[0].amplitude: out of range"},
        BadWorld{"WallOfOnePoint", R"({ "pieces": [ { "type": "wall", "points": [[0, 0, 0]] } ] })",
                 "world.pieces[0].points: needs at least 2 points"},
        BadWorld{"WallWithPosition",
                 R"({ "pieces": [ { "type": "wall", "position": [0, 0, 0], "points": [[0, 0, 0], [1, 0, 0]] } ] })",
                 "world.pieces[0].position: a wall is placed by its points"},
        BadWorld{"WallSegmentOfNothing",
                 R"({ "pieces": [ { "type": "wall", "points": [[0, 0, 0], [0, 0, 0]] } ] })",
                 "world.pieces[0].points[1]: segment length"},
        BadWorld{"DoorOnNoSide",
                 R"({ "pieces": [ { "type": "building", "position": [0, 0, 0], "doors": [ { "side": "up" } ] } ] })",
                 "world.pieces[0].doors[0].side: unknown side \"up\""},
        BadWorld{"DoorOffTheWall",
                 R"({ "pieces": [ { "type": "building", "position": [0, 0, 0], "doors": [ { "side": "front", "offset": 9 } ] } ] })",
                 "world.pieces[0].doors[0].offset: out of range"},
        BadWorld{"DoorTooNarrow",
                 R"({ "pieces": [ { "type": "building", "position": [0, 0, 0], "doors": [ { "side": "front", "width": 0.5 } ] } ] })",
                 "world.pieces[0].doors[0].width: out of range"},
        BadWorld{"BuildingWithNoInside",
                 R"({ "pieces": [ { "type": "building", "position": [0, 0, 0], "size": [1, 3, 1] } ] })",
                 "world.pieces[0].size: a building needs room inside"},
        BadWorld{"TooManyCrates", R"({ "pieces": [ { "type": "crate_stack", "position": [0, 0, 0], "count": 99 } ] })",
                 "world.pieces[0].count: out of range"},
        BadWorld{"OnTerrainWithoutTerrain", BOX(R"(, "onTerrain": true)"), "world.pieces[0].onTerrain: no terrain under"},
        BadWorld{"UnknownLook", R"({ "look": { "preset": "noon" }, "pieces": [] })",
                 "world.look.preset: unknown look \"noon\""},
        BadWorld{"FogEndsBeforeItStarts", R"({ "look": { "fogStart": 50, "fogEnd": 10 }, "pieces": [] })",
                 "world.look.fogEnd: must be beyond fogStart"},
        BadWorld{"SunFromNowhere", R"({ "look": { "sunDirection": [0, 0, 0] }, "pieces": [] })",
                 "world.look.sunDirection: must not be zero"},
        BadWorld{"CellTooSmall", R"({ "nav": { "cellSize": 0.001 }, "pieces": [] })", "world.nav.cellSize: out of range"},
        BadWorld{"OddTileSize", R"({ "nav": { "tileSize": 8 }, "pieces": [] })",
                 "world.nav.tileSize: must be 0 (one tile) or 16..1024"},
        BadWorld{"InvertedBounds", R"({ "bounds": { "min": [0, 0, 0], "max": [10, 10, -5] }, "pieces": [] })",
                 "world.bounds.max: must exceed min"},
        BadWorld{"PieceOutsideTheBounds",
                 R"({ "bounds": { "min": [-10, -10, -10], "max": [10, 10, 10] }, "pieces": [ { "type": "box", "position": [0, 0, 30] } ] })",
                 "world.pieces[0].position: outside the world's bounds"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef BOX

// These limits apply to the section as a whole. A terrain of 1000 with cells of 4 has 251 samples
// a side, within the 257 allowed for one piece, yet thirty of them must be refused.
TEST(LevelWorldParse, AWorldThatWouldBuildTooMuchIsAnError) {
    struct Case {
        const char* what;
        json piece;
        const char* message;
    };
    // The nested braces become JSON by shape: a list of pairs that each start with a string is an
    // object, and {0, 0, 0} is an array.
    const Case cases[] = {
        {"fences of a thousand posts", {{"type", "fence"}, {"position", {0, 0, 0}}, {"size", {2000, 1, 0.1}}},
         "objects by here"},
        {"fine terrains", {{"type", "terrain"}, {"position", {0, 0, 0}}, {"size", {1000, 1, 1000}}, {"cellSize", 4}},
         "triangles by here"},
    };
    for (const Case& c : cases) {
        json j;
        j["pieces"] = json::array();
        for (int i = 0; i < 30; ++i) j["pieces"].push_back(c.piece);
        LevelWorld w;
        // Calls the parser directly because the section is already a JSON value, while Parse takes
        // text.
        const std::string err = ParseLevelWorld(j, "w.json", "world", EnvironmentLook::DustyDay, w);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(w.empty());
    }
}

TEST(LevelWorldParse, TooManyPiecesIsAnError) {
    json j;
    j["pieces"] = json::array();
    // The loop includes the limit itself and so adds exactly one piece too many.
    for (int i = 0; i <= kMaxWorldPieces; ++i) j["pieces"].push_back({{"type", "box"}, {"position", {0, 0, 0}}});
    LevelWorld w;
    const std::string err = ParseLevelWorld(j, "w.json", "world", EnvironmentLook::DustyDay, w);
    // The figures are spelt out, so changing kMaxWorldPieces means changing this text as well.
    EXPECT_NE(err.find("world.pieces: too many entries (2001; at most 2000)"), std::string::npos) << err;
}

}  // namespace
}  // namespace fps::test
