// The natives of Camera and Render called through a real JVM, on the host's
// off-screen context. The suite runs against both builds of the engine core
// (UX7_ENGINE_NAME says which), since the camera natives differ between them.
#include "foundation/host/ErrorReport.h"
#include "p4/CoreVariant.h"
#include "render/camera/Camera.h"

#include "RenderNatives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the camera and render natives by class name, method name and JNI signature, as a Java
// host would, and judges them by what they leave behind: the process-wide Camera, the arrays
// passed in, the pending exception, the printed lines and CurEnv. A typical case places the camera
// first, calls the native under test, then takes the exception or the lines it caused. One case
// swaps entries of the global GL table for functions that throw, and must put the table back. The
// first test compares the running library with the name compiled in, since the expected exception
// labels depend on the build.
TEST_F(RenderNatives, TheHostRunsTheBuildUnderTest) { EXPECT_STREQ(ThisCoreVariant().library, UX7_ENGINE_NAME); }

TEST_F(RenderNatives, CameraPlacementOriginAndUniformDistance) {
    // The six values are x, y, z, azimuth, tangage and kren. The origin drops the fraction toward
    // zero, so -1234.75 gives -1234 and 100.5 gives 100; the azimuth is brought into one turn, -30
    // + 360 = 330.
    PlaceCamera({-1234.75, 100.5, 50.0, -30.0, 0.0, 0.0});
    jfloatArray origin = Floats({0, 0});
    CallVoid("com/qorvex/ux7/engine/Camera", "GetVirtOrigin", "([F)V", origin);
    EXPECT_EQ(Read(origin), (std::vector<float>{-1234.0f, 100.0f}));
    EXPECT_EQ(Camera.azimuth, 330.0f);
    jfloatArray params = Floats({0, 0});
    CallVoid("com/qorvex/ux7/engine/Camera", "GetUniformDistParams", "([F)V", params);
    // For a 90-degree view the scale is tan(45) / tan(35) = 1 / 0.70021, about 1.42815.
    EXPECT_NEAR(Read(params)[0], 1.42815f, 2e-5f);
    EXPECT_EQ(Read(params)[1], 0.0f);
    // This is the inverse of the uniform distance: 142.815 / 1.42815 = 100.
    const jfloat d = CallFloat("com/qorvex/ux7/engine/Camera", "ComputeDistByUniformDist", "(F)F", 142.815f);
    EXPECT_NEAR(d, 100.0f, 1e-3f);
    // An orthographic projection stores scale 0 and puts the width into the offset, so there is
    // nothing to divide by and 7 must come back as 7.
    CallVoid("com/qorvex/ux7/engine/Camera", "SetOrtho", "(FFF)V", 100.0f, 1.0f, 1000.0f);
    EXPECT_EQ(CallFloat("com/qorvex/ux7/engine/Camera", "ComputeDistByUniformDist", "(F)F", 7.0f), 7.0f)
        << "scale 0: the argument";
    CallVoid("com/qorvex/ux7/engine/Camera", "SetTargetSpeed", "(FFF)V", 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Camera.targetSpeed.z, 3.0f);
}

// A place or an angle that is not a finite number, or one whose float copy
// would not be one, leaves the camera where it was; finite values beyond the
// ints are taken as they are.
TEST_F(RenderNatives, CameraKeepsItsPlaceForValuesThatAreNotFinite) {
    // These values are exact both as float and as double, so the angles, which Camera keeps as
    // floats, can be compared with == after the calls.
    const std::vector<double> start = {1234.5, -50.25, 300.0, 30.0, -10.0, 5.0};
    PlaceCamera(start);
    // Drops what the placement printed, so that the lines checked below come from the refused
    // calls alone.
    testhost::TakePrintedLines();
    const Matrix4f view = Camera.worldView;
    for (int slot = 0; slot < 6; ++slot) {
        // 1e39 and -1e300 are finite doubles, but their magnitude is above the float limit of
        // about 3.4e38, so the float copy would be infinite.
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e39, -1e300}) {
            std::vector<double> loc = start;
            loc[static_cast<size_t>(slot)] = bad;
            CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles(loc));
            EXPECT_EQ(testhost::TakeException(), "");
            const std::vector<double> now = {Camera.position[0], Camera.position[1], Camera.position[2],
                                             Camera.azimuth,     Camera.tangage,     Camera.kren};
            EXPECT_EQ(now, start) << "slot " << slot << " value " << bad;
            // A bytewise comparison also notices a NaN or a changed sign of zero, which == on
            // floats would misjudge.
            EXPECT_EQ(0, std::memcmp(Camera.worldView.m, view.m, sizeof view.m)) << "slot " << slot << " value " << bad;
        }
    }
    // The loops make 6 x 5 = 30 refused placements, so the warning must not be repeated for each
    // of them.
    ExpectNonFiniteWarningAtMostOnce("Camera.SetCameraPos");
    // 3e9 is above the int limit of 2147483647, so an origin cut by way of an int would be wrong
    // here. -3e38 still fits a float.
    const struct {
        std::vector<double> loc;
        float originX;
    } finite[] = {{{3e9, 0.0, 0.0, 0.0, 0.0, 0.0}, 3e9f}, {{-3e38, 1.0, 2.0, 725.0, 4e9, -4e9}, -3e38f}};
    for (const auto& c : finite) {
        CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles(c.loc));
        EXPECT_EQ(Camera.position[0], c.loc[0]);
        EXPECT_EQ(Camera.virtOrigin.x, c.originX);
        EXPECT_EQ(Camera.tangage, static_cast<float>(c.loc[4]));
    }
    // Left by the second case: 725 - 2 x 360 = 5. The tangage of 4e9 above is stored without being
    // brought into one turn.
    EXPECT_EQ(Camera.azimuth, 5.0f);
    EXPECT_TRUE(testhost::TakePrintedLines().empty());
}

