// Combat: when a shot may be fired, how often, searching and giving up,
// backstabs and explosions on real agents, NPCs fighting each other, and
// the cosmetic loops.

#include "ai/AiFixture.h"

namespace fps::test {
namespace {

class AiCombatTest : public AiFixture {
protected:
    // The wall spans x from -12 to -1 at z = 4 and is 3 high. From an NPC at the origin, the line
    // to a player at (-6, 8) crosses it at x = -3 and is blocked, while the line to (0.5, 8)
    // passes at x = 0.25 and is clear.
    void SetUp() override { BuildLevel({{{-6.5f, 1.5f, 4}, {11, 3, 0.4f}}}); }

    // A soldier that cannot move, so only its turning and shooting are seen.
    static EnemyTemplate Pinned() {
        EnemyTemplate t = Soldier();
        t.walkSpeed = 0;
        t.runSpeed = 0;
        return t;
    }
    AI* Placed(const EnemyTemplate& t, Vector3 at, float yaw = 0) {
        AI* npc = Spawn(t, at, yaw);
        EXPECT_TRUE(RunUntilPlaced(npc));
        Run(1.1);
        return npc;
    }
    // Degrees between the NPC's facing and the flat direction to the player.
    float FacingError(AI* npc) {
        Vector3 d = player->transform()->position() - npc->transform()->position();
        // Height is dropped so that a difference in level between the two does not count as a
        // turning error.
        d.y = 0;
        return Vector3::Angle(npc->transform()->forward(), d);
    }
    // Game times of the NPC's shots over `seconds`.
    std::vector<float> ShotTimes(AI* npc, double seconds) {
        std::vector<float> times;
        int seen = npc->NPCAttackComponent->shotsFired();
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            Run(kFrame);
            if (npc->NPCAttackComponent->shotsFired() != seen) {
                seen = npc->NPCAttackComponent->shotsFired();
                times.push_back(Time::time());
            }
        }
        return times;
    }
};

TEST_F(AiCombatTest, ShotsNeedTheTargetInRangeAndTheNpcFacingIt) {
    AddPlayer({0.5f, 0, 20});  // seen, but beyond the 15 m shooting range
    AI* npc = Placed(Pinned(), {0, 0, 0});
    Run(4.0);
    EXPECT_TRUE(npc->targetVisible);
    EXPECT_EQ(npc->NPCAttackComponent->shotsFired(), 0);

    MovePlayer({10, 0, 0.5f});  // in range, 90 degrees to the right
    const float before = Time::time();
    float errorAtShot = 180;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (npc->NPCAttackComponent->shotsFired() == 0) return false;
            // The angle is taken in the frame the first shot is seen, because a later reading
            // could differ from the one the shot was fired at.
            errorAtShot = FacingError(npc);
            return true;
        },
        4.0));
    EXPECT_LT(errorAtShot, 3.5f) << "it fired only once it faced him";
    EXPECT_LT(Time::time() - before, 2.5f) << "turning at speed 20 takes well under its 2 s";
    EXPECT_FALSE(player->damage.empty());
}

TEST_F(AiCombatTest, ShotsComeAtMostEveryWindUpAndRecovery) {
    AddPlayer({0.5f, 0, 9});
    EnemyTemplate t = Pinned();
    t.shotDuration = 0.2f;
    AI* npc = Placed(t, {0, 0, 0});
    const std::vector<float> times = ShotTimes(npc, 8.0);
    ASSERT_GE(times.size(), 4u);
    // Between two shots lie a recovery and a wind-up, each delayShootTime long, plus the shot
    // itself. The upper limit adds a decision pass and two frames, since the NPC acts on passes
    // and the shots are polled by frame.
    const float least = 2 * npc->delayShootTime + npc->shotDuration;
    for (size_t i = 1; i < times.size(); ++i) {
        const float gap = times[i] - times[i - 1];
        EXPECT_GE(gap, least - 0.01f) << i;
        EXPECT_LE(gap, least + 0.75f + AI::kPassPeriod + 2 * kFrame) << i;
    }
}

TEST_F(AiCombatTest, OutOfSightTheNpcSearchesSixSecondsThenGivesUp) {
    AddPlayer({0.5f, 0, 8});
    AI* npc = Placed(Pinned(), {0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return npc->behaviour() == "AttackTarget" && npc->targetVisible; }, 2.0));
    MovePlayer({-6, 0, 8});  // behind the wall
    const float hidden = Time::time();
    float deadline = npc->timeout;  // the last sighting + 6 s
    ASSERT_TRUE(RunUntil(
        [&] {
            // Keeps the last positive timeout, so the deadline is still known if the NPC clears
            // its own value on giving up. Each new sighting before that moves it later.
            deadline = npc->timeout > 0 ? npc->timeout : deadline;
            return npc->behaviour() == "StandWatch";
        },
        10.0));
    EXPECT_GT(deadline - hidden, 6.0f - 2.0f) << "last seen at most a shot's length before he hid";
    EXPECT_LE(deadline - hidden, 6.0f + 0.01f);
    EXPECT_GE(Time::time(), deadline - 0.01f) << "no giving up before six seconds";
    EXPECT_LT(Time::time() - deadline, AI::kPassPeriod + 2 * kFrame);
    Run(3.0);
    EXPECT_EQ(npc->behaviour(), "StandWatch") << "it does not see him through the wall";
}

