/*
 * Turns a JSON world description into a LevelWorld or an error text, and holds the material and
 * terrain-height lookups that the parse itself uses. ParseLevelWorld runs a WorldReader, which
 * reads look, nav, pieces and bounds into a local world and hands it over only when every check
 * has passed. The order matters: fitted bounds come from the pieces, and pieces are settled on
 * terrain before they are tested against the bounds. The readers share one JsonFields, whose
 * failed state lets a reader go through several optional fields and report at the end.
 */
#include "world/LevelWorld.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "world/JsonFields.h"

namespace fps {

namespace {

using nlohmann::json;

struct KindName {
    PieceKind kind;
    const char* name;
};

// One table serves parsing, the list in the "unknown piece type" message and ToString. A kind left
// out of it could not be read from a file and would print as "box".
constexpr KindName kKinds[] = {
    {PieceKind::Box, "box"},         {PieceKind::Ramp, "ramp"},
    {PieceKind::Cylinder, "cylinder"}, {PieceKind::Sphere, "sphere"},
    {PieceKind::Terrain, "terrain"}, {PieceKind::Building, "building"},
    {PieceKind::Wall, "wall"},       {PieceKind::CrateStack, "crate_stack"},
    {PieceKind::Tree, "tree"},       {PieceKind::Rock, "rock"},
    {PieceKind::Wreck, "wreck"},     {PieceKind::Fence, "fence"},
    {PieceKind::Lamp, "lamp"},       {PieceKind::Tower, "tower"},
};

struct PaletteEntry {
    const char* name;
    Material material;
};

// The defaults allow a plain, patternless entry to pass just its colour, as "glass" and "lamp" do
// below.
Material Mat(Color c, TexturePattern p = TexturePattern::None, float scale = 1.0f, float contrast = 0.35f) {
    Material m;
    m.color = c;
    m.pattern = p;
    m.patternScale = scale;
    m.patternContrast = contrast;
    return m;
}

// Built on the first call and kept for the rest of the run, so it does not depend on the order in
// which static objects of other files are set up. The order of entries is also the order of
// WorldMaterialNames and of the list in the "unknown material" message.
const std::vector<PaletteEntry>& Palette() {
    static const std::vector<PaletteEntry> palette = [] {
        std::vector<PaletteEntry> p = {
            {"concrete", Mat({0.62f, 0.6f, 0.56f}, TexturePattern::Plaster, 0.35f, 0.6f)},
            {"asphalt", Mat({0.24f, 0.24f, 0.25f}, TexturePattern::Ground, 0.5f, 0.5f)},
            {"sand", Mat({0.76f, 0.66f, 0.47f}, TexturePattern::Ground, 0.3f, 0.55f)},
            {"dirt", Mat({0.47f, 0.37f, 0.26f}, TexturePattern::Ground, 0.3f, 0.55f)},
            {"grass", Mat({0.36f, 0.46f, 0.24f}, TexturePattern::Ground, 0.4f, 0.55f)},
            {"rock", Mat({0.5f, 0.48f, 0.45f}, TexturePattern::Rock, 0.6f, 0.6f)},
            {"brick", Mat({0.6f, 0.33f, 0.25f}, TexturePattern::Brick, 2.0f, 0.6f)},
            {"plaster", Mat({0.82f, 0.76f, 0.64f}, TexturePattern::Plaster, 0.4f, 0.6f)},
            {"wood", Mat({0.55f, 0.4f, 0.24f}, TexturePattern::Planks, 1.0f, 0.6f)},
            {"metal", Mat({0.45f, 0.48f, 0.5f}, TexturePattern::Metal, 0.5f, 0.55f)},
            {"rust", Mat({0.55f, 0.3f, 0.16f}, TexturePattern::Metal, 0.5f, 0.7f)},
            {"olive", Mat({0.42f, 0.44f, 0.26f}, TexturePattern::Plaster, 0.5f, 0.4f)},
            {"tan", Mat({0.71f, 0.6f, 0.42f}, TexturePattern::Plaster, 0.4f, 0.45f)},
            {"water", Mat({0.16f, 0.27f, 0.34f}, TexturePattern::Noise, 0.2f, 0.15f)},
            {"foliage", Mat({0.25f, 0.38f, 0.2f}, TexturePattern::Noise, 1.0f, 0.3f)},
            {"bark", Mat({0.34f, 0.25f, 0.18f}, TexturePattern::Rock, 1.5f, 0.5f)},
            {"glass", Mat({0.35f, 0.45f, 0.5f})},
            {"lamp", Mat({1.0f, 0.92f, 0.7f})},
            {"snow", Mat({0.9f, 0.92f, 0.95f}, TexturePattern::Ground, 0.3f, 0.15f)},
        };
        for (auto& e : p) {
            // Mat has no parameter for glow or shadows, so the one entry that needs them is
            // adjusted after the list is built. Wrapping the name in std::string makes this
            // compare text instead of pointers.
            if (std::string(e.name) == "lamp") {
                e.material.emissive = Color(2.2f, 1.9f, 1.3f, 1);
                e.material.receiveShadows = false;
            }
        }
        return p;
    }();
    return palette;
}

// ReadLook matches a file's preset against these names. A new look has to be added here, to the
// list ReadLook loops over and to the text of its error message, which spells the names out by
// hand.
const char* LookName(EnvironmentLook l) {
    switch (l) {
        case EnvironmentLook::DustyDay: return "dusty_day";
        case EnvironmentLook::CoolDusk: return "cool_dusk";
        case EnvironmentLook::GreenNight: return "green_night";
        case EnvironmentLook::IndustrialRust: return "industrial_rust";
    }
    return "dusty_day";
}

// ReadPiece applies these before it looks at the "size" field, so a piece that gives no size keeps
// them. For a wall, y is the height and z the thickness, and ReadKindFields overrides those two
// from "height" and "thickness".
Vector3 DefaultSize(PieceKind k) {
    switch (k) {
        case PieceKind::Box: return {1, 1, 1};
        case PieceKind::Ramp: return {2, 1, 4};
        case PieceKind::Cylinder: return {1, 2, 1};
        case PieceKind::Sphere: return {1, 1, 1};
        case PieceKind::Terrain: return {100, 1, 100};
        case PieceKind::Building: return {8, 3.2f, 6};
        case PieceKind::Wall: return {1, 3, 0.4f};
        case PieceKind::CrateStack: return {1.2f, 1.2f, 1.2f};
        case PieceKind::Tree: return {4, 7, 4};
        case PieceKind::Rock: return {2, 1.4f, 2};
        case PieceKind::Wreck: return {2, 1.5f, 4.4f};
        case PieceKind::Fence: return {10, 1.4f, 0.1f};
        case PieceKind::Lamp: return {0.3f, 4, 0.3f};
        case PieceKind::Tower: return {4, 8, 4};
    }
    return {1, 1, 1};
}

// Fields each kind reads besides the common ones.
bool KindHasField(PieceKind k, const std::string& key) {
    // Has to agree with what ReadKindFields looks up. A field read there but absent here is
    // refused as unknown before it is reached, and one listed only here would be accepted and then
    // ignored.
    switch (k) {
        case PieceKind::Terrain:
            return key == "seed" || key == "amplitude" || key == "cellSize" || key == "featureSize" ||
                   key == "flatSpots" || key == "flatRadius";
        case PieceKind::Building: return key == "doors" || key == "thickness" || key == "roof";
        case PieceKind::Wall: return key == "points" || key == "height" || key == "thickness";
        case PieceKind::CrateStack: return key == "count" || key == "seed";
        case PieceKind::Rock: return key == "seed";
        case PieceKind::Lamp: return key == "flicker";
        default: return false;
    }
}

// Reads one world per Read call. Errors go into the JsonFields passed in, which is held by
// reference and so must outlive the reader, as the local one in ParseLevelWorld does.
class WorldReader {
public:
    WorldReader(JsonFields& f, EnvironmentLook defaultLook) : f_(f), defaultLook_(defaultLook) {}

