// The playtest bot against real enemies in a small arena: it finds and kills
// them, never fires while a wall stands between it and its target, reloads
// only with nobody in sight, answers whoever is hurting it first, and falls
// back to cover, hidden from everyone who sees it, until it has healed (or,
// the counted enemies all down, until the match ends).

#include <algorithm>
#include <cmath>

#include "BotFixture.h"
#include "kit/NpcWeapon.h"

namespace fps::test {
namespace {

class PlaytestBotTest : public BotFixture {};

TEST_F(PlaytestBotTest, KillsThreeSoldiersOneBehindAWall) {
    // A wall stands between the player and the third soldier.
    BuildLevel({{{6, 1.5f, 12}, {6, 3, 0.6f}}});
    BuildPlayer({0, 0, 0}, 0.0f, 1);
    AI* a = Enemy("soldier", {-6, 0, 14});
    AI* b = Enemy("soldier", {-2, 0, 18});
    AI* c = Enemy("soldier", {6, 0, 16});
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(Blocked({0, 1.65f, 0}, {6, 1.2f, 16})) << "the fixture hides the third soldier";

    ASSERT_TRUE(RunUntil([&] { return deaths.deaths == 3; }, 90.0)) << events.str();
    Frame();  // the bot sees the last death
    const BotReport& r = bot->report();
    EXPECT_EQ(r.kills, 3);
    EXPECT_EQ(CountLines("kill 3/3"), 1) << events.str();
    EXPECT_GE(r.hits, 3 * 4) << "100 hit points at 28 a hit";
    EXPECT_GE(r.shots, r.hits);
    EXPECT_GT(r.damageDealt, 299.0f);
    EXPECT_LT(r.gameTime, 90.0);
    EXPECT_FALSE(rig.fps->PlayerisDead);
    // Each kill follows the hit that made it.
    const std::string text = events.str();
    EXPECT_LT(text.rfind("hit soldier"), text.find("kill 3/3"));
}

TEST_F(PlaytestBotTest, WalksAroundAWallInsteadOfShootingThroughIt) {
    // The soldier stands behind a wide wall, his back to the player.
    BuildLevel({{{0, 1.5f, 9}, {10, 3, 0.6f}}});
    BuildPlayer({0, 0, 0}, 0.0f, 1);
    Ref<AI> soldier = Enemy("soldier", {0, 0, 14}, 0.0f);
    ASSERT_TRUE(soldier);
    auto chest = [&] { return soldier->transform()->position() + Vector3(0, 1.2f, 0); };
    ASSERT_TRUE(Blocked({0, 1.65f, 0}, chest()));

    int shotsThroughWall = 0;
    int lastShots = 0;
    float widest = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Weapon() && Weapon()->shotsFired > lastShots) {
                if (soldier && Alive(soldier) && Blocked(Weapon()->AimOrigin(), chest())) ++shotsThroughWall;
                lastShots = Weapon()->shotsFired;
            }
            widest = std::max(widest, std::fabs(PlayerFeet().x));
            return deaths.deaths == 1;
        },
        60.0))
        << events.str();
    Frame();
    EXPECT_EQ(shotsThroughWall, 0);
    EXPECT_GT(widest, 5.0f) << "it went round an end of the 10 m wall";
    EXPECT_EQ(bot->report().kills, 1);
}

TEST_F(PlaytestBotTest, FindsASpotThatSeesAnEnemyOnABlockItCannotClimb) {
    // A 4 m block: the soldier on top is out of the nav mesh's reach and
    // hidden from its foot, where the player starts.
    BuildLevel({{{0, 2, 20}, {3, 4, 3}}});
    BuildPlayer({0, 0, 16.5f}, 0.0f, 1);
    Ref<AI> soldier = Enemy("soldier", {0, 4, 20});
    ASSERT_TRUE(soldier);
    ASSERT_TRUE(Blocked({0, 1.65f, 16.5f}, {0, 5.2f, 20}));
    int shotsWhileHidden = 0;
    int lastShots = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Weapon() && Weapon()->shotsFired > lastShots) {
                if (soldier && Alive(soldier) &&
                    Blocked(Weapon()->AimOrigin(), soldier->transform()->Find("Torso")->position())) {
                    ++shotsWhileHidden;
                }
                lastShots = Weapon()->shotsFired;
            }
            return deaths.deaths == 1;
        },
        40.0))
        << events.str();
    EXPECT_EQ(shotsWhileHidden, 0) << "every shot came from a spot that saw him";
}

