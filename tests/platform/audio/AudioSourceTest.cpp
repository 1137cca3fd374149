// Audio sources in a scene: restart, one-shots, the listener, real time.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// The sample count is the length times 8000, so 0.2 s gives about 1600 mono samples of constant
// level.
AudioClip Tone(float seconds, const char* name) {
    std::vector<float> s(static_cast<size_t>(seconds * 8000), 0.25f);
    return AudioClip::FromFloat(name, s, 1, 8000);
}

class Sources : public EngineFixture {
protected:
    // The listener and the source sit on separate objects so that a test can move one without the
    // other. Both pointers only refer to objects made in the fixture's engine and do not own them.
    Sources() {
        GameObject* ears = GameObject::Create("Camera");
        ears->AddComponent<AudioListener>();
        listener = ears->transform();
        GameObject* go = GameObject::Create("Gun");
        source = go->AddComponent<AudioSource>();
        source->clip = Tone(1.0f, "shot");
    }
    AudioSystem& sys() { return engine.Service<AudioEngine>().system(); }
    Transform* listener;
    AudioSource* source;
};

TEST_F(Sources, PlayRestartsTheClip) {
    source->Play();
    StepFrames(5);  // 0.5 s
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    source->Play();
    EXPECT_NEAR(source->time(), 0.0f, 1e-6);
    // The second Play replaces the first voice; without that, two copies of the shot would sound
    // together.
    EXPECT_EQ(sys().voiceCount(), 1);
    // Eleven frames are 1.1 s, just past the end of the 1 s clip.
    StepFrames(11);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Sources, OneShotsOverlapWithoutChangingTheClip) {
    source->Play();
    AudioClip click = Tone(0.2f, "click");
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click, 0.5f);
    EXPECT_EQ(sys().voiceCount(), 3);
    EXPECT_EQ(source->clip.name(), "shot");
    // After 0.3 s both 0.2 s clicks are over and only the shot remains.
    StepFrames(3);
    EXPECT_EQ(sys().voiceCount(), 1);
}

TEST_F(Sources, DisablingStopsEverything) {
    source->Play();
    source->PlayOneShot(Tone(0.5f, "x"));
    source->setEnabled(false);
    EXPECT_EQ(sys().voiceCount(), 0);
    source->Play();
    EXPECT_EQ(sys().voiceCount(), 0) << "a disabled source plays nothing";
}

TEST_F(Sources, PositionalSourcesFadeWithDistanceFromTheListener) {
    source->spatialBlend = 1.0f;
    source->rolloffMode = Rolloff::Linear;
    source->minDistance = 0.0f;
    source->maxDistance = 10.0f;
    // Looping keeps the voice alive across both steps, so its entry in the voice list can be read
    // each time.
    source->loop = true;
    source->transform()->setPosition({0, 0, 5});
    source->Play();
    Step();
    float half = sys().Voices().at(0).mix.gain;
    listener->setPosition({0, 0, -5});
    // A step passes the listener's new position on before the gain is read. The distance is now 10
    // m, where the linear curve reaches zero.
    Step();
    float far = sys().Voices().at(0).mix.gain;
    EXPECT_GT(half, 0.3f);
    EXPECT_NEAR(far, 0.0f, 1e-4) << "10 m away with a linear roll-off over 10 m";
}

TEST_F(Sources, PlaybackRunsOnRealTime) {
    // On game time, five frames at this scale would move the clip by only 0.005 s; the check
    // expects the full 0.5 s.
    Time::setTimeScale(0.01f);
    source->Play();
    StepFrames(5);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

}  // namespace
}  // namespace fps::test
