#pragma once
/// Internet reachability as the game sees it: whether a route to the internet
/// exists, and whether it goes through a mobile data modem. It says nothing
/// about whether a given server answers; no network request is made.

#include <string_view>

namespace fps {

enum class Reachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

/// Reachability from the text of /proc/net/route (IPv4) and
/// /proc/net/ipv6_route (IPv6): a default route that is up, not a reject
/// route and not on loopback makes the internet reachable. Through a mobile
/// modem interface (wwan*, wwp*, ppp*, rmnet*, ccmni*) it counts as carrier
/// data; any other interface wins as local network. Malformed lines are skipped.
Reachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes);

/// Reads this machine's route tables: two small file reads (tens of
/// microseconds). Application::internetReachability caches it.
Reachability DetectReachability();

}  // namespace fps
