#pragma once
/// The level files of every mode, read from one content folder and kept
/// after the first read (a Gameplay scene load builds every level of every
/// mode, so the files are read once per run, not once per match).

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/LevelFile.h"

namespace fps {

class LevelLibrary {
public:
    /// `knownTemplates`: the enemy template names the game can build; a level
    /// naming another one is a bad file.
    LevelLibrary(std::filesystem::path contentDir, std::vector<std::string> knownTemplates);

    const std::filesystem::path& contentDir() const { return contentDir_; }

    /// The level `level` (0..9) of `mode`, read on first use. Out-of-range
    /// numbers give a result with an error.
    const LevelLoadResult& Get(GameMode mode, int level);
    /// True the first time it is asked for a level: a bad level's message
    /// goes to the log once a run, not at every scene load that builds it.
    bool FirstReport(GameMode mode, int level);
    /// Reads every level of every mode; returns the messages of the bad ones.
    std::vector<std::string> ValidateAll();

private:
    std::filesystem::path contentDir_;
    std::vector<std::string> knownTemplates_;
    std::array<std::array<LevelLoadResult, kLevelsPerMode>, kModeCount> cache_;
    std::array<std::array<bool, kLevelsPerMode>, kModeCount> loaded_{};
    std::array<std::array<bool, kLevelsPerMode>, kModeCount> reported_{};
    LevelLoadResult outOfRange_;
};

/// Where the game's content is: $FPS_CONTENT_DIR when set, else ./content
/// when it holds levels, else the source tree's content folder.
std::filesystem::path DefaultContentDir();

}  // namespace fps
