/*
 * Splits the ad options from the rest of the command line and writes them into the ad setup. One
 * pass handles the controller's own options and collects everything else; the simulated networks'
 * parser then works on that remainder, and what it leaves becomes the new args. Errors do not stop
 * the pass, but only the first is returned. The help text is built from a table in this same
 * source.
 */
#include "ads/AdsOptions.h"

#include <array>
#include <cctype>

namespace fps {

namespace {

// The table's size is written out by hand: when adding an option, raise it too. A count too high
// would leave null pointers at the end, which AdsOptionsHelp must not turn into strings.
struct HelpLine {
    const char* option;
    const char* meaning;
};

// Kept beside the parser so --help and the options cannot drift apart.
constexpr std::array<HelpLine, 13> kHelp{{
    {"--no-ads", "no ads at all: the ad networks never start (reward buttons then grant nothing)"},
    {"--ads-network NAME", "BothAdmobVantor (both), AdmobeOnly (admob), VantorOnly (vantor), DoNotShowAds (none); "
                           "remembered in the saved progress"},
    {"--ads-debug", "log the ad controller's messages and every ad request"},
    {"--ads-fill R", "chance 0..1 that an ad load fills (both networks)"},
    {"--ads-latency S", "seconds from an ad load request to its answer"},
    {"--ads-fail MESSAGE", "every ad load fails with MESSAGE"},
    {"--ads-skip-rewarded", "the simulated viewer closes rewarded videos half-way (nothing earned)"},
    {"--ads-reward-amount N", "what a rewarded video reports as earned"},
    {"--ads-reward-type NAME", "its reward type"},
    {"--ads-video-seconds S", "length of a full-screen ad"},
    {"--ads-auto-close S", "close full-screen ads S seconds after they end (-1: only the close button)"},
    {"--ads-seed N", "seed of the simulated fill draws"},
    {"--ads-threads N", "threads that deliver the networks' callbacks, 1..16"},
}};

// Tries the full names first, then the short ones in any letter case: "ADMOB" becomes "admob" and
// selects AdmobeOnly. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
bool ParseNetworkName(std::string_view name, Ad_Ids::AdsNetwork& out) {
    if (ParseAdsNetwork(name, out)) return true;
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "both") out = Ad_Ids::AdsNetwork::BothAdmobVantor;
    else if (lower == "admob") out = Ad_Ids::AdsNetwork::AdmobeOnly;
    else if (lower == "vantor") out = Ad_Ids::AdsNetwork::VantorOnly;
    else if (lower == "none") out = Ad_Ids::AdsNetwork::DoNotShowAds;
    else return false;
    return true;
}

}  // namespace

std::string ParseAdsOptions(std::vector<std::string>& args, AdsSetup& setup, bool& noAds) {
    std::vector<std::string> rest;
    std::string firstError;
    // An empty text leaves firstError empty, so the result of another parser can be passed in
    // without testing it.
    auto fail = [&firstError](std::string e) {
        if (firstError.empty()) firstError = std::move(e);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Without '=', find gives npos and name is the whole argument. "--ads-network=admob" gives
        // the 13-character name, and the value starts at index 14.
        std::string_view name = arg.substr(0, arg.find('='));
        const bool inlineValue = name.size() < arg.size();
        if (name == "--no-ads" || name == "--ads-debug") {
            if (inlineValue) {
                fail(std::string(name) + ": takes no value");
            } else if (name == "--no-ads") {
                noAds = true;
            } else {
                setup.showDebugs = true;
            }
        } else if (name == "--ads-network") {
            std::string value;
            if (inlineValue) {
                value = std::string(arg.substr(name.size() + 1));
            } else if (i + 1 < args.size()) {
                // Takes the next argument as the value whatever it looks like; the increment keeps
                // the loop from reading it again.
                value = args[++i];
            } else {
                fail("--ads-network: needs a value");
                continue;
            }
            if (!ParseNetworkName(value, setup.ids.chooseAdsNetwork)) {
                fail("--ads-network: unknown network '" + value +
                     "' (BothAdmobVantor, AdmobeOnly, VantorOnly, DoNotShowAds)");
            }
        } else {
            // Options of the simulated networks land here too, still in order and with their
            // values.
            rest.push_back(args[i]);
        }
    }
    // The simulated networks' options take what is left.
    fail(ParseAdSimOptions(rest, setup.simulation));
    // Happens after an error as well, and options already applied stay applied, so callers must
    // look at the returned text.
    args = std::move(rest);
    return firstError;
}

std::string AdsOptionsHelp() {
    std::string out;
    for (const HelpLine& h : kHelp) {
        std::string line = "  " + std::string(h.option);
        // Pads the option column to 30 characters, so meanings start in column 32; a longer option
        // would push its meaning right rather than be cut.
        if (line.size() < 30) line.resize(30, ' ');
        out += line + " " + h.meaning + "\n";
    }
    return out;
}

}  // namespace fps