    // Fills a local world and moves it into out as the last step, so on failure the caller's world
    // is left as it was.
    bool Read(const json& j, const std::string& path, LevelWorld& out) {
        if (!f_.Object(&j, path)) return false;
        if (!f_.OnlyKeys(j, path, {"pieces", "look", "nav", "bounds"})) return false;
        LevelWorld w;
        if (!ReadLook(f_.Member(j, path, "look", false), JsonFields::Join(path, "look"), w.look)) return false;
        if (!ReadNav(f_.Member(j, path, "nav", false), JsonFields::Join(path, "nav"), w.nav)) return false;
        // The true marks a required member. A missing one reaches Array as it is, and the code
        // relies on Array returning false for it, since pieces is dereferenced right after.
        const json* pieces = f_.Member(j, path, "pieces", true);
        const std::string pp = JsonFields::Join(path, "pieces");
        if (!f_.Array(pieces, pp, kMaxWorldPieces)) return false;
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            WorldPiece piece;
            if (!ReadPiece((*pieces)[i], JsonFields::Index(pp, i), piece)) return false;
            w.pieces.push_back(std::move(piece));
        }
        // Bounds given in the file replace the fitted ones entirely; the two are not merged. The
        // fit runs before SettleOnTerrain, so it sees the heights written in the file.
        const json* bounds = f_.Member(j, path, "bounds", false);
        if (bounds) {
            if (!ReadBounds(*bounds, JsonFields::Join(path, "bounds"), w.bounds)) return false;
        } else {
            w.bounds = FitBounds(w.pieces);
        }
        // The budget needs only sizes and counts, so it goes first. CheckInside has to follow
        // SettleOnTerrain, because settling changes the y that is tested: a piece written at y 0
        // over ground 12 m high is checked at 11.8.
        if (!WithinBudget(w, pp)) return false;
        if (!SettleOnTerrain(w, pp)) return false;
        if (!CheckInside(w, pp)) return false;
        out = std::move(w);
        return true;
    }

private:
    // Works in layers: the caller's default look, then the preset named in the file, then single
    // fields on top. The preset must be settled first, because MakeEnvironment replaces the whole
    // environment and would wipe out fields read earlier.
    bool ReadLook(const json* v, const std::string& path, LevelLook& look) {
        look.preset = defaultLook_;
        if (v) {
            if (!f_.Object(v, path)) return false;
            if (!f_.OnlyKeys(*v, path,
                             {"preset", "sunDirection", "sunColor", "sunIntensity", "ambientSky", "ambientGround",
                              "ambientIntensity", "fog", "fogColor", "fogStart", "fogEnd", "skyZenith", "skyHorizon",
                              "skyGround", "shadowDistance"}))
                return false;
            if (const json* p = f_.Member(*v, path, "preset", false)) {
                auto name = f_.String(p, JsonFields::Join(path, "preset"));
                if (!name) return false;
                bool found = false;
                for (EnvironmentLook l : {EnvironmentLook::DustyDay, EnvironmentLook::CoolDusk,
                                          EnvironmentLook::GreenNight, EnvironmentLook::IndustrialRust}) {
                    if (*name == LookName(l)) {
                        look.preset = l;
                        found = true;
                    }
                }
                if (!found) {
                    f_.Fail(JsonFields::Join(path, "preset"),
                            "unknown look \"" + *name + "\" (known: dusty_day, cool_dusk, green_night, industrial_rust)");
                    return false;
                }
            }
        }
        Environment& e = look.environment;
        e = MakeEnvironment(look.preset);
        // Without a look object the preset stands unchanged, but its sun direction is still
        // normalized, so both ways out of this method treat it alike.
        if (!v) {
            e.sun.direction = e.sun.direction.normalized();
            return true;
        }
        // This helper and the next do not stop the method on a bad value. The preset's value
        // stays, the failure is kept in f_, and the return at the end turns it into false.
        auto colour = [&](const char* key, Color& c) {
            if (const json* m = f_.Member(*v, path, key, false)) {
                if (auto got = f_.ColorValue(m, JsonFields::Join(path, key))) c = *got;
            }
        };
        auto number = [&](const char* key, float& x, float lo, float hi) {
            if (const json* m = f_.Member(*v, path, key, false)) {
                if (auto got = f_.Number(m, JsonFields::Join(path, key), lo, hi)) x = *got;
            }
        };
        if (const json* d = f_.Member(*v, path, "sunDirection", false)) {
            if (auto dir = f_.Vec3(d, JsonFields::Join(path, "sunDirection"), 1000.0f)) {
                // Too short a vector has no usable direction to normalize. For example, [0,
                // 0.0005, 0] is refused, while [0, -2, 0] passes and becomes [0, -1, 0] below.
                if (dir->magnitude() < 1e-3f) {
                    f_.Fail(JsonFields::Join(path, "sunDirection"), "must not be zero");
                } else {
                    e.sun.direction = *dir;
                }
            }
        }
        e.sun.direction = e.sun.direction.normalized();
        colour("sunColor", e.sun.color);
        number("sunIntensity", e.sun.intensity, 0.0f, 8.0f);
        colour("ambientSky", e.ambient.skyColor);
        colour("ambientGround", e.ambient.groundColor);
        number("ambientIntensity", e.ambient.intensity, 0.0f, 8.0f);
        if (const json* fog = f_.Member(*v, path, "fog", false)) {
            if (auto on = f_.Bool(fog, JsonFields::Join(path, "fog"))) e.fog.enabled = *on;
        }
        colour("fogColor", e.fog.color);
        number("fogStart", e.fog.start, 0.0f, 20000.0f);
        number("fogEnd", e.fog.end, 0.0f, 20000.0f);
        // Compares the merged values, so giving just one of the two can fail against the preset's
        // other one: with a preset end of 250, a file that sets only fogStart to 300 is refused.
        // The test applies even when fog is off. It is skipped after an earlier failure, when a
        // value may still be the preset's and not the one in the file.
        if (!f_.failed() && e.fog.end <= e.fog.start) {
            f_.Fail(JsonFields::Join(path, "fogEnd"), "must be beyond fogStart");
        }
        colour("skyZenith", e.sky.zenith);
        colour("skyHorizon", e.sky.horizon);
        colour("skyGround", e.sky.ground);
        number("shadowDistance", e.shadows.distance, 5.0f, 500.0f);
        return !f_.failed();
    }

