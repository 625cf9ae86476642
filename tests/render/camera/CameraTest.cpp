// The camera: viewport crop, projections, placement with its virtual origin,
// the visibility tests and the world-coordinates bracket.
#include "foundation/config/GenericSlider.h"
#include "foundation/config/SliderRegistry.h"
#include "land/LandState.h"
#include "render/camera/Camera.h"

#include "HostContext.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks TCamera directly, without Java, against a live GL context. Data runs in one direction:
// the viewport crop gives margins, the projection turns them into extents and the uniform scale,
// and a placement derives the virtual origin, the two view matrices and the frustum planes that
// the visibility tests read. A change to an earlier stage therefore shows in the later ones only
// once those are called again, which is why Standard crops, projects and places in that order.
// Camera, VisibilityFactor and LandPassCode are globals shared by the tests, and SetUp resets the
// first two.
class CameraTest : public HostContextTest {
protected:
    // The base goes first to provide the context. The globals are then reset because tests leave
    // them changed: FieldOfView90GivesUniformScale142815, for one, ends with VisibilityFactor at
    // 2.
    void SetUp() override {
        HostContextTest::SetUp();
        Camera = TCamera();
        VisibilityFactor = 1.0f;
    }

    // A 640 x 480 view, no crop, 90 degrees, the camera at 'x, y, z' looking
    // along +x.
    void Standard(double x = 0.0, double y = 0.0, double z = 0.0, float azimuth = 0.0f) {
        // The integers are the screen size, then the viewport as x, y, width, height, then the
        // crop in the same form. A failed ASSERT leaves only this helper; the calling test goes
        // on.
        ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, 0, 0, 640, 480), 1);
        // With near = 1 the half-width at the near plane is tan(45) = 1 and the half-height 480 /
        // 640 = 0.75, figures that many expectations below rest on.
        Camera.SetFOV(90.0f, 1.0f, 1000.0f);
        const double p[3] = {x, y, z};
        Camera.SetCameraPos(p, azimuth, 0.0f, 0.0f);
    }

    // Asks GL itself, so a viewport that was stored in Camera but never sent would be noticed.
    static std::vector<int> GLViewport() {
        GLint v[4] = {};
        gl.GetIntegerv(GL_VIEWPORT, v);
        return {v[0], v[1], v[2], v[3]};
    }
};

TEST_F(CameraTest, AzimuthIsBroughtIntoOneTurn) {
    const struct {
        float given, stored;
    } cases[] = {{-30.0f, 330.0f}, {725.0f, 5.0f}, {360.0f, 0.0f}, {0.0f, 0.0f}, {359.5f, 359.5f}};
    // The stored range is 0 up to but not including 360: 725 - 720 = 5, -30 + 360 = 330, and a
    // full 360 becomes 0.
    for (const auto& c : cases) {
        Standard(0, 0, 0, c.given);
        EXPECT_FLOAT_EQ(Camera.azimuth, c.stored) << c.given;
    }
}

TEST_F(CameraTest, AzimuthsTooLargeForStepsOfOneTurnStillEnd) {
    // Far beyond 2^33 a float does not change when 360 is taken off.
    Standard(0, 0, 0, 1e12f);
    // Neighbouring floats near 1e12 are 65536 apart, so subtracting 360 in a loop would never
    // change the value; the remainder has to be taken in one step.
    EXPECT_FLOAT_EQ(Camera.azimuth, std::fmod(1e12f, 360.0f));
    Standard(0, 0, 0, -1e12f);
    // A negative remainder needs 360 added, and that sum must not land on 360 itself. Only the
    // range is checked.
    EXPECT_GE(Camera.azimuth, 0.0f);
    EXPECT_LT(Camera.azimuth, 360.0f);
    // Not a number of degrees at all: placed, whatever the angle becomes.
    Standard(0, 0, 0, INFINITY);
    EXPECT_EQ(Camera.worldMode, 0);
    EXPECT_EQ(Camera.virtOrigin.x, 0.0f);
}

