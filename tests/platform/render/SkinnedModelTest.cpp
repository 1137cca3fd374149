// Skinned models in the scene: a turned joint moves exactly the vertices it
// carries (as the headless renderer's state shows, skinned like the GPU
// does), clips follow the animator's states and cross-fades, the death
// clip holds its end, a clip's variant plays in its place when asked for,
// attachments ride their node, and a crowd costs one
// draw call per character and pass while their weapons instance. Characters
// no camera can see are not posed or drawn; what asks for a bone of a hidden
// one still gets its current pose.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/render/GltfFixture.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SkinnedModel.h"
#include "support/CaseName.h"

namespace fps {
namespace {

using test::RenderFixture;

std::shared_ptr<const ModelAsset> Quad() {
    const std::vector<uint8_t> bytes = test::ToGlb(test::SkinnedQuadModel());
    ModelLoad load = LoadModelFromMemory(bytes.data(), bytes.size(), "quad.glb");
    EXPECT_TRUE(load.ok()) << load.error;
    return load.model;
}

void ExpectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class SkinnedModels : public RenderFixture {
protected:
    SkinnedModels() { MakeCamera({0, 1, -6}); }

    SkinnedModel* Make(Vector3 at) {
        GameObject* go = GameObject::Create("Skinned");
        go->transform()->setPosition(at);
        return go->AddComponent<SkinnedModel>(quad);
    }

    // The skinned batch of the main camera and its vertices in the world.
    std::vector<Vector3> DrawnVertices() {
        const FramePlan& plan = Frame();
        for (const PlannedBatch& b : plan.cameras.at(0).batches)
            if (b.skin >= 0) return static_cast<const HeadlessRenderer&>(render->renderer()).BatchVertices(b);
        ADD_FAILURE() << "no skinned batch was drawn";
        return {};
    }

    std::shared_ptr<const ModelAsset> quad = Quad();
};

TEST_F(SkinnedModels, ATurnedJointMovesTheVerticesItCarries) {
    SkinnedModel* model = Make({2, 0, 0});
    model->Play("idle", 0.0f);
    std::vector<Vector3> v = DrawnVertices();
    ASSERT_EQ(v.size(), 4u);
    // Rest: the quad spans engine x 0..-1 (glTF's +X mirrored), standing at x = 2.
    ExpectNear(v[1], {1, 0, 0}, "bottom right at rest");
    ExpectNear(v[2], {1, 2, 0}, "top at rest");

    // Half way through, Tip has turned 45 degrees; at the end 90: the top edge
    // folds over to the engine's +X around the joint 1 m up, the bottom stays.
    model->Play("idle", 0.999999f);
    v = DrawnVertices();
    ExpectNear(v[0], {2, 0, 0}, "bottom left, on Root");
    ExpectNear(v[1], {1, 0, 0}, "bottom right, on Root");
    ExpectNear(v[2], {3, 2, 0}, "top right, on Tip");
    ExpectNear(v[3], {3, 1, 0}, "top left, on Tip");
}

TEST_F(SkinnedModels, TheDeathClipSteppedHoldsItsLastPose) {
    SkinnedModel* model = Make({});
    model->fadeSeconds = 0;
    model->Play("death", 0.49f);  // a step key: nothing moves before 0.5 s
    EXPECT_NEAR(DrawnVertices()[0].z, 0.0f, 1e-5f);
    model->Play("death", 0.51f);
    EXPECT_NEAR(DrawnVertices()[0].z, -1.0f, 1e-5f);
    model->Play("death", 7.0f);  // played once: long after, it still lies where it fell
    EXPECT_NEAR(DrawnVertices()[2].z, -1.0f, 1e-5f);
    EXPECT_EQ(model->currentClip(), "death");
}

TEST_F(SkinnedModels, TheAnimatorsStatesPickTheClipsAndCrossFade) {
    auto controller = std::make_shared<AnimatorController>();
    // A slow idle so the frames stepped here hardly move it.
    controller->states = {{"Idle", 1000.0f, true, 1.0f, "Idle"},
                          {"Shoot", 1.0f, false, 1.0f, "Shoot"},
                          {"Death", 10.0f, false, 1.0f, "Death"}};
    controller->defaultState = 0;
    SkinnedModel* model = Make({});
    auto* animator = model->gameObject()->AddComponent<Animator>();
    animator->setRuntimeAnimatorController(controller);
    EXPECT_EQ(model->ClipForState("Shoot", "Shoot"), "fire");
    EXPECT_EQ(model->ClipForState("Attack", ""), "melee");
    EXPECT_EQ(model->ClipForState("Sleep", ""), "idle");
    EXPECT_EQ(model->ClipForState("Whatever", "Idle"), "idle");

    animator->Play("Idle", 0.99f);
    const float idleTop = DrawnVertices()[2].x;
    EXPECT_NEAR(idleTop, 1.0f, 0.03f);  // folded over
    EXPECT_EQ(model->currentClip(), "idle");
    // Half way through a cross-fade to Death (Root not yet stepped, Tip back to rest):
    // the top sits half way between the folded and the rest pose.
    animator->CrossFade("Death", 10.0f);
    animator->Advance(5.0f);
    const Vector3 top = DrawnVertices()[2];
    EXPECT_EQ(model->currentClip(), "death");
    EXPECT_GT(top.x, -1.0f + 0.1f);
    EXPECT_LT(top.x, idleTop - 0.1f);
}

// A model's own hold of something ("idle.gun") plays in place of the clip
// it varies when the model is told so, and only then; its name reads as
// the clip it stands for.
TEST_F(SkinnedModels, AClipVariantPlaysInPlaceOfItsClipWhenTheModelHasIt) {
    auto varied = std::make_shared<ModelAsset>(*quad);
    for (ModelClip& c : varied->clips)
        if (c.name == "death") c.name = "idle.gun";  // a hold that lowers Root 1 m after 0.5 s
    quad = varied;
    struct Case {
        const char* variant;
        float rootZ;  // the bottom edge: -1 under the variant, 0 in idle
    };
    const Case cases[] = {{"gun", -1.0f}, {"", 0.0f}, {"knife", 0.0f}};
    for (const Case& c : cases) {
        SkinnedModel* model = Make({});
        model->fadeSeconds = 0;
        model->clipVariant = c.variant;
        model->Play("idle", 0.6f);
        EXPECT_NEAR(DrawnVertices()[0].z, c.rootZ, 1e-5f) << "variant '" << c.variant << "'";
        EXPECT_EQ(model->currentClip(), "idle") << "variant '" << c.variant << "'";
        model->gameObject()->SetActive(false);  // one drawn at a time
    }
}

// A model's picture lives on the GPU while the model is loaded, and is freed
// once the last character showing it and the model itself are gone.
TEST_F(SkinnedModels, AModelsTextureIsFreedWhenTheModelGoes) {
    Renderer& r = render->renderer();
    SkinnedModel* a = Make({-1, 0, 4});
    SkinnedModel* b = Make({1, 0, 4});
    Frame();
    EXPECT_EQ(r.liveTextureCount(), 1);
    // Destroyed at the end of the next frame, seen by the one after.
    Destroy(a->gameObject());
    quad.reset();
    Frame();
    Frame();
    EXPECT_EQ(r.liveTextureCount(), 1) << "one character still shows it";
    Destroy(b->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(r.liveTextureCount(), 0);
    EXPECT_EQ(r.textureCount(), 1);
}

TEST_F(SkinnedModels, AttachmentsRideTheirNode) {
    SkinnedModel* model = Make({0, 0, 5});
    Matrix4x4 hand;
    ASSERT_TRUE(model->NodeWorldMatrix("Weapon.R", hand));
    ExpectNear(hand.GetPosition(), {-0.5f, 1, 5}, "rest");
    model->Play("idle", 0.999999f);
    ASSERT_TRUE(model->NodeWorldMatrix("Weapon.R", hand));
    ExpectNear(hand.GetPosition(), {0, 1.5f, 5}, "turned with Tip");
    EXPECT_FALSE(model->NodeWorldMatrix("Weapon.L", hand));
    EXPECT_FALSE(model->Attach("Nowhere", quad));
}

TEST_F(SkinnedModels, ACrowdCostsOneDrawPerCharacterAndTheirWeaponsInstance) {
    const std::vector<uint8_t> bytes = test::ToGlb(test::RigidQuadModel());  // a "weapon"
    ModelLoad gun = LoadModelFromMemory(bytes.data(), bytes.size(), "gun.glb");
    ASSERT_TRUE(gun.ok()) << gun.error;

    for (int i = 0; i < 10; ++i) {
        SkinnedModel* m = Make({static_cast<float>(i) - 5.0f, 0, 4});
        ASSERT_TRUE(m->Attach("Weapon.R", gun.model));
        m->Play("idle", 0.1f * static_cast<float>(i));
    }
    const FramePlan& plan = Frame();
    int skinned = 0, plain = 0;
    for (const PlannedBatch& b : plan.cameras.at(0).batches) (b.skin >= 0 ? skinned : plain)++;
    EXPECT_EQ(skinned, 10);
    EXPECT_EQ(plain, 1);  // the ten weapons in one instanced draw
    EXPECT_EQ(render->renderer().Stats().skinnedInstances, 10);
    // One upload of each model's image (the body's and the weapon's), however many characters.
    EXPECT_EQ(render->renderer().textureCount(), 2);
    const Material* material = render->renderer().GetMaterial(render->lastFrame().items.back().material);
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(material->texture);
    EXPECT_EQ(static_cast<int>(render->lastFrame().skins.size()), 10);
}

struct CullCase {
    std::string name;
    Vector3 at;
    int layer;
    bool drawn;
    friend void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }
};

class SkinnedCull : public RenderFixture, public ::testing::WithParamInterface<CullCase> {
protected:
    // Looking down +Z from 6 m before the origin; layer 31 is left out.
    SkinnedCull() { MakeCamera({0, 1, -6})->cullingMask = ~(1u << 31); }

