// Procedural characters: factions that read apart, poses that follow the
// state, hit flashes, and a crowd that batches into a few draw calls.

#include <gtest/gtest.h>

#include <map>

#include "platform/render/ModelPieces.h"
#include "platform/render/PartModel.h"
#include "platform/render/RenderFixture.h"
#include "support/CaseName.h"

namespace fps {
namespace {

using test::RenderFixture;

int CountPaint(const std::vector<ModelPiece>& parts, PartPaint paint) {
    int n = 0;
    for (const ModelPiece& p : parts) n += p.paint == paint ? 1 : 0;
    return n;
}

int CountBone(const std::vector<ModelPiece>& parts, PartBone bone) {
    int n = 0;
    for (const ModelPiece& p : parts) n += p.bone == bone ? 1 : 0;
    return n;
}

// PrintTo indexes this list with the faction's numeric value, so the order here must follow
// CharacterFaction, and a new faction needs its own entry or the lookup runs past the end.
constexpr const char* kFactionNames[] = {"Enemy", "Friend", "Zombie", "Player"};

// What a faction's style must come out as. GoogleTest finds PrintTo through argument-dependent
// lookup, which is why it is a friend here, and then prints the faction's name instead of raw
// bytes for a case.
struct FactionCase {
    CharacterFaction faction;
    bool armed;
    bool armbands;
    float stoop;
    friend void PrintTo(const FactionCase& c, std::ostream* os) {
        *os << std::string(kFactionNames[static_cast<int>(c.faction)]);
    }
};

class FactionLooks : public ::testing::TestWithParam<FactionCase> {};

TEST_P(FactionLooks, DressAndPostureFollowTheFaction) {
    const FactionCase& c = GetParam();
    CharacterStyle style = StyleFor(c.faction);
    std::vector<ModelPiece> parts = MannequinParts(style);
    EXPECT_EQ(style.pose.armed, c.armed);
    EXPECT_EQ(CountBone(parts, PartBone::Weapon) > 0, c.armed);
    // Armbands mean exactly two accent pieces, with one comparison for both outcomes: a faction
    // without them may have any other count, not just zero.
    EXPECT_EQ(CountPaint(parts, PartPaint::Accent) == 2, c.armbands);
    EXPECT_FLOAT_EQ(style.pose.stoop, c.stoop);
    // Every part of the mannequin hangs off a joint or the gun.
    EXPECT_EQ(CountBone(parts, PartBone::Root), 0);
}

INSTANTIATE_TEST_SUITE_P(Factions, FactionLooks,
                         ::testing::Values(FactionCase{CharacterFaction::Enemy, true, true, 0},
                                           FactionCase{CharacterFaction::Friend, true, false, 0},
                                           FactionCase{CharacterFaction::Zombie, false, false, 0.75f},
                                           FactionCase{CharacterFaction::Player, true, false, 0}),
                         test::PrintedCaseName());

TEST(CharacterPalettes, FactionsDifferInHueAtAGlance) {
    const Color enemy = StyleFor(CharacterFaction::Enemy).palette.primary;
    const Color friendly = StyleFor(CharacterFaction::Friend).palette.primary;
    const Color zombie = StyleFor(CharacterFaction::Zombie).palette.primary;
    const Color armband = StyleFor(CharacterFaction::Enemy).palette.accent;
    EXPECT_GT(enemy.r, enemy.b + 0.3f) << "ochre";
    EXPECT_GT(friendly.b, friendly.r + 0.3f) << "blue";
    EXPECT_GT(zombie.g, zombie.r);
    EXPECT_GT(zombie.g, zombie.b) << "grey-green";
    EXPECT_GT(armband.r, 0.7f);
    EXPECT_LT(armband.g, 0.2f) << "red";
}

class CharacterModelTest : public RenderFixture {};

TEST_F(CharacterModelTest, ZombiesStoopForwardAndStandOnTheGround) {
    CharacterModel* soldier = MakeCharacter(CharacterFaction::Enemy, {0, 0, 0});
    CharacterModel* zombie = MakeCharacter(CharacterFaction::Zombie, {0, 0, 0});
    const PosedSkeleton& s = soldier->skeleton();
    const PosedSkeleton& z = zombie->skeleton();
    // The lean is the head's forward distance from the hips, not its plain z, so a shift of the
    // whole body can't pass for a stoop.
    EXPECT_GT(z.headCentre.z - z[Joint::Hips].z, s.headCentre.z - s[Joint::Hips].z + 0.1f);
    EXPECT_LT(z.headCentre.y, s.headCentre.y);
    EXPECT_NEAR(std::min(z.footL.y, z.footR.y), 0.0f, 0.03f);
}

TEST_F(CharacterModelTest, PartsFollowTheObjectAndThePose) {
    MakeCamera();
    CharacterModel* m = MakeCharacter(CharacterFaction::Friend, {5, 0, 3}, 90);
    m->SetPose(PoseForState(PoseKind::Idle, 0, m->style().pose));
    Frame();
    const std::vector<DrawItem>& items = render->lastFrame().items;
    // The loop below pairs items[i] with parts()[i], which holds only while each part yields one
    // draw item in the same order; the count is asserted first so the indexing stays in range.
    ASSERT_EQ(items.size(), m->parts().size());
    // The head part sits above the object's origin at head height.
    const PosedSkeleton& s = m->skeleton();
    bool headFound = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (m->parts()[i].bone != PartBone::Head || m->parts()[i].paint != PartPaint::Skin) continue;
        Vector3 at = items[i].model.GetPosition();
        // The skeleton is in the model's own space, so the object's place and yaw are applied by
        // hand: the head's forward offset is added to x = 5.
        EXPECT_NEAR(at.x, 5 + s.headCentre.z, 0.05f) << "yaw 90 turns +Z onto +X";
        EXPECT_NEAR(at.y, s.headCentre.y, 0.05f);
        headFound = true;
    }
    // Without this the test would pass silently if no part matched the head and skin filter.
    EXPECT_TRUE(headFound);

