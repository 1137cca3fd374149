// Characters no camera can see are not posed or drawn: a crowd mostly behind
// the camera costs only the ones in view. What asks for a bone of a hidden
// one still gets its current pose.

#include <gtest/gtest.h>

#include <string>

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
