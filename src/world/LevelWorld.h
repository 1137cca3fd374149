#pragma once
/// A level's place: the pieces of procedural geometry it is built from, its
/// look (sun, ambient, fog, sky) and how its nav mesh is baked. Parsed from
/// the "world" section of a level file (content/levels/FORMAT.md describes
/// every field) and turned into scene objects by BuildLevelWorld
/// (WorldBuilder.h).
///
/// Units: metres, degrees (Euler angles applied Z, X, Y), colours linear
/// 0..1. Every number the parser accepts is finite and inside its range; a bad
/// field gives "file: field: problem" and nothing throws.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/render/Frame.h"
#include "platform/render/Material.h"
#include "platform/render/RenderEnvironment.h"

namespace fps {

/// Largest coordinate a world accepts, metres (same limit as the level file's).
inline constexpr float kWorldMaxCoordinate = 10000.0f;
/// Most pieces one world may list (compound pieces count once).
inline constexpr int kMaxWorldPieces = 2000;
/// Largest size of a piece along any axis, metres.
inline constexpr float kMaxPieceSize = 2000.0f;
/// Smallest size of a piece along any axis, metres.
inline constexpr float kMinPieceSize = 0.01f;
/// Most samples along one side of a terrain.
inline constexpr int kMaxTerrainSamples = 257;
/// Most scene objects a world may build into (compound pieces make several).
inline constexpr int kMaxWorldObjects = 20000;
/// Most triangles all of a world's terrains may have together.
inline constexpr int kMaxTerrainTriangles = 600000;

/// What a piece is. Simple shapes first, then compound pieces that expand
/// into several shapes when built.
enum class PieceKind : std::uint8_t {
    Box,        ///< size = full extents
    Ramp,       ///< wedge in the box of `size`, rising towards local +Z
    Cylinder,   ///< size.x = diameter, size.y = height (size.z ignored)
    Sphere,     ///< size = diameters per axis (an ellipsoid when unequal)
    Terrain,    ///< height field over size.x by size.z, heights 0..amplitude
    Building,   ///< hollow walls of size, a roof, door openings
    Wall,       ///< a run of wall segments through `points`, size.y tall, size.z thick (size.x unused)
    CrateStack, ///< `count` crates of edge size.x, stacked by `seed`
    Tree,       ///< trunk and canopy; size.x = canopy diameter, size.y = height
    Rock,       ///< lumpy boulder in the box of `size`, shaped by `seed`
    Wreck,      ///< burnt-out car in the box of `size` (long along local Z)
    Fence,      ///< posts and rails along local +X for size.x, size.y tall
    Lamp,       ///< post size.y tall with a glowing head; `flicker` makes it stutter
    Tower,      ///< legs and a walkable platform size.x by size.z at height size.y, with railings
};

/// File name of a kind ("box", "ramp", ..., "crate_stack", ...).
const char* ToString(PieceKind kind);

/// One door opening of a building wall.
struct DoorOpening {
    /// Which wall: 0 = -Z (front), 1 = +X, 2 = +Z, 3 = -X (local axes of the building).
    int side = 0;
    /// Metres along the wall from its middle (positive towards local +X on
    /// the front and back walls, +Z on the side walls).
    float offset = 0.0f;
    /// Metres; at least 1.2 so agents fit through (2 leaves room on coarse nav grids).
    float width = 2.0f;
    /// Metres.
    float height = 2.4f;
};

/// One piece of the world, in world coordinates.
struct WorldPiece {
    PieceKind kind = PieceKind::Box;
    /// Centre of the piece's footprint at its base (the bottom of a box, the
    /// foot of a tree); a terrain's centre at height 0 of its field; a
    /// wall's first point.
    Vector3 position;
    /// Degrees, applied Z, X, Y, about `position`.
    Vector3 euler;
    /// Metres; meaning per kind (see PieceKind). Every component in
    /// kMinPieceSize..kMaxPieceSize.
    Vector3 size{1, 1, 1};
    /// Surface colour and pattern (a palette entry, possibly recoloured).
    Material material;
    /// Has a static collider (player, bullets and NPC sight stop at it).
    bool collide = true;
    /// Part of the nav bake: agents walk on its flat tops and round its
    /// sides. Ignored without `collide`.
    bool nav = true;
    /// The file gave position.y above the terrain surface under the piece;
    /// `position` already holds the resulting world height.
    bool onTerrain = false;

