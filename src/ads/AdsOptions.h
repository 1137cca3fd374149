#pragma once
/// The game's ad options on the command line, on top of the two ad files:
///
///   --no-ads               no ad controller at all: no SDK starts and no ad
///                          shows; the reward buttons still write their trigger
///   --ads-network NAME     the network choice: BothAdmobVantor, AdmobeOnly,
///                          VantorOnly or DoNotShowAds (also both, admob,
///                          vantor, none); like the file's choice it is
///                          remembered in the saved progress once set up
///   --ads-debug            the ad controller's debug messages, with every
///                          ad request the game makes ("AdsCall <entry point>")
///   --ads-fill ... --ads-threads   the simulated networks (ParseAdSimOptions)
///
/// "--name=value" works as well as "--name value". Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsSetup.h"

namespace fps {

/// Takes every ad option (with its value) out of `args`, in any position,
/// and applies it to `setup`; `noAds` is set by --no-ads. Other arguments
/// stay, in order. Returns the first error ("--ads-network: ..."), empty when
/// every option applied.
std::string ParseAdsOptions(std::vector<std::string>& args, AdsSetup& setup, bool& noAds);

/// The options above, one "  --name VALUE   meaning" line each, for --help.
std::string AdsOptionsHelp();

}  // namespace fps
