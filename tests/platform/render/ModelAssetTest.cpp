// The glTF model loader: a good file arrives in the engine's frame with its
// skin, clips, material and texture; a broken or missing file gives one
// "file: field: problem" message and no model; the library loads each file
// once and lets a file under the data folder's mods/models/ replace it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/render/GltfFixture.h"
#include "platform/render/ModelAsset.h"

namespace fps {
namespace {

namespace tg = tinygltf;

// Writes the in-memory model out as GLB bytes and loads those, so a test can edit the fixture's
// fields and still exercise the real parser. The name is what error messages start with.
ModelLoad LoadFixture(const tg::Model& m, const std::string& name = "quad.glb") {
    const std::vector<uint8_t> bytes = test::ToGlb(m);
    return LoadModelFromMemory(bytes.data(), bytes.size(), name);
}

TEST(ModelLoader, AGoodFileArrivesMirroredIntoTheEngineFrame) {
    const ModelLoad load = LoadFixture(test::SkinnedQuadModel());
    // Everything after this reads through the model pointer, so a failed load has to end the test
    // here and show its message.
    ASSERT_TRUE(load.ok()) << load.error;
    const ModelAsset& m = *load.model;
    EXPECT_EQ(m.source, "quad.glb");
    ASSERT_EQ(m.nodes.size(), 4u);
    EXPECT_EQ(m.FindNode("Tip"), 1);
    EXPECT_EQ(m.nodes[2].parent, 1);
    // glTF +X is the engine's -X: the attachment half a metre to glTF +X sits at engine -0.5.
    const Vector3 weapon = m.nodes[static_cast<size_t>(m.FindNode("Weapon.R"))].translation;
    EXPECT_NEAR(weapon.x, -0.5f, 1e-6f);
    ASSERT_EQ(m.order.size(), 4u);
    EXPECT_EQ(m.SkinnedNode(), 3);

    ASSERT_EQ(m.meshes.size(), 1u);
    const MeshData& mesh = *m.meshes[0].mesh;
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ASSERT_TRUE(mesh.skinned());
    // Vertices are mirrored in X just as node positions are, while the height of vertex 2 below
    // stays as it was.
    EXPECT_NEAR(mesh.vertices[1].position.x, -1.0f, 1e-6f);
    EXPECT_NEAR(mesh.vertices[2].position.y, 2.0f, 1e-6f);
    // Vertex 2 hangs wholly on joint 1: its first slot names that joint and carries the full
    // weight.
    EXPECT_EQ(mesh.skin[2].joints[0], 1);
    EXPECT_FLOAT_EQ(mesh.skin[2].weights[0], 1.0f);
    // Winding turned back: each face's normal is cross(b - a, c - a), as every engine mesh.
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        // Mirroring one axis reverses the turn of every triangle, so the loader has to swap
        // corners as well as negate X. Without the swap, this cross product would point against
        // the stored normal.
        const Vector3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                      c = mesh.vertices[mesh.indices[t + 2]].position;
        const Vector3 face = Vector3::Cross(b - a, c - a).normalized();
        EXPECT_GT(Vector3::Dot(face, mesh.vertices[mesh.indices[t]].normal), 0.99f) << "triangle " << t / 3;
    }
    // One texture for the whole mesh: kept for the GPU, the factor (1, 0.5, 1) in the vertices.
    EXPECT_EQ(m.meshes[0].texture, 0);
    // The coordinates are kept because the texture goes to the GPU whole; the baked case further
    // down drops them.
    ASSERT_EQ(mesh.uv.size(), 4u);
    EXPECT_EQ(mesh.uv[2], Vector2(1, 1));
    EXPECT_EQ(mesh.vertices[0].color[0], 255);
    // The factor 0.5 becomes 127.5 and rounds to 128.
    EXPECT_EQ(mesh.vertices[0].color[1], 128);
    EXPECT_EQ(mesh.vertices[0].color[2], 255);

    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].name, "Cloth");
    EXPECT_NEAR(m.materials[0].metallic, 0.2f, 1e-6f);
    EXPECT_NEAR(m.materials[0].roughness, 0.7f, 1e-6f);
    EXPECT_EQ(m.materials[0].baseColorTexture, 0);
    ASSERT_EQ(m.textures.size(), 1u);
    EXPECT_EQ(m.textures[0].width, 2);
    EXPECT_EQ(m.textures[0].At(1, 1).g, 255);

    ASSERT_EQ(m.skins.size(), 1u);
    // A skin's joints are node indices, while a vertex's joint numbers index this list.
    EXPECT_EQ(m.skins[0].joints, (std::vector<int>{0, 1}));
    // Only X is mirrored, so the offset of -1 in Y comes through unchanged.
    EXPECT_NEAR(m.skins[0].inverseBind[1].GetPosition().y, -1.0f, 1e-6f);

    // Both clips are asserted first because the lines below dereference the result of the lookup.
    ASSERT_NE(m.FindClip("idle"), nullptr);
    ASSERT_NE(m.FindClip("death"), nullptr);
    EXPECT_FLOAT_EQ(m.FindClip("idle")->length, 1.0f);
    const ModelChannel& step = m.FindClip("death")->channels[0];
    EXPECT_EQ(step.interpolation, ChannelInterpolation::Step);
    EXPECT_EQ(step.path, ChannelPath::Translation);
    // A turn about glTF +Z is a turn the other way about the engine's +Z.
    const ModelChannel& turn = m.FindClip("idle")->channels[0];
    // Mirroring X negates the y and z parts of a quaternion and keeps x and w, so a positive turn
    // about Z arrives with a negative z.
    EXPECT_LT(turn.values[1].z, 0.0f);
}

