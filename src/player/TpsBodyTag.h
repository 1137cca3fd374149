#pragma once
/// Marks the player's third-person body model.

#include "platform/engine/Scene.h"

namespace fps {

class TpsBodyTag : public Behaviour {};

}  // namespace fps