    // Without a nav object the settings keep the defaults of LevelNavSettings. Otherwise each
    // field given overrides one default, and bad values are gathered in f_ as in ReadLook.
    bool ReadNav(const json* v, const std::string& path, LevelNavSettings& nav) {
        if (!v) return true;
        if (!f_.Object(v, path)) return false;
        if (!f_.OnlyKeys(*v, path,
                         {"cellSize", "cellHeight", "agentRadius", "agentHeight", "agentMaxClimb", "agentMaxSlope",
                          "tileSize", "regionMinSize"}))
            return false;
        NavMeshBuildSettings& s = nav.build;
        auto number = [&](const char* key, float& x, float lo, float hi) {
            if (const json* m = f_.Member(*v, path, key, false)) {
                if (auto got = f_.Number(m, JsonFields::Join(path, key), lo, hi)) x = *got;
            }
        };
        number("cellSize", s.cellSize, 0.05f, 2.0f);
        number("cellHeight", s.cellHeight, 0.02f, 1.0f);
        number("agentRadius", s.agentRadius, 0.0f, 3.0f);
        number("agentHeight", s.agentHeight, 0.5f, 5.0f);
        number("agentMaxClimb", s.agentMaxClimb, 0.0f, 3.0f);
        number("agentMaxSlope", s.agentMaxSlope, 0.0f, 89.0f);
        number("regionMinSize", s.regionMinSize, 0.0f, 200.0f);
        if (const json* t = f_.Member(*v, path, "tileSize", false)) {
            if (auto n = f_.Whole(t, JsonFields::Join(path, "tileSize"), 0, 1024)) {
                // Whole checks one unbroken range, 0 to 1024, so the gap between 0 and 16 has to
                // be refused by hand: 0 and 16 pass, 8 does not.
                if (*n != 0 && *n < 16) {
                    f_.Fail(JsonFields::Join(path, "tileSize"), "must be 0 (one tile) or 16..1024");
                } else {
                    s.tileSize = static_cast<int>(*n);
                }
            }
        }
        return !f_.failed();
    }

