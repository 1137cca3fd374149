/*
 * Judges a series of scene loads against the first ones seen. Each load passes through Add, which
 * widens the overall ranges, compares the unscaled fixed step with the run's first, and then
 * compares the four engine counts with the first load of the same kind. Failures come back as text
 * for the caller to collect, and the ledger remembers what it has reported so that a lasting fault
 * is not repeated. Memory is judged separately, from two figures the caller picks.
 */
#include "soak/SoakLedger.h"

#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Provided by the AddressSanitizer runtime; declared by hand, so no sanitizer header is needed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fps {

const char* ToString(SoakChoice choice) {
    switch (choice) {
        case SoakChoice::Next: return "Next";
        case SoakChoice::Restart: return "Restart";
        case SoakChoice::Home: return "Home";
    }
    return "?";
}

// Wins and losses advance separate counters, so a loss does not disturb the order after wins. When
// Next is refused, the counter moves a second time: a first win without Next gives Restart, and
// the win after it gives Home.
SoakChoice SoakChoiceCycle::Choose(bool won, bool nextAllowed) {
    if (!won) return (afterLoss_++ % 2 == 0) ? SoakChoice::Restart : SoakChoice::Home;
    static constexpr SoakChoice kWon[3] = {SoakChoice::Next, SoakChoice::Restart, SoakChoice::Home};
    SoakChoice c = kWon[afterWin_++ % 3];
    if (c == SoakChoice::Next && !nextAllowed) c = kWon[afterWin_++ % 3];
    return c;
}

void SoakRange::Add(int v) {
    if (!seen || v < min) min = v;
    if (!seen || v > max) max = v;
    seen = true;
}

// The result is the key loads are grouped by. Mode and level go in for Gameplay only, because the
// soak run fills them in for menu loads too, and they would split the menu into many kinds.
std::string SoakLedger::KindOf(const SoakLoad& load) {
    std::string name = ToString(load.scene);
    if (load.scene == Scenes::Gameplay) name += " " + ToString(load.mode) + "/" + std::to_string(load.level);
    return name;
}

std::vector<std::string> SoakLedger::Add(const SoakLoad& load) {
    ++count_;
    objects.Add(load.objects);
    components.Add(load.components);
    routines.Add(load.routines);
    invokes.Add(load.invokes);

    std::vector<std::string> failures;
    // Slow motion cancels out here: a 5 ms step at scale 0.25 gives 20 ms, the same as 20 ms at
    // scale 1. At scale 0 the raw step is used, which avoids dividing by zero.
    const float step = load.timeScale > 0 ? load.fixedStep / load.timeScale : load.fixedStep;
    if (count_ == 1) firstStep_ = step;
    // Relative: the scaled step and the scale are floats.
    if (!stepReported_ && std::fabs(step - firstStep_) > 1e-3f * firstStep_) {
        stepReported_ = true;
        char text[240];
        std::snprintf(text, sizeof text,
                      "load %d (%s, %s): fixed step %.3f ms at time scale %.2f (%.3f ms unscaled), the first load had "
                      "%.3f ms unscaled",
                      load.number, KindOf(load).c_str(), load.cause.c_str(), load.fixedStep * 1000.0, load.timeScale,
                      step * 1000.0, firstStep_ * 1000.0);
        failures.push_back(text);
    }

    const std::string name = KindOf(load);
    Kind* kind = nullptr;
    for (Kind& k : kinds_) {
        if (k.name == name) kind = &k;
    }
    // The first load of a kind becomes its baseline and has nothing to be compared with, so it
    // cannot stray.
    if (!kind) {
        kinds_.push_back({name, load, {false, false, false, false}});
        return failures;
    }

    struct Count {
        const char* what;
        int now, first, bound;
    };
    // The order must match Kind::reported, which is indexed by the same i.
    const Count counts[4] = {{"objects", load.objects, kind->first.objects, bounds_.objects},
                             {"components", load.components, kind->first.components, bounds_.components},
                             {"routines", load.routines, kind->first.routines, bounds_.routines},
                             {"invokes", load.invokes, kind->first.invokes, bounds_.invokes}};
    bool stray = false;
    for (int i = 0; i < 4; ++i) {
        const Count& c = counts[i];
        // The distance counts in both directions: with a first count of 5 and a bound of 2, 3 to 7
        // pass while 2 and 8 stray.
        if (std::abs(c.now - c.first) <= c.bound) continue;
        stray = true;
        if (kind->reported[i]) continue;
        kind->reported[i] = true;
        failures.push_back("load " + std::to_string(load.number) + " (" + name + ", " + load.cause + "): " + c.what +
                           " " + std::to_string(c.now) + ", the first such load (" +
                           std::to_string(kind->first.number) + ") had " + std::to_string(c.first) + " (bound " +
                           std::to_string(c.bound) + ")");
    }
    // Raised once per load, however many of its counts strayed, and also when their messages were
    // given earlier.
    if (stray) ++stray_;
    return failures;
}

std::optional<std::string> SoakLedger::CheckMemory(std::uint64_t warmup, std::uint64_t end) const {
    // The first test also keeps the unsigned subtraction from wrapping when memory shrank. Growth
    // equal to the bound still passes.
    if (end <= warmup || end - warmup <= bounds_.memoryGrowth) return std::nullopt;
    char text[160];
    std::snprintf(text, sizeof text, "memory (%s) grew by %.1f MB after the warm-up (%.1f MB to %.1f MB; bound %.1f MB)",
                  WatchedName(), static_cast<double>(end - warmup) / (1 << 20), static_cast<double>(warmup) / (1 << 20),
                  static_cast<double>(end) / (1 << 20), static_cast<double>(bounds_.memoryGrowth) / (1 << 20));
    return std::string(text);
}

std::uint64_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    // statm counts in pages, so 25600 resident pages of 4096 bytes make 100 MB.
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__)
std::uint64_t DefaultMemoryGrowth() { return 6ull << 20; }
std::uint64_t WatchedBytes() { return static_cast<std::uint64_t>(__sanitizer_get_current_allocated_bytes()); }
const char* WatchedName() { return "heap"; }
#else
std::uint64_t DefaultMemoryGrowth() { return 24ull << 20; }
std::uint64_t WatchedBytes() { return ResidentBytes(); }
const char* WatchedName() { return "rss"; }
#endif

}  // namespace fps
