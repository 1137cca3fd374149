#pragma once
/// Where the game's data files are: one rule for every loader.
///   1. $FPS_CONTENT_DIR when set and not empty;
///   2. "content" in the working directory when it holds `sub`;
///   3. the content folder of the source tree the game was built from.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

/// The content folder, or its subfolder/file `sub` ("levels", "shakes/weapons.json").
std::filesystem::path ContentPath(std::string_view sub = {});

/// The files of `folder` ending in `extension`, sorted by name; empty (and
/// `ok` false) when the folder cannot be read.
std::vector<std::filesystem::path> ListContentFiles(const std::filesystem::path& folder,
                                                    std::string_view extension, bool* ok = nullptr);

/// The whole file as text (bytes as they are); false when it cannot be read.
bool ReadTextFile(const std::filesystem::path& path, std::string& out);

}  // namespace fps