TEST_F(CameraTest, VirtualOriginIsTheWholeNumberPartTowardZero) {
    // Truncation gives -1234 with -0.75 left over, where rounding down would give -1235 and +0.25.
    // Height is never split: the origin's z stays 0 and relPosition keeps the full 321.25.
    Standard(-1234.75, 5678.5, 321.25);
    EXPECT_EQ(Camera.virtOrigin.x, -1234.0f);
    EXPECT_EQ(Camera.virtOrigin.y, 5678.0f);
    EXPECT_EQ(Camera.virtOrigin.z, 0.0f);
    EXPECT_EQ(Camera.relPosition.x, -0.75f);
    EXPECT_EQ(Camera.relPosition.y, 0.5f);
    EXPECT_EQ(Camera.relPosition.z, 321.25f);
    // Both matrices see the same world point at the same eye position.
    const Vec3f world{-1200.0f, 5680.0f, 300.0f};
    Vec3f relative, eyeWorld, eyeVirt;
    // The point becomes (34, 2, 300) relative to the origin. Small numbers like these are what
    // virtView works on, while worldView takes the large ones, hence the loose tolerance below.
    world.Sub(Camera.virtOrigin, relative);
    Camera.worldView.TransformPoint(world, eyeWorld);
    Camera.virtView.TransformPoint(relative, eyeVirt);
    EXPECT_NEAR(eyeWorld.x, eyeVirt.x, 1e-3);
    EXPECT_NEAR(eyeWorld.y, eyeVirt.y, 1e-3);
    EXPECT_NEAR(eyeWorld.z, eyeVirt.z, 1e-3);
}

TEST_F(CameraTest, EyeSpaceAxes) {
    Standard();
    // Forward (+x) is eye -z, left (+y) is eye -x, up (+z) is eye +y.
    Vec3f e;
    Camera.virtView.TransformPoint(Vec3f{5, 0, 0}, e);
    EXPECT_NEAR(e.z, -5.0f, 1e-6);
    Camera.virtView.TransformPoint(Vec3f{0, 3, 0}, e);
    EXPECT_NEAR(e.x, -3.0f, 1e-6);
    Camera.virtView.TransformPoint(Vec3f{0, 0, 2}, e);
    EXPECT_NEAR(e.y, 2.0f, 1e-6);
    EXPECT_NEAR(Camera.viewDirection.x, 1.0f, 1e-6);
    EXPECT_NEAR(Camera.upVector.z, 1.0f, 1e-6);
    // Azimuth turns to the left, so 90 degrees looks along +y.
    Standard(0, 0, 0, 90.0f);
    EXPECT_NEAR(Camera.viewDirection.x, 0.0f, 1e-6);
    EXPECT_NEAR(Camera.viewDirection.y, 1.0f, 1e-6);
    const double p[3] = {0, 0, 0};
    // A positive tangage raises the view: z is sin(30) = 0.5.
    Camera.SetCameraPos(p, 0.0f, 30.0f, 0.0f);
    EXPECT_NEAR(Camera.viewDirection.x, std::cos(30.0 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR(Camera.viewDirection.z, 0.5f, 1e-6);
}

TEST_F(CameraTest, FieldOfView90GivesUniformScale142815) {
    Standard();
    EXPECT_NEAR(Camera.uniformScale, 1.42815f, 2e-5f);
    EXPECT_EQ(Camera.uniformOffset, 0.0f);
    EXPECT_NEAR(Camera.uniformScaleSq, 1.42815f * 1.42815f, 1e-4f);
    EXPECT_NEAR(Camera.UniformDistance(100.0f), 142.815f, 2e-3f);
    // The factor is read when the projection is set, so SetFOV has to follow for the scale to
    // double to 2 x 1.42815 = 2.8563.
    VisibilityFactor = 2.0f;
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    EXPECT_NEAR(Camera.uniformScale, 2.8563f, 4e-5f);
    // The projection GL received.
    GLfloat m[16];
    gl.GetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[0], 1.0f, 1e-6);          // 2n / (r - l) with r = -l = n
    // Element 5 is the vertical scale, near / top = 1 / 0.75 = 640 / 480.
    EXPECT_NEAR(m[5], 640.0f / 480.0f, 1e-5);
}

TEST_F(CameraTest, OrthographicUniformDistanceIsAnOffset) {
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, 0, 0, 640, 480), 1);
    // The width is 100, so the sides lie at -50 and 50, and the height is 100 x 480 / 640 = 75,
    // with the top at 37.5. Size on screen does not depend on distance here, so the scale is 0 and
    // the offset alone, 50 / tan(35) or about 71.4, stands for the distance.
    Camera.SetOrtho(100.0f, 1.0f, 1000.0f);
    EXPECT_EQ(Camera.uniformScale, 0.0f);
    EXPECT_NEAR(Camera.uniformOffset, 50.0 / std::tan(35.0 * M_PI / 180.0), 1e-3);
    EXPECT_FLOAT_EQ(Camera.orthoLeft, -50.0f);
    EXPECT_FLOAT_EQ(Camera.orthoTop, 37.5f);
}

