// The match state machine: start-up, transitions, both endings, leaving.

#include <gtest/gtest.h>

#include <functional>

#include "MatchFixture.h"
#include "support/CaseName.h"

namespace fps::test {
namespace {

// Runs a GameController through whole matches and checks its status, the events it raises, the
// screens it opens and the scene that follows. StartMatch comes first and uses one frame of 0.1 s;
// after that the tests either call a transition directly or step time until a delayed one falls
// due. The status is class-level, so it outlives the scene and can be read before a match and in
// the menu. The fixture's event record keeps the order of the events, which several tests compare
// as a whole.
class MatchState : public MatchFixture {};

// One frame from StartMatch and 21 more make 2.2 s, still starting; the next frame reaches 2.3 s,
// and the "started" event comes with the change to INGAME.
TEST_F(MatchState, StartsInStartingAndPlaysAfterTwoPointThreeSecondsOfGameTime) {
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME) << "class-level value before any match";
    StartMatch();  // t = 0.1
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    StepFrames(21);  // t = 2.2
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    EXPECT_EQ(events.Count("started"), 0);
    Step();  // t = 2.3
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_EQ(events.order, std::vector<std::string>{"started"});
}

TEST_F(MatchState, StartUpDelayStretchesUnderASlowTimeScale) {
    // Set before StartMatch so that its frame is slowed too: 0.1 + 4.4 s of real time make 2.25 s
    // of game time, and another 0.2 s makes 2.35, past the 2.3 needed.
    Time::setTimeScale(0.5f);
    StartMatch();
    StepFor(4.4);  // 2.25 s of game time
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING);
    StepFor(0.2);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    // The time scale is global, so it is put back to normal speed.
    Time::setTimeScale(1);
}

// One row of the state table: the status forced at the start, the call made, and the status,
// events in order and screens expected right after it.
struct TransitionCase {
    const char* name;
    GameStatus from;
    std::function<void(GameController&)> op;
    GameStatus to;
    std::vector<std::string> raised;
    bool overShown, winShown;
    friend void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }
};

class Transitions : public MatchFixture, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, ChangeStatusRaiseAndOpenScreensInOrder) {
    const TransitionCase& c = GetParam();
    StartMatch();
    // The status is set directly, so a row can start from any state without playing its way there.
    // The record is then cleared so that it holds just what the call raises.
    GameController::setGameStatus(c.from);
    events.order.clear();
    c.op(*game());
    EXPECT_EQ(GameController::gameStatus(), c.to);
    EXPECT_EQ(events.order, c.raised);
    EXPECT_EQ(GameOverShown(), c.overShown);
    EXPECT_EQ(GameWinShown(), c.winShown);
}

