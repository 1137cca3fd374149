#pragma once
/// The in-match HUD: the clock (runs only while the status is INGAME), the
/// current and total enemy counts, the win decision when the last counted
/// enemy dies (the win screen 3 s later, 100 coins per enemy paid at once),
/// and the labels of both end screens, filled when the match ends: the kills
/// (counted deaths), the accuracy (the player's gun shots that landed a hit,
/// a whole percentage), the match time and the coins, counted up from 0 on a
/// label that carries a CountUpText. Every enemy death counts, wave enemies
/// included: in a level whose fixed list was empty the count goes below zero
/// and no win is declared here.
///
/// The scene provides every label; an absent one is skipped.

#include <string>

#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"

namespace fps {

class InGameController : public Behaviour {
public:
    /// Coins paid per enemy of the level when it is won.
    static constexpr int kRewardPerEnemy = 100;
    /// Seconds of game time between the last death and the win screen.
    static constexpr float kWinDelay = 3.0f;

    static InGameController* instance() { return _instance.Get(); }

    Ref<Text> MessageText;
    /// Minutes and seconds, "01:15".
    Ref<Text> TimerText;
    Ref<Text> CurrentEnemyCountText;
    Ref<Text> TotalEnemyCountText;
    Ref<Text> RewardGameFailEnd;
    Ref<Text> RewardGameCompleteEnd;
    Ref<Text> TimerGameFailEnd;
    Ref<Text> TimerGameCompleteEnd;
    Ref<Text> KillsGameFailEnd;
    Ref<Text> KillsGameCompleteEnd;
    Ref<Text> AccuracyGameFailEnd;
    Ref<Text> AccuracyGameCompleteEnd;
    /// The start-up overlay, shown until play begins.
    Ref<GameObject> GameStartScreen;

    /// The level's fixed enemies (set by the level set-up).
    int TotalEnemies = 0;
    /// Counted enemies still alive; may go negative.
    int CurrentEnemies = 0;

    /// Seconds of game time spent INGAME in this scene load.
    float timer() const { return _timer; }
    /// Coins this match paid (0 until the level is won).
    int totalReward() const { return _totalReward; }
    /// Counted enemy deaths of this match.
    int kills() const { return _kills; }
    /// The player's gun shots, and those of them that landed a hit, until the match ended.
    int shots() const { return _shots; }
    int hits() const { return _hits; }
    /// "64 %": hits of shots, rounded; "0 %" without a shot.
    static std::string FormatAccuracy(int hits, int shots);

    /// Writes both counts as plain decimal integers.
    void DisplayEnemiesCount();
    /// One counted enemy died.
    void CheckEnemies();
    /// One of the level's fixed enemies never joined the match: it leaves
    /// both counts (no kill, no coins); the last one out wins like a death.
    void EnemyLeftOut();
    void Message(const std::string& message);

    // Match event handlers (subscribed while active).
    void pauseClicked() {}
    void resumeClicked() {}
    void startedClicked();
    void endedClicked();

    /// "mm:ss" with at least two digits each: 75.4 -> "01:15", 3725 -> "62:05".
    static std::string FormatClock(float seconds);

    static inline InstanceSlot<InGameController> _instance;

protected:
    void Awake() override { _instance.Register(this); }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void CountShots();
    void DeclareWinWhenClear();
    float _timer = 0;
    int _totalReward = 0;
    int _kills = 0;
    int _shots = 0;
    int _hits = 0;
    // What CountShots saw last frame: the guns' shot totals and the hit time.
    int _shotsSeen = 0;
    float _hitTimeSeen = 0;
    bool _counting = false;
    bool _ended = false;
    // The label only changes with the whole second, so it is rewritten then
    // (no allocation on the other frames).
    int _shownSecond = -1;
};

}  // namespace fps