TEST_F(CameraTest, CropEqualToTheViewportChangesNothing) {
    Standard();
    const float extents[4] = {Camera.extentLeft, Camera.extentRight, Camera.extentBottom, Camera.extentTop};
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, 0, 0, 640, 480), 1);
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    EXPECT_EQ(Camera.marginLeft + Camera.marginRight + Camera.marginTop + Camera.marginBottom, 0);
    EXPECT_EQ(GLViewport(), (std::vector<int>{0, 0, 640, 480}));
    // Exact equality: with zero margins the crop must not bring even a rounding error into the
    // extents.
    EXPECT_EQ(Camera.extentLeft, extents[0]);
    EXPECT_EQ(Camera.extentRight, extents[1]);
    EXPECT_EQ(Camera.extentBottom, extents[2]);
    EXPECT_EQ(Camera.extentTop, extents[3]);
}

TEST_F(CameraTest, CropOfTheLeftHalfKeepsTheLeftHalfOfTheFrustum) {
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, 0, 0, 320, 480), 1);
    // The crop cuts the frustum and does not squeeze it: the right 320 of 640 pixels go, so the
    // right extent moves from 1 to 0 while the left and top stay.
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    EXPECT_EQ(Camera.marginRight, 320);
    EXPECT_EQ(GLViewport(), (std::vector<int>{0, 0, 320, 480}));
    EXPECT_FLOAT_EQ(Camera.extentLeft, -1.0f);
    EXPECT_FLOAT_EQ(Camera.extentRight, 0.0f);
    EXPECT_FLOAT_EQ(Camera.extentTop, 0.75f);
    // A sphere on the right of the full view is now outside.
    const double p[3] = {0, 0, 0};
    Camera.SetCameraPos(p, 0.0f, 0.0f, 0.0f);
    // The view now ends at y = 0. Right is -y, so a sphere of radius 1 at y = -5 lies wholly
    // outside, although the full view would show it.
    EXPECT_FALSE(Camera.IsSphereVisible(Vec3f{10, -5, 0}, 1.0f));
    EXPECT_TRUE(Camera.IsSphereVisible(Vec3f{10, 5, 0}, 1.0f));
}

TEST_F(CameraTest, CropIsClippedToTheScreen) {
    // The order matters, since the cases share one camera. The second leaves {500, 0, 140, 120},
    // from 640 - 500 and -80 + 200, and the last two return 0 and must find that viewport still in
    // place.
    const struct {
        int x, y, w, h;
        int result;
        std::vector<int> viewport;
    } cases[] = {
        {-100, 0, 400, 480, 1, {0, 0, 300, 480}},   // left edge cut
        {500, -80, 400, 200, 1, {500, 0, 140, 120}},  // right and bottom edges cut
        {700, 0, 100, 480, 0, {500, 0, 140, 120}},    // nothing on screen: previous viewport
        {0, 0, 0, 480, 0, {500, 0, 140, 120}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, c.x, c.y, c.w, c.h), c.result) << c.x;
        EXPECT_EQ(GLViewport(), c.viewport) << c.x;
    }
}

