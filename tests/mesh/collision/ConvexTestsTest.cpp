// The tests of one collision part against points, spheres, planes,
// segments, quadrilaterals, boxes and other parts.
#include "mesh/collision/CollisBoxPart.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/collision/CollisShapes.h"
#include "mesh/collision/ConvexIntersect.h"

#include "MeshTestData.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace meshtest;

namespace {

const Vec3f kZ{0, 0, 1};

class ConvexTests : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        cubeMesh = LoadBlock(BlockSections(0, 1, PartSections(0, 0, {Box(1, 1, 1)})), 0, "cube.msh");
        wedgeMesh = LoadBlock(BlockSections(0, 1, PartSections(0, 0, {Wedge()})), 0, "wedge.msh");
        tetraMesh = LoadBlock(BlockSections(0, 1, PartSections(0, 0, {Tetrahedron()})), 0, "tetra.msh");
        identity.SetIdentity();
    }
    const CollisPart& Cube() const { return cubeMesh->parts[0]; }
    const CollisPart& WedgePart() const { return wedgeMesh->parts[0]; }
    const CollisPart& Tetra() const { return tetraMesh->parts[0]; }

    std::unique_ptr<CollisMesh> cubeMesh, wedgeMesh, tetraMesh;
    Matrix4f identity;
};

