/*
 * Keeps the score of a running match and copies it to the HUD and end-screen labels. Update polls
 * the player's weapons for shots and hits and advances the clock, while CheckEnemies and
 * EnemyLeftOut lower the enemy counts and lead to the win once none remain. The win stores the
 * reward, and endedClicked later writes it to both end screens with the time, kills and accuracy.
 */
#include "levels/InGameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/AdsCall.h"
#include "core/CountUpText.h"
#include "core/DataController.h"
#include "core/GameController.h"
#include "kit/WeaponController.h"
#include "kit/WeaponInventory.h"
#include "player/FPSPlayer.h"

namespace fps {

namespace {
// An unassigned label is skipped, so a scene may leave out any of the texts.
void SetText(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}
std::string Read(const Ref<Text>& label) { return label ? label->text : std::string(); }
}  // namespace

// Minutes are not split into hours: 125.7 gives "02:05" and 3600 gives "60:00".
std::string InGameController::FormatClock(float seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

void InGameController::OnEnable() {
    GameController::gamePaused.Subscribe(this, &InGameController::pauseClicked);
    GameController::gameResumed.Subscribe(this, &InGameController::resumeClicked);
    GameController::gameStarted.Subscribe(this, &InGameController::startedClicked);
    GameController::gameEnded.Subscribe(this, &InGameController::endedClicked);
}

// Must mirror OnEnable pair by pair, as the events belong to GameController and outlast a disable
// of this object.
void InGameController::OnDisable() {
    GameController::gamePaused.Unsubscribe(this, &InGameController::pauseClicked);
    GameController::gameResumed.Unsubscribe(this, &InGameController::resumeClicked);
    GameController::gameStarted.Unsubscribe(this, &InGameController::startedClicked);
    GameController::gameEnded.Unsubscribe(this, &InGameController::endedClicked);
}

// Hits are capped at the shots, so the result stays within 100 %, and no shots gives "0 %". 2 hits
// of 3 shots is 66.67, shown as "67 %".
std::string InGameController::FormatAccuracy(int hits, int shots) {
    const int percent = shots > 0 ? static_cast<int>(std::lround(100.0 * std::min(hits, shots) / shots)) : 0;
    return std::to_string(percent) + " %";
}

void InGameController::CountShots() {
    const FPSPlayer* player = FPSPlayer::instance();
    if (!player) return;
    int fired = 0;
    if (const WeaponInventory* inventory = player->PlayerWeaponsComponent.get()) {
        for (const Ref<WeaponController>& w : inventory->weapons) {
            if (w) fired += w->shotsFired;
        }
    }
    // The first call with a player only records the starting values, so earlier shots are not
    // counted. A total that drops adds nothing and becomes the new baseline.
    if (_counting) {
        if (fired > _shotsSeen) _shots += fired - _shotsSeen;
        // A new hit-marker time is a shot that landed (pellets of one shot count once).
        if (player->hitTime > _hitTimeSeen) ++_hits;
    }
    _counting = true;
    _shotsSeen = fired;
    _hitTimeSeen = player->hitTime;
}

void InGameController::Start() {
    _timer = 0;
    // No real second is -1, so the first in-game Update writes the label.
    _shownSecond = -1;
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->HideSmallBanner();
        ads->HideLargeBanner();
    }
}

void InGameController::Update() {
    // Runs before the status check, so shots count in every state until the match has ended.
    if (!_ended) CountShots();
    if (GameController::gameStatus() != GameStatus::INGAME) return;
    _timer += Time::deltaTime();
    const int second = static_cast<int>(std::floor(_timer));
    // The label is rewritten only when the whole second changes.
    if (second == _shownSecond) return;
    _shownSecond = second;
    SetText(TimerText, FormatClock(_timer));
}

void InGameController::DisplayEnemiesCount() {
    SetText(CurrentEnemyCountText, std::to_string(CurrentEnemies));
    SetText(TotalEnemyCountText, std::to_string(TotalEnemies));
}

void InGameController::CheckEnemies() {
    ++_kills;
    CurrentEnemies -= 1;
    DisplayEnemiesCount();
    DeclareWinWhenClear();
}

// Lowers the total as well and adds no kill, so the reward shrinks too: with 10 enemies and one
// left out, 9 are paid.
void InGameController::EnemyLeftOut() {
    TotalEnemies -= 1;
    CurrentEnemies -= 1;
    DisplayEnemiesCount();
    DeclareWinWhenClear();
}

void InGameController::DeclareWinWhenClear() {
    // Only exactly zero wins; a count that slips below zero neither wins nor pays again.
    if (CurrentEnemies != 0) return;
    if (GameController* game = GameController::instance()) {
        game->displayGameWin(kWinDelay);
    } else {
        Debug::LogError("InGameController: the level is won but no GameController is loaded");
    }
    // endedClicked reads this value, so it has to be set before gameEnded is raised.
    _totalReward = TotalEnemies * kRewardPerEnemy;
    if (DataController* data = DataController::instance()) data->AddCoins(_totalReward);
}

void InGameController::Message(const std::string& message) { SetText(MessageText, message); }

void InGameController::startedClicked() {
    if (GameStartScreen) GameStartScreen->SetActive(false);
}

void InGameController::endedClicked() {
    if (!_ended) CountShots();  // the shot of the last frame
    // Set after the last count, since it stops Update from counting further.
    _ended = true;
    const std::string reward = std::to_string(_totalReward);
    for (const Ref<Text>* label : {&RewardGameCompleteEnd, &RewardGameFailEnd}) {
        SetText(*label, reward);
        CountUpText* count = *label ? (*label)->GetComponent<CountUpText>() : nullptr;
        if (count) count->CountTo(_totalReward);
    }
    // Read back from the HUD label, so the end screens show the same second the player last saw.
    const std::string clock = Read(TimerText);
    SetText(TimerGameCompleteEnd, clock);
    SetText(TimerGameFailEnd, clock);
    const std::string kills = std::to_string(_kills);
    SetText(KillsGameCompleteEnd, kills);
    SetText(KillsGameFailEnd, kills);
    const std::string accuracy = FormatAccuracy(_hits, _shots);
    SetText(AccuracyGameCompleteEnd, accuracy);
    SetText(AccuracyGameFailEnd, accuracy);
}

}  // namespace fps
