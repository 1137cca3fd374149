// The numbers of an NPC's shot: it fires only within 3 degrees of its facing,
// its wind-up comes before the shot and again after it, and it counts as
// attacking for 2 s after each shot.

#include "ai/AiFixture.h"

namespace fps::test {
namespace {

class AiShotRulesTest : public AiFixture {
protected:
    void SetUp() override { BuildLevel(); }

    // A soldier that cannot move.
    static EnemyTemplate Pinned() {
        EnemyTemplate t = Soldier();
        t.walkSpeed = 0;
        t.runSpeed = 0;
        return t;
    }

    // An NPC facing `yaw` degrees off a player 9 m straight ahead along +Z.
    // The player stands exactly on the NPC's line (no sideways offset), so
    // the NPC's turn has nothing to turn towards and keeps its facing.
    AI* FacingOff(const EnemyTemplate& t, float yaw) {
        if (!player) AddPlayer({0, 0, 30});
        AI* npc = Spawn(t, {0, 0, 0}, yaw);
        EXPECT_TRUE(RunUntilPlaced(npc));
        const Vector3 at = npc->transform()->position();
        MovePlayer({at.x, 0, at.z + 9});
        npc->transform()->setRotation(Quaternion::Euler(0, yaw, 0));
        return npc;
    }

    int Shots(AI* npc) const { return npc->NPCAttackComponent->shotsFired(); }
};

TEST_F(AiShotRulesTest, ItFiresOnlyWithinThreeDegreesOfItsFacing) {
    struct Case {
        float degreesOff;
        bool fires;
    };
    const Case cases[] = {{0.0f, true}, {2.5f, true}, {3.5f, false}, {10.0f, false}, {-10.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degreesOff);
        AI* npc = FacingOff(Pinned(), c.degreesOff);
        Run(3.0);
        EXPECT_TRUE(npc->targetVisible);
        const float facing = npc->transform()->eulerAngles().y;
        EXPECT_NEAR(Mathf::DeltaAngle(facing, c.degreesOff), 0, 0.01f) << "it never turned";
        if (c.fires) {
            EXPECT_GT(Shots(npc), 0);
        } else {
            EXPECT_EQ(Shots(npc), 0);
        }
        Destroy(npc->gameObject());
        Run(kFrame);
    }
}

TEST_F(AiShotRulesTest, TheWindUpComesBeforeTheShotAndAgainAfterIt) {
    EnemyTemplate t = Pinned();
    t.delayShootTime = 1.5f;
    t.shotDuration = 0.1f;
    AI* npc = FacingOff(t, 0);

    double started = -1, fired = -1, finished = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            const double now = Time::timeAsDouble();
            if (started < 0 && !npc->attackFinished()) started = now;
            if (started >= 0 && fired < 0 && Shots(npc) > 0) fired = now;
            if (fired >= 0 && npc->attackFinished()) finished = now;
            return finished >= 0;
        },
        10.0));
    EXPECT_NEAR(fired - started, 1.5, kFrame + 1e-3) << "the wind-up before the shot";
    // After it: the wind-up again plus the shot's duration and up to 0.75 s.
    EXPECT_GE(finished - fired, 1.5 + 0.1 - 1e-3);
    EXPECT_LE(finished - fired, 1.5 + 0.1 + 0.75 + kFrame + 1e-3);
}

TEST_F(AiShotRulesTest, AnNpcCountsAsAttackingForTwoSecondsAfterAShot) {
    AI* npc = FacingOff(Pinned(), 0);
    ASSERT_TRUE(RunUntil([&] { return Shots(npc) > 0; }, 5.0));
    EXPECT_NEAR(npc->attackTime - Time::time(), 2.0f, 1e-3f);
}

}  // namespace
}  // namespace fps::test