    /// Terrain: seed of the height noise; Rock and CrateStack: shape seed.
    std::uint32_t seed = 0;
    /// Terrain: metres from the lowest to the highest point (0..200).
    float amplitude = 0.0f;
    /// Terrain: metres between height samples (0.5..50).
    float cellSize = 4.0f;
    /// Terrain: metres across which the hills vary (1..2000).
    float featureSize = 40.0f;
    /// Terrain: points (x, z) around which the field is kept flat at 0, as it
    /// is around the centre.
    std::vector<Vector3> flatSpots;
    /// Radius, metres, of every flat spot and of the centre's; beyond it the
    /// hills rise over the feature size (at most one more radius).
    float flatRadius = 0.0f;
    /// CrateStack: number of crates (1..40).
    int count = 1;
    /// Building: the door openings (at most 8).
    std::vector<DoorOpening> doors;
    /// Building: wall thickness, metres (0.1..2). (A Wall's thickness is size.z.)
    float thickness = 0.3f;
    /// Building: has a roof slab (walkable on top).
    bool roof = true;
    /// Wall: world points the run goes through (2..64; y of each point is the base).
    std::vector<Vector3> points;
    /// Lamp: the head flickers.
    bool flicker = false;
};

/// The look of a level: a ready-made environment, possibly retouched, fully
/// resolved (no field left unset).
struct LevelLook {
    /// The ready-made look it started from.
    EnvironmentLook preset = EnvironmentLook::DustyDay;
    /// Sun, ambient, fog, sky and shadow reach as the builder applies them.
    /// environment.sun.direction is where the light travels (normalised).
    Environment environment = MakeEnvironment(EnvironmentLook::DustyDay);
};

/// How the level's nav mesh is baked.
struct LevelNavSettings {
    /// Agent size and voxel grid. Defaults suit streets and compounds; wide
    /// sniper levels use a coarser cellSize (0.4..0.6) so a bake stays well
    /// under a second.
    NavMeshBuildSettings build;
};

/// The playable area: invisible walls stand on its four sides (from min.y to
/// max.y) so nobody walks off the world. Every piece, start and spawn point
/// must lie inside it.
struct LevelBounds {
    Vector3 min{-100, -20, -100};
    Vector3 max{100, 60, 100};
    /// Build the invisible walls.
    bool walls = true;

    bool Contains(Vector3 p, float margin = 0.0f) const {
        return p.x >= min.x - margin && p.x <= max.x + margin && p.y >= min.y - margin && p.y <= max.y + margin &&
               p.z >= min.z - margin && p.z <= max.z + margin;
    }
};

struct LevelWorld {
    /// In file order; compound pieces expand when built.
    std::vector<WorldPiece> pieces;
    LevelLook look;
    LevelNavSettings nav;
    LevelBounds bounds;

    bool empty() const { return pieces.empty(); }
};

/// The palette's material by name ("concrete", "asphalt", "sand", "dirt",
/// "grass", "rock", "brick", "plaster", "wood", "metal", "rust", "olive",
/// "tan", "water", "foliage", "bark", "glass", "lamp", "snow"); false for an
/// unknown name.
bool FindWorldMaterial(const std::string& name, Material& out);
/// Every palette name, in the order above.
const std::vector<std::string>& WorldMaterialNames();
/// The material a kind gets when the piece names none.
Material DefaultMaterial(PieceKind kind);

/// Height, metres above the terrain piece's base, of its field at the world
/// point (x, z) (0 outside it). Terrain pieces turn about Y only.
float TerrainHeight(const WorldPiece& terrain, float x, float z);

/// Cells along a terrain side of `size` metres at `cellSize` (at least 1).
int TerrainCells(float size, float cellSize);

/// Reads a "world" section. `path` is the field path of `j` in the file
/// ("world"), used in messages; `defaultLook` is the mode's look, retouched by
/// the section's "look". Returns "" and fills `out`, or returns
/// "file: field: problem" and leaves `out` as it was. An absent section is
/// the caller's business (it makes an empty world).
std::string ParseLevelWorld(const nlohmann::json& j, const std::string& file, const std::string& path,
                            EnvironmentLook defaultLook, LevelWorld& out);

}  // namespace fps
