// The first-person weapon as models in the rig built from the game's
// content: each weapon's own model in the arms' right hand on the view
// weapon's layer, the left hand on its grip, the arms' clips following the
// weapon, the muzzle flash at the model's muzzle, and the procedural gun
// where a model is missing.

#include "PlayerFixture.h"
#include "kit/Layers.h"
#include "platform/render/GltfFixture.h"
#include "platform/render/ModelPose.h"
#include "platform/render/PartModel.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedModel.h"
#include "player/ViewWeaponModel.h"

namespace fps::test {
namespace {

// From the left wrist to the middle of the palm that holds a grip.
constexpr float kWristToPalm = 0.087f;

// Finds the skinned arms by object name under the weapon's model. Null covers a missing weapon, a
// weapon without a model and a model without arms, so a test can assert either presence or absence
// with one call.
SkinnedModel* ArmsOf(WeaponController* w) {
    if (!w || !w->model) return nullptr;
    for (SkinnedModel* s : w->model->GetComponentsInChildren<SkinnedModel>(true))
        if (s->gameObject()->name() == "ViewArms") return s;
    return nullptr;
}

// `index` picks the weapon in both `rig.weapons` and the inventory. `id` is the stem of its file
// under `weapons/` and also the test's name suffix, so it must keep to letters, digits and
// underscores, as GoogleTest requires.
struct HeldWeapon {
    int index;
    const char* id;
};

std::string HeldName(const ::testing::TestParamInfo<HeldWeapon>& info) { return info.param.id; }

class ViewWeaponModelTest : public PlayerFixture, public ::testing::WithParamInterface<HeldWeapon> {};

TEST_P(ViewWeaponModelTest, TheArmsHoldTheWeaponsOwnModelLowRightOnTheViewWeaponLayer) {
    const HeldWeapon held = GetParam();
    Build(GameMode::compaign, held.index);
    // Build may leave another weapon in hand; in that case the wanted one is given first and then
    // selected.
    if (Weapon() != rig.weapons[static_cast<size_t>(held.index)]) {
        rig.inventory->GiveWeapon(held.index);
        ASSERT_TRUE(rig.inventory->SelectWeapon(held.index, true));
    }
    // Time for the weapon to come up, since the clip is expected to be back at "idle" below.
    Seconds(1.0);
    WeaponController* w = Weapon();
    ASSERT_EQ(w, rig.weapons[static_cast<size_t>(held.index)]);
    EXPECT_EQ(WeaponModelFile(*w), std::string("weapons/") + held.id + ".glb") << w->weaponName;
    SkinnedModel* arms = ArmsOf(w);
    ASSERT_NE(arms, nullptr) << w->weaponName;
    EXPECT_EQ(arms->gameObject()->layer(), kLayerPlayerWeapon);
    EXPECT_EQ(arms->currentClip(), "idle");
    // A weapon without a PartModel passes too; where there is one, it must be switched off.
    if (auto* parts = w->model->GetComponent<PartModel>()) {
        EXPECT_FALSE(parts->enabled()) << "no block beside it";
    }

    auto gun = ModelLibrary::Get(std::string("weapons/") + held.id + ".glb");
    ASSERT_NE(gun, nullptr);
    int gunMeshes = 0;
    // A negative `mesh` marks a node that draws nothing, such as a plain attachment point. The
    // comparison adds 0 or 1 per node.
    for (const ModelNode& n : gun->nodes) gunMeshes += n.mesh >= 0;
    const FrameDesc& frame = RenderSystem::Current().lastFrame();
    int skinned = 0, rigid = 0;
    for (const DrawItem& item : frame.items) {
        if (item.layer != kLayerPlayerWeapon) continue;
        // The conditional yields one of the two counters itself, and that one is incremented:
        // items with a skin index count as skinned, the others as rigid.
        ++(item.skin >= 0 ? skinned : rigid);
    }
    EXPECT_EQ(skinned, 1) << "the arms";
    EXPECT_EQ(rigid, gunMeshes) << "the weapon's parts and nothing else";

    // The weapon in the hand sits in front of the eye, low and to the right.
    Matrix4x4 hand;
    ASSERT_TRUE(arms->NodeWorldMatrix("Weapon.R", hand));
    // In the camera's own space x runs right, y up and z forward, so the signs below read as
    // right, low and in front.
    const Vector3 seen = rig.mainCamera->InverseTransformPoint(hand.GetPosition());
    EXPECT_GT(seen.x, 0.02f);
    EXPECT_LT(seen.y, -0.02f);
    EXPECT_GT(seen.z, 0.1f);

    // The left hand holds the weapon where the weapon says ("Grip.L"): its
    // wrist a palm's length from that point, whatever the weapon (the knife
    // has no such hold; its free hand stays up beside it).
    if (std::string(held.id) == "knife_combat") return;
    const int grip = gun->FindNode("Grip.L");
    ASSERT_GE(grip, 0);
    std::vector<NodePose> pose;
    std::vector<Matrix4x4> nodes;
    // The grip's node matrix is in the weapon model's own space at rest. Taking it through the
    // hand's world matrix gives its place in the world, which holds as long as the model sits in
    // "Weapon.R" without an offset.
    RestPose(*gun, pose);
    NodeMatrices(*gun, pose, nodes);
    const Vector3 gripAt = hand.MultiplyPoint3x4(nodes[static_cast<size_t>(grip)].GetPosition());
    Matrix4x4 left;
    ASSERT_TRUE(arms->NodeWorldMatrix("Hand.L", left));
    const float reach = Vector3::Distance(left.GetPosition(), gripAt);
    // With 0.087 and a tolerance of 0.02, a reach from 0.067 to 0.107 passes.
    EXPECT_NEAR(reach, kWristToPalm, 0.02f) << held.id << ": the left hand on the weapon's grip";
}

// Each index must match the weapon's place in `rig.weapons`; a pair that is out of step fails on
// the model file's name.
INSTANTIATE_TEST_SUITE_P(Weapons, ViewWeaponModelTest,
                         ::testing::Values(HeldWeapon{0, "pistol_m9"}, HeldWeapon{1, "rifle_ak"},
                                           HeldWeapon{2, "shotgun_pump"}, HeldWeapon{3, "sniper_bolt"},
                                           HeldWeapon{4, "knife_combat"}, HeldWeapon{5, "smg_compact"},
                                           HeldWeapon{6, "sniper_marksman"}),
                         HeldName);

class ViewWeaponClipsTest : public PlayerFixture {};

TEST_F(ViewWeaponClipsTest, FiringKicksReloadingPlaysTheReloadAndTheFlashLeavesTheModelsMuzzle) {
    Build(GameMode::compaign, 1);
    Seconds(1.0);
    WeaponController* w = Weapon();
    SkinnedModel* arms = ArmsOf(w);
    ASSERT_NE(arms, nullptr);
    auto* view = arms->GetComponent<ViewWeaponModel>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->muzzle.get(), nullptr);

