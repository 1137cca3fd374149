/*
 * Forwards static calls to one owned store, which store() looks up anew each time, so a newly
 * installed store takes effect with the next call. OpenForPlayer ties the start-up steps together:
 * find the folder, open the file, install the store, hook the checkpoint to quitting.
 */
#include "platform/device/PlayerPrefs.h"

#include "platform/device/Application.h"
#include "platform/device/DataFolder.h"
#include "platform/engine/Debug.h"

namespace fps {

namespace {

struct FacadeState {
    std::unique_ptr<PrefsStore> store;
    Application::QuitHookId quitHook = 0;
};

FacadeState& State() {
    static FacadeState s;
    return s;
}

}  // namespace

PrefsStore& PlayerPrefs::store() {
    FacadeState& s = State();
    if (!s.store) s.store = PrefsStore::OpenInMemory();
    return *s.store;
}

// Replacing the store destroys the old one, so a reference obtained from store() earlier must not
// be used afterwards.
void PlayerPrefs::Install(std::unique_ptr<PrefsStore> store) { State().store = std::move(store); }

void PlayerPrefs::SetInt(std::string_view key, int value) { store().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return store().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return store().GetFloat(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { store().DeleteAll(); }
bool PlayerPrefs::Checkpoint() { return store().Checkpoint(); }

PrefsOpenStatus PlayerPrefs::OpenForPlayer(std::string_view dataDirOption) {
    const std::filesystem::path folder = ResolveDataFolder(dataDirOption);
    PrefsStore::OpenResult opened;
    if (folder.empty()) {
        Debug::LogError("No folder for saved progress was found (no home folder?); progress lasts until the game quits.");
        opened.status = PrefsOpenStatus::MemoryOnly;
        opened.store = PrefsStore::OpenInMemory();
    } else {
        opened = PrefsStore::Open(folder / kPrefsFileName);
        // Returns before Install, so the current store and quit hook stay. A second call for the
        // same file also ends here while the installed store holds its lock.
        if (opened.status == PrefsOpenStatus::Locked) return opened.status;
    }
    Install(std::move(opened.store));
    FacadeState& s = State();
    // Whatever store is installed when the game quits gets checkpointed.
    Application::RemoveQuitHook(s.quitHook);
    // The lambda captures no store and asks for it when it runs. Its id is kept so that a repeated
    // call replaces the hook instead of adding a second one.
    s.quitHook = Application::AddQuitHook([] { PlayerPrefs::Checkpoint(); });
    return opened.status;
}

}  // namespace fps
