// glTF model files (.glb): any bytes give a model or one "file: field: problem"
// message naming this file, never a crash, a hang or a model that would draw
// out of bounds.
#include "fuzz/FuzzSupport.h"
#include "platform/render/ModelAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fps;
    fuzz::QuietLog();
    const ModelLoad r = LoadModelFromMemory(data, size, "model.glb");
    fuzz::Require(r.ok() != (r.error.rfind("model.glb: ", 0) == 0), "neither a model nor a message naming the file");
    if (!r.ok()) return 0;
    const ModelAsset& m = *r.model;
    fuzz::Require(m.order.size() == m.nodes.size(), "a node out of the drawing order");
    for (const ModelMesh& mesh : m.meshes) {
        const MeshData& d = *mesh.mesh;
        fuzz::Require(!d.vertices.empty() && d.indices.size() % 3 == 0, "a mesh the renderer would refuse");
        for (uint32_t i : d.indices) fuzz::Require(i < d.vertices.size(), "an index past the vertices");
        fuzz::Require(d.skin.empty() || d.skin.size() == d.vertices.size(), "skin weights not one per vertex");
    }
    for (const ModelSkin& s : m.skins)
        fuzz::Require(s.joints.size() == s.inverseBind.size() && s.joints.size() <= kMaxSkinJoints,
                      "a skin the renderer cannot draw");
    for (const ModelClip& c : m.clips)
        for (const ModelChannel& ch : c.channels)
            fuzz::Require(!ch.times.empty() && ch.times.size() == ch.values.size(), "a channel without matching keys");
    return 0;
}
