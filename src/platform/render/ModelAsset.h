#pragma once
/// Models made outside the code (glTF 2.0 binary files, .glb): meshes,
/// materials with their embedded textures, node hierarchy, skins and
/// animation clips, converted to the engine's frame.
///
/// Frame: glTF is right-handed; the engine is left-handed (+X right, +Y up,
/// +Z forward). Loading mirrors X everywhere (positions, normals, node
/// poses, inverse bind matrices, animation keys) and reverses each
/// triangle's winding, so a model that faces +Z in its file faces +Z here
/// and its right hand (glTF -X) ends up on the engine's +X.
///
/// Colour: the primitives of one mesh are merged into one MeshData, so a
/// character is one draw call per pass however many materials paint it.
/// Each vertex colour is COLOR_0 x its material's base colour factor. When
/// every primitive samples the same base colour texture (one atlas, the
/// usual way to paint a character), the mesh keeps its texture coordinates
/// and ModelMesh::texture names the image, drawn by the GPU at full detail;
/// otherwise each primitive's texture is sampled at its vertices and baked
/// into their colours. Normal and metallic-roughness maps are read and kept
/// in the asset; the game's lighting does not use them yet.
///
/// A bad file never crashes: loading gives an error "file: field: problem"
/// and no model; the caller keeps its procedural stand-in.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"

namespace fps {

struct ModelMaterial {
    std::string name;
    Color baseColor{1, 1, 1, 1};
    float metallic = 1.0f;
    float roughness = 1.0f;
    Color emissive{0, 0, 0, 0};
    /// Indices into ModelAsset::textures, -1 for none.
    int baseColorTexture = -1;
    int normalTexture = -1;
    int metallicRoughnessTexture = -1;
};

struct ModelMesh {
    std::string name;
    /// Every primitive merged, colours baked; skinned when the file gives joints.
    std::shared_ptr<const MeshData> mesh;
    /// The material of each primitive, in file order (-1 for the default).
    std::vector<int> materials;
    /// Into ModelAsset::textures: the base colour image the mesh's uv sample; -1 for none.
    int texture = -1;
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    /// Rest pose relative to the parent.
    Vector3 translation;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale = Vector3::one;
    /// Into ModelAsset::meshes / skins, -1 for none.
    int mesh = -1;
    int skin = -1;
};

struct ModelSkin {
    std::string name;
    /// Node of each joint; a vertex's joint j is joints[j].
    std::vector<int> joints;
    /// Per joint: model space to the joint's rest frame.
    std::vector<Matrix4x4> inverseBind;
};

enum class ChannelPath { Translation, Rotation, Scale };
enum class ChannelInterpolation { Linear, Step };

struct ModelChannel {
    int node = 0;
    ChannelPath path = ChannelPath::Translation;
    ChannelInterpolation interpolation = ChannelInterpolation::Linear;
    /// Key times in seconds, ascending.
    std::vector<float> times;
    /// One value per key: xyz for translation and scale, a quaternion (x, y, z, w) for rotation.
    std::vector<Vector4> values;
};

struct ModelClip {
    std::string name;
    /// Seconds: the last key of any channel.
    float length = 0;
    std::vector<ModelChannel> channels;
};

struct ModelAsset {
    /// The name errors and logs give the model (its file).
    std::string source;
    std::vector<ModelNode> nodes;
    /// Every node, each after its parent.
    std::vector<int> order;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<Image> textures;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;

    /// -1 when no node has that name.
    int FindNode(std::string_view name) const;
    /// nullptr when no clip has that name.
    const ModelClip* FindClip(std::string_view name) const;
    /// The first node drawing a skinned mesh with a skin, -1 when none.
    int SkinnedNode() const;
};

struct ModelLoad {
    std::shared_ptr<const ModelAsset> model;
    /// "file: field: problem" when model is null.
    std::string error;
    bool ok() const { return model != nullptr; }
};

/// Reads a .glb from memory; `name` is the file the errors name.
ModelLoad LoadModelFromMemory(const uint8_t* data, size_t size, const std::string& name);
/// Reads a .glb file; errors name it as `name` (the path when empty).
ModelLoad LoadModelFile(const std::filesystem::path& path, const std::string& name = {});

/// The game's models, each loaded once per process. `relative` is a path
/// under the models folder ("characters/soldier.glb"). A file of the same
/// name under the data folder's mods/models/ replaces the shipped one; a
/// replacement that does not load is reported and the shipped file is used.
/// A model that does not load is reported once and gives nullptr; the
/// caller falls back to its procedural model.
class ModelLibrary {
public:
    /// The shipped models' folder: content/models unless set.
    static void SetModelsFolder(const std::filesystem::path& folder);
    /// The data folder whose mods/models/ overrides shipped models; unset,
    /// the data folder resolved without a command-line option.
    static void SetDataFolder(const std::filesystem::path& folder);
    static std::shared_ptr<const ModelAsset> Get(const std::string& relative);
    /// The last error Get gave for `relative` (empty when it loaded).
    static std::string LastError(const std::string& relative);
    /// Forgets every loaded model (tests; a new mods folder).
    static void Clear();
};

}  // namespace fps
