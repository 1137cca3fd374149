// Values in the store: kinds, defaults, deletion and what survives a reopen.

#include "platform/device/PrefsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "DeviceTestSupport.h"
#include "platform/engine/Debug.h"

namespace fps {
namespace {

using test::Cat;
using test::FileSize;
using test::TempFolder;

using Sample = std::variant<int, float, std::string>;

// Picks the setter from the alternative the variant holds, so one table of cases can mix kinds.
void Write(PrefsStore& store, std::string_view key, const Sample& v) {
    if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(v));
}

// Compares representations because == is wrong at both ends here: it calls 0.0f and -0.0f equal,
// though their bits are 0 and 0x80000000, and it calls a NaN different from itself.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Reads `key` with every kind: the stored kind must give `expected`, the two
// others their defaults (sentinels that no case stores).
void ExpectHolds(const PrefsStore& store, std::string_view key, const Sample& expected, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(store.HasKey(key));
    // All three reads are made whatever the kind, so a value that also answers to a second kind is
    // caught.
    const int i = store.GetInt(key, -777);
    const float f = store.GetFloat(key, -777.0f);
    const std::string s = store.GetString(key, "<default>");
    // The index follows the order of the alternatives in Sample (int, float, string); changing
    // that order means changing these cases.
    switch (expected.index()) {
        case 0:
            EXPECT_EQ(i, std::get<int>(expected));
            EXPECT_EQ(f, -777.0f);
            EXPECT_EQ(s, "<default>");
            break;
        case 1:
            EXPECT_EQ(i, -777);
            EXPECT_TRUE(SameBits(f, std::get<float>(expected))) << f << " vs " << std::get<float>(expected);
            EXPECT_EQ(s, "<default>");
            break;
        default:
            EXPECT_EQ(i, -777);
            EXPECT_EQ(f, -777.0f);
            EXPECT_EQ(s, std::get<std::string>(expected));
            break;
    }
}

// Gives each test its own folder and file, and one way to open it. A test may call Open
// repeatedly, but the store from the call before must be gone first, since a file that is still
// held is refused as Locked.
class PrefsStoreFileTest : public ::testing::Test {
protected:
    std::unique_ptr<PrefsStore> Open() {
        PrefsStore::OpenResult r = PrefsStore::Open(file_);
        // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return
        // void. The caller may therefore get a null store after a failure.
        EXPECT_EQ(r.status, PrefsOpenStatus::Opened);
        // The move is needed: r.store is a member, not a whole local, so it would not be moved
        // implicitly, and a unique_ptr cannot be copied.
        return std::move(r.store);
    }

