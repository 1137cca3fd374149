#pragma once
/// Position, rotation and scale of a game object, and its place in the
/// hierarchy. World values are cached and recomputed lazily when the object or
/// an ancestor moved; `version()` changes whenever the world pose changes, so
/// other systems (colliders, renderers) can tell that an object moved.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;

    // ---- Local pose ----
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s);
    /// Each angle in [0, 360).
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    // ---- World pose ----
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    /// Product of the local scales up the hierarchy (exact without rotated non-uniform scale).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    /// Turns the object so that +Z points along `f` (+Y as close to world up as possible).
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 TransformVector(Vector3 v) const { return rotation() * Vector3::Scale(lossyScale(), v); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 v, Space space = Space::Self);
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float angle, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up);
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up) { LookAt(target->position(), worldUp); }

    // ---- Hierarchy ----
    Transform* parent() const { return parent_; }
    /// Keeps the world pose by default, like the engine's SetParent.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    void setParent(Transform* newParent) { SetParent(newParent, true); }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    /// Unparents every child (keeping their world pose).
    void DetachChildren();
    Transform* root() const;
    /// True for the object itself and every descendant of `p`.
    bool IsChildOf(const Transform* p) const;
    /// A descendant by name or by path ("Arm/Hand"); direct children first.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    /// Grows whenever any transform anywhere moves; lets a system skip a
    /// resync when nothing moved since its last look.
    static std::uint64_t epoch() { return epoch_; }
    /// Marks "something changed" for epoch readers without moving anything
    /// (a layer change, for instance).
    static void BumpEpoch() { ++epoch_; }

    /// Changes whenever the world pose of this transform changes.
    std::uint64_t version() const {
        Refresh();
        return version_;
    }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void Refresh() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one;
    mutable std::uint64_t version_ = 0;
    static inline std::uint64_t epoch_ = 0;
};

}  // namespace fps
