#pragma once
// A tiny skinned model written as a real .glb, for the model loader's and
// the skinned renderer's tests: a 1 x 2 m quad in the glTF frame (x 0..1,
// y 0..2, facing +Z) on two joints, "Root" at the origin (the bottom edge)
// and "Tip" 1 m up (the top edge), "Weapon.R" under Tip at glTF x = +0.5,
// a material (base colour factor x an embedded PNG, 2 x 2 green unless
// given) and clips:
//   idle   Tip turns 90 degrees about glTF +Z over 1 s (linear)
//   death  Root steps 1 m down glTF -Z at 0.5 s (step), then holds
// Tests edit the tinygltf model before writing it to break one field;
// RigidQuadModel is the same without the skin.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/TinyGltf.h"

namespace fps::test {

// Appends raw bytes as a buffer view (4-byte aligned) and returns its index.
inline int AddView(tinygltf::Model& m, const void* data, size_t bytes, int target = 0) {
    std::vector<unsigned char>& buf = m.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = buf.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), p, p + bytes);
    m.bufferViews.push_back(v);
    return static_cast<int>(m.bufferViews.size() - 1);
}

template <class T>
int AddAccessor(tinygltf::Model& m, const std::vector<T>& values, int componentType, int type, size_t count,
                int target = 0) {
    tinygltf::Accessor a;
    a.bufferView = AddView(m, values.data(), values.size() * sizeof(T), target);
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

inline std::vector<unsigned char> PngBytes(const Image& image) {
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("fixture_" + std::to_string(::getpid()) + ".png");
    WritePng(image, tmp.string());
    std::ifstream in(tmp, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(tmp);
    return bytes;
}

inline tinygltf::Model SkinnedQuadModel(const Image& albedo = Image(2, 2, Color32(0, 255, 0, 255))) {
    namespace tg = tinygltf;
    tg::Model m;
    m.asset.version = "2.0";
    m.buffers.resize(1);

    const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0};
    const std::vector<float> nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    tg::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = AddAccessor(m, pos, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 4);
    m.accessors.back().minValues = {0, 0, 0};
    m.accessors.back().maxValues = {1, 2, 0};
    prim.attributes["NORMAL"] = AddAccessor(m, nrm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 4);
    prim.attributes["TEXCOORD_0"] = AddAccessor(m, uv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 4);
    prim.attributes["JOINTS_0"] = AddAccessor(m, joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 4);
    prim.attributes["WEIGHTS_0"] = AddAccessor(m, weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 4);
    prim.indices = AddAccessor(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 6);
    prim.material = 0;
    tg::Mesh mesh;
    mesh.name = "Body";
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);

    // A green 2 x 2 texture (unless given another) under a magenta-ish factor: (0, 0.5, 0) drawn.
    const std::vector<unsigned char> png = PngBytes(albedo);
    tg::Image img;
    img.name = "albedo";
    img.mimeType = "image/png";
    img.bufferView = AddView(m, png.data(), png.size());
    m.images.push_back(img);
    tg::Texture tex;
    tex.source = 0;
    m.textures.push_back(tex);
    tg::Material mat;
    mat.name = "Cloth";
    mat.pbrMetallicRoughness.baseColorFactor = {1.0, 0.5, 1.0, 1.0};
    mat.pbrMetallicRoughness.baseColorTexture.index = 0;
    mat.pbrMetallicRoughness.metallicFactor = 0.2;
    mat.pbrMetallicRoughness.roughnessFactor = 0.7;
    m.materials.push_back(mat);

    tg::Node root, tip, weapon, body;
    root.name = "Root";
    root.children = {1};
    tip.name = "Tip";
    tip.translation = {0, 1, 0};
    tip.children = {2};
    weapon.name = "Weapon.R";
    weapon.translation = {0.5, 0, 0};
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    m.nodes = {root, tip, weapon, body};
    m.scenes.resize(1);
    m.scenes[0].nodes = {0, 3};
    m.defaultScene = 0;

    const std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    tg::Skin skin;
    skin.name = "Skeleton";
    skin.joints = {0, 1};
    skin.inverseBindMatrices = AddAccessor(m, ibm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 2);
    m.skins.push_back(skin);

    auto addClip = [&](const char* name, int node, const char* path, const char* interp, std::vector<float> times,
                       std::vector<float> values, int type) {
        tg::Animation a;
        a.name = name;
        tg::AnimationSampler s;
        s.input = AddAccessor(m, times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, times.size());
        m.accessors.back().minValues = {times.front()};
        m.accessors.back().maxValues = {times.back()};
        s.output = AddAccessor(m, values, TINYGLTF_COMPONENT_TYPE_FLOAT, type, times.size());
        s.interpolation = interp;
        a.samplers.push_back(s);
        tg::AnimationChannel c;
        c.sampler = 0;
        c.target_node = node;
        c.target_path = path;
        a.channels.push_back(c);
        m.animations.push_back(a);
    };
    const float h = std::sqrt(0.5f);
    addClip("idle", 1, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, h, h}, TINYGLTF_TYPE_VEC4);
    addClip("death", 0, "translation", "STEP", {0, 0.5f, 1}, {0, 0, 0, 0, 0, -1, 0, 0, -1}, TINYGLTF_TYPE_VEC3);
    return m;
}

// The same quad without its skin: a rigid model (a weapon in the hand).
inline tinygltf::Model RigidQuadModel() {
    tinygltf::Model m = SkinnedQuadModel();
    m.nodes[3].skin = -1;
    m.skins.clear();
    m.meshes[0].primitives[0].attributes.erase("JOINTS_0");
    m.meshes[0].primitives[0].attributes.erase("WEIGHTS_0");
    return m;
}

inline std::vector<uint8_t> ToGlb(const tinygltf::Model& model) {
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    const std::string s = out.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fps::test
