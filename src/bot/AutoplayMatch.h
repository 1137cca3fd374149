#pragma once
/// A headless match of the real game played by the PlaytestBot: the splash,
/// the main menu (its buttons pressed through the event system, as the
/// scripted demo does), then the Gameplay scene of the chosen mode and level
/// with the bot added to the player. The bot's event lines and, at the end,
/// its summary (BotReport::Print) go to `out`.
///
/// The run ends at GAMEOVER (won or lost), after timeLimit seconds of game
/// time in the match ("timeout"), or early when the game cannot be played
/// (no player in the Gameplay scene, a bad level, a menu button missing):
/// the reason is printed as "error: ..." and becomes the result. Frames are
/// 1/60 s on the engine's ManualClock; the report's frames, real time and
/// frame cost count the engine frames of the match from the start of play
/// (the splash, the menu and the scene loads left out).

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "bot/BotReport.h"
#include "core/GameTypes.h"

namespace fps {

class Engine;
struct AdsSetup;

struct AutoplayOptions {
    GameMode mode = GameMode::compaign;
    /// 0..9.
    int level = 0;
    /// Seconds of game time the match may last once in play.
    double timeLimit = 300.0;
    /// Seed of the bot's aim error.
    std::uint32_t seed = 1;
    /// Print a line per shot.
    bool logShots = true;
    /// Where the level and enemy files are; empty: DefaultContentDir().
    std::filesystem::path contentDir;
    /// The ads of the run (the splash starts the networks with it); null: none.
    std::shared_ptr<const AdsSetup> ads;
};

struct AutoplayResult {
    /// The match was won.
    bool won = false;
    /// Why the match could not be played; empty when it was.
    std::string error;
    BotReport report;
};

/// Plays the match; the engine must run on a ManualClock. Registers the
/// game's scenes on `engine` and writes to the installed saved-progress store
/// like a player would. Nothing throws.
AutoplayResult RunAutoplayMatch(Engine& engine, const AutoplayOptions& options, std::ostream& out);

}  // namespace fps
