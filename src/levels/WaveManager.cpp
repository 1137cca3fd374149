/*
 * Runs the wave cycle as a coroutine that sets up the spawners, waits for the countdown, releases
 * them and hands over to a fade. Update lowers the countdown while the coroutine only reads it, so
 * holding the countdown also holds the release and the start of the fade. Kills reported by the
 * spawners are compared with the total added up at setup, and reaching it starts the coroutine
 * again for the next wave. A running number lets an older coroutine notice that a newer one has
 * started.
 */
#include "levels/WaveManager.h"

#include <cmath>

#include "core/GameController.h"
#include "kit/NpcPlayer.h"
#include "kit/NpcSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fps {

namespace {

std::string Fill(std::string text, std::string_view key, int value) {
    const std::string v = std::to_string(value);
    // The search resumes behind the inserted digits, so replaced text is never scanned again.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + v.size()))
        text.replace(at, key.size(), v);
    return text;
}

Vector2 AnchoredPosition(Text* text) { return text ? text->rectTransform()->anchoredPosition : Vector2::zero; }

}  // namespace

WaveManager::WaveManager() = default;

// The raw pointer is handed out only while the Ref to the player's component still holds.
NpcPlayer* WaveManager::player() const { return playerComponent_ ? player_ : nullptr; }

void WaveManager::Start() {
    if (NpcPlayer* p = NpcPlayer::Current()) {
        player_ = p;
        playerComponent_ = &p->playerComponent();
    }
    asource = gameObject()->AddComponent<AudioSource>();
    asource->spatialBlend = 0.0f;
    // The resting positions must be read before the first wave starts, because each warm-up puts
    // the texts back to them.
    warmupTextPos1Orig = AnchoredPosition(WarmupUIText1.get());
    warmupTextPos2Orig = AnchoredPosition(WarmupUIText2.get());
    for (const Ref<NpcSpawner>& s : NpcSpawners) {
        if (s) s->setWaveManager(this);
    }
    StartRoutine("StartWave", StartWave());
}

void WaveManager::Update() {
    if (!warming_) return;
    const GameStatus status = GameController::gameStatus();
    if (status == GameStatus::STARTING || status == GameStatus::PAUSED) return;
    countDown -= Time::deltaTime();
    ShowCountdown();
}

void WaveManager::ShowCountdown() {
    // Rounding up keeps a started second on show: 29.2 gives 30 and 0.4 gives 1. The number is 0
    // only once the countdown has run out.
    const int second = static_cast<int>(std::ceil(countDown));
    if (WarmupUIText1 && shownWave_ != waveNumber) WarmupUIText1->text = Fill(waveText, "{wave}", waveNumber);
    shownWave_ = waveNumber;
    if (WarmupUIText2 && second != shownSecond_)
        WarmupUIText2->text = countDown > 0 ? Fill(countdownText, "{seconds}", second) : releaseText;
    shownSecond_ = second;
}

void WaveManager::ApplyText(Text* text, Color colour, Vector2 position) {
    if (!text) return;
    text->rectTransform()->anchoredPosition = position;
    text->color = colour;
}

void WaveManager::OnSpawnedNpcRemoved(NpcSpawner& spawner) {
    ++killedNpcs;
    // Equality makes just the kill that completes the wave start the next one; with 5 to spawn,
    // that is the fifth report.
    if (killedNpcs == NpcsToSpawn) spawner.StartRoutine("StartWave", StartWave());
}

