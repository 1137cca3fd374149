/*
 * Reads the ad identifiers and placement choices from JSON and converts the enumerations to and
 * from their names. Three tables pair enumerators with their spelling in the file; NameOf and
 * ValueOf search them in either direction, and the public ToString and Parse functions for the
 * enumerations only pick the table. ParseAdIds goes through the fields with one JsonReader, using
 * ReadEnum where the text must be a table entry, and LoadAdIds supplies the text from disk. A
 * failure is returned in the result's error string, next to the values.
 */
#include "ads/Ad_Ids.h"

#include "platform/engine/Content.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "ads/AdsJson.h"

namespace fps {

namespace {

// These spellings are part of the file format, so changing one makes existing files that use it
// fail. A new enumerator needs a row and a larger array size; without the row it prints as a
// number and cannot be read back.
constexpr std::array<std::pair<Ad_Ids::AdsNetwork, std::string_view>, 4> kNetworks{{
    {Ad_Ids::AdsNetwork::BothAdmobVantor, "BothAdmobVantor"},
    {Ad_Ids::AdsNetwork::AdmobeOnly, "AdmobeOnly"},
    {Ad_Ids::AdsNetwork::VantorOnly, "VantorOnly"},
    {Ad_Ids::AdsNetwork::DoNotShowAds, "DoNotShowAds"},
}};
constexpr std::array<std::pair<AdPosition, std::string_view>, 7> kAdPositions{{
    {AdPosition::Top, "Top"},
    {AdPosition::Bottom, "Bottom"},
    {AdPosition::TopLeft, "TopLeft"},
    {AdPosition::TopRight, "TopRight"},
    {AdPosition::BottomLeft, "BottomLeft"},
    {AdPosition::BottomRight, "BottomRight"},
    {AdPosition::Center, "Center"},
}};
constexpr std::array<std::pair<VantorBannerPosition, std::string_view>, 7> kVantorPositions{{
    {VantorBannerPosition::TopLeft, "TopLeft"},
    {VantorBannerPosition::TopCenter, "TopCenter"},
    {VantorBannerPosition::TopRight, "TopRight"},
    {VantorBannerPosition::BottomLeft, "BottomLeft"},
    {VantorBannerPosition::BottomCenter, "BottomCenter"},
    {VantorBannerPosition::BottomRight, "BottomRight"},
    {VantorBannerPosition::Center, "Center"},
}};

template <class E, size_t N>
std::string NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [v, name] : table) {
        if (v == value) return std::string(name);
    }
    // A value with no row, such as one cast from an integer, prints as its number: 7 gives "7".
    return std::to_string(static_cast<int>(value));
}

// The match is exact and case-sensitive, so "bottom" does not find "Bottom". On failure out keeps
// its value, which lets ReadEnum leave the default in place.
template <class E, size_t N>
bool ValueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name, E& out) {
    for (const auto& [v, n] : table) {
        if (n == name) {
            out = v;
            return true;
        }
    }
    return false;
}

// Lists the names in table order for ReadEnum's error message.
template <class E, size_t N>
std::string Members(const std::array<std::pair<E, std::string_view>, N>& table) {
    std::string out;
    for (const auto& entry : table) {
        if (!out.empty()) out += ", ";
        out += entry.second;
    }
    return out;
}

template <class E, size_t N>
void ReadEnum(JsonReader& r, const char* field, const std::array<std::pair<E, std::string_view>, N>& table, E& out) {
    std::string name;
    if (!r.String(field, name)) return;
    // With smallBannerPosition1 set to "Middle", the problem text begins "Middle" is not one of
    // Top, Bottom, TopLeft, and the field stays at Bottom.
    if (!ValueOf(table, name, out)) r.Fail(field, "\"" + name + "\" is not one of " + Members(table));
}

}  // namespace

// The app-open identifier and the Vantor strings are left as they are, and so are the network
// choice and the positions.
void Ad_Ids::CopyDataTestAds() {
    admobBannerId = kTestBannerId;
    admobLargeBannerId = kTestBannerId;
    interstitialMainId = kTestInterstitialId;
    interstitialGameId = kTestInterstitialId;
    interstitialRewardedId = kTestInterstitialId;
    admobRewardedVideoId = kTestRewardedId;
}

std::string ToString(Ad_Ids::AdsNetwork network) { return NameOf(kNetworks, network); }
std::string ToString(AdPosition position) { return NameOf(kAdPositions, position); }
// The two position types need separate tables because their names differ: "Top" is an AdPosition,
// while the Vantor type has "TopCenter".
std::string ToString(VantorBannerPosition position) { return NameOf(kVantorPositions, position); }
bool ParseAdsNetwork(std::string_view name, Ad_Ids::AdsNetwork& out) { return ValueOf(kNetworks, name, out); }
bool ParseAdPosition(std::string_view name, AdPosition& out) { return ValueOf(kAdPositions, name, out); }
bool ParseVantorBannerPosition(std::string_view name, VantorBannerPosition& out) {
    return ValueOf(kVantorPositions, name, out);
}

AdIdsLoadResult ParseAdIds(std::string_view json, const std::string& file) {
    AdIdsLoadResult result;
    JsonReader r(json, file);
    // Refers into result, so the reads below land directly in the value that is returned, on top
    // of the defaults from Ad_Ids.
    Ad_Ids& ids = result.ids;
    r.String("PackageName", ids.PackageName);
    ReadEnum(r, "chooseAdsNetwork", kNetworks, ids.chooseAdsNetwork);
    r.String("admobAppId", ids.admobAppId);
    r.String("admobAppOpenId", ids.admobAppOpenId);
    r.Bool("AdmobOpenAppAD", ids.AdmobOpenAppAD);
    r.String("admobBannerId", ids.admobBannerId);
    r.String("admobLargeBannerId", ids.admobLargeBannerId);
    r.String("interstitialMainId", ids.interstitialMainId);
    r.String("interstitialGameId", ids.interstitialGameId);
    r.String("interstitialRewardedId", ids.interstitialRewardedId);
    r.String("admobRewardedVideoId", ids.admobRewardedVideoId);
    ReadEnum(r, "smallBannerPosition1", kAdPositions, ids.smallBannerPosition1);
    ReadEnum(r, "largeBannerPosition", kAdPositions, ids.largeBannerPosition);
    r.Bool("isSecondSmallBannerRequired", ids.isSecondSmallBannerRequired);
    ReadEnum(r, "smallBannerPosition2", kAdPositions, ids.smallBannerPosition2);
    r.Bool("isVantorTestADs", ids.isVantorTestADs);
    r.String("vantorId", ids.vantorId);
    r.String("vantorBannerString", ids.vantorBannerString);
    ReadEnum(r, "vantorSmallBannerPosition", kVantorPositions, ids.vantorSmallBannerPosition);
    r.String("vantorInterstitialVideoString", ids.vantorInterstitialVideoString);
    r.String("vantorRewardedString", ids.vantorRewardedString);
    // Taken after the last field, so a problem in a late one is not missed. The ids are returned
    // even then, so callers must check ok() before relying on them.
    result.error = r.error();
    return result;
}

AdIdsLoadResult LoadAdIds(const std::filesystem::path& contentDir) {
    const std::filesystem::path path = contentDir / "ads" / "Ad_Ids.json";
    std::string text;
    if (!ReadTextFile(path, text)) {
        AdIdsLoadResult r;
        r.error = path.string() + ": (file): cannot be read";
        return r;
    }
    return ParseAdIds(text, path.string());
}

std::filesystem::path AdsContentDir() { return ContentPath(); }


}  // namespace fps
