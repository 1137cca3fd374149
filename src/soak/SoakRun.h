#pragma once
/// The soak run: the playtest bot plays match after match of the real game
/// for a set amount of game time, reloading scenes in every way a player
/// does, while the engine's counts and the process memory are watched.
///
/// The order of play: the four modes in turn, each from the main menu (its
/// buttons pressed through the event system, as a player would: main menu
/// Play, the mode, Play, the level, and in the campaign the weapon cards'
/// Play). A match ends on its end screen, whose button is taken from
/// SoakChoiceCycle: after a win Next, Restart or Home; after a loss Restart
/// or Home. Next stays within the first `levelsPerMode` levels; Home goes
/// on to the next mode, starting one level further on than that mode's
/// last visit (cycling over the first `levelsPerMode`). The bot wins nearly
/// every match, so every `lossEvery`-th match is lost on purpose: the
/// player takes a fatal hit `lossAfter` seconds into play. A match still
/// running after `matchTimeLimit` is ended the same way and counted as a
/// timeout.
///
/// Per scene load one line is printed (here wrapped):
///   load 7 Gameplay sniper/1 objects 820 components 2223 routines 0 invokes 1
///   rss 96.0 MB step 20.00 ms scale 1.00 after won, Restart
/// step and scale are the engine's fixed step and time scale; under
/// AddressSanitizer "heap 61.0 MB" follows the rss, the live heap that the
/// memory check follows there (see WatchedBytes). At the end a summary:
/// matches, won and lost, the choices taken, game and real time, loads, the
/// least and greatest of each count, memory at the warm-up and at the end,
/// warnings and errors logged, failures.
///
/// Failures: a load whose counts stray from the first load of its kind
/// (SoakLedger) or whose fixed step differs from the first load's (a scene
/// that leaves the time settings changed); memory (WatchedBytes) that grows
/// beyond the bound from the warm-up (the first load once every mode has
/// finished a match) to the end; anything logged as an error; a run the
/// game stops (a missing button, a scene that does not come, a match with
/// no end screen).
///
/// The engine must run on a ManualClock; frames are 1/60 s and "game time"
/// is frames / 60 (unscaled). Registers the game's scenes on the engine and
/// writes to the installed saved-progress store. Nothing throws.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "soak/SoakLedger.h"

namespace fps {

class Engine;
struct AdsSetup;

struct SoakOptions {
    /// Seconds of game time to play (> 0); the run stops at the first scene load after it.
    double gameSeconds = 1800.0;
    /// Seed of the bot's aim error (each match adds its number).
    std::uint32_t seed = 1;
    /// Levels of each mode in the rotation, 1..10.
    int levelsPerMode = 3;
    /// Every lossEvery-th match is lost on purpose (0: never).
    int lossEvery = 4;
    /// Seconds into play at which a match to be lost takes its fatal hit.
    double lossAfter = 5.0;
    /// Seconds of play after which a match is ended by a fatal hit (a timeout).
    double matchTimeLimit = 240.0;
    /// Seconds the end screen shows before its button is pressed.
    double endScreenSeconds = 1.0;
    SoakBounds bounds;
    /// Print the bot's event lines too.
    bool botLines = false;
    /// Where the level and enemy files are; empty: DefaultContentDir().
    std::filesystem::path contentDir;
    /// The ads of the run (the splash starts the networks with it); null: none.
    std::shared_ptr<const AdsSetup> ads;
};

struct SoakResult {
    int matches = 0;
    int won = 0;
    int lost = 0;
    /// Matches ended by the time limit (counted as lost too).
    int timeouts = 0;
    /// Choices taken on the end screens.
    int next = 0, restart = 0, home = 0;
    /// Seconds of game time and of real time the run took.
    double gameTime = 0;
    double realTime = 0;
    int loads = 0;
    /// Loads that began with the time scale below 1 (the match before was
    /// left in slow motion; not a failure, the next player resets it).
    int slowLoads = 0;
    SoakRange objects, components, routines, invokes;
    /// Memory (WatchedBytes) at the warm-up (0: the run ended before it) and at the end, bytes.
    std::uint64_t warmupBytes = 0;
    std::uint64_t endBytes = 0;
    int warnings = 0;
    int errors = 0;
    /// One message per failed check; empty when the run is clean.
    std::vector<std::string> failures;

    bool ok() const { return failures.empty(); }
    /// The summary block, one "key value" line per figure, then the failures.
    void Print(std::ostream& out) const;
};

/// Plays the soak on `engine` (see the header comment), printing to `out`.
SoakResult RunSoak(Engine& engine, const SoakOptions& options, std::ostream& out);

}  // namespace fps
