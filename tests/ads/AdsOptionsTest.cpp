// The game's ad options: what each one changes, that they leave the game's
// own arguments alone and in order, the errors, and that --help lists exactly
// the options the parser takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsOptions.h"

namespace fps::test {
namespace {

using Args = std::vector<std::string>;

// One command line with the state expected after parsing it. The defaults from noAds on describe
// an unchanged setup, so a case spells out only what its options alter.
struct OptionsCase {
    const char* name;
    Args args;
    Args rest;
    /// Substring of the error; empty: no error.
    std::string error;
    bool noAds = false;
    Ad_Ids::AdsNetwork network = Ad_Ids::AdsNetwork::BothAdmobVantor;
    bool debug = false;
    double fill = 1.0;
    friend void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }
};

class AdsOptions : public ::testing::TestWithParam<OptionsCase> {};

// ParseAdsOptions works in place: it removes what it takes from args, writes to setup and noAds,
// and returns the error text. All the outputs are compared even when an error is expected, so a
// failing option must not change the other settings.
TEST_P(AdsOptions, TakesItsOptionsOutAndAppliesThem) {
    const OptionsCase& c = GetParam();
    AdsSetup setup;
    // Set by hand so that the cases which never name a network don't depend on the default in
    // AdsSetup.
    setup.ids.chooseAdsNetwork = Ad_Ids::AdsNetwork::BothAdmobVantor;
    Args args = c.args;
    bool noAds = false;
    const std::string error = ParseAdsOptions(args, setup, noAds);
    if (c.error.empty()) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(args, c.rest);
    EXPECT_EQ(noAds, c.noAds);
    EXPECT_EQ(setup.ids.chooseAdsNetwork, c.network);
    EXPECT_EQ(setup.showDebugs, c.debug);
    // There is one --ads-fill for both networks, so 0.25 has to turn up in each of them.
    EXPECT_DOUBLE_EQ(setup.simulation.admob.fillRate, c.fill);
    EXPECT_DOUBLE_EQ(setup.simulation.vantor.fillRate, c.fill);
}

using N = Ad_Ids::AdsNetwork;

// The error cases also fix what is left over. A rejected option is still removed along with its
// value, so "--ads-network other" leaves nothing, while "--headless --ads-network" keeps
// "--headless". An option the parser doesn't know stays in place and is no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsOptions,
    ::testing::Values(
        OptionsCase{"None", {"--headless", "--frames", "10"}, {"--headless", "--frames", "10"}, ""},
        OptionsCase{"NoAds", {"--headless", "--no-ads", "--seed", "4"}, {"--headless", "--seed", "4"}, "", true},
        OptionsCase{"NetworkByMemberName", {"--ads-network", "VantorOnly"}, {}, "", false, N::VantorOnly},
        OptionsCase{"NetworkShortAnyCase", {"--ads-network=Admob"}, {}, "", false, N::AdmobeOnly},
        OptionsCase{"NetworkNone", {"--ads-network", "none", "--mute"}, {"--mute"}, "", false, N::DoNotShowAds},
        OptionsCase{"DebugAndSimulationTogether",
                    {"--ads-fill", "0.25", "--width", "800", "--ads-debug"},
                    {"--width", "800"},
                    "",
                    false,
                    N::BothAdmobVantor,
                    true,
                    0.25},
        OptionsCase{"UnknownNetwork", {"--ads-network", "other"}, {}, "unknown network 'other'"},
        OptionsCase{"NetworkWithoutValue", {"--headless", "--ads-network"}, {"--headless"}, "--ads-network: needs a value"},
        OptionsCase{"FlagWithValue", {"--no-ads=1"}, {}, "--no-ads: takes no value"},
        OptionsCase{"BadSimulationValue", {"--ads-fill", "2"}, {}, "--ads-fill"},
        OptionsCase{"UnknownAdsOptionIsLeftForTheGame", {"--ads-colour", "red"}, {"--ads-colour", "red"}, ""}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// Uses the help text as the list of options and feeds each one back to the parser, so the two
// can't drift apart. This fixes the layout of the help: one option per line, its name first, then
// an optional value word in capitals.
TEST(AdsOptionsHelp, ListsEveryOptionTheParserTakesAndNoOther) {
    const std::string help = AdsOptionsHelp();
    std::istringstream lines(help);
    std::string line;
    int listed = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        // rfind with position 0 is a starts-with test. A blank or wrapped line in the help fails
        // here.
        ASSERT_EQ(name.rfind("--", 0), 0u) << line;
        ++listed;
        // A value in capitals follows the options that take one.
        const bool takesValue =
            !value.empty() && std::all_of(value.begin(), value.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
        Args args{name};
        // The sample value must be one the option accepts, since an error fails the test. A new
        // option that refuses "1" needs its own branch here.
        if (takesValue) args.push_back(name == "--ads-network" ? "both" : name == "--ads-threads" ? "2" : "1");
        AdsSetup setup;
        bool noAds = false;
        EXPECT_EQ(ParseAdsOptions(args, setup, noAds), "") << line;
        // An empty error isn't enough, because unknown options are passed over without one. Only
        // an emptied list shows that the parser took the option.
        EXPECT_TRUE(args.empty()) << name << " is listed but the parser leaves it";
    }
    // The ten names below plus --no-ads, --ads-network and --ads-debug make 13. Adding an option
    // to the help means raising this number.
    EXPECT_EQ(listed, 13);
    // The space added to each name stops a longer option with the same beginning from counting as
    // a match.
    for (const char* name : {"--ads-fill", "--ads-latency", "--ads-fail", "--ads-skip-rewarded", "--ads-reward-amount",
                             "--ads-reward-type", "--ads-video-seconds", "--ads-auto-close", "--ads-seed",
                             "--ads-threads"}) {
        EXPECT_NE(help.find(std::string(name) + " "), std::string::npos) << name << " missing from the help";
    }
}

}  // namespace
}  // namespace fps::test