// Resuming works from PAUSED and does nothing in the other two states tried, whereas pausing is
// accepted even after the end. Winning and losing both finish in GAMEOVER with one "ended"; the
// screen is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    MatchState, Transitions,
    ::testing::Values(
        TransitionCase{"PauseWhilePlaying", GameStatus::INGAME, [](GameController& g) { g.GamePaused(); },
                       GameStatus::PAUSED, {"paused"}, false, false},
        TransitionCase{"ResumeWhilePaused", GameStatus::PAUSED, [](GameController& g) { g.GameResumed(); },
                       GameStatus::INGAME, {"resumed"}, false, false},
        TransitionCase{"ResumeWhilePlayingDoesNothing", GameStatus::INGAME,
                       [](GameController& g) { g.GameResumed(); }, GameStatus::INGAME, {}, false, false},
        TransitionCase{"ResumeAfterTheEndDoesNothing", GameStatus::GAMEOVER,
                       [](GameController& g) { g.GameResumed(); }, GameStatus::GAMEOVER, {}, false, false},
        TransitionCase{"PauseAfterTheEndIsAccepted", GameStatus::GAMEOVER, [](GameController& g) { g.GamePaused(); },
                       GameStatus::PAUSED, {"paused"}, false, false},
        TransitionCase{"LosingAPausedMatch", GameStatus::PAUSED, [](GameController& g) { g.GameOver(); },
                       GameStatus::GAMEOVER, {"ended"}, true, false},
        TransitionCase{"Winning", GameStatus::INGAME, [](GameController& g) { g.GameWin(); }, GameStatus::GAMEOVER,
                       {"ended"}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchState, GameEndedSeesTheScreenAlreadyOpen) {
    StartMatch();
    bool shownWhenRaised = false;
    // The handler runs inside GameWin and notes whether the screen is open at that moment;
    // checking after the call couldn't show the order.
    GameController::gameEnded.Subscribe(this, [&] { shownWhenRaised = GameWinShown(); });
    game()->GameWin();
    GameController::gameEnded.Unsubscribe(this);
    EXPECT_TRUE(shownWhenRaised);
}

// The unlocked level comes from SelectedLevel, 4 + 1, and the key's prefix from the stored mode,
// here 2. Both have to be set before the win.
TEST_F(MatchState, WinningUnlocksTheNextLevelOfTheModeOnly) {
    DataController::setLastSelectedGameMode(static_cast<int>(GameMode::zombie));
    ApplicationController::SelectedLevel = 4;
    StartMatch();
    game()->GameWin();
    EXPECT_TRUE(PlayerPrefs::HasKey("M2levelUnlocked5"));
    EXPECT_FALSE(PlayerPrefs::HasKey("M2levelUnlocked4"));
    EXPECT_FALSE(PlayerPrefs::HasKey("M0levelUnlocked5"));
}

// A pause during the 2.3 s start-up holds it: play begins on RESUME, never
// behind the pause screen; a resume before the start-up ended goes back to it.
struct StartUpPauseCase {
    const char* name;
    double resumeAt;  // seconds after the match opened (paused at 1.0)
    GameStatus afterResume;
    std::vector<std::string> events;  // by 3.0 s
};

class StartUpPause : public MatchState, public ::testing::WithParamInterface<StartUpPauseCase> {};

TEST_P(StartUpPause, PlayBeginsOnlyOnceThePauseIsOver) {
    const StartUpPauseCase& c = GetParam();
    StartMatch();
    StepFor(1.0);
    game()->GamePaused();
    // In the 2.6 s case this passes the 2.3 s mark while paused, and the status must stay PAUSED.
    StepFor(c.resumeAt - 1.0);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::PAUSED) << "nothing starts play behind the pause screen";
    game()->GameResumed();
    EXPECT_EQ(GameController::gameStatus(), c.afterResume);
    StepFor(3.0 - c.resumeAt);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME);
    EXPECT_EQ(events.order, c.events);
}

