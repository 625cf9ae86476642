/*
 * Pins down the matrix conventions: column-major storage, angles in degrees, the direction of each
 * turn, and products that apply the right factor first. Placements are built from angles and a
 * position, points are sent through them, and the results are compared with values worked by hand.
 * Inverses and relative frames are checked by multiplying back. A tolerance of 0 or an exact
 * comparison marks entries that must come out without rounding.
 */
#include "foundation/math/Matrix4d.h"
#include "foundation/math/Matrix4f.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Matrix4f Identity() {
    Matrix4f m;
    m.SetIdentity();
    return m;
}

void ExpectNear(const Matrix4f& a, const Matrix4f& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// A placement matrix (rotation and translation).
Matrix4f Placement(float azimuth, float tangage, float kren, Vec3f at) {
    // Not set to the identity first: SetLocAngles is relied on to fill the whole matrix, bottom
    // row included.
    Matrix4f m;
    Vec3f angles{azimuth, tangage, kren};
    m.SetLocAngles(&at, &angles);
    return m;
}

Vec3f Transformed(const Matrix4f& m, Vec3f p) {
    Vec3f out;
    m.TransformPoint(p, out);
    return out;
}

void ExpectVec(const Vec3f& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

}  // namespace

TEST(Matrix4f, LayoutIsColumnMajorWithTranslationInTwelveToFourteen) {
    Matrix4f m;
    // Set takes its arguments row by row, while storage runs down the columns: the element index
    // is row + 4 * column. The 2 in row 0, column 1 therefore lands in m[4].
    m.Set(1, 2, 3, 4,
          5, 6, 7, 8,
          9, 10, 11, 12,
          13, 14, 15, 16);
    // Row 0 lands in elements 0, 4, 8, 12.
    const float expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected[i]) << i;

    Matrix4f t = Identity();
    t.SetTranslation(Vec3f{10, 20, 30});
    EXPECT_EQ(t.m[12], 10);
    EXPECT_EQ(t.m[13], 20);
    EXPECT_EQ(t.m[14], 30);
    ExpectVec(Transformed(t, Vec3f{1, 2, 3}), 11, 22, 33);
    Vec3f v;
    // A vector has a direction but no place, so the translation that moved the point above must
    // not touch it.
    t.TransformVector(Vec3f{1, 2, 3}, v);
    ExpectVec(v, 1, 2, 3);
    Vec3f origin;
    t.GetOrigin(origin);
    ExpectVec(origin, 10, 20, 30);
}

// The last case fixes the order of the turns: tangage takes z to -x, then azimuth takes -x to -y.
// With azimuth first, z would end at -x.
TEST(Matrix4f, AngleConventions) {
    // Each row: azimuth, tangage, kren in degrees, and where the x, y and z
    // axes go (the first three columns).
    const struct {
        float a, t, k;
        Vec3f x, y, z;
        const char* why;
    } cases[] = {
        {0, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, "no turn"},
        {90, 0, 0, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, "azimuth turns x towards y"},
        {0, 90, 0, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, "positive tangage lifts the nose to +z"},
        {0, 0, 90, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, "positive kren rolls y down"},
        {90, 90, 0, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, "azimuth applied after tangage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Matrix4f m = Identity();
        m.SetAnglesATK(c.a, c.t, c.k);
        ExpectVec(Vec3f{m.m[0], m.m[1], m.m[2]}, c.x.x, c.x.y, c.x.z);
        ExpectVec(Vec3f{m.m[4], m.m[5], m.m[6]}, c.y.x, c.y.y, c.y.z);
        ExpectVec(Vec3f{m.m[8], m.m[9], m.m[10]}, c.z.x, c.z.y, c.z.z);
    }
}

TEST(Matrix4f, ZeroAnglesGiveExactEntries) {
    Matrix4f m;
    m.SetAnglesATK(0, 0, 0);
    const float expected[11] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Only the nine rotation elements are compared; nothing is claimed here about the rest of the
    // matrix.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(m.m[i], expected[i]) << i;
    m.SetAnglesATK(90, 0, 0);
    // A quarter turn has to give a sine of exactly 1, not merely something close to it.
    EXPECT_EQ(m.m[1], 1.0f);
    m.SetAnglesATK(0, 90, 0);
    EXPECT_EQ(m.m[2], 1.0f);
}

TEST(Matrix4f, TwoAngleFormAgreesWithThreeAngles) {
    Matrix4f a, b;
    a.SetAnglesATK(37, -12, 0);
    b.SetAnglesAT(37, -12);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(a.m[i], b.m[i], 1e-7f) << i;
    // Without kren the y axis stays level, so its z component must be exactly 0.
    EXPECT_EQ(b.m[6], 0.0f);

    // SetOrientation chooses the form by the kren; null is the identity.
    Matrix4f c = Identity();
    Vec3f angles{37, -12, 5};
    c.SetOrientation(&angles);
    a.SetAnglesATK(37, -12, 5);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(c.m[i], a.m[i]) << i;
    c.SetOrientation(nullptr);
    ExpectNear(c, Identity(), 0);
}

TEST(Matrix4f, LocAnglesPlacesAndTurns) {
    Matrix4f m = Placement(90, 0, 0, Vec3f{5, 6, 7});
    // The turn takes (1, 0, 0) to (0, 1, 0), and adding the position gives (5, 7, 7).
    ExpectVec(Transformed(m, Vec3f{1, 0, 0}), 5, 7, 7);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    Matrix4f n;
    // A null position means no move and null angles mean no turn.
    n.SetLocAngles(nullptr, nullptr);
    ExpectNear(n, Identity(), 0);
}

TEST(Matrix4f, AxisRotationIsRightHanded) {
    Matrix4f m;
    m.SetRotationAxisAngle(Vec3f{0, 0, 1}, 90);
    ExpectVec(Transformed(m, Vec3f{1, 0, 0}), 0, 1, 0);
    m.SetRotationAxisAngle(Vec3f{1, 0, 0}, 90);
    ExpectVec(Transformed(m, Vec3f{0, 1, 0}), 0, 0, 1);
    // About the diagonal by 120 degrees: x -> y -> z -> x.
    const float s = 1.0f / std::sqrt(3.0f);
    // The factor s gives the diagonal unit length.
    m.SetRotationAxisAngle(Vec3f{s, s, s}, 120);
    ExpectVec(Transformed(m, Vec3f{1, 0, 0}), 0, 1, 0);
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.m[12], 0.0f);
}

