/*
 * Checks quaternions as turns: their matrices against the axis rotation of Matrix4f, and their
 * interpolation against turns whose result is known. The slerp calls return 1 when the two ends
 * are practically equal and 0 otherwise. The cosine between the ends chooses between a linear
 * blend and a true slerp.
 */
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The unit quaternion of a turn about a unit axis.
Quat AxisTurn(float x, float y, float z, float degrees) {
    // A quaternion holds half the angle: 90 degrees about z gives z and w of about 0.707 each.
    const float half = degrees * 0.017453292f / 2;
    const float s = std::sin(half);
    return Quat{x * s, y * s, z * s, std::cos(half)};
}

}  // namespace

TEST(Quat, MatrixOfAQuaternionMatchesTheAxisRotation) {
    const struct {
        Vec3f axis;
        float degrees;
    } cases[] = {{{0, 0, 1}, 90}, {{1, 0, 0}, -30}, {{0.6f, 0, 0.8f}, 200}};
    for (const auto& c : cases) {
        Matrix4f fromQuat, fromAxis;
        AxisTurn(c.axis.x, c.axis.y, c.axis.z, c.degrees).ToMatrix4f(fromQuat);
        fromAxis.SetRotationAxisAngle(c.axis, c.degrees);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(fromQuat.m[i], fromAxis.m[i], 1e-5f) << c.degrees << " element " << i;
    }
}

TEST(Quat, NonUnitQuaternionsGivePureRotations) {
    Matrix4f m;
    Quat{0, 0, 0, 2}.ToMatrix4f(m);
    // i % 5 is 0 for elements 0, 5, 10 and 15, the diagonal.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], (i % 5) == 0 ? 1.0f : 0.0f) << i;
    Quat q = AxisTurn(0, 0, 1, 90);
    // The common factor 3 has to cancel, or the matrix would scale as well as turn.
    Quat{q.x * 3, q.y * 3, q.z * 3, q.w * 3}.ToMatrix4f(m);
    EXPECT_NEAR(m.m[1], 1.0f, 1e-6f);
    Quat{0, 0, 0, 0}.ToMatrix4f(m);  // all zero: the identity, no division
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Quat, SlerpCases) {
    const Quat a = AxisTurn(0, 0, 1, 0);
    // The cosine is the four-component dot product, so it belongs to half the turn: 10 degrees
    // gives cos 5, about 0.996, and 120 degrees gives cos 60 = 0.5.
    const struct {
        Quat b;
        float t;
        int result;
        const char* why;
    } cases[] = {
        {a, 0.5f, 1, "equal quaternions"},
        {AxisTurn(0, 0, 1, 10), 0.5f, 1, "cosine above 0.99: linear, practically equal"},
        {Quat{0, 0, std::sqrt(1 - 0.81f), 0.9f}, 0.5f, 0, "cosine 0.9: linear, not equal"},
        {AxisTurn(0, 0, 1, 120), 0.25f, 0, "true slerp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Quat q;
        EXPECT_EQ(q.SetSlerp(a, c.b, c.t), c.result);
    }
}

TEST(Quat, SlerpValues) {
    const Quat a = AxisTurn(0, 0, 1, 0);
    Quat q;
    EXPECT_EQ(q.SetSlerp(a, a, 0.7f), 1);
    EXPECT_EQ(q.w, 1.0f);  // a, untouched

    // Cosine 0.9: the plain component blend, not renormalised.
    const Quat b{0, 0, std::sqrt(1 - 0.81f), 0.9f};
    q.SetSlerp(a, b, 0.5f);
    // w is (1 + 0.9) / 2 = 0.95. The blend's length is about 0.975, so a renormalised result would
    // fail here.
    EXPECT_FLOAT_EQ(q.w, 0.95f);
    EXPECT_FLOAT_EQ(q.z, b.z / 2);

    // 120 degrees apart (cosine 0.5): a quarter of the way is a 30-degree turn.
    q.SetSlerp(a, AxisTurn(0, 0, 1, 120), 0.25f);
    const Quat expected = AxisTurn(0, 0, 1, 30);
    EXPECT_NEAR(q.z, expected.z, 1e-6f);
    EXPECT_NEAR(q.w, expected.w, 1e-6f);
}

TEST(Quat, SlerpTakesTheShorterArc) {
    const Quat a = AxisTurn(0, 0, 1, 0);
    Quat far = AxisTurn(0, 0, 1, 120);
    far = Quat{-far.x, -far.y, -far.z, -far.w};  // the same turn, the long way
    Quat q = a;
    // The dot product is -0.5, so the target's sign must be flipped before blending. Otherwise the
    // path would run 240 degrees the other way round.
    EXPECT_EQ(q.SlerpTowards(far, 0.25f), 0);
    const Quat expected = AxisTurn(0, 0, 1, 30);
    EXPECT_NEAR(q.z, expected.z, 1e-6f);
    EXPECT_NEAR(q.w, expected.w, 1e-6f);
    Quat copy;
    copy.Assign(q);
    EXPECT_EQ(copy.w, q.w);
}
