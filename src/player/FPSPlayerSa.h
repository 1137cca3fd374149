#pragma once
/// Marks the player rig.

#include "platform/engine/Scene.h"

namespace fps {

class FPSPlayerSa : public Behaviour {};

}  // namespace fps
