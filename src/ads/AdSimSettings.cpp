/*
 * Turns command-line arguments and JSON text into one AdSimSettings value, checking ranges on both
 * paths. On the command line, ParseAdSimOptions looks names up in the option table, finds each
 * value and passes the pair to ApplyAdSimOption, which checks it and writes the field. The JSON
 * path goes from LoadAdSimSettings to ParseAdSimSettings, which fills a fresh default value
 * through a JsonReader. Failures come back as text, with an empty string meaning success. The
 * command line writes into the caller's settings, so options override the file only when they are
 * parsed after it.
 */
#include "ads/AdSimSettings.h"

#include <array>
#include <charconv>
#include <cmath>

#include "ads/AdmobSdk.h"
#include "ads/AdsJson.h"
#include "platform/engine/Content.h"

namespace fps {

namespace {

struct OptionInfo {
    std::string_view name;
    bool takesValue;
};

// Each name here needs a branch in ApplyAdSimOption, or it ends as "unknown option". A name with a
// branch but no entry here is left in the arguments by ParseAdSimOptions.
constexpr std::array<OptionInfo, 10> kOptions{{
    {"--ads-fill", true},
    {"--ads-latency", true},
    {"--ads-fail", true},
    {"--ads-skip-rewarded", false},
    {"--ads-reward-amount", true},
    {"--ads-reward-type", true},
    {"--ads-video-seconds", true},
    {"--ads-auto-close", true},
    {"--ads-seed", true},
    {"--ads-threads", true},
}};

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, so "0.8s" fails although 0.8 was read from it. from_chars
    // also accepts "inf" and "nan", which isfinite turns down.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// With an unsigned T a minus sign does not parse, and a value too large for T fails instead of
// wrapping.
template <class T>
bool ParseInteger(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Both limits are allowed values. `out` is written only on success, so a rejected value leaves it
// as it was.
std::string Number(std::string_view name, std::string_view value, double min, double max, double& out) {
    double v = 0;
    if (!ParseDouble(value, v)) return std::string(name) + ": \"" + std::string(value) + "\" is not a number";
    if (v < min || v > max) {
        return std::string(name) + ": " + std::string(value) + " is outside " + FormatAmount(min) + ".." +
               FormatAmount(max);
    }
    out = v;
    return {};
}

void ReadNetwork(JsonReader& r, AdNetworkSimSettings& n) {
    r.Number("fillRate", n.fillRate, 0, 1);
    r.Number("loadLatency", n.loadLatency, 0, 3600);
    r.Number("initLatency", n.initLatency, 0, 3600);
    r.String("failMessage", n.failMessage);
    r.Bool("failInit", n.failInit);
}

}  // namespace

bool IsAdSimOption(std::string_view name, bool* takesValue) {
    for (const OptionInfo& o : kOptions) {
        if (o.name == name) {
            if (takesValue) *takesValue = o.takesValue;
            return true;
        }
    }
    return false;
}

// A rejected value changes no setting, since each branch checks before it assigns.
std::string ApplyAdSimOption(std::string_view name, std::string_view value, AdSimSettings& s) {
    double d = 0;
    std::string err;
    if (name == "--ads-fill") {
        if ((err = Number(name, value, 0, 1, d)).empty()) s.admob.fillRate = s.vantor.fillRate = d;
    } else if (name == "--ads-latency") {
        if ((err = Number(name, value, 0, 3600, d)).empty()) s.admob.loadLatency = s.vantor.loadLatency = d;
    } else if (name == "--ads-fail") {
        if (value.empty()) return std::string(name) + ": the message must not be empty";
        s.admob.failMessage = s.vantor.failMessage = std::string(value);
    } else if (name == "--ads-skip-rewarded") {
        s.skipRewarded = true;
    } else if (name == "--ads-reward-amount") {
        if ((err = Number(name, value, 0, 1e9, d)).empty()) s.rewardAmount = d;
    } else if (name == "--ads-reward-type") {
        if (value.empty()) return std::string(name) + ": the type must not be empty";
        s.rewardType = std::string(value);
    } else if (name == "--ads-video-seconds") {
        if ((err = Number(name, value, 0.1, 600, d)).empty()) s.videoSeconds = static_cast<float>(d);
    } else if (name == "--ads-auto-close") {
        // -1: only the close button closes an ad (as in the settings file).
        if ((err = Number(name, value, -1, 600, d)).empty()) s.autoCloseSeconds = static_cast<float>(d);
    } else if (name == "--ads-seed") {
        std::uint64_t seed = 0;
        if (!ParseInteger(value, seed)) return std::string(name) + ": \"" + std::string(value) + "\" is not a whole number";
        s.seed = seed;
    } else if (name == "--ads-threads") {
        int n = 0;
        if (!ParseInteger(value, n) || n < 1 || n > 16) {
            return std::string(name) + ": \"" + std::string(value) + "\" is not a whole number in 1..16";
        }
        s.callbackThreads = n;
    } else {
        return std::string(name) + ": unknown option";
    }
    return err;
}

std::string ParseAdSimOptions(std::vector<std::string>& args, AdSimSettings& settings) {
    std::vector<std::string> rest;
    std::string firstError;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--ads-fail=a=b" gives the message "a=b".
        if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
            inlineValue = true;
        }
        bool takesValue = false;
        if (!IsAdSimOption(name, &takesValue)) {
            rest.push_back(args[i]);
            continue;
        }
        std::string err;
        // "--ads-fill=" counts as having an inline value: the empty text is then rejected and the
        // next argument is not consumed.
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                err = std::string(name) + ": needs a value";
            } else {
                // The next argument is taken as it stands, even when it starts with dashes. `name`
                // still views the previous element, which stays valid because `args` is not
                // changed until the loop ends.
                value = args[++i];
            }
        } else if (!takesValue && inlineValue) {
            err = std::string(name) + ": takes no value";
        }
        if (err.empty()) err = ApplyAdSimOption(name, value, settings);
        // Parsing goes on after an error, so later options still apply, but only the first error
        // is reported.
        if (firstError.empty()) firstError = err;
    }
    args = std::move(rest);
    return firstError;
}

