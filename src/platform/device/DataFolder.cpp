#include "platform/device/DataFolder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <SDL_system.h>

#include <cstdlib>

namespace fps {

std::filesystem::path ResolveDataFolder(std::string_view option, std::string_view envValue) {
    if (!option.empty()) return std::filesystem::path(option);
    if (!envValue.empty()) return std::filesystem::path(envValue);
#ifdef __ANDROID__
    // The app's own files folder: private to the game, kept across updates.
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) return std::filesystem::path(internal);
    return {};
#endif
    // Needs no SDL_Init: it only reads the environment and makes the folder.
    char* pref = SDL_GetPrefPath("Frontline", "Frontline");
    if (!pref) return {};
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

std::filesystem::path ResolveDataFolder(std::string_view option) {
    const char* env = std::getenv(kDataDirEnvVar);
    // A string_view must not be built from null, so an unset variable counts as an empty one.
    return ResolveDataFolder(option, env ? std::string_view(env) : std::string_view());
}

}  // namespace fps
