// The weapon animation events: camera shakes by index (not while zoomed),
// sounds, and muzzle flashes for the first- and third-person views and for
// NPC guns; and the shot that sends them.

#include "PlayerFixture.h"
#include "camera/CameraShake.h"
#include "camera/ShakeMapping.h"
#include "player/WeaponAnimationEventHandler.h"

namespace fps::test {
namespace {

// Sends animation events by name to a handler on a bare model and checks the shakes, flashes and
// sounds that follow. SetUp gives that handler a two-record shake table and two flash objects,
// whose counters note each time they are enabled. The shake list belongs to one shared camera
// object, so SetUp empties it and the tests then count from zero. The last test leaves the bare
// model aside and fires the player's real weapon, to show that a shot sends the same events.
class EnableCounter : public Behaviour {
public:
    int enables = 0;

protected:
    void OnEnable() override { ++enables; }
};

class WeaponEventsTest : public PlayerFixture {
protected:
    void SetUp() override {
        Build();
        GameObject* model = GameObject::Create("Model");
        model->AddComponent<AudioSource>();
        handler = model->AddComponent<WeaponAnimationEventHandler>();
        auto mapping = std::make_shared<ShakeMapping>();
        // Two records make 0 and 1 the valid indices; the tests try 2 and -1 as the nearest ones
        // outside.
        for (int i = 0; i < 2; ++i) {
            auto s = std::make_shared<Shake>();
            s->target = Target::Rotation;
            s->rotationSettings = ShakeProperty(1, 10, 1, std::make_shared<AnimationCurve>(AnimationCurve{{0, 1}, {1, 0}}));
            mapping->ShakeProperties.push_back(s);
        }
        handler->SetShakePropertiesMapping(mapping);
        muzzle = Flash("Muzzle", model);
        tpMuzzle = Flash("TpMuzzle", model);
        handler->MuzzleParticles = muzzle->gameObject();
        handler->TpMuzzleParticles = tpMuzzle->gameObject();
        Frames(1);
        shake = CameraShake::Instance();
        ASSERT_NE(shake, nullptr);
        shake->shakes.clear();
    }
    EnableCounter* Flash(const char* name, GameObject* model) {
        GameObject* go = GameObject::Create(name, model->transform());
        auto* c = go->AddComponent<EnableCounter>();
        // Starts hidden, so that showing the flash runs OnEnable and moves the counter.
        go->SetActive(false);
        return c;
    }

    WeaponAnimationEventHandler* handler = nullptr;
    EnableCounter* muzzle = nullptr;
    EnableCounter* tpMuzzle = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(WeaponEventsTest, ShakesByIndexWithinTheTableAndNotWhileZoomed) {
    struct Row {
        int index;
        bool zoomed;
        size_t shakes;
    };
    // The order matters, as the sizes are running totals: the first three rows add nothing, then
    // the count goes to 1 and 2.
    for (const Row& r : {Row{2, false, 0}, Row{-1, false, 0}, Row{1, true, 0}, Row{1, false, 1}, Row{0, false, 2}}) {
        fps->zoomed = r.zoomed;
        handler->gameObject()->SendMessage("AddShakeProperty", r.index);
        EXPECT_EQ(shake->shakes.size(), r.shakes) << "index " << r.index << (r.zoomed ? " zoomed" : "");
    }
    // Index 1 was the first one accepted, so it sits at position 0 of the list.
    EXPECT_EQ(shake->shakes[0], handler->GetShakePropertiesMapping()->ShakeProperties[1]) << "the table's own record";
}

TEST_F(WeaponEventsTest, MuzzleFlashesFollowTheViewAndNpcGunsAlwaysFlashTheirOwn) {
    struct Row {
        bool thirdPerson;
        bool enemy;
        bool muzzle;
        bool tpMuzzle;
    };
    for (const Row& r : {Row{false, false, true, false}, Row{true, false, false, true}, Row{true, true, true, true}}) {
        CamControl()->thirdPersonActive = r.thirdPerson;
        handler->Enemy = r.enemy;
        // Taken anew for each row, because the counters are never reset.
        const int m = muzzle->enables, t = tpMuzzle->enables;
        handler->gameObject()->SendMessage("PlayMuzzle");
        EXPECT_EQ(muzzle->enables > m, r.muzzle) << r.thirdPerson << r.enemy;
        // Rows two and three both flash this object with no frame or hide between them, so the
        // event must restart a flash that is already showing. Checking activeSelf alone would not
        // reveal that.
        EXPECT_EQ(tpMuzzle->enables > t, r.tpMuzzle) << r.thirdPerson << r.enemy;
    }
    handler->gameObject()->SendMessage("HideMuzzle");
    EXPECT_FALSE(muzzle->gameObject()->activeSelf());
}

TEST_F(WeaponEventsTest, SoundsPlayOnTheModelsSourceAtTheSavedMusicVolume) {
    EXPECT_FLOAT_EQ(handler->GetAudioSource()->volume, data->musicVolume());
    handler->gameObject()->SendMessage("PlaySound", AudioEngine::bank().Get("reload"));
    Frames(1);
    EXPECT_EQ(sounds.Count("reload"), 1);
}

TEST_F(WeaponEventsTest, AShotSendsTheFlashTheShakeAndTheSoundToTheModel) {
    WeaponController* w = Weapon();
    auto* events = w->model->GetComponent<WeaponAnimationEventHandler>();
    ASSERT_NE(events, nullptr);
    // A negative index adds no shake, so the count of 1 below would be impossible with one.
    ASSERT_GE(w->fireShakeIndex, 0);
    Seconds(0.5);
    Tap(InputButton::Fire);
    Frames(1);
    EXPECT_TRUE(events->MuzzleParticles->activeSelf());
    EXPECT_EQ(shake->shakes.size(), 1u);
    EXPECT_EQ(sounds.Count("shot_pistol"), 1);
}

}  // namespace
}  // namespace fps::test
