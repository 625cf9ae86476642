/*
 * Checks a stretch of a ray against an oriented box, and a segment against a triangle, using
 * tables of cases worked by hand. The box is a placement matrix plus two corners in its own frame,
 * so the same corners serve for turned and moved boxes. Each case carries its reason, which is
 * shown when the case fails.
 */
#include "foundation/math/Intersections.h"

#include <gtest/gtest.h>

namespace {

// The azimuth is in degrees and turns the box about z.
Matrix4f Box(float azimuth, Vec3f centre) {
    Matrix4f m;
    Vec3f angles{azimuth, 0, 0};
    m.SetLocAngles(&centre, &angles);
    return m;
}

}  // namespace

TEST(RayBoxOverlap, Cases) {
    const Vec3f lo{-1, -1, -1}, hi{1, 1, 1};
    // t0 and t1 limit the ray, counted in lengths of direction. From x = -5 along +x the unit box
    // spans t = 4 to 6, so [0, 3] and [7, 9] miss.
    const struct {
        Matrix4f box;
        Vec3f origin, direction;
        float t0, t1;
        int result;
        const char* why;
    } cases[] = {
        {Box(0, {0, 0, 0}), {-5, 0, 0}, {1, 0, 0}, 0, 10, 1, "through the middle"},
        {Box(0, {0, 0, 0}), {-5, 0, 0}, {1, 0, 0}, 0, 3, 0, "stops before the box"},
        {Box(0, {0, 0, 0}), {-5, 0, 0}, {1, 0, 0}, 4, 6, 1, "interval inside the box"},
        {Box(0, {0, 0, 0}), {-5, 0, 0}, {1, 0, 0}, 7, 9, 0, "interval beyond the box"},
        {Box(0, {0, 0, 0}), {-5, 3, 0}, {1, 0, 0}, 0, 10, 1,
         "parallel to the y slab and outside it: that axis does not restrict"},
        {Box(0, {0, 0, 0}), {-5, 0, 0}, {1, 0.5f, 0}, 0, 10, 0, "passes beside"},
        {Box(0, {0, 0, 0}), {5, 0, 0}, {-1, 0, 0}, 0, 10, 1, "from the other side"},
        {Box(45, {10, 0, 0}), {10, -5, 0.5f}, {0, 1, 0}, 0, 10, 1, "turned box, moved"},
        {Box(45, {10, 0, 0}), {11.5f, -5, 0}, {0, 1, 0}, 0, 10, 0, "beside the turned box's corner (1.414 out)"},
        {Box(45, {10, 0, 0}), {11.3f, -5, 0}, {0, 1, 0}, 0, 10, 1, "just inside the corner's reach"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RayBoxOverlap(c.origin, c.direction, c.t0, c.t1, c.box, lo, hi), c.result) << c.why;
    }
}

TEST(RayBoxOverlap, ExtentsNeedNotBeSymmetric) {
    Matrix4f box;
    box.SetIdentity();
    const Vec3f lo{0, 0, 0}, hi{2, 1, 1};
    // Along x from x = -5: inside for t in [5, 7].
    const Vec3f origin{-5, 0.5f, 0.5f}, along{1, 0, 0};
    // A hit, because x reaches up to 2. The next interval ends before the face at x = 0; a box
    // centred on its own origin would already cover it.
    EXPECT_EQ(RayBoxOverlap(origin, along, 6.5f, 6.9f, box, lo, hi), 1);
    EXPECT_EQ(RayBoxOverlap(origin, along, 4.0f, 4.9f, box, lo, hi), 0);
}

TEST(IntersectSegmentTriangle, Cases) {
    const Vec3f triangle[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    // The triangle lies in the plane z = 0 and its long edge is x + y = 4, so (2, 2) is on the
    // edge and counts, while (3, 3) is outside.
    const struct {
        Vec3f p0, p1;
        int result;
        Vec3f point;
        const char* why;
    } cases[] = {
        {{1, 1, 5}, {1, 1, -5}, 1, {1, 1, 0}, "straight through"},
        {{1, 1, 5}, {1, 1, 0}, 1, {1, 1, 0}, "ends exactly on the plane (t = 1)"},
        {{1, 1, 0}, {1, 1, 5}, 1, {1, 1, 0}, "starts on the plane (t = 0)"},
        {{1, 1, 5}, {1, 1, 1}, 0, {}, "stops above the plane"},
        {{3, 3, 5}, {3, 3, -5}, 0, {}, "meets the plane outside the triangle"},
        {{-1, 1, 5}, {-1, 1, -5}, 0, {}, "outside across the first edge"},
        {{2, 2, 5}, {2, 2, -5}, 1, {2, 2, 0}, "on the long edge"},
        {{0, 0, 5}, {0, 0, -5}, 1, {0, 0, 0}, "through a corner"},
        {{1, 1, 1}, {5, 1, 1}, 0, {}, "parallel to the plane"},
        {{0.5f, 0.5f, 0.0001f}, {1.5f, 0.5f, -0.0001f}, 0, {}, "nearly parallel (within 1e-6): taken as parallel though it crosses"},
        {{-1, 1, 1}, {3, 1, -1}, 1, {1, 1, 0}, "slanted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Vec3f segment[2] = {c.p0, c.p1};
        // A value that no case expects, so that a miss can be seen to leave the point alone.
        Vec3f point{-99, -99, -99};
        ASSERT_EQ(IntersectSegmentTriangle(segment, triangle, point), c.result);
        if (c.result) {
            EXPECT_NEAR(point.x, c.point.x, 1e-5f);
            EXPECT_NEAR(point.y, c.point.y, 1e-5f);
            EXPECT_NEAR(point.z, c.point.z, 1e-5f);
        } else {
            EXPECT_EQ(point.x, -99);  // nothing written
        }
    }
}
