#pragma once
/// A 4x4 matrix of floats, stored column-major (m[column * 4 + row]) so it can
/// be handed to GL as is (glUniformMatrix4fv with transpose = GL_FALSE).
/// Vectors are columns: `a * b` applies b first, then a.
///
/// Clip-space mapping used by the whole game: view space is left-handed like
/// the world (the camera looks along +Z, +Y up, +X right). Perspective() and
/// Ortho() map view z in [near, far] to normalised device z in [-1, 1]
/// (-1 at near, GL's default depth range), device x to the right and y up.
/// A perspective projection puts view z into clip w, so w > 0 in front of the
/// camera. Triangles wound clockwise as seen from their front stay clockwise
/// on screen, hence the renderer uses glFrontFace(GL_CW).

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace fps {

struct Matrix4x4 {
    /// Column-major elements: m[c * 4 + r] is row r of column c.
    float m[16] = {};

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    /// Element at row r, column c (both 0..3).
    float operator()(int r, int c) const { return m[c * 4 + r]; }
    float& operator()(int r, int c) { return m[c * 4 + r]; }

    Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    void SetColumn(int c, Vector4 v);
    void SetRow(int r, Vector4 v);
    /// Translation part (column 3).
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    const float* data() const { return m; }

    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    /// Scale, then rotate, then translate: the object-to-world matrix of a transform.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Vertical field of view in degrees (0..180 exclusive), aspect = width / height,
    /// 0 < zNear < zFar in metres. See the clip-space mapping at the top.
    static Matrix4x4 Perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);
    /// Orthographic box in view space; z in [zNear, zFar] maps to [-1, 1].
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// The pose of an object at `from` whose +Z faces `to` and whose +Y is as
    /// close to `up` as possible (object-to-world; invert it for a view matrix).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::up);

    /// General inverse; a singular matrix gives Matrix4x4::zero.
    static Matrix4x4 Inverse(const Matrix4x4& a);
    static Matrix4x4 Transpose(const Matrix4x4& a);
    Matrix4x4 inverse() const { return Inverse(*this); }
    Matrix4x4 transpose() const { return Transpose(*this); }
    float determinant() const;

    /// Full projective transform of a point (divides by w; w == 0 gives no divide).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Affine transform of a point (ignores the bottom row), the fast path for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// Rotation/scale only, no translation.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
/// Element-wise equality within 1e-5 of each element.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace fps
