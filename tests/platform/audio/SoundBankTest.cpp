// The synthesised bank: every clip is there, audible, clean and of the right
// length; the music loops join without a click; the same seed gives the same sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/SoundBank.h"
#include "platform/engine/Debug.h"

namespace fps::test {
namespace {

// One clip the bank must hold. Both bounds are seconds and are themselves allowed lengths. loop
// exempts a clip from the check for a silent start and end.
struct Expected {
    std::string name;
    float minSeconds, maxSeconds;
    bool loop = false;
};

// The 17 rows and 13 numbered variants make 30 entries. EveryClipIsThereWithTheRightLength
// compares that total with the bank, so a clip added to the bank needs an entry here as well.
std::vector<Expected> ExpectedClips() {
    std::vector<Expected> e = {
        {"shot_pistol", 0.3f, 0.6f},       {"shot_rifle", 0.5f, 1.0f},     {"shot_shotgun", 0.5f, 1.2f},
        {"shot_sniper", 0.8f, 2.0f},       {"shot_silenced", 0.1f, 0.4f},  {"death", 0.6f, 2.0f},
        {"ui_click", 0.02f, 0.08f},        {"ui_confirm", 0.05f, 0.25f},   {"ui_back", 0.05f, 0.25f},
        {"hit_marker", 0.02f, 0.08f},      {"bullettime_in", 0.6f, 1.6f},  {"bullettime_out", 0.5f, 1.4f},
        {"reload", 0.6f, 1.5f},            {"empty_click", 0.05f, 0.2f},   {"explosion", 1.5f, 3.5f},
        {"music_menu", 3.0f, 12.0f, true}, {"music_combat", 3.0f, 12.0f, true},
    };
    // Variant numbers start at 0, so this loop expects footstep_0 to footstep_3.
    for (int i = 0; i < 4; ++i) e.push_back({"footstep_" + std::to_string(i), 0.1f, 0.35f});
    for (int i = 0; i < 2; ++i) e.push_back({"pain_" + std::to_string(i), 0.2f, 0.6f});
    for (int i = 0; i < 3; ++i) e.push_back({"zombie_groan_" + std::to_string(i), 0.8f, 2.5f});
    for (int i = 0; i < 4; ++i) e.push_back({"radio_chatter_" + std::to_string(i), 0.8f, 3.0f});
    return e;
}

// Shares one bank among the tests of this suite. They only look clips up in it, so they can run in
// any order.
class SoundBankTest : public ::testing::Test {
protected:
    // Built once: synthesis is the slow part of these tests.
    static void SetUpTestSuite() { bank = std::make_unique<SoundBank>(); }
    static void TearDownTestSuite() { bank.reset(); }
    static std::unique_ptr<SoundBank> bank;
};
// A static member that is not inline needs this one definition outside the class, or the tests
// would not link.
std::unique_ptr<SoundBank> SoundBankTest::bank;

TEST_F(SoundBankTest, EveryClipIsThereWithTheRightLength) {
    const std::vector<Expected> expected = ExpectedClips();
    // The loop below looks up expected names only, so this count is what catches a clip the list
    // does not know.
    EXPECT_EQ(bank->clips().size(), expected.size());
    for (const Expected& e : expected) {
        const AudioClip* clip = bank->Find(e.name);
        // A missing clip has to stop the test here, because the next lines go through the pointer.
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), SoundBank::kDefaultSampleRate);
        EXPECT_GE(clip->length(), e.minSeconds) << e.name;
        EXPECT_LE(clip->length(), e.maxSeconds) << e.name;
    }
}

// One pass over the samples collects the sum, the energy and the peak. The checks after it turn
// these into the mean, the root mean square and the headroom.
TEST_F(SoundBankTest, ClipsAreAudibleUnclippedAndCentred) {
    for (const Expected& e : ExpectedClips()) {
        const AudioClip& clip = bank->Get(e.name);
        double sum = 0.0, energy = 0.0;
        float peak = 0.0f;
        for (float v : clip.data()) {
            // Checked before the peak is updated: std::max keeps its first argument when the
            // second is NaN, so a NaN would slip past the peak bounds.
            ASSERT_TRUE(std::isfinite(v)) << e.name;
            sum += v;
            energy += static_cast<double>(v) * v;
            peak = std::max(peak, std::fabs(v));
        }
        const double n = static_cast<double>(clip.data().size());
        EXPECT_LE(peak, 0.95f) << e.name << " clips or comes too close to full scale";
        EXPECT_GE(peak, 0.3f) << e.name << " is too quiet";
        // The peak alone can mislead. A single sample of 0.3 in 22050 otherwise silent ones passes
        // the peak check, but its root mean square is 0.3 / 148.5, about 0.002, which fails here.
        EXPECT_GE(std::sqrt(energy / n), 0.005) << e.name << " is nearly silent";
        EXPECT_LT(std::fabs(sum / n), 1e-4) << e.name << " has a DC offset";
    }
}

TEST_F(SoundBankTest, OneShotsStartAndEndInSilence) {
    for (const Expected& e : ExpectedClips()) {
        // Loops are held to the opposite rule in MusicLoopsJoinWithoutAClick: they must not begin
        // in silence.
        if (e.loop) continue;
        std::span<const float> x = bank->Get(e.name).data();
        EXPECT_LT(std::fabs(x.front()), 1e-3f) << e.name << " would click when started";
        EXPECT_LT(std::fabs(x.back()), 1e-3f) << e.name << " would click when it ends";
    }
}