TEST(Matrix4f, ProductAppliesTheRightFactorFirst) {
    Matrix4f turn = Placement(90, 0, 0, Vec3f{0, 0, 0});
    Matrix4f move = Placement(0, 0, 0, Vec3f{10, 0, 0});
    Matrix4f m;
    m.Mul(turn, move);  // move, then turn
    // The origin moves to (10, 0, 0) and the turn carries it to (0, 10, 0). In the other order it
    // would stay at (10, 0, 0).
    ExpectVec(Transformed(m, Vec3f{0, 0, 0}), 0, 10, 0);
    m.MulAffine(move, turn);  // turn, then move
    ExpectVec(Transformed(m, Vec3f{1, 0, 0}), 10, 1, 0);
    Matrix4f out;
    Matrix4f::MulTo(turn, move, out);
    ExpectVec(Transformed(out, Vec3f{0, 0, 0}), 0, 10, 0);
    // The product may be written over a factor.
    m = turn;
    // m is both the left factor and the destination, so the product must not overwrite elements it
    // has yet to read.
    m.Mul(m, move);
    ExpectNear(m, out);
}

TEST(Matrix4f, ScaleOffsetIsSourceTimesTranslateTimesScale) {
    Matrix4f src = Placement(90, 0, 0, Vec3f{1, 2, 3});
    const float scales[3] = {2, 3, 4};
    Vec3f offset{1, 0, 0};
    Matrix4f dst;
    Matrix4f::ApplyScaleOffset(src, dst, scales, &offset);
    // A point p goes to src (offset + S p).
    Vec3f expected = Transformed(src, Vec3f{1 + 2 * 1, 3 * 1, 4 * 1});
    // (1, 1, 1) scales to (2, 3, 4), the offset makes it (3, 3, 4), the turn gives (-3, 3, 4) and
    // the position brings it to (-2, 5, 7).
    Vec3f got = Transformed(dst, Vec3f{1, 1, 1});
    ExpectVec(got, expected.x, expected.y, expected.z);
    Matrix4f same;
    // With null scales and a null offset the result is an exact copy of the source.
    Matrix4f::ApplyScaleOffset(src, same, nullptr, nullptr);
    ExpectNear(same, src, 0);
}

TEST(Matrix4f, MulScalar) {
    Matrix4f m = Placement(30, 10, 5, Vec3f{1, 2, 3});
    Matrix4f k = m;
    k.MulScalar(1.0f);
    ExpectNear(k, m, 0);
    k.MulScalar(2.0f);
    // The factor reaches all sixteen elements, bottom row included, so m15 becomes 2. This is not
    // the same as scaling the space.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(k.m[i], m.m[i] * 2.0f);
}