    bool ReadBounds(const json& v, const std::string& path, LevelBounds& b) {
        if (!f_.Object(&v, path)) return false;
        if (!f_.OnlyKeys(v, path, {"min", "max", "walls"})) return false;
        auto mn = f_.Vec3(f_.Member(v, path, "min", true), JsonFields::Join(path, "min"), kWorldMaxCoordinate);
        auto mx = f_.Vec3(f_.Member(v, path, "max", true), JsonFields::Join(path, "max"), kWorldMaxCoordinate);
        if (!mn || !mx) return false;
        // Also catches swapped corners, since the difference is then negative: min x 10 with max x
        // 5 gives -5, which is below 1.
        if (mx->x - mn->x < 1.0f || mx->y - mn->y < 1.0f || mx->z - mn->z < 1.0f) {
            f_.Fail(JsonFields::Join(path, "max"), "must exceed min by at least 1 on every axis");
            return false;
        }
        b.min = *mn;
        b.max = *mx;
        if (const json* w = f_.Member(v, path, "walls", false)) {
            auto on = f_.Bool(w, JsonFields::Join(path, "walls"));
            if (!on) return false;
            b.walls = *on;
        }
        return true;
    }

    // Around every piece (by its footprint's half diagonal), with a margin.
    static LevelBounds FitBounds(const std::vector<WorldPiece>& pieces) {
        // With no pieces there is nothing to fit and the default bounds are returned. Going on
        // would leave the infinite start values in the result.
        LevelBounds b;
        if (pieces.empty()) return b;
        // The corners start inside out, min at plus infinity and max at minus infinity, so the
        // first piece sets both whatever its position.
        Vector3 mn(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
        Vector3 mx = -mn;
        for (const WorldPiece& p : pieces) {
            // A circle of this radius covers the footprint at any turn about Y, so the piece's yaw
            // can be left out. An 8 by 6 building gives 0.5 * sqrt(64 + 36) = 5.
            const float r = 0.5f * std::sqrt(p.size.x * p.size.x + p.size.z * p.size.z);
            auto grow = [&](Vector3 q, float rr, float top) {
                mn = Vector3::Min(mn, Vector3(q.x - rr, q.y, q.z - rr));
                mx = Vector3::Max(mx, Vector3(q.x + rr, q.y + top, q.z + rr));
            };
            // A wall is covered point by point, with its thickness as the radius, because one
            // position and size cannot describe its path. For a terrain the amplitude replaces
            // size.y as the height, as TerrainHeight scales its hills by amplitude and does not
            // use size.y.
            if (p.kind == PieceKind::Wall) {
                for (const Vector3& q : p.points) grow(q, p.size.z, p.size.y);
            } else {
                grow(p.position, r, p.kind == PieceKind::Terrain ? p.amplitude : p.size.y);
            }
        }
        // The margin is 2 m at the sides, 20 m below and 30 m above. A lone default building at
        // the origin, 8 by 3.2 by 6, gets a min of (-7, -20, -7) and a max of (7, 33.2, 7).
        b.min = Vector3(mn.x - 2, mn.y - 20, mn.z - 2);
        b.max = Vector3(mx.x + 2, mx.y + 30, mx.z + 2);
        return b;
    }

    // Scene objects and terrain triangles a world builds into, so that a file
    // within every per-field limit still cannot ask for millions of objects.
    bool WithinBudget(const LevelWorld& w, const std::string& pp) {
        // The totals run across all pieces and are tested after each one, so the error names the
        // piece at which a limit is crossed. Landing exactly on a limit is allowed.
        long long objects = 0, terrainTriangles = 0;
        for (std::size_t i = 0; i < w.pieces.size(); ++i) {
            const WorldPiece& p = w.pieces[i];
            switch (p.kind) {
                case PieceKind::Terrain:
                    ++objects;
                    // Each grid cell is two triangles: 100 by 100 m with a cellSize of 2 is 50 by
                    // 50 cells, or 5000 triangles. Starting the product with 2LL keeps all of it
                    // in 64 bits.
                    terrainTriangles += 2LL * TerrainCells(p.size.x, p.cellSize) * TerrainCells(p.size.z, p.cellSize);
                    break;
                // Every door is counted against all four sides although it sits on one. Two doors
                // give 4 * (2 * 2 + 1) + 3 = 23 objects.
                case PieceKind::Building: objects += 4 * (2 * static_cast<long long>(p.doors.size()) + 1) + 3; break;
                case PieceKind::Wall: objects += static_cast<long long>(p.points.size()); break;
                case PieceKind::CrateStack: objects += p.count; break;
                // One object for each started 2.5 m of length, plus four. The default 10 m fence
                // counts as 4 + 4 = 8.
                case PieceKind::Fence: objects += static_cast<long long>(std::ceil(p.size.x / 2.5f)) + 4; break;
                case PieceKind::Wreck: objects += 6; break;
                case PieceKind::Tower: objects += 9; break;
                case PieceKind::Tree:
                case PieceKind::Lamp: objects += 2; break;
                default: ++objects; break;
            }
            if (objects > kMaxWorldObjects) {
                f_.Fail(JsonFields::Index(pp, i), "the world builds more than " + std::to_string(kMaxWorldObjects) +
                                                      " objects by here (fewer or smaller pieces)");
                return false;
            }
            if (terrainTriangles > kMaxTerrainTriangles) {
                f_.Fail(JsonFields::Join(JsonFields::Index(pp, i), "cellSize"),
                        "the terrains need more than " + std::to_string(kMaxTerrainTriangles) +
                            " triangles by here (a coarser cellSize)");
                return false;
            }
        }
        return true;
    }

    // Pieces marked onTerrain stand on the first terrain under them.
    bool SettleOnTerrain(LevelWorld& w, const std::string& pp) {
        // The y written in the file acts as an offset from the ground. With y 0, a terrain placed
        // at y 5 and a height of 3 there, the piece ends at 0 + 5 + 3 - 0.2 = 7.8. A piece must
        // pass through here once only, since each pass adds the ground height again.
        for (std::size_t i = 0; i < w.pieces.size(); ++i) {
            WorldPiece& p = w.pieces[i];
            if (!p.onTerrain) continue;
            const WorldPiece* under = nullptr;
            // Where terrains overlap, the first in file order wins, not the highest. A terrain
            // never finds itself, because ReadPiece refuses onTerrain for terrains.
            for (const WorldPiece& t : w.pieces) {
                if (t.kind != PieceKind::Terrain) continue;
                const float yaw = t.euler.y * Mathf::Deg2Rad;
                const float dx = p.position.x - t.position.x, dz = p.position.z - t.position.z;
                // Turns the offset back into the terrain's own axes so that its footprint can be
                // tested as an upright rectangle. At a yaw of 90 degrees an offset of (0, 10)
                // becomes (-10, 0). The formula has to stay the same as in TerrainHeight, or a
                // point accepted here could count as outside there and get height 0.
                const float lx = dx * std::cos(yaw) - dz * std::sin(yaw);
                const float lz = dx * std::sin(yaw) + dz * std::cos(yaw);
                if (std::fabs(lx) <= 0.5f * t.size.x && std::fabs(lz) <= 0.5f * t.size.z) {
                    under = &t;
                    break;
                }
            }
            if (!under) {
                f_.Fail(JsonFields::Join(JsonFields::Index(pp, i), "onTerrain"), "no terrain under this piece");
                return false;
            }
            // Sink a little so a slope shows no gap under the foot.
            p.position.y += under->position.y + TerrainHeight(*under, p.position.x, p.position.z) - 0.2f;
        }
        return true;
    }

    // Tests where a piece is placed, not how far it reaches, so a large piece near the edge may
    // extend past the bounds. A wall is tested at each of its points, since its position is only a
    // copy of the first.
    bool CheckInside(const LevelWorld& w, const std::string& pp) {
        for (std::size_t i = 0; i < w.pieces.size(); ++i) {
            const WorldPiece& p = w.pieces[i];
            if (p.kind == PieceKind::Wall) {
                for (std::size_t k = 0; k < p.points.size(); ++k) {
                    if (!w.bounds.Contains(p.points[k], 0.01f)) {
                        f_.Fail(JsonFields::Index(JsonFields::Join(JsonFields::Index(pp, i), "points"), k),
                                "outside the world's bounds");
                        return false;
                    }
                }
            } else if (!w.bounds.Contains(p.position, 0.01f)) {
                f_.Fail(JsonFields::Join(JsonFields::Index(pp, i), "position"), "outside the world's bounds");
                return false;
            }
        }
        return true;
    }

    // The type is read before anything else because the allowed fields, the default size and the
    // default material all depend on it. Later steps then override those defaults, and
    // ReadKindFields comes last because its checks use the final size.
    bool ReadPiece(const json& v, const std::string& path, WorldPiece& p) {
        if (!f_.Object(&v, path)) return false;
        auto type = f_.String(f_.Member(v, path, "type", true), JsonFields::Join(path, "type"));
        if (!type) return false;
        bool known = false;
        for (const KindName& k : kKinds) {
            if (*type == k.name) {
                p.kind = k.kind;
                known = true;
            }
        }
        if (!known) {
            std::string list;
            for (const KindName& k : kKinds) list += (list.empty() ? "" : ", ") + std::string(k.name);
            f_.Fail(JsonFields::Join(path, "type"), "unknown piece type \"" + *type + "\" (known: " + list + ")");
            return false;
        }
        // Common fields, then the ones of this kind; anything else is a misspelling.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const bool common = key == "type" || key == "position" || key == "euler" || key == "size" ||
                                key == "material" || key == "color" || key == "collide" || key == "nav" ||
                                key == "onTerrain";
            // This runs before any value is read, so a key such as "colour" is reported instead of
            // silently leaving the default. A wall's "position" or "size" passes here as a common
            // field and gets its own message further down.
            if (!common && !KindHasField(p.kind, key)) {
                f_.Fail(JsonFields::Join(path, key.c_str()),
                        std::string("unknown field for a ") + ToString(p.kind) + " piece");
                return false;
            }
        }
        p.size = DefaultSize(p.kind);
        p.material = DefaultMaterial(p.kind);

        if (p.kind == PieceKind::Wall) {
            // Refused because it would have no effect as written: ReadKindFields sets a wall's
            // position from its first point and its size from height and thickness. If both fields
            // are present, the error names "position".
            if (v.contains("position") || v.contains("size")) {
                f_.Fail(JsonFields::Join(path, v.contains("position") ? "position" : "size"),
                        "a wall is placed by its points, height and thickness");
                return false;
            }
        } else {
            auto pos = f_.Vec3(f_.Member(v, path, "position", true), JsonFields::Join(path, "position"),
                               kWorldMaxCoordinate);
            if (!pos) return false;
            p.position = *pos;
        }
        if (const json* e = f_.Member(v, path, "euler", false)) {
            auto euler = f_.Vec3(e, JsonFields::Join(path, "euler"), 3600.0f);
            if (!euler) return false;
            // SettleOnTerrain and TerrainHeight use only the yaw, so a tilted terrain would no
            // longer match the heights they work out.
            if (p.kind == PieceKind::Terrain && (euler->x != 0 || euler->z != 0)) {
                f_.Fail(JsonFields::Join(path, "euler"), "a terrain turns about Y only ([0, y, 0])");
                return false;
            }
            p.euler = *euler;
        }
        if (const json* s = f_.Member(v, path, "size", false)) {
            auto size = f_.Vec3(s, JsonFields::Join(path, "size"), kMaxPieceSize);
            if (!size) return false;
            // The limit passed to Vec3 is the upper one; the lower one is tested here for each
            // axis, which also refuses zero and negative sizes and lets the error point at the
            // exact component.
            for (int a = 0; a < 3; ++a) {
                if ((*size)[a] < kMinPieceSize) {
                    // std::to_string prints six decimals, so a limit such as 0.05 would read
                    // 0.050000; cutting it to four characters leaves 0.05.
                    f_.Fail(JsonFields::Index(JsonFields::Join(path, "size"), static_cast<std::size_t>(a)),
                            "must be at least " + std::to_string(kMinPieceSize).substr(0, 4) + " m");
                    return false;
                }
            }
            p.size = *size;
        }
        if (const json* m = f_.Member(v, path, "material", false)) {
            auto name = f_.String(m, JsonFields::Join(path, "material"));
            if (!name) return false;
            if (!FindWorldMaterial(*name, p.material)) {
                std::string list;
                for (const std::string& n : WorldMaterialNames()) list += (list.empty() ? "" : ", ") + n;
                f_.Fail(JsonFields::Join(path, "material"), "unknown material \"" + *name + "\" (known: " + list + ")");
                return false;
            }
        }
        // Has to come after "material", because FindWorldMaterial replaces the whole material,
        // colour included. In this order a file can take the brick pattern and tint it.
        if (const json* c = f_.Member(v, path, "color", false)) {
            auto colour = f_.ColorValue(c, JsonFields::Join(path, "color"));
            if (!colour) return false;
            p.material.color = *colour;
        }
        if (const json* c = f_.Member(v, path, "collide", false)) {
            auto on = f_.Bool(c, JsonFields::Join(path, "collide"));
            if (!on) return false;
            p.collide = *on;
        }
        if (const json* c = f_.Member(v, path, "nav", false)) {
            auto on = f_.Bool(c, JsonFields::Join(path, "nav"));
            if (!on) return false;
            p.nav = *on;
        }
        if (const json* c = f_.Member(v, path, "onTerrain", false)) {
            auto on = f_.Bool(c, JsonFields::Join(path, "onTerrain"));
            if (!on) return false;
            // Only true is refused; an explicit false is accepted for every kind.
            if (*on && (p.kind == PieceKind::Terrain || p.kind == PieceKind::Wall)) {
                f_.Fail(JsonFields::Join(path, "onTerrain"), std::string("not for a ") + ToString(p.kind) + " piece");
                return false;
            }
            p.onTerrain = *on;
        }
        return ReadKindFields(v, path, p);
    }

