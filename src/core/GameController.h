#pragma once
/// The single authority over the state of a match in the Gameplay scene.
///
/// The status is class-level: INGAME when the class is first used, STARTING
/// when a GameController is created, INGAME 2.3 s later (gameStarted), PAUSED
/// on GamePaused, back on GameResumed (only from PAUSED), GAMEOVER on
/// GameOver or GameWin (gameEnded). A pause during the start-up holds it:
/// when the start-up ends while paused the match stays PAUSED, and RESUME
/// then starts play (gameStarted, then gameResumed); a resume before the
/// start-up ended goes back to STARTING. Nothing else refuses a transition:
/// pausing an ended match, or both endings in one match, are accepted and
/// leave the last written status. Restart, Home and Next leave the status
/// alone; the next Gameplay scene's controller sets STARTING again.
///
/// Every delay is a delayed call by name, in game time (it stretches under a
/// time scale below 1), dropped when the Gameplay scene is unloaded.
///
/// The Gameplay scene must hold a GameOverController, a GameWinController and
/// a LoadingController; they are taken on the first frame.

#include <functional>

#include "core/GameStatus.h"
#include "platform/engine/Scene.h"

namespace fps {

class GameOverController;
class GameWinController;
class LoadingController;

class GameController : public Behaviour {
public:
    using GameStatusHandler = Event<>;
    using Cinematic = Event<>;

    /// Seconds of game time from creation to play.
    static constexpr float kStartDelay = 2.3f;
    /// The last level index of every mode.
    static constexpr int kLastLevel = 9;

    static inline GameStatusHandler gamePaused;
    static inline GameStatusHandler gameResumed;
    static inline GameStatusHandler gameStarted;
    static inline GameStatusHandler gameEnded;
    static inline GameStatusHandler gameRestarted;
    /// Subscribable; nothing raises it.
    static inline Cinematic cinematicEvent;

    GameController();

    static GameController* instance() { return _instance.Get(); }

    /// Plain access, no event.
    static GameStatus gameStatus() { return _gameStatus; }
    static void setGameStatus(GameStatus s) { _gameStatus = s; }

    /// Enters STARTING and calls InGame after `time` seconds of game time.
    void GameStarting(float time);
    /// Enters INGAME, then raises gameStarted.
    void InGame();
    /// Calls GameOver after `waitTime` seconds (the player's death passes 2).
    void displayGameOver(float waitTime);
    /// Calls GameWin after `waitTime` seconds (the last enemy's death passes 3).
    void displayGameWin(float waitTime);
    /// GAMEOVER, opens the game-over screen, raises gameEnded.
    void GameOver();
    /// GAMEOVER, opens the win screen, raises gameEnded, unlocks the level
    /// after SelectedLevel in the current mode.
    void GameWin();

    // Button operations of the Gameplay screens.
    /// Any status -> PAUSED, raises gamePaused.
    void GamePaused();
    /// PAUSED -> INGAME (STARTING while the start-up runs), raises
    /// gameResumed (after gameStarted when the start-up ended during the
    /// pause); from any other status nothing happens.
    void GameResumed();
    /// Raises gameRestarted, then reloads the Gameplay scene behind the loading screen.
    void GameRestart();
    /// Opens the main menu behind the loading screen.
    void Home();
    /// Up to level 9: the next level of the mode (stored as the mode's last
    /// selected level); past the last level: the main menu.
    void Next();

    static inline InstanceSlot<GameController> _instance;

    // ---- The player's camera set-up (installed by the player's side) ----
    /// Run at the end of the first frame's set-up with the saved mode:
    /// campaign first person, sniper and survival third person (survival
    /// also presses the zoom button once), zombie untouched. Core does not
    /// know the player, so the player's side installs it; unset, nothing
    /// happens.
    static inline std::function<void(int gameMode)> setUpPlayerCamera;

protected:
    void Awake() override;
    void Start() override;

private:
    static inline GameStatus _gameStatus = GameStatus::INGAME;

    Ref<GameOverController> _gameOverController;
    Ref<GameWinController> _gameWinController;
    Ref<LoadingController> _loadingController;
    /// What a resume returns to: STARTING while the start-up runs, else INGAME.
    GameStatus _resumeStatus = GameStatus::INGAME;
    /// The start-up ended during a pause: play begins on the resume.
    bool _startOnResume = false;
};

}  // namespace fps
