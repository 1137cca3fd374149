#include "platform/device/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/engine/Debug.h"

namespace fps {

namespace {

// The kind column of the table; the values are part of the file format.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

// Alternative order matches Kind.
using Value = std::variant<int, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Step i upgrades a file from schema version i to i + 1. Every step of an
// upgrade runs in one transaction together with the new user_version, so a
// crash mid-way leaves the file at its old version.
constexpr const char* kMigrations[] = {
    // 0 -> 1: values typed by their SQLite storage class.
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
    // 1 -> 2: SQLite stores a NaN float as NULL, so the storage class cannot
    // carry the kind; keep it in a column of its own. In version 1 a NULL could
    // only have come from a float.
    "CREATE TABLE prefs_v2(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "INSERT INTO prefs_v2(key, kind, value) SELECT key,"
    " CASE typeof(value) WHEN 'integer' THEN 0 WHEN 'real' THEN 1 WHEN 'null' THEN 1 ELSE 2 END,"
    " CASE typeof(value) WHEN 'blob' THEN CAST(value AS TEXT) ELSE value END FROM prefs;"
    "DROP TABLE prefs;"
    "ALTER TABLE prefs_v2 RENAME TO prefs;",
};
static_assert(std::size(kMigrations) == PrefsStore::kSchemaVersion);

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise, so that NaN equals itself and -0 differs from 0.
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

std::string Quoted(const std::filesystem::path& p) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string out = "'";
    out += p.string();
    out += '\'';
    return out;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += suffix;
    return out;
}

std::string TimestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// SQLite's companion files of a database: they belong to it and must move
// with it, or a stale log would be replayed into the next file of that name.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames a damaged store (and its companion files) to
// "<file>.bad-<UTC time>[-n]". Returns the new name; empty on failure.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& problem) {
    const std::string stamp = TimestampNow();
    std::filesystem::path aside;
    for (int n = 0; n < 100; ++n) {
        std::string suffix = ".bad-";
        suffix += stamp;
        if (n > 0) suffix.append("-").append(std::to_string(n));
        aside = WithSuffix(file, suffix);
        std::error_code ec;
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        problem = ec.message();
        return {};
    }
    for (std::string_view companion : kCompanions) {
        const std::filesystem::path from = WithSuffix(file, companion);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(aside, companion), ec);
        if (ec) std::filesystem::remove(from, ec);
    }
    return aside;
}

enum class LockOutcome { Taken, Held, Unavailable };

// An advisory lock beside the store file. flock locks belong to the open file
// description, so a second open (in this process or another) is refused, and
// the kernel drops the lock when the holder dies, however it dies.
LockOutcome TakeLock(const std::filesystem::path& lockFile, int& fd, std::string& problem) {
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return LockOutcome::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockOutcome::Taken;
    const int error = errno;
    ::close(fd);
    fd = -1;
    if (error == EWOULDBLOCK) return LockOutcome::Held;
    problem = std::strerror(error);
    return LockOutcome::Unavailable;
}

// A private folder under the system's temporary folder, removed with its
// files when the object goes.
struct PrivateCopyFolder {
    std::filesystem::path path;
    ~PrivateCopyFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    bool Make(std::string& problem) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "frontline-prefs-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            problem = ec ? ec.message() : std::strerror(errno);
            return false;
        }
        path = pattern;
        return true;
    }
};

enum class DbOutcome { Ok, Damaged, Unusable };

DbOutcome Classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? DbOutcome::Damaged : DbOutcome::Unusable;
}

}  // namespace

struct PrefsStore::Impl {
    std::filesystem::path path;
    ValueMap values;
    sqlite3* db = nullptr;
    int lockFd = -1;

    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* startLog = nullptr;

    // Keys whose file copy is out of date after a failed write: written (or
    // deleted, when no longer in `values`) again by Checkpoint().
    KeySet pending;
    // Primary SQLite result codes already reported since writes last worked.
    std::bitset<256> reported;
    // Result code of the last failed call (Fail), for NotOurFile.
    int lastFailure = SQLITE_OK;
    // The file could not be created (a full disk): Checkpoint() tries again
    // with these options, so progress is saved once there is room.
    bool retryCreate = false;
    PrefsOpenOptions createOptions;

