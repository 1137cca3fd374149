/*
 * Builds, combines and inverts 4x4 matrices stored column by column, so row r of column c is m[c *
 * 4 + r] and a translation sits in m[12] to m[14]. Vectors multiply on the right, which means a *
 * b applies b first and then a. Rotate and LookAt are both special cases of TRS, while determinant
 * and Inverse share the 2x2 products gathered in Minors. The two projections map depth n to -1 and
 * f to 1, with view z growing away from the viewer.
 */
#include "platform/math/Matrix4x4.h"

namespace fps {

void Matrix4x4::SetColumn(int c, Vector4 v) {
    m[c * 4] = v.x;
    m[c * 4 + 1] = v.y;
    m[c * 4 + 2] = v.z;
    m[c * 4 + 3] = v.w;
}

// A row's elements lie four apart in the column-by-column array.
void Matrix4x4::SetRow(int r, Vector4 v) {
    m[r] = v.x;
    m[4 + r] = v.y;
    m[8 + r] = v.z;
    m[12 + r] = v.w;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = identity;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::zero, q, Vector3::one); }

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r = identity;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Scales first, then rotates, then translates. q must have unit length, since the 1 - (yy + zz)
// form relies on it. A quarter turn about z has z = w = 0.7071, so zz and wz are 1 and the first
// column becomes (0, s.x, 0): the x axis turns onto y.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion q, Vector3 s) {
    // Columns are the rotated, scaled basis vectors; same expansion as q * v.
    float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.m[0] = (1 - (yy + zz)) * s.x;
    r.m[1] = (xy + wz) * s.x;
    r.m[2] = (xz - wy) * s.x;
    r.m[4] = (xy - wz) * s.y;
    r.m[5] = (1 - (xx + zz)) * s.y;
    r.m[6] = (yz + wx) * s.y;
    r.m[8] = (xz + wy) * s.z;
    r.m[9] = (yz - wx) * s.z;
    r.m[10] = (1 - (xx + yy)) * s.z;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    r.m[15] = 1;
    return r;
}

// fov is the full vertical angle in degrees; aspect, width over height, narrows x only. With n = 1
// and f = 3, m[10] is 2 and m[14] is -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1
// after the divide by w. n and f must differ.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (f - n);
    r.m[11] = 1;  // clip w = view z
    r.m[14] = -2.0f * f * n / (f - n);
    return r;
}

// Maps each range linearly onto -1..1 and leaves w at 1. With n = 0 and f = 10, m[10] is 0.2 and
// m[14] is -1, so z = 0 gives -1 and z = 10 gives 1. The two ends of each range must differ.
Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r = identity;
    r.m[0] = 2.0f / (rt - l);
    r.m[5] = 2.0f / (t - b);
    r.m[10] = 2.0f / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

// This places an object at from, turned towards to; it takes local coordinates to world ones. A
// view matrix is the inverse of such a placement.
Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& a) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) r.m[c * 4 + k] = a.m[k * 4 + c];
    return r;
}

namespace {

// Cofactor expansion shared by the inverse and the determinant: the 2x2
// sub-determinants of the top and bottom halves.
struct Minors {
    // s comes from rows 0 and 1, c from rows 2 and 3. The index names the column pair in the order
    // 01, 02, 03, 12, 13, 23.
    float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
    explicit Minors(const float* m) {
        // a(r, c) = m[c * 4 + r]
        auto a = [m](int r, int c) { return m[c * 4 + r]; };
        s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
        s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
        s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
        s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
        s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
        s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
        c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
        c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
        c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
        c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
        c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
        c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    }
    // Each s is paired with the c of the two remaining columns, so the indices add up to 5. For a
    // diagonal of 2, 3, 4, 5 only s0 * c5 = 6 * 20 = 120 is left.
    float det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float Matrix4x4::determinant() const { return Minors(m).det(); }

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& mat) {
    Minors k(mat.m);
    float det = k.det();
    // A singular matrix, or one whose determinant overflows or is NaN, gives the zero matrix. The
    // test is for exactly 0, so a tiny determinant still goes on to the division.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    float inv = 1.0f / det;
    auto a = [&mat](int r, int c) { return mat.m[c * 4 + r]; };
    Matrix4x4 r;
    // Transposed cofactors over the determinant: column j of the result comes from leaving out row
    // j of the input. Columns 0 and 1 therefore use the c minors, columns 2 and 3 the s minors.
    // The order and signs must match Minors.
    r(0, 0) = (a(1, 1) * k.c5 - a(1, 2) * k.c4 + a(1, 3) * k.c3) * inv;
    r(0, 1) = (-a(0, 1) * k.c5 + a(0, 2) * k.c4 - a(0, 3) * k.c3) * inv;
    r(0, 2) = (a(3, 1) * k.s5 - a(3, 2) * k.s4 + a(3, 3) * k.s3) * inv;
    r(0, 3) = (-a(2, 1) * k.s5 + a(2, 2) * k.s4 - a(2, 3) * k.s3) * inv;
    r(1, 0) = (-a(1, 0) * k.c5 + a(1, 2) * k.c2 - a(1, 3) * k.c1) * inv;
    r(1, 1) = (a(0, 0) * k.c5 - a(0, 2) * k.c2 + a(0, 3) * k.c1) * inv;
    r(1, 2) = (-a(3, 0) * k.s5 + a(3, 2) * k.s2 - a(3, 3) * k.s1) * inv;
    r(1, 3) = (a(2, 0) * k.s5 - a(2, 2) * k.s2 + a(2, 3) * k.s1) * inv;
    r(2, 0) = (a(1, 0) * k.c4 - a(1, 1) * k.c2 + a(1, 3) * k.c0) * inv;
    r(2, 1) = (-a(0, 0) * k.c4 + a(0, 1) * k.c2 - a(0, 3) * k.c0) * inv;
    r(2, 2) = (a(3, 0) * k.s4 - a(3, 1) * k.s2 + a(3, 3) * k.s0) * inv;
    r(2, 3) = (-a(2, 0) * k.s4 + a(2, 1) * k.s2 - a(2, 3) * k.s0) * inv;
    r(3, 0) = (-a(1, 0) * k.c3 + a(1, 1) * k.c1 - a(1, 2) * k.c0) * inv;
    r(3, 1) = (a(0, 0) * k.c3 - a(0, 1) * k.c1 + a(0, 2) * k.c0) * inv;
    r(3, 2) = (-a(3, 0) * k.s3 + a(3, 1) * k.s1 - a(3, 2) * k.s0) * inv;
    r(3, 3) = (a(2, 0) * k.s3 - a(2, 1) * k.s1 + a(2, 2) * k.s0) * inv;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 v = *this * Vector4(p, 1.0f);
    // With w at 0 there is nothing to divide by, so the point comes back undivided.
    if (v.w == 0.0f) return {v.x, v.y, v.z};
    float iw = 1.0f / v.w;
    return {v.x * iw, v.y * iw, v.z * iw};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            // Column c of the result is a applied to column c of b.
            r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] + a.m[8 + row] * b.m[c * 4 + 2] +
                               a.m[12 + row] * b.m[c * 4 + 3];
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    const float* m = a.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// The tolerance is absolute, per element. From 128 upwards neighbouring floats are further apart
// than 1e-5, so finite elements that large match only when identical.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-5f) return false;
    return true;
}

}  // namespace fps