    // Expects p.size to be final, since the terrain, building and door checks measure against it.
    // The lambdas keep the old value on a bad field and leave the failure in f_, so a case must
    // test failed() before it calculates with such values.
    bool ReadKindFields(const json& v, const std::string& path, WorldPiece& p) {
        auto number = [&](const char* key, float& x, float lo, float hi) {
            if (const json* m = f_.Member(v, path, key, false)) {
                if (auto got = f_.Number(m, JsonFields::Join(path, key), lo, hi)) x = *got;
            }
        };
        // Returns the fallback both for an absent field and for a bad one; only f_ tells the two
        // apart.
        auto whole = [&](const char* key, long long lo, long long hi, long long fallback) {
            if (const json* m = f_.Member(v, path, key, false)) {
                if (auto got = f_.Whole(m, JsonFields::Join(path, key), lo, hi)) return *got;
            }
            return fallback;
        };
        switch (p.kind) {
            case PieceKind::Terrain: {
                // The range is that of an unsigned 32-bit number, read as long long so that the
                // upper half fits and the cast loses nothing.
                p.seed = static_cast<std::uint32_t>(whole("seed", 0, 4294967295LL, 0));
                number("amplitude", p.amplitude, 0.0f, 200.0f);
                number("cellSize", p.cellSize, 0.5f, 50.0f);
                number("featureSize", p.featureSize, 1.0f, 2000.0f);
                number("flatRadius", p.flatRadius, 0.0f, kMaxPieceSize);
                if (const json* spots = f_.Member(v, path, "flatSpots", false)) {
                    const std::string sp = JsonFields::Join(path, "flatSpots");
                    if (!f_.Array(spots, sp, 64)) return false;
                    for (std::size_t i = 0; i < spots->size(); ++i) {
                        auto q = f_.Vec3(&(*spots)[i], JsonFields::Index(sp, i), kWorldMaxCoordinate);
                        if (!q) return false;
                        p.flatSpots.push_back(*q);
                    }
                }
                // A refused cellSize has left the default in place, so the sample check below
                // would judge a number that is not the one in the file.
                if (f_.failed()) return false;
                // Axes 0 and 2 are x and z. A side has one more sample than it has cells: 100 m at
                // a cellSize of 2 gives 50 cells and 51 samples.
                for (int a : {0, 2}) {
                    const float samples = static_cast<float>(TerrainCells(p.size[a], p.cellSize)) + 1.0f;
                    if (samples > static_cast<float>(kMaxTerrainSamples) || samples < 2.0f) {
                        f_.Fail(JsonFields::Join(path, "cellSize"),
                                "gives " + std::to_string(static_cast<long long>(samples)) +
                                    " samples along a side (allowed 2 to " + std::to_string(kMaxTerrainSamples) + ")");
                        return false;
                    }
                }
                break;
            }
            case PieceKind::Building: {
                number("thickness", p.thickness, 0.1f, 2.0f);
                if (const json* r = f_.Member(v, path, "roof", false)) {
                    if (auto on = f_.Bool(r, JsonFields::Join(path, "roof"))) p.roof = *on;
                }
                if (f_.failed()) return false;
                // Both walls take their thickness from the inside, so at 0.3 a building needs at
                // least 2 * 0.3 + 1 = 1.6 m in x and z. This comes before the doors, whose
                // placement depends on the same size and thickness.
                if (p.size.x < 2 * p.thickness + 1.0f || p.size.z < 2 * p.thickness + 1.0f || p.size.y < 2.0f) {
                    f_.Fail(JsonFields::Join(path, "size"), "a building needs room inside (at least 1 m inside, 2 m tall)");
                    return false;
                }
                if (const json* doors = f_.Member(v, path, "doors", false)) {
                    const std::string dp = JsonFields::Join(path, "doors");
                    if (!f_.Array(doors, dp, 8)) return false;
                    for (std::size_t i = 0; i < doors->size(); ++i) {
                        DoorOpening d;
                        if (!ReadDoor((*doors)[i], JsonFields::Index(dp, i), p, d)) return false;
                        p.doors.push_back(d);
                    }
                }
                break;
            }
            case PieceKind::Wall: {
                // A wall has no fields of its own for these: height lives in size.y and thickness
                // in size.z, which is where FitBounds looks for them.
                number("height", p.size.y, 0.1f, 100.0f);
                number("thickness", p.size.z, 0.05f, 10.0f);
                const json* pts = f_.Member(v, path, "points", true);
                const std::string pp = JsonFields::Join(path, "points");
                if (!f_.Array(pts, pp, 64)) return false;
                if (pts->size() < 2) {
                    f_.Fail(pp, "needs at least 2 points");
                    return false;
                }
                for (std::size_t i = 0; i < pts->size(); ++i) {
                    auto q = f_.Vec3(&(*pts)[i], JsonFields::Index(pp, i), kWorldMaxCoordinate);
                    if (!q) return false;
                    if (!p.points.empty()) {
                        const Vector3 d = *q - p.points.back();
                        // Only the horizontal distance counts, so a wall may climb between points
                        // but cannot go straight up: (0, 0, 0) to (0, 3, 0) has length 0 and is
                        // refused, as is a repeated point. The first point has nothing before it
                        // to measure from.
                        const float len = std::sqrt(d.x * d.x + d.z * d.z);
                        if (len < 0.05f || len > kMaxPieceSize) {
                            f_.Fail(JsonFields::Index(pp, i), "segment length must be 0.05 to 2000 m");
                            return false;
                        }
                    }
                    p.points.push_back(*q);
                }
                // Gives a wall a position as well, since ReadPiece does not let the file set one.
                // The checks above ensure that there is a first point.
                p.position = p.points.front();
                break;
            }
            case PieceKind::CrateStack:
                p.count = static_cast<int>(whole("count", 1, 40, 1));
                p.seed = static_cast<std::uint32_t>(whole("seed", 0, 4294967295LL, 0));
                break;
            case PieceKind::Rock: p.seed = static_cast<std::uint32_t>(whole("seed", 0, 4294967295LL, 0)); break;
            case PieceKind::Lamp:
                if (const json* fl = f_.Member(v, path, "flicker", false)) {
                    if (auto on = f_.Bool(fl, JsonFields::Join(path, "flicker"))) p.flicker = *on;
                }
                break;
            default: break;
        }
        return !f_.failed();
    }

