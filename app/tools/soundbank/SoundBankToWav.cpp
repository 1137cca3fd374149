// Writes the synthesised sound bank as 16-bit WAV files, one per clip, so a
// person can listen to it (or check it with sox). Prints how long synthesis took.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/SoundBank.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [seed]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const auto seed = argc == 3 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0))
                                : fps::SoundBank::kDefaultSeed;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const fps::SoundBank bank(seed);
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("synthesised %zu clips in %.1f ms\n", bank.clips().size(),
                std::chrono::duration<double, std::milli>(t1 - t0).count());
    int failed = 0;
    for (const fps::AudioClip& clip : bank.clips()) {
        const std::string path = (folder / (clip.name() + ".wav")).string();
        if (!clip.SaveWav(path)) ++failed;
        std::printf("  %-18s %6.3f s\n", clip.name().c_str(), static_cast<double>(clip.length()));
    }
    return failed == 0 ? 0 : 1;
}
