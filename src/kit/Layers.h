#pragma once
/// Physics layers of the player and NPC rigs. Layer 0 is walkable ground and
/// level geometry, 2 is "Ignore Raycast"; the player's own capsule and lean
/// collider sit on kLayerPlayer so the player's shots and reach rays leave it
/// out; NPC body parts (hit zones) are kLayerNpcBody.

#include "platform/physics/PhysicsTypes.h"

namespace fps {

inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerIgnoreRaycast = 2;
inline constexpr int kLayerPlayer = 8;
inline constexpr int kLayerPlayerWeapon = 10;
inline constexpr int kLayerNpc = 11;
inline constexpr int kLayerRagdoll = 12;
inline constexpr int kLayerNpcBody = 13;

inline constexpr LayerMask LayerBit(int layer) { return LayerMask{1} << layer; }

/// What the player's shots, reach and crosshair rays hit: everything but the
/// player, its weapon models, ragdoll pieces and "Ignore Raycast".
inline constexpr LayerMask kPlayerShotMask = kAllLayers & ~LayerBit(kLayerPlayer) & ~LayerBit(kLayerPlayerWeapon) &
                                             ~LayerBit(kLayerRagdoll) & ~LayerBit(kLayerIgnoreRaycast);

}  // namespace fps
