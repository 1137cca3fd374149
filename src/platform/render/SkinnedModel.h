#pragma once
/// A loaded model (ModelAsset) drawn on its object: skinned meshes move with
/// their joints on the GPU, rigid meshes follow their nodes. The model
/// stands on the object's origin facing its +Z.
///
/// Animation: when the object has an Animator, its current state picks the
/// clip (ClipForState) at the state's normalized time, and its cross-fades
/// blend the two clips; otherwise whoever owns the model calls Play each
/// frame and a change of clip fades over `fadeSeconds` of game time.
/// Looping clips (idle, walk, run, crouch, aim) wrap; the others (fire,
/// reload, hit, melee, death) hold their last pose, so a dead body lies
/// still in the death clip's end.
///
/// Attachment points: any node by name ("Weapon.R", "Eyes"); a rigid model
/// attached to a node (a weapon in the hand) is drawn with it.
///
/// Draw calls: one per skinned mesh and pass; rigid meshes (attached weapons
/// too) are plain items that instance across characters.
/// Budget: posing and drawing allocate nothing per frame once warmed up.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/CharacterPose.h"
#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/ModelPose.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/TransformMatrix.h"

namespace fps {

class Animator;
class RenderSystem;
struct FrameDesc;

/// The clip every character model carries for a pose kind: "idle", "walk",
/// "run", "aim", "fire" (Shoot), "melee" (Attack), "death", "crouch".
std::string_view ClipOfPose(PoseKind kind);

class SkinnedModel final : public Behaviour {
public:
    SkinnedModel() = default;
    explicit SkinnedModel(std::shared_ptr<const ModelAsset> model) : model_(std::move(model)) {}

    void SetModel(std::shared_ptr<const ModelAsset> model);
    const std::shared_ptr<const ModelAsset>& model() const { return model_; }

    bool castShadows = true;
    /// Multiplies every mesh's colour (hit flashes, highlights).
    Color tint{1, 1, 1, 1};
    /// Cross-fade of Play when the clip changes, seconds of game time.
    float fadeSeconds = 0.15f;
    /// When set, a clip named "<clip>.<clipVariant>" plays in place of
    /// "<clip>" wherever the model has one (the first-person arms carry a
    /// hold of each weapon: "idle.pistol_m9"); currentClip() still says "<clip>".
    std::string clipVariant;

    /// The clip an animator state plays: a clip named like its tag or name
    /// (lower case) when the model has one, else the clip of the pose kind
    /// the name stands for (Shoot: "fire", Attack: "melee", Death: "death"...),
    /// else "idle".
    std::string_view ClipForState(std::string_view name, std::string_view tag) const;

    /// Plays `clip` at `normalizedTime` (plays-through; looping clips wrap,
    /// others stop at 1) when no Animator drives the model. An unknown clip
    /// keeps the rest pose.
    void Play(std::string_view clip, float normalizedTime);
    /// The clip shown now (the animator's or Play's), empty before the first pose.
    std::string_view currentClip() const;

    /// Draws `rigid` (its meshes in their rest pose) in the frame of `node`;
    /// false when the model has no such node. Replaces an earlier attachment there.
    bool Attach(std::string_view node, std::shared_ptr<const ModelAsset> rigid);
    void Detach(std::string_view node);

    /// World matrix of a node in the current pose; false when there is no such node.
    bool NodeWorldMatrix(std::string_view node, Matrix4x4& out);

    /// Poses the model now (done once per frame on demand).
    void UpdatePose();
    /// Node to model space in the current pose.
    const std::vector<Matrix4x4>& nodeMatrices() const { return nodeMatrices_; }

    /// Appends the draw items (and skin palettes) of the model (the render system calls it).
    void AppendDrawItems(RenderSystem& system, MaterialId material, FrameDesc& frame);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ClipState {
        const ModelClip* clip = nullptr;
        float normalizedTime = 0;
        bool loop = true;
    };
    struct Attachment {
        std::string node;
        int nodeIndex = -1;
        std::shared_ptr<const ModelAsset> model;
        std::vector<Matrix4x4> rest;  // node to the attachment's frame
        std::vector<MeshId> meshIds;
        std::vector<MaterialId> materialIds;
    };

    void Sample(const ClipState& s, std::vector<NodePose>& out) const;
    const ModelClip* FindClipNamed(std::string_view name) const;
    /// The clip `name` stands for: its variant when the model has one, else itself.
    const ModelClip* FindPlayedClip(std::string_view name);
    /// The clip an animator state plays, looked up once per state of
    /// `controller` (by name, tag or pose, case apart: too many string
    /// compares to repeat for every character every frame).
    const ModelClip* ClipOfState(const void* controller, int index, std::string_view name, std::string_view tag);

    std::shared_ptr<const ModelAsset> model_;
    std::string variantName_;  // "<clip>.<clipVariant>", kept to look clips up without allocating
    std::vector<MeshId> meshIds_;
    std::vector<MaterialId> materialIds_;
    unsigned meshGeneration_ = 0;
    std::vector<Attachment> attachments_;

    ClipState current_, previous_;
    const void* stateClipsOf_ = nullptr;
    std::vector<std::pair<bool, const ModelClip*>> stateClips_;  // by state index: looked up, clip
    float fadeWeight_ = 1;
    double fadeStart_ = 0;
    bool played_ = false;

    int posedFrame_ = -1;
    std::vector<NodePose> pose_, fromPose_;
    std::vector<Matrix4x4> nodeMatrices_;
    std::vector<Matrix4x4> palette_;

    CachedWorldMatrix matrix_;
    RenderSystem* system_ = nullptr;
};

}  // namespace fps
