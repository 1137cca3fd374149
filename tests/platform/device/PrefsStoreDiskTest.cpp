// The store on disks that really refuse: a folder mounted read-only (or one
// the user may not write) and a disk that is full before any store exists.
// Both need real file systems, not a connection opened read-only or a page
// cap: SQLite behaves differently when the folder itself refuses.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "DeviceTestSupport.h"
#include "platform/device/PrefsStore.h"
#include "platform/engine/Debug.h"

namespace fps {
namespace {

using test::Cat;
using test::FileSize;
using test::ListFolder;
using test::ReadBytes;
using test::ReadOnlyView;
using test::SmallDisk;
using test::TempFolder;

// The player's progress: 20 keys, 2,600 coins among them.
void WriteProgress(PrefsStore& store) {
    for (int i = 0; i < 19; ++i) store.SetInt(Cat("M0levelUnlocked", std::to_string(i)), 1);
    store.SetInt("coins", 2600);
}

struct ReadOnlyCase {
    const char* name;
    /// The last run was killed: its changes are still in the write-ahead log.
    bool killed;
};

class PrefsStoreReadOnlyFolderTest : public ::testing::TestWithParam<ReadOnlyCase> {
protected:
    TempFolder data_;
    TempFolder views_;
};

TEST_P(PrefsStoreReadOnlyFolderTest, LoadsTheProgressSaysOnceAndNeverWritesIt) {
    const std::filesystem::path file = data_.File("prefs.sqlite");
    if (GetParam().killed) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto r = PrefsStore::Open(file);
            WriteProgress(*r.store);
            ::_exit(0);  // no close, no checkpoint: the values live in the log
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_GT(FileSize(Cat(file.string(), "-wal")), 0);
    } else {
        auto r = PrefsStore::Open(file);
        WriteProgress(*r.store);
    }
    const std::string filesBefore = ListFolder(data_.path());
    const std::string bytesBefore = ReadBytes(file) + ReadBytes(Cat(file.string(), "-wal"));

    ReadOnlyView view(data_.path(), views_.File("read-only"));
    if (!view.ok()) GTEST_SKIP() << "no folder that refuses writes here: " << view.why();
    {
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(view.path() / "prefs.sqlite");
        EXPECT_EQ(r.status, PrefsOpenStatus::ReadOnly);
        ASSERT_TRUE(r.store);
        EXPECT_FALSE(r.store->HasFile());
        EXPECT_EQ(r.store->Count(), 20u);
        EXPECT_EQ(r.store->GetInt("coins"), 2600);
        EXPECT_TRUE(r.store->HasKey("M0levelUnlocked18"));
        ASSERT_EQ(log.entries().size(), 1u) << "one message, not one per write";
        EXPECT_TRUE(log.Contains("progress will not be saved")) << log.entries().front().message;

        // Play on: the values change in memory, nothing reaches the disk.
        r.store->SetInt("coins", 4800);
        r.store->DeleteKey("M0levelUnlocked3");
        for (int i = 0; i < 30; ++i) r.store->SetString(Cat("k", std::to_string(i)), "v");
        EXPECT_TRUE(r.store->Checkpoint());
        EXPECT_EQ(r.store->GetInt("coins"), 4800);
        EXPECT_EQ(log.entries().size(), 1u);
    }
    EXPECT_EQ(ListFolder(data_.path()), filesBefore);
    EXPECT_EQ(ReadBytes(file) + ReadBytes(Cat(file.string(), "-wal")), bytesBefore) << "the file was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreReadOnlyFolderTest,
                         ::testing::Values(ReadOnlyCase{"ClosedCleanly", false}, ReadOnlyCase{"LastRunKilled", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStoreFullDiskTest, AStoreThatCannotBeCreatedIsCreatedAtTheFirstCheckpointWithRoom) {
    TempFolder mounts;
    SmallDisk disk(mounts.File("disk"), 256 * 1024);
    if (!disk.ok()) GTEST_SKIP() << "no small disk to fill here: " << disk.why();
    const std::filesystem::path data = mounts.File("disk") / "data";
    std::filesystem::create_directories(data);
    const std::filesystem::path filler = mounts.File("disk") / "filler";
    ASSERT_GT(disk.Fill(filler), 0);
    const std::filesystem::path file = data / "prefs.sqlite";
    {
        Debug::Capture log;
        PrefsStore::OpenResult r = PrefsStore::Open(file);
        EXPECT_EQ(r.status, PrefsOpenStatus::MemoryOnly);
        ASSERT_TRUE(r.store);
        EXPECT_EQ(log.Count(LogType::Error), 1);
        EXPECT_EQ(FileSize(file), -1) << "no empty store file is left: " << ListFolder(data);

        r.store->SetInt("coins", 4800);
        r.store->SetString("DoNotShowAds", "Unlocked");
        EXPECT_FALSE(r.store->Checkpoint()) << "still no room";
        EXPECT_EQ(FileSize(file), -1) << ListFolder(data);
        EXPECT_EQ(log.Count(LogType::Error), 1) << "the retry does not repeat the message";

        std::filesystem::remove(filler);
        EXPECT_TRUE(r.store->Checkpoint());
        EXPECT_TRUE(r.store->HasFile());
        r.store->SetInt("gold", 3);
    }
    PrefsStore::OpenResult r = PrefsStore::Open(file);
    EXPECT_EQ(r.status, PrefsOpenStatus::Opened);
    EXPECT_EQ(r.store->GetInt("coins"), 4800);
    EXPECT_EQ(r.store->GetString("DoNotShowAds"), "Unlocked");
    EXPECT_EQ(r.store->GetInt("gold"), 3);
}

}  // namespace
}  // namespace fps