TEST(ModelLoader, PrimitivesOfDifferentTexturesBakeThemIntoTheirVertices) {
    tg::Model m = test::SkinnedQuadModel();
    // This material has a colour but no texture, so the two primitives cannot share one texture
    // binding.
    tg::Material plain;
    plain.name = "Plain";
    plain.pbrMetallicRoughness.baseColorFactor = {0.2, 0.4, 0.6, 1.0};
    m.materials.push_back(plain);
    // The copy refers to the same accessors as the first primitive, so merging gives 4 + 4
    // vertices and 6 + 6 indices.
    tg::Primitive second = m.meshes[0].primitives[0];
    // The fixture has one material, so the one just added is number 1.
    second.material = 1;
    m.meshes[0].primitives.push_back(second);
    const ModelLoad load = LoadFixture(m);
    ASSERT_TRUE(load.ok()) << load.error;
    const ModelMesh& mesh = load.model->meshes[0];
    // With the texture baked into vertex colours, no texture is bound and no coordinates are kept.
    EXPECT_EQ(mesh.texture, -1);
    EXPECT_TRUE(mesh.mesh->uv.empty());
    ASSERT_EQ(mesh.mesh->vertices.size(), 8u);  // merged into one mesh: one draw
    EXPECT_EQ(mesh.mesh->indices.size(), 12u);
    // The first primitive's factor times its green texture, the second its own colour.
    EXPECT_EQ(mesh.mesh->vertices[0].color[0], 0);
    // The factor (1, 0.5, 1) times green (0, 1, 0) leaves (0, 0.5, 0), stored as 0, 128, 0.
    EXPECT_EQ(mesh.mesh->vertices[0].color[1], 128);
    EXPECT_EQ(mesh.mesh->vertices[0].color[2], 0);
    // Vertex 4 is the first of the second primitive. Its blue factor of 0.6 gives 0.6 x 255 = 153.
    EXPECT_EQ(mesh.mesh->vertices[4].color[2], 153);
    EXPECT_EQ(mesh.materials, (std::vector<int>{0, 1}));
}

