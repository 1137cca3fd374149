/*
 * Ties the HUD to the match through GameController's events and a per-frame clock. LevelController
 * writes both enemy counts and has them drawn; from then on each CheckEnemies call lowers the
 * current one, and reaching zero asks GameController for the win and stores the reward. When the
 * match ends, endedClicked copies that stored reward and the clock's text to both end screens, so
 * the reward has to be set before that event fires.
 */
#include "levels/InGameController.h"

#include <cmath>
#include <cstdio>

#include "ads/AdsCall.h"
#include "core/DataController.h"
#include "core/GameController.h"

namespace fps {

namespace {
void SetText(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}
std::string Read(const Ref<Text>& label) { return label ? label->text : std::string(); }
}  // namespace

// Both parts are floored, so the clock never runs ahead: 59.9 gives "00:59", not "00:60". Minutes
// are not wrapped into hours.
std::string InGameController::FormatClock(float seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

// Each subscription here needs its match in OnDisable, or an inactive HUD would still be called by
// the events.
void InGameController::OnEnable() {
    GameController::gamePaused.Subscribe(this, &InGameController::pauseClicked);
    GameController::gameResumed.Subscribe(this, &InGameController::resumeClicked);
    GameController::gameStarted.Subscribe(this, &InGameController::startedClicked);
    GameController::gameEnded.Subscribe(this, &InGameController::endedClicked);
}

void InGameController::OnDisable() {
    GameController::gamePaused.Unsubscribe(this, &InGameController::pauseClicked);
    GameController::gameResumed.Unsubscribe(this, &InGameController::resumeClicked);
    GameController::gameStarted.Unsubscribe(this, &InGameController::startedClicked);
    GameController::gameEnded.Unsubscribe(this, &InGameController::endedClicked);
}

void InGameController::Start() {
    _timer = 0;
    // No elapsed time gives second -1, so the first INGAME frame always writes the label.
    _shownSecond = -1;
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->HideSmallBanner();
        ads->HideLargeBanner();
    }
}

void InGameController::Update() {
    if (GameController::gameStatus() != GameStatus::INGAME) return;
    _timer += Time::deltaTime();
    const int second = static_cast<int>(std::floor(_timer));
    if (second == _shownSecond) return;
    _shownSecond = second;
    SetText(TimerText, FormatClock(_timer));
}

void InGameController::DisplayEnemiesCount() {
    SetText(CurrentEnemyCountText, std::to_string(CurrentEnemies));
    SetText(TotalEnemyCountText, std::to_string(TotalEnemies));
}

void InGameController::CheckEnemies() {
    CurrentEnemies -= 1;
    DisplayEnemiesCount();
    // Only a count of exactly zero wins. A further death takes it to -1 and returns here, so the
    // win and the coins are not repeated.
    if (CurrentEnemies != 0) return;
    if (GameController* game = GameController::instance()) {
        game->displayGameWin(kWinDelay);
    } else {
        Debug::LogError("InGameController: the level is won but no GameController is loaded");
    }
    // The total is used, since the current count is zero by now: 5 enemies pay 500.
    _totalReward = TotalEnemies * kRewardPerEnemy;
    if (DataController* data = DataController::instance()) data->AddCoins(_totalReward);
}

void InGameController::Message(const std::string& message) { SetText(MessageText, message); }

void InGameController::startedClicked() {
    if (GameStartScreen) GameStartScreen->SetActive(false);
}

void InGameController::endedClicked() {
    const std::string reward = std::to_string(_totalReward);
    SetText(RewardGameCompleteEnd, reward);
    SetText(RewardGameFailEnd, reward);
    // The label is read back instead of formatting the timer again, so the end screens show
    // exactly the time last seen in play.
    const std::string clock = Read(TimerText);
    SetText(TimerGameCompleteEnd, clock);
    SetText(TimerGameFailEnd, clock);
}

}  // namespace fps