// The rest of a placement that keeps the camera's place still happens: the
// world mode left on is ended with its warning, and the planes follow the
// projection set since (here a narrower field of view) as a placement at the
// same place gives them.
TEST_F(RenderNatives, APlacementThatKeepsThePlaceEndsTheWorldModeAndTakesTheProjection) {
    const char* camera = "com/qorvex/ux7/engine/Camera";
    const std::vector<double> start = {1234.5, -50.25, 300.0, 30.0, -10.0, 5.0};
    PlaceCamera(start);
    CallVoid(camera, "SetFOV", "(FFF)V", 30.0f, 1.0f, 1000.0f);
    // The planes are worked out when the camera is placed, so the reference needs a second, valid
    // placement after the field of view has changed.
    CallVoid(camera, "SetCameraPos", "([D)V", Doubles(start));
    // Flattens the four coefficients of the planes into one list, so that a single exact
    // comparison covers them.
    auto planes = [] {
        std::vector<float> values;
        for (const FrustumPlane& p : Camera.virtPlanes) values.insert(values.end(), {p.a, p.b, p.c, p.d});
        return values;
    };
    const std::vector<float> expected = planes();
    for (double bad : {std::nan(""), 1e39}) {
        PlaceCamera(start);
        // Left on deliberately, with no DeactivateWorldMode: the placement that refuses its values
        // has to end the mode itself.
        CallVoid(camera, "ActivateWorldMode", "(I)V", 1);
        CallVoid(camera, "SetFOV", "(FFF)V", 30.0f, 1.0f, 1000.0f);
        testhost::TakePrintedLines();
        std::vector<double> loc = start;
        loc[0] = bad;
        CallVoid(camera, "SetCameraPos", "([D)V", Doubles(loc));
        EXPECT_EQ(Camera.position[0], start[0]) << bad;
        EXPECT_EQ(Camera.worldMode, 0) << bad;
        const std::vector<std::string> lines = testhost::TakePrintedLines();
        // Searches for the line instead of comparing the whole list, because a warning about the
        // non-finite value may be printed beside it.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "WARNING: Camera: missing 'DeactivateWCM'\n"), lines.end())
            << bad;
        // Exact equality is fair: the kept position and the new projection are the same inputs
        // that gave the reference.
        EXPECT_EQ(planes(), expected) << bad;
    }
    EXPECT_EQ(testhost::TakeException(), "");
}

// The camera looks along +x. The spheres lie 20 ahead, 20 behind, 20 ahead again, and 20 ahead but
// 49.75 to the left, where the view reaches only 20 to the side. The coordinates passed as floats
// are exact at this size.
TEST_F(RenderNatives, SphereTestsInWorldCoordinates) {
    PlaceCamera({100000.5, 200000.25, 10.0, 0.0, 0.0, 0.0});
    const char* camera = "com/qorvex/ux7/engine/Camera";
    EXPECT_TRUE(CallBool(camera, "isSphereVisibleD", "(DDDF)Z", 100020.5, 200000.25, 10.0, 1.0f));
    EXPECT_FALSE(CallBool(camera, "isSphereVisibleD", "(DDDF)Z", 99980.5, 200000.25, 10.0, 1.0f));
    EXPECT_TRUE(CallBool(camera, "isSphereVisibleF", "(FFFF)Z", 100020.5f, 200000.25f, 10.0f, 1.0f));
    EXPECT_FALSE(CallBool(camera, "isSphereVisibleF", "(FFFF)Z", 100020.5f, 200050.0f, 10.0f, 1.0f));
}

