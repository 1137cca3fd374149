#pragma once
/// Turns a LevelWorld into scene objects under a parent:
///
///   <parent>
///     World                       the root (BuiltWorld::root)
///       Look                      RenderEnvironment (ambient, fog, sky, shadow reach)
///       Sun                       Light, turned to the look's sun direction
///       Nav                       NavMeshSurface (BuiltWorld::surface); every piece
///         <pieces with nav>       that collides and is part of the nav bake
///       Props                     pieces left out of the bake, and visual-only ones
///
/// Colliders are static (BoxCollider for boxes, MeshCollider for every other
/// shape) on kLayerDefault (0): the player's motor, the player's shots and
/// NPC sight and shots all stop at them. The bounds' invisible walls are
/// colliders too (layer 0, no renderer), inside the bake so agents keep off
/// them.
///
/// When the bake happens: the surface bakes when it is first enabled, i.e.
/// at once if `parent` is active (outside scene building), otherwise when
/// the parent first becomes active (or when the scene build ends). The bake
/// runs synchronously inside that activation and makes the mesh the
/// navigation service's mesh; the service re-places every enabled agent on
/// it. Build the world as the first child of a level object, so that when
/// the level is activated the mesh exists before the level's other objects
/// are enabled: agents placed on the level's first frame find the mesh.

#include <filesystem>

#include "platform/engine/Scene.h"
#include "world/LevelWorld.h"

namespace fps {

class NavMeshSurface;
class Light;
class RenderEnvironment;

struct WorldBuildOptions {
    /// Non-empty: the nav bake is loaded from / saved to this file (keyed by
    /// the geometry and the settings, so a changed level re-bakes).
    std::filesystem::path navCacheFile;
};

struct BuiltWorld {
    GameObject* root = nullptr;
    NavMeshSurface* surface = nullptr;
    Light* sun = nullptr;
    RenderEnvironment* environment = nullptr;
    /// Scene objects made for pieces (compound pieces make several).
    int objectCount = 0;
    /// Colliders made (pieces and invisible walls).
    int colliderCount = 0;
};

/// Builds `world` under `parent` (null: at the top of the scene). Never
/// fails: an empty world still gets its look, its walls and a surface (whose
/// bake then logs that there is nothing to walk on).
BuiltWorld BuildLevelWorld(const LevelWorld& world, Transform* parent, const WorldBuildOptions& options = {});

}  // namespace fps
