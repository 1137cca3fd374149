#pragma once
/// Surface description of a draw item.

#include "platform/render/RenderTypes.h"

namespace fps {

/// Procedural greyscale pattern multiplied over the colour. Patterns are
/// mapped in world space from the axis the face looks along most (box
/// mapping), so level geometry of any size gets the same density.
///
/// The surfaces after Stripes are detail textures of real materials, one
/// tile per 1 / patternScale metres: Brick (4 courses of 2 bricks, 0.5 m at
/// scale 2), Planks (4 boards with grain), Plaster (blotches and fine
/// speckle), Metal (panel seams, brushed streaks, scratches and wear),
/// Ground (clods, pebbles and fine grit for sand, dirt and grass) and Rock
/// (cracks and layers).
enum class TexturePattern { None, Checker, Noise, Stripes, Brick, Planks, Plaster, Metal, Ground, Rock };
/// Number of TexturePattern values.
constexpr int kTexturePatternCount = 10;

struct Material {
    /// Albedo, multiplied with the vertex colour and the draw item's tint.
    Color color{1, 1, 1, 1};
    TexturePattern pattern = TexturePattern::None;
    /// Pattern repeats per metre (> 0).
    float patternScale = 1.0f;
    /// 0..1: how dark the dark parts of the pattern are (0 = invisible pattern).
    float patternContrast = 0.35f;
    /// Light the surface gives off by itself, added after lighting and not
    /// shadowed; channels may exceed 1 (muzzle flashes, tracers, lamps).
    Color emissive{0, 0, 0, 0};
    /// Whether the sun's shadow falls on this surface.
    bool receiveShadows = true;
    /// An image multiplied over the colour at the mesh's texture coordinates
    /// (MeshData::uv); none: plain colour.
    TextureId texture;
};

}  // namespace fps