    // Needs the building's final size and thickness in b. Width is read before offset, because the
    // room left for the offset depends on it.
    bool ReadDoor(const json& v, const std::string& path, const WorldPiece& b, DoorOpening& d) {
        if (!f_.Object(&v, path)) return false;
        if (!f_.OnlyKeys(v, path, {"side", "offset", "width", "height"})) return false;
        auto side = f_.String(f_.Member(v, path, "side", true), JsonFields::Join(path, "side"));
        if (!side) return false;
        // The order carries meaning: the index becomes d.side, and an even index means a wall that
        // runs along x.
        static const char* kSides[] = {"front", "right", "back", "left"};
        d.side = -1;
        for (int s = 0; s < 4; ++s) {
            if (*side == kSides[s]) d.side = s;
        }
        if (d.side < 0) {
            f_.Fail(JsonFields::Join(path, "side"), "unknown side \"" + *side + "\" (known: front, right, back, left)");
            return false;
        }
        const float wallLength = (d.side % 2 == 0) ? b.size.x : b.size.z;
        if (const json* m = f_.Member(v, path, "width", false)) {
            auto w = f_.Number(m, JsonFields::Join(path, "width"), 1.2f, 50.0f);
            if (!w) return false;
            d.width = *w;
        }
        if (const json* m = f_.Member(v, path, "height", false)) {
            auto h = f_.Number(m, JsonFields::Join(path, "height"), 1.9f, 50.0f);
            if (!h) return false;
            d.height = *h;
        }
        // A door taller than the building is cut down instead of refused, so a height of 5 in a
        // 3.2 m building becomes 3.2.
        d.height = std::min(d.height, b.size.y);
        // How far the door's centre may move from the middle of the wall before the opening runs
        // into a corner. An 8 m wall with a thickness of 0.3 and a door 1.2 wide leaves 4 - 0.3 -
        // 0.6 = 3.1, so offsets from -3.1 to 3.1 pass. At exactly 0 the door fits only in the
        // middle.
        const float reach = 0.5f * wallLength - b.thickness - 0.5f * d.width;
        if (reach < 0) {
            f_.Fail(JsonFields::Join(path, "width"), "wider than the wall");
            return false;
        }
        if (const json* m = f_.Member(v, path, "offset", false)) {
            auto o = f_.Number(m, JsonFields::Join(path, "offset"), -reach, reach);
            if (!o) return false;
            d.offset = *o;
        }
        return true;
    }

