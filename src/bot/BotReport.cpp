/*
 * Folds the cost of a match's frames into running figures and writes the totals as text. No
 * samples are kept, and Print shows whatever the fields hold when it is called.
 */
#include "bot/BotReport.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace fps {

void BotReport::AddFrame(double seconds) {
    const double ms = seconds * 1000.0;
    // The old count weights the old mean, so frames goes up only afterwards: 10 ms over 3 frames
    // and a new 18 ms give (30 + 18) / 4 = 12 ms.
    frameMeanMs = (frameMeanMs * frames + ms) / (frames + 1);
    frameMaxMs = std::max(frameMaxMs, ms);
    realTime += seconds;
    ++frames;
}

double BotReport::Accuracy() const { return shots > 0 ? static_cast<double>(hits) / shots : 0.0; }

void BotReport::Print(std::ostream& out) const {
    char line[160];
    out << "result " << (result.empty() ? "unfinished" : result) << "\n";
    std::snprintf(line, sizeof line, "game time %.2f s\nreal time %.2f s\nframes %d\n", gameTime, realTime, frames);
    out << line;
    std::snprintf(line, sizeof line, "shots %d\nhits %d (%.0f%%)\nkills %d\n", shots, hits, Accuracy() * 100.0,
                  kills);
    out << line;
    std::snprintf(line, sizeof line, "damage dealt %.0f\ndamage taken %.0f\nreloads %d\nretreats %d\nzooms %d\n",
                  damageDealt, damageTaken, reloads, retreats, zoomsIn);
    out << line;
    std::snprintf(line, sizeof line, "frame cost mean %.3f ms, max %.3f ms\n", frameMeanMs, frameMaxMs);
    out << line;
}

}  // namespace fps