// A late resume goes straight to INGAME, with "started" recorded before "resumed". An early one
// returns to STARTING, and "started" follows once the start-up is over, by 3.0 s.
INSTANTIATE_TEST_SUITE_P(
    MatchState, StartUpPause,
    ::testing::Values(StartUpPauseCase{"ResumedAfterTheStartUp", 2.6, GameStatus::INGAME,
                                       {"paused", "started", "resumed"}},
                      StartUpPauseCase{"ResumedDuringTheStartUp", 1.5, GameStatus::STARTING,
                                       {"paused", "resumed", "started"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The arguments are delays in seconds. The win called at 2.5 s is due at 5.5, and the loss called
// at 3.0 s is due at 5.0, so the later call ends the match first. Neither cancels the other.
TEST_F(MatchState, BothEndingsInOneMatchOpenBothScreensAndEndTwice) {
    ApplicationController::SelectedLevel = 2;
    StartMatch();
    StepFor(2.5);
    game()->displayGameWin(3);  // the last enemy died
    StepFor(0.5);
    game()->displayGameOver(2);  // the player died half a second later
    StepFor(1.9);
    EXPECT_EQ(events.Count("ended"), 0);
    Step();  // 2.5 s after the last kill
    EXPECT_TRUE(GameOverShown());
    EXPECT_FALSE(GameWinShown());
    EXPECT_EQ(events.Count("ended"), 1);
    StepFor(0.5);  // 3 s after the last kill
    EXPECT_TRUE(GameOverShown());
    EXPECT_TRUE(GameWinShown());
    EXPECT_EQ(events.Count("ended"), 2);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER);
    // The win still unlocks level 3, one after the selected level 2, although the loss came first.
    EXPECT_TRUE(PlayerPrefs::HasKey("M0levelUnlocked3"));
}

TEST_F(MatchState, DelayedEndingsAreDroppedWithTheScene) {
    StartMatch();
    game()->displayGameOver(2);
    game()->Home();
    // Three seconds is longer than the 2 s delay, so an ending that outlived its scene would have
    // shown up in the count.
    StepFor(3.0);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(events.Count("ended"), 0);
}

// One press of Next: the level selected before and after, the level saved, and the scene opened,
// where 2 is gameplay and 1 the menu.
struct NextCase {
    int selected;
    int selectedAfter;
    int stored;  // -1: nothing stored
    int scene;
    friend void PrintTo(const NextCase& c, std::ostream* os) { *os << "FromLevel" + std::to_string(c.selected); }
};

class NextLevel : public MatchFixture, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, AdvancesUpToTheLastLevelThenReturnsToTheMenu) {
    const NextCase& c = GetParam();
    DataController::setLastSelectedGameMode(1);
    ApplicationController::SelectedLevel = c.selected;
    StartMatch();
    // Clearing the log here keeps the scene count below to what Next itself causes.
    log.Clear();
    game()->Next();
    EXPECT_TRUE(LoadingShown()) << "the loading screen shows before the switch";
    EXPECT_EQ(ApplicationController::SelectedLevel, c.selectedAfter);
    if (c.stored < 0) {
        EXPECT_FALSE(PlayerPrefs::HasKey("M1lastSelectedLevel"));
    } else {
        EXPECT_EQ(PlayerPrefs::GetInt("M1lastSelectedLevel", -1), c.stored);
    }
    // Next asks for the scene and shows the loading screen at once; the switch itself happens in
    // this frame.
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), c.scene);
    EXPECT_EQ(log.Count(c.scene == 2 ? "Gameplay" : "Mainmenu"), 1);
}

// Level 3 moves on to 4 and plays it. From 9 the selection becomes 10 and is saved, but the menu
// opens instead of gameplay. From 10 nothing advances and nothing is saved.
INSTANTIATE_TEST_SUITE_P(MatchState, NextLevel,
                         ::testing::Values(NextCase{3, 4, 4, 2}, NextCase{9, 10, 10, 1}, NextCase{10, 10, -1, 1},
                                           NextCase{0, 1, 1, 2}),
                         PrintedCaseName());

TEST_F(MatchState, RestartRaisesGameRestartedBeforeTheReloadBegins) {
    StartMatch();
    StepFor(2.5);
    // Both flags start true, so the checks for false also fail if the event is never raised.
    bool pendingWhenRaised = true, loadingWhenRaised = true;
    GameController::gameRestarted.Subscribe(this, [&] {
        pendingWhenRaised = engine.scenePending();
        loadingWhenRaised = LoadingShown();
    });
    // The number of loads so far is kept because the match's own scene is already in the count;
    // the restart has to add exactly one.
    const int loads = engine.sceneLoads();
    game()->GameRestart();
    GameController::gameRestarted.Unsubscribe(this);
    EXPECT_FALSE(pendingWhenRaised);
    EXPECT_FALSE(loadingWhenRaised);
    EXPECT_TRUE(engine.scenePending());
    EXPECT_EQ(GameController::gameStatus(), GameStatus::INGAME) << "the status is left alone";
    // Until this frame the old scene and its status remain. The reload then puts the status back
    // to STARTING, even though the scene index is 2 as before.
    Step();
    EXPECT_EQ(engine.sceneLoads(), loads + 1);
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::STARTING) << "the new scene starts again";
}

TEST_F(MatchState, HomeOpensTheMenuBehindTheLoadingScreenAndKeepsTheStatus) {
    StartMatch();
    StepFor(2.5);
    // Ending the match first gives a status that differs from both STARTING and INGAME, so a reset
    // on the way to the menu would be noticed.
    game()->GameOver();
    log.Clear();
    game()->Home();
    EXPECT_TRUE(LoadingShown());
    Step();
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_TRUE(log.Contains("Mainmenu"));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GAMEOVER) << "class-level, kept in the menu";
}

}  // namespace
}  // namespace fps::test
