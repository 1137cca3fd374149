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

/// Builds the model under `parent`; returns the "Model" object.
GameObject* BuildNpcModel(Transform* parent, const EnemyBody& body);

}  // namespace fps