    TempFolder dir_;
    std::filesystem::path file_ = dir_.File("prefs.sqlite");
};

// The key is a std::string and not a C string, because some keys contain a NUL character.
struct TypedCase {
    const char* name;
    std::string key;
    Sample value;
};

std::vector<TypedCase> TypedCases() {
    using namespace std::string_literals;
    // The s suffix keeps embedded NULs: "k\0x"s has three characters, while a plain literal would
    // end after "k" and collide with the key of the next case. Keys must stay distinct, since the
    // tests compare Count with the number of cases, and no value may equal a sentinel of
    // ExpectHolds.
    return {
        {"int zero", "coins", 0},
        {"int negative", "gold", -20},
        {"int max", "max", std::numeric_limits<int>::max()},
        {"int min", "min", std::numeric_limits<int>::min()},
        {"float", "sfx", 0.5f},
        {"float negative zero", "negzero", -0.0f},
        {"float smallest", "denorm", std::numeric_limits<float>::denorm_min()},
        {"float largest", "fltmax", std::numeric_limits<float>::max()},
        {"float infinity", "inf", std::numeric_limits<float>::infinity()},
        // SQLite keeps a NaN double as NULL; the kind column must bring it back as a float.
        {"float NaN", "nan", std::numeric_limits<float>::quiet_NaN()},
        {"string empty", "empty", ""s},
        {"string", "DoNotShowAds", "Unlocked"s},
        {"string unicode", "name", "Привет, ñandú ✓"s},
        {"string with SQL", "sql", "'); DROP TABLE prefs; --"s},
        {"string with NUL", "nul", "a\0b"s},
        {"string long", "long", std::string(100000, 'x')},
        {"key empty", "", 7},
        {"key with quotes", "it's \"quoted\"", 8},
        {"key with NUL", "k\0x"s, 9},
        {"key that is a prefix of the key with NUL", "k", 10},
        {"key long", std::string(5000, 'k'), 11},
    };
}

TEST(PrefsStoreMemoryTest, TypedValuesReadBackByKind) {
    auto store = PrefsStore::OpenInMemory();
    EXPECT_FALSE(store->HasFile());
    const auto cases = TypedCases();
    // Everything is written before anything is read, so a write that disturbs another key shows up
    // in the second loop.
    for (const TypedCase& c : cases) Write(*store, c.key, c.value);
    for (const TypedCase& c : cases) ExpectHolds(*store, c.key, c.value, c.name);
    EXPECT_EQ(store->Count(), cases.size());
}

TEST_F(PrefsStoreFileTest, TypedValuesSurviveReopen) {
    const auto cases = TypedCases();
    {
        auto store = Open();
        ASSERT_TRUE(store && store->HasFile());
        for (const TypedCase& c : cases) Write(*store, c.key, c.value);
        // Checked before closing too, so that a failure tells a bad write from a bad load.
        for (const TypedCase& c : cases) ExpectHolds(*store, c.key, c.value, std::string(c.name) + ", written");
    }
    // The block above has closed the first store; this one can know the values only from the file.
    auto store = Open();
    ASSERT_TRUE(store);
    for (const TypedCase& c : cases) ExpectHolds(*store, c.key, c.value, std::string(c.name) + ", reopened");
    EXPECT_EQ(store->Count(), cases.size());
}

// Every pair of kinds: the second write replaces the first, whatever it was.
TEST_F(PrefsStoreFileTest, WritingAnotherKindReplacesTheValue) {
    const Sample first[] = {1, 1.5f, std::string("first")};
    const Sample second[] = {2, 2.5f, std::string("second")};
    {
        auto store = Open();
        for (int from = 0; from < 3; ++from) {
            for (int to = 0; to < 3; ++to) {
                // The key names the pair: "k01" is written as the int 1, then as the float 2.5,
                // and must end up as the float alone.
                const std::string key = Cat("k", std::to_string(from), std::to_string(to));
                Write(*store, key, first[from]);
                Write(*store, key, second[to]);
                ExpectHolds(*store, key, second[to], key);
            }
        }
        // Three kinds by three kinds give nine keys; a value left beside its replacement under the
        // same key would raise the count.
        EXPECT_EQ(store->Count(), 9u);
    }
    auto store = Open();
    for (int from = 0; from < 3; ++from) {
        for (int to = 0; to < 3; ++to) {
            const std::string key = Cat("k", std::to_string(from), std::to_string(to));
            ExpectHolds(*store, key, second[to], key + ", reopened");
        }
    }
}

// Ad set-up writes the int 1, the remove-ads reward the string "Unlocked";
// presence is what ad requests test, the string is what menus test.
TEST_F(PrefsStoreFileTest, DoNotShowAdsWrittenAsIntThenAsString) {
    {
        auto store = Open();
        store->SetInt("DoNotShowAds", 1);
        EXPECT_TRUE(store->HasKey("DoNotShowAds"));
        // The key exists but holds an int, so the string read falls back to its default, the empty
        // string.
        EXPECT_EQ(store->GetString("DoNotShowAds"), "");
        store->SetString("DoNotShowAds", "Unlocked");
        EXPECT_EQ(store->GetString("DoNotShowAds"), "Unlocked");
        // The int 1 written first does not linger behind the string.
        EXPECT_EQ(store->GetInt("DoNotShowAds"), 0);
        // The other order, under a second key of the same shape.
        store->SetString("DoNotShowAds2", "Unlocked");
        store->SetInt("DoNotShowAds2", 1);
    }
    auto store = Open();
    EXPECT_TRUE(store->HasKey("DoNotShowAds"));
    EXPECT_EQ(store->GetString("DoNotShowAds"), "Unlocked");
    EXPECT_EQ(store->GetInt("DoNotShowAds"), 0);
    EXPECT_EQ(store->GetInt("DoNotShowAds2"), 1);
    // With an explicit default, an absent string can be told from a stored empty one.
    EXPECT_EQ(store->GetString("DoNotShowAds2", "none"), "none");
}

TEST(PrefsStoreMemoryTest, AbsentKeysReadAsTheGivenDefaults) {
    auto store = PrefsStore::OpenInMemory();
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("coins"), 0);
    // Without a second argument the defaults are 0, 0.0f and the empty string; with one, the
    // caller's value comes back unchanged.
    EXPECT_EQ(store->GetInt("Item3UpgradedLevel", 1), 1);
    EXPECT_EQ(store->GetFloat("sfx"), 0.0f);
    EXPECT_EQ(store->GetFloat("sfx", 1.0f), 1.0f);
    EXPECT_EQ(store->GetString("name"), "");
    EXPECT_EQ(store->GetString("name", "Player"), "Player");
    EXPECT_EQ(store->Count(), 0u);
    // Reading never creates a key.
    EXPECT_FALSE(store->HasKey("coins"));
}

