#pragma once
/// The parts of the soak run that decide: which button ends a match (the
/// choice cycle), and the checks on the series of scene loads (engine counts
/// that must not creep up, a fixed step no scene leaves changed, memory that
/// must stay flat).
///
/// Counts are compared per kind of load: every Gameplay load of the same
/// mode and level against the first such load, every Mainmenu load against
/// the first Mainmenu load. A scene load destroys every object of the
/// previous scene, so what is left at a load is the new scene plus the few
/// objects that live for the whole run: objects and components must match
/// exactly; routines and delayed calls may differ by a couple (the
/// persistent objects' own timers can be mid-cycle at the moment of the
/// load), anything beyond is something of an old scene that kept running.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GameTypes.h"

namespace fps {

/// How a finished match is left: its end screen's buttons.
enum class SoakChoice { Next, Restart, Home };
const char* ToString(SoakChoice choice);

/// Cycles the choices so each is taken many times: after a win Next,
/// Restart, Home in turn; after a loss Restart, Home in turn. A Next that is
/// not wanted (the soak keeps to the first few levels) is passed over for
/// the following choice of the cycle.
class SoakChoiceCycle {
public:
    /// The choice for a match that was `won`; `nextAllowed`: whether Next may be chosen.
    SoakChoice Choose(bool won, bool nextAllowed);

private:
    int afterWin_ = 0;
    int afterLoss_ = 0;
};

/// The engine counts and memory at one scene load.
struct SoakLoad {
    /// 1-based load number of the run.
    int number = 0;
    /// Scene index (Scenes) and, for Gameplay, its mode and level.
    Scenes scene = Scenes::Splash;
    GameMode mode = GameMode::compaign;
    int level = 0;
    int objects = 0;
    int components = 0;
    int routines = 0;
    int invokes = 0;
    /// Resident memory, bytes.
    std::uint64_t residentBytes = 0;
    /// The memory the growth check follows (WatchedBytes), bytes.
    std::uint64_t watchedBytes = 0;
    /// The engine's fixed step (seconds) and global time scale at the load.
    /// Slow motion scales the fixed step with the time scale, so the step
    /// divided by the scale is a setting no scene should leave changed.
    float fixedStep = 0.02f;
    float timeScale = 1.0f;
    /// What led to the load: "start", "won, Next", "lost, Home" ...
    std::string cause;
};

/// The bound on memory growth after the warm-up, bytes. Resident memory
/// (the normal builds): 24 MB, room for the allocator keeping freed pages of
/// the largest scene and for heap fragmentation over a long run. The live
/// heap (AddressSanitizer builds): 6 MB, twice what separates the live heap
/// of the largest Gameplay scene from the menu's at a load; the live heap
/// has no allocator slack, so a scene's worth of leaked data shows at once.
std::uint64_t DefaultMemoryGrowth();

/// How far the counts and memory may stray; see the header comment for why.
struct SoakBounds {
    int objects = 0;
    int components = 0;
    int routines = 2;
    int invokes = 2;
    /// Largest growth of the watched memory (WatchedBytes) from the warm-up
    /// to the end, bytes: DefaultMemoryGrowth().
    std::uint64_t memoryGrowth = DefaultMemoryGrowth();
};

/// Least and greatest value seen.
struct SoakRange {
    int min = 0;
    int max = 0;
    bool seen = false;
    void Add(int v);
};

/// Keeps the first load of each kind and reports every load whose counts
/// stray beyond the bounds from it. One failure message per kind of load
/// and count (the first that strays; later ones only raise `strayLoads`),
/// so a leak shows as one line rather than one per load.
class SoakLedger {
public:
    explicit SoakLedger(SoakBounds bounds = {}) : bounds_(bounds) {}

    /// Records `load`; returns the new failure messages (empty when in bounds).
    std::vector<std::string> Add(const SoakLoad& load);

    /// Besides the counts: the unscaled fixed step (fixedStep / timeScale)
    /// of every load must be the first load's (one failure, at the first
    /// load that differs).
    /// Loads that strayed beyond the bounds, all of them.
    int strayLoads() const { return stray_; }
    int loads() const { return static_cast<int>(count_); }
    SoakRange objects, components, routines, invokes;

    /// The memory check: growth from `warmup` to `end` (bytes) beyond the
    /// bound gives a failure message; none when in bounds.
    std::optional<std::string> CheckMemory(std::uint64_t warmup, std::uint64_t end) const;

    /// "Gameplay sniper/1" or "Mainmenu".
    static std::string KindOf(const SoakLoad& load);

private:
    struct Kind {
        std::string name;
        SoakLoad first;
        // Which counts were already reported: objects, components, routines, invokes.
        bool reported[4] = {false, false, false, false};
    };
    SoakBounds bounds_;
    std::vector<Kind> kinds_;
    int stray_ = 0;
    float firstStep_ = 0;
    bool stepReported_ = false;
    std::size_t count_ = 0;
};

/// Resident memory of this process, bytes (0 when /proc is not there).
std::uint64_t ResidentBytes();
/// The memory the growth check follows, bytes: the resident memory, except
/// under AddressSanitizer, whose quarantine keeps freed blocks resident (up
/// to hundreds of MB) so that the resident figure climbs without a leak;
/// there it is the heap's live bytes, which only a leak makes grow.
std::uint64_t WatchedBytes();
/// "rss" or "heap": what WatchedBytes measures in this build.
const char* WatchedName();

}  // namespace fps
