// The ad content files and the --ads-* options: what they set, what they
// refuse and the messages they give, and the files shipped in content/ads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/Ad_Ids.h"
#include "ads/AdSimSettings.h"
#include "ads/AdsSetup.h"
#include "ads/SimulatedSdks.h"

namespace fps::test {
namespace {

// ---------------------------------------------------------------- command line

struct OptionCase {
    const char* name;
    // The arguments as typed. The parser takes out the ones it consumes, and what remains is
    // compared with rest.
    std::vector<std::string> args;
    /// Left for the game's own parser.
    std::vector<std::string> rest;
    /// Empty when every option applies.
    std::string error;
    // Null when the case has no settings to look at, as in the error cases and the unknown option.
    std::function<bool(const AdSimSettings&)> check;
    friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }
};

// The cases hold strings, vectors and std::function objects, so they are built once, on the first
// call, and ValuesIn then copies them for the suite.
const std::vector<OptionCase>& OptionCases() {
    static const std::vector<OptionCase> cases = {
        {"AllOfThem",
         {"--headless", "--ads-fill", "0.8", "--ads-latency", "0.5", "--ads-fail", "No fill", "--ads-skip-rewarded",
          "--frames", "60"},
         {"--headless", "--frames", "60"},
         "",
         [](const AdSimSettings& s) {
             // One --ads-fill, --ads-latency or --ads-fail sets the value for both networks. The
             // comparison with == is exact, so the parser must turn the text 0.8 into the same
             // double as the literal.
             return s.admob.fillRate == 0.8 && s.vantor.fillRate == 0.8 && s.admob.loadLatency == 0.5 &&
                    s.vantor.loadLatency == 0.5 && s.admob.failMessage == "No fill" &&
                    s.vantor.failMessage == "No fill" && s.skipRewarded;
         }},
        {"RewardAndViewer",
         {"--ads-reward-amount=2.5", "--ads-reward-type", "gems", "--ads-video-seconds", "3", "--ads-auto-close", "1"},
         {},
         "",
         [](const AdSimSettings& s) {
             // The arguments mix the two accepted spellings, --name=value and --name value, and
             // both must reach the settings.
             return s.rewardAmount == 2.5 && s.rewardType == "gems" && s.videoSeconds == 3 && s.autoCloseSeconds == 1;
         }},
        {"AutoCloseOnlyByTheButton", {"--ads-auto-close", "2", "--ads-auto-close", "-1"}, {}, "",
         [](const AdSimSettings& s) { return s.autoCloseSeconds == -1; }},
        {"AutoCloseBelowMinusOne", {"--ads-auto-close=-2"}, {}, "--ads-auto-close: -2 is outside -1..600", nullptr},
        {"SeedAndThreads", {"--ads-seed", "99", "--ads-threads", "4"}, {}, "",
         [](const AdSimSettings& s) { return s.seed == 99 && s.callbackThreads == 4; }},
        {"FillOutOfRange", {"--ads-fill", "2"}, {}, "--ads-fill: 2 is outside 0..1", nullptr},
        {"NotANumber", {"--ads-latency", "soon"}, {}, "--ads-latency: \"soon\" is not a number", nullptr},
        {"MissingValue", {"--ads-fail"}, {}, "--ads-fail: needs a value", nullptr},
        {"FlagWithValue", {"--ads-skip-rewarded=yes"}, {}, "--ads-skip-rewarded: takes no value", nullptr},
        {"TooManyThreads", {"--ads-threads", "40"}, {}, "--ads-threads: \"40\" is not a whole number in 1..16", nullptr},
        {"UnknownAdsOptionIsLeft", {"--ads-everything", "--seed", "3"}, {"--ads-everything", "--seed", "3"}, "",
         nullptr},
    };
    return cases;
}

class AdOptions : public ::testing::TestWithParam<OptionCase> {};

// Runs one command line through the parser and checks up to three things: the error text, the
// arguments left over and the resulting settings.
TEST_P(AdOptions, ApplyAndLeaveTheRest) {
    const OptionCase& c = GetParam();
    // The parser edits the vector it is given while the test parameter is const, so it works on a
    // copy.
    std::vector<std::string> args = c.args;
    AdSimSettings s;
    EXPECT_EQ(ParseAdSimOptions(args, s), c.error);
    // After an error the leftover arguments are not compared. The empty rest in the error cases is
    // therefore a filler and says nothing about what the parser leaves behind.
    if (c.error.empty()) {
        EXPECT_EQ(args, c.rest);
    }
    // An empty std::function tests as false, and calling one would throw std::bad_function_call,
    // so cases without a check stop here.
    if (c.check) {
        EXPECT_TRUE(c.check(s));
    }
}

INSTANTIATE_TEST_SUITE_P(Ads, AdOptions, ::testing::ValuesIn(OptionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- files

struct FileCase {
    const char* name;
    // Picks the parser: true sends the text to ParseAdIds, false to ParseAdSimSettings.
    bool ids;  // Ad_Ids.json, else AdSimulation.json
    const char* json;
    // The whole message: the file name passed in, the path of the field and then the problem.
    // Nested fields are joined with a dot, as in admob.fillRate, and problems with the text as a
    // whole use (json) as the field.
    const char* error;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

const FileCase kFiles[] = {
    {"UnknownNetwork", true, R"({"chooseAdsNetwork": "Everything"})",
     "f.json: chooseAdsNetwork: \"Everything\" is not one of BothAdmobVantor, AdmobeOnly, VantorOnly, DoNotShowAds"},
    {"FlagOfTheWrongKind", true, R"({"AdmobOpenAppAD": 1})", "f.json: AdmobOpenAppAD: must be true or false"},
    {"UnknownPosition", true, R"({"vantorSmallBannerPosition": "Bottom"})",
     "f.json: vantorSmallBannerPosition: \"Bottom\" is not one of TopLeft, TopCenter, TopRight, BottomLeft, "
     "BottomCenter, BottomRight, Center"},
    {"NotJson", true, "{ chooseAdsNetwork", "f.json: (json): not valid JSON"},
    {"NotAnObject", false, "[1, 2]", "f.json: (json): the file must hold one object"},
    {"FillOutOfRange", false, R"({"admob": {"fillRate": 2}})", "f.json: admob.fillRate: must be between 0 and 1"},
    {"ThreadsNotWhole", false, R"({"callbackThreads": 1.5})", "f.json: callbackThreads: must be a whole number"},
    {"PlacementsNotStrings", false, R"({"vantorRewardedPlacements": [1]})",
     "f.json: vantorRewardedPlacements: must be a list of strings"},
};

class AdFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(AdFiles, NameTheFieldAndTheProblem) {
    const FileCase& c = GetParam();
    // Both parsers take text and a name for messages, so no file is read and "f.json" need not
    // exist. The messages are compared in full, so a change of wording in a parser has to be made
    // in the table too.
    const std::string error = c.ids ? ParseAdIds(c.json, "f.json").error : ParseAdSimSettings(c.json, "f.json").error;
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdFiles, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers both parsers on good input: the fields that are given are read, and the absent ones keep
// the values of a default-constructed object.
TEST(AdFilesRead, FieldsAndDefaults) {
    AdIdsLoadResult r = ParseAdIds(R"({"chooseAdsNetwork": "VantorOnly", "largeBannerPosition": "Center",
                                       "vantorRewardedString": "r", "AdmobOpenAppAD": true})",
                                   "f.json");
    // An assertion rather than an expectation, because the field checks below mean little once
    // parsing has failed.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.ids.chooseAdsNetwork, Ad_Ids::AdsNetwork::VantorOnly);
    EXPECT_EQ(r.ids.largeBannerPosition, AdPosition::Center);
    EXPECT_EQ(r.ids.vantorRewardedString, "r");
    EXPECT_TRUE(r.ids.AdmobOpenAppAD);
    EXPECT_EQ(r.ids.smallBannerPosition1, AdPosition::Bottom) << "absent fields keep their defaults";

    // Only the Vantor block has a fail message. The AdMob one must stay empty, which shows that
    // the file sets each network separately, unlike the command-line option, which sets both.
    AdSimSettingsLoadResult s = ParseAdSimSettings(R"({"vantor": {"failMessage": "Timeout"}, "seed": 5})", "f.json");
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.settings.vantor.failMessage, "Timeout");
    EXPECT_EQ(s.settings.admob.failMessage, "");
    EXPECT_EQ(s.settings.seed, 5u);
}

// Loads the real content directory, so an edit to the shipped files that breaks their format or
// puts in a unit with another prefix fails here.
TEST(AdFilesRead, ShippedFilesAreGoodAndHoldOnlyPlaceholders) {
    AdsSetupLoadResult r = LoadAdsSetup(FPS_TEST_CONTENT_DIR);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    const Ad_Ids& ids = r.setup.ids;
    // The list holds pointers to the fields, so the loop reads the loaded strings without copying
    // them.
    for (const std::string* unit : {&ids.admobAppOpenId, &ids.admobBannerId, &ids.admobLargeBannerId,
                                    &ids.interstitialMainId, &ids.interstitialGameId, &ids.interstitialRewardedId,
                                    &ids.admobRewardedVideoId}) {
        EXPECT_TRUE(IsAdmobUnitId(*unit)) << *unit;
        // Calling rfind with position 0 is a starts-with test: it tries the match at index 0 alone
        // and gives 0 on success and npos otherwise.
        EXPECT_EQ(unit->rfind("ca-app-pub-0000000000000000/", 0), 0u) << "a placeholder, not a publisher's unit";
    }
    EXPECT_FALSE(ids.vantorRewardedString.empty());
    EXPECT_FALSE(ids.vantorInterstitialVideoString.empty());
}

TEST(AdFilesRead, MissingFileIsReported) {
    AdsSetupLoadResult r = LoadAdsSetup("/nonexistent-content");
    // Loading goes on after the first unreadable file, so two errors are collected. The size has
    // to be asserted before the first element is read.
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0], "/nonexistent-content/ads/Ad_Ids.json: (file): cannot be read");
    EXPECT_EQ(r.setup.ids.chooseAdsNetwork, Ad_Ids::AdsNetwork::BothAdmobVantor) << "defaults then";
}

