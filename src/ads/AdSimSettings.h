#pragma once
/// How the simulated ad networks behave: how often a load fills, how long it
/// takes, whether every load fails with a given message, what a rewarded
/// video pays and how the simulated viewer watches. Read from
/// content/ads/AdSimulation.json and from the command line (--ads-*).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

/// One network's behaviour.
struct AdNetworkSimSettings {
    /// Chance that a load fills, 0..1.
    double fillRate = 1.0;
    /// Seconds of real time from a load request to its callback (>= 0).
    double loadLatency = 0.5;
    /// Seconds from Initialize to its completion callback (>= 0).
    double initLatency = 0.2;
    /// When not empty, every load fails with this message.
    std::string failMessage;
    /// Initialization fails (Vantor reports it; AdMob refuses the call).
    bool failInit = false;
};

struct AdSimSettings {
    AdNetworkSimSettings admob;
    AdNetworkSimSettings vantor;
    /// What a rewarded video watched to its end pays.
    double rewardAmount = 10;
    std::string rewardType = "coins";
    /// The simulated viewer closes every rewarded video half-way: nothing is earned.
    bool skipRewarded = false;
    /// Length of a full-screen ad, seconds of real time (> 0).
    float videoSeconds = 5;
    /// The simulated viewer closes a full-screen ad this long after it ended
    /// (headless runs); negative: only the close button closes it.
    float autoCloseSeconds = -1;
    /// Seed of the fill draws.
    std::uint64_t seed = 1;
    /// SDK threads that deliver callbacks (1..16). Callbacks of one ad keep their order.
    int callbackThreads = 1;
    /// Tests: callbacks are delivered only at the end of each frame, which
    /// waits until every one due by then has run (still on the SDK threads),
    /// so runs repeat exactly.
    bool waitForCallbacks = false;
    /// Vantor placements that pay a reward (the others play as interstitial videos).
    std::vector<std::string> vantorRewardedPlacements;
};

/// Applies one option ("--ads-fill", "0.8") to both networks; returns an
/// error message, empty when applied. `value` is ignored by flags.
///   --ads-fill R            fill rate 0..1
///   --ads-latency S         load latency, seconds >= 0
///   --ads-fail MESSAGE      every load fails with MESSAGE
///   --ads-skip-rewarded     rewarded videos are closed before their end
///   --ads-reward-amount N   amount a rewarded video pays (>= 0)
///   --ads-reward-type NAME  its reward type
///   --ads-video-seconds S   length of a full-screen ad (> 0)
///   --ads-auto-close S      close full-screen ads S seconds after they end (-1: only the close button)
///   --ads-seed N            seed of the fill draws
///   --ads-threads N         callback threads, 1..16
std::string ApplyAdSimOption(std::string_view name, std::string_view value, AdSimSettings& settings);
/// Whether `name` is one of the options above, and whether it takes a value.
bool IsAdSimOption(std::string_view name, bool* takesValue = nullptr);

/// Takes every --ads-* option (with its value; "--ads-fill=0.8" works too)
/// out of `args` and applies it; other arguments stay, in order, for the
/// game's own parser. Returns the first error ("--ads-fill: ..."), empty when
/// all applied.
std::string ParseAdSimOptions(std::vector<std::string>& args, AdSimSettings& settings);

struct AdSimSettingsLoadResult {
    AdSimSettings settings;
    /// "<file>: <field>: <problem>"; empty when good.
    std::string error;
    bool ok() const { return error.empty(); }
};
/// Reads the settings from JSON text (every field optional, same ranges as the options).
AdSimSettingsLoadResult ParseAdSimSettings(std::string_view json, const std::string& file);
/// Reads <contentDir>/ads/AdSimulation.json.
AdSimSettingsLoadResult LoadAdSimSettings(const std::filesystem::path& contentDir);

}  // namespace fps