    // A death pose lays the body down.
    m->SetPose(PoseForState(PoseKind::Death, 1.0f, m->style().pose));
    EXPECT_LT(m->skeleton().headCentre.y, 0.5f);
}

TEST_F(CharacterModelTest, OwnClockPlaysTheStateUntilAPoseIsHandedOver) {
    CharacterModel* m = MakeCharacter(CharacterFaction::Enemy, {});
    m->PlayPose(PoseKind::Walk, 1.0f);
    Step(1.0 / 60.0);
    Vector3 a = m->skeleton().footL;
    StepFrames(15, 1.0 / 60.0);
    Vector3 b = m->skeleton().footL;
    EXPECT_GT(Vector3::Distance(a, b), 0.05f) << "walking moves the feet";

    m->SetPose(PoseForState(PoseKind::Idle, 0));
    Vector3 c = m->skeleton().footL;
    StepFrames(15, 1.0 / 60.0);
    // Exact equality is meant here, since even a slight drift would show that the model's own
    // clock still writes the pose.
    EXPECT_EQ(m->skeleton().footL, c) << "a handed-over pose is kept";
}

TEST_F(CharacterModelTest, AHitFlashesBrightAndFades) {
    MakeCamera();
    CharacterModel* m = MakeCharacter(CharacterFaction::Enemy, {0, 0, 2});
    Frame();
    const Color before = render->lastFrame().items[0].tint;
    m->Flash(0.2f);
    Frame();
    const Color during = render->lastFrame().items[0].tint;
    EXPECT_GT(during.r, before.r + 0.3f);
    // Twenty frames at 1/60 s are about 0.33 s, by which time the flash must be fully gone and the
    // tint back to its exact old value.
    StepFrames(20, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(m->flashAmount(), 0.0f);
    EXPECT_EQ(render->lastFrame().items[0].tint, before);
}

TEST_F(CharacterModelTest, MuzzleIsAtTheFrontOfTheGun) {
    CharacterModel* m = MakeCharacter(CharacterFaction::Enemy, {0, 0, 0});
    m->SetPose(PoseForState(PoseKind::Aim, 0));
    Vector3 muzzle = m->MuzzlePosition();
    EXPECT_GT(muzzle.z, 0.4f) << "ahead of the body";
    EXPECT_GT(muzzle.y, 1.0f) << "at shoulder height when aiming";
}

TEST_F(CharacterModelTest, FiftyCharactersOfEveryFactionBatchIntoAFewDraws) {
    MakeCamera({0, 1.7f, -12}, {8, 0, 0});
    const CharacterFaction factions[] = {CharacterFaction::Enemy, CharacterFaction::Friend, CharacterFaction::Zombie};
    for (int c = 0; c < 50; ++c) {
        // Rows of ten, 2 apart in x and 3 in z: character 37 stands at x = 7 * 2 - 9 = 5, z = 3 *
        // 3 = 9. The varied yaw keeps the batching from resting on equal rotations.
        float x = static_cast<float>(c % 10) * 2 - 9, z = static_cast<float>(c / 10) * 3;
        MakeCharacter(factions[c % 3], {x, 0, z}, static_cast<float>(c * 31));
    }
    GameObject* gun = GameObject::Create("ViewGun");
    gun->AddComponent<PartModel>(GunParts(GunKind::Sniper, PartBone::Root), CharacterPalette{});
    Frame();
    const RenderCounters& c = render->counters();
    // More than 1000 instances show that the crowd was really drawn, so the low draw count can't
    // come from an empty view.
    EXPECT_GT(c.instances, 50 * 20);
    // One material for every part: a draw per distinct mesh, in view and in the shadow map, plus the sky.
    EXPECT_LE(c.drawCalls, 2 * render->cachedMeshCount() + 1);
    // The bound above grows with the number of meshes; this fixed cap also fails when parts stop
    // sharing meshes.
    EXPECT_LE(c.drawCalls, 20);
    EXPECT_EQ(render->cachedMaterialCount(), 1);
}

}  // namespace
}  // namespace fps
