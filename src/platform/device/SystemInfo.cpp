/*
 * Reports physical memory in whole megabytes. systemMemorySize returns the override when one is
 * set; otherwise it measures once, from /proc/meminfo or, if that cannot be parsed, from sysconf,
 * and keeps the result. Both values sit in one static state without a lock.
 */
#include "platform/device/SystemInfo.h"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace fps {

namespace {

struct MemoryState {
    std::optional<int> override;
    std::optional<int> measured;
};

MemoryState& State() {
    static MemoryState s;
    return s;
}

int ToMegabytes(std::uint64_t bytes) {
    const std::uint64_t mb = bytes / (1024u * 1024u);
    return mb > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(mb);
}

int Measure() {
    std::ifstream in("/proc/meminfo");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto mb = SystemInfo::ParseMemTotal(text)) return *mb;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 on failure, which the unsigned casts below would turn into a huge number.
    // The 0 returned here is cached like a real size.
    if (pages <= 0 || pageSize <= 0) return 0;
    return ToMegabytes(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

}  // namespace

std::optional<int> SystemInfo::ParseMemTotal(std::string_view meminfo) {
    constexpr std::string_view kLabel = "MemTotal:";
    std::size_t at = 0;
    while (true) {
        at = meminfo.find(kLabel, at);
        if (at == std::string_view::npos) return std::nullopt;
        // The label counts only at the start of a line; a match further in is stepped over.
        if (at == 0 || meminfo[at - 1] == '\n') break;
        at += kLabel.size();
    }
    std::string_view rest = meminfo.substr(at + kLabel.size());
    rest = rest.substr(0, rest.find('\n'));
    const std::size_t digits = rest.find_first_not_of(" \t");
    if (digits == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(digits);
    std::uint64_t kilobytes = 0;
    // from_chars skips no leading blanks, hence the trim above; a number too big for 64 bits comes
    // back as an error.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    if (error != std::errc()) return std::nullopt;
    // The kernel always writes "kB" (meaning KiB).
    std::string_view unit(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
    const std::size_t unitStart = unit.find_first_not_of(" \t");
    if (unitStart == std::string_view::npos || unit.substr(unitStart, 2) != "kB") return std::nullopt;
    if (kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024u) return std::nullopt;
    // "16384256 kB" gives 16000: the division by 1048576 drops the remaining quarter megabyte.
    return ToMegabytes(kilobytes * 1024u);
}

int SystemInfo::systemMemorySize() {
    MemoryState& s = State();
    if (s.override) return *s.override;
    if (!s.measured) s.measured = Measure();
    return *s.measured;
}

// Passing nullopt brings back the measured size, which an override leaves untouched.
void SystemInfo::SetSystemMemorySizeOverride(std::optional<int> megabytes) { State().override = megabytes; }

}  // namespace fps