// Covers which units the call overwrites. Both banner sizes share one test unit, and the rewarded
// interstitial gets the interstitial test unit rather than the rewarded one.
TEST(AdIds, CopyDataTestAdsFillsTheTestUnitsOfEachKind) {
    Ad_Ids ids;
    // This value and the Vantor placement below differ from the test units, so an overwrite by
    // CopyDataTestAds would show.
    ids.admobAppOpenId = "ca-app-pub-0000000000000000/0000000100";
    ids.vantorRewardedString = "rewarded";
    ids.CopyDataTestAds();
    EXPECT_EQ(ids.admobBannerId, Ad_Ids::kTestBannerId);
    EXPECT_EQ(ids.admobLargeBannerId, Ad_Ids::kTestBannerId);
    EXPECT_EQ(ids.interstitialMainId, Ad_Ids::kTestInterstitialId);
    EXPECT_EQ(ids.interstitialGameId, Ad_Ids::kTestInterstitialId);
    EXPECT_EQ(ids.interstitialRewardedId, Ad_Ids::kTestInterstitialId);
    EXPECT_EQ(ids.admobRewardedVideoId, Ad_Ids::kTestRewardedId);
    EXPECT_EQ(ids.admobAppOpenId, "ca-app-pub-0000000000000000/0000000100") << "the app-open unit is left alone";
    EXPECT_EQ(ids.vantorRewardedString, "rewarded");
    for (auto id : {Ad_Ids::kTestBannerId, Ad_Ids::kTestInterstitialId, Ad_Ids::kTestRewardedId}) {
        EXPECT_TRUE(IsAdmobUnitId(std::string(id)));
    }
}

// A whole amount prints without a decimal point, so 10 gives "10", and fractions have no trailing
// zeros. 2.5 and 0.125 are exact in binary, so rounding plays no part.
TEST(AdIds, AmountsPrintInTheShortestInvariantForm) {
    EXPECT_EQ(ToString(AdmobReward{"coins", 10}), "10 coins");
    EXPECT_EQ(ToString(AdmobReward{"gems", 2.5}), "2.5 gems");
    EXPECT_EQ(FormatAmount(0.125), "0.125");
}

}  // namespace
}  // namespace fps::test