    JsonFields& f_;
    EnvironmentLook defaultLook_;
};

}  // namespace

// Rounds to whole cells, so the real cell can differ a little from the one asked for: 100 m at a
// cellSize of 3 gives 33 cells of about 3.03 m. The result stays within 1 to 100000, and the upper
// limit is applied before the cast because converting a float too large for an int is undefined.
int TerrainCells(float size, float cellSize) {
    const float cells = std::round(size / cellSize);
    return cells < 1.0f ? 1 : (cells > 100000.0f ? 100000 : static_cast<int>(cells));
}

namespace {

// Adds three layers of noise with weights 1, 0.5 and 0.25 and divides by their sum, 1.75, so the
// result keeps the range of a single layer. Perlin noise has the same value at every whole-number
// point; a factor of 2.03 instead of 2 keeps those points of the layers from lining up.
float Fbm(float x, float z) {
    float sum = 0, amp = 1, norm = 0, freq = 1;
    for (int o = 0; o < 3; ++o) {
        sum += amp * Mathf::PerlinNoise(x * freq, z * freq);
        norm += amp;
        amp *= 0.5f;
        freq *= 2.03f;
    }
    return sum / norm;
}

}  // namespace

const char* ToString(PieceKind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind) return k.name;
    }
    return "box";
}