TEST_F(ConvexTests, Points) {
    const Matrix4f turned = Placement(45, 10, 0, 0);
    const float s = std::sqrt(2.0f);
    struct Case {
        const char* why;
        const Matrix4f* placement;
        Vec3f point;
        int hit;
    } cases[] = {
        {"centre", &identity, {0, 0, 0}, 1},
        {"on a face plane", &identity, {1, 0.3f, -0.2f}, 1},
        {"on a corner", &identity, {1, 1, 1}, 1},
        {"0.001 outside a face", &identity, {1.001f, 0, 0}, 0},
        {"far away", &identity, {0, 0, 9}, 0},
        {"turned: the corner now on the x axis", &turned, {10 + s - 0.01f, 0, 0}, 1},
        {"turned: beyond that corner", &turned, {10 + s + 0.01f, 0, 0}, 0},
        {"turned: where a face was", &turned, {10.99f, 0.99f, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Cube().TestPoint(0, *c.placement, c.point), c.hit) << c.why;
}

TEST_F(ConvexTests, Spheres) {
    struct Case {
        const char* why;
        Vec3f centre;
        float radius;
        int hit;
    } cases[] = {
        // About 0.57 from the cube's edge, yet every face plane is within 0.5.
        {"beside an edge: taken as touching", {1.4f, 1.4f, 0}, 0.5f, 1},
        {"0.6 from a face", {1.6f, 0, 0}, 0.5f, 0},
        {"touching a face", {1.5f, 0, 0}, 0.5f, 1},
        {"inside", {0.2f, 0, 0}, 0.1f, 1},
        {"past the bounding sphere", {3.5f, 0, 0}, 0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Cube().TestSphere(0, identity, c.centre, c.radius), c.hit) << c.why;
}

TEST_F(ConvexTests, PlaneDepths) {
    const Matrix4f turned = Placement(45, 0, 0, 0);
    struct Case {
        const char* why;
        const Matrix4f* placement;
        Vec4f plane;
        float depth;
    } cases[] = {
        {"touching the lowest vertices", &identity, {0, 0, 1, 1}, 0.0f},
        {"cutting at z = 0.5", &identity, {0, 0, 1, -0.5f}, 1.5f},
        {"below the part, within its sphere", &identity, {0, 0, 1, 1.5f}, -1.0f},
        {"far below", &identity, {0, 0, 1, 3}, -1.0f},
        {"turned cube against x = 1", &turned, {1, 0, 0, -1}, 1.0f + std::sqrt(2.0f)},
        {"upside-down plane", &identity, {0, 0, -1, 0}, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Cube().PlaneDepth(0, *c.placement, c.plane), c.depth, 1e-5) << c.why;
}

TEST_F(ConvexTests, SegmentEntries) {
    struct Case {
        const char* why;
        const CollisPart* part;
        Vec3f start, end;
        float t;
        int kind;
    } cases[] = {
        {"through along x", &Cube(), {-3, 0, 0}, {3, 0, 0}, 1.0f / 3, kSegmentEnter},
        {"ending inside", &Cube(), {-3, 0, 0}, {0, 0, 0}, 2.0f / 3, kSegmentEnter},
        {"through a face's diagonal", &Cube(), {-3, 0.2f, 0.2f}, {3, 0.2f, 0.2f}, 1.0f / 3, kSegmentEnter},
        {"starting inside", &Cube(), {0, 0, 0}, {3, 0, 0}, 0.0f, kSegmentInside},
        {"wholly outside one face", &Cube(), {-3, 1.5f, 0}, {3, 1.5f, 0}, -1.0f, -1},
        {"passing beside", &Cube(), {-3, 1.2f, -3}, {3, 1.2f, 3}, -1.0f, -1},
        {"onto the wedge's slope", &WedgePart(), {1, 0, 3}, {1, 0, -1}, 0.625f, kSegmentEnter},
        {"from below the wedge", &WedgePart(), {1, 0, -1}, {1, 0, 3}, 0.25f, kSegmentEnter},
        {"beside the sphere", &Cube(), {-3, 5, 0}, {3, 5, 0}, -1.0f, -1},
    };
    for (const Case& c : cases) {
        int kind = -1;
        EXPECT_NEAR(c.part->SegmentHit(0, identity, c.start, c.end, kind), c.t, 1e-6) << c.why;
        EXPECT_EQ(kind, c.kind) << c.why;
    }
    // Placed: the cube turned and moved, entered through its rotated face.
    int kind = -1;
    const Matrix4f turned = Placement(90, 5, 0, 0);
    EXPECT_NEAR(Cube().SegmentHit(0, turned, Vec3f{5, -4, 0}, Vec3f{5, 4, 0}, kind), 3.0f / 8, 1e-6);
}

TEST_F(ConvexTests, SegmentClips) {
    float t[2];
    int kinds[2];
    Vec3f n[2];
    ASSERT_EQ(Cube().SegmentClip(0, identity, Vec3f{-3, 0, 0}, Vec3f{3, 0, 0}, t, kinds, n), 1);
    EXPECT_NEAR(t[0], 1.0f / 3, 1e-6);
    EXPECT_NEAR(t[1], 2.0f / 3, 1e-6);
    EXPECT_EQ(kinds[0], kSegmentEnter);
    EXPECT_EQ(kinds[1], kSegmentExit);
    EXPECT_FLOAT_EQ(n[0].x, -1.0f);
    EXPECT_FLOAT_EQ(n[1].x, 1.0f);

    // Both ends inside.
    ASSERT_EQ(Cube().SegmentClip(0, identity, Vec3f{-0.5f, 0, 0}, Vec3f{0.5f, 0.2f, 0}, t, kinds, n), 1);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[1], 1.0f);
    EXPECT_EQ(kinds[0], kSegmentInside);
    EXPECT_EQ(kinds[1], kSegmentInside);

    EXPECT_EQ(Cube().SegmentClip(0, identity, Vec3f{-3, 2, 0}, Vec3f{3, 2, 0}, t, kinds, n), 0);

    // Normals stay in the part's frame: turned by 90 degrees the world x
    // axis runs along the part's -y.
    const Matrix4f turned = Placement(90, 0, 0, 0);
    ASSERT_EQ(Cube().SegmentClip(0, turned, Vec3f{-4, 0, 0}, Vec3f{4, 0, 0}, t, kinds, n), 1);
    EXPECT_NEAR(t[0], 3.0f / 8, 1e-6);
    EXPECT_NEAR(n[0].y, 1.0f, 1e-6);
    EXPECT_NEAR(n[1].y, -1.0f, 1e-6);
}

TEST_F(ConvexTests, SegmentNearSphere) {
    const Vec3f c{0, 0, 0};
    EXPECT_EQ(SegmentNearSphere(Vec3f{0.5f, 0, 0}, Vec3f{9, 9, 9}, c, 1), 1);   // starts inside
    EXPECT_EQ(SegmentNearSphere(Vec3f{2, 0, 0}, Vec3f{4, 0, 0}, c, 1), 0);      // moving away
    EXPECT_EQ(SegmentNearSphere(Vec3f{-2, 0.9f, 0}, Vec3f{2, 0.9f, 0}, c, 1), 1);
    EXPECT_EQ(SegmentNearSphere(Vec3f{-2, 1.1f, 0}, Vec3f{2, 1.1f, 0}, c, 1), 0);
    EXPECT_EQ(SegmentNearSphere(Vec3f{-3, 0, 0}, Vec3f{-1, 0, 0}, c, 1), 1);    // ends on it
    EXPECT_EQ(SegmentNearSphere(Vec3f{-3, 0, 0}, Vec3f{-1.1f, 0, 0}, c, 1), 0); // stops short
}

TEST_F(ConvexTests, QuadFramesAndTheirWarnings) {
    const Vec3f square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    Vec4f plane, sides[4];
    ASSERT_EQ(QuadFrame(square, plane, sides), 1);
    EXPECT_FLOAT_EQ(plane.z, 1.0f);  // (p2 - p1) x (p0 - p1)
    EXPECT_FLOAT_EQ(plane.w, 0.0f);
    // Side normals point away from the inside.
    EXPECT_LT(PlaneValue(sides[0], Vec3f{0, 0, 0}), 0.0f);
    EXPECT_GT(PlaneValue(sides[0], Vec3f{0, -2, 0}), 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(PlaneValue(sides[i], Vec3f{0, 0, 0}), -1.0f) << i;

    EXPECT_EQ(QuadNearSphere(plane, sides, Vec3f{0, 0, 0.5f}, 1), 1);
    EXPECT_EQ(QuadNearSphere(plane, sides, Vec3f{0, 0, 1}, 1), 0);   // on the plane's reach
    EXPECT_EQ(QuadNearSphere(plane, sides, Vec3f{1.9f, 0, 0}, 1), 1);
    EXPECT_EQ(QuadNearSphere(plane, sides, Vec3f{2, 0, 0}, 1), 0);

    const Vec3f line[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    auto outcome = CaptureRaised([&] { EXPECT_EQ(QuadFrame(line, plane, sides), 0); });
    EXPECT_EQ(outcome.printed, "WARNING: quad coll: normal\n");
    const Vec3f closed[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}};
    outcome = CaptureRaised([&] { EXPECT_EQ(QuadFrame(closed, plane, sides), 0); });
    EXPECT_EQ(outcome.printed, "WARNING: quad coll: side 3\n");
}

TEST_F(ConvexTests, Quads) {
    auto test = [&](std::initializer_list<Vec3f> corners) {
        Vec3f p[4];
        int i = 0;
        for (const Vec3f& c : corners) p[i++] = c;
        Vec4f plane, sides[4];
        if (!QuadFrame(p, plane, sides)) return -2;
        return Cube().TestQuad(0, identity, p, plane, sides);
    };
    // Smaller than the cross-section and inside: a hit through its first corner.
    EXPECT_EQ(test({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}), 0);
    // Larger than the cube: the side faces cut it.
    EXPECT_EQ(test({{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}}), 0);
    // Cutting only a corner of the cube.
    EXPECT_EQ(test({{3, 0.5f, 0.5f}, {3, 3, 0.5f}, {0.5f, 3, 0.5f}, {0.5f, 0.5f, 0.5f}}), 0);
    // Beside the cube, within its bounding sphere: the cuts lie outside.
    EXPECT_EQ(test({{1.2f, -1, 0}, {3, -1, 0}, {3, 1, 0}, {1.2f, 1, 0}}), -1);
    // In a plane above the cube, within the sphere: no face crosses it.
    EXPECT_EQ(test({{-1, -1, 1.5f}, {1, -1, 1.5f}, {1, 1, 1.5f}, {-1, 1, 1.5f}}), -1);
    // Beyond the sphere.
    EXPECT_EQ(test({{-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}}), -1);

    // A quadrilateral whose last side has no length, met by a face: the
    // part test warns for its own side planes.
    const Vec3f closed[4] = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, -3, 0}};
    const auto outcome = CaptureRaised([&] { EXPECT_EQ(Cube().QuadHit(0, identity, closed), -1); });
    EXPECT_EQ(outcome.printed, "WARNING: quad p coll: side 3\n");
}

TEST_F(ConvexTests, BoxesAndTheSharedBoxPart) {
    CollisBox box;
    // Below the cube: z from -3 up to the upper height.
    box.Set(Vec3f{0, 0, -3}, 0.5f, 0, 1.5f);
    EXPECT_EQ(Cube().TestBox(0, identity, box), 0);
    // Only the upper height changes: the shared part must follow.
    box.Set(Vec3f{0, 0, -3}, 0.5f, 0, 2.5f);
    EXPECT_EQ(Cube().TestBox(0, identity, box), 1);
    EXPECT_FLOAT_EQ(CollisBoxPart(0.5f, 0, 2.5f).vertices[0][0].z, 2.5f);
    box.Set(Vec3f{0, 0, -3}, 0.5f, 0, 1.5f);
    EXPECT_EQ(Cube().TestBox(0, identity, box), 0);
    // Beside the part's bounding sphere on one axis.
    box.Set(Vec3f{5, 0, 0}, 1, -1, 1);
    EXPECT_EQ(Cube().TestBox(0, identity, box), 0);
    // A box around a corner of the cube.
    box.Set(Vec3f{1.2f, 1.2f, 0.8f}, 0.5f, 0, 1);
    EXPECT_EQ(Cube().TestBox(0, identity, box), 1);
    EXPECT_FLOAT_EQ(box.min.x, 0.7f);
    EXPECT_FLOAT_EQ(box.max.z, 1.8f);
    const CollisPart& shared = CollisBoxPart(0.5f, 0, 1);
    EXPECT_EQ(shared.VertexCount(), 8);
    EXPECT_EQ(shared.ranges[3].first, 21);
    EXPECT_EQ(shared.neighbours[21], 0);
    EXPECT_FLOAT_EQ(shared.vertices[0][2].x, -0.5f);
    EXPECT_FLOAT_EQ(shared.vertices[0][7].z, 0.0f);
}

TEST_F(ConvexTests, CubesTurnedAndTouching) {
    // A unit cube at the origin and one turned 45 degrees about z.
    auto small = LoadBlock(BlockSections(0, 1, PartSections(0, 0, {Box(0.5f, 0.5f, 0.5f)})), 0, "unit.msh");
    const CollisPart& unit = small->parts[0];
    const Vec4f* v = unit.vertices[0].data;
    EXPECT_EQ(ConvexIntersect(unit, v, identity, unit, v, Placement(45, 1.25f, 0.1f, 0.05f)), 0);
    EXPECT_EQ(ConvexIntersect(unit, v, identity, unit, v, Placement(45, 1.15f, 0.1f, 0.05f)), 1);
    // Faces exactly touching are separate; overlapping, or the same place, intersect.
    EXPECT_EQ(ConvexIntersect(unit, v, identity, unit, v, Placement(0, 1, 0, 0)), 0);
    EXPECT_EQ(ConvexIntersect(unit, v, identity, unit, v, Placement(0, 0.99f, 0.3f, 0)), 1);
    EXPECT_EQ(ConvexIntersect(unit, v, identity, unit, v, identity), 1);
    // TestPart: the sphere rejections, then the search.
    Vec3f centre;
    unit.WorldCentre(0, identity, centre);
    EXPECT_EQ(unit.TestPart(0, Placement(45, 1.15f, 0.1f, 0.05f), unit, 0, identity, centre, unit.bounds[0].centreRadius), 1);
    EXPECT_EQ(unit.TestPart(0, Placement(0, 3, 0, 0), unit, 0, identity, centre, unit.bounds[0].centreRadius), 0);
    EXPECT_EQ(Tetra().TestPart(0, Placement(0, 0.2f, 0.2f, 0.2f), unit, 0, identity, centre, 0.0f), 0);
}

// Exact test of two boxes (half sizes a and b, placed): no separating axis
// among the 15 of the box pair. The margin tells how clear the answer is.
bool BoxesMeet(const Vec3f& a, const Matrix4f& ma, const Vec3f& b, const Matrix4f& mb, float& margin) {
    Vec3f axesA[3], axesB[3];
    for (int i = 0; i < 3; ++i) {
        axesA[i].SetXYZ(ma.m[i * 4], ma.m[i * 4 + 1], ma.m[i * 4 + 2]);
        axesB[i].SetXYZ(mb.m[i * 4], mb.m[i * 4 + 1], mb.m[i * 4 + 2]);
    }
    const Vec3f t{mb.m[12] - ma.m[12], mb.m[13] - ma.m[13], mb.m[14] - ma.m[14]};
    std::vector<Vec3f> axes(axesA, axesA + 3);
    axes.insert(axes.end(), axesB, axesB + 3);
    for (auto& p : axesA) {
        for (auto& q : axesB) {
            Vec3f c;
            c.SetCross(p, q);
            if (c.LengthSq() > 1e-6f) {
                c.Normalize();
                axes.push_back(c);
            }
        }
    }
    margin = 1e9f;
    const float ha[3] = {a.x, a.y, a.z}, hb[3] = {b.x, b.y, b.z};
    bool meet = true;
    for (const Vec3f& axis : axes) {
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += ha[i] * std::fabs(axesA[i].Dot(axis));
            rb += hb[i] * std::fabs(axesB[i].Dot(axis));
        }
        const float gap = std::fabs(t.Dot(axis)) - (ra + rb);
        if (gap > 0) meet = false;
        margin = std::min(margin, std::fabs(gap));
    }
    return meet;
}

TEST_F(ConvexTests, ConvexIntersectAgreesWithTheSeparatingAxes) {
    auto boxA = LoadBlock(BlockSections(0, 1, PartSections(0, 0, {Box(1, 0.5f, 0.25f)})), 0, "a.msh");
    auto boxB = LoadBlock(BlockSections(0, 1, PartSections(0, 0, {Box(0.3f, 0.8f, 0.6f)})), 0, "b.msh");
    const CollisPart& a = boxA->parts[0];
    const CollisPart& b = boxB->parts[0];
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> angle(0, 360), place(-2.2f, 2.2f);
    int meets = 0, apart = 0, checked = 0;
    for (int i = 0; i < 3000; ++i) {
        Matrix4f ma, mb;
        ma.SetAnglesATK(angle(random), angle(random), angle(random));
        ma.SetTranslation(Vec3f{place(random), place(random), place(random)});
        ma.SetAffineRow();
        mb.SetAnglesATK(angle(random), angle(random), angle(random));
        mb.SetTranslation(Vec3f{place(random), place(random), place(random)});
        mb.SetAffineRow();
        float margin;
        const bool expected = BoxesMeet(Vec3f{1, 0.5f, 0.25f}, ma, Vec3f{0.3f, 0.8f, 0.6f}, mb, margin);
        if (margin < 1e-3f) continue;  // touching: either answer
        ++checked;
        (expected ? meets : apart)++;
        EXPECT_EQ(ConvexIntersect(a, a.vertices[0].data, ma, b, b.vertices[0].data, mb), expected ? 1 : 0) << i;
    }
    EXPECT_GT(meets, 300);
    EXPECT_GT(apart, 300);
    EXPECT_GT(checked, 2500);
}

TEST_F(ConvexTests, StampsWrapAndClearTheirTables) {
    const CollisPart& cube = Cube();
    const CollisPart& tetra = Tetra();
    const Vec3f up{1, 1, 1};
    const Vec4f* cubeVertices = cube.vertices[0].data;
    // Bring the support stamp to 65535: the next call wraps to 1.
    while (collisstate::SupportStamp() != 0xFFFF) tetra.Support(tetra.vertices[0].data, 0, up);
    EXPECT_EQ(cube.Support(cubeVertices, 0, up), 6);
    EXPECT_EQ(collisstate::SupportStamp(), 1);
    // Calls that never visit the cube's upper vertices, up to the next wrap.
    while (collisstate::SupportStamp() != 0xFFFF) EXPECT_EQ(tetra.Support(tetra.vertices[0].data, 0, up), 1);
    // Vertices left with stamp 1 from the first call must not count as
    // visited now.
    EXPECT_EQ(cube.Support(cubeVertices, 0, up), 6);
    EXPECT_EQ(collisstate::SupportStamp(), 1);

    const Matrix4f apart = Placement(0, 3, 0, 0), overlapping = Placement(30, 1.5f, 0.2f, 0);
    while (collisstate::PairStamp() != 0xFFFF) ConvexIntersect(tetra, tetra.vertices[0].data, identity, tetra, tetra.vertices[0].data, apart);
    EXPECT_EQ(ConvexIntersect(cube, cubeVertices, identity, cube, cubeVertices, overlapping), 1);
    EXPECT_EQ(collisstate::PairStamp(), 1);
    EXPECT_EQ(ConvexIntersect(cube, cubeVertices, identity, cube, cubeVertices, apart), 0);
}

}  // namespace