TEST_F(PlaytestBotTest, WithAKnifeItClosesInToStrike) {
    BuildLevel();
    BuildPlayer({0, 0, 0}, 0.0f, 4);  // the combat knife
    Ref<AI> soldier = Enemy("soldier", {3, 0, 12});
    ASSERT_TRUE(soldier);
    Frame();
    ASSERT_TRUE(Weapon() && Weapon()->IsMelee());
    float closest = 100;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (soldier) closest = std::min(closest, Vector3::Distance(PlayerFeet(), soldier->transform()->position()));
            return deaths.deaths == 1;
        },
        30.0))
        << events.str();
    Frame();  // the bot sees the death
    EXPECT_LT(closest, Weapon()->meleeRange) << "it walked into reach";
    EXPECT_EQ(bot->report().kills, 1);
    EXPECT_GE(bot->report().shots, 1);
    EXPECT_GE(bot->report().hits, 1);
}

// Reloading: an empty clip is reloaded whatever is in sight, a part-empty
// one only while nobody is.
struct ReloadCase {
    const char* name;
    bool enemyInSight;
    int roundsLeft;
    /// Rounds in the clip when the reload starts.
    int expectedAtReload;
    friend void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }
};

class BotReloadTest : public BotFixture, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(BotReloadTest, ReloadsAtTheRightMoment) {
    const ReloadCase& c = GetParam();
    BuildLevel();
    BuildPlayer({0, 0, 0}, 0.0f, 0);  // the pistol: 15 rounds
    AI* soldier = c.enemyInSight ? Enemy("soldier", {0, 0, 9}) : nullptr;
    if (soldier) soldier->gameObject()->GetComponent<NpcHealth>()->hitPoints = 100000;  // outlasts the clip
    Run(0.6);
    ASSERT_TRUE(Weapon());
    Weapon()->bulletsLeft = c.roundsLeft;
    int atReload = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Weapon()->lastReload && atReload < 0) atReload = Weapon()->bulletsLeft;
            return atReload >= 0;
        },
        10.0))
        << events.str();
    EXPECT_EQ(atReload, c.expectedAtReload);
    ASSERT_TRUE(RunUntil([&] { return !Weapon()->lastReload; }, 5.0));
    EXPECT_EQ(Weapon()->bulletsLeft, Weapon()->bulletsPerClip);
    EXPECT_EQ(bot->report().reloads, 1);
    EXPECT_EQ(CountLines(" reload"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BotReloadTest,
                         ::testing::Values(ReloadCase{"NobodyInSight", false, 3, 3},
                                           ReloadCase{"EmptyClipNobodyInSight", false, 0, 0},
                                           ReloadCase{"EnemyInSightShootsTheClipDry", true, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaytestBotTest, FallsBackToCoverWhenHurt) {
    // A crate beside the player; the soldier cannot be killed in time.
    BuildLevel({{{4.5f, 1.5f, 3}, {2.5f, 3, 2.5f}}});
    BuildPlayer({0, 0, 0}, 0.0f, 1);
    AI* soldier = Enemy("soldier", {0, 0, 16});
    ASSERT_TRUE(soldier);
    soldier->gameObject()->GetComponent<NpcHealth>()->hitPoints = 100000;
    Run(1.0);
    EXPECT_FALSE(bot->retreating()) << "healthy: it stands and fights";

    rig.fps->ApplyDamage(150, soldier->transform(), false);
    rig.fps->invulnerable = true;  // the rest of the soldier's shots do not end the test
    Frame();
    Frame();
    const double start = Time::timeAsDouble();
    EXPECT_TRUE(bot->retreating());
    EXPECT_EQ(bot->report().retreats, 1);
    EXPECT_EQ(CountLines("hurt -150 (hp 50)"), 1) << events.str();
    EXPECT_EQ(CountLines("retreat"), 1);
    const Vector3 eye = soldier->EyePosition();
    EXPECT_TRUE(Blocked(eye, bot->goal() + Vector3(0, 1.4f, 0))) << "the goal is out of the soldier's sight";

    ASSERT_TRUE(RunUntil([&] { return Blocked(soldier->EyePosition(), PlayerFeet() + Vector3(0, 1.4f, 0)); },
                         bot->settings.retreatSeconds))
        << "it reached cover while retreating\n"
        << events.str();
    // Nothing heals here: the retreat lasts its longest, then a cool-down passes without another.
    ASSERT_TRUE(RunUntil([&] { return !bot->retreating(); }, bot->settings.retreatSeconds + 0.5))
        << "the retreat ends";
    EXPECT_NEAR(Time::timeAsDouble() - start, bot->settings.retreatSeconds, 0.1);
    Run(bot->settings.retreatCooldown - 0.1);
    EXPECT_FALSE(bot->retreating());
    EXPECT_EQ(bot->report().retreats, 1) << "once per cool-down";
}

// An enemy that stands where it is put and whose shots reach nobody.
void MakeHarmless(AI* npc) {
    npc->gameObject()->GetComponent<NpcHealth>()->hitPoints = 100000;
    npc->runSpeed = 0;
    npc->walkSpeed = 0;
    npc->GetComponent<NpcWeapon>()->range = 0.5f;
}

TEST_F(PlaytestBotTest, AnswersTheSniperWhoHurtsItBeforeANearerSoldier) {
    // The sniper stands beyond the rifle's effective range (50 m with the
    // sights up), a harmless soldier much nearer.
    BuildLevel({}, 90.0f);
    BuildPlayer({0, 0, 0}, 0.0f, 1);
    Ref<AI> sniper = Enemy("sniper", {0, 0, 70});
    AI* soldier = Enemy("soldier", {6, 0, 18});
    ASSERT_TRUE(sniper && soldier);
    MakeHarmless(soldier);
    Frame();
    rig.fps->hitPoints = 100000;  // never low enough to retreat
    float farthestWalk = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            farthestWalk = std::max(farthestWalk, Vector3::Distance(PlayerFeet(), {0, 0, 0}));
            return !sniper || !Alive(sniper);
        },
        30.0))
        << "the sniper still stands\n"
        << events.str();
    EXPECT_GE(CountLines(") by sniper "), 1) << "the hurt lines name him and his distance\n" << events.str();
    EXPECT_LT(farthestWalk, 15.0f) << "answered from where it stood, not after a walk into his sights";
    EXPECT_TRUE(Alive(soldier));
}