    // Fire stays held while the clip and the muzzle are checked, and is released only afterwards
    // so that the arms can return to "idle".
    Hold(InputButton::Fire);
    Frames(2);
    EXPECT_GT(w->shotsFired, 0);
    EXPECT_EQ(arms->currentClip(), "fire");
    Matrix4x4 hand;
    ASSERT_TRUE(arms->NodeWorldMatrix("Weapon.R", hand));
    // `muzzleInWeapon` is relative to the hand's weapon node. No frame may run between reading
    // `hand` and this comparison, or the recoil would move one against the other.
    EXPECT_LT(Vector3::Distance(view->muzzle->transform()->position(), hand.MultiplyPoint3x4(view->muzzleInWeapon)),
              1e-3f)
        << "the flash at the model's muzzle";
    EXPECT_GT(view->muzzleInWeapon.z, 0.2f) << "out at the barrel's end";
    Hold(InputButton::Fire, false);
    Seconds(0.5);
    EXPECT_EQ(arms->currentClip(), "idle");

    Tap(InputButton::Reload);
    Frames(2);
    ASSERT_TRUE(w->lastReload);
    EXPECT_EQ(arms->currentClip(), "reload");
    float t = 0;
    Seconds(w->reloadTime * 0.5);
    // ClipNow also writes the clip's progress to `t`, as a fraction and not in seconds: half of
    // `reloadTime` gives about 0.5 however long the reload is. The tolerance takes up the two
    // frames already run.
    EXPECT_EQ(view->ClipNow(t), "reload");
    EXPECT_NEAR(t, 0.5f, 0.1f) << "the motion spans the reload";
    // The second half of the reload, with 0.3 s to spare for the change back to "idle".
    Seconds(w->reloadTime * 0.5 + 0.3);
    EXPECT_EQ(arms->currentClip(), "idle");
}

// The flags tell which model files exist, not which are missing: `true` means the file is written.
struct MissingCase {
    const char* name;
    bool arms;
    bool weapon;
};

class ViewWeaponFallbackTest : public PlayerFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ViewWeaponFallbackTest, AMissingModelKeepsTheProceduralGun) {
    const MissingCase c = GetParam();
    // Named after the case so that the cases don't share a folder, and kept in scope until the
    // test ends because the rig is built and run against it.
    const TestModelsFolder models(std::string("view_models_") + c.name);
    const std::filesystem::path& folder = models.folder;
    if (c.arms) WriteFile(folder / "arms/arms.glb", ToGlb(SkinnedQuadModel()));
    if (c.weapon) WriteFile(folder / "weapons/rifle_ak.glb", ToGlb(RigidQuadModel()));

    Debug::Capture log;
    Build(GameMode::compaign, 1);
    Seconds(0.5);
    WeaponController* w = Weapon();
    ASSERT_NE(w, nullptr);
    // Holds even when one of the two files is there: arms without a weapon model, or a weapon
    // model without arms, are not shown.
    EXPECT_EQ(ArmsOf(w), nullptr);
    auto* parts = w->model->GetComponent<PartModel>();
    ASSERT_NE(parts, nullptr);
    EXPECT_TRUE(parts->enabled());
    int items = 0;
    for (const DrawItem& item : RenderSystem::Current().lastFrame().items) items += item.layer == kLayerPlayerWeapon;
    EXPECT_GT(items, 0) << "the procedural gun is drawn";
}

// The three combinations with at least one file absent; with both present there would be nothing
// to fall back from.
INSTANTIATE_TEST_SUITE_P(Missing, ViewWeaponFallbackTest,
                         ::testing::Values(MissingCase{"NoArms", false, true}, MissingCase{"NoWeapon", true, false},
                                           MissingCase{"Neither", false, false}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fps::test
