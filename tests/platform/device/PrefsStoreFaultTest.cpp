// The store against bad files and bad disks: damaged files, a file held by
// another copy of the game, read-only and full disks, old and new formats.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>

#include "DeviceTestSupport.h"
#include "platform/device/PrefsStore.h"
#include "platform/engine/Debug.h"

namespace fps {
namespace {

using test::Cat;
using test::ExecSql;
using test::FileSize;
using test::QuerySql;
using test::RandomBytes;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Damage offsets and the page cap below are computed from this size, so it must equal the page
// size of the files the store creates. If the two differed, OverwritePage would straddle pages and
// maxPageCount would not match the file's present size.
constexpr std::int64_t kPage = 4096;

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// folder. No store file exists until the test creates one through PrefsStore::Open, ExecSql or
// MakeFilledStore.
class PrefsStoreFaultTest : public ::testing::Test {
protected:
    // A closed store of several pages: 300 keys of 200 characters each.
    void MakeFilledStore() {
        // The result owns the store, so the store closes when this function returns. The damage
        // cases rely on that, because they rewrite the file directly and then open it again.
        auto r = PrefsStore::Open(file_);
        ASSERT_EQ(r.status, PrefsOpenStatus::Opened);
        // 300 values of 200 characters are 60,000 bytes, more than 14 pages of 4,096. That leaves
        // page 2, the last page and the halfway point as different places to damage.
        for (int i = 0; i < 300; ++i) r.store->SetString(Cat("key", std::to_string(i)), std::string(200, 'a' + i % 26));
        r.store->SetInt("coins", 99);
    }

