#pragma once
/// The status of a match. Both a lost and a won match end in GAMEOVER; MENU and
/// CINEMATICS are defined values that nothing enters.

#include <string>

namespace fps {

enum class GameStatus : int { MENU = 0, PAUSED = 1, INGAME = 2, STARTING = 3, GAMEOVER = 4, CINEMATICS = 5 };

/// The member name ("MENU" ... "CINEMATICS").
std::string ToString(GameStatus s);

}  // namespace fps
