/*
 * Folds frame times into running totals as they arrive and keeps each cost, so the percentiles can
 * be worked out when the summary is printed.
 */
#include "bot/BotReport.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

namespace fps {

void BotReport::AddFrame(double seconds) {
    const double ms = seconds * 1000.0;
    // Uses the count before this frame, so frames must be incremented afterwards: two frames
    // averaging 10 ms, then one of 16, give (10 * 2 + 16) / 3 = 12.
    frameMeanMs = (frameMeanMs * frames + ms) / (frames + 1);
    frameMaxMs = std::max(frameMaxMs, ms);
    realTime += seconds;
    ++frames;
    frameMs.push_back(static_cast<float>(ms));
}

double BotReport::FramePercentile(double fraction) const {
    if (frameMs.empty()) return 0.0;
    std::vector<float> sorted = frameMs;
    // Adding 0.5 rounds to the nearest index: 100 frames at 0.99 give 98.51, so index 98, the
    // second largest.
    const auto rank = static_cast<std::size_t>(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size() - 1) + 0.5);
    // Only the ranked element needs its sorted place; the copy keeps frameMs in frame order.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end());
    return sorted[rank];
}

double BotReport::Accuracy() const { return shots > 0 ? static_cast<double>(hits) / shots : 0.0; }

void BotReport::Print(std::ostream& out) const {
    char line[160];
    // Streamed directly because the reason's length is unbounded, while snprintf would cut it to
    // the buffer.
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
    std::snprintf(line, sizeof line, "frame cost median %.3f ms, p99 %.3f ms\n", FramePercentile(0.5),
                  FramePercentile(0.99));
    out << line;
}

}  // namespace fps
