#pragma once
/// Timed wave survival over the kit's NPC spawners. Each wave configures
/// every spawner from the wave table (template, count, how many alive at
/// once, spawn delay), hunting the player, paused; a warm-up countdown of
/// warmupTime seconds (game time, lowered here every frame and shown on the
/// two warm-up texts) then releases them with the start sound, and 2.75 s
/// after release the texts fade out over one second while sliding down 9
/// units. When the spawners report every enemy of the wave killed, the next
/// wave is configured; after the last one the table starts again at wave 1.
/// The end of every wave (not the first configuration) plays the end sound
/// and one second of the player's slow motion.
///
/// One warm-up at a time: a wave started while the last one's warm-up or
/// fade still runs (a wave cleared within seconds) ends them. The countdown
/// stands still while the match is starting or paused, so the first one
/// begins with play. The level's fixed enemies can be held back
/// (holdUntilRelease, kept inactive) until the first wave is released: the
/// first countdown is a countdown, not a fight.
///
/// Without waveStartFx the spawners are never released. Every wave entry
/// must hold at least one element per spawner in each of its four arrays; a
/// spawner without one is left alone (and logged).

#include <string>
#include <vector>

#include "kit/NpcHooks.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"
#include "platform/math/Color.h"

namespace fps {

class AudioSource;
class NpcPlayer;
class NpcSpawner;
class Text;

/// One wave: four arrays indexed by spawner.
struct MultiDimensionalInt {
    std::vector<int> NpcCounts;
    std::vector<int> NpcLoads;
    /// Seconds.
    std::vector<float> NpcDelay;
    std::vector<Prefab> NpcTypes;
};

class WaveManager : public Behaviour, public NpcWaveHook {
public:
    /// Seconds the warm-up texts keep showing after the release.
    static constexpr float kTextHold = 2.75f;
    /// Units per second the texts slide down while fading.
    static constexpr float kTextSlide = 9.0f;

    WaveManager();

    std::vector<Ref<NpcSpawner>> NpcSpawners;
    std::vector<MultiDimensionalInt> waves;
    /// Seconds of game time each wave's countdown starts from.
    float warmupTime = 30.0f;
    /// Game time at which the last wave ended.
    float startTime = -512.0f;
    /// Seconds left of the warm-up (negative after the release).
    float countDown = 0.0f;
    int NpcsToSpawn = 0;
    int killedNpcs = 0;
    /// 1-based; 0 before the first wave.
    int waveNumber = 0;
    AudioClip waveStartFx;
    AudioClip waveEndFx;
    Ref<AudioSource> asource;
    bool fxPlayed = false;
    bool fxPlayed2 = false;
    bool lastWave = false;
    Color tempColor = Color::white;
    Color tempColor2 = Color::white;
    Ref<Text> WarmupUIText1;
    Ref<Text> WarmupUIText2;
    Vector2 warmupTextPos1Orig, warmupTextPos2Orig;
    Vector2 warmupTextPos1, warmupTextPos2;
    /// Kept inactive until the first release, then activated (the level's fixed enemies).
    std::vector<Ref<GameObject>> holdUntilRelease;

    /// What the warm-up texts say: "{wave}" stands for the wave number and
    /// "{seconds}" for the whole seconds left; releaseText replaces the
    /// second text once the countdown has run out.
    std::string waveText = "WAVE {wave}";
    std::string countdownText = "GET READY: {seconds}";
    std::string releaseText = "FIGHT!";

    /// The player (taken on the first frame).
    NpcPlayer* player() const;

    /// Configures the next wave, then runs its warm-up every frame.
    Routine StartWave();
    /// Fades both texts out and slides them down.
    Routine FadeWarmupText();
    /// The countdown is running (from configuration until the texts start fading).
    bool warmingUp() const { return warming_; }

    // NpcWaveHook
    Behaviour& waveComponent() override { return *this; }
    /// One kill of the current wave; the last one starts the next wave (on
    /// the reporting spawner's object).
    void OnSpawnedNpcRemoved(NpcSpawner& spawner) override;

protected:
    void Start() override;
    void Update() override;

private:
    void ShowCountdown();
    void ApplyText(Text* text, Color colour, Vector2 position);
    Ref<Behaviour> playerComponent_;
    NpcPlayer* player_ = nullptr;
    bool warming_ = false;
    int shownWave_ = -1;
    int shownSecond_ = -1000000;
    /// Counts the warm-ups started; an older warm-up or fade sees it moved on and ends.
    int warmup_ = 0;
    bool released_ = false;
};

}  // namespace fps
