/*
 * Builds world matrices by walking up the parent chain, and caches one result per
 * CachedWorldMatrix.
 */
#include "platform/render/TransformMatrix.h"

#include "platform/engine/Transform.h"

namespace fps {

Matrix4x4 LocalToWorldMatrix(const Transform* t) {
    if (!t) return Matrix4x4::identity;
    Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    // The parent stands on the left, so a point goes through the local matrix first.
    return t->parent() ? LocalToWorldMatrix(t->parent()) * local : local;
}

const Matrix4x4& CachedWorldMatrix::Get(const Transform* t) {
    const unsigned long long v = t ? t->version() : 0;
    // The pointer is compared too, since two transforms may have equal versions; null counts as
    // version 0 and yields identity.
    if (t != transform_ || v != version_) {
        matrix_ = LocalToWorldMatrix(t);
        transform_ = t;
        version_ = v;
    }
    return matrix_;
}

}  // namespace fps