TEST_F(CameraTest, CropAndViewportAtTheEndsOfTheIntRange) {
    // Sums of the host's values pass the int range; the crop is still cut to
    // the screen and the margins to the viewport.
    const int kMax = std::numeric_limits<int>::max();
    // 100 + kMax does not fit an int, so the right edge needs a wider type before it is cut to the
    // screen: 640 - 100 = 540.
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, 100, 0, kMax, 480), 1);
    EXPECT_EQ(Camera.cropWidth, 540);
    EXPECT_EQ(GLViewport(), (std::vector<int>{100, 0, 540, 480}));
    // Here the viewport is the huge one. It starts at 100 and 540 of its pixels are on the screen,
    // so the remaining kMax - 540 become the right margin.
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 100, 0, kMax, 480, 0, 0, 640, 480), 1);
    EXPECT_EQ(Camera.marginLeft, 0);
    EXPECT_EQ(Camera.marginRight, kMax - 540);
    EXPECT_EQ(GLViewport(), (std::vector<int>{100, 0, 540, 480}));
    const int kMin = std::numeric_limits<int>::min();
    // The width is negative. -10 + kMin + 5 would wrap round to a large positive edge and make the
    // crop look as if it reached the screen.
    EXPECT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 640, 480, -10, 0, kMin + 5, 480), 0);
    EXPECT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, kMin, 0, 640, 480, 0, 0, 640, 480), 0);
    EXPECT_EQ(GLViewport(), (std::vector<int>{100, 0, 540, 480})) << "the last good viewport stays";
}

// A crop that leaves no viewport keeps the margins of the viewport still in
// place, and so the frustum that matches it.
TEST_F(CameraTest, CropOutsideTheViewportLeavesNoViewport) {
    // The viewport is 320 wide and the crop keeps its left 160, so the right margin is 320 - 160 =
    // 160.
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 320, 480, 0, 0, 160, 480), 1);
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    const float right = Camera.extentRight;
    // The crop from 400 to 500 is on the screen but misses the viewport, which ends at 320. The
    // call must fail before it stores any margin.
    EXPECT_EQ(Camera.SetViewportCrop(1.0f, 640, 480, 0, 0, 320, 480, 400, 0, 100, 480), 0);
    EXPECT_EQ(GLViewport(), (std::vector<int>{0, 0, 160, 480}));
    EXPECT_EQ(Camera.marginLeft, 0) << "not the 400 of the crop that left nothing";
    EXPECT_EQ(Camera.marginRight, 160);
    EXPECT_EQ(Camera.marginTop + Camera.marginBottom, 0);
    // The projection is worked out from the stored margins, so a margin left by the failed crop
    // would show up as a moved right extent.
    Camera.SetFOV(90.0f, 1.0f, 1000.0f);
    EXPECT_EQ(Camera.extentRight, right);
}

TEST_F(CameraTest, SphereTouchingASidePlaneFromOutsideIsVisible) {
    Standard();
    // Left plane of a 90-degree view through the eye; depth 10, radius 1.
    const float edge = 10.0f + std::sqrt(2.0f);
    // The left plane is y = x, and a centre at (10, y) is (y - 10) / sqrt(2) away from it. Radius
    // 1 therefore just touches at y = 10 + sqrt(2), about 11.414.
    EXPECT_TRUE(Camera.IsSphereVisible(Vec3f{10.0f, edge - 0.001f, 0.0f}, 1.0f));
    EXPECT_FALSE(Camera.IsSphereVisible(Vec3f{10.0f, edge + 0.01f, 0.0f}, 1.0f));
    // Right, bottom and top in the same way (vertical half-extent 0.75).
    EXPECT_FALSE(Camera.IsSphereVisible(Vec3f{10.0f, -(edge + 0.01f), 0.0f}, 1.0f));
    const float top = 7.5f + 1.25f;  // 10 x 0.75 + r / cos(atan 0.75)
    EXPECT_TRUE(Camera.IsSphereVisible(Vec3f{10.0f, 0.0f, top - 0.001f}, 1.0f));
    EXPECT_FALSE(Camera.IsSphereVisible(Vec3f{10.0f, 0.0f, top + 0.01f}, 1.0f));
    EXPECT_FALSE(Camera.IsSphereVisible(Vec3f{10.0f, 0.0f, -(top + 0.01f)}, 1.0f));
}

