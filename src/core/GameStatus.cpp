/*
 * Gives a match status its name as text, or its bare number when the value is outside the
 * enumeration, such as 6.
 */
#include "core/GameStatus.h"

namespace fps {

std::string ToString(GameStatus s) {
    switch (s) {
        case GameStatus::MENU: return "MENU";
        case GameStatus::PAUSED: return "PAUSED";
        case GameStatus::INGAME: return "INGAME";
        case GameStatus::STARTING: return "STARTING";
        case GameStatus::GAMEOVER: return "GAMEOVER";
        case GameStatus::CINEMATICS: return "CINEMATICS";
    }
    return std::to_string(static_cast<int>(s));
}

}  // namespace fps
