// Matches the game cannot start: a level file it cannot use, a level no one
// could win, a level whose enemies cannot be built, a mode whose starting
// weapon is missing. Each is refused at load: the player is back in the main
// menu, which shows why, and the log says it once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "LevelsFixture.h"
#include "kit/WeaponInventory.h"
#include "kit/WeaponController.h"
#include "platform/engine/Content.h"

namespace fps::test {
namespace {

// Opens matches that must not start and checks where a refusal shows: the main menu is the active
// scene again, its notice holds the reason, and the log has it. A test first puts the fault in
// place, in a level file, the scene config or a weapon file, and then calls OpenGameplay;
// BackInMenu steps until the menu is up, and after that Notice can read the message. The last test
// is the counterpart, where the same broken weapon does not stop a match.
class RefusedMatch : public LevelsFixture {
protected:
    bool InMenu() const { return engine.activeSceneIndex() == static_cast<int>(Scenes::Mainmenu); }
    bool InMatch() const { return engine.activeSceneIndex() == static_cast<int>(Scenes::Gameplay); }

    /// Steps until the main menu is up; false when the match went on instead.
    bool BackInMenu() { return StepUntil([&] { return InMenu(); }, 20); }

    /// What the menu's notice reads, its lines joined; nullopt when none is shown.
    static std::optional<std::string> Notice() {
        GameObject* notice = GameObject::Find("MatchRefusedNotice");
        if (!notice || !notice->activeInHierarchy()) return std::nullopt;
        std::string text;
        for (Text* t : notice->GetComponentsInChildren<Text>()) {
            // With position 0, rfind is a prefix test: a text named Message1 is taken, one with
            // another name is skipped. The space put between the pieces lets a test find a
            // sentence that the notice spreads over two lines.
            if (t->gameObject()->name().rfind("Message", 0) != 0) continue;
            if (!text.empty()) text += ' ';
            text += t->text;
        }
        return text;
    }
};

TEST_F(RefusedMatch, ABadLevelShowsItsMessageInTheMenuAndIsLoggedOnce) {
    WriteLevel(GameMode::zombie, 2, R"({ "format": 1, "enemies": [] })");
    const std::string problem = "level2.json: start: missing (required)";

    // Other levels of the mode build every level, the bad one included.
    OpenGameplay(GameMode::zombie, 0);
    OpenGameplay(GameMode::zombie, 1);
    ASSERT_TRUE(InMatch());
    EXPECT_EQ(log.Count(problem), 1) << "logged at the first read only";

    OpenGameplay(GameMode::zombie, 2);
    ASSERT_TRUE(BackInMenu());
    // Still one after three matches, the refused one included: the refusal itself adds no second
    // line.
    EXPECT_EQ(log.Count(problem), 1);
    const std::optional<std::string> notice = Notice();
    ASSERT_TRUE(notice) << "the player is told why";
    EXPECT_NE(notice->find(problem), std::string::npos) << *notice;
    EXPECT_NE(notice->find(LevelFilePath(content.path(), GameMode::zombie, 2).parent_path().string()),
              std::string::npos)
        << "the whole message, path included: " << *notice;

    ASSERT_TRUE(Press("MatchRefusedNotice", "Dialog/OkButton"));
    Step();
    EXPECT_FALSE(Notice());
    // A newly loaded menu must not bring the notice back: the reason is used up by its first
    // showing, not just hidden by the OK button.
    engine.LoadSceneNow(static_cast<int>(Scenes::Mainmenu));
    Step();
    EXPECT_FALSE(Notice()) << "shown once";
}

struct UnwinnableCase {
    const char* name;
    const char* level;
    const char* says;
};

class UnwinnableLevel : public RefusedMatch, public ::testing::WithParamInterface<UnwinnableCase> {};

TEST_P(UnwinnableLevel, IsRefusedAtLoad) {
    const UnwinnableCase& c = GetParam();
    WriteLevel(GameMode::zombie, 4, c.level);
    OpenGameplay(GameMode::zombie, 4);
    ASSERT_TRUE(BackInMenu()) << "the match started: it would end in a timeout";
    const std::optional<std::string> notice = Notice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find(c.says), std::string::npos) << *notice;
    EXPECT_EQ(log.Count(c.says), 1);
}

// Both files give a start, so they get past the check that refused the level above. OnlyWaves does
// place a zombie in a wave, yet expects the same message: wave enemies are not counted ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwinnableLevel,
    ::testing::Values(
        UnwinnableCase{"NoEnemies", R"({ "format": 1, "start": { "position": [0, 0, 0], "euler": [0, 0, 0] },
                                          "enemies": [] })",
                       "level4.json: enemies: no counted enemy"},
        UnwinnableCase{"OnlyWaves", R"({ "format": 1, "start": { "position": [0, 0, 0], "euler": [0, 0, 0] },
            "enemies": [],
            "zombieWaves": { "enemyA": "zombie", "enemyB": "zombie", "enemyC": "zombie", "poolSize": 2,
                             "waves": [ { "enemies": [ { "kind": "A", "position": [0, 0, 10] } ] } ] } })",
                       "level4.json: enemies: no counted enemy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefusedMatch, WithoutEnemyTemplatesEveryLevelIsRefused) {
    GameSceneConfig config;
    config.contentDir = content.path();
    config.enemyTemplates = {};  // content/enemies missing: nothing could be built
    // Registers the scenes anew with this config, which has to happen before OpenGameplay for the
    // empty template list to matter.
    library = RegisterGameScenes(engine, config);
    OpenGameplay(GameMode::compaign, 0);
    ASSERT_TRUE(BackInMenu());
    const std::optional<std::string> notice = Notice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("enemies: (folder): no enemy template could be read"), std::string::npos) << *notice;
}

