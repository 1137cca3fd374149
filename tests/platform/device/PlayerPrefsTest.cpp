// The static facade, start-up in one call, and where the data folder is.

#include "platform/device/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "DeviceTestSupport.h"
#include "platform/device/Application.h"
#include "platform/device/DataFolder.h"

namespace fps {
namespace {

using test::TempFolder;

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The old value is copied because setenv may invalidate the pointer from getenv. A null value
    // removes the variable for the object's lifetime.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass constants.
    const char* name_;
    // Empty when the variable was not set before, which the destructor must tell apart from one
    // set to an empty string.
    std::optional<std::string> old_;
};

// The installed store and Application's state are shared by the whole process. Installing null on
// both sides of a test closes any file it opened and goes back to a fresh store in memory.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Install(nullptr);
        Application::ResetForTests();
    }
    void TearDown() override {
        PlayerPrefs::Install(nullptr);
        Application::ResetForTests();
    }
};

TEST_F(PlayerPrefsTest, WithoutAnInstalledStoreValuesLiveInMemory) {
    EXPECT_FALSE(PlayerPrefs::store().HasFile());
    PlayerPrefs::SetInt("coins", 30);
    PlayerPrefs::SetFloat("sfx", 0.5f);
    PlayerPrefs::SetString("DoNotShowAds", "Unlocked");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 30);
    EXPECT_EQ(PlayerPrefs::GetFloat("sfx"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("DoNotShowAds"), "Unlocked");
    // The key holds text, so reading it as an integer gives the default, 0.
    EXPECT_EQ(PlayerPrefs::GetInt("DoNotShowAds"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("music", 1.0f), 1.0f);
    PlayerPrefs::DeleteKey("coins");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    // A checkpoint without a file behind the store counts as a success.
    EXPECT_TRUE(PlayerPrefs::Checkpoint());
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("sfx"));

    PlayerPrefs::SetInt("gold", 1);
    PlayerPrefs::Install(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("gold")) << "a fresh in-memory store after uninstalling";
}

TEST_F(PlayerPrefsTest, CallsGoToTheInstalledStore) {
    TempFolder dir;
    const auto file = dir.File("prefs.sqlite");
    PlayerPrefs::Install(PrefsStore::Open(file).store);
    EXPECT_TRUE(PlayerPrefs::store().HasFile());
    PlayerPrefs::SetInt("coins", 12);
    PlayerPrefs::Install(nullptr);  // closes the file
    // Opened directly, not through the facade, to show that the value reached the file.
    auto reopened = PrefsStore::Open(file);
    EXPECT_EQ(reopened.store->GetInt("coins"), 12);
}

// Follows one store from opening to quitting. A value is written but stays out of the main file, a
// second open is refused, and the quit hook then folds the value in. The lock lasts until the
// store is uninstalled.
TEST_F(PlayerPrefsTest, OpenForPlayerUsesTheDataDirOptionAndCheckpointsOnQuit) {
    TempFolder dir;
    const auto folder = dir.File("data");
    ASSERT_EQ(PlayerPrefs::OpenForPlayer(folder.string()), PrefsOpenStatus::Opened);
    const auto file = folder / kPrefsFileName;
    EXPECT_EQ(PlayerPrefs::store().path(), file);
    PlayerPrefs::SetInt("lastSelectedGameMode", 2);
    // The main file alone shows what a checkpoint has folded in.
    const auto mainFileAlone = [&] {
        const auto copy = dir.File("copy.sqlite");
        // copy_file fails by default when the target exists, and this helper runs twice.
        std::filesystem::remove(copy);
        std::filesystem::copy_file(file, copy);
        // The default of -1 stands for a key that is not in the copied file, since the value
        // written is 2.
        return PrefsStore::Open(copy).store->GetInt("lastSelectedGameMode", -1);
    };
    // The value is not in the main file yet, so finding 2 there later can be credited to the quit
    // hook.
    EXPECT_EQ(mainFileAlone(), -1);

    // A second copy finds the store held and leaves the first one installed.
    EXPECT_EQ(PlayerPrefs::OpenForPlayer(folder.string()), PrefsOpenStatus::Locked);
    EXPECT_EQ(PlayerPrefs::GetInt("lastSelectedGameMode"), 2);

    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    // Quit above only sets the request; this call runs the hook that OpenForPlayer added.
    Application::NotifyQuitting();
    EXPECT_EQ(mainFileAlone(), 2) << "the quit hook checkpointed the store";
    EXPECT_EQ(PrefsStore::Open(file).status, PrefsOpenStatus::Locked) << "still installed after quitting";
    // Uninstalling releases the lock, so the next line can open the same file.
    PlayerPrefs::Install(nullptr);
    EXPECT_EQ(PrefsStore::Open(file).store->GetInt("lastSelectedGameMode"), 2);
}

TEST_F(PlayerPrefsTest, OpenForPlayerFallsBackToTheEnvironment) {
    TempFolder dir;
    // Declared after the folder, so the variable is restored before the folder it names is
    // deleted.
    ScopedEnv env(kDataDirEnvVar, dir.path().c_str());
    ASSERT_EQ(PlayerPrefs::OpenForPlayer(""), PrefsOpenStatus::Opened);
    EXPECT_EQ(PlayerPrefs::store().path(), dir.path() / kPrefsFileName);
}

// An option beats the environment value, which beats SDL's folder. The table passes both values
// in; the calls with one argument further down read the environment variable themselves.
TEST(DataFolderTest, OptionThenEnvironmentThenSdl) {
    TempFolder dir;
    // On Linux SDL builds its preference folder under this variable, so the test creates folders
    // in the temporary directory and not in the user's home.
    ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
    // The empty last part adds a trailing slash. SDL's path ends in one, and path comparison
    // treats the two forms as different.
    const std::filesystem::path sdl = dir.path() / "Frontline" / "Frontline" / "";
    struct Case {
        const char* name;
        std::string option, env;
        std::filesystem::path expected;
    } cases[] = {
        {"option wins", "/opt/a", "/env/b", "/opt/a"},
        {"option alone", "/opt/a", "", "/opt/a"},
        {"environment", "", "/env/b", "/env/b"},
        {"SDL preference folder", "", "", sdl},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveDataFolder(c.option, c.env), c.expected) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(sdl)) << "SDL creates its folder";
    {
        ScopedEnv env(kDataDirEnvVar, "/env/c");
        EXPECT_EQ(ResolveDataFolder(""), "/env/c");
        EXPECT_EQ(ResolveDataFolder("/opt/d"), "/opt/d");
    }
    // Removes the variable in case the machine running the tests has it set, so that the lookup
    // goes through to SDL.
    ScopedEnv noEnv(kDataDirEnvVar, nullptr);
    EXPECT_EQ(ResolveDataFolder(""), sdl);
}

}  // namespace
}  // namespace fps