TEST_F(RenderNatives, PointTransformsInPlace) {
    PlaceCamera({10.5, 0.0, 0.0, 0.0, 0.0, 0.0});
    // A point 5 ahead of the camera: eye (0, 0, -5).
    jfloatArray world = Floats({15.5f, 0.0f, 0.0f, 10.5f, 2.0f, 1.0f});
    // The count is in points, three floats apiece. The second point, 2 to the left of the camera
    // and 1 above it, becomes eye (-2, 1, 0).
    CallVoid("com/qorvex/ux7/engine/Render", "transform3f", "([FI)V", world, 2);
    const std::vector<float> eye = Read(world);
    EXPECT_NEAR(eye[0], 0.0f, 1e-5);
    EXPECT_NEAR(eye[2], -5.0f, 1e-5);
    EXPECT_NEAR(eye[3], -2.0f, 1e-5);
    EXPECT_NEAR(eye[4], 1.0f, 1e-5);
    // Relative to the virtual origin (10, 0): 5.5 ahead.
    jfloatArray relative = Floats({5.5f, 0.0f, 0.0f});
    CallVoid("com/qorvex/ux7/engine/Camera", "transformVirt3f", "([FI)V", relative, 1);
    EXPECT_NEAR(Read(relative)[2], -5.0f, 1e-5);
    // A fresh array is needed, as the call before wrote its results over the input.
    jfloatArray relative2 = Floats({5.5f, 0.0f, 0.0f});
    CallVoid("com/qorvex/ux7/engine/Render", "transformVirt3f", "([FI)V", relative2, 1);
    EXPECT_NEAR(Read(relative2)[2], -5.0f, 1e-5);
    jfloatArray alias = Floats({15.5f, 0.0f, 0.0f});
    CallVoid("com/qorvex/ux7/engine/Camera", "transform3f", "([FI)V", alias, 1);
    EXPECT_NEAR(Read(alias)[2], -5.0f, 1e-5);
    // Back to world coordinates with the stored inverse.
    CallVoid("com/qorvex/ux7/engine/Render", "transform3fInv", "([FI)V", static_cast<jfloatArray>(nullptr), 0);
    // The array still holds the eye coordinates from the first transform, so this is a round trip
    // to the points it started with.
    CallVoid("com/qorvex/ux7/engine/Render", "transform3fInv", "([FI)V", world, 2);
    const std::vector<float> back = Read(world);
    EXPECT_NEAR(back[0], 15.5f, 1e-4);
    EXPECT_NEAR(back[3], 10.5f, 1e-4);
    EXPECT_NEAR(back[4], 2.0f, 1e-4);
    EXPECT_NEAR(back[5], 1.0f, 1e-4);
}

TEST_F(RenderNatives, ShortHostArraysAreRefused) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    jfloatArray points = Floats({1, 2, 3, 4, 5});
    // Two points need 2 x 3 = 6 floats. The length is checked before any point is converted, so
    // the five values stay as they were.
    CallVoid("com/qorvex/ux7/engine/Render", "transform3f", "([FI)V", points, 2);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Render.transform3f: array of 5 elements, 6 needed");
    EXPECT_EQ(Read(points), (std::vector<float>{1, 2, 3, 4, 5}));
    CallVoid("com/qorvex/ux7/engine/Camera", "transformVirt3f", "([FI)V", static_cast<jfloatArray>(nullptr), 1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Camera.transformVirt3f: null array");
    CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles({1, 2, 3, 4, 5}));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Camera.SetCameraPos: array of 5 elements, 6 needed");
    // The refused array had 1 as its x, so 0 shows that no part of it was taken.
    EXPECT_EQ(Camera.positionF.x, 0.0f);
    CallVoid("com/qorvex/ux7/engine/Camera", "GetVirtOrigin", "([F)V", Floats({0}));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Camera.GetVirtOrigin: array of 1 elements, 2 needed");
}

// The mode is a switch and not a depth count: the second activation warns, one deactivation ends
// both, and so the second deactivation warns too.
TEST_F(RenderNatives, WorldModeFromTheHost) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    CallVoid("com/qorvex/ux7/engine/Camera", "ActivateWorldMode", "(I)V", 1);
    CallVoid("com/qorvex/ux7/engine/Camera", "ActivateWorldMode", "(I)V", 0);
    CallVoid("com/qorvex/ux7/engine/Camera", "DeactivateWorldMode", "()V");
    CallVoid("com/qorvex/ux7/engine/Camera", "DeactivateWorldMode", "()V");
    EXPECT_EQ(testhost::TakePrintedLines(),
              (std::vector<std::string>{"WARNING: Camera: unexpected 'ActivateWCM'\n",
                                        "WARNING: Camera: unexpected 'DeactivateWCM'\n"}));
}

