// Camera shake: how large the noise gets, when shakes end, a shake added
// twice, and the shake tables as files.

#include <memory>

#include "camera/CameraShake.h"
#include "camera/ShakeMapping.h"
#include "kit/WeaponFile.h"
#include "platform/math/Random.h"
#include "support/EngineFixture.h"

namespace fps::test {
namespace {

// Drives a CameraShake component on a bare camera object one fixed frame at a time and checks the
// pose and the timers it leaves behind. The helpers build shakes with a constant weight, so
// expected sizes and end times can be worked out by hand. Shakes are shared objects: a test keeps
// its own pointer and can still read the timers after the component has dropped the shake. The
// later tests need no frames: they compare shake settings, load the default shake and weapon
// files, and feed the parser broken JSON.
std::shared_ptr<const AnimationCurve> Flat(float w) {
    // Both keys hold the same weight, so the blend stays at w over the whole lifetime. Every call
    // makes a new curve object, which the equality test relies on.
    return std::make_shared<AnimationCurve>(AnimationCurve{{0, w}, {1, w}});
}

std::shared_ptr<Shake> MakeShake(Target target, ShakeProperty position, ShakeProperty rotation) {
    auto s = std::make_shared<Shake>();
    s->target = target;
    s->positionSettings = std::move(position);
    s->rotationSettings = std::move(rotation);
    return s;
}

class CameraShakeTest : public EngineFixture {
protected:
    // Fifty frames a second: 10 frames are 0.2 s and 25 frames are 0.5 s.
    static constexpr double kStep = 0.02;
    CameraShakeTest() {
        // A fixed seed makes the random noise offsets the same on every run, so the size limits
        // below can't pass or fail by luck.
        Random::InitState(7);
        cam = GameObject::Create("Camera");
        shake = cam->AddComponent<CameraShake>();
    }
    /// Runs frames with the pose put back at rest before each, returning the
    /// largest offset a single frame added on any position axis.
    float LargestFrameOffset(int frames) {
        float largest = 0;
        for (int i = 0; i < frames; ++i) {
            // With the pose back at zero, the position read after the step is that frame's offset
            // alone and not a sum over earlier frames.
            cam->transform()->setLocalPosition(Vector3::zero);
            Step(kStep);
            const Vector3 p = cam->transform()->localPosition();
            largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        return largest;
    }
    GameObject* cam;
    CameraShake* shake;
};

// The amplitude is 0.2, so the limit is 0.1 at weight 1 and 0.05 at weight 0.5. The lower limits,
// 0.02 and 0.01, catch a shake that doesn't move the camera at all.
TEST_F(CameraShakeTest, PositionNoiseStaysWithinHalfTheAmplitudeTimesTheWeight) {
    struct Row {
        float weight;
    };
    for (const Row& r : {Row{1.0f}, Row{0.5f}}) {
        auto s = MakeShake(Target::Position, ShakeProperty(0.2f, 10, 10, Flat(r.weight)), {});
        shake->AddShake(s);
        const float largest = LargestFrameOffset(100);
        EXPECT_LE(largest, 0.1f * r.weight + 1e-6f);
        EXPECT_GT(largest, 0.02f * r.weight) << "it does shake";
        EXPECT_EQ(cam->transform()->localRotation(), Quaternion::identity) << "position only";
        // The shake lasts 10 s and 100 frames use up 2 s of it, so it would still be running and
        // add to the next row's offsets.
        shake->shakes.clear();
    }
}

// The position channel lasts 0.5 s and the rotation channel 1 s. The shake leaves the list after
// about 25 frames, with roughly 0.5 s of rotation unplayed.
TEST_F(CameraShakeTest, ABothShakeEndsWithItsShorterChannel) {
    auto s = MakeShake(Target::Both, ShakeProperty(0.1f, 10, 0.5f, Flat(1)), ShakeProperty(1, 10, 1.0f, Flat(1)));
    shake->AddShake(s);
    int frames = 0;
    // The cap of 200 frames, 4 s, turns a shake that never ends into a failed check instead of a
    // hang.
    while (!shake->shakes.empty() && frames < 200) {
        Step(kStep);
        ++frames;
    }
    EXPECT_NEAR(frames * kStep, 0.5, kStep + 1e-9);
    EXPECT_GT(s->rotationTimeRemaining, 0.4f);
}

TEST_F(CameraShakeTest, ARunningShakeAddedAgainRestartsAndPlaysTwiceAsFast) {
    auto s = MakeShake(Target::Rotation, {}, ShakeProperty(1, 10, 1.0f, Flat(1)));
    shake->AddShake(s);
    StepFrames(10, kStep);
    EXPECT_NEAR(s->rotationTimeRemaining, 0.8f, 1e-4f);
    const Vector3 before = s->rotationNoiseOffset;
    // The list now holds the same shake twice, and both entries share one set of timers and
    // offsets. Each frame therefore takes 2 * 0.02 s off the timer: 10 frames bring it from 1.0 to
    // 0.6, and 15 more use it up, within the 20 stepped below.
    shake->AddShake(s);
    EXPECT_EQ(shake->shakes.size(), 2u);
    EXPECT_FLOAT_EQ(s->rotationTimeRemaining, 1.0f) << "restarted";
    EXPECT_NE(s->rotationNoiseOffset, before) << "offsets drawn again";
    StepFrames(10, kStep);
    EXPECT_NEAR(s->rotationTimeRemaining, 1.0f - 2 * 10 * kStep, 1e-4f) << "two plays a frame";
    StepFrames(20, kStep);
    EXPECT_TRUE(shake->shakes.empty()) << "both entries go when it dies";
}

TEST_F(CameraShakeTest, WithoutShakesThePoseIsUntouchedAndATargetlessShakeNeverEnds) {
    cam->transform()->setLocalPosition({1, 2, 3});
    cam->transform()->setLocalRotation(Quaternion::Euler(10, 20, 30));
    StepFrames(5, kStep);
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(cam->transform()->localRotation(), Quaternion::Euler(10, 20, 30));

    // Both channels last 0.1 s, yet the shake is still alive after 50 frames, or 1 s: with no
    // target, neither timer ends it.
    auto idle = MakeShake(Target::None, ShakeProperty(1, 1, 0.1f, Flat(1)), ShakeProperty(1, 1, 0.1f, Flat(1)));
    shake->AddShake(idle);
    StepFrames(50, kStep);
    EXPECT_EQ(shake->shakes.size(), 1u);
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(1, 2, 3)) << "it drives nothing";
    EXPECT_TRUE(idle->IsAlive());
}

TEST_F(CameraShakeTest, TheLastShakeCreatedIsTheInstance) {
    EXPECT_EQ(CameraShake::Instance(), shake);
    auto* second = GameObject::Create("Other")->AddComponent<CameraShake>();
    EXPECT_EQ(CameraShake::Instance(), second);
}

// Curves are compared by pointer, not by their keys: a second Flat(1) has the same values but
// makes the properties unequal.
TEST(ShakePropertyTest, EqualityNeedsTheSameCurveObject) {
    auto curve = Flat(1);
    EXPECT_EQ(ShakeProperty(1, 2, 3, curve), ShakeProperty(1, 2, 3, curve));
    EXPECT_FALSE(ShakeProperty(1, 2, 3, curve) == ShakeProperty(1, 2, 3, Flat(1)));
    EXPECT_FALSE(ShakeProperty(1, 2, 3, curve) == ShakeProperty(1, 2, 3.5f, curve));
}

TEST(ShakeMappingTest, TheWeaponShakesLoadAndCoverEveryShakeTheWeaponsName) {
    const ShakeMappingLoadResult r = LoadShakeMappingFile(DefaultShakeFile());
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_GE(r.mapping->ShakeProperties.size(), 4u);
    for (const auto& s : r.mapping->ShakeProperties) {
        EXPECT_NE(s->target, Target::None);
        // A curve is required just for the channels the target moves. A Both shake passes this
        // condition and the next one, so both its curves are checked.
        if (s->target != Target::Rotation) {
            EXPECT_NE(s->positionSettings.GetBlendOverLifetime(), nullptr);
        }
        if (s->target != Target::Position) {
            EXPECT_NE(s->rotationSettings.GetBlendOverLifetime(), nullptr);
        }
    }
    const WeaponSet weapons = LoadWeaponFolder(DefaultWeaponFolder());
    ASSERT_TRUE(weapons.ok());
    for (const WeaponDefinition& w : weapons.weapons) {
        // A weapon names its shake by index, so with four shakes in the file 3 is accepted and 4
        // is not. Shortening the shake file can break this.
        EXPECT_LT(w.shake, static_cast<int>(r.mapping->ShakeProperties.size())) << w.name;
    }
    const AnimationCurve* fade = r.mapping->ShakeProperties[0]->rotationSettings.GetBlendOverLifetime();
    EXPECT_NEAR(fade->Evaluate(0), 1, 1e-5f) << "the default curve fades from 1";
    EXPECT_NEAR(fade->Evaluate(1), 0, 1e-5f);
}

// One broken file. The name becomes the test's suffix, so it has to be unique and free of spaces
// and punctuation; the message is the error text after the file name.
struct BadShake {
    const char* name;
    const char* json;
    const char* message;
    friend void PrintTo(const BadShake& c, std::ostream* os) { *os << c.name; }
};

class ShakeMappingBadTest : public ::testing::TestWithParam<BadShake> {};

// The whole error text is compared, so any rewording in the parser has to be repeated in the
// table. A failed parse gives no mapping, not a partly filled one.
TEST_P(ShakeMappingBadTest, NamesTheFieldAndTheProblem) {
    const ShakeMappingLoadResult r = ParseShakeMapping(GetParam().json, "shakes.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.mapping, nullptr);
    EXPECT_EQ(r.error, std::string("shakes.json: ") + GetParam().message);
}

// Positions in the messages count from 0: curve[1] is the second key, whose time 0.2 comes after
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Files, ShakeMappingBadTest,
    ::testing::Values(
        BadShake{"noShakes", R"({ "format": 1 })", "shakes: missing (required)"},
        BadShake{"targetNotText", R"({ "format": 1, "shakes": [ { "target": 3 } ] })",
                 "shakes[0].target: expected a string (Position, Rotation or Both), got a number"},
        BadShake{"target", R"({ "format": 1, "shakes": [ { "target": "Sideways" } ] })",
                 "shakes[0].target: unknown target \"Sideways\" (Position, Rotation or Both)"},
        BadShake{"channel", R"({ "format": 1, "shakes": [ { "target": "Position" } ] })",
                 "shakes[0].position: missing (the target moves it)"},
        BadShake{"duration",
                 R"({ "format": 1, "shakes": [ { "target": "Rotation",
                      "rotation": { "amplitude": 1, "frequency": 1, "duration": 0 } } ] })",
                 "shakes[0].rotation.duration: out of range (0; allowed 0.001 to 60)"},
        BadShake{"curveOrder",
                 R"({ "format": 1, "shakes": [ { "target": "Rotation",
                      "rotation": { "amplitude": 1, "frequency": 1, "duration": 1, "curve": [[0.5, 1], [0.2, 0]] } } ] })",
                 "shakes[0].rotation.curve[1]: key times must increase"},
        BadShake{"unknown", R"({ "format": 1, "shakes": [], "shaks": 1 })", "shaks: unknown field"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
