// What shots leave in the world, on a small range: a wall 10 m ahead of the
// player, a floor, a camera on the player's view, and an NPC body part to
// one side. Tracers on the right rounds, casings that fall, bounce and are
// reused, marks that face the wall and fade, blood that follows a body, the
// graphics quality's caps, and the draw calls of sustained fire (headless
// renderer counters).

#include <cstdio>
#include <string>
#include <vector>

#include "PlayerKitFixture.h"
#include "kit/OriginShifter.h"
#include "kit/ShotEffects.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace fps::test {
namespace {

// Fires a real weapon through simulated input, then reads the slots, counters and renderers that
// the shots leave behind. The fixture first sets the graphics quality to High and builds a floor
// and a wall; Arm then builds the player, weapon and camera and fetches the shot effects, so fx is
// null until Arm has run. FireRounds holds the trigger for a given count, and FirstLive picks a
// slot to look at from a pool. Quality is a setting of the current render system, so the test for
// Low changes it before Arm and TearDown puts it back.
constexpr float kWallZ = 10.0f;

class ShotEffectsTest : public PlayerKitFixture {
protected:
    void SetUp() override {
        SetQuality(GraphicsQuality::High);
        Floor();
        // The wall's face towards the player is at z = kWallZ; it draws a colour of its own.
        wall = Box("Wall", {0, 2, kWallZ + 0.25f}, {20, 4, 0.5f});
        // Box supplies the collider that stops the shots; the mesh and renderer are added here
        // because a surface that draws nothing takes no mark. The box is 0.5 deep and centred at
        // 10.25, so its near face lies at 10.25 - 0.25 = 10.
        wall->AddComponent<MeshFilter>(MeshDesc::Box({20, 4, 0.5f}));
        wall->AddComponent<MeshRenderer>()->tint = wallColour;
    }
    // Runs after a failed assertion too, so a test that ends early at Low does not leave that
    // quality to the next one.
    void TearDown() override { SetQuality(GraphicsQuality::High); }

    static void SetQuality(GraphicsQuality q) {
        GraphicsSettings s = RenderSystem::Current().settings();
        s.quality = q;
        RenderSystem::Current().SetSettings(s);
    }

    /// The player with one weapon tuned by `tune`, aiming straight at the wall.
    template <class F>
    void Arm(F&& tune) {
        BuildPlayer();
        // tune runs after the defaults, so a test can override them. Zero spread sends the shots
        // down the view axis, and 500 rounds in the clip with none in reserve keep a reload out of
        // the longest burst.
        BuildWeapons(1, [&](WeaponController& w, int) {
            w.shotSpread = 0;
            w.zoomSpread = 0;
            w.bulletsPerClip = w.bulletsLeft = 500;
            w.ammo = 0;
            tune(w);
        });
        weapon = weapons[0];
        pivot->gameObject()->AddComponent<Camera>();
        fx = impacts->shots();
        Frames(2);
    }
    /// Holds fire until `rounds` rounds are out, then lets go.
    void FireRounds(int rounds) {
        const int goal = weapon->shotsFired + rounds;
        Hold(InputButton::Fire);
        // Stops on the frame that reaches the goal. The limit of 2000 frames ends the loop when
        // the weapon cannot fire, so the caller's checks fail instead of the test hanging. A
        // semi-automatic weapon fires once per press, so for it rounds must be 1.
        for (int i = 0; i < 2000 && weapon->shotsFired < goal; ++i) Frames(1);
        Hold(InputButton::Fire, false);
    }
    /// Someone to shoot: an NPC hit zone 0.3 m deep with its chest at `chest`.
    static GameObject* Body(Vector3 chest) {
        // The target component sits on the parent and the collider on a child, so moving or
        // destroying the returned object carries the hit zone along. With the parent at the
        // origin, the zone's near face is at chest.z - 0.15.
        GameObject* npc = GameObject::Create("Npc");
        npc->AddComponent<RecordingTarget>();
        GameObject* part = GameObject::Create("Chest", npc->transform());
        part->setLayer(kLayerNpcBody);
        part->transform()->setPosition(chest);
        part->AddComponent<BoxCollider>()->setSize({0.5f, 0.6f, 0.3f});
        return npc;
    }
    // Gives the first live slot in pool order, which need not be the oldest, or null when none is
    // live. The pointer leads into the pool itself, so a test sees later changes to the slot.
    static const ShotEffects::Slot* FirstLive(const std::vector<ShotEffects::Slot>& pool) {
        for (const auto& s : pool)
            if (s.live) return &s;
        return nullptr;
    }