    // Must stay declared before file_, whose initializer calls dir_.File(); members are
    // initialized in declaration order.
    TempFolder dir_;
    std::filesystem::path file_ = dir_.File("prefs.sqlite");
};

struct DamageCase {
    const char* name;
    // Runs on a closed store file, between MakeFilledStore and the Open under test. It may replace
    // the bytes or change the database through SQL.
    std::function<void(const std::filesystem::path&)> damage;
};

// Only shortens: substr with a size beyond the end keeps the whole content. The half-file case
// rounds down to whole pages, so 21 pages (86,016 bytes) give 43,008 / 4,096 = 10 pages, or 40,960
// bytes.
void Truncate(const std::filesystem::path& file, std::int64_t size) {
    WriteBytes(file, ReadBytes(file).substr(0, static_cast<std::size_t>(size)));
}

// Pages count from 1, as SQLite numbers them: page 2 starts at byte 4,096, and page FileSize /
// kPage is the last one. The replacement has the same length, so the file size stays the same and
// only the content is wrong. The seed makes each run produce the same damage.
void OverwritePage(const std::filesystem::path& file, std::int64_t page, std::uint32_t seed) {
    std::string bytes = ReadBytes(file);
    bytes.replace(static_cast<std::size_t>((page - 1) * kPage), kPage, RandomBytes(kPage, seed));
    WriteBytes(file, bytes);
}

TEST_F(PrefsStoreFaultTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The cases go from files that are not databases at all to sound databases with the wrong
    // content. SQLite's header is 100 bytes long, so a cut at 10 lands inside it and a cut at 100
    // leaves the header with nothing behind it.
    const DamageCase cases[] = {
        {"garbage", [](const auto& f) { WriteBytes(f, RandomBytes(8192, 1)); }},
        {"text", [](const auto& f) { WriteBytes(f, "coins=30\nsfx=0.5\n"); }},
        {"truncated inside the header", [](const auto& f) { Truncate(f, 10); }},
        {"truncated after the header", [](const auto& f) { Truncate(f, 100); }},
        {"truncated to half", [](const auto& f) { Truncate(f, FileSize(f) / 2 / kPage * kPage); }},
        {"table root page corrupt", [](const auto& f) { OverwritePage(f, 2, 2); }},
        {"last page corrupt", [](const auto& f) { OverwritePage(f, FileSize(f) / kPage, 3); }},
        // Sound databases that are not saved progress: the game never writes
        // a negative version, and a file without the store's table (another
        // program's, a hand edit) has nothing to read or write.
        {"negative version", [](const auto& f) { ASSERT_TRUE(ExecSql(f, "PRAGMA user_version = -3")); }},
        {"tables of another program",
         [](const auto& f) { ASSERT_TRUE(ExecSql(f, "DROP TABLE prefs; CREATE TABLE notes(text TEXT)")); }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's fresh store and its moved-aside file, so each case begins
        // with only what MakeFilledStore writes.
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directories(dir_.path());
        MakeFilledStore();
        // FileSize gives -1 for a missing file. With a log still present, the main file alone
        // would not hold the whole store, and damaging it would test something else.
        ASSERT_EQ(FileSize(dir_.File("prefs.sqlite-wal")), -1) << "closing folds the log into the file";
        c.damage(file_);
        // Taken after the damage and before Open, so the later comparison shows that recovery
        // moved the file without altering it.
        const std::string damaged = ReadBytes(file_);

        // Created inside the loop and after the setup, so the message counts below cover this
        // case's opens only.
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(file_);
        ASSERT_EQ(r.status, PrefsOpenStatus::Recovered);
        ASSERT_TRUE(r.store && r.store->HasFile());
        EXPECT_EQ(r.store->Count(), 0u);
        EXPECT_FALSE(r.store->HasKey("coins"));

        // Moved next to the store, named with the time, bytes untouched.
        EXPECT_EQ(r.movedAside.parent_path(), file_.parent_path());
        // rfind with start position 0 can match only at the beginning, so this is a prefix test;
        // the rest of the name varies from run to run.
        EXPECT_EQ(r.movedAside.filename().string().rfind("prefs.sqlite.bad-", 0), 0u) << r.movedAside;
        EXPECT_EQ(ReadBytes(r.movedAside), damaged);
        ASSERT_EQ(log.Count(LogType::Warning), 1);
        const std::string warning = log.entries().front().message;
        EXPECT_NE(warning.find(file_.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(r.movedAside.string()), std::string::npos) << warning;

        // The fresh file works and is a healthy database.
        r.store->SetInt("coins", 5);
        // The store has to be closed first: while it is held, the second Open below would return
        // Locked.
        r.store.reset();
        EXPECT_EQ(QuerySql(file_, "PRAGMA integrity_check"), "ok");
        PrefsStore::OpenResult again = PrefsStore::Open(file_);
        EXPECT_EQ(again.status, PrefsOpenStatus::Opened);
        EXPECT_EQ(again.store->GetInt("coins"), 5);
    }
}

// A locked file gives a null store, not a memory-only one, unlike the unusable-path and
// failed-upgrade cases. Callers must check the status or the pointer before using the store.
TEST_F(PrefsStoreFaultTest, SecondOpenInTheSameProcessIsLocked) {
    auto first = PrefsStore::Open(file_);
    ASSERT_EQ(first.status, PrefsOpenStatus::Opened);
    first.store->SetInt("coins", 1);
    {
        Debug::Capture log;
        PrefsStore::OpenResult second = PrefsStore::Open(file_);
        EXPECT_EQ(second.status, PrefsOpenStatus::Locked);
        EXPECT_EQ(second.store, nullptr);
        EXPECT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.Count(LogType::Error), 1);
        EXPECT_TRUE(log.Contains(file_.string()));
    }
    // The holder is unharmed.
    first.store->SetInt("coins", 2);
    EXPECT_EQ(first.store->GetInt("coins"), 2);
    first.store.reset();
    // The temporary result lives until the end of the full expression, so the store is still open
    // while GetInt reads from it.
    EXPECT_EQ(PrefsStore::Open(file_).store->GetInt("coins"), 2);
}

// Another running copy of the game: a child process that opens the store and
// waits. Once it has exited, the lock is free again.
TEST_F(PrefsStoreFaultTest, StoreHeldByAnotherProcessIsLockedUntilItExits) {
    // Two pipes order the processes: the child sends one byte on ready once it has tried to open
    // the store, and the parent closes release to let it finish.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child must drop its own copy of the write end. A pipe reports end of file only when
        // every write end is closed, so otherwise the read loop below would never finish.
        close(release[1]);
        auto r = PrefsStore::Open(file_);
        r.store->SetInt("written by the other copy", 1);
        const char ok = r.status == PrefsOpenStatus::Opened ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        char c;
        // Nothing is ever sent on this pipe; read blocks until the parent closes its end and then
        // returns 0.
        while (read(release[0], &c, 1) > 0) {
        }
        // _exit runs no destructors, so the store is closed by hand. Skipping them is needed too:
        // the child has a copy of dir_, whose destructor would delete the folder the parent is
        // still using.
        r.store.reset();
        _exit(0);
    }
    // With this end closed in the parent, a child that dies before reporting makes the read below
    // return 0 instead of blocking forever.
    close(ready[1]);
    close(release[0]);
    char ok = 0;
    // Waits until the child has opened the store; without it the parent could open the file first
    // and take the lock itself.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    {
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(file_);
        EXPECT_EQ(r.status, PrefsOpenStatus::Locked);
        EXPECT_EQ(r.store, nullptr);
        EXPECT_EQ(log.Count(LogType::Error), 1);
        EXPECT_EQ(log.entries().size(), 1u);
    }
    EXPECT_EQ(kExitCodeStoreLocked, 3);

