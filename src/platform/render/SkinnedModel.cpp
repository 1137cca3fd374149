/*
 * Poses an animated model once per frame and appends its draw items, with the rigid models
 * attached to its nodes, to the frame. The clip comes from the object's Animator until Play is
 * first called, and from Play after that; either way UpdatePose samples it, blends it with the
 * previous clip during a transition and turns the result into node matrices. AppendDrawItems and
 * NodeWorldMatrix share those matrices. Setting posedFrame_ to -1 forces a new pose, and setting
 * meshGeneration_ to 0 forces a new lookup of mesh and material ids.
 */
#include "platform/render/SkinnedModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Frame.h"
#include "platform/render/RenderSystem.h"

namespace fps {

namespace {

// The casts to unsigned char are required: std::tolower is undefined for negative char values
// other than EOF.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Uploads (once per renderer) the meshes of `model` and picks each one's
// material: its own texture's, or the shared vertex-coloured one.
void ResolveMeshes(RenderSystem& system, const std::shared_ptr<const ModelAsset>& model, MaterialId plain,
                   std::vector<MeshId>& meshes, std::vector<MaterialId>& materials) {
    meshes.resize(model->meshes.size());
    materials.resize(model->meshes.size());
    for (size_t i = 0; i < model->meshes.size(); ++i) {
        const ModelMesh& mesh = model->meshes[i];
        meshes[i] = system.MeshFor(MeshDesc::Custom(mesh.mesh));
        materials[i] = plain;
        // A negative texture index means the mesh has none and keeps the plain material.
        if (mesh.texture >= 0) {
            Material textured;
            textured.texture = system.TextureFor(model, model->textures[static_cast<size_t>(mesh.texture)]);
            materials[i] = system.MaterialFor(textured);
        }
    }
}

}  // namespace

std::string_view ClipOfPose(PoseKind kind) {
    switch (kind) {
        case PoseKind::Idle: return "idle";
        case PoseKind::Walk: return "walk";
        case PoseKind::Run: return "run";
        case PoseKind::Aim: return "aim";
        case PoseKind::Shoot: return "fire";
        case PoseKind::Attack: return "melee";
        case PoseKind::Death: return "death";
        case PoseKind::Crouch: return "crouch";
    }
    // Reached only by a value outside the cases above.
    return "idle";
}

// Attachments survive a change of model: their nodes are looked up again by name, and those the
// new model lacks get index -1 and are not drawn. The clip states and the per-state cache must be
// cleared because they point into the old model's clips.
void SkinnedModel::SetModel(std::shared_ptr<const ModelAsset> model) {
    model_ = std::move(model);
    meshGeneration_ = 0;
    current_ = previous_ = {};
    stateClips_.clear();
    posedFrame_ = -1;
    for (Attachment& a : attachments_) a.nodeIndex = model_ ? model_->FindNode(a.node) : -1;
}

void SkinnedModel::OnEnable() {
    system_ = &RenderSystem::Current();
    system_->Register(this);
}

void SkinnedModel::OnDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

// The first clip in model order wins when names differ only in case. The pointer is into the
// model, so it must not outlive model_.
const ModelClip* SkinnedModel::FindClipNamed(std::string_view name) const {
    if (!model_ || name.empty()) return nullptr;
    for (const ModelClip& c : model_->clips)
        if (SameIgnoringCase(c.name, name)) return &c;
    return nullptr;
}

// A clip named like the tag wins over one named like the state. Failing both, the tag and then the
// name is read as a pose kind, and idle is the last resort. The result may name a clip the model
// doesn't have.
std::string_view SkinnedModel::ClipForState(std::string_view name, std::string_view tag) const {
    if (const ModelClip* c = FindClipNamed(tag)) return c->name;
    if (const ModelClip* c = FindClipNamed(name)) return c->name;
    std::optional<PoseKind> kind = PoseKindFromName(tag);
    if (!kind) kind = PoseKindFromName(name);
    return ClipOfPose(kind.value_or(PoseKind::Idle));
}

// Remembers the clip of each state by index, so the name searches run once per state. The cache
// belongs to one controller and is emptied when another one is passed; a negative index bypasses
// it.
const ModelClip* SkinnedModel::ClipOfState(const void* controller, int index, std::string_view name,
                                           std::string_view tag) {
    if (index < 0) return FindClipNamed(ClipForState(name, tag));
    if (controller != stateClipsOf_) {
        stateClips_.clear();
        stateClipsOf_ = controller;
    }
    if (static_cast<size_t>(index) >= stateClips_.size()) stateClips_.resize(static_cast<size_t>(index) + 1);
    auto& [known, clip] = stateClips_[static_cast<size_t>(index)];
    // A separate flag is needed because a null clip is also a remembered answer: a state without a
    // clip is not searched for again.
    if (!known) {
        clip = FindClipNamed(ClipForState(name, tag));
        known = true;
    }
    return clip;
}

// Tries the variant first: "fire" with clipVariant "rifle" looks for "fire.rifle", then falls back
// to "fire".
const ModelClip* SkinnedModel::FindPlayedClip(std::string_view name) {
    if (!clipVariant.empty() && !name.empty()) {
        variantName_.assign(name);
        variantName_ += '.';
        variantName_ += clipVariant;
        if (const ModelClip* c = FindClipNamed(variantName_)) return c;
    }
    return FindClipNamed(name);
}

std::string_view SkinnedModel::currentClip() const {
    if (!current_.clip) return "";
    std::string_view name = current_.clip->name;
    // Finds where a variant suffix would start. For "fire.rifle" and "rifle" this is 10 - 6 = 4,
    // the dot, so "fire" is returned. The min stops the subtraction from wrapping on names shorter
    // than the suffix; cut is then 0 and the name stays whole.
    const size_t cut = name.size() - std::min(name.size(), clipVariant.size() + 1);
    if (!clipVariant.empty() && cut > 0 && name[cut] == '.' && name.substr(cut + 1) == clipVariant)
        name = name.substr(0, cut);
    return name;
}

// Takes over from the Animator, which UpdatePose ignores once played_ is set. A name without a
// clip gives the rest pose. UpdatePose doesn't advance a played clip, which is shown at the
// normalizedTime given here.
void SkinnedModel::Play(std::string_view clip, float normalizedTime) {
    const ModelClip* c = FindPlayedClip(clip);
    // Looping follows the name asked for, not the clip found, so a variant loops like its base
    // clip.
    const bool loop = c && (SameIgnoringCase(clip, "idle") || SameIgnoringCase(clip, "walk") ||
                            SameIgnoringCase(clip, "run") || SameIgnoringCase(clip, "crouch") ||
                            SameIgnoringCase(clip, "aim") || SameIgnoringCase(clip, "sprint"));
    // A fade starts only when the clip changes, so calling again with the same clip and a new time
    // doesn't restart a running fade. The first Play has no played clip to fade from.
    if (played_ && c != current_.clip) {
        previous_ = current_;
        fadeStart_ = Time::timeAsDouble();
    }
    played_ = true;
    current_ = {c, normalizedTime, loop};
    posedFrame_ = -1;
}

// Holds one model per node: a new one replaces the old, but only after both checks pass, so a
// failed call keeps what was attached.
bool SkinnedModel::Attach(std::string_view node, std::shared_ptr<const ModelAsset> rigid) {
    const int index = model_ ? model_->FindNode(node) : -1;
    if (index < 0 || !rigid) return false;
    Detach(node);
    Attachment a;
    a.node = std::string(node);
    a.nodeIndex = index;
    // An attached model is never animated, so its node matrices are worked out once here from its
    // rest pose.
    std::vector<NodePose> rest;
    RestPose(*rigid, rest);
    NodeMatrices(*rigid, rest, a.rest);
    a.model = std::move(rigid);
    attachments_.push_back(std::move(a));
    meshGeneration_ = 0;  // its meshes are looked up on the next draw
    return true;
}

void SkinnedModel::Detach(std::string_view node) {
    attachments_.erase(std::remove_if(attachments_.begin(), attachments_.end(),
                                      [node](const Attachment& a) { return a.node == node; }),
                       attachments_.end());
}

void SkinnedModel::Sample(const ClipState& s, std::vector<NodePose>& out) const {
    // The rest pose goes in first, so the output is filled even when there is no clip.
    RestPose(*model_, out);
    if (!s.clip) return;
    float t = s.normalizedTime;
    // Looping keeps the fraction, so 2.25 becomes 0.25 and -0.25 becomes 0.75; otherwise 1.3 is
    // held at 1, the clip's end. With a length of 2, 0.25 samples the clip at 0.5.
    t = s.loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
    SampleClip(*s.clip, t * s.clip->length, out);
}

void SkinnedModel::UpdatePose() {
    if (!model_) return;
    const int frame = Time::frameCount();
    // Later calls in the same frame reuse the matrices, so an Animator change made after the first
    // call shows only in the next frame.
    if (frame == posedFrame_ && !nodeMatrices_.empty()) return;
    posedFrame_ = frame;

    // The share of the current clip; 1 means that no blending takes place. When the Animator's
    // blend ends, previous_ may still hold a clip, but the weight stays 1 and it is not sampled.
    float weight = 1;
    const Animator* animator = GetComponent<Animator>();
    if (animator && animator->runtimeAnimatorController() && !played_) {
        const AnimatorRuntime& rt = animator->runtime();
        const AnimatorStateInfo info = rt.GetCurrentStateInfo();
        const void* controller = animator->runtimeAnimatorController().get();
        current_ = {ClipOfState(controller, info.index, info.name, info.tag), info.normalizedTime, info.loop};
        const AnimatorBlend blend = rt.GetBlend();
        if (blend.active && blend.previous.index >= 0) {
            previous_ = {ClipOfState(controller, blend.previous.index, blend.previous.name, blend.previous.tag),
                         blend.previous.normalizedTime, blend.previous.loop};
            weight = blend.weight;
        }
    } else if (previous_.clip && fadeSeconds > 0) {
        // With fadeSeconds 0.2, a frame 0.05 s after Play gets weight 0.25. At 1 the fade is over
        // and previous_ is dropped, so later frames skip this step.
        weight = static_cast<float>((Time::timeAsDouble() - fadeStart_) / fadeSeconds);
        if (weight >= 1) previous_ = {};
    }

    Sample(current_, pose_);
    if (weight < 1 && previous_.clip) {
        Sample(previous_, fromPose_);
        // pose_ is both an input and the output here, so BlendPoses must keep working in place.
        BlendPoses(fromPose_, pose_, weight, pose_);
    }
    NodeMatrices(*model_, pose_, nodeMatrices_);
}

// Poses the model first if this frame hasn't yet, so it can be called before drawing. On false,
// out is left untouched.
bool SkinnedModel::NodeWorldMatrix(std::string_view node, Matrix4x4& out) {
    const int index = model_ ? model_->FindNode(node) : -1;
    if (index < 0) return false;
    UpdatePose();
    out = matrix_.Get(transform()) * nodeMatrices_[static_cast<size_t>(index)];
    return true;
}

void SkinnedModel::AppendDrawItems(RenderSystem& system, MaterialId material, FrameDesc& frame) {
    if (!model_) return;
    const ModelAsset& m = *model_;
    // Ids belong to one renderer, so they are looked up again when the system's generation
    // changes. The attachments' ids are refreshed in the same step, because they share this one
    // generation mark.
    if (meshGeneration_ != system.generation() || meshIds_.size() != m.meshes.size()) {
        ResolveMeshes(system, model_, material, meshIds_, materialIds_);
        for (Attachment& a : attachments_) ResolveMeshes(system, a.model, material, a.meshIds, a.materialIds);
        meshGeneration_ = system.generation();
    }
    UpdatePose();
    const Matrix4x4& object = matrix_.Get(transform());
    const int layer = gameObject()->layer();

    DrawItem item;
    item.tint = tint;
    item.layer = layer;
    item.castShadows = castShadows;
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const ModelNode& node = m.nodes[i];
        if (node.mesh < 0) continue;
        item.mesh = meshIds_[static_cast<size_t>(node.mesh)];
        item.material = materialIds_[static_cast<size_t>(node.mesh)];
        item.skin = -1;
        // A node with a skin whose mesh has no joint weights is drawn rigidly, by its node matrix.
        if (node.skin >= 0 && m.meshes[static_cast<size_t>(node.mesh)].mesh->skinned()) {
            // Skinned vertices are placed by their joints alone (the node's own pose does not apply).
            SkinMatrices(m.skins[static_cast<size_t>(node.skin)], nodeMatrices_, palette_);
            SkinPalette p;
            // The palette's place in the shared joint list must be read before the insert: with 40
            // joints already there and 20 added, first is 40 and count 20.
            p.first = static_cast<uint32_t>(frame.joints.size());
            p.count = static_cast<uint32_t>(palette_.size());
            frame.joints.insert(frame.joints.end(), palette_.begin(), palette_.end());
            item.skin = static_cast<int>(frame.skins.size());
            frame.skins.push_back(p);
            item.model = object;
        } else {
            item.model = object * nodeMatrices_[i];
        }
        frame.items.push_back(item);
    }
    // The item is reused with its tint, layer and shadow setting, but the last node may have left
    // a skin index in it, and attachments are rigid.
    item.skin = -1;
    for (const Attachment& a : attachments_) {
        if (a.nodeIndex < 0) continue;
        const Matrix4x4 at = object * nodeMatrices_[static_cast<size_t>(a.nodeIndex)];
        for (size_t i = 0; i < a.model->nodes.size(); ++i) {
            const ModelNode& node = a.model->nodes[i];
            if (node.mesh < 0) continue;
            item.mesh = a.meshIds[static_cast<size_t>(node.mesh)];
            item.material = a.materialIds[static_cast<size_t>(node.mesh)];
            item.model = at * a.rest[i];
            frame.items.push_back(item);
        }
    }
}

}  // namespace fps
