#pragma once
/// What a playtest bot's match came to: its shots, hits and kills, the
/// damage it took, the result and the cost of the frames it played. The bot
/// fills the combat counts; whoever runs the engine adds the frames (their
/// real cost) and the result.

#include <iosfwd>
#include <string>
#include <vector>

namespace fps {

struct BotReport {
    /// Shots the weapons actually fired (a shotgun blast is one, a melee swing is one).
    int shots = 0;
    /// Shots of the player's that landed on something that takes damage.
    int hits = 0;
    /// Enemies the player hurt that then died.
    int kills = 0;
    /// Hit points taken from enemies (from the hits the player landed).
    float damageDealt = 0;
    /// Hit points the player lost.
    float damageTaken = 0;
    int reloads = 0;
    int retreats = 0;
    int zoomsIn = 0;
    /// "won", "lost", "timeout", or a short reason the match did not run; empty while it runs.
    std::string result;
    /// Seconds of game time from the first frame the bot played to the end.
    double gameTime = 0;
    /// Seconds of real (wall-clock) time spent in the frames counted.
    double realTime = 0;
    int frames = 0;
    /// Cost of one engine frame, milliseconds of real time.
    double frameMeanMs = 0;
    double frameMaxMs = 0;
    /// Every frame's cost, milliseconds, in order (for the median and p99).
    std::vector<float> frameMs;

    /// Adds one frame that took `seconds` of real time.
    void AddFrame(double seconds);
    /// The frame cost below which `fraction` (0..1) of the frames fall,
    /// milliseconds (nearest rank); 0 without frames.
    double FramePercentile(double fraction) const;
    /// Hits per shot, 0..1 (0 without shots).
    double Accuracy() const;
    /// The summary block: one "key value" line per figure.
    void Print(std::ostream& out) const;
};

}  // namespace fps
