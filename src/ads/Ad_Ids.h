#pragma once
/// The ad configuration: which networks run and every unit, game and
/// placement identifier, read from content/ads/Ad_Ids.json (fields described
/// in content/ads/FORMAT.md). The identifiers in the repository are
/// placeholders in the networks' formats; the publisher's real ones replace
/// them in a release build's content.

#include <filesystem>
#include <string>
#include <string_view>

#include "ads/AdmobSdk.h"
#include "ads/VantorSdk.h"

namespace fps {

struct Ad_Ids {
    /// Which networks the game uses. The integer values are stable.
    enum class AdsNetwork : int { BothAdmobVantor = 0, AdmobeOnly = 1, VantorOnly = 2, DoNotShowAds = 3 };

    std::string PackageName;
    AdsNetwork chooseAdsNetwork = AdsNetwork::BothAdmobVantor;
    /// Belongs to the application's build settings; the game does not read it.
    std::string admobAppId;
    std::string admobAppOpenId;
    /// Whether the app-open ad is loaded and shown.
    bool AdmobOpenAppAD = false;
    std::string admobBannerId;
    std::string admobLargeBannerId;
    std::string interstitialMainId;
    std::string interstitialGameId;
    std::string interstitialRewardedId;
    std::string admobRewardedVideoId;
    AdPosition smallBannerPosition1 = AdPosition::Bottom;
    AdPosition largeBannerPosition = AdPosition::TopLeft;
    /// Not read by the game.
    bool isSecondSmallBannerRequired = false;
    AdPosition smallBannerPosition2 = AdPosition::Top;
    bool isVantorTestADs = false;
    std::string vantorId;
    std::string vantorBannerString;
    VantorBannerPosition vantorSmallBannerPosition = VantorBannerPosition::BottomCenter;
    std::string vantorInterstitialVideoString;
    std::string vantorRewardedString;

    /// Overwrites the unit identifiers with the test identifiers of each
    /// kind: both banners with kTestBannerId, the three interstitials with
    /// kTestInterstitialId, the rewarded video with kTestRewardedId. A tool
    /// convenience; the game never calls it.
    void CopyDataTestAds();

    /// Test identifiers in the published format (ca-app-pub-<16 digits>/<10 digits>).
    static constexpr std::string_view kTestBannerId = "ca-app-pub-0000000000000000/0000000001";
    static constexpr std::string_view kTestInterstitialId = "ca-app-pub-0000000000000000/0000000002";
    static constexpr std::string_view kTestRewardedId = "ca-app-pub-0000000000000000/0000000003";
};

/// Member names, as the file writes them ("BothAdmobVantor", "BottomLeft", "TopCenter"...).
std::string ToString(Ad_Ids::AdsNetwork network);
std::string ToString(AdPosition position);
std::string ToString(VantorBannerPosition position);
/// False when the name is not a member.
bool ParseAdsNetwork(std::string_view name, Ad_Ids::AdsNetwork& out);
bool ParseAdPosition(std::string_view name, AdPosition& out);
bool ParseVantorBannerPosition(std::string_view name, VantorBannerPosition& out);

struct AdIdsLoadResult {
    Ad_Ids ids;
    /// "<file>: <field>: <problem>"; empty when the file is good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads the configuration from JSON text; `file` names it in messages.
/// Every field is optional (absent fields keep the defaults above); a field
/// of the wrong kind or an unknown enumeration member is an error. Nothing throws.
AdIdsLoadResult ParseAdIds(std::string_view json, const std::string& file);
/// Reads <contentDir>/ads/Ad_Ids.json.
AdIdsLoadResult LoadAdIds(const std::filesystem::path& contentDir);

/// Where the game's content is: $FPS_CONTENT_DIR when set, else ./content.
std::filesystem::path AdsContentDir();

}  // namespace fps
