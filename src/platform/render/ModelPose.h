#pragma once
/// Posing a loaded model: its nodes' local poses from a clip at a time,
/// blends between two poses (cross-fades), node matrices in model space,
/// the joint palette a skin is drawn with, and the same skinning the GPU
/// does, on the CPU (for tests and tools).
///
/// Budget: with vectors reused between calls nothing here allocates.

#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/ModelAsset.h"

namespace fps {

struct NodePose {
    Vector3 translation;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale = Vector3::one;
};

/// Every node at its rest pose.
void RestPose(const ModelAsset& model, std::vector<NodePose>& out);

/// Overwrites the nodes `clip` animates with their values at `seconds`
/// (clamped to the clip's keys); other nodes keep what `pose` holds.
void SampleClip(const ModelClip& clip, float seconds, std::vector<NodePose>& pose);

/// Per node: translation and scale lerped, rotation slerped; `weight` is b's share (0..1).
void BlendPoses(const std::vector<NodePose>& a, const std::vector<NodePose>& b, float weight,
                std::vector<NodePose>& out);

/// Node to model space for every node (parents first, as ModelAsset::order).
void NodeMatrices(const ModelAsset& model, const std::vector<NodePose>& pose, std::vector<Matrix4x4>& out);

/// The skin's joint matrices in model space: node matrix times inverse bind.
void SkinMatrices(const ModelSkin& skin, const std::vector<Matrix4x4>& nodeMatrices, std::vector<Matrix4x4>& out);

/// Where vertex `index` of a skinned mesh lands under `palette` (model
/// space), as the skinned vertex shader computes it. A mesh without skin
/// weights gives the vertex as it is.
Vector3 SkinnedPosition(const MeshData& mesh, size_t index, const Matrix4x4* palette, size_t paletteSize);

}  // namespace fps
