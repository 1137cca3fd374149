// Aiming through look input alone: whatever the bearing, the height of the
// target and the look sensitivity, the bot brings the weapon onto the
// target's chest within a second and lands its first hit soon after.

#include <cmath>

#include "BotFixture.h"

namespace fps::test {
namespace {

struct AimCase {
    const char* name;
    /// Degrees to the right of the player's facing.
    float bearing;
    /// Height of the block the soldier stands on, metres (0: the floor).
    float height;
    /// MouseLook's base sensitivity, degrees per look unit.
    float sensitivity;
    friend void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }
};

class BotAimTest : public BotFixture, public ::testing::WithParamInterface<AimCase> {};

TEST_P(BotAimTest, TurnsOntoTheTargetAndHitsIt) {
    const AimCase& c = GetParam();
    const float rad = c.bearing * Mathf::Deg2Rad;
    const Vector3 spot(8 * std::sin(rad), c.height, 8 * std::cos(rad));
    std::vector<WallBox> blocks;
    if (c.height > 0) blocks.push_back({{spot.x, c.height / 2, spot.z}, {3, c.height, 3}});
    BuildLevel(blocks);
    BuildPlayer({0, 0, 0}, 0.0f, 1);
    rig.look->sensitivity = c.sensitivity;
    Ref<AI> soldier = Enemy("soldier", spot, c.bearing);  // facing away: he does not shoot first
    ASSERT_TRUE(soldier);
    Frame();
    ASSERT_TRUE(Weapon());

    auto error = [&] {
        const Vector3 chest = soldier->transform()->Find("Torso")->position();
        return Vector3::Angle(Weapon()->LookDirection(), chest - Weapon()->AimOrigin());
    };
    EXPECT_GT(error(), 5.0f) << "the case starts off target";
    EXPECT_TRUE(RunUntil([&] { return soldier && error() < 2.0f; }, 1.0))
        << "aim error still " << (soldier ? error() : 0.0f) << " degrees";
    EXPECT_TRUE(bot->target()) << "in sight from the start";
    EXPECT_TRUE(RunUntil([&] { return bot->report().hits > 0; }, 1.5)) << events.str();
}

INSTANTIATE_TEST_SUITE_P(Cases, BotAimTest,
                         ::testing::Values(AimCase{"AheadSlightlyLeft", -20, 0, 1.0f},
                                           AimCase{"RightAngle", 90, 0, 1.0f},
                                           AimCase{"BehindLeft", -150, 0, 1.0f},
                                           AimCase{"SlowLook", 120, 0, 0.3f},
                                           AimCase{"FastLook", -100, 0, 4.0f},
                                           AimCase{"UpOnABlock", 40, 3.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps::test
