/*
 * Decides whether the machine has a default route, and of which sort, from the kernel's two
 * routing tables. DetectReachability reads both files into strings and hands them to
 * ReachabilityFromRoutes, which splits them into lines and fields and feeds the default routes to
 * one Verdict. Both tables share that verdict, so a usable IPv6 route is enough when IPv4 has
 * none.
 */
#include "platform/device/Reachability.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fps {

namespace {

// Route flags of <linux/route.h>.
constexpr std::uint32_t kRouteUp = 0x0001;
constexpr std::uint32_t kRouteReject = 0x0200;

// Runs of blanks count as one separator, so padded columns yield no empty fields. The views point
// into the caller's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Eight digits fill exactly 32 bits, so the length limit keeps `v` from overflowing. `out` changes
// only on success: "0003" gives 3, while "Destination" is refused for its length, which is how the
// IPv4 header line drops out.
bool ParseHex(std::string_view text, std::uint32_t& out) {
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}

bool AllZeros(std::string_view text) { return !text.empty() && text.find_first_not_of('0') == std::string_view::npos; }

bool IsCarrierInterface(std::string_view name) {
    for (std::string_view prefix : {"wwan", "wwp", "ppp", "rmnet", "ccmni"}) {
        if (name.substr(0, prefix.size()) == prefix) return true;
    }
    return false;
}

struct Verdict {
    bool lan = false;
    bool carrier = false;

    // The fields only go from false to true, so route order has no effect. Flags 0x0003 include
    // the up bit and count; 0x0201 is up but rejecting, so it is dropped.
    void Add(std::string_view iface, std::uint32_t flags) {
        if (iface == "lo" || !(flags & kRouteUp) || (flags & kRouteReject)) return;
        (IsCarrierInterface(iface) ? carrier : lan) = true;
    }
};

template <typename LineFn>
void ForEachLine(std::string_view text, LineFn fn) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        fn(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::string ReadFile(const char* path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Reachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    Verdict verdict;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
    ForEachLine(ipv4Routes, [&](std::string_view line) {
        const auto f = Fields(line);
        std::uint32_t destination, flags, mask;
        if (f.size() < 8 || !ParseHex(f[1], destination) || !ParseHex(f[3], flags) || !ParseHex(f[7], mask)) return;
        if (destination == 0 && mask == 0) verdict.Add(f[0], flags);
    });
    // Destination PrefixLength Source SourcePrefix NextHop Metric RefCnt Use Flags Iface.
    ForEachLine(ipv6Routes, [&](std::string_view line) {
        const auto f = Fields(line);
        std::uint32_t prefix, flags;
        if (f.size() < 10 || f[0].size() != 32 || !ParseHex(f[1], prefix) || !ParseHex(f[8], flags)) return;
        if (AllZeros(f[0]) && prefix == 0) verdict.Add(f[9], flags);
    });
    if (verdict.lan) return Reachability::ReachableViaLocalAreaNetwork;
    if (verdict.carrier) return Reachability::ReachableViaCarrierDataNetwork;
    return Reachability::NotReachable;
}

Reachability DetectReachability() {
    return ReachabilityFromRoutes(ReadFile("/proc/net/route"), ReadFile("/proc/net/ipv6_route"));
}

}  // namespace fps