TEST_F(AiCombatTest, AMeleeHitFromBehindKillsAnUnalertedNpcOutright) {
    AddPlayer({0.3f, 0, -1.5f});
    AI* npc = Placed(Soldier(), {0, 0, 0});
    Run(0.5);
    ASSERT_TRUE(npc->playerIsBehind);
    player->melee = true;
    auto* health = npc->GetComponent<NpcHealth>();
    // The Ref turns false once the object is destroyed, so it can be tested after the frame in
    // which the NPC goes. The raw npc and health pointers must not be used after that frame, which
    // is why the body is fetched before it.
    Ref<GameObject> go = npc->gameObject();
    health->ApplyDamage(5, Vector3::forward, player->transform()->position(), player->transform(), true, false);
    EXPECT_FLOAT_EQ(health->hitPoints, -60.0f);
    EXPECT_EQ(deaths.deaths, 1);
    EXPECT_FALSE(registry->Contains(*npc));
    Ref<GameObject> body = health->body();
    Run(kFrame);
    EXPECT_FALSE(go) << "the living NPC is gone";
    ASSERT_TRUE(body) << "a body lies in its place";
    EXPECT_TRUE(body->GetComponentInChildren<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Death"));
}

TEST_F(AiCombatTest, AnExplosionNeverTurnsAnAgentWhateverItsHealth) {
    AddPlayer({-6, 0, 8});  // hidden behind the wall
    // The NPC faces away and the wall hides the player, so only the damage itself could alert it.
    AI* npc = Placed(Soldier(), {0, 0, 0}, 180);
    auto* health = npc->GetComponent<NpcHealth>();
    for (float hp : {90.0f, 50.0f, 10.0f}) {
        health->hitPoints = hp;
        health->ApplyDamage(1, Vector3::forward, player->transform()->position(), player->transform(), true, true);
        EXPECT_FALSE(npc->damaged) << hp;
        EXPECT_FALSE(npc->playerAttacked) << hp;
    }
    // The same hit with only the last argument changed, so it is no longer an explosion, does
    // alert the NPC. This shows that the checks above passed because of that flag and not because
    // the agent could not react.
    health->ApplyDamage(1, Vector3::forward, player->transform()->position(), player->transform(), true, false);
    EXPECT_TRUE(npc->damaged);
    EXPECT_TRUE(npc->TargetIsPlayer());
}

TEST_F(AiCombatTest, NpcsOfHostileFactionsFightUntilOneDies) {
    Spawn(Soldier(2), {0.5f, 0, 12}, 180);
    Spawn(Soldier(1), {0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return deaths.deaths == 1; }, 40.0));
    Run(kFrame);
    ASSERT_EQ(registry->Npcs().size(), 1u);
    // Either side may win, so the survivor is taken from the registry instead of being assumed.
    AI* left = dynamic_cast<AI*>(registry->Npcs()[0]);
    ASSERT_TRUE(left);
    EXPECT_TRUE(RunUntil([&] { return !left->target && !left->TargetAIComponent; }, 3.0))
        << "the dead target is dropped";
    EXPECT_TRUE(RunUntil([&] { return left->behaviour() == "StandWatch"; }, 3.0));
}

TEST_F(AiCombatTest, EnemyGunsHoldWhileTheMatchIsPausedOrOver) {
    AddPlayer({0.5f, 0, 9});
    match.idle = true;
    AI* npc = Placed(Pinned(), {0, 0, 0});
    Run(4.0);
    // The NPC still picks its target and enters the attack while the match is idle; what is held
    // back is the damage to the player. Clearing the flag is enough for hits to land, with no new
    // sighting needed.
    EXPECT_EQ(npc->behaviour(), "AttackTarget");
    EXPECT_TRUE(player->damage.empty());
    match.idle = false;
    EXPECT_TRUE(RunUntil([&] { return !player->damage.empty(); }, 3.0));
}

TEST_F(AiCombatTest, TheModelTurnsToItsMovingYawAndFootstepsPlayWhileWalking) {
    PatrolRoute* route = PatrolRoute::Create("Route", {{8, 0, -8}, {8, 0, 8}});
    AI* npc = Spawn(Soldier(), {8, 0, -12});
    npc->waypointGroup = route;
    npc->movingYaw = 30;
    // Differs from the moving yaw, so a model at 30 degrees can only have taken the walking value.
    npc->idleYaw = -10;
    ASSERT_TRUE(RunUntilPlaced(npc));
    Run(1.0);
    EXPECT_GT(npc->stepInterval(), 0);
    EXPECT_FLOAT_EQ(npc->yawAmt(), 30.0f);
    EXPECT_NEAR(npc->objectWithAnims->localEulerAngles().y, 30.0f, 0.01f);
    ASSERT_FALSE(npc->footSteps.empty());
}

}  // namespace
}  // namespace fps::test
