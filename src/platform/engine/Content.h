#pragma once
/// Where the game's data files are: one rule for every loader.
///   1. $FPS_CONTENT_DIR when set and not empty;
///   2. "content" in the working directory when it holds `sub`;
///   3. the content folder of the source tree the game was built from.
/// On Android (FPS_ANDROID) the content is packed in the APK's assets: rule 2
/// and 3 become the relative "content" folder that SDL's file access opens there.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

/// Name of the list of every content file (one path relative to the content
/// folder a line), packed with the content where folders cannot be listed.
inline constexpr std::string_view kContentIndexName = "files.txt";

/// The content folder, or its subfolder/file `sub` ("levels", "shakes/weapons.json").
std::filesystem::path ContentPath(std::string_view sub = {});

/// The files of `folder` ending in `extension`, sorted by name; empty (and
/// `ok` false) when the folder cannot be read. On Android the content index
/// says which files there are.
std::vector<std::filesystem::path> ListContentFiles(const std::filesystem::path& folder,
                                                    std::string_view extension, bool* ok = nullptr);

/// The files that `index` (the content index's text) lists directly in
/// `folder` with `extension`, as paths under `contentRoot`, sorted by name.
std::vector<std::filesystem::path> ListIndexedFiles(std::string_view index, const std::filesystem::path& contentRoot,
                                                    const std::filesystem::path& folder, std::string_view extension);

/// The whole file as text (bytes as they are); false when it cannot be read.
/// Every content read goes through here: on Android it reads through SDL.
bool ReadTextFile(const std::filesystem::path& path, std::string& out);

/// The whole file through SDL's file access (SDL_RWops): on Android a
/// relative path names an asset in the APK, elsewhere it is a plain file.
bool ReadFileThroughSdl(const std::filesystem::path& path, std::string& out);

}  // namespace fps
