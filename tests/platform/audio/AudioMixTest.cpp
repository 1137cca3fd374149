// The mix formulas shared by both devices: roll-off curves, clamping, and the
// direction a voice is heard from.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioTypes.h"

namespace fps::test {
namespace {

TEST(AudioMix, DistanceRolloffCurves) {
    struct Case {
        Rolloff rolloff;
        float distance, minDistance, maxDistance;
        float gain;
    };
    // Linear gain is 1 - (d - min) / (max - min), kept between 0 and 1: at 6 m between 2 and 10
    // that is 1 - 4 / 8 = 0.5. The logarithmic curve never reaches silence, because past max it
    // holds its last value: 1 / 20 = 0.05 at 100 m.
    const Case cases[] = {
        // Linear over 10 m: full inside min, straight line to silence at max, silent beyond.
        {Rolloff::Linear, 0.0f, 0.0f, 10.0f, 1.0f},
        {Rolloff::Linear, 2.5f, 0.0f, 10.0f, 0.75f},
        {Rolloff::Linear, 5.0f, 0.0f, 10.0f, 0.5f},
        {Rolloff::Linear, 10.0f, 0.0f, 10.0f, 0.0f},
        {Rolloff::Linear, 30.0f, 0.0f, 10.0f, 0.0f},
        {Rolloff::Linear, 1.0f, 2.0f, 10.0f, 1.0f},
        {Rolloff::Linear, 6.0f, 2.0f, 10.0f, 0.5f},
        {Rolloff::Linear, 5.0f, 5.0f, 5.0f, 1.0f},  // a zero-width span: full up to it
        {Rolloff::Linear, 5.1f, 5.0f, 5.0f, 0.0f},  // and silent past it
        // Logarithmic: min / d, held at min / max beyond max.
        {Rolloff::Logarithmic, 0.5f, 1.0f, 500.0f, 1.0f},
        {Rolloff::Logarithmic, 2.0f, 1.0f, 500.0f, 0.5f},
        {Rolloff::Logarithmic, 10.0f, 2.0f, 500.0f, 0.2f},
        {Rolloff::Logarithmic, 100.0f, 1.0f, 20.0f, 0.05f},
        {Rolloff::Logarithmic, 1.0f, 0.0f, 500.0f, 0.01f},  // a zero reference distance counts as 1 cm
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DistanceGain(c.rolloff, c.distance, c.minDistance, c.maxDistance), c.gain, 1e-6f)
            << (c.rolloff == Rolloff::Linear ? "linear" : "log") << " at " << c.distance;
}

TEST(AudioMix, SanitizedClampsEveryField) {
    // Each field starts outside its range. The negative distances must both come up to 0, so max
    // does not end below min.
    VoiceParams p;
    p.volume = 3.0f;
    p.pitch = 100.0f;
    p.spatialBlend = -1.0f;
    p.minDistance = -5.0f;
    p.maxDistance = -10.0f;
    VoiceParams s = Sanitized(p);
    EXPECT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.pitch, VoiceParams::kMaxPitch);
    EXPECT_EQ(s.spatialBlend, 0.0f);
    EXPECT_EQ(s.minDistance, 0.0f);
    EXPECT_EQ(s.maxDistance, 0.0f);

    // NaN compares false with everything, so an ordinary clamp may let it through. Volume and
    // pitch become 1 here rather than an end of their range.
    p.volume = std::nanf("");
    p.pitch = std::nanf("");
    // The parts of a position are repaired one by one: the finite 1 survives while NaN and
    // infinity become 0.
    p.position = {std::nanf(""), 1.0f, INFINITY};
    s = Sanitized(p);
    EXPECT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.pitch, 1.0f);
    EXPECT_EQ(s.position, Vector3(0, 1, 0));
    // A pitch of 0 would stop the clip's time from advancing, so the voice would never end. It is
    // raised to the smallest allowed pitch.
    p.pitch = 0.0f;
    EXPECT_EQ(Sanitized(p).pitch, VoiceParams::kMinPitch);
}

TEST(AudioMix, PanFollowsTheListenersFrame) {
    struct Case {
        const char* what;
        Vector3 voice;
        float yaw;  // listener turn, degrees (positive turns right)
        float blend;
        Vector3 pan;
    };
    // The direction is turned into the listener's frame and then blended with straight ahead. Half
    // a blend to the right gives (0.5, 0, 0.5), normalized to about (0.71, 0, 0.71). Directly
    // behind, the two halves cancel and leave no direction, so the result falls back to the front.
    // With no blend the pan is zero.
    const Case cases[] = {
        {"ahead", {0, 0, 5}, 0, 1, {0, 0, 1}},
        {"to the right", {5, 0, 0}, 0, 1, {1, 0, 0}},
        {"to the left", {-5, 0, 0}, 0, 1, {-1, 0, 0}},
        {"behind", {0, 0, -5}, 0, 1, {0, 0, -1}},
        {"to the right of a listener turned right is ahead", {5, 0, 0}, 90, 1, {0, 0, 1}},
        {"ahead of a listener turned right is to the left", {0, 0, 5}, 90, 1, {-1, 0, 0}},
        {"flat voices have no direction", {5, 0, 0}, 0, 0, {0, 0, 0}},
        {"half blend leans toward the front", {5, 0, 0}, 0, 0.5f, Vector3(0.5f, 0, 0.5f).normalized()},
        {"at the listener: heard from the front", {0, 0, 0}, 0, 1, {0, 0, 1}},
        {"half blend straight behind stays centred-front", {0, 0, -5}, 0, 0.5f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        VoiceParams p;
        p.position = c.voice;
        p.spatialBlend = c.blend;
        // The group volume is 1 and mute is off, so position, blend and the listener's turn decide
        // the pan.
        VoiceMix m = MixVoice(Sanitized(p), 1.0f, false, Vector3::zero, Quaternion::Euler(0, c.yaw, 0));
        EXPECT_TRUE(m.pan == c.pan) << c.what << ": got " << m.pan.x << ", " << m.pan.y << ", " << m.pan.z;
    }
}

TEST(AudioMix, GainMultipliesVolumeGroupAndRolloffAndMuteZeroesOnlyTheOutput) {
    VoiceParams p;
    p.volume = 0.8f;
    p.spatialBlend = 1.0f;
    p.rolloff = Rolloff::Linear;
    p.minDistance = 0.0f;
    p.maxDistance = 10.0f;
    p.position = {0, 0, 5};
    VoiceMix m = MixVoice(Sanitized(p), 0.5f, false, Vector3::zero, Quaternion::identity);
    // Volume 0.8, group 0.5 and a roll-off of 0.5 at 5 of 10 m multiply to 0.2.
    EXPECT_NEAR(m.gain, 0.8f * 0.5f * 0.5f, 1e-5f);
    EXPECT_NEAR(m.distance, 5.0f, 1e-5f);
    VoiceMix muted = MixVoice(Sanitized(p), 0.5f, true, Vector3::zero, Quaternion::identity);
    EXPECT_EQ(muted.gain, 0.0f);
    // The audible gain ignores mute and stays at 0.2, so voices can still be ranked by loudness
    // while the output is silent.
    EXPECT_NEAR(muted.audibleGain, m.gain, 1e-6f);
}

}  // namespace
}  // namespace fps::test
