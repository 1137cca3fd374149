#pragma once
/// Where the player's data lives: the --data-dir option, else the
/// FRONTLINE_DATA_DIR environment variable, else SDL's per-user preference
/// folder ($XDG_DATA_HOME or ~/.local/share, then Frontline/Frontline); on
/// Android the app's files folder (SDL_AndroidGetInternalStoragePath).

#include <filesystem>
#include <string_view>

namespace fps {

/// File name of the saved-progress store inside the data folder.
inline constexpr std::string_view kPrefsFileName = "prefs.sqlite";
/// Environment variable that names the data folder.
inline constexpr const char* kDataDirEnvVar = "FRONTLINE_DATA_DIR";

/// The data folder: `option` when non-empty, else `envValue` when non-empty,
/// else SDL's preference folder for the game (SDL creates it). Empty when none
/// can be found (no home folder); the caller then keeps progress in memory.
std::filesystem::path ResolveDataFolder(std::string_view option, std::string_view envValue);

/// Same, with `envValue` read from FRONTLINE_DATA_DIR.
std::filesystem::path ResolveDataFolder(std::string_view option);

}  // namespace fps
