#pragma once
/// Object-to-world matrices of transforms, for the renderer's draw items.

#include "platform/math/Matrix4x4.h"

namespace fps {

class Transform;

/// The product of the local TRS matrices from the root down to `t` (exact
/// also under rotated non-uniform scale, unlike TRS of the world pose).
Matrix4x4 LocalToWorldMatrix(const Transform* t);

/// LocalToWorldMatrix, recomputed only when the transform's world pose changed.
class CachedWorldMatrix {
public:
    const Matrix4x4& Get(const Transform* t);

private:
    Matrix4x4 matrix_ = Matrix4x4::identity;
    const Transform* transform_ = nullptr;
    unsigned long long version_ = ~0ull;
};

}  // namespace fps