AdSimSettingsLoadResult ParseAdSimSettings(std::string_view json, const std::string& file) {
    AdSimSettingsLoadResult result;
    AdSimSettings& s = result.settings;
    JsonReader r(json, file);
    if (r.Section("admob")) {
        ReadNetwork(r, s.admob);
        r.EndSection();
    }
    if (r.Section("vantor")) {
        ReadNetwork(r, s.vantor);
        r.EndSection();
    }
    r.Number("rewardAmount", s.rewardAmount, 0, 1e9);
    r.String("rewardType", s.rewardType);
    r.Bool("skipRewarded", s.skipRewarded);
    // The float fields are read through a double and assigned only when the read succeeds;
    // otherwise the default stays.
    double d = 0;
    if (r.Number("videoSeconds", d, 0.1, 600)) s.videoSeconds = static_cast<float>(d);
    if (r.Number("autoCloseSeconds", d, -1, 600)) s.autoCloseSeconds = static_cast<float>(d);
    long long n = 0;
    // Up to 2^53 every whole number is exact in a double. The --ads-seed option takes the full
    // 64-bit range.
    if (r.Integer("seed", n, 0, (1ll << 53))) s.seed = static_cast<std::uint64_t>(n);
    if (r.Integer("callbackThreads", n, 1, 16)) s.callbackThreads = static_cast<int>(n);
    r.StringList("vantorRewardedPlacements", s.vantorRewardedPlacements);
    // The settings are returned even with an error, so callers need to check ok() before relying
    // on them.
    result.error = r.error();
    return result;
}

AdSimSettingsLoadResult LoadAdSimSettings(const std::filesystem::path& contentDir) {
    const std::filesystem::path path = contentDir / "ads" / "AdSimulation.json";
    std::string text;
    if (!ReadTextFile(path, text)) {
        // An unreadable file yields default settings together with the error.
        AdSimSettingsLoadResult r;
        r.error = path.string() + ": (file): cannot be read";
        return r;
    }
    return ParseAdSimSettings(text, path.string());
}

}  // namespace fps