TEST_F(CameraTest, SphereDepthLimits) {
    Standard();
    // Near is 1 and far is 1000. Spheres at 0.5 reach 1.5 and 0.9, so only the larger passes the
    // near plane; those at 1000.5 and 1001.5 begin at 999.5 and 1000.5, so only the first passes
    // the far plane.
    const struct {
        float x, r;
        bool visible;
    } cases[] = {
        {-5.0f, 1.0f, false},    // behind
        {0.5f, 1.0f, true},      // reaches past the near plane
        {0.5f, 0.4f, false},     // wholly before the near plane
        {1000.5f, 1.0f, true},   // crosses the far plane
        {1001.5f, 1.0f, false},  // beyond it
    };
    for (const auto& c : cases) EXPECT_EQ(Camera.IsSphereVisible(Vec3f{c.x, 0, 0}, c.r), c.visible) << c.x;
}

TEST_F(CameraTest, AbsoluteSphereTestsSubtractTheOrigin) {
    Standard(5000.25, -3000.5, 0.0);
    // Relative to the origin (5000, -3000) the sphere is 10 ahead. Without the subtraction it
    // would seem 5010 away, beyond the far plane.
    EXPECT_TRUE(Camera.IsSphereVisibleAbs(Vec3f{5010.0f, -3000.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(Camera.IsSphereVisibleAbs(Vec3f{4990.0f, -3000.0f, 0.0f}, 1.0f));
}

TEST_F(CameraTest, ClassifySphere) {
    Standard();
    // The two radii are an inner and an outer one. The result is 2 when the inner sphere reaches
    // the view, 1 when only the outer does and 0 when neither does.
    EXPECT_EQ(Camera.ClassifySphere(Vec3f{10, 0, 0}, 0.0f, 1.0f), 2);
    // Centre just outside the left plane: only the outer sphere reaches in.
    const float edge = 10.0f + 0.5f * std::sqrt(2.0f);
    // The centre is 0.5 outside the left plane, between the radii 0 and 1. Moved 5 further in y it
    // is about 4.04 outside, and the outer sphere misses as well.
    EXPECT_EQ(Camera.ClassifySphere(Vec3f{10, edge, 0}, 0.0f, 1.0f), 1);
    EXPECT_EQ(Camera.ClassifySphere(Vec3f{10, edge + 5.0f, 0}, 0.0f, 1.0f), 0);
    EXPECT_EQ(Camera.ClassifySphere(Vec3f{-10, 0, 0}, 0.0f, 1.0f), 0);
}

TEST_F(CameraTest, SegmentVisibility) {
    Standard();
    const struct {
        Vec3f a, b;
        float r;
        bool visible;
        const char* why;
    } cases[] = {
        {{20, 100, 0}, {20, -100, 0}, 0.0f, true, "crosses the view from left to right"},
        {{20, 100, 0}, {30, 100, 0}, 0.0f, false, "wholly left"},
        {{-5, 0, 0}, {-50, 0, 0}, 0.0f, false, "behind the camera"},
        {{-5, 0, 0}, {50, 0, 0}, 0.0f, true, "from behind to ahead"},
        {{10, 11.0f, -50}, {10, 11.0f, 50}, 0.0f, false, "vertical, just left of the view"},
        {{10, 11.0f, -50}, {10, 11.0f, 50}, 1.0f, true, "the same, widened by the radius"},
        {{2000, 0, 0}, {3000, 0, 0}, 0.0f, false, "beyond the far plane"},
    };
    // Testing the ends alone is not enough: the first segment has both ends outside and still
    // crosses the view. The segment at y = 11 is 1 / sqrt(2), about 0.71, outside the left plane,
    // so radius 0 misses and radius 1 reaches.
    for (const auto& c : cases) EXPECT_EQ(Camera.IsSegmentVisible(c.a, c.b, c.r), c.visible) << c.why;
}

TEST_F(CameraTest, FrustumPlanesHaveTheViewInside) {
    Standard(100.5, 200.5, 50.0, 30.0f);
    const Vec3f ahead{100.5f + 20.0f * std::cos(30.0f * 3.14159265f / 180.0f),
                      200.5f + 20.0f * std::sin(30.0f * 3.14159265f / 180.0f), 50.0f};
    const Vec3f behind{100.5f - 20.0f, 200.5f, 50.0f};
    int outsideBehind = 0;
    for (const FrustumPlane& p : Camera.worldPlanes) {
        // The normals point inward, so a point in view gives zero or more for each plane, and one
        // negative result is enough to rule a point out.
        EXPECT_GE(p.a * ahead.x + p.b * ahead.y + p.c * ahead.z + p.d, 0.0f);
        if (p.a * behind.x + p.b * behind.y + p.c * behind.z + p.d < 0.0f) ++outsideBehind;
        // Corner indices follow the signs of the normal.
        EXPECT_EQ(p.corners[0], p.a >= 0.0f ? 3 : 0);
        EXPECT_EQ(p.corners[5], p.c >= 0.0f ? 2 : 5);
    }
    EXPECT_GT(outsideBehind, 0);
    // The relative planes are the world planes moved by the origin.
    const FrustumPlane& w = Camera.worldPlanes[0];
    const FrustumPlane& v = Camera.virtPlanes[0];
    // Putting relative + origin into the world plane leaves the normal alone and adds a * x + b *
    // y of the origin to d. There is no c term because the origin's z is 0.
    EXPECT_NEAR(w.d + w.a * Camera.virtOrigin.x + w.b * Camera.virtOrigin.y, v.d, 1e-3);
}

TEST_F(CameraTest, MirroredPassesMirrorWorldZ) {
    Standard(0, 0, 10);
    const Matrix4f normal = Camera.virtView;
    // The pass code is read while the camera is placed, so it is set just before the call and
    // returned to 0 right after; SetUp does not reset it.
    LandPassCode = 5;
    const double p[3] = {0, 0, 10};
    Camera.SetCameraPos(p, 0.0f, 0.0f, 0.0f);
    LandPassCode = 0;
    for (int i = 0; i < 16; ++i) {
        // Mirroring z before the view transform negates the third column, elements 8 to 11, and
        // leaves the translation in 12 to 14. EXPECT_EQ takes -0 and 0 as equal, so zero elements
        // pass too.
        const float expected = (i >= 8 && i < 12) ? -normal[i] : normal[i];
        EXPECT_EQ(Camera.virtView[i], expected) << i;
    }
}

TEST_F(CameraTest, WorldModeBracketWarnsAboutMisuse) {
    Standard(100.5, 0, 0);
    float ox = 0, oy = 0;
    // Mode 1 loads virtView and hands back the origin that callers must subtract from their
    // coordinates, here 100.
    EXPECT_TRUE(PrintedLines([&] { Camera.ActivateWCM(1, &ox, &oy); }).empty());
    EXPECT_EQ(ox, 100.0f);
    GLfloat m[16];
    gl.GetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], Camera.virtView[i]) << i;
    // The second activation warns but still takes effect: mode 0 loads worldView, and the origin
    // handed back is 0 because coordinates are absolute.
    EXPECT_EQ(PrintedLines([&] { Camera.ActivateWCM(0, &ox, &oy); }),
              std::vector<std::string>{"WARNING: Camera: unexpected 'ActivateWCM'"});
    EXPECT_EQ(ox, 0.0f);
    gl.GetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], Camera.worldView[i]) << i;
    // Placing the camera repairs the missing end.
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(PrintedLines([&] { Camera.SetCameraPos(p, 0, 0, 0); }),
              std::vector<std::string>{"WARNING: Camera: missing 'DeactivateWCM'"});
    EXPECT_EQ(Camera.worldMode, 0);
    gl.GetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);
    // Looking along +x, element 0 of the view matrix would be 0, so a 1 shows that the modelview
    // matrix is no longer the camera's view.
    EXPECT_EQ(m[0], 1.0f);
    // The placement above has already ended the mode, so this call has nothing left to end.
    EXPECT_EQ(PrintedLines([] { Camera.DeactivateWCM(); }),
              std::vector<std::string>{"WARNING: Camera: unexpected 'DeactivateWCM'"});
}

