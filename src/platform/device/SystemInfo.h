#pragma once
/// Facts about the device the game runs on.
///
/// Threads: main thread only.

#include <optional>
#include <string_view>

namespace fps {

class SystemInfo {
public:
    /// Physical memory in megabytes (MiB, rounded down): MemTotal of
    /// /proc/meminfo, else the page count from sysconf; 0 when neither is
    /// known. Measured once, then cached. The override wins when set.
    static int systemMemorySize();
    /// Replaces the measured size (megabytes, tests); nullopt goes back to the OS figure.
    static void SetSystemMemorySizeOverride(std::optional<int> megabytes);

    /// MemTotal of a /proc/meminfo text, in megabytes; nullopt when the line
    /// is missing or malformed.
    static std::optional<int> ParseMemTotal(std::string_view meminfo);
};

}  // namespace fps
