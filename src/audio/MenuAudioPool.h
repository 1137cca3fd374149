#pragma once
/// The effect pools of the main menu scene (MenuSoundController). Same shape
/// and behaviour as the gameplay pools.

#include "audio/AudioPool.h"

namespace fps {

struct MenuAudioPool : AudioPool {};

}  // namespace fps
