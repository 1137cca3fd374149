#pragma once
/// Game-wide access to the saved-progress store, as the game's code expects
/// it: static calls that forward to the store the app installed at start-up,
/// or to an in-memory store when none was installed (tests, tools). The rules
/// of the values are those of PrefsStore.
///
/// Threads: main thread only, like the store behind it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/device/PrefsStore.h"

namespace fps {

class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    /// `defaultValue` when the key is absent or holds another kind.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// Presence of a value of any kind.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// PrefsStore::Checkpoint of the store in use: at scene loads and on quit.
    static bool Checkpoint();

    /// Makes `store` the one every call goes to, taking ownership; the previous
    /// one is closed. Null goes back to a fresh in-memory store.
    static void Install(std::unique_ptr<PrefsStore> store);
    /// The store in use: the installed one, else an in-memory one made on first use.
    static PrefsStore& store();

    /// Start-up in one call: resolves the data folder (`dataDirOption`, then
    /// FRONTLINE_DATA_DIR, then SDL's folder), opens the store file there,
    /// installs it and adds an Application quit hook that checkpoints it.
    /// Locked: nothing changes and the app exits with kExitCodeStoreLocked.
    /// With no data folder at all, an in-memory store is installed and the
    /// result is MemoryOnly.
    static PrefsOpenStatus OpenForPlayer(std::string_view dataDirOption);
};

}  // namespace fps
