#pragma once
// A scene with the saved state on a fresh in-memory store, the UI system (for
// clicks) and short ways to make tones and pools.

#include <string>
#include <vector>

#include "audio/AudioPool.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/math/Random.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace fps::test {

/// A constant tone `seconds` long at 8 kHz, named `name`.
inline AudioClip Tone(float seconds, const std::string& name) {
    std::vector<float> s(static_cast<size_t>(seconds * 8000), 0.25f);
    return AudioClip::FromFloat(name, s, 1, 8000);
}

class AudioFixture : public EngineFixture {
protected:
    AudioFixture() : ui(engine) {
        PlayerPrefs::Install(nullptr);
        Random::InitState(1234);
        Screen::ResetForTests();
    }
    ~AudioFixture() override { PlayerPrefs::Install(nullptr); }

    DataController* AddData() {
        GameObject* go = GameObject::Create("GameState");
        go->AddComponent<ApplicationController>();
        return go->AddComponent<DataController>();
    }

    /// Index of the source of `pool` that started in this frame (playing, at
    /// time 0), or -1 when none did.
    static int JustStarted(const AudioPool& pool) {
        int found = -1;
        for (size_t k = 0; k < pool.sources.size(); ++k) {
            AudioSource* s = pool.sources[k].get();
            if (s && s->isPlaying() && s->time() == 0.0f) found = static_cast<int>(k);
        }
        return found;
    }

    UiSystem ui;
};

}  // namespace fps::test