    ~Impl() {
        CloseDatabase();
        if (lockFd >= 0) ::close(lockFd);
    }

    void CloseDatabase() {
        for (sqlite3_stmt** s : {&upsert, &remove, &removeAll, &begin, &commit, &rollback, &startLog}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    DbOutcome Fail(int rc, std::string& problem) {
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        lastFailure = rc;
        return Classify(rc);
    }

    // A file SQLite opens but cannot use as the store (tables that are not
    // the store's, from another program or a hand edit; a file format this
    // SQLite does not support) fails with a plain SQL error. One whose header
    // forbids writing fails with "read-only" although file and folder may be
    // written (`writable`). Nothing in either reads and writes as saved
    // progress, so it counts as damaged and is moved aside, instead of leaving
    // the game with no file to write to.
    DbOutcome NotOurFile(DbOutcome o, bool writable) const {
        if (o != DbOutcome::Unusable) return o;
        const int primary = lastFailure & 0xff;
        return primary == SQLITE_ERROR || (primary == SQLITE_READONLY && writable) ? DbOutcome::Damaged : o;
    }

    DbOutcome Exec(const char* sql, std::string& problem) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? DbOutcome::Ok : Fail(rc, problem);
    }

    // Runs a query whose answer is one row of one column.
    DbOutcome QueryText(const char* sql, std::string& answer, std::string& problem) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(s, 0);
                answer = text ? reinterpret_cast<const char*>(text) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
        return rc == SQLITE_OK || rc == SQLITE_DONE ? DbOutcome::Ok : Fail(rc, problem);
    }