// One way to damage the good fixture and the exact complaint expected for it.
struct BrokenCase {
    const char* name;
    // Runs on the tinygltf model before it is written to bytes, so the loader meets the damage as
    // it would in a file.
    std::function<void(tg::Model&)> edit;
    const char* message;  // the whole message after "quad.glb: "
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenModels : public ::testing::TestWithParam<BrokenCase> {};

// Each case edits its own fresh fixture, so damage does not carry over. The whole message is
// compared, which makes its wording and field path part of what is tested; changing an error text
// in the loader means changing it here too.
TEST_P(BrokenModels, GiveFileFieldProblemAndNoModel) {
    tg::Model m = test::SkinnedQuadModel();
    GetParam().edit(m);
    const ModelLoad load = LoadFixture(m);
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.error, std::string("quad.glb: ") + GetParam().message);
}

// Rewrites the first index of the quad.
void SetIndex(tg::Model& m, uint16_t value) {
    // The index data is reached as glTF lays it out: the primitive names an accessor, the accessor
    // a buffer view, and the view an offset into the buffer.
    const tg::Accessor& a = m.accessors[static_cast<size_t>(m.meshes[0].primitives[0].indices)];
    const tg::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    // The buffer is plain bytes, so the value is copied in rather than written through a cast
    // pointer. Two bytes match the fixture's 16-bit indices.
    std::memcpy(&m.buffers[0].data[v.byteOffset], &value, 2);
}

// Each edit aims at one fault. The two joint cases set the inverse bind matrices to -1, meaning
// none, so that their count cannot disagree with the changed joint list and be reported instead.
// The count of 33 is the first past the limit of 32.
INSTANTIATE_TEST_SUITE_P(
    Loader, BrokenModels,
    ::testing::Values(
        BrokenCase{"IndexPastTheVertices", [](tg::Model& m) { SetIndex(m, 9); },
                   "meshes[0].primitives[0].indices: index 9 is past the 4 vertices"},
        BrokenCase{"NoPosition", [](tg::Model& m) { m.meshes[0].primitives[0].attributes.erase("POSITION"); },
                   "meshes[0].primitives[0].attributes: POSITION is missing"},
        BrokenCase{"AccessorPastItsBuffer",
                   [](tg::Model& m) { m.accessors[static_cast<size_t>(m.meshes[0].primitives[0].attributes["NORMAL"])].count = 400; },
                   "meshes[0].primitives[0].attributes.NORMAL: accessor 1 reads past its buffer view"},
        BrokenCase{"JointOutsideTheSkin", [](tg::Model& m) { m.skins[0].joints = {0}; m.skins[0].inverseBindMatrices = -1; },
                   "meshes[0]: joint 1 is past the 1 joints of skin 0"},
        BrokenCase{"TooManyJoints", [](tg::Model& m) { m.skins[0].joints.assign(33, 0); m.skins[0].inverseBindMatrices = -1; },
                   "skins[0].joints: a skin needs 1 to 32 joints, not 33"},
        BrokenCase{"HierarchyLoop", [](tg::Model& m) { m.nodes[2].children = {0}; },
                   "nodes: the hierarchy has a loop"},
        BrokenCase{"KeysOutOfOrder",
                   [](tg::Model& m) {
                       // Finds the key times of the second animation by the same path from
                       // accessor to view to buffer.
                       const tg::Accessor& a = m.accessors[static_cast<size_t>(m.animations[1].samplers[0].input)];
                       const tg::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
                       const float late = 2.0f;
                       // Key times are 4-byte floats, so an offset of 4 overwrites the second key.
                       // Moving it to 2.0 breaks the rising order.
                       std::memcpy(&m.buffers[0].data[v.byteOffset + 4], &late, 4);
                   },
                   "animations[1].samplers[0].input: key times must rise"},
        BrokenCase{"ChannelOnAMissingNode", [](tg::Model& m) { m.animations[0].channels[0].target_node = 9; },
                   "animations[0].channels[0].target.node: node 9 does not exist"},
        BrokenCase{"ImagePastItsBuffer",
                   [](tg::Model& m) { m.bufferViews[static_cast<size_t>(m.images[0].bufferView)].byteLength = 1u << 20; },
                   "images[0].bufferView: buffer view 6 reaches past its buffer"},
        BrokenCase{"PointsNotTriangles", [](tg::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_POINTS; },
                   "meshes[0].primitives[0].mode: only triangle lists are drawn"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(ModelLoader, NotAModelOrMissingGivesTheFileAndWhy) {
    // This is valid glTF JSON, but it lacks the binary container's header, so it must be refused
    // before its content is looked at.
    const std::string text = "{\"asset\": {\"version\": \"2.0\"}}";
    ModelLoad load = LoadModelFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "a.glb");
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.error, "a.glb: header: not a binary glTF (.glb) file");

    // Cut short: the container's own length no longer matches.
    std::vector<uint8_t> bytes = test::ToGlb(test::SkinnedQuadModel());
    bytes.resize(bytes.size() / 2);
    load = LoadModelFromMemory(bytes.data(), bytes.size(), "half.glb");
    EXPECT_FALSE(load.ok());
    // A search with rfind from position 0 tests only how the message starts, which leaves the rest
    // of its wording free.
    EXPECT_EQ(load.error.rfind("half.glb: file: ", 0), 0u) << load.error;

    // The second argument is the name shown in messages; the path that was tried does not appear
    // in the error.
    load = LoadModelFile("/nonexistent/soldier.glb", "characters/soldier.glb");
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.error, "characters/soldier.glb: file: cannot be opened");
}

