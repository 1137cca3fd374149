// The inventory: the starting weapon the game picks (hook 1), switching
// between carried weapons, and the off-hand grenade's blast.

#include "PlayerKitFixture.h"
#include "kit/ThrownGrenade.h"

namespace fps::test {
namespace {

// Runs the inventory from its first weapon through switching to throwing grenades. FixedStart
// answers the game's choice of starting weapon and counts how often it is asked. Tests install it
// before Arm builds the weapons, then step a frame before reading the current weapon. Switching
// and throwing are driven by buttons and take time, while the blast test calls Explode directly on
// a grenade it places itself.
class FixedStart : public StartingWeaponHook {
public:
    int index = 0;
    int asked = 0;
    int StartingWeaponIndex() override {
        ++asked;
        return index;
    }
};

class WeaponInventoryTest : public PlayerKitFixture {
protected:
    void SetUp() override {
        Floor();
        BuildPlayer();
    }
    // Kept out of SetUp so that a test can install its starting-weapon hook first. Semi-automatic
    // fire ties shots to presses, and the 0.3 s ready time is what the switching test measures.
    void Arm(int count = 3) {
        BuildWeapons(count, [](WeaponController& w, int) {
            w.semiAuto = true;
            w.readyTime = 0.3f;
        });
    }
    bool Active(int i) const { return weapons[static_cast<size_t>(i)]->gameObject()->activeSelf(); }
};

TEST_F(WeaponInventoryTest, StartsWithTheWeaponTheGameChoosesAndOnlyThatOneIsOut) {
    FixedStart start;
    // Not 0, so an inventory that ignored the hook and took the first weapon would fail.
    start.index = 2;
    KitHooks::startingWeapon = &start;
    Arm();
    Frames(1);
    EXPECT_EQ(start.asked, 1);
    EXPECT_EQ(inventory->currentWeapon, 2);
    EXPECT_EQ(inventory->CurrentWeapon(), weapons[2]);
    EXPECT_FALSE(Active(0));
    EXPECT_FALSE(Active(1));
    EXPECT_TRUE(Active(2));
    EXPECT_TRUE(inventory->Carries(2));
    EXPECT_FALSE(inventory->Carries(0));
}

TEST_F(WeaponInventoryTest, AnUnknownStartingWeaponFallsBackToTheFirstWithAWarning) {
    Debug::Capture log;
    FixedStart start;
    start.index = 9;
    KitHooks::startingWeapon = &start;
    Arm();
    Frames(1);
    EXPECT_EQ(inventory->currentWeapon, 0);
    EXPECT_TRUE(log.Contains("WeaponInventory: no weapon 9; the match starts with weapon 0"));
}

TEST_F(WeaponInventoryTest, SwitchingLowersRaisesAndWaitsForTheReadyTime) {
    Arm();
    Frames(1);
    // The player now carries 0 and 2 but not 1, so Next has to step over the gap, and Previous at
    // the end has to step over it again.
    inventory->GiveWeapon(2);
    Tap(InputButton::NextWeapon);
    Frames(1);
    EXPECT_TRUE(inventory->switching);
    EXPECT_EQ(inventory->currentWeapon, 0) << "the old weapon goes down first";
    // The weapons change places halfway through: for a duration of 0.6 s that is at 0.3 s, and the
    // extra 0.02 s makes sure the point has passed.
    Seconds(inventory->switchDuration * 0.5 + 0.02);
    EXPECT_EQ(inventory->currentWeapon, 2) << "weapon 1 is not carried and is skipped";
    EXPECT_TRUE(Active(2));
    EXPECT_FALSE(Active(0));
    const float out = inventory->switchTime;
    EXPECT_NEAR(out, Time::time(), 0.03);
    Seconds(inventory->switchDuration * 0.5 + 0.02);
    EXPECT_FALSE(inventory->switching);

    // Fire is refused until the ready time has passed since the weapon came out.
    while (Time::time() <= out + weapons[2]->readyTime - 0.05f) {
        Tap(InputButton::Fire);
        Frames(1);
        ASSERT_EQ(weapons[2]->shotsFired, 0) << "at " << Time::time() - out << " s";
    }
    // The loop stopped about 0.25 s after the weapon came out, 0.05 s short of its ready time.
    // Another 0.1 s leads past 0.3 s, so the same press must now fire.
    Seconds(0.1);
    Tap(InputButton::Fire);
    Frames(1);
    EXPECT_EQ(weapons[2]->shotsFired, 1);

    Tap(InputButton::PreviousWeapon);
    Seconds(inventory->switchDuration + 0.05);
    EXPECT_EQ(inventory->currentWeapon, 0);
}

TEST_F(WeaponInventoryTest, SelectWeaponRefusesWhatItCannotDo) {
    Arm();
    Frames(1);
    EXPECT_FALSE(inventory->SelectWeapon(1)) << "not carried";
    EXPECT_FALSE(inventory->SelectWeapon(0)) << "already out";
    EXPECT_FALSE(inventory->SelectWeapon(7)) << "no such weapon";
    inventory->GiveWeapon(1);
    // With `true` the change is complete when the call returns; no frame is stepped before the
    // check below.
    EXPECT_TRUE(inventory->SelectWeapon(1, true));
    EXPECT_EQ(inventory->currentWeapon, 1);
}

TEST_F(WeaponInventoryTest, AGrenadeBlastHurtsEachBodyOnceWithFalloffAndThePlayerToo) {
    Arm(1);
    Frames(1);
    // An NPC with two hit zones 3 m in front of the blast, another 20 m away.
    auto npc = [&](const char* name, Vector3 at) {
        GameObject* root = GameObject::Create(name);
        auto* t = root->AddComponent<RecordingTarget>();
        for (int i = 0; i < 2; ++i) {
            GameObject* zone = GameObject::Create("Zone" + std::to_string(i), root->transform());
            zone->setLayer(kLayerNpcBody);
            zone->transform()->setPosition(at + Vector3(0, 0.5f + i * 0.6f, 0));
            zone->AddComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
            // The zones are damageable too, on purpose. A blast that took the nearest target on
            // each collider would hurt them, and one that did not merge the two zones would hurt
            // the root twice.
            zone->AddComponent<RecordingTarget>();
        }
        return t;
    };
    RecordingTarget* near = npc("Near", {0, 0, 3});
    RecordingTarget* far = npc("Far", {0, 0, 20});
    GameObject* go = GameObject::Create("Grenade");
    go->transform()->setPosition({0, 0.3f, 0.5f});
    auto* g = go->AddComponent<ThrownGrenade>();
    g->damage = 100;
    g->radius = 6;
    g->thrower = playerObj;
    g->impacts = impacts;
    g->Explode();
    ASSERT_EQ(near->hits.size(), 1u) << "the topmost damageable, once";
    EXPECT_TRUE(near->hits[0].isExplosion);
    EXPECT_TRUE(near->hits[0].fromPlayer);
    // The body is 2.5 m along z from the grenade. A straight-line falloff over the radius of 6
    // would leave about 58 of 100, and the limits of 40 and 70 leave room for how the distance is
    // measured.
    EXPECT_GT(near->hits[0].damage, 40);
    EXPECT_LT(near->hits[0].damage, 70);
    EXPECT_TRUE(far->hits.empty());
    for (Transform* zone : near->transform()->children()) {
        EXPECT_TRUE(zone->GetComponent<RecordingTarget>()->hits.empty()) << "hit zones are not hurt separately";
    }
    ASSERT_EQ(player->damage.size(), 1u);
    EXPECT_GT(player->damage[0].amount, 80) << "the thrower stands right beside it";
    EXPECT_EQ(impacts->Count(ImpactKind::Explosion), 1);
    g->Explode();
    EXPECT_EQ(near->hits.size(), 1u) << "a grenade explodes once";
}

TEST_F(WeaponInventoryTest, TheGrenadeInputThrowsWhileGrenadesLast) {
    Arm(1);
    Frames(1);
    inventory->grenades = 1;
    // Held, not tapped: the button is still down when the throw ends, so the later check shows
    // that an empty stock starts no second throw. The grenade is taken from the stock as the throw
    // begins.
    Hold(InputButton::Grenade);
    Frames(1);
    EXPECT_TRUE(inventory->offhandThrowActive);
    EXPECT_EQ(inventory->grenades, 0);
    Seconds(inventory->throwDuration);
    EXPECT_FALSE(inventory->offhandThrowActive);
    auto* thrown = FindObjectOfType<ThrownGrenade>();
    ASSERT_NE(thrown, nullptr);
    EXPECT_GT(thrown->transform()->position().z, 1.0f) << "it flies forward";
    Frames(5);
    EXPECT_FALSE(inventory->offhandThrowActive) << "none left";
    // The grenade is already in the air, so waiting one whole fuse from here is enough for it to
    // go off.
    Seconds(inventory->grenadeFuse);
    EXPECT_TRUE(thrown->exploded);
}

}  // namespace
}  // namespace fps::test