    DbOutcome Prepare(const char* sql, sqlite3_stmt*& s, std::string& problem) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        return rc == SQLITE_OK ? DbOutcome::Ok : Fail(rc, problem);
    }

    DbOutcome Migrate(int from, std::string& problem) {
        DbOutcome o = Exec("BEGIN IMMEDIATE", problem);
        if (o != DbOutcome::Ok) return o;
        for (int v = from; v < kSchemaVersion && o == DbOutcome::Ok; ++v) o = Exec(kMigrations[v], problem);
        if (o == DbOutcome::Ok) {
            const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
            o = Exec(setVersion.c_str(), problem);
        }
        if (o == DbOutcome::Ok) o = Exec("COMMIT", problem);
        if (o != DbOutcome::Ok && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return o;
    }

    DbOutcome Load(std::string& problem) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
        int unknownKinds = 0;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(s);
            if (rc != SQLITE_ROW) break;
            // A zero-length key comes back as a null pointer.
            const void* keyBytes = sqlite3_column_blob(s, 0);
            std::string key = keyBytes ? std::string(static_cast<const char*>(keyBytes),
                                                     static_cast<std::size_t>(sqlite3_column_bytes(s, 0)))
                                       : std::string();
            switch (sqlite3_column_int(s, 1)) {
                case static_cast<int>(Kind::Int): {
                    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                    values.insert_or_assign(std::move(key), static_cast<int>(std::clamp<sqlite3_int64>(
                                                                v, std::numeric_limits<int>::min(),
                                                                std::numeric_limits<int>::max())));
                    break;
                }
                case static_cast<int>(Kind::Float): {
                    const float v = sqlite3_column_type(s, 2) == SQLITE_NULL
                                        ? std::numeric_limits<float>::quiet_NaN()
                                        : static_cast<float>(sqlite3_column_double(s, 2));
                    values.insert_or_assign(std::move(key), v);
                    break;
                }
                case static_cast<int>(Kind::String): {
                    const unsigned char* text = sqlite3_column_text(s, 2);
                    std::string v(text ? reinterpret_cast<const char*>(text) : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
                    values.insert_or_assign(std::move(key), std::move(v));
                    break;
                }
                default:
                    ++unknownKinds;
                    break;
            }
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            values.clear();
            return Fail(rc, problem);
        }
        if (unknownKinds > 0) {
            Debug::LogWarning("Saved progress in " + Quoted(path) + " has " + std::to_string(unknownKinds) +
                              " values of a kind this version of the game does not know; they are ignored.");
        }
        return DbOutcome::Ok;
    }

    // Whether the file can be the game's: a file of another program stays
    // exactly as it was (it is moved aside, never written into).
    DbOutcome CheckOurs(std::string& problem) {
        std::string versionText;
        DbOutcome o = QueryText("PRAGMA user_version", versionText, problem);
        if (o != DbOutcome::Ok) return o;
        if (std::atoi(versionText.c_str()) < 0) {
            // The game never writes a negative version.
            problem = "unknown format version " + versionText;
            return DbOutcome::Damaged;
        }
        if (versionText != "0") return DbOutcome::Ok;
        // The game sets the version in the same transaction as its first
        // table, so a version-0 file with tables (even one named "prefs") is
        // another program's.
        std::string tables;
        o = QueryText("SELECT count(*) FROM sqlite_schema", tables, problem);
        if (o != DbOutcome::Ok || tables == "0") return o;
        problem = "not saved progress of this game (" + tables + " tables of another program, no format version)";
        return DbOutcome::Damaged;
    }

    // Opens `path`, or `copy` when given (a private copy of a file in a folder
    // that refuses writes; messages still name `path`).
    DbOutcome OpenDatabase(const PrefsOpenOptions& options, std::string& problem,
                           const std::filesystem::path& copy = {}) {
        int flags = options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Main thread only, so SQLite's own mutexes would be pure cost.
        flags |= SQLITE_OPEN_NOMUTEX;
        const int rc = sqlite3_open_v2((copy.empty() ? path : copy).c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, problem);
        sqlite3_extended_result_codes(db, 1);
        // A file from elsewhere must not be able to run SQL of its own.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

        // Exclusive locking keeps the WAL index in process memory (no -shm
        // file, no lock calls per transaction); the flock already keeps other
        // copies of the game away. A read-only connection cannot rebuild the
        // index that way, so it keeps the shared-memory index.
        DbOutcome o = DbOutcome::Ok;
        if (sqlite3_db_readonly(db, "main") != 1) o = Exec("PRAGMA locking_mode = EXCLUSIVE", problem);
        // The first statement that reads the file: a file that is not a
        // database fails here. It comes before the log mode, which is
        // written into the file's header.
        if (o == DbOutcome::Ok) o = CheckOurs(problem);
        if (o == DbOutcome::Ok) o = Exec("PRAGMA journal_mode = WAL", problem);
        if (o == DbOutcome::Ok) o = Exec("PRAGMA synchronous = NORMAL", problem);
        if (o == DbOutcome::Ok) o = Exec("PRAGMA wal_autocheckpoint = 0", problem);
        // After a checkpoint the log is written again from its start; keeping
        // up to 1 MiB of it allocated spares the file system from freeing and
        // reallocating those blocks at every scene load.
        if (o == DbOutcome::Ok) o = Exec("PRAGMA journal_size_limit = 1048576", problem);
        if (o == DbOutcome::Ok && options.maxPageCount) {
            const std::string cap = "PRAGMA max_page_count = " + std::to_string(*options.maxPageCount);
            o = Exec(cap.c_str(), problem);
        }
        if (o != DbOutcome::Ok) return o;

        // The full check, not quick_check: the store is a few pages, so it
        // costs well under a millisecond and also checks the key index.
        std::string verdict;
        o = QueryText("PRAGMA integrity_check", verdict, problem);
        if (o != DbOutcome::Ok) return o;
        if (verdict != "ok") {
            // The verdict spans lines; the log keeps one line per message.
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            problem = "integrity check: " + verdict;
            return DbOutcome::Damaged;
        }

        std::string versionText;
        o = QueryText("PRAGMA user_version", versionText, problem);
        if (o != DbOutcome::Ok) return o;
        const int version = std::atoi(versionText.c_str());
        if (version < kSchemaVersion) {
            o = Migrate(version, problem);
            if (o != DbOutcome::Ok) {
                problem = "upgrade from version " + std::to_string(version) + ": " + problem;
                // The file holds progress in an older layout: it stays as it
                // was (not moved aside) for a version that can upgrade it.
                lastFailure = SQLITE_OK;
                return o;
            }
        } else if (version > kSchemaVersion) {
            Debug::LogWarning("Saved progress in " + Quoted(path) + " was written by a newer version of the game (format " +
                              std::to_string(version) + ", this one knows " + std::to_string(kSchemaVersion) +
                              "); reading it as far as it goes.");
        }

        o = Prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                    upsert, problem);
        if (o == DbOutcome::Ok) o = Prepare("DELETE FROM prefs WHERE key = ?1", remove, problem);
        if (o == DbOutcome::Ok) o = Prepare("DELETE FROM prefs", removeAll, problem);
        if (o == DbOutcome::Ok) o = Prepare("BEGIN IMMEDIATE", begin, problem);
        if (o == DbOutcome::Ok) o = Prepare("COMMIT", commit, problem);
        if (o == DbOutcome::Ok) o = Prepare("ROLLBACK", rollback, problem);
        // Rewrites the version the file already has: the cheapest write there is.
        const std::string sameVersion = "PRAGMA user_version = " + std::to_string(std::max(version, kSchemaVersion));
        if (o == DbOutcome::Ok) o = Prepare(sameVersion.c_str(), startLog, problem);
        if (o != DbOutcome::Ok) return o;
        o = Load(problem);
        if (o == DbOutcome::Ok && sqlite3_db_readonly(db, "main") != 1) StartLog();
        return o;
    }

    // The first commit into an empty log writes the log header and syncs it
    // to disk, a stall of 0.2 ms to several ms. Doing that here, at open and
    // after each checkpoint, keeps it off the writes that gameplay makes.
    void StartLog() { Run(startLog, "starting the log", {}); }

    void ReportFailure(int rc, std::string_view action, std::string_view key) {
        const int primary = rc & 0xff;
        if (reported.test(static_cast<std::size_t>(primary))) return;
        reported.set(static_cast<std::size_t>(primary));
        std::string message = "Saved progress could not be written to " + Quoted(path) + ": " + sqlite3_errmsg(db) +
                              " (" + std::string(action);
        if (!key.empty()) message += " \"" + std::string(key) + "\"";
        message += "). The game keeps running; the change lasts until it quits unless a later save succeeds.";
        Debug::LogError(message);
    }

    // Steps a bound statement and resets it. False (already reported) on failure.
    bool Run(sqlite3_stmt* s, std::string_view action, std::string_view key) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) ReportFailure(rc, action, key);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    bool WriteRow(std::string_view key, const Value& v) {
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert, 2, static_cast<int>(v.index()));
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        return Run(upsert, "saving", key);
    }

    bool DeleteRow(std::string_view key) {
        sqlite3_bind_text64(remove, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        return Run(remove, "deleting", key);
    }

    void MarkPending(std::string_view key, bool written) {
        if (written) {
            if (!pending.empty()) {
                if (auto it = pending.find(key); it != pending.end()) pending.erase(it);
            }
        } else if (pending.find(key) == pending.end()) {
            pending.emplace(key);
        }
    }

    void Put(std::string_view key, Value v) {
        auto it = values.find(key);
        if (it != values.end()) {
            // Rewriting the same value is free, unless the file copy is stale.
            if (SameValue(it->second, v) && (pending.empty() || pending.find(key) == pending.end())) return;
            it->second = std::move(v);
        } else {
            it = values.emplace(std::string(key), std::move(v)).first;
        }
        if (!db) return;
        MarkPending(key, WriteRow(it->first, it->second));
    }

    void Delete(std::string_view key) {
        auto it = values.find(key);
        const bool isPending = !pending.empty() && pending.find(key) != pending.end();
        if (it == values.end() && !isPending) return;
        if (it != values.end()) values.erase(it);
        if (!db) return;
        MarkPending(key, DeleteRow(key));
    }

    void Clear() {
        if (values.empty() && pending.empty()) return;
        if (!db) {
            values.clear();
            return;
        }
        std::vector<std::string> keys;
        keys.reserve(values.size());
        for (auto& [key, value] : values) keys.push_back(key);
        values.clear();
        if (Run(removeAll, "clearing", {})) {
            pending.clear();
        } else {
            for (std::string& key : keys) pending.insert(std::move(key));
        }
    }

    bool FlushPending() {
        if (pending.empty()) return true;
        bool ok = Run(begin, "saving", *pending.begin());
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
            auto value = values.find(*it);
            ok = value != values.end() ? WriteRow(*it, value->second) : DeleteRow(*it);
        }
        if (ok) ok = Run(commit, "saving", *pending.begin());
        if (!ok) {
            if (!sqlite3_get_autocommit(db)) {
                sqlite3_step(rollback);
                sqlite3_reset(rollback);
            }
            return false;
        }
        Debug::Log("Saved progress is being written to " + Quoted(path) + " again (" + std::to_string(pending.size()) +
                   " delayed changes saved).");
        pending.clear();
        reported.reset();
        return true;
    }

    // A store file in a folder that refuses writes (a read-only disk or mount, a
    // folder of another user). SQLite cannot read a write-ahead-log file there:
    // it needs to create the log's index beside it. So the file and its log are
    // copied to a private folder, read from there, and the store keeps the values
    // in memory. Nothing is ever written to the original.
    DbOutcome ReadThroughCopy(const PrefsOpenOptions& options, std::string& problem) {
        PrivateCopyFolder copy;
        if (!copy.Make(problem)) {
            problem = "no private folder to read it in: " + problem;
            return DbOutcome::Unusable;
        }
        const std::filesystem::path copied = copy.path / path.filename();
        std::error_code ec;
        std::filesystem::copy_file(path, copied, ec);
        for (std::string_view companion : kCompanions) {
            // The log's index is rebuilt from the log itself.
            if (ec || companion == "-shm") continue;
            const std::filesystem::path from = WithSuffix(path, companion);
            if (std::filesystem::exists(from, ec)) std::filesystem::copy_file(from, WithSuffix(copied, companion), ec);
        }
        if (ec) {
            problem = "it cannot be copied to read it: " + ec.message();
            return DbOutcome::Unusable;
        }
        PrefsOpenOptions readOptions = options;
        readOptions.readOnly = false;
        const DbOutcome outcome = OpenDatabase(readOptions, problem, copied);
        CloseDatabase();
        return outcome;
    }

    // Removes what a failed first open left (an empty file, a log), so no
    // zero-byte store is mistaken for saved progress later.
    void RemoveCreated() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        for (std::string_view companion : kCompanions) std::filesystem::remove(WithSuffix(path, companion), ec);
    }

    // Creates the file again after a failed first open; every value of the
    // run so far is then written to it.
    bool RetryCreate() {
        std::string problem;
        if (OpenDatabase(createOptions, problem) != DbOutcome::Ok) {
            CloseDatabase();
            RemoveCreated();
            return false;
        }
        retryCreate = false;
        for (const auto& [key, value] : values) pending.insert(key);
        return true;
    }

    bool Checkpoint() {
        if (!db && retryCreate && !RetryCreate()) return false;
        if (!db) return true;
        bool ok = FlushPending();
        // The only connection, so a passive checkpoint always completes; the
        // log restarts with the StartLog write below (and is cut back to the
        // size limit there).
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            ReportFailure(rc, "checkpointing", {});
            ok = false;
        } else {
            StartLog();
        }
        return ok;
    }
};

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::make_unique<Impl>()));
}