// The sphere tests, the target speed and the point transforms leave CurEnv as
// the last native set it; the camera's other natives store their env.
TEST_F(RenderNatives, CameraReadersAndTransformsKeepTheStoredEnv) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    const char* camera = "com/qorvex/ux7/engine/Camera";
    const char* render = "com/qorvex/ux7/engine/Render";
    const jfloatArray none = nullptr;
    // Cleared only after the placement, whose own natives store their env.
    CurEnv = nullptr;
    CallBool(camera, "isSphereVisibleF", "(FFFF)Z", 10.0f, 0.0f, 0.0f, 1.0f);
    CallBool(camera, "isSphereVisibleD", "(DDDF)Z", 10.0, 0.0, 0.0, 1.0f);
    CallVoid(camera, "SetTargetSpeed", "(FFF)V", 0.0f, 0.0f, 0.0f);
    CallVoid(camera, "transform3f", "([FI)V", none, 0);
    CallVoid(camera, "transformVirt3f", "([FI)V", none, 0);
    CallVoid(render, "transform3f", "([FI)V", none, 0);
    CallVoid(render, "transformVirt3f", "([FI)V", none, 0);
    CallVoid(render, "transform3fInv", "([FI)V", none, 0);
    EXPECT_EQ(CurEnv, nullptr);
    CallFloat(camera, "ComputeDistByUniformDist", "(F)F", 1.0f);
    EXPECT_EQ(CurEnv, env);
}

namespace failing {

// Throws a plain int, which is no std::exception, so the native has to catch anything at all to
// keep it from reaching the JVM.
void APIENTRY Ortho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) { throw 7; }
// Raises an engine error, which also prints its text; the test expects that line once.
void APIENTRY Frustum(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {
    ErrInternal("projection refused");
}
void APIENTRY Viewport(GLint, GLint, GLsizei, GLsizei) { throw 8; }

}  // namespace failing

// A camera update that fails reaches the host as one exception: an engine
// error with its text, anything else with the build's label for the native.
TEST_F(RenderNatives, CameraUpdateFailuresReachTheHostOnce) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    const bool p4 = std::string(UX7_ENGINE_NAME) == "ux7_corep4";
    const char* camera = "com/qorvex/ux7/engine/Camera";
    const wvk::GLTable kept = gl;
    // Replaced only after PlaceCamera, which needs the working functions.
    gl.Ortho = failing::Ortho;
    gl.Frustum = failing::Frustum;
    gl.Viewport = failing::Viewport;
    CallVoid(camera, "SetOrtho2D", "(FFFFFF)V", 650.0f, 10.0f, 20.0f, 500.0f, -1.0f, 1.0f);
    EXPECT_EQ(testhost::TakeException(), std::string("java.lang.RuntimeException: unknown exception in ") +
                                             (p4 ? "Camera_Ortho2D" : "Camera_SetOrtho2D"));
    // The mode and extents are stored before GL is called and are not rolled back when that call
    // throws.
    EXPECT_EQ(Camera.mode, kCameraOrtho2D) << "the camera as the update left it";
    EXPECT_EQ(Camera.extentRight, 10.0f) << "x1 < x0: a negative width, as given";
    CallVoid(camera, "SetOrtho", "(FFF)V", 100.0f, 1.0f, 1000.0f);
    EXPECT_EQ(testhost::TakeException(), std::string("java.lang.RuntimeException: unknown exception in ") +
                                             (p4 ? "Camera_Ortho" : "Camera_SetOrtho"));
    CallVoid(camera, "SetFOV", "(FFF)V", 90.0f, 1.0f, 1000.0f);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: projection refused\n");
    EXPECT_EQ(testhost::TakePrintedLines(), (std::vector<std::string>{"INTERNAL ERROR: projection refused\n"}));
    // The native returns 0 here, the same result as for a crop that leaves no viewport; only the
    // pending exception tells the two apart.
    EXPECT_EQ(CallInt(camera, "SetViewportCrop", "(FIIIIIIIIII)I", 1.0f, 640, 480, 0, 0, 640, 480, 0, 0, 640, 480), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: unknown exception in Camera_SetViewportCrop");
    gl = kept;
    // A projection call that throws midway can leave another matrix stack selected, so modelview
    // is chosen again through the restored table.
    gl.MatrixMode(GL_MODELVIEW);
}

TEST_F(RenderNatives, Ortho2DTakesCornersAsGiven) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    // The host passes left, right, bottom, top. TCamera::SetOrtho2D takes two corners instead, x0,
    // y0, x1, y1, so the native has to reorder them.
    CallVoid("com/qorvex/ux7/engine/Camera", "SetOrtho2D", "(FFFFFF)V", 10.0f, 650.0f, 20.0f, 500.0f, -1.0f, 1.0f);
    EXPECT_EQ(Camera.extentLeft, 10.0f);
    EXPECT_EQ(Camera.extentRight, 650.0f);
    EXPECT_EQ(Camera.extentBottom, 20.0f);
    EXPECT_EQ(Camera.extentTop, 500.0f);
}

}  // namespace
