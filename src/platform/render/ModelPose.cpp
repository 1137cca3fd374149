/*
 * Turns a model's keyframes into the matrices that skinning uses. A pose starts as RestPose, which
 * sizes it to the model; SampleClip then overwrites the animated nodes and BlendPoses can mix two
 * such poses. NodeMatrices chains the local poses into model space, and SkinMatrices combines
 * those with the inverse binds into the palette SkinnedPosition reads. State lives only in the
 * caller's vectors.
 */
#include "platform/render/ModelPose.h"

#include <algorithm>

namespace fps {

namespace {

// The key span holding `t`: keys[i] <= t < keys[i + 1], and how far into it.
void FindSpan(const std::vector<float>& times, float t, size_t& i, float& f) {
    // Handling both ends here keeps times[i + 1] valid below. The list must not be empty;
    // SampleClip skips channels without keys.
    if (t <= times.front()) {
        i = 0;
        f = 0;
        return;
    }
    if (t >= times.back()) {
        i = times.size() - 1;
        f = 0;
        return;
    }
    // upper_bound finds the first key after t, so the one before it starts the span: with keys 0,
    // 0.5, 1 and t = 0.75 it finds index 2, giving i = 1 and f = 0.5.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    i = static_cast<size_t>(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    f = span > 0 ? (t - times[i]) / span : 0;
}

Vector3 Xyz(Vector4 v) { return {v.x, v.y, v.z}; }
Quaternion Quat(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

void RestPose(const ModelAsset& model, std::vector<NodePose>& out) {
    out.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& n = model.nodes[i];
        out[i] = {n.translation, n.rotation, n.scale};
    }
}

void SampleClip(const ModelClip& clip, float seconds, std::vector<NodePose>& pose) {
    for (const ModelChannel& ch : clip.channels) {
        if (ch.node < 0 || static_cast<size_t>(ch.node) >= pose.size() || ch.times.empty()) continue;
        size_t i = 0;
        float f = 0;
        FindSpan(ch.times, seconds, i, f);
        // A zero fraction holds key i's value until the next key is reached.
        if (ch.interpolation == ChannelInterpolation::Step || i + 1 >= ch.times.size()) f = 0;
        const Vector4 a = ch.values[i];
        // On the last key there is no next value, so b falls back to the last one.
        const Vector4 b = ch.values[std::min(i + 1, ch.values.size() - 1)];
        NodePose& p = pose[static_cast<size_t>(ch.node)];
        switch (ch.path) {
            case ChannelPath::Translation:
                p.translation = Vector3::LerpUnclamped(Xyz(a), Xyz(b), f);
                break;
            case ChannelPath::Rotation:
                p.rotation = Quaternion::Slerp(Quat(a), Quat(b), f);
                break;
            case ChannelPath::Scale:
                p.scale = Vector3::LerpUnclamped(Xyz(a), Xyz(b), f);
                break;
        }
    }
}

// Nodes beyond the shorter pose are dropped. `out` may be `a` or `b`, as each entry depends only
// on its own index.
void BlendPoses(const std::vector<NodePose>& a, const std::vector<NodePose>& b, float weight,
                std::vector<NodePose>& out) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    const size_t n = std::min(a.size(), b.size());
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        out[i].translation = Vector3::LerpUnclamped(a[i].translation, b[i].translation, w);
        out[i].rotation = Quaternion::Slerp(a[i].rotation, b[i].rotation, w);
        out[i].scale = Vector3::LerpUnclamped(a[i].scale, b[i].scale, w);
    }
}

void NodeMatrices(const ModelAsset& model, const std::vector<NodePose>& pose, std::vector<Matrix4x4>& out) {
    out.resize(model.nodes.size());
    // A parent's matrix must be written before its children read it; in index order a child could
    // pick up a stale one from the previous call.
    for (int i : model.order) {
        const auto k = static_cast<size_t>(i);
        const NodePose& p = pose[k];
        Matrix4x4 local = Matrix4x4::TRS(p.translation, p.rotation, p.scale);
        const int parent = model.nodes[k].parent;
        out[k] = parent >= 0 ? out[static_cast<size_t>(parent)] * local : local;
    }
}

void SkinMatrices(const ModelSkin& skin, const std::vector<Matrix4x4>& nodeMatrices, std::vector<Matrix4x4>& out) {
    out.resize(skin.joints.size());
    // The inverse bind applies first, taking the vertex into the joint's rest frame, then the node
    // matrix carries it to the current pose.
    for (size_t j = 0; j < skin.joints.size(); ++j)
        out[j] = nodeMatrices[static_cast<size_t>(skin.joints[j])] * skin.inverseBind[j];
}

Vector3 SkinnedPosition(const MeshData& mesh, size_t index, const Matrix4x4* palette, size_t paletteSize) {
    const Vector3 p = mesh.vertices[index].position;
    if (!mesh.skinned() || index >= mesh.skin.size()) return p;
    const SkinWeights& w = mesh.skin[index];
    Vector3 r;
    for (int k = 0; k < 4; ++k) {
        // Skipped influences are not made up for: the remaining weights are used as they stand.
        if (w.weights[k] <= 0 || w.joints[k] >= paletteSize) continue;
        r += palette[w.joints[k]].MultiplyPoint3x4(p) * w.weights[k];
    }
    return r;
}

}  // namespace fps