PrefsStore::OpenResult PrefsStore::Open(const std::filesystem::path& file, const PrefsOpenOptions& options) {
    OpenResult result;
    auto impl = std::make_unique<Impl>();
    impl->path = file;
    const std::string lostChanges = "; changes last until the game quits.";

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        Debug::LogError("Saved progress cannot be kept: the folder " + Quoted(file.parent_path()) +
                        " cannot be created (" + ec.message() + ")" + lostChanges);
        result.status = PrefsOpenStatus::MemoryOnly;
        result.store.reset(new PrefsStore(std::move(impl)));
        return result;
    }

    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // A read-only file system says so even to root; permissions only to others.
    const bool folderWritable = ::access(folder.c_str(), W_OK) == 0;
    const std::string folderProblem = folderWritable ? "" : std::strerror(errno);

    std::string problem;
    const std::filesystem::path lockFile = WithSuffix(file, ".lock");
    switch (TakeLock(lockFile, impl->lockFd, problem)) {
        case LockOutcome::Held:
            Debug::LogError("Another copy of the game is running and holds the saved progress in " + Quoted(file) +
                            "; close it and start again.");
            result.status = PrefsOpenStatus::Locked;
            return result;
        case LockOutcome::Unavailable:
            // Without a lock file (read-only folder) nothing can be written
            // anyway, so two copies cannot harm each other; the folder's own
            // message below says what matters.
            if (folderWritable) {
                Debug::LogWarning("The lock " + Quoted(lockFile) + " cannot be taken (" + problem +
                                  "); opening the saved progress without it.");
            }
            break;
        case LockOutcome::Taken:
            break;
    }

    if (!folderWritable && !options.readOnly) {
        const std::string notSaved = "the game plays with what it holds, but progress will not be saved.";
        if (!std::filesystem::exists(file, ec)) {
            Debug::LogError("Saved progress cannot be kept: the folder " + Quoted(folder) + " refuses writes (" +
                            folderProblem + ")" + lostChanges);
            result.status = PrefsOpenStatus::MemoryOnly;
        } else if (impl->ReadThroughCopy(options, problem) == DbOutcome::Ok) {
            Debug::LogWarning("Saved progress in " + Quoted(file) + " can only be read: the folder refuses writes (" +
                              folderProblem + "); " + notSaved);
            result.status = PrefsOpenStatus::ReadOnly;
        } else {
            impl->values.clear();
            Debug::LogError("Saved progress in " + Quoted(file) + " cannot be used (" + problem +
                            ") and the folder refuses writes (" + folderProblem + ")" + lostChanges);
            result.status = PrefsOpenStatus::MemoryOnly;
        }
        result.store.reset(new PrefsStore(std::move(impl)));
        return result;
    }

    result.status = PrefsOpenStatus::Opened;
    const bool writable = !options.readOnly && ::access(file.c_str(), W_OK) == 0 && folderWritable;
    bool fresh = !std::filesystem::exists(file, ec);
    DbOutcome outcome = impl->NotOurFile(impl->OpenDatabase(options, problem), writable);
    if (outcome == DbOutcome::Damaged) {
        impl->CloseDatabase();
        impl->values.clear();
        std::string moveProblem;
        result.movedAside = MoveAside(file, moveProblem);
        if (result.movedAside.empty()) {
            problem += "; it cannot be moved aside: " + moveProblem;
            outcome = DbOutcome::Unusable;
            fresh = false;
        } else {
            Debug::LogWarning("Saved progress in " + Quoted(file) + " was damaged (" + problem + "); it was moved to " +
                              Quoted(result.movedAside) + " and the game starts with default settings.");
            result.status = PrefsOpenStatus::Recovered;
            fresh = true;
            outcome = impl->OpenDatabase(options, problem);
        }
    }
    if (outcome != DbOutcome::Ok) {
        impl->CloseDatabase();
        impl->values.clear();
        if (fresh && !options.readOnly) {
            // Nothing was there to lose: a full disk, most likely. What the
            // failed attempt made goes, and the next checkpoint tries again.
            impl->RemoveCreated();
            impl->retryCreate = true;
            impl->createOptions = options;
            Debug::LogError("Saved progress cannot be created in " + Quoted(file) + " (" + problem +
                            "); the game keeps it in memory and saves it at the next scene load that finds room.");
        } else {
            Debug::LogError("Saved progress in " + Quoted(file) + " cannot be used (" + problem + ")" + lostChanges);
        }
        result.status = PrefsOpenStatus::MemoryOnly;
    }
    result.store.reset(new PrefsStore(std::move(impl)));
    return result;
}

void PrefsStore::SetInt(std::string_view key, int value) { impl_->Put(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { impl_->Put(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { impl_->Put(key, std::string(value)); }

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = impl_->values.find(key);
    if (it != impl_->values.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }
void PrefsStore::DeleteKey(std::string_view key) { impl_->Delete(key); }
void PrefsStore::DeleteAll() { impl_->Clear(); }
bool PrefsStore::Checkpoint() { return impl_->Checkpoint(); }
std::size_t PrefsStore::Count() const { return impl_->values.size(); }
bool PrefsStore::HasFile() const { return impl_->db != nullptr; }
const std::filesystem::path& PrefsStore::path() const { return impl_->path; }

}  // namespace fps