// The game's content with one weapon file broken, for the rig to read.
class MissingWeapon : public RefusedMatch {
protected:
    MissingWeapon() {
        std::filesystem::copy(ContentPath(), weapons_.path() / "content", std::filesystem::copy_options::recursive);
        const std::filesystem::path pistol = weapons_.path() / "content" / "weapons" / "pistol_m9.json";
        std::ifstream in(pistol);
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const auto at = json.find("\"clip\": 15");
        // EXPECT, because a fatal ASSERT cannot be used in a constructor; the next line then skips
        // the edit.
        EXPECT_NE(at, std::string::npos) << "the pistol's file changed: " << pistol;
        // 10 is the length of the searched text, quotes included. The result is still valid JSON,
        // but the clip size is out of range.
        if (at != std::string::npos) json.replace(at, 10, "\"clip\": -1");
        // The stream is a temporary, so the file is flushed and closed at the end of this line,
        // before a match reads it.
        std::ofstream(pistol, std::ios::trunc) << json;
        const char* old = std::getenv("FPS_CONTENT_DIR");
        // Copied, because the pointer from getenv may no longer hold after setenv.
        if (old) oldContent_ = old;
        ::setenv("FPS_CONTENT_DIR", (weapons_.path() / "content").c_str(), 1);
    }
    // The environment belongs to the whole process, so without this later tests would still be
    // pointed at the changed copy. A variable that was not set is unset again, not left as an
    // empty string.
    ~MissingWeapon() override {
        if (oldContent_) {
            ::setenv("FPS_CONTENT_DIR", oldContent_->c_str(), 1);
        } else {
            ::unsetenv("FPS_CONTENT_DIR");
        }
    }
    TempFolder weapons_;
    std::optional<std::string> oldContent_;
};

TEST_F(MissingWeapon, AModeStartingWithItRefusesItsMatch) {
    OpenGameplay(GameMode::zombie, 0);  // zombie matches start with weapon 0
    ASSERT_TRUE(BackInMenu()) << "played unarmed";
    const std::string says = "index: no weapon 0 to start this zombie match with";
    const std::optional<std::string> notice = Notice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find(says), std::string::npos) << *notice;
    EXPECT_EQ(log.Count(says), 1);
    EXPECT_TRUE(log.Contains("pistol_m9.json: clip: out of range")) << "the file's own message";
}

TEST_F(MissingWeapon, OtherWeaponsStillArmTheirModes) {
    OpenGameplay(GameMode::survival, 0);  // survival starts with weapon 1
    // A few frames give a refusal the chance to bring the menu back before the check.
    StepFrames(3);
    ASSERT_TRUE(InMatch());
    EXPECT_FALSE(Notice());
    WeaponInventory* inventory = FindObjectOfType<WeaponInventory>();
    ASSERT_NE(inventory, nullptr);
    // The slot stays, only empty: had the list closed up, the other six would sit at 0 to 5 and
    // index 1 would mean a different weapon.
    EXPECT_EQ(inventory->Weapon(0), nullptr) << "the bad file's weapon is left out";
    for (int i = 1; i < 7; ++i) EXPECT_NE(inventory->Weapon(i), nullptr) << "weapon " << i << " kept its place";
    EXPECT_EQ(inventory->currentWeapon, 1);
    ASSERT_NE(inventory->CurrentWeapon(), nullptr);
    EXPECT_GT(inventory->CurrentWeapon()->bulletsLeft, 0) << "armed";
}

}  // namespace
}  // namespace fps::test