Routine WaveManager::StartWave() {
    const int warmup = ++warmup_;
    fxPlayed = false;  // a warm-up cut short left it set
    NpcsToSpawn = 0;
    killedNpcs = 0;
    countDown = warmupTime;
    const int previous = waveNumber;
    const int count = static_cast<int>(waves.size());
    // With three waves the number runs 0, 1, 2, 3, then back to 1. lastWave marks that wrap, since
    // the new number alone does not tell that a wave has just ended.
    if (waveNumber > count) {
        waveNumber = 1;
    } else if (waveNumber == count) {
        lastWave = true;
        waveNumber = 1;
    } else {
        ++waveNumber;
    }
    tempColor.a = 1.0f;
    tempColor2.a = 1.0f;

    if ((previous > 0 && previous < count) || lastWave) {
        startTime = Time::time();
        // fxPlayed2 stays set until the next release, so the end effects cannot play twice in
        // between. Without an end sound the slow motion is left out too.
        if (!waveEndFx.empty() && !fxPlayed2) {
            if (asource) asource->PlayOneShot(waveEndFx, 1.0f);
            if (NpcPlayer* p = player()) p->ActivateBulletTime(1.0f);
            fxPlayed2 = true;
        }
        lastWave = false;
    }

    if (waveNumber >= 1 && waveNumber <= count) {
        const MultiDimensionalInt& wave = waves[static_cast<size_t>(waveNumber - 1)];
        for (size_t i = 0; i < NpcSpawners.size(); ++i) {
            NpcSpawner* s = NpcSpawners[i].get();
            if (!s) continue;
            // A skipped spawner keeps its earlier settings and adds nothing to the kill total.
            if (i >= wave.NpcCounts.size() || i >= wave.NpcLoads.size() || i >= wave.NpcDelay.size() ||
                i >= wave.NpcTypes.size()) {
                Debug::LogError("WaveManager: wave " + std::to_string(waveNumber) + " has no entry for spawner " +
                                std::to_string(i));
                continue;
            }
            s->NPCPrefab = wave.NpcTypes[i];
            s->NpcCount = wave.NpcCounts[i];
            s->maxActiveNpcs = wave.NpcLoads[i];
            s->spawnDelay = wave.NpcDelay[i];
            NpcsToSpawn += wave.NpcCounts[i];
            s->pauseSpawning = true;
            s->spawnedNpcAmt = 0;
            s->huntPlayer = true;
            s->unlimitedSpawning = false;
        }
    }
    warming_ = true;
    // Neither value matches a real wave or second, so both texts are written anew even if the
    // numbers are unchanged.
    shownWave_ = -1;
    shownSecond_ = -1000000;
    ShowCountdown();

    while (true) {
        if (warmup != warmup_) co_return;  // a newer wave took over
        warmupTextPos1 = warmupTextPos1Orig;
        warmupTextPos2 = warmupTextPos2Orig;
        for (Text* t : {WarmupUIText1.get(), WarmupUIText2.get()}) {
            if (t) t->setEnabled(true);
        }
        ApplyText(WarmupUIText1.get(), tempColor, warmupTextPos1);
        ApplyText(WarmupUIText2.get(), tempColor2, warmupTextPos2);

        // countDown stays below zero for the whole text hold, so fxPlayed is what limits the
        // release to one frame.
        if (countDown <= 0 && !waveStartFx.empty() && !fxPlayed) {
            for (const Ref<NpcSpawner>& s : NpcSpawners) {
                if (s) s->pauseSpawning = false;
            }
            fxPlayed = true;
            fxPlayed2 = false;
            if (asource) asource->PlayOneShot(waveStartFx, 1.0f);
            // Happens once per manager: when the table starts over, the held objects are not
            // activated again.
            if (!released_) {
                released_ = true;
                for (const Ref<GameObject>& go : holdUntilRelease) {
                    if (go) go->SetActive(true);
                }
            }
        }
        // The hold is measured on the same countdown, so warming_ must stay true after the release
        // or this point would never be reached.
        if (countDown <= -kTextHold) {
            warming_ = false;
            StartRoutine("FadeWarmupText", FadeWarmupText());
            fxPlayed = false;
            co_return;
        }
        co_await NextFrame{};
    }
}

Routine WaveManager::FadeWarmupText() {
    const int warmup = warmup_;
    while (true) {
        // Tested before the colours are touched, because the new warm-up has set both alphas back
        // to 1 and an old fade would dim its texts.
        if (warmup != warmup_) co_return;  // the next warm-up shows the texts again
        const float dt = Time::deltaTime();
        tempColor.a -= dt;
        tempColor2.a -= dt;
        warmupTextPos1.y -= kTextSlide * dt;
        warmupTextPos2.y -= kTextSlide * dt;
        ApplyText(WarmupUIText1.get(), tempColor, warmupTextPos1);
        ApplyText(WarmupUIText2.get(), tempColor2, warmupTextPos2);
        if (tempColor.a <= 0 && tempColor2.a <= 0) {
            // Disabled rather than just left transparent; the next warm-up enables both again.
            for (Text* t : {WarmupUIText1.get(), WarmupUIText2.get()}) {
                if (t) t->setEnabled(false);
            }
            co_return;
        }
        co_await NextFrame{};
    }
}

}  // namespace fps