    const Color wallColour{0.6f, 0.5f, 0.3f, 1};
    GameObject* wall = nullptr;
    WeaponController* weapon = nullptr;
    ShotEffects* fx = nullptr;
};

struct TracerCase {
    const char* name;
    bool semiAuto;
    int pellets;
    float fireRate;
    int rounds;
    int tracers;
};

class TracerRounds : public ShotEffectsTest, public ::testing::WithParamInterface<TracerCase> {};

TEST_P(TracerRounds, OneRoundInThreeOfAutomaticFireCarriesATracer) {
    const TracerCase c = GetParam();
    Arm([&](WeaponController& w) {
        w.semiAuto = c.semiAuto;
        w.pellets = c.pellets;
        w.fireRate = c.fireRate;
    });
    ASSERT_NE(fx, nullptr) << "the impacts bring the scene's shot effects";
    for (int i = 0; i < c.rounds; ++i) {
        FireRounds(1);  // a press each round: semi-automatic weapons fire on presses
        Frames(1);
    }
    Frames(20);
    EXPECT_EQ(fx->tracersSpawned(), c.tracers);
    EXPECT_EQ(fx->liveTracers(), 0) << "tracers are gone in a fraction of a second";
}

// Counting starts with a tracer on the first round: seven rifle rounds carry them on 1, 4 and 7,
// which makes 3, and four from the smg on 1 and 4, which makes 2. The semi-automatic weapons
// expect none, however many pellets a shot has.
INSTANTIATE_TEST_SUITE_P(Weapons, TracerRounds,
                         ::testing::Values(TracerCase{"rifle", false, 1, 0.1f, 7, 3},
                                           TracerCase{"smg", false, 1, 0.065f, 4, 2},
                                           TracerCase{"pistol", true, 1, 0.2f, 4, 0},
                                           TracerCase{"shotgun", true, 9, 0.8f, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShotEffectsTest, ATracerRunsFromTheMuzzleToTheWallAtBulletSpeed) {
    Arm([](WeaponController& w) { w.fireRate = 0.1f; });
    FireRounds(1);
    const ShotEffects::Slot* t = FirstLive(fx->tracers());
    ASSERT_NE(t, nullptr) << "the first round carries a tracer";
    EXPECT_LT(Vector3::Distance(t->from, weapon->transform()->position()), 1e-3f) << "from the muzzle";
    EXPECT_GT(Vector3::Dot(t->dir, Vector3::forward), 0.999f);
    EXPECT_NEAR(t->from.z + t->dir.z * t->length, kWallZ, 1e-3f) << "to where the shot stopped";
    const Transform* streak = t->renderer->transform();
    const Vector3 along = streak->position() - t->from;
    // Taking away the part of the offset that lies along dir leaves the sideways distance from the
    // path, which must be close to zero.
    EXPECT_LT((along - t->dir * Vector3::Dot(along, t->dir)).magnitude(), 1e-3f) << "on the shot's path";
    EXPECT_GT(Vector3::Dot(streak->forward(), t->dir), 0.999f) << "and along it";
    EXPECT_LE(streak->position().z, kWallZ) << "never past the wall";
    EXPECT_GT(streak->localScale().z, 0.5f) << "a streak of metres";
    EXPECT_LE(streak->localScale().z, fx->tracerLength + 1e-3f);
    EXPECT_LT(streak->localScale().x, 0.1f);
    // 10 m at 400 m/s: gone within a few frames.
    Frames(3);
    EXPECT_EQ(fx->liveTracers(), 0);
}

TEST_F(ShotEffectsTest, ACasingFliesRightAndUpFallsBouncesOnceAndIsReused) {
    Arm([](WeaponController& w) { w.fireRate = 0.1f; });
    FireRounds(1);
    const ShotEffects::Slot* c = FirstLive(fx->casings());
    ASSERT_NE(c, nullptr);
    const Vector3 start = c->renderer->transform()->position();
    EXPECT_EQ(fx->liveCasings(), 1);
    Frames(3);
    const Vector3 early = c->renderer->transform()->position();
    EXPECT_GT(early.x, start.x + 0.05f) << "thrown to the right";
    EXPECT_GT(early.y, start.y) << "and up";
    // Falls to the floor, bounces once and then lies there.
    float lowest = early.y;
    // The frame limit ends the loop for a casing that does not settle. The lowest height is
    // tracked on each frame because one that dipped through the floor and came back would look
    // right at the end.
    for (int i = 0; i < 150 && !c->resting; ++i) {
        Frames(1);
        lowest = Mathf::Min(lowest, c->renderer->transform()->position().y);
    }
    EXPECT_TRUE(c->resting);
    // Both floor contacts count: the first throws the casing up again, the second stops it.
    EXPECT_EQ(c->bounces, 2) << "one bounce, then it lies still";
    EXPECT_GE(lowest, 0.0f) << "never through the floor";
    EXPECT_LT(c->renderer->transform()->position().y, 0.02f);
    const Vector3 rest = c->renderer->transform()->position();
    Frames(5);
    EXPECT_EQ(c->renderer->transform()->position(), rest);
    Seconds(2.0);
    EXPECT_EQ(fx->liveCasings(), 0) << "gone after a couple of seconds";
    FireRounds(1);
    EXPECT_EQ(fx->liveCasings(), 1);
    // Two casings have been thrown by now but only one object exists, so the second took over the
    // object of the first.
    EXPECT_EQ(fx->casingObjects(), 1) << "the same object again";
}

TEST_F(ShotEffectsTest, APumpThrowsItsShellOutWhenItCyclesAndAKnifeThrowsNone) {
    Arm([](WeaponController& w) {
        w.semiAuto = true;
        w.pellets = 9;
        w.fireRate = 0.8f;
    });
    Tap(InputButton::Fire);
    Frames(1);
    ASSERT_EQ(weapon->shotsFired, 1);
    EXPECT_EQ(fx->casingsSpawned(), 0) << "not before the pump cycles";
    Seconds(0.5);
    EXPECT_EQ(fx->casingsSpawned(), 1);
    const ShotEffects::Slot* shell = FirstLive(fx->casings());
    ASSERT_NE(shell, nullptr);
    EXPECT_GT(shell->renderer->tint.r, shell->renderer->tint.g * 3) << "a red shotgun shell";
}

TEST_F(ShotEffectsTest, AKnifeLeavesNoCasingNoTracerAndNoHole) {
    Arm([](WeaponController& w) {
        w.meleeSwingDelay = 0.1f;
        w.meleeRange = 20;  // reaches the wall in this test
        w.fireRate = 0.5f;
    });
    Hold(InputButton::Fire);
    Seconds(1.2);
    Hold(InputButton::Fire, false);
    Frames(2);
    EXPECT_EQ(fx->casingsSpawned(), 0);
    EXPECT_EQ(fx->tracersSpawned(), 0);
    // Proves that the blade reached something; otherwise the zero marks below would also hold for
    // a swing through empty air.
    EXPECT_GE(impacts->Count(ImpactKind::Dust), 1) << "the blade does strike the wall";
    EXPECT_EQ(fx->marksSpawned(), 0);
}

TEST_F(ShotEffectsTest, AMarkFacesTheWallTakesItsColourAndFadesAway) {
    Arm([](WeaponController& w) { w.fireRate = 0.1f; });
    FireRounds(1);
    const ShotEffects::Slot* m = FirstLive(fx->marks());
    ASSERT_NE(m, nullptr);
    const Transform* t = m->renderer->transform();
    EXPECT_NEAR(Vector3::Dot(t->forward(), Vector3::back), 1.0f, 1e-3f) << "along the wall's normal";
    // The offset keeps the mark from sharing a plane with the wall, where the two would flicker
    // against each other.
    EXPECT_NEAR(t->position().z, kWallZ - fx->markOffset, 1e-4f) << "just off the surface";
    EXPECT_NEAR(t->position().y, pivot->position().y, 1e-3f);
    EXPECT_NEAR(t->localScale().x, m->size, 1e-5f);
    EXPECT_GT(m->size, 0.05f);
    EXPECT_LT(m->size, 0.2f);
    EXPECT_FLOAT_EQ(m->renderer->tint.r, wallColour.r) << "its rim blends into the wall";
    EXPECT_FLOAT_EQ(m->renderer->tint.g, wallColour.g);
    // Holds, then shrinks away and is gone after its life.
    Seconds(4.0);
    // Size is read about 4 and 8 s after the shot, full and then below nine tenths; by 10.5 s the
    // mark is gone.
    EXPECT_NEAR(t->localScale().x, m->size, 1e-5f);
    Seconds(4.0);
    EXPECT_LT(t->localScale().x, m->size * 0.9f);
    Seconds(2.5);
    EXPECT_EQ(fx->liveMarks(), 0);
}

TEST_F(ShotEffectsTest, AHoleGoesWithWhatItIsOn) {
    Arm([](WeaponController& w) { w.fireRate = 0.1f; });
    FireRounds(1);
    const ShotEffects::Slot* m = FirstLive(fx->marks());
    ASSERT_NE(m, nullptr);
    const Vector3 at = m->renderer->transform()->position();
    wall->transform()->setPosition(wall->transform()->position() + Vector3(2, 0, 0));  // a door swings by
    Frames(1);
    EXPECT_LT(Vector3::Distance(m->renderer->transform()->position(), at + Vector3(2, 0, 0)), 1e-3f);
    Destroy(wall);
    Frames(2);
    EXPECT_EQ(fx->liveMarks(), 0) << "no hole left in the air";
}

TEST_F(ShotEffectsTest, AnInvisibleBarrierTakesNoHole) {
    Arm([](WeaponController& w) { w.fireRate = 0.1f; });
    // Stands at 5 m, between the player and the wall, so both shots stop at it and do not reach
    // the wall, which could take a hole.
    Box("Barrier", {0, 2, 5}, {4, 4, 0.2f});  // a collider that draws nothing
    Frames(1);
    FireRounds(2);
    EXPECT_EQ(impacts->Count(ImpactKind::Dust), 2);
    EXPECT_EQ(fx->marksSpawned(), 0) << "no hole hanging in the air";
}

TEST_F(ShotEffectsTest, MarksArePooledUpToTheCapAndTheOldestGoesFirst) {
    Arm([](WeaponController& w) { w.fireRate = 0.065f; });
    FireRounds(1);
    const uint64_t first = FirstLive(fx->marks())->serial;
    FireRounds(79);
    const int cap = BudgetFor(GraphicsQuality::High).marks;
    EXPECT_EQ(fx->marksSpawned(), 80);
    EXPECT_EQ(fx->liveMarks(), cap);
    EXPECT_EQ(fx->markObjects(), cap);
    // Serials grow with each mark, so a slot still holding the first one would fail the strict
    // comparison.
    for (const auto& s : fx->marks()) EXPECT_GT(s.serial, first) << "the oldest mark was reused";
}

TEST_F(ShotEffectsTest, AHitOnABodySplashesBloodAndLeavesARedMarkThatFollowsIt) {
    Arm([](WeaponController& w) { w.fireRate = 0.1f; });
    GameObject* npc = Body({0, 1.65f, 5});
    Frames(1);
    FireRounds(1);
    EXPECT_EQ(impacts->Count(ImpactKind::Blood), 1);
    const ShotEffects::Slot* m = FirstLive(fx->marks());
    ASSERT_NE(m, nullptr);
    const MeshRenderer* r = m->renderer.get();
    EXPECT_GT(r->tint.r, 4 * r->tint.g) << "red";
    // The chest is centred at 5 and 0.3 deep, so its near face is at 4.85 and the mark sits one
    // offset closer to the player.
    EXPECT_NEAR(r->transform()->position().z, 5 - 0.15f - fx->markOffset, 1e-3f);
    // The body walks on; the mark goes with it.
    npc->transform()->setPosition({1, 0, 0});
    Frames(1);
    EXPECT_NEAR(r->transform()->position().x, 1, 1e-3f);
    Seconds(fx->bloodSeconds + 0.2);
    EXPECT_EQ(fx->liveMarks(), 0) << "short-lived";
    // A body taken away takes its marks with it.
    npc->transform()->setPosition(Vector3::zero);
    FireRounds(1);
    EXPECT_EQ(fx->liveMarks(), 1);
    Destroy(npc);
    Frames(2);
    EXPECT_EQ(fx->liveMarks(), 0);
}

TEST_F(ShotEffectsTest, MarksAndCasingsMoveWithTheWorldWhenTheOriginShifts) {
    Arm([](WeaponController& w) { w.fireRate = 0.1f; });
    FireRounds(1);
    const ShotEffects::Slot* m = FirstLive(fx->marks());
    const ShotEffects::Slot* c = FirstLive(fx->casings());
    ASSERT_NE(m, nullptr);
    ASSERT_NE(c, nullptr);
    const Vector3 mark = m->renderer->transform()->position();
    const Vector3 casing = c->renderer->transform()->position();
    const Vector3 offset{-500, 0, 300};
    GameObject::Create("Shifter")->AddComponent<OriginShifter>()->Shift(offset);
    // No frame runs between the shift and this check, so it reads the slot's stored surface point
    // and normal, not the renderer's transform. Adding the offset along the normal gives the place
    // where the mark was drawn.
    EXPECT_LT(Vector3::Distance(m->from + m->normal * fx->markOffset, mark + offset), 1e-3f) << "still on the wall";
    EXPECT_LT(Vector3::Distance(c->from, casing + offset), 1e-3f);
}

TEST_F(ShotEffectsTest, LowQualityThrowsNoCasingsAndFewerTracersAndMarks) {
    SetQuality(GraphicsQuality::Low);
    Arm([](WeaponController& w) { w.fireRate = 0.065f; });
    FireRounds(40);
    Frames(20);
    const ShotEffectBudget low = BudgetFor(GraphicsQuality::Low);
    const ShotEffectBudget high = BudgetFor(GraphicsQuality::High);
    EXPECT_EQ(fx->casingsSpawned(), 0);
    EXPECT_EQ(fx->casingObjects(), 0);
    // Ten tracers from 40 rounds fit one round in four: 1, 5, 9 and so on up to 37.
    EXPECT_EQ(fx->tracersSpawned(), 10) << "one round in " << low.tracerEvery;
    EXPECT_EQ(fx->liveMarks(), low.marks);
    EXPECT_LT(low.marks, high.marks);
    EXPECT_LT(low.markSeconds, high.markSeconds);
    EXPECT_GT(low.tracerEvery, high.tracerEvery);
}

TEST_F(ShotEffectsTest, SustainedFireKeepsTheDrawCallsBounded) {
    Arm([](WeaponController& w) {
        w.fireRate = 0.065f;
        w.shotSpread = 4;
    });
    Body({0.4f, 1.65f, 6});
    Frames(3);
    const int idle = RenderSystem::Current().counters().drawCalls;
    // Ten seconds of a spraying SMG: the wall and the body take hits.
    int peak = 0, peakParticles = 0;
    Hold(InputButton::Fire);
    // Ten seconds in 500 frames make a frame 0.02 s. Peaks are taken on each frame because tracers
    // live for only a few frames and a reading at the end could miss them.
    for (int i = 0; i < 500; ++i) {
        Frames(1);
        const RenderCounters& c = RenderSystem::Current().counters();
        peak = Mathf::Max(peak, c.drawCalls);
        peakParticles = Mathf::Max(peakParticles, c.particles);
    }
    Hold(InputButton::Fire, false);
    // At 0.065 s a round, ten seconds allow about 150 shots; 100 leaves room for the rate being
    // rounded to whole frames.
    EXPECT_GT(weapon->shotsFired, 100);
    EXPECT_GT(fx->liveMarks(), 32);
    // Tracers, casings and marks are one draw each; dust and blood one system each.
    EXPECT_LE(peak - idle, 5) << "idle " << idle << ", peak " << peak;
    std::printf("sustained fire: %d rounds, idle %d draw calls, peak %d (particles %d), marks %d\n",
                weapon->shotsFired, idle, peak, peakParticles, fx->liveMarks());
}

}  // namespace
}  // namespace fps::test
