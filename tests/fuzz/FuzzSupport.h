#pragma once
/// Shared pieces of the fuzz targets: the input as text, a quiet log, and a
/// check that stops the run (so libFuzzer keeps the input) when a loader
/// breaks its contract without crashing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/Debug.h"

namespace fps::fuzz {

/// The fuzzer's bytes as text (any bytes, NULs included).
inline std::string AsText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Loaders log every problem; echoing them to stderr would slow the run and
/// bury a crash report. Call once per input (cheap). FPS_FUZZ_ECHO=1 keeps
/// the log on, to see what a loader said about one input.
inline void QuietLog() {
    static const bool once = [] {
        const char* echo = std::getenv("FPS_FUZZ_ECHO");
        Debug::SetEcho(echo != nullptr && std::string_view(echo) == "1");
        return true;
    }();
    (void)once;
}

/// Aborts with `what` when `ok` is false: a broken contract is a finding.
inline void Require(bool ok, std::string_view what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: contract broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

/// A load message must read "<file>: <field>: <problem>". The field may be
/// empty: a JSON key can be the empty string, and the message names it as is.
inline void RequireMessage(std::string_view message, std::string_view file) {
    const std::string prefix = std::string(file) + ": ";
    Require(message.substr(0, prefix.size()) == prefix, std::string("message does not start with the file: ") +
                                                            std::string(message));
    const std::string_view rest = message.substr(prefix.size());
    const std::size_t colon = rest.find(": ");
    Require(colon != std::string_view::npos && colon + 2 < rest.size(),
            std::string("message has no field and problem: ") + std::string(message));
}

}  // namespace fps::fuzz