TEST_F(SoundBankTest, MusicLoopsJoinWithoutAClick) {
    for (std::string_view name : {sounds::kMusicMenu, sounds::kMusicCombat}) {
        std::span<const float> x = bank->Get(name).data();
        // The jump from the last sample back to the first must look like the
        // steps on either side of it: a loop that was simply cut jumps many
        // times further.
        const std::size_t n = x.size();
        // The largest of 16 steps between adjacent samples, eight at the start and eight at the
        // end. For k = 8 the tail reads x[n - 9], so a clip needs at least nine samples.
        float neighbours = 0.0f;
        for (std::size_t k = 1; k <= 8; ++k) {
            neighbours = std::max(neighbours, std::fabs(x[k] - x[k - 1]));
            neighbours = std::max(neighbours, std::fabs(x[n - k] - x[n - k - 1]));
        }
        const float seam = std::fabs(x.front() - x.back());
        // The bound scales with the music itself: if the steps nearby reach 0.02, the seam may
        // jump by up to 0.03.
        EXPECT_LE(seam, 1.5f * neighbours) << name << ": seam " << seam << ", steps nearby up to " << neighbours;
        // A loop faded to zero at both ends would pass the seam check yet leave an audible gap on
        // each round, so the first sample must not be near zero.
        EXPECT_GT(std::fabs(x.front()), 1e-3f) << name << " should ring on over the seam, not restart from silence";
    }
}

TEST_F(SoundBankTest, VariantsAreListedInOrderAndDiffer) {
    struct Case {
        std::string_view prefix;
        int count;
    };
    const Case cases[] = {{sounds::kFootstepPrefix, sounds::kFootstepVariants},
                          {sounds::kPainPrefix, sounds::kPainVariants},
                          {sounds::kZombieGroanPrefix, sounds::kZombieGroanVariants},
                          {sounds::kRadioChatterPrefix, sounds::kRadioChatterVariants}};
    for (const Case& c : cases) {
        std::vector<const AudioClip*> v = bank->Variants(c.prefix);
        // Stops on a wrong count, since v[0] and v[1] are read below. Each prefix therefore needs
        // at least two variants.
        ASSERT_EQ(static_cast<int>(v.size()), c.count) << c.prefix;
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i]->name(), std::string(c.prefix) + std::to_string(i));
        const auto a = v[0]->data(), b = v[1]->data();
        // The sizes are compared first because this form of std::equal reads as many samples from
        // b as a has. Only the first two variants are compared.
        EXPECT_FALSE(a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) << c.prefix;
    }
    EXPECT_TRUE(bank->Variants("no_such_").empty());
}

TEST_F(SoundBankTest, MissingNamesAreReported) {
    EXPECT_EQ(bank->Find("shot_laser"), nullptr);
    // The capture starts after Find, so the single error counted below comes from Get.
    Debug::Capture log;
    const AudioClip& clip = bank->Get("shot_laser");
    EXPECT_TRUE(clip.empty());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("shot_laser"));
}

// Compares three banks sample by sample: the shared one, a second with the default seed, and one
// whose seed is higher by one.
TEST_F(SoundBankTest, TheSameSeedGivesTheSameSamples) {
    const SoundBank again;
    const SoundBank other(SoundBank::kDefaultSeed + 1);
    ASSERT_EQ(again.clips().size(), bank->clips().size());
    // Counts the clips that change with the seed. With 30 clips in the bank, at least 27 must
    // differ.
    int differ = 0;
    for (std::size_t i = 0; i < bank->clips().size(); ++i) {
        const auto a = bank->clips()[i].data(), b = again.clips()[i].data();
        // The form of std::equal with both end iterators also fails when the lengths differ.
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << bank->clips()[i].name();
        const auto c = other.clips()[i].data();
        if (!std::equal(a.begin(), a.end(), c.begin(), c.end())) ++differ;
    }
    // Only the pure tones (the UI blips) owe nothing to the seed.
    EXPECT_GE(differ, static_cast<int>(bank->clips().size()) - 3);
}

// Builds its own bank at 22050 Hz, so it does not use the fixture and its shared bank.
TEST(SoundBankRate, LengthsHoldAtAnotherSampleRate) {
    const SoundBank low(SoundBank::kDefaultSeed, 22050);
    EXPECT_EQ(low.sampleRate(), 22050);
    for (std::string_view name : {sounds::kShotRifle, sounds::kMusicMenu, sounds::kUiClick}) {
        const AudioClip& clip = low.Get(name);
        EXPECT_EQ(clip.frequency(), 22050);
        // The comparison is by magnitude but the result keeps its sign, so a peak of -0.8 comes
        // back negative and needs the fabs below.
        const float peak = *std::max_element(clip.data().begin(), clip.data().end(),
                                             [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_GT(std::fabs(peak), 0.3f) << name;
    }
    // 8 beats of 60 / 90 seconds last 5.333 s, which is 117600 samples at this rate. The tolerance
    // of 1 ms allows about 22 samples either way.
    EXPECT_NEAR(low.Get(sounds::kMusicMenu).length(), 16.0f / 3.0f, 1e-3f) << "8 beats at 90 bpm";
}

}  // namespace
}  // namespace fps::test
