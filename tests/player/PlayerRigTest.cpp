// The rig as built from the game's content: what a scene gets to draw and
// hear, and what a broken content set leaves out.

#include "PlayerFixture.h"
#include "kit/ThirdPersonCharacter.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/GltfFixture.h"
#include "platform/render/PartModel.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedModel.h"
#include "player/WeaponAnimationEventHandler.h"

namespace fps::test {
namespace {

// Most tests here go through the fixture's Build(); the last one calls BuildPlayerRig itself to
// pass in its own weapon set.
class PlayerRigTest : public PlayerFixture {};

TEST_F(PlayerRigTest, BuildsEveryWeaponOfTheContentWithItsModelAndRecord) {
    Build();
    EXPECT_TRUE(rig.errors.empty());
    // ASSERT rather than EXPECT, because the records at indexes 3 and 6 are read further down.
    ASSERT_EQ(rig.weapons.size(), 7u);
    for (WeaponController* w : rig.weapons) {
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->model->GetComponent<WeaponAnimationEventHandler>(), nullptr) << w->weaponName;
        // A swing delay of zero marks a gun. Guns must carry a PartModel and melee weapons must
        // not, so the comparison below checks both directions.
        const bool gun = w->meleeSwingDelay == 0;
        EXPECT_EQ(w->model->GetComponent<PartModel>() != nullptr, gun) << w->weaponName;
        // Also two-way: a weapon has a bullet record exactly when it uses the action camera.
        EXPECT_EQ(static_cast<bool>(w->m_bulletProperties), w->useActionCamera) << w->weaponName;
    }
    EXPECT_EQ(rig.weapons[3]->m_bulletRecord, "sniper_338_lapua");
    EXPECT_EQ(rig.weapons[6]->m_bulletRecord, "sniper_50_bmg");
}

TEST_F(PlayerRigTest, TheViewCameraFollowsTheSightsAndTheBodyShowsOnlyInThirdPerson) {
    Build(GameMode::compaign, 3);
    auto* view = rig.mainCamera->GetComponent<Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Camera::main(), view);
    Hold(InputButton::Zoom);
    // The field of view is read after a full second, with half a degree of tolerance, so it may
    // ease towards the scope's value.
    Seconds(1.0);
    EXPECT_NEAR(view->fieldOfView, Weapon()->zoomFov, 0.5f) << "the scope's field of view";
    Hold(InputButton::Zoom, false);
    Seconds(1.0);

    auto* body = FindObjectOfType<ThirdPersonCharacter>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->model.get(), nullptr);
    // The body's model exists in first person too; only its enabled flag changes with the view.
    EXPECT_FALSE(body->model->enabled());
    CamControl()->thirdPersonActive = true;
    Seconds(0.5);
    EXPECT_TRUE(body->model->enabled());
    EXPECT_EQ(body->model->faction(), CharacterFaction::Player);
}

TEST_F(PlayerRigTest, WithAPlayerModelTheThirdPersonBodyIsSkinnedAndHoldsTheWeapon) {
    // The model files are written before Build(), so they are in place when the rig decides
    // between a skinned body and the mannequin.
    const TestModelsFolder models("player_models");
    const std::filesystem::path& folder = models.folder;
    WriteFile(folder / "characters/player.glb", ToGlb(SkinnedQuadModel()));
    WriteFile(folder / "weapons/sniper_bolt.glb", ToGlb(RigidQuadModel()));

    Build(GameMode::compaign, 3);
    auto* body = FindObjectOfType<ThirdPersonCharacter>();
    ASSERT_NE(body, nullptr);
    auto* skin = body->GetComponent<SkinnedModel>();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(body->model->parts().empty()) << "the mannequin draws nothing beside it";
    Seconds(0.5);
    EXPECT_FALSE(skin->enabled()) << "first person: no body";
    CamControl()->thirdPersonActive = true;
    Seconds(0.5);
    EXPECT_TRUE(skin->enabled());
    EXPECT_EQ(skin->currentClip(), "idle");
    const FrameDesc& frame = RenderSystem::Current().lastFrame();
    int skinned = 0;
    // A negative skin index marks a rigid draw item, so this counts skinned ones; the body must be
    // drawn exactly once.
    for (const DrawItem& item : frame.items) skinned += item.skin >= 0 ? 1 : 0;
    EXPECT_EQ(skinned, 1);
    Matrix4x4 hand;
    ASSERT_TRUE(skin->NodeWorldMatrix("Weapon.R", hand));
    int atHand = 0;  // the Bolt Sniper Rifle's model in the right hand
    // Counts rigid items whose origin lies within a millimetre of the hand node. Exactly one is
    // expected, so a weapon left elsewhere or drawn twice fails.
    for (const DrawItem& item : frame.items)
        atHand += item.skin < 0 && Vector3::Distance(item.model.GetPosition(), hand.GetPosition()) < 1e-3f ? 1 : 0;
    EXPECT_EQ(atHand, 1);
}

TEST_F(PlayerRigTest, ABadWeaponSetIsReportedAndTheRigStillStands) {
    // The box is 1 m thick and centred at -0.5, so its top is at y = 0, under the player's feet.
    Box("Floor", {0, -0.5f, 0}, {50, 1, 50});
    PlayerRigOptions o;
    WeaponDefinition broken;
    broken.name = "Ballistic without a record";
    broken.kind = WeaponKind::Sniper;
    broken.ballistic = true;
    broken.bullet = "no_such_bullet";
    o.weapons = {broken};
    // Must exist before the rig is built, or the message logged during the build would be missed.
    Debug::Capture log;
    rig = BuildPlayerRig(o);
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_NE(rig.errors[0].find("ballistic.bullet: no bullet record \"no_such_bullet\""), std::string::npos);
    EXPECT_TRUE(log.Contains("no_such_bullet"));
    Frames(3);
    EXPECT_EQ(rig.fps->hitPoints, 200);
    // Despite the reported error, the player has full hit points and the broken definition's slot
    // 0 is selected after three frames.
    EXPECT_EQ(rig.inventory->currentWeapon, 0);
}

}  // namespace
}  // namespace fps::test
