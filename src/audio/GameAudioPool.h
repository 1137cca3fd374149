#pragma once
/// The effect pools of the Gameplay scene (GameplaySoundController). Same
/// shape and behaviour as the menu's pools.

#include "audio/AudioPool.h"

namespace fps {

struct GameAudioPool : AudioPool {};

}  // namespace fps
