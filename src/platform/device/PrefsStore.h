#pragma once
/// The saved-progress store: typed values by key (int, float, string), kept in
/// an SQLite file in the player's data folder and mirrored in memory.
///
/// - One value of one kind per key. Writing another kind under a key replaces
///   the value; reading a key with a kind other than the stored one gives the
///   default. HasKey is presence of any kind.
/// - Reads come from the in-memory copy loaded at open (no SQL on the read path).
/// - Every write is committed before the call returns (write-through). The file
///   runs in WAL mode with synchronous=NORMAL, so a committed write survives a
///   killed process. Automatic checkpoints are off because they stall a frame
///   for 10-16 ms; the engine calls Checkpoint() at scene loads and on quit.
/// - A damaged file is moved aside and the store starts with defaults; a file
///   held by another running copy of the game gives PrefsOpenStatus::Locked.
///   A version-0 file with tables is another program's and counts as damaged.
/// - A file in a folder that refuses writes is read (through a private copy,
///   since SQLite cannot read its log in place) and never written: ReadOnly.
/// - A file that cannot be created (full disk) is tried again at each
///   Checkpoint(); no empty file is left behind meanwhile.
/// - A write that fails (read-only or full disk) is logged once per kind of
///   failure; the value stays readable from memory for the rest of the run and
///   Checkpoint() tries to write it again.
///
/// Threads: main thread only. Nothing here locks; do not share a store across
/// threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fps {

/// Process exit code of the game when another running copy holds the store.
inline constexpr int kExitCodeStoreLocked = 3;

/// How PrefsStore::Open went.
enum class PrefsOpenStatus {
    Opened,      ///< The file opened cleanly (a new file counts).
    Recovered,   ///< The file was damaged: it was moved aside and the store starts with defaults.
    MemoryOnly,  ///< The file cannot be used at all: values last for this run only (an error was logged).
    ReadOnly,    ///< The folder refuses writes: the saved values were read, changes last for this run only.
    Locked,      ///< Another running copy of the game holds the store: no store; the app exits with kExitCodeStoreLocked.
};

/// Test hooks for PrefsStore::Open. The defaults are what the game uses.
struct PrefsOpenOptions {
    /// Opens the file with a read-only connection in a folder that may be
    /// written (a file whose writes are refused); works when running as root.
    bool readOnly = false;
    /// Caps the file at this many pages (of 4096 bytes), as a full disk would.
    std::optional<int> maxPageCount;
};

/// One open store. Not copyable; closing it (destruction) releases the file.
class PrefsStore {
public:
    struct OpenResult {
        PrefsOpenStatus status = PrefsOpenStatus::MemoryOnly;
        /// Null only when status is Locked.
        std::unique_ptr<PrefsStore> store;
        /// Where the damaged file went when status is Recovered; empty otherwise.
        std::filesystem::path movedAside;
    };

    /// Opens (or creates) the store file at `file`, creating its folder when
    /// missing. Takes an exclusive lock on `file` + ".lock" for as long as the
    /// store lives. Never throws; every fault is logged and reflected in status.
    static OpenResult Open(const std::filesystem::path& file, const PrefsOpenOptions& options = {});

    /// A store with no file: values last as long as the object (tests, tools).
    static std::unique_ptr<PrefsStore> OpenInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// The int under `key`, or `defaultValue` when the key is absent or holds another kind.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The float under `key`, or `defaultValue` when absent or of another kind.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string under `key`, or `defaultValue` when absent or of another kind.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Whether `key` holds a value of any kind.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes again the values whose write failed, then folds the write-ahead
    /// log into the main file and restarts the log from its beginning. About 2 ms
    /// with two disk syncs: call it at scene loads and on quit, never every
    /// frame. Returns false when the file could not be brought up to date
    /// (already logged). True for a store with no file.
    bool Checkpoint();

    /// Number of keys held.
    std::size_t Count() const;
    /// Whether writes reach a file (false for OpenInMemory, MemoryOnly and ReadOnly).
    bool HasFile() const;
    /// The file the store was opened on (also when MemoryOnly); empty for OpenInMemory.
    const std::filesystem::path& path() const;

    /// Schema version that this build writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 2;

private:
    struct Impl;
    explicit PrefsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace fps
