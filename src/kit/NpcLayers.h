#pragma once
/// The layers NPC sight rays and shots test. The layers themselves are the
/// kit's (Layers.h): sight sees layers 0, 10, 11, 13 and 20 (mask 1059841),
/// i.e. level geometry, the player's weapon models, NPC roots, NPC hit zones
/// and layer 20 (props that block sight). Shots also hit the player's capsule.

#include "kit/Layers.h"

namespace fps {

/// Props that block NPC sight.
inline constexpr int kLayerSightBlocker = 20;

/// What NPC sight rays hit.
inline constexpr LayerMask kNpcSearchMask = LayerBit(kLayerDefault) | LayerBit(kLayerPlayerWeapon) |
                                            LayerBit(kLayerNpc) | LayerBit(kLayerNpcBody) |
                                            LayerBit(kLayerSightBlocker);
static_assert(kNpcSearchMask == 1059841u);

/// What NPC shots hit: what they see, and the player.
inline constexpr LayerMask kNpcShotMask = kNpcSearchMask | LayerBit(kLayerPlayer);

}  // namespace fps
