#pragma once
// Shared by LevelController and SetPlayer: puts the player at a start point
// for the given mode.

#include "platform/engine/Scene.h"

namespace fps {

/// sniper and survival: the body moves to the start point and the camera
/// holder takes its local Euler angles. compaign and zombie: the body moves;
/// the look reference is the player's own business. Absent transforms are
/// skipped.
void PlacePlayerAtStart(int gameMode, const Transform* start, Transform* body, Transform* camera);

}  // namespace fps