TEST(Matrix4f, InversesUndoThePlacement) {
    const Matrix4f placements[] = {
        Placement(0, 0, 0, Vec3f{0, 0, 0}),
        Placement(30, 20, 10, Vec3f{100, -50, 7}),
        Placement(-170, 89, -45, Vec3f{0.5f, 2, -3}),
    };
    for (const Matrix4f& m : placements) {
        // Three routes to the inverse: the affine form, the cofactor form in place, and
        // Gauss-Jordan into a second matrix. The affine result is proved against the identity, and
        // the other two are then compared with it.
        Matrix4f affine, cofactor = m, gauss, product;
        affine.InvertAffine(m);
        EXPECT_EQ(cofactor.Invert(), 1);
        EXPECT_EQ(m.InvertTo(gauss), 1);
        product.Mul(m, affine);
        ExpectNear(product, Identity(), 1e-4f);
        ExpectNear(cofactor, affine, 1e-4f);
        ExpectNear(gauss, affine, 1e-4f);
        // Turning and moving keep volumes, so the determinant of a placement is 1.
        EXPECT_NEAR(m.Determinant(), 1.0f, 1e-5f);
    }
}

// A expressed in B's frame: B x RelativeTo(A, B) gives A back, and a point
// A puts at p lies at B^-1 p in B's frame.
TEST(Matrix4f, RelativeToExpressesAInBsFrame) {
    const Matrix4f A = Placement(10, -20, 30, Vec3f{5, 6, 7});
    const Matrix4f frames[] = {
        Identity(),
        Placement(90, 0, 0, Vec3f{1, 0, 0}),
        Placement(30, 20, 10, Vec3f{100, -50, 7}),
    };
    for (const Matrix4f& B : frames) {
        Matrix4f r, back;
        r.RelativeTo(A, B);
        back.Mul(B, r);
        ExpectNear(back, A, 1e-4f);
    }
    Matrix4f r;
    // Taking B's position from (1, 2, 3) leaves (0, 2, 3), and undoing the quarter turn takes y
    // back to x.
    r.RelativeTo(Placement(0, 0, 0, Vec3f{1, 2, 3}), Placement(90, 0, 0, Vec3f{1, 0, 0}));
    // B turns x onto y about (1, 0, 0): the point (1, 2, 3) lies at (2, 0, 3)
    // in its frame.
    ExpectVec(Transformed(r, Vec3f{0, 0, 0}), 2, 0, 3);
}

TEST(Matrix4f, GeneralInverse) {
    Matrix4f m;
    // The bottom row is not 0, 0, 0, 1, so only the two general inverses are tried. The
    // determinant is -4, well away from zero.
    m.Set(2, 0, 1, 3,
          1, 3, 0, -1,
          0, 1, 4, 2,
          1, 0, 0, 1);
    Matrix4f inverse = m, gauss, product;
    ASSERT_EQ(inverse.Invert(), 1);
    ASSERT_EQ(m.InvertTo(gauss), 1);
    product.Mul(m, inverse);
    ExpectNear(product, Identity(), 1e-5f);
    ExpectNear(gauss, inverse, 1e-5f);
    Matrix4f t;
    m.Transposed(t);
    EXPECT_NEAR(t.Determinant(), m.Determinant(), 1e-4f);
    EXPECT_EQ(t.m[1], m.m[4]);
}

TEST(Matrix4f, NearlySingularInvertLeavesTheMatrix) {
    Matrix4f m = Identity();
    m.m[0] = 1e-8f;  // determinant 1e-8
    const Matrix4f before = m;
    // Invert refuses a determinant this close to 0, returning 0, although an inverse exists:
    // InvertTo finds it below, with 1e8 in element 0.
    EXPECT_EQ(m.Invert(), 0);
    ExpectNear(m, before, 0);
    // Gauss-Jordan fails only on a pivot of exactly 0.
    Matrix4f out = Identity();
    EXPECT_EQ(before.InvertTo(out), 1);
    EXPECT_NEAR(out.m[0], 1e8f, 1e2f);
    Matrix4f singular = Identity();
    singular.m[5] = 0;
    out = Identity();
    EXPECT_EQ(singular.InvertTo(out), 0);
    // On failure the output keeps what it held before, so the return value is the only sign that
    // no inverse was written.
    ExpectNear(out, Identity(), 0);
}

TEST(Matrix4f, UnitDeterminantKeepsTheAdjugate) {
    // Two shears with determinant 1, so no division is needed and the inverse merely negates the 2
    // and the 3. They sit in m[4] (row 0, column 1) and m[14] (row 2, column 3).
    Matrix4f m;
    m.Set(1, 2, 0, 0,
          0, 1, 0, 0,
          0, 0, 1, 3,
          0, 0, 0, 1);
    ASSERT_EQ(m.Determinant(), 1.0f);
    ASSERT_EQ(m.Invert(), 1);
    EXPECT_EQ(m.m[4], -2.0f);
    EXPECT_EQ(m.m[14], -3.0f);
}

