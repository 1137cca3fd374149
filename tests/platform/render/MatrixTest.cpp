/*
 * Pins down the matrix conventions the renderer depends on: column-major storage, column vectors,
 * +Z as forward and a clip cube from -1 to 1 on each axis. Parameterised cases compare TRS
 * matrices and their inverses with the same transform worked out through quaternions, and single
 * tests cover layout, product order, projections and LookAt. The tests share only the constant
 * case table and a tolerance helper, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>

#include "platform/math/Matrix4x4.h"

namespace fps {
namespace {

// The tolerance is absolute and applies to each component. Failures are reported at these lines,
// so the case name is what identifies the caller.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct TrsCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The tiny scale has a determinant of 0.01 cubed, 1e-6, which inverse() must still invert and not
// take for singular.
const TrsCase kTrsCases[] = {
    {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"translated", {3, -2, 7}, {0, 0, 0}, {1, 1, 1}},
    {"yawed", {0, 1, 0}, {0, 90, 0}, {1, 1, 1}},
    {"all axes", {-4, 2.5f, 9}, {30, 45, 60}, {1, 1, 1}},
    {"non-uniform scale", {1, 2, 3}, {10, -70, 5}, {2, 0.5f, 3}},
    {"tiny scale", {0, 0, 0}, {89, 0, 0}, {0.01f, 0.01f, 0.01f}},
};

void PrintTo(const TrsCase& c, std::ostream* os) { *os << c.name; }

class MatrixTrs : public ::testing::TestWithParam<TrsCase> {};

TEST_P(MatrixTrs, TransformsLikeScaleThenRotateThenTranslate) {
    const TrsCase& c = GetParam();
    Quaternion q = Quaternion::Euler(c.euler);
    Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    const Vector3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -2, 5}};
    for (Vector3 p : probes) {
        // The expected value never touches a matrix. MultiplyPoint also divides by w, but w stays
        // 1 for a TRS, so both must agree; MultiplyVector leaves the translation out.
        ExpectNear(m.MultiplyPoint3x4(p), c.position + q * Vector3::Scale(c.scale, p));
        ExpectNear(m.MultiplyPoint(p), c.position + q * Vector3::Scale(c.scale, p));
        ExpectNear(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p));
    }
}

TEST_P(MatrixTrs, InverseUndoesTheMatrix) {
    const TrsCase& c = GetParam();
    Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    Matrix4x4 inv = m.inverse();
    EXPECT_EQ(m * inv, Matrix4x4::identity);
    EXPECT_EQ(inv * m, Matrix4x4::identity);
    // Looser than the default, since rounding from two transforms and an inversion adds up.
    ExpectNear(inv.MultiplyPoint(m.MultiplyPoint({1.5f, -3, 0.25f})), {1.5f, -3, 0.25f}, 1e-3f);
    // Rotation has determinant 1, so only the scales remain: 2 * 0.5 * 3 = 3 in the non-uniform
    // case.
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatrixTrs, ::testing::ValuesIn(kTrsCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Hyphens are replaced as well as spaces, since gtest allows neither:
                             // "non-uniform scale" becomes "non_uniform_scale". The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Matrix, ColumnMajorLayoutPutsTranslationInElements12To14) {
    Matrix4x4 t = Matrix4x4::Translate({4, 5, 6});
    EXPECT_FLOAT_EQ(t.m[12], 4);
    EXPECT_FLOAT_EQ(t.m[13], 5);
    EXPECT_FLOAT_EQ(t.m[14], 6);
    // Access is by row, then column, so (0, 3) is element 3 * 4 + 0 = 12.
    EXPECT_FLOAT_EQ(t(0, 3), 4);
    EXPECT_EQ(t.GetColumn(3), Vector4(4, 5, 6, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 4));
}

TEST(Matrix, ProductAppliesRightOperandFirst) {
    Matrix4x4 t = Matrix4x4::Translate({10, 0, 0});
    Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));  // +Z turns to +X
    // The point is first turned to (1, 0, 0), then moved to x = 11. In the other order it moves to
    // (10, 0, 1) and is then turned, ending at (1, 0, -10).
    ExpectNear((t * r).MultiplyPoint({0, 0, 1}), {11, 0, 0});
    ExpectNear((r * t).MultiplyPoint({0, 0, 1}), {1, 0, -10});
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
    Matrix4x4 m;
    // Sixteen different values, so any misplaced element is noticed.
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
    Matrix4x4 t = m.transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(t(r, c), m(c, r));
    EXPECT_EQ(t.transpose(), m);
}

// Scaling y by 0 cannot be undone. The result is the zero matrix, which a caller can test for, and
// not infinities or NaN.
TEST(Matrix, SingularMatrixInvertsToZero) {
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.inverse(), Matrix4x4::zero);
}

// A projection's bottom row is not (0, 0, 0, 1), so a shortcut valid only for affine matrices
// would fail here.
TEST(Matrix, GeneralInverseOfAProjection) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    EXPECT_EQ(p * p.inverse(), Matrix4x4::identity);
}

TEST(Matrix, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    const float n = 0.5f, f = 200;
    Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, n, f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, n}).z, -1, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, f}).z, 1, 1e-4f);
    // Depth after the divide is not linear, but it must keep growing with distance for depth
    // testing to work.
    EXPECT_LT(p.MultiplyPoint({0, 0, 10}).z, p.MultiplyPoint({0, 0, 50}).z);
    // 90 degrees vertical: at depth d the top edge is at y = d; aspect 2 doubles x.
    ExpectNear(p.MultiplyPoint({20, 10, 10}), {1, 1, p.MultiplyPoint({0, 0, 10}).z});
    // w is the view depth, positive in front of the camera.
    EXPECT_FLOAT_EQ((p * Vector4(0, 0, 7, 1)).w, 7);
    // Behind the camera w is negative, and dividing by it would mirror the point back into view,
    // so the sign has to survive.
    EXPECT_LT((p * Vector4(0, 0, -7, 1)).w, 0);
}

TEST(Matrix, OrthoMapsTheBoxToTheClipCube) {
    Matrix4x4 o = Matrix4x4::Ortho(-2, 6, -1, 3, -10, 30);
    ExpectNear(o.MultiplyPoint({-2, -1, -10}), {-1, -1, -1});
    ExpectNear(o.MultiplyPoint({6, 3, 30}), {1, 1, 1});
    // The middle of the box, halfway between each pair of limits, lands on the origin.
    ExpectNear(o.MultiplyPoint({2, 1, 10}), {0, 0, 0});
}

// LookAt gives the object's own placement, with the eye as its translation and local +Z turned
// towards the target. A view matrix would be the inverse of this.
TEST(Matrix, LookAtFacesTheTarget) {
    Matrix4x4 m = Matrix4x4::LookAt({1, 2, 3}, {1, 2, 10});
    ExpectNear(m.GetPosition(), {1, 2, 3});
    ExpectNear(m.MultiplyVector(Vector3::forward), Vector3::forward);
    Matrix4x4 side = Matrix4x4::LookAt({0, 0, 0}, {-5, 0, 0});
    ExpectNear(side.MultiplyVector(Vector3::forward), Vector3::left);
    ExpectNear(side.MultiplyVector(Vector3::up), Vector3::up);
}

}  // namespace
}  // namespace fps