TEST_F(CameraTest, Ortho2DResetsThePlacement) {
    Standard(10.5, 20.5, 30.0, 45.0f);
    // Takes two opposite corners, (0, 0) and (640, 480), then near and far. The earlier position
    // and azimuth must not survive.
    Camera.SetOrtho2D(0.0f, 0.0f, 640.0f, 480.0f, -1.0f, 1.0f);
    EXPECT_EQ(Camera.mode, kCameraOrtho2D);
    EXPECT_EQ(Camera.virtOrigin.x, 0.0f);
    EXPECT_EQ(Camera.tangage, 270.0f);
    EXPECT_EQ(Camera.kren, 90.0f);
    EXPECT_EQ(Camera.uniformScale, 0.0f);
    EXPECT_EQ(Camera.uniformOffset, 0.0f);
    EXPECT_EQ(Camera.viewDirection.z, -1.0f);
    // Placing a 2-D camera keeps its reset placement: the views stay (almost) the identity.
    const double p[3] = {99.0, 99.0, 99.0};
    Camera.SetCameraPos(p, 10.0f, 20.0f, 30.0f);
    EXPECT_EQ(Camera.positionF.x, 0.0f);
    Matrix4f identity;
    identity.SetIdentity();
    // The reset angles of 270 and 90 go through sines and cosines that are not exactly 0 in
    // floating point, hence the tolerance.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(Camera.virtView[i], identity[i], 1e-6) << i;
    EXPECT_TRUE(Camera.IsSphereVisible(Vec3f{320, 240, 0}, 1.0f));
    EXPECT_FALSE(Camera.IsSphereVisible(Vec3f{700, 240, 0}, 1.0f));
}

