/*
 * Stores each object's pose relative to its parent and works out the world pose from it on demand.
 * The local setters store a value and call MarkDirty, which flags the object and its descendants;
 * the world getters call Refresh, which climbs to the nearest clean ancestor and recomputes on the
 * way back down. World setters convert their argument into the parent's space and end in the local
 * setters. SetParent keeps parent_ and children_ in step, writes the local fields directly and
 * does its own marking.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace fps {

void Transform::MarkDirty() {
    // A child can only be refreshed after its parent, so the children of a
    // dirty transform are all dirty already.
    if (dirty_) return;
    dirty_ = true;
    // Rises once for each transform that goes from clean to dirty: moving a clean root with two
    // clean leaf children adds three.
    ++epoch_;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    if (parent_) {
        // The parent must be current before its world values are read below; the recursion ends at
        // the first clean ancestor.
        parent_->Refresh();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        // The parent's scale and rotation act on the offset: under an unrotated parent at (10,0,0)
        // with scale 2, a local (1,0,0) lands at (12,0,0).
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
    ++version_;
}

namespace {
// Exactly the same value (not the approximate equality of the maths types).
bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

// Setting the value a transform already has changes nothing, so it does not
// mark the transform and its children as moved: agents standing still write
// their place every frame, and each mark makes their hitboxes resync.
void Transform::setLocalPosition(Vector3 p) {
    if (Same(p, localPosition_)) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::setLocalRotation(Quaternion q) {
    // Normalised before the comparison, so (0,0,0,2) counts as the stored (0,0,0,1) and marks
    // nothing.
    const Quaternion n = q.normalized();
    if (Same(n, localRotation_)) return;
    localRotation_ = n;
    MarkDirty();
}

void Transform::setLocalScale(Vector3 s) {
    if (Same(s, localScale_)) return;
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    Refresh();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

void Transform::setPosition(Vector3 p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::setRotation(Quaternion q) {
    // Solves parent * local = q for the local rotation, so the inverse has to stand on the left.
    setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Refresh();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Refresh();
    Vector3 local = Quaternion::Inverse(worldRotation_) * (p - worldPosition_);
    // An axis scaled to zero has no inverse; it yields 0 instead of an infinity or NaN that
    // setPosition would then store.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(local.x, worldScale_.x), safeDiv(local.y, worldScale_.y), safeDiv(local.z, worldScale_.z)};
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Refresh();
    Vector3 local = Quaternion::Inverse(worldRotation_) * v;
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(local.x, worldScale_.x), safeDiv(local.y, worldScale_.y), safeDiv(local.z, worldScale_.z)};
}

void Transform::Translate(Vector3 v, Space space) {
    // Turned but not scaled, so a Self step of 1 is one world unit whatever the object's scale.
    if (space == Space::Self) v = TransformDirection(v);
    setPosition(position() + v);
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left, about the world's.
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose and the active state are taken while the old parent is still linked; after
    // the relink they could no longer be derived.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = gameObject() ? gameObject()->activeInHierarchy() : true;

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);

    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
            Vector3 ps = parent_->lossyScale();
            auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            // A world scale of 6 under a parent scaled by 2 becomes a local 3.
            localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even if the local values did not change: the new parent may be dirty, and MarkDirty's
    // early return relies on a dirty transform having only dirty descendants.
    MarkDirty();
    if (gameObject()) gameObject()->OnParentChanged(wasActive);
}

void Transform::DetachChildren() {
    // SetParent erases the child from children_, which would upset a loop running over that same
    // vector.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == p) return true;
    }
    return false;
}

// Matches one path segment per level, so a name without a slash is sought among the direct
// children only. If two children are called "Arm" and the first has no "Hand", "Arm/Hand" goes on
// to try the second.
Transform* Transform::Find(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (Transform* c : children_) {
        if (c->gameObject() && c->gameObject()->name() == head) {
            if (rest.empty()) return c;
            if (Transform* t = c->Find(rest)) return t;
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts places after the removal: in [A, B, C], moving A to 1 gives [B, A, C], and
    // an index of 3 is clamped to 2.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace fps