    SkinnedModel* Make(Vector3 at, int layer = 0) {
        GameObject* go = GameObject::Create("Skinned");
        go->transform()->setPosition(at);
        go->setLayer(layer);
        return go->AddComponent<SkinnedModel>(quad);
    }

    std::shared_ptr<const ModelAsset> quad = Quad();
};

TEST_P(SkinnedCull, OnlyWhatACameraCanSeeIsPosedAndDrawn) {
    const CullCase& c = GetParam();
    SkinnedModel* inView = Make({0, 0, 4});
    ASSERT_NE(inView, nullptr);
    Make(c.at, c.layer);
    Frame();
    // A palette is written for every character posed for drawing.
    EXPECT_EQ(static_cast<int>(render->lastFrame().skins.size()), c.drawn ? 2 : 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Places, SkinnedCull,
                         ::testing::Values(CullCase{"InFrontFarAway", {0, 0, 120}, 0, true},
                                           CullCase{"JustOutsideTheViewsEdge", {-11.5f, 0, 4}, 0, true},
                                           CullCase{"BehindTheCamera", {0, 0, -40}, 0, false},
                                           CullCase{"FarOffToTheSide", {-90, 0, 0}, 0, false},
                                           CullCase{"OnALayerNoCameraDraws", {0, 0, 4}, 31, false}),
                         test::PrintedCaseName());

TEST_F(SkinnedCull, AHiddenCharactersBoneStillFollowsItsClip) {
    SkinnedModel* hidden = Make({0, 0, -40});
    hidden->Play("idle", 0.999999f);
    Frame();
    ASSERT_EQ(render->lastFrame().skins.size(), 0u);
    Matrix4x4 hand;
    ASSERT_TRUE(hidden->NodeWorldMatrix("Weapon.R", hand));
    // Tip turned 90 degrees at the clip's end carries the hand over to x = 0, 1.5 m up.
    EXPECT_NEAR(hand.GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(hand.GetPosition().y, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace fps