TEST_F(CameraTest, OrientationOfZeroAnglesIsTheIdentity) {
    Matrix4f r;
    // Exact, since zero angles bring no rounding. The change to eye axes, where +x becomes -z, is
    // thus no part of this matrix.
    OrientationMatrix(0.0f, 0.0f, 0.0f, r);
    Matrix4f identity;
    identity.SetIdentity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], identity[i]) << i;
}

TEST_F(CameraTest, SlerpBlendsRotationAndTranslation) {
    Matrix4f a, b, out;
    a.SetIdentity();
    b.SetIdentity();
    b.SetRotationAxisAngle(Vec3f{0, 0, 1}, 90.0f);
    a[12] = 0.0f;
    b[12] = 10.0f;
    b[14] = -4.0f;
    // Halfway between 0 and 90 degrees is 45, and the translation is blended separately in a
    // straight line: 0 to 10 gives 5, 0 to -4 gives -2.
    out.Slerp(a, b, 0.5f);
    Matrix4f expected;
    expected.SetRotationAxisAngle(Vec3f{0, 0, 1}, 45.0f);
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(out[i], expected[i], 1e-5) << i;
    EXPECT_FLOAT_EQ(out[12], 5.0f);
    EXPECT_FLOAT_EQ(out[14], -2.0f);
    EXPECT_EQ(out[15], 1.0f);
    // The shorter way round: 350 degrees is 10 the other way.
    b.SetRotationAxisAngle(Vec3f{0, 0, 1}, 350.0f);
    // Blending the angles as plain numbers would give 175 degrees; the shorter way from 0 to -10
    // gives -5.
    out.Slerp(a, b, 0.5f);
    expected.SetRotationAxisAngle(Vec3f{0, 0, 1}, -5.0f);
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(out[i], expected[i], 1e-5) << i;
}

TEST_F(CameraTest, VisibilityDistanceSetting) {
    RegisterVisibilitySlider();
    GenericSlider* s = SliderRegistry_FindByName("VisibilityDistance");
    ASSERT_NE(s, nullptr);
    // The state follows from VisibilityFactor, which SetUp left at 1, the factor of state 3.
    EXPECT_EQ(s->GetState(), 3);
    EXPECT_EQ(s->CountStates(), 4);
    EXPECT_EQ(s->DefaultState(), 3);
    EXPECT_STREQ(s->NameState(0), "Blind");
    EXPECT_STREQ(s->NameState(4), "");
    s->SetState(1);
    EXPECT_EQ(VisibilityFactor, 2.0f);
    EXPECT_EQ(s->GetState(), 1);
    // Only 0 to 3 are states. A number beyond them sets the factor to 1, that of the default
    // state.
    s->SetState(9);
    EXPECT_EQ(VisibilityFactor, 1.0f);
    EXPECT_EQ(s->GetStateStatus(2), kStateEnabled);
    // Written past the slider on purpose: 1.25 matches no state, so GetState has to fall back.
    VisibilityFactor = 1.25f;
    EXPECT_EQ(s->GetState(), 3) << "any other factor reads as Far";
}

}  // namespace
