#pragma once
/// Why the match the player asked for could not start (a level file the game
/// cannot use, a mode's starting weapon missing): the Gameplay scene leaves
/// the message here before it sends the player back, and the main menu shows
/// it once, so nobody bounces back with nothing said.
///
/// Threads: main thread only.

#include <string>

namespace fps {

class MatchRefusal {
public:
    /// Keeps `message` for the next main menu (replacing an earlier one).
    static void Set(std::string message);
    /// The message kept, cleared; empty when none.
    static std::string Take();

private:
    static std::string& Message();
};

}  // namespace fps
