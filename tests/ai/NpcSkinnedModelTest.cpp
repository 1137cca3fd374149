// NPC bodies from character model files: a soldier whose model loads is
// drawn skinned, posed by its animator and holding its rifle; a missing or
// broken file leaves the procedural body and the match plays on.

#include "ai/AiFixture.h"
#include "ai/NpcModel.h"
#include "kit/ModelPart.h"
#include "platform/render/Camera.h"
#include "platform/render/GltfFixture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedModel.h"

namespace fps::test {
namespace {

class NpcSkinnedModel : public AiFixture {
protected:
    NpcSkinnedModel() {
        folder = std::filesystem::temp_directory_path() / ("npc_models_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        ModelLibrary::SetModelsFolder(folder);
        ModelLibrary::SetDataFolder(folder / "no-data");
    }
    ~NpcSkinnedModel() override {
        ModelLibrary::SetModelsFolder({});
        ModelLibrary::Clear();
        std::filesystem::remove_all(folder);
    }

    // A soldier in front of a camera, after a few frames of play.
    Transform* SpawnAndPlay() {
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPositionAndRotation({0, 1.5f, -6}, Quaternion::identity);
        cam->AddComponent<Camera>();
        AI* npc = Spawn(Soldier(), {0, 0, 0});
        EXPECT_TRUE(npc);
        Run(0.5);
        return npc ? npc->transform()->Find("Model") : nullptr;
    }

    std::filesystem::path folder;
};

TEST_F(NpcSkinnedModel, ASoldierWhoseModelLoadsIsDrawnSkinnedHoldingItsRifle) {
    WriteFile(folder / "characters/soldier.glb", ToGlb(SkinnedQuadModel()));
    WriteFile(folder / "weapons/rifle_ak.glb", ToGlb(RigidQuadModel()));

    Transform* model = SpawnAndPlay();
    ASSERT_TRUE(model);
    auto* skinned = model->GetComponent<SkinnedModel>();
    ASSERT_TRUE(skinned);
    EXPECT_TRUE(model->GetComponentsInChildren<ModelPart>().empty());
    EXPECT_EQ(skinned->currentClip(), "idle");  // the animator's Idle state
    const FrameDesc& frame = RenderSystem::Current().lastFrame();
    ASSERT_EQ(frame.skins.size(), 1u);
    int skinnedItems = 0, rigidItems = 0;
    for (const DrawItem& item : frame.items) (item.skin >= 0 ? skinnedItems : rigidItems)++;
    EXPECT_EQ(skinnedItems, 1);
    EXPECT_EQ(rigidItems, 1);  // the rifle at Weapon.R
}

TEST_F(NpcSkinnedModel, AMissingOrBrokenModelKeepsTheProceduralBody) {
    for (const bool broken : {false, true}) {
        ModelLibrary::Clear();
        if (broken) WriteFile(folder / "characters/soldier.glb", {'g', 'l', 'T', 'F', 2, 0, 0, 0, 9, 9, 9, 9});
        Transform* model = SpawnAndPlay();
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->GetComponent<SkinnedModel>()) << (broken ? "broken" : "missing");
        EXPECT_GE(model->GetComponentsInChildren<ModelPart>().size(), 13u);
        EXPECT_FALSE(ModelLibrary::LastError("characters/soldier.glb").empty());
    }
    EXPECT_EQ(NpcModelFile("friendly"), "characters/friend.glb");
    EXPECT_EQ(NpcModelFile("runner_zombie"), "characters/runner.glb");
}

}  // namespace
}  // namespace fps::test
