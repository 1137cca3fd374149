#pragma once
/// A headless run of the whole game flow with a script in place of the
/// player: splash, main menu (Play pressed), one match of the given mode and
/// level in which every enemy is killed in turn (one each 0.5 s once play
/// begins), the win screen, Next pressed a second later, and the scene that
/// Next opens. Each transition is printed as a line:
///
///   scene Splash / scene Mainmenu / scene Gameplay
///   status STARTING / status INGAME / status GAMEOVER (won)
///   enemy down 1/3 ... / coins +300 / next level unlocked: 4 / level 4 loaded
///
/// It registers the game's scenes on `engine` (replacing earlier ones),
/// plays on the engine's ManualClock in frames of 1/60 s, and writes to the
/// installed saved-progress store like a player would (coins, unlocks,
/// selection). At most 120 s of game time; nothing throws.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "core/GameTypes.h"

namespace fps {

class Engine;

struct ScriptedMatchResult {
    /// The match was won and Next opened its scene.
    bool ok = false;
    /// Why not, when !ok.
    std::string error;
    /// Coins the match paid.
    int coinsPaid = 0;
    /// The level Next loaded; -1 when Next led to the main menu.
    int nextLevel = -1;
};

/// Plays mode `mode`, level `level` (0..9) from the splash scene on. The
/// engine must run on a ManualClock. Level files come from `contentDir`.
ScriptedMatchResult RunScriptedMatch(Engine& engine, GameMode mode, int level, std::ostream& out,
                                     const std::filesystem::path& contentDir);
/// The same with the default content folder, printing to stdout.
ScriptedMatchResult RunScriptedMatch(Engine& engine, GameMode mode, int level);

/// Clicks the active button named `button` under the active object `screen`
/// (any depth; a null screen finds the button object by name) through the
/// event system. False when there is no such button or no event system.
bool PressButton(const char* screen, const char* button);
/// The (screen, button) presses that take the main menu to the match of
/// `mode`, `level`, in order, one a frame.
std::vector<std::pair<const char*, std::string>> MenuPresses(GameMode mode, int level);

}  // namespace fps
