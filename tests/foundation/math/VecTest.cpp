/*
 * Checks the vector types on small whole numbers whose results can be worked out by hand, mostly
 * with exact comparison. The normalising cases also switch FrameSseEnabled and the forced
 * processor word, which are global, so they set them back before they end.
 */
#include "foundation/math/MathConstants.h"
#include "foundation/math/Vec3d.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"
#include "foundation/sys/CpuFeatures.h"

#include "platform/Qmx.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Vec3f, Arithmetic) {
    Vec3f a{1, 2, 3}, b{4, 5, 6}, r;
    r.SetSum(a, b);
    EXPECT_EQ(r.z, 9);
    r.SetDiff(a, b);
    EXPECT_EQ(r.x, -3);
    r.SetCross(kUnitX, kUnitY);
    EXPECT_EQ(r.z, 1);
    r.Lerp(a, b, 0.5f);
    EXPECT_EQ(r.y, 3.5f);
    // The factor applies to the first vector: x is 1 * 2 + 4 = 6. ScaleAdd below does the same
    // with r itself, z being 3 * 3 + 6 = 15.
    r.SetScaleAdd(a, 2, b);
    EXPECT_EQ(r.x, 6);
    r = a;
    r.ScaleAdd(3, b);
    EXPECT_EQ(r.z, 15);
    a.Scale(2, r);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(a.Dot(b), 32);
    EXPECT_EQ(a.DistanceSq(b), 27);
    r.Set(a);
    r.Negate();
    EXPECT_EQ(r.x, -1);
    // A quarter turn takes (1, 2) to (-2, 1); a itself is left alone.
    a.RotateZ(r, kHalfPi);
    EXPECT_NEAR(r.x, -2, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    EXPECT_EQ(r.z, 3);
    r.FromVec3d(Vec3d{1.5, 2.5, 3.5});
    EXPECT_EQ(r.y, 2.5f);
}

TEST(Vec3f, NormalizeInAndOutOfTheFrame) {
    // Outside a frame the length is taken in extended precision; inside one,
    // on a processor with SSE, with the SSE square root: the same vector.
    for (int frame : {0, 1}) {
        FrameSseEnabled = frame;
        Vec3f v{3, 0, 4};
        v.Normalize();
        EXPECT_FLOAT_EQ(v.x, 0.6f);
        EXPECT_FLOAT_EQ(v.z, 0.8f);
        Vec3f zero{0, 0, 0};
        EXPECT_EQ(zero.NormalizeSafe(), 0);
        EXPECT_EQ(zero.x, 0.0f);
        Vec3f w{0, -2, 0};
        EXPECT_EQ(w.NormalizeSafe(), 1);
        EXPECT_EQ(w.y, -1.0f);
    }
    FrameSseEnabled = 0;
}

TEST(Vec3f, NormalizeGetLengthLeavesShortVectorsAlone) {
    Vec3f v{0, 3, 4};
    EXPECT_FLOAT_EQ(v.NormalizeGetLength(), 5.0f);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    Vec3f tiny{0.0005f, 0.0005f, 0.0f};  // length 0.0007
    EXPECT_EQ(tiny.NormalizeGetLength(), 0.0f);
    EXPECT_EQ(tiny.x, 0.0005f);
}

TEST(Vec3f, NormalizeWithoutSseInAFrame) {
    // The frame flag is on, but the forced word carries bit 5 alone, so the flag by itself must
    // not select the SSE square root.
    QMX_ForceCpu(1, 1u << 5, 0);
    InitCpuFeatures();
    FrameSseEnabled = 1;
    Vec3f v{1, 1, 1};
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 1.0f / std::sqrt(3.0f));
    FrameSseEnabled = 0;
    QMX_ForceCpu(0, 0, 0);
    InitCpuFeatures();
}

TEST(Vec3d, Measures) {
    Vec3d a{1, 2, 2}, b{0, 0, 0}, r;
    EXPECT_EQ(a.LengthSq(), 9);
    EXPECT_EQ(a.Distance(b), 3);
    a.Sub(Vec3d{1, 1, 1}, r);
    EXPECT_EQ(r.Dot(r), 2);
    r.SetScaleAdd(a, 2, a);
    EXPECT_EQ(r.z, 6);
}

TEST(Vec4f, PlaneAndNormalize) {
    Vec4f plane;
    plane.Set(0, 0, 2, -4);
    EXPECT_EQ(plane.Dot3(Vec3f{1, 1, 3}), 6);  // without d
    // The length covers all four components, sqrt(4 + 16), so the normal part does not come out
    // with length 1.
    plane.Normalize();
    EXPECT_NEAR(plane.z, 2 / std::sqrt(20.0f), 1e-6f);
    EXPECT_NEAR(plane.w, -4 / std::sqrt(20.0f), 1e-6f);
}
