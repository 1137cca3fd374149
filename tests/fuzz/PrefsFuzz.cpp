// Opening a saved-progress file whose bytes are the input: open, read a few
// keys, write one, close, open again. Whatever the file held, the store must
// come up writable (a damaged or foreign file is moved aside) and keep the
// write; the one exception is an older file whose upgrade cannot finish.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/device/PrefsStore.h"

namespace {

// A folder of this process's own, removed when the run ends. In memory
// (/dev/shm) when there is one: the store syncs the disk at every open and
// close, which would otherwise bound the run at a few dozen inputs a second.
std::filesystem::path TempBase() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct TempFolder {
    std::filesystem::path path;
    TempFolder() : path(TempBase() / ("fps-fuzz-prefs-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& Folder() {
    static const TempFolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const std::filesystem::path& folder = Folder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(entry.path(), ec);
    const std::filesystem::path file = folder / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    {
        Debug::Capture log;
        PrefsStore::OpenResult opened = PrefsStore::Open(file);
        fuzz::Require(opened.status != PrefsOpenStatus::Locked && opened.store != nullptr, "no store");
        // One case runs from memory by design: an older file whose upgrade
        // cannot finish is kept as it was for a version that can upgrade it.
        if (opened.status == PrefsOpenStatus::MemoryOnly && log.Contains("upgrade from version")) return 0;
        fuzz::Require(opened.status == PrefsOpenStatus::Opened || opened.status == PrefsOpenStatus::Recovered,
                      "the store did not come up on a file (memory only)");
        PrefsStore& store = *opened.store;
        fuzz::Require(store.HasFile(), "the store has no file to write to");
        (void)store.GetInt("Coins", 0);
        (void)store.GetFloat("musicVolume", 1.0f);
        (void)store.GetString("lastSelectedGameMode");
        (void)store.HasKey("SelectedLevel");
        (void)store.Count();
        store.SetInt("fuzz.written", 7);
        fuzz::Require(store.GetInt("fuzz.written") == 7, "a write does not read back");
    }
    {
        PrefsStore::OpenResult again = PrefsStore::Open(file);
        fuzz::Require(again.status == PrefsOpenStatus::Opened, "the file written last time does not open cleanly");
        fuzz::Require(again.store->GetInt("fuzz.written") == 7, "the write was lost across close and open");
    }
    return 0;
}
