// Effect pools: variants in turn on their own sources, the minimum interval
// in game time, and the volume of the built sources.

#include <gtest/gtest.h>

#include "audio/GameAudioPool.h"
#include "audio/MenuAudioPool.h"
#include "audio/AudioFixture.h"

namespace fps::test {
namespace {

// Presses effect pools at chosen game times and checks which source starts, then checks what Build
// and setVolume do to the sources. Each case gets a fresh three-clip pool and repeats a step of
// game time, a press and a look for a source playing at time 0.
struct PressCase {
    const char* label;
    float minInterval;
    /// Real (and game) seconds stepped before each press.
    std::vector<double> gaps;
    /// Source expected to start at each press; -1 = nothing plays.
    std::vector<int> started;
    // The index names the source the next press will use, so three plays from three clips leave it
    // at 0.
    int finalIndex;
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.label; }
};

class PoolPresses : public AudioFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PoolPresses, PlaysTheExpectedSources) {
    const PressCase& c = GetParam();
    GameObject* root = GameObject::Create("AudioPool");
    GameAudioPool pool;
    pool.minInterval = c.minInterval;
    pool.clips = {Tone(2, "a"), Tone(2, "b"), Tone(2, "c")};
    pool.Build(root->transform());
    ASSERT_EQ(pool.length, 3);

    // Stepping before the press moves sources started earlier off time 0, so only a new start is
    // found. The two-second clips outlast every case, so the wrap-around restarts source 0 while
    // it is still playing.
    for (size_t k = 0; k < c.gaps.size(); ++k) {
        Step(c.gaps[k]);
        pool.play();
        EXPECT_EQ(JustStarted(pool), c.started[k]) << "press " << k;
    }
    EXPECT_EQ(pool.index, c.finalIndex);
}

// With an interval of 0.25, the press at 0.25 is refused because the time since zero must exceed
// the interval. The one at 0.5 plays, so a refused press does not restart the wait; the one at
// 0.75 is refused again.
INSTANTIATE_TEST_SUITE_P(
    Pool, PoolPresses,
    ::testing::Values(
        PressCase{"FourPressesApartWrapAround", 0.05f, {0.1, 0.1, 0.1, 0.1}, {0, 1, 2, 0}, 1},
        PressCase{"PressTooSoonPlaysNothingAndKeepsIndex", 0.05f, {0.1, 0.02}, {0, -1}, 1},
        PressCase{"PressExactlyAtTheIntervalIsTooSoon", 0.25f, {0.25, 0.25, 0.25}, {-1, 0, -1}, 1},
        PressCase{"FirstPressCountsFromGameTimeZero", 0.05f, {0.03, 0.03}, {-1, 0}, 1},
        PressCase{"ZeroIntervalTakesEveryFramesPress", 0.0f, {0.02, 0.02, 0.02}, {0, 1, 2}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioFixture, PoolMakesOneNamedChildSourcePerClip) {
    GameObject* root = GameObject::Create("AudioPool");
    MenuAudioPool pool;
    pool.clips = {Tone(0.1f, "click_a"), Tone(0.2f, "click_b")};
    pool.Build(root->transform());
    ASSERT_EQ(root->transform()->childCount(), 2);
    for (int k = 0; k < 2; ++k) {
        GameObject* child = root->transform()->GetChild(k)->gameObject();
        EXPECT_EQ(child->name(), pool.clips[static_cast<size_t>(k)].name());
        ASSERT_EQ(child->GetComponent<AudioSource>(), pool.sources[static_cast<size_t>(k)].get());
        EXPECT_EQ(pool.sources[static_cast<size_t>(k)]->clip.id(), pool.clips[static_cast<size_t>(k)].id());
    }
}

TEST_F(AudioFixture, SetVolumeReachesEveryBuiltSource) {
    GameObject* root = GameObject::Create("AudioPool");
    GameAudioPool pool;
    pool.clips = {Tone(0.1f, "a"), Tone(0.1f, "b"), Tone(0.1f, "c")};
    pool.Build(root->transform());
    pool.setVolume(0.25f);
    for (const auto& s : pool.sources) EXPECT_FLOAT_EQ(s->volume, 0.25f);
}

TEST_F(AudioFixture, PoolWithoutClipsIgnoresPresses) {
    GameAudioPool pool;
    pool.Build(GameObject::Create("AudioPool")->transform());
    // Time moves on first, so a lastPlay still at 0 shows that the press was not recorded.
    Step(1.0);
    pool.play();
    EXPECT_EQ(pool.index, 0);
    EXPECT_FLOAT_EQ(pool.lastPlay, 0.0f);
}

}  // namespace
}  // namespace fps::test