// On an unknown name out is left untouched, so ReadPiece still holds the default material when it
// reports the error.
bool FindWorldMaterial(const std::string& name, Material& out) {
    for (const PaletteEntry& e : Palette()) {
        if (name == e.name) {
            out = e.material;
            return true;
        }
    }
    return false;
}

// Copies the names once, in palette order, and returns the same list on every call, so the
// reference stays valid for callers.
const std::vector<std::string>& WorldMaterialNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const PaletteEntry& e : Palette()) n.emplace_back(e.name);
        return n;
    }();
    return names;
}

// Each name used here must exist in the palette. The lookup result is not checked, so a misspelled
// name would quietly give a default-constructed Material.
Material DefaultMaterial(PieceKind kind) {
    const char* name = "concrete";
    switch (kind) {
        case PieceKind::Terrain: name = "dirt"; break;
        case PieceKind::Building: name = "plaster"; break;
        case PieceKind::CrateStack: name = "wood"; break;
        case PieceKind::Tree: name = "foliage"; break;
        case PieceKind::Rock: name = "rock"; break;
        case PieceKind::Wreck: name = "rust"; break;
        case PieceKind::Fence: name = "metal"; break;
        case PieceKind::Lamp: name = "metal"; break;
        case PieceKind::Tower: name = "wood"; break;
        default: break;
    }
    Material m;
    FindWorldMaterial(name, m);
    return m;
}

// The height is measured from the terrain's own position.y, which the caller has to add, as
// SettleOnTerrain does. Zero is also the answer for other kinds, flat terrains and points outside
// the footprint, so it cannot be used to tell whether a point lies on the terrain.
float TerrainHeight(const WorldPiece& t, float x, float z) {
    if (t.kind != PieceKind::Terrain || t.amplitude <= 0) return 0.0f;
    // Into the terrain's frame (it turns about Y only).
    const float yaw = t.euler.y * Mathf::Deg2Rad;
    const float dx = x - t.position.x, dz = z - t.position.z;
    const float lx = dx * std::cos(yaw) - dz * std::sin(yaw);
    const float lz = dx * std::sin(yaw) + dz * std::cos(yaw);
    if (std::fabs(lx) > 0.5f * t.size.x || std::fabs(lz) > 0.5f * t.size.z) return 0.0f;
    // A fresh generator on every call makes the height depend only on the piece and the point, not
    // on earlier calls. The x offset is drawn before the z offset; swapping the draws would change
    // the shape of existing terrains.
    RandomGenerator rng(t.seed);
    const float ox = rng.Range(0.0f, 500.0f), oz = rng.Range(0.0f, 500.0f);
    float h = t.amplitude * Fbm(lx / t.featureSize + ox, lz / t.featureSize + oz);
    // Flat spots (and the centre) blend into the hills over the feature size
    // (at most one more radius).
    if (t.flatRadius > 0) {
        // With a flatRadius of 10, a featureSize of 30 and a cellSize of 2 this is max(4, min(10,
        // 30)) = 10: flat up to 10 m, full hills from 20 m. The minimum of two cells spreads the
        // rise over more than one grid step.
        const float blend = std::max(2.0f * t.cellSize, std::min(t.flatRadius, t.featureSize));
        auto flatten = [&](float d) {
            // A smooth step from 0 at the flat radius to 1 at the end of the blend, level at both
            // ends so no crease shows. In the example above, a distance of 15 gives k = 0.5 and
            // half the height. The factors multiply, so overlapping spots only lower the ground
            // further, and being inside any one of them gives 0.
            const float k = Mathf::Clamp01((d - t.flatRadius) / blend);
            h *= k * k * (3 - 2 * k);
        };
        // The centre is flattened even when no spots are listed. The unrotated offset will do, as
        // turning it does not change its length.
        flatten(std::sqrt(dx * dx + dz * dz));
        // Spots are in world coordinates, not relative to the terrain, so moving or turning the
        // terrain leaves them where they are. Their y is ignored.
        for (const Vector3& s : t.flatSpots) {
            const float sx = x - s.x, sz = z - s.z;
            flatten(std::sqrt(sx * sx + sz * sz));
        }
    }
    return h;
}

std::string ParseLevelWorld(const nlohmann::json& j, const std::string& file, const std::string& path,
                            EnvironmentLook defaultLook, LevelWorld& out) {
    JsonFields f(file);
    WorldReader reader(f, defaultLook);
    // Covers a false from Read that came without a message. The caller gets nothing but the text,
    // so it could not otherwise tell that out was never filled.
    if (!reader.Read(j, path, out) && !f.failed()) f.Fail(path, "could not be read");
    return f.error();
}

}  // namespace fps