TEST_F(PrefsStoreFileTest, DeleteKeyAndDeleteAllReachTheFile) {
    {
        auto store = Open();
        store->SetInt("coins", 30);
        store->SetFloat("sfx", 0.25f);
        store->SetString("_UnlockAllGame", "Unlocked");
        store->DeleteKey("sfx");
        // Deleting a key that was never written does nothing, as the count of 2 after the reopen
        // confirms.
        store->DeleteKey("never-written");
        EXPECT_FALSE(store->HasKey("sfx"));
    }
    {
        auto store = Open();
        // Three keys written and one of them deleted. The count comes from the file, so it shows
        // that the deletion was saved too.
        EXPECT_EQ(store->Count(), 2u);
        EXPECT_FALSE(store->HasKey("sfx"));
        EXPECT_EQ(store->GetInt("coins"), 30);
        store->DeleteAll();
        // Empty at once in memory; the next block checks that the file is empty as well.
        EXPECT_EQ(store->Count(), 0u);
        EXPECT_FALSE(store->HasKey("coins"));
    }
    {
        auto store = Open();
        EXPECT_EQ(store->Count(), 0u);
        // Deleted keys can be written again.
        store->SetInt("coins", 5);
        // Comes back as an int although it was a float before, so the deleted key leaves no kind
        // behind.
        store->SetInt("sfx", 1);
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_EQ(store->GetInt("sfx"), 1);
}

TEST(PrefsStoreMemoryTest, DeleteKeyAndDeleteAll) {
    auto store = PrefsStore::OpenInMemory();
    store->SetInt("a", 1);
    store->SetString("b", "x");
    store->DeleteKey("a");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    EXPECT_EQ(store->Count(), 0u);
    // A store with no file has nothing to fold, and reports that as success.
    EXPECT_TRUE(store->Checkpoint());
}

// Writes go to the log file at once; Checkpoint folds them into the main
// file. The main file alone (copied without its log) shows which writes a
// checkpoint has folded in. Rewriting an unchanged value writes nothing.
TEST_F(PrefsStoreFileTest, CheckpointFoldsTheLogIntoTheMainFile) {
    // SQLite names the log after the database file, with "-wal" added.
    const std::filesystem::path wal = dir_.File("prefs.sqlite-wal");
    const std::filesystem::path copy = dir_.File("copy.sqlite");
    // Opens a copy of the main file without its log, under another path so that the lock on the
    // original does not get in the way. Each caller uses the returned store as a temporary, so it
    // is closed by the end of that statement, before the copy is replaced.
    auto mainFileAlone = [&] {
        // copy_file fails if the target exists, so the copy from the call before has to go first.
        std::filesystem::remove(copy);
        std::filesystem::copy_file(file_, copy);
        PrefsStore::OpenResult r = PrefsStore::Open(copy);
        EXPECT_EQ(r.status, PrefsOpenStatus::Opened);
        return std::move(r.store);
    };
    auto store = Open();
    store->SetInt("coins", 1);
    // The size to compare with after the same value is written again: an equal size means that
    // nothing was added to the log.
    const std::int64_t afterWrite = FileSize(wal);
    EXPECT_GT(afterWrite, 0);
    store->SetInt("coins", 1);
    EXPECT_EQ(FileSize(wal), afterWrite);
    EXPECT_FALSE(mainFileAlone()->HasKey("coins")) << "still only in the log";

    EXPECT_TRUE(store->Checkpoint());
    EXPECT_EQ(mainFileAlone()->GetInt("coins"), 1);
    store->SetInt("coins", 2);
    // The new value is in the log only, so the copy still shows the one from the last checkpoint.
    EXPECT_EQ(mainFileAlone()->GetInt("coins"), 1);
    EXPECT_TRUE(store->Checkpoint());
    EXPECT_EQ(mainFileAlone()->GetInt("coins"), 2);
    store.reset();
    EXPECT_EQ(Open()->GetInt("coins"), 2);
}

// The log restarts at each checkpoint: a run of scenes keeps it small.
TEST_F(PrefsStoreFileTest, LogStaysSmallAcrossCheckpoints) {
    const std::filesystem::path wal = dir_.File("prefs.sqlite-wal");
    auto store = Open();
    std::int64_t largest = 0;
    for (int scene = 0; scene < 20; ++scene) {
        // Each write has a new value, scene 3 writing 300 to 399 for example. A repeated value
        // would be skipped and add nothing to the log.
        for (int i = 0; i < 100; ++i) store->SetInt("coins", scene * 100 + i);
        EXPECT_TRUE(store->Checkpoint());
        // Keeps the largest size seen after any scene. A log frame is a 4096-byte page plus a
        // 24-byte header, so the bound is 110 * 4120 = 453200 bytes, while 2000 one-page writes
        // without a restart would need over 8 million.
        largest = std::max(largest, FileSize(wal));
    }
    // 100 writes of one page each, plus the restart page.
    EXPECT_LT(largest, 110 * (4096 + 24));
}

}  // namespace
}  // namespace fps