TEST(Matrix4f, PlaneProjection) {
    // Ground plane z = 0 (normal up, distance 0), light straight down.
    Matrix4f m;
    ASSERT_EQ(m.SetPlaneProjection(Vec3f{0, 0, 1}, 0, Vec3f{0, 0, -1}), 1);
    ExpectVec(Transformed(m, Vec3f{3, 4, 5}), 3, 4, 0);
    // Slanted light onto the plane z = 2 (normal . p - 2 = 0).
    ASSERT_EQ(m.SetPlaneProjection(Vec3f{0, 0, 1}, -2, Vec3f{1, 0, -1}), 1);
    // From z = 5 down to z = 2 takes three steps of (1, 0, -1), which move x from 0 to 3.
    ExpectVec(Transformed(m, Vec3f{0, 0, 5}), 3, 0, 2);
    EXPECT_EQ(m.m[15], 1.0f);
    // Parallel to the plane, or pointing away from it: nothing written.
    Matrix4f untouched = Identity();
    // The dot product of normal and light is 0 here and 1 in the next call. The light has to run
    // against the normal, giving a negative product, as in the two calls above.
    EXPECT_EQ(untouched.SetPlaneProjection(Vec3f{0, 0, 1}, 0, Vec3f{1, 0, 0}), 0);
    EXPECT_EQ(untouched.SetPlaneProjection(Vec3f{0, 0, 1}, 0, Vec3f{0, 0, 1}), 0);
    ExpectNear(untouched, Identity(), 0);
}

TEST(Matrix4f, DoubleMatricesShareTheLayout) {
    Matrix4f f = Placement(30, 20, 10, Vec3f{100, -50, 7});
    Matrix4d d;
    d.FromMatrix4f(f);
    Vec3d p{1, 2, 3}, q;
    d.TransformPoint(p, q);
    Vec3f expected = Transformed(f, Vec3f{1, 2, 3});
    EXPECT_NEAR(q.x, expected.x, 1e-4);
    EXPECT_NEAR(q.y, expected.y, 1e-4);
    EXPECT_NEAR(q.z, expected.z, 1e-4);
    Matrix4d twice;
    twice.Mul(d, d);
    Matrix4f ff;
    ff.Mul(f, f);
    Matrix4f back;
    back.FromMatrix4d(twice);
    // The tolerance is wider because translations of this size leave a float fewer digits after
    // the point.
    ExpectNear(back, ff, 1e-3f);
    Matrix4d copy;
    copy.Copy(d);
    Vec3d v;
    // A zero vector has to stay exactly zero; the translation would show at once if it were added.
    copy.TransformVector(Vec3d{0, 0, 0}, v);
    EXPECT_EQ(v.LengthSq(), 0.0);
}

TEST(Matrix4f, GLBufferIsACopy) {
    Matrix4f m = Placement(10, 0, 0, Vec3f{1, 2, 3});
    const float* gl = m.GLBuffer();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gl[i], m.m[i]);
    // The buffer is separate from the matrix's own storage.
    EXPECT_NE(gl, m.m);
}

TEST(Matrix4f, ClassifyByTransformKind) {
    Matrix4f identity;
    identity.SetIdentity();
    Matrix4f moved = identity;
    moved.SetTranslation(Vec3f{0, 0, 5});
    Matrix4f turned = Placement(90, 0, 0, Vec3f{0, 0, 0});
    Matrix4f scaled = identity;
    scaled.m[10] = 2.0f;
    Matrix4f projective = identity;
    projective.m[15] = 2.0f;
    Matrix4f perspective = identity;
    // Element 11 is row 3, column 2, where a perspective matrix takes w from z.
    perspective.m[11] = -1.0f;
    Matrix4f tiny = identity;
    tiny.m[12] = 1e-31f;  // below the threshold: still the identity
    // In these cases kind 1 is the identity, 2 a turn or scale, 3 a translation alone and 4 a
    // general matrix.
    struct Case {
        const Matrix4f* m;
        int affine;
        int kind;
        const char* why;
    } cases[] = {
        {&identity, 1, 1, "identity"},
        {&identity, 0, 4, "affine 0 forces general"},
        {&moved, 1, 3, "translation"},
        {&turned, 1, 2, "rotation about z"},
        {&scaled, 1, 2, "scale only"},
        {&projective, 1, 4, "m15 = 2"},
        {&perspective, 1, 4, "bottom row used"},
        {&tiny, 1, 1, "differences below 1e-30"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.m->Classify(c.affine), c.kind) << c.why;
}
