#pragma once
/// The procedural body of an NPC: a "Model" object holding the Animator (its
/// controller from content/animators/<name>.json) and one child per body
/// part, each with a ModelPart record (shape, size, colour, the joint it
/// rides on). Proportions follow the mannequin rig scaled to the body's
/// height; parts stand in the rest pose until a renderer poses them from the
/// animator (Animator::Pose).

#include <filesystem>
#include <memory>
#include <string>

#include "ai/EnemyTemplate.h"
#include "platform/anim/AnimatorController.h"

namespace fps {

/// The controller content/animators/<name>.json under the game's content
/// folder, loaded once per process (null, with the error logged, when the
/// file is bad).
std::shared_ptr<const AnimatorController> LoadNpcAnimator(const std::string& name);
/// The same from an explicit content folder (tests).
std::shared_ptr<const AnimatorController> LoadNpcAnimator(const std::filesystem::path& contentDir,
                                                          const std::string& name);

/// The character model file of an enemy template ("characters/soldier.glb";
/// "friendly" wears friend.glb, "runner_zombie" runner.glb).
std::string NpcModelFile(const std::string& templateName);

/// Builds the model under `parent`; returns the "Model" object. With a
/// template name whose character model loads, the body is that skinned
/// model (a SkinnedModel on "Model", posed by the same Animator, an armed
/// body holding its weapon's model at "Weapon.R"); otherwise, or with no
/// name, the procedural parts.
GameObject* BuildNpcModel(Transform* parent, const EnemyBody& body, const std::string& templateName = {});

}  // namespace fps