TEST_F(PlaytestBotTest, TakesCoverFromEveryoneWhoSeesItAndStaysUntilHealed) {
    // Two soldiers, north and east. An L of walls south-west of the player
    // hides its corner from both; a short wall due south hides the spot
    // behind it from the north only (and that spot lies farther from him).
    BuildLevel({{{-6.5f, 1.5f, -3}, {7, 3, 0.6f}},
                {{-3, 1.5f, -6.5f}, {0.6f, 3, 7}},
                {{0, 1.5f, -7}, {6, 3, 0.6f}}});
    BuildPlayer({0, 0, 0}, 0.0f, 1);
    AI* north = Enemy("soldier", {0, 0, 14});
    AI* east = Enemy("soldier", {16, 0, 0}, 270.0f);
    ASSERT_TRUE(north && east);
    MakeHarmless(north);
    MakeHarmless(east);
    rig.fps->UseMatchRegeneration();
    Run(1.0);
    ASSERT_FALSE(Blocked(north->EyePosition(), {0, 1.4f, 0}));
    ASSERT_FALSE(Blocked(east->EyePosition(), {0, 1.4f, 0}));
    ASSERT_FALSE(bot->retreating());

    rig.fps->ApplyDamage(140, north->transform(), false);
    Frame();
    Frame();
    ASSERT_TRUE(bot->retreating()) << events.str();
    const Vector3 head = bot->goal() + Vector3(0, 1.4f, 0);
    EXPECT_TRUE(Blocked(north->EyePosition(), head)) << "hidden from the north";
    EXPECT_TRUE(Blocked(east->EyePosition(), head)) << "and from the east";

    const double start = Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return !bot->retreating(); }, bot->settings.retreatSeconds + 1.0)) << events.str();
    EXPECT_GE(rig.fps->hitPoints, bot->settings.retreatUntilHealth) << "it left cover healed";
    EXPECT_GT(Time::timeAsDouble() - start, FPSPlayer::kMatchRegenDelay) << "regeneration waits out the delay";
    EXPECT_TRUE(Blocked(north->EyePosition(), PlayerFeet() + Vector3(0, 1.4f, 0)));
    EXPECT_TRUE(Blocked(east->EyePosition(), PlayerFeet() + Vector3(0, 1.4f, 0)));
    EXPECT_EQ(bot->report().retreats, 1);
}

TEST_F(PlaytestBotTest, OnceTheCountedEnemiesAreDownItWaitsForTheWinInCover) {
    // The HUD's count says the last counted enemy fell; a wave's soldier
    // still stands in the open, the crate beside the player is cover.
    BuildLevel({{{4.5f, 1.5f, 3}, {2.5f, 3, 2.5f}}});
    BuildPlayer({0, 0, 0}, 0.0f, 1);
    AI* soldier = Enemy("soldier", {0, 0, 16});
    ASSERT_TRUE(soldier);
    MakeHarmless(soldier);
    int left = 1;
    bot->totalEnemies = [] { return 3; };
    bot->enemiesLeft = [&] { return left; };
    Run(1.0);
    EXPECT_FALSE(bot->retreating()) << "one counted enemy left: healthy, it stands and fights";
    left = 0;
    Frame();
    Frame();
    ASSERT_TRUE(bot->retreating()) << events.str();
    EXPECT_EQ(rig.fps->hitPoints, rig.fps->maximumHitPoints) << "unhurt";
    EXPECT_TRUE(Blocked(soldier->EyePosition(), bot->goal() + Vector3(0, 1.4f, 0)));
    Run(bot->settings.retreatSeconds + 1.0);
    EXPECT_TRUE(bot->retreating()) << "it stays until the match ends";
    EXPECT_TRUE(Blocked(soldier->EyePosition(), PlayerFeet() + Vector3(0, 1.4f, 0)));
}

}  // namespace
}  // namespace fps::test
