#pragma once
/// One part of a procedural character model (a mannequin built from boxes,
/// spheres and capsules): what to draw and where it rides. The part's object
/// is a child of the model; the renderer places it in the frame of its joint
/// of the animator-driven mannequin pose (or of the gun), at `offset`. The
/// object's own local pose is the rest pose, for views that do not animate.

#include "platform/anim/CharacterPose.h"
#include "platform/engine/Scene.h"
#include "platform/math/Color.h"

namespace fps {

enum class ModelShape { Box, Sphere, Capsule };

class ModelPart : public Component {
public:
    ModelShape shape = ModelShape::Box;
    /// Metres: box full size; sphere diameter in x; capsule diameter in x, length (caps included) in y.
    Vector3 size{0.1f, 0.1f, 0.1f};
    Color colour = Color::white;
    /// The joint the part follows.
    Joint joint = Joint::Spine;
    /// Follows the gun instead of a joint (the gun's grip frame).
    bool onWeapon = false;
    /// Metres, in the joint's (or gun's) frame.
    Vector3 offset;
};

}  // namespace fps