// Gives each test its own folders for shipped models and for data. The library is reached through
// static calls, so its folders and loaded models outlive a test unless they are reset.
class ModelLibraryTest : public ::testing::Test {
protected:
    ModelLibraryTest() {
        // The process id keeps test programs running at the same time out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("models_" + std::to_string(::getpid()));
        // Files left by an earlier run that had the same process id would otherwise be found as
        // models.
        std::filesystem::remove_all(root);
        ModelLibrary::SetModelsFolder(root / "shipped");
        ModelLibrary::SetDataFolder(root / "data");
    }
    ~ModelLibraryTest() override {
        ModelLibrary::SetModelsFolder({});
        // Drops the loaded models, so the next test cannot be handed one from this test's folder.
        ModelLibrary::Clear();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(ModelLibraryTest, LoadsEachFileOnceAndReportsAMissingOne) {
    test::WriteFile(root / "shipped/characters/soldier.glb", test::ToGlb(test::SkinnedQuadModel()));
    auto first = ModelLibrary::Get("characters/soldier.glb");
    ASSERT_NE(first, nullptr);
    // With the file gone, a second lookup can only succeed from memory.
    std::filesystem::remove(root / "shipped/characters/soldier.glb");
    EXPECT_EQ(ModelLibrary::Get("characters/soldier.glb"), first);  // not read again

    EXPECT_EQ(ModelLibrary::Get("characters/heavy.glb"), nullptr);
    // The error names the full path in the shipped folder, not the short name that was asked for.
    EXPECT_EQ(ModelLibrary::LastError("characters/heavy.glb"),
              (root / "shipped/characters/heavy.glb").string() + ": file: cannot be opened");
}

TEST_F(ModelLibraryTest, AModInTheDataFolderReplacesTheShippedModel) {
    test::WriteFile(root / "shipped/characters/zombie.glb", test::ToGlb(test::SkinnedQuadModel()));
    tg::Model modded = test::SkinnedQuadModel();
    // Renaming the clip marks the replacement: "walk" can only come from the modded file and
    // "idle" only from the shipped one.
    modded.animations[0].name = "walk";
    test::WriteFile(root / "data/mods/models/characters/zombie.glb", test::ToGlb(modded));
    auto model = ModelLibrary::Get("characters/zombie.glb");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->FindClip("walk"), nullptr);
    EXPECT_EQ(model->FindClip("idle"), nullptr);

    // A broken replacement is reported and the shipped model stays.
    test::WriteFile(root / "data/mods/models/characters/runner.glb", {'n', 'o', 'p', 'e'});
    test::WriteFile(root / "shipped/characters/runner.glb", test::ToGlb(test::SkinnedQuadModel()));
    model = ModelLibrary::Get("characters/runner.glb");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->FindClip("idle"), nullptr);
}

}  // namespace
}  // namespace fps
