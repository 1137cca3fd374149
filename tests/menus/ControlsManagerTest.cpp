// The in-match controls by mode, applied at each gameStarted.

#include <gtest/gtest.h>

#include "core/GameController.h"
#include "menus/ControlsManager.h"
#include "platform/device/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Checks which objects a ControlsManager shows and hides when a match starts. Each list holds an
// object of its own, begun in the state opposite to the one the list applies, so a changed state
// proves that the list was used. A test stores the mode in PlayerPrefs and then invokes the static
// gameStarted event, on which the manager reads the mode and acts at once, without a frame in
// between.
class Controls : public EngineFixture {
protected:
    Controls() {
        PlayerPrefs::Install(nullptr);
        manager = GameObject::Create("ControlsManager")->AddComponent<ControlsManager>();
        auto make = [](const char* name, bool active) {
            GameObject* go = GameObject::Create(name);
            go->SetActive(active);
            return go;
        };
        // Every list starts in the opposite of the state it applies.
        fullShow = make("FullShow", false);
        fullHide = make("FullHide", true);
        sniperShow = make("SniperShow", false);
        sniperHide = make("SniperHide", true);
        survivalShow = make("SurvivalShow", false);
        survivalHide = make("SurvivalHide", true);
        both = make("InShowAndHide", true);
        reload = make("Reload", true);
        zoom = make("Zoom", true);
        gameplay = make("Gameplay", false);
        // The shared object is in the show and the hide list of each mode. It ends up hidden only
        // if the show list is applied first; the reverse order would leave it on.
        manager->FullControlsShow = {fullShow, both};
        manager->FullControlsHide = {fullHide, both};
        manager->SniperControlsShow = {sniperShow, both};
        manager->SniperControlsHide = {sniperHide, both};
        manager->SurvivalControlsShow = {survivalShow, both};
        manager->SurvivalControlsHide = {survivalHide, both};
        manager->ReloadButton = reload;
        manager->ZoomButton = zoom;
        manager->Gameplay = gameplay;
    }
    ~Controls() override { PlayerPrefs::Install(nullptr); }

    ControlsManager* manager;
    GameObject *fullShow, *fullHide, *sniperShow, *sniperHide, *survivalShow, *survivalHide, *both, *reload, *zoom,
        *gameplay;
};

// One row of the mode table: the stored mode number and what must follow from it. PrintTo makes
// GoogleTest print the label in place of the raw bytes.
struct ModeCase {
    const char* label;
    int mode;
    bool full, sniper, survival;  // which lists are applied
    bool reloadAndZoom;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }
};

// WithParamInterface adds the parameter to a fixture that already derives from a test class;
// TestWithParam would bring in a second test base.
class ControlsByMode : public Controls, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ControlsByMode, MatchStartAppliesTheModesLists) {
    const ModeCase& c = GetParam();
    // Stored after the manager was created, so the test also shows that the mode is read at the
    // event and not earlier.
    PlayerPrefs::SetInt("lastSelectedGameMode", c.mode);
    GameController::gameStarted.Invoke();
    EXPECT_EQ(fullShow->activeSelf(), c.full);
    // Hide-list objects start active, so one that is still active means its list was left alone.
    EXPECT_EQ(fullHide->activeSelf(), !c.full);
    EXPECT_EQ(sniperShow->activeSelf(), c.sniper);
    EXPECT_EQ(sniperHide->activeSelf(), !c.sniper);
    EXPECT_EQ(survivalShow->activeSelf(), c.survival);
    EXPECT_EQ(survivalHide->activeSelf(), !c.survival);
    EXPECT_FALSE(both->activeSelf()) << "shown first, hidden after";
    EXPECT_EQ(reload->activeSelf(), c.reloadAndZoom);
    EXPECT_EQ(zoom->activeSelf(), c.reloadAndZoom);
    EXPECT_TRUE(gameplay->activeSelf()) << "the controls root comes on in every mode";
}

// Modes 0 and 2 share the full controls and differ in reload and zoom, which mode 2 switches off.
// The last argument turns each label into the test's name, so labels may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Controls, ControlsByMode,
                         ::testing::Values(ModeCase{"Campaign", 0, true, false, false, true},
                                           ModeCase{"Sniper", 1, false, true, false, true},
                                           ModeCase{"ZombieWithoutReloadAndZoom", 2, true, false, false, false},
                                           ModeCase{"Survival", 3, false, false, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Controls, UnknownModeOnlyActivatesTheRoot) {
    PlayerPrefs::SetInt("lastSelectedGameMode", 9);
    GameController::gameStarted.Invoke();
    EXPECT_FALSE(fullShow->activeSelf());
    // Still in its starting state. Any applied mode would have hidden it, so no list was touched.
    EXPECT_TRUE(both->activeSelf());
    EXPECT_TRUE(gameplay->activeSelf());
}

TEST_F(Controls, InactiveManagerIgnoresTheMatchStart) {
    // An inactive manager does not react to the event, and switching it on does not catch up on
    // the missed one; it takes the second Invoke().
    manager->gameObject()->SetActive(false);
    GameController::gameStarted.Invoke();
    EXPECT_FALSE(gameplay->activeSelf());
    manager->gameObject()->SetActive(true);
    GameController::gameStarted.Invoke();
    EXPECT_TRUE(gameplay->activeSelf());
}

TEST_F(Controls, DestroyedEntriesAreSkipped) {
    Destroy(fullShow);
    // Lets the destruction take effect, so the show list holds a dead entry when the match starts.
    Step();
    PlayerPrefs::SetInt("lastSelectedGameMode", 0);
    GameController::gameStarted.Invoke();
    // The hide list comes after the show list, so this proves that the dead entry did not stop the
    // work.
    EXPECT_FALSE(fullHide->activeSelf());
    EXPECT_TRUE(gameplay->activeSelf());
}

}  // namespace
}  // namespace fps::test