    close(release[1]);
    int status = 0;
    // Waiting for the exit, not just closing the pipe, ensures the child has let go of the store
    // before the file is opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);

    PrefsStore::OpenResult r = PrefsStore::Open(file_);
    EXPECT_EQ(r.status, PrefsOpenStatus::Opened);
    EXPECT_EQ(r.store->GetInt("written by the other copy"), 1);
}

// Tests run as root, where permissions do not stop writes, so the read-only
// disk is the file opened read-only.
TEST_F(PrefsStoreFaultTest, ReadOnlyFileKeepsValuesInMemoryAndReportsOnce) {
    {
        auto r = PrefsStore::Open(file_);
        r.store->SetInt("coins", 10);
        r.store->SetFloat("sfx", 0.5f);
    }
    {
        Debug::Capture log;
        PrefsOpenOptions options;
        // This option gives status Opened and a silent open, not the ReadOnly status of a folder
        // that refuses writes. The problem is reported only when the first write fails.
        options.readOnly = true;
        PrefsStore::OpenResult r = PrefsStore::Open(file_, options);
        ASSERT_EQ(r.status, PrefsOpenStatus::Opened);
        EXPECT_EQ(log.entries().size(), 0u);
        EXPECT_EQ(r.store->GetInt("coins"), 10);

        // 100 failing writes here and three more changes after the loop must together log a single
        // error.
        for (int i = 0; i < 50; ++i) {
            r.store->SetInt("coins", 100 + i);
            r.store->SetString(Cat("name", std::to_string(i)), "x");
        }
        r.store->DeleteKey("sfx");
        r.store->DeleteAll();
        r.store->SetInt("coins", 7);
        // False because the changes made above exist only in memory.
        EXPECT_FALSE(r.store->Checkpoint());

        EXPECT_EQ(r.store->GetInt("coins"), 7);
        EXPECT_FALSE(r.store->HasKey("sfx"));
        ASSERT_EQ(log.Count(LogType::Error), 1);
        EXPECT_EQ(log.entries().size(), 1u);
        EXPECT_TRUE(log.Contains("readonly")) << log.entries().front().message;
        EXPECT_TRUE(log.Contains(file_.string()));
    }
    // Nothing reached the file.
    PrefsStore::OpenResult r = PrefsStore::Open(file_);
    EXPECT_EQ(r.store->GetInt("coins"), 10);
    EXPECT_EQ(r.store->GetFloat("sfx"), 0.5f);
    EXPECT_EQ(r.store->Count(), 2u);
}

// A full disk is the file capped at its present size. Failed writes stay in
// memory; once space is free again, Checkpoint writes them.
TEST_F(PrefsStoreFaultTest, FullDiskKeepsValuesInMemoryAndCheckpointWritesThemLater) {
    {
        auto r = PrefsStore::Open(file_);
        // The 64 KiB value makes the file large, so that deleting it later frees room inside the
        // file without raising the page cap.
        r.store->SetString("filler", std::string(64 * 1024, 'f'));
        r.store->SetInt("coins", 1);
    }
    // Measured after the store has closed, when the log is folded in and the file has its final
    // size. Capping at this count leaves no room to grow.
    const int pages = static_cast<int>(FileSize(file_) / kPage);
    {
        Debug::Capture log;
        PrefsOpenOptions options;
        options.maxPageCount = pages;
        PrefsStore::OpenResult r = PrefsStore::Open(file_, options);
        ASSERT_EQ(r.status, PrefsOpenStatus::Opened);
        PrefsStore& store = *r.store;

        store.SetString("big", std::string(32 * 1024, 'b'));
        store.SetString("bigger", std::string(16 * 1024, 'c'));
        // Each pass replaces the value with one a byte longer; the last, i = 19, leaves 32,768 +
        // 19 = 32,787 bytes. That size, checked here and after reopening, proves the newest value
        // is kept and not the first one that failed.
        for (int i = 0; i < 20; ++i) store.SetString("big", std::string(32 * 1024 + i, 'b'));
        EXPECT_EQ(store.GetString("big").size(), 32u * 1024 + 19);
        EXPECT_EQ(store.GetString("bigger").size(), 16u * 1024);
        ASSERT_EQ(log.Count(LogType::Error), 1);
        EXPECT_TRUE(log.Contains("full")) << log.entries().front().message;
        // Small changes still fit in the pages the file has.
        store.SetInt("coins", 2);
        EXPECT_EQ(log.Count(LogType::Error), 1);

        // Frees the pages of 65,536 bytes of filler, while the two waiting values need 32,787 +
        // 16,384 = 49,171, so Checkpoint can write both under the same cap.
        store.DeleteKey("filler");
        EXPECT_TRUE(store.Checkpoint());
        // The recovery is announced too, but not as an error, so the error count stays at 1.
        EXPECT_TRUE(log.Contains("again"));
        EXPECT_EQ(log.Count(LogType::Error), 1);
    }
    PrefsStore::OpenResult r = PrefsStore::Open(file_);
    EXPECT_EQ(r.store->GetString("big").size(), 32u * 1024 + 19);
    EXPECT_EQ(r.store->GetString("bigger").size(), 16u * 1024);
    EXPECT_EQ(r.store->GetInt("coins"), 2);
    EXPECT_FALSE(r.store->HasKey("filler"));
}

// Version 1 typed values by their storage class (a NaN float was NULL).
constexpr const char* kVersion1File =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "INSERT INTO prefs VALUES('coins', 120), ('sfx', 0.5), ('DoNotShowAds', 'Unlocked'), ('nan', NULL);"
    "PRAGMA user_version = 1;";

TEST_F(PrefsStoreFaultTest, VersionOneFileIsUpgradedKeepingEveryValueAndKind) {
    ASSERT_TRUE(ExecSql(file_, kVersion1File));
    {
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(file_);
        ASSERT_EQ(r.status, PrefsOpenStatus::Opened);
        EXPECT_EQ(log.entries().size(), 0u);
        EXPECT_EQ(r.store->GetInt("coins"), 120);
        // Getting the default back shows that the upgraded value is still an integer: a getter of
        // another kind does not convert it.
        EXPECT_EQ(r.store->GetFloat("coins", -1.0f), -1.0f);
        EXPECT_EQ(r.store->GetFloat("sfx"), 0.5f);
        EXPECT_EQ(r.store->GetString("DoNotShowAds"), "Unlocked");
        EXPECT_TRUE(std::isnan(r.store->GetFloat("nan")));
        r.store->SetInt("gold", 3);
    }
    EXPECT_EQ(QuerySql(file_, "PRAGMA user_version"), std::to_string(PrefsStore::kSchemaVersion));
    // Reads the column directly, since the getters alone would not show how the upgrade recorded
    // the kind of a float.
    EXPECT_EQ(QuerySql(file_, "SELECT kind FROM prefs WHERE key = 'sfx'"), "1");
    PrefsStore::OpenResult r = PrefsStore::Open(file_);
    EXPECT_EQ(r.store->GetInt("coins"), 120);
    EXPECT_EQ(r.store->GetInt("gold"), 3);
}

// An upgrade that cannot finish changes nothing: the steps and the new version
// commit together or not at all.
TEST_F(PrefsStoreFaultTest, FailedUpgradeLeavesTheFileAsItWas) {
    // The extra prefs_v2 table is the only difference from the file that upgrades in the test
    // above, so it is what makes the upgrade fail.
    ASSERT_TRUE(ExecSql(file_, std::string(kVersion1File) + "CREATE TABLE prefs_v2(x);"));
    const std::string before = ReadBytes(file_);
    {
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(file_);
        EXPECT_EQ(r.status, PrefsOpenStatus::MemoryOnly);
        ASSERT_TRUE(r.store);
        EXPECT_FALSE(r.store->HasFile());
        EXPECT_EQ(log.Count(LogType::Error), 1);
        EXPECT_TRUE(log.Contains("upgrade from version 1"));
        // Still a working store for this run.
        r.store->SetInt("coins", 1);
        EXPECT_EQ(r.store->GetInt("coins"), 1);
    }
    // Asked through a separate connection after the store has closed, so the answers come from the
    // file and not from values held in memory.
    EXPECT_EQ(QuerySql(file_, "PRAGMA user_version"), "1");
    EXPECT_EQ(QuerySql(file_, "SELECT value FROM prefs WHERE key = 'coins'"), "120");
    EXPECT_EQ(ReadBytes(file_).size(), before.size());
}

struct ForeignCase {
    const char* name;
    const char* sql;
    /// A query whose answer shows the other program's data is intact.
    const char* check;
    const char* answer;
};

// Version 0 is a new file to the game, but one with tables belongs to
// another program: moved aside whole, never upgraded or written into.
TEST_F(PrefsStoreFaultTest, AnotherProgramsDatabaseAtVersionZeroIsMovedAsideUntouched) {
    // The first case has a table with the store's own name but other columns, so finding a table
    // called prefs is not enough to accept a file.
    const ForeignCase cases[] = {
        {"its own prefs table", "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('theme', 'dark');",
         "SELECT value FROM prefs WHERE name = 'theme'", "dark"},
        {"unrelated tables", "CREATE TABLE users(id INTEGER, login TEXT); INSERT INTO users VALUES(1, 'ann');",
         "SELECT login FROM users", "ann"},
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the store left by the previous case, so the SQL builds a database that holds
        // only the other program's tables.
        std::filesystem::remove(file_);
        ASSERT_TRUE(ExecSql(file_, c.sql));
        const std::string before = ReadBytes(file_);
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(file_);
        EXPECT_EQ(r.status, PrefsOpenStatus::Recovered);
        ASSERT_FALSE(r.movedAside.empty());
        EXPECT_TRUE(r.store->HasFile());
        EXPECT_EQ(r.store->Count(), 0u);
        r.store->SetInt("coins", 5);
        r.store.reset();
        // Compared before QuerySql opens the moved file, so the check sees the bytes exactly as
        // the store left them.
        EXPECT_EQ(ReadBytes(r.movedAside), before) << "the other program's file was written";
        EXPECT_EQ(QuerySql(r.movedAside, c.check), c.answer);
        EXPECT_EQ(QuerySql(r.movedAside, "PRAGMA user_version"), "0");
        EXPECT_EQ(QuerySql(file_, "SELECT value FROM prefs WHERE key = 'coins'"), "5");
        EXPECT_TRUE(log.Contains("another program")) << (log.entries().empty() ? "" : log.entries().front().message);
        std::filesystem::remove(r.movedAside);
    }
}

TEST_F(PrefsStoreFaultTest, FileFromANewerVersionIsReadWithAWarning) {
    {
        auto r = PrefsStore::Open(file_);
        r.store->SetInt("coins", 4);
    }
    ASSERT_TRUE(ExecSql(file_, "PRAGMA user_version = 9;"));
    Debug::Capture log;
    PrefsStore::OpenResult r = PrefsStore::Open(file_);
    EXPECT_EQ(r.status, PrefsOpenStatus::Opened);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("newer version"));
    EXPECT_EQ(r.store->GetInt("coins"), 4);
    // Closes the store before asking for the version, which must still be 9: opening and closing a
    // newer file must not stamp it with this version's number.
    r.store.reset();
    EXPECT_EQ(QuerySql(file_, "PRAGMA user_version"), "9");
}

TEST_F(PrefsStoreFaultTest, UnusablePathGivesAMemoryOnlyStore) {
    std::filesystem::create_directories(dir_.File("a-folder"));
    WriteBytes(dir_.File("a-file"), "x");
    // Two ways to fail: the path is itself a folder, or one of its parents is a regular file, so
    // the folder for the store cannot be created.
    const std::filesystem::path paths[] = {dir_.File("a-folder"), dir_.File("a-file") / "sub" / "prefs.sqlite"};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(path);
        EXPECT_EQ(r.status, PrefsOpenStatus::MemoryOnly);
        ASSERT_TRUE(r.store);
        EXPECT_FALSE(r.store->HasFile());
        EXPECT_EQ(log.Count(LogType::Error), 1);
        r.store->SetString("DoNotShowAds", "Unlocked");
        EXPECT_EQ(r.store->GetString("DoNotShowAds"), "Unlocked");
        // True here does not mean the values are on disk; HasFile is what tells a memory-only
        // store apart.
        EXPECT_TRUE(r.store->Checkpoint());
    }
}

}  // namespace
}  // namespace fps
