/*
 * Moves a match through its statuses and tells the rest of the game by raising static events.
 * Awake starts the timed start-up, which ends in InGame; the display methods schedule GameOver or
 * GameWin in the same way, by bound name. Pausing and resuming share _resumeStatus and
 * _startOnResume with InGame, because the start-up call can arrive during a pause. Leaving the
 * match goes through the LoadingController fetched in Start.
 */
#include "core/GameController.h"

#include "ads/AdsCall.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/GameOverController.h"
#include "core/GameWinController.h"
#include "core/LoadingController.h"

namespace fps {

namespace {
// The ad requests of the moments that show the menus' ads again: pause and
// both endings, and leaving the match for home or the next level.
void ShowEndOfPlayAds() {
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowSmallBanner();
        ads->ShowLargeBanner();
        ads->ShowShuffleVantor_AdmobInterstitial();
    }
}
// Play starts or resumes: no banner over the match.
void HideBanners() {
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->HideSmallBanner();
        ads->HideLargeBanner();
    }
}
}  // namespace

GameController::GameController() {
    // Invoke finds its target by these strings, so they must match the names passed in
    // GameStarting, displayGameOver and displayGameWin.
    Bind("InGame", &GameController::InGame);
    Bind("GameOver", &GameController::GameOver);
    Bind("GameWin", &GameController::GameWin);
}

void GameController::Awake() {
    _instance.Register(this);
    GameStarting(kStartDelay);
}

void GameController::Start() {
    // Fetched in Start because the screens register themselves in their own Awake.
    _gameOverController = GameOverController::instance();
    _gameWinController = GameWinController::instance();
    _loadingController = LoadingController::instance();
    // The player's camera for the saved mode (installed by the player's side).
    if (setUpPlayerCamera) setUpPlayerCamera(DataController::lastSelectedGameMode());
    HideBanners();
}

void GameController::GameStarting(float time) {
    _gameStatus = GameStatus::STARTING;
    Invoke("InGame", time);
}

void GameController::InGame() {
    if (_gameStatus == GameStatus::PAUSED) {
        // The pause screen stays the player's until RESUME.
        _resumeStatus = GameStatus::INGAME;
        // gameStarted is held back here; GameResumed raises it once the player returns.
        _startOnResume = true;
        return;
    }
    // Set before the event, so a subscriber reading gameStatus sees INGAME.
    _gameStatus = GameStatus::INGAME;
    gameStarted.Invoke();
}

void GameController::displayGameOver(float waitTime) { Invoke("GameOver", waitTime); }

void GameController::displayGameWin(float waitTime) { Invoke("GameWin", waitTime); }

void GameController::GameOver() {
    _gameStatus = GameStatus::GAMEOVER;
    if (_gameOverController) {
        _gameOverController->display();
    } else {
        Debug::LogError("GameController: the Gameplay scene has no GameOverController");
    }
    gameEnded.Invoke();
    ShowEndOfPlayAds();
}

void GameController::GameWin() {
    _gameStatus = GameStatus::GAMEOVER;
    if (_gameWinController) {
        _gameWinController->display();
    } else {
        Debug::LogError("GameController: the Gameplay scene has no GameWinController");
    }
    gameEnded.Invoke();
    // Passes the level just won; SetUnlockLevel itself moves on to the following one.
    if (DataController* data = DataController::instance()) data->SetUnlockLevel(ApplicationController::SelectedLevel);
    ShowEndOfPlayAds();
}

void GameController::GamePaused() {
    // A second pause must not overwrite _resumeStatus, or a pause taken during the start-up would
    // resume to INGAME too early.
    if (_gameStatus != GameStatus::PAUSED) {
        _resumeStatus = _gameStatus == GameStatus::STARTING ? GameStatus::STARTING : GameStatus::INGAME;
    }
    _gameStatus = GameStatus::PAUSED;
    gamePaused.Invoke();
    ShowEndOfPlayAds();
}

void GameController::GameResumed() {
    if (_gameStatus != GameStatus::PAUSED) return;
    _gameStatus = _resumeStatus;
    if (_startOnResume) {
        // Cleared before raising the event, so a later pause and resume does not start play again.
        _startOnResume = false;
        gameStarted.Invoke();
    }
    gameResumed.Invoke();
    HideBanners();
}

namespace {
// Without a loading screen the error is logged and the current scene stays open.
void Leave(LoadingController* loading, Scenes to) {
    if (loading) {
        loading->display(to);
    } else {
        Debug::LogError("GameController: the Gameplay scene has no LoadingController; cannot open " + ToString(to));
    }
}
}  // namespace

void GameController::GameRestart() {
    gameRestarted.Invoke();
    Leave(_loadingController, Scenes::Gameplay);
}

void GameController::Home() {
    Leave(_loadingController, Scenes::Mainmenu);
    ShowEndOfPlayAds();
}

void GameController::Next() {
    // A reference, so the increment changes the class-level selection that outlives this scene.
    int& level = ApplicationController::SelectedLevel;
    if (level <= kLastLevel) {
        ++level;
        DataController::setLastSelectedLevel(level);
    }
    // Tests the level after the increment: 8 becomes 9 and reloads Gameplay, 9 becomes 10 and
    // opens the main menu.
    Leave(_loadingController, level <= kLastLevel ? Scenes::Gameplay : Scenes::Mainmenu);
    ShowEndOfPlayAds();
}

}  // namespace fps
