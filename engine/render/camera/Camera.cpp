/*
 * Turns the host's viewport, projection and placement into GL state, view matrices, frustum planes
 * and visibility answers, all kept in the one global camera. The calls build on each other:
 * SetViewportCrop leaves the sizes and margins that the projection setters divide by and cut off,
 * and these leave the side normals or extents from which SetCameraPos, through
 * ComputeFrustumPlanes, makes the planes. A new projection therefore reaches the planes only when
 * they are computed again, while the sphere and segment tests read the normals and extents
 * directly and follow it at once. The same setters derive the uniform distance, scaled by the
 * visibility setting.
 */
#include "render/camera/Camera.h"

#include "foundation/config/GenericSlider.h"
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "render/gl/GL.h"

#include <cmath>
#include <initializer_list>

TCamera Camera;
// Read only while SetFOV or SetOrtho runs, so a changed setting shows in the uniform distance from
// the next of these calls on.
float VisibilityFactor = 1.0f;

namespace {

constexpr double kPi = 3.14159265358979323846;
// 640 / (2 tan 35 degrees): the focal length of the reference view.
const double kTan35 = std::tan(35.0 * kPi / 180.0);
// Azimuths below this size are brought into one turn by steps of 360.
constexpr float kStepwiseAzimuth = 1.0e6f;

// The point (10, 2, 3), ten ahead, two left and three up, becomes (-2, 3, -10) in eye space.
Matrix4f MakeAxisConvert() {
    Matrix4f m;
    m.Set(0, -1, 0, 0,  //
          0, 0, 1, 0,   //
          -1, 0, 0, 0,  //
          0, 0, 0, 1);
    return m;
}

// Cosine and sine of an angle in degrees; exactly 0 gives 1 and 0.
void CosSin(float degrees, double& c, double& s) {
    if (degrees == 0.0f) {
        c = 1.0;
        s = 0.0;
        return;
    }
    const double r = static_cast<double>(degrees) * kPi / 180.0;
    c = std::cos(r);
    s = std::sin(r);
}

// eye = M p (only the rows used by the tests).
Vec3f ToEye(const Matrix4f& m, const Vec3f& p) {
    Vec3f e;
    m.TransformPoint(p, e);
    return e;
}

// The world plane of an eye-space plane: M transposed times the plane, with
// its box corners.
FrustumPlane PlaneToWorld(const Matrix4f& m, float a, float b, float c, float d) {
    // With e = M p, the plane value n . e equals (M transposed n) . p, so the plane goes to world
    // space without inverting M. Each sum therefore runs down a column of the column-major matrix.
    FrustumPlane p;
    p.a = m[0] * a + m[1] * b + m[2] * c + m[3] * d;
    p.b = m[4] * a + m[5] * b + m[6] * c + m[7] * d;
    p.c = m[8] * a + m[9] * b + m[10] * c + m[11] * d;
    p.d = m[12] * a + m[13] * b + m[14] * c + m[15] * d;
    const float normal[3] = {p.a, p.b, p.c};
    for (int axis = 0; axis < 3; ++axis) {
        // Indices 0 to 2 are the box's minima and 3 to 5 its maxima. A normal with x = 0.5 gives
        // corners[0] = 3 and corners[3] = 0; with x = -0.5 they change places. If the corner
        // farthest along the normal is outside, the whole box is. A zero component may take either
        // side, as it adds nothing.
        const bool positive = normal[axis] >= 0.0f;
        p.corners[axis] = static_cast<uint8_t>(positive ? axis + 3 : axis);
        p.corners[axis + 3] = static_cast<uint8_t>(positive ? axis : axis + 3);
    }
    return p;
}

// Unit vector (first, second) / |(first, second)|.
void UnitPair(float first, float second, float out[2]) {
    // A zero length gives (0, 0) instead of a division by zero; a side test with that normal
    // rejects no sphere of radius 0 or more.
    const float length = std::sqrt(first * first + second * second);
    out[0] = length > 0.0f ? first / length : 0.0f;
    out[1] = length > 0.0f ? second / length : 0.0f;
}

}  // namespace

const Matrix4f AxisConvert = MakeAxisConvert();

// For a = 90 and b = c = 0 the x axis (1, 0, 0) goes to about (0, 1, 0): out[0] is 0, out[1] is 1
// and out[4] is -1. The products are taken in double and rounded once, when stored.
void OrientationMatrix(float a, float b, float c, Matrix4f& out) {
    double ca, sa, cb, sbNeg, cc, scNeg;
    CosSin(a, ca, sa);
    CosSin(b, cb, sbNeg);
    CosSin(c, cc, scNeg);
    const double sb = -sbNeg;  // sin(-b)
    const double sc = -scNeg;  // sin(-c)
    out.SetIdentity();
    out[0] = static_cast<float>(cb * ca);
    out[4] = static_cast<float>(-cb * sa);
    out[8] = static_cast<float>(sb);
    out[1] = static_cast<float>(ca * sb * sc + cc * sa);
    out[5] = static_cast<float>(cc * ca - sb * sc * sa);
    out[9] = static_cast<float>(-sc * cb);
    out[2] = static_cast<float>(sc * sa - cc * sb * ca);
    out[6] = static_cast<float>(cc * sb * sa + sc * ca);
    out[10] = static_cast<float>(cc * cb);
}

// ---- Viewport and projections ----

int TCamera::SetViewportCrop(float pixelAspect, int sw, int sh, int vx, int vy, int vw, int vh, int cropXIn,
                             int cropYIn, int cropWidthIn, int cropHeightIn) {
    // The sizes are stored before any check, so a call that returns 0 still changes them for the
    // next projection setter.
    aspect = pixelAspect;
    screenWidth = sw;
    screenHeight = sh;
    viewX = vx;
    viewY = vy;
    viewWidth = vw;
    viewHeight = vh;
    // The host's values may lie anywhere in the int range: their sums are
    // taken in 64 bits.
    int64_t cx = cropXIn, cy = cropYIn, cw = cropWidthIn, ch = cropHeightIn;
    // The crop is clipped to the screen.
    if (cx < 0) {
        // A crop that starts left of the screen loses the part outside: x -10 with width 100
        // becomes x 0 with width 90.
        cw += cx;
        cx = 0;
    }
    if (cy < 0) {
        ch += cy;
        cy = 0;
    }
    if (cx + cw > sw) cw = sw - cx;
    if (cy + ch > sh) ch = sh - cy;
    // Clipping can push a size below the int range: x and width both at INT32_MIN give a width of
    // -2^32, which is stored as INT32_MIN.
    auto asInt = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    };
    cropX = asInt(cx);
    cropY = asInt(cy);
    cropWidth = asInt(cw);
    cropHeight = asInt(ch);
    // An empty crop leaves the GL viewport and the margins as they were.
    if (cw <= 0 || ch <= 0) return 0;

    auto atLeast0 = [](int64_t v) { return v > 0 ? v : int64_t{0}; };
    // The margins are the viewport's strips outside the crop. For a viewport from 100 to 900 and a
    // crop from 200 to 700, left is 100, right is 200 and the GL width is 500, starting at 200. A
    // crop edge beyond the viewport gives margin 0, not a negative one.
    const int64_t left = atLeast0(cx - vx);
    const int64_t right = atLeast0((int64_t{vx} + vw) - (cx + cw));
    const int64_t bottom = atLeast0(cy - vy);
    const int64_t top = atLeast0((int64_t{vy} + vh) - (cy + ch));
    const int64_t glW = vw - left - right, glH = vh - top - bottom;
    // No viewport remains: the margins stay those of the viewport still in
    // place, so that the extents keep matching it.
    if (glW <= 0 || glH <= 0) return 0;
    // A viewport remains: each value lies within the viewport's own.
    marginLeft = asInt(left);
    marginRight = asInt(right);
    marginBottom = asInt(bottom);
    marginTop = asInt(top);
    glViewX = asInt(vx + left);
    glViewY = asInt(vy + bottom);
    glViewWidth = asInt(glW);
    glViewHeight = asInt(glH);
    gl.Viewport(glViewX, glViewY, glViewWidth, glViewHeight);
    return 1;
}

// The angle is the full horizontal one of the uncropped viewport, hence the division by 360 for
// its half. For 90 degrees, n = 1, 800 x 600 and aspect 1, l is 1 and h is 0.75; a left margin of
// 200 moves extentLeft from -1 to -0.5. The scale stays that of the whole view, and cropping only
// cuts it.
void TCamera::SetFOV(float fovDegrees, float n, float f) {
    mode = kCameraPerspective;
    fov = fovDegrees;
    nearDistance = n;
    farDistance = f;
    const float t = std::tan(fovDegrees * static_cast<float>(kPi) / 360.0f);
    const float l = t * n;
    const float h = l * static_cast<float>(viewHeight) / (static_cast<float>(viewWidth) * aspect);
    const float vw = static_cast<float>(viewWidth), vh = static_cast<float>(viewHeight);
    extentLeft = -l + 2.0f * l * static_cast<float>(marginLeft) / vw;
    extentRight = l - 2.0f * l * static_cast<float>(marginRight) / vw;
    extentBottom = -h + 2.0f * h * static_cast<float>(marginBottom) / vh;
    extentTop = h - 2.0f * h * static_cast<float>(marginTop) / vh;

    // Each pair is the inward normal of the plane through the eye and one edge at the near plane.
    // For the left edge, n * extentLeft + extentLeft * (-n) = 0, so the edge lies on the plane;
    // with n = 1 and extentLeft = -1 the normal is about (0.707, -0.707).
    UnitPair(n, extentLeft, leftNormal);
    UnitPair(-n, -extentRight, rightNormal);
    UnitPair(n, extentBottom, bottomNormal);
    UnitPair(-n, -extentTop, topNormal);

    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Frustum(extentLeft, extentRight, extentBottom, extentTop, n, f);
    // The modelview matrix must be current again: SetCameraPos and the world mode load matrices
    // without choosing one, and would otherwise overwrite the projection.
    gl.MatrixMode(GL_MODELVIEW);

    // The horizontal focal length in pixels is averaged with the vertical one, focal * aspect. A
    // 640-pixel view of 70 degrees with aspect 1 gives scale 1 times VisibilityFactor; at 1280
    // pixels it is half that, so an object at 1000 counts as 500.
    const float focal = vw / (2.0f * t);
    uniformScale = static_cast<float>(640.0 / (2.0 * kTan35)) / ((focal + focal * aspect) / 2.0f) * VisibilityFactor;
    uniformOffset = 0.0f;
    uniformScaleSq = uniformScale * uniformScale;
    uniformOffsetSq = 0.0f;
}

// Expects the extents of the whole box and moves each side in by its margin's share of w or h. The
// ortho copies are what the planes and visibility tests read, so they must be taken after the cut.
void TCamera::ApplyMarginsOrtho(float w, float h) {
    const float vw = static_cast<float>(viewWidth), vh = static_cast<float>(viewHeight);
    extentLeft += w * static_cast<float>(marginLeft) / vw;
    extentRight -= w * static_cast<float>(marginRight) / vw;
    extentBottom += h * static_cast<float>(marginBottom) / vh;
    extentTop -= h * static_cast<float>(marginTop) / vh;
    orthoLeft = extentLeft;
    orthoRight = extentRight;
    orthoBottom = extentBottom;
    orthoTop = extentTop;
}

void TCamera::SetOrtho(float w, float n, float f) {
    mode = kCameraOrtho;
    nearDistance = n;
    farDistance = f;
    const float h = w * static_cast<float>(viewHeight) / (static_cast<float>(viewWidth) * aspect);
    extentLeft = -w / 2.0f;
    extentRight = w / 2.0f;
    extentBottom = -h / 2.0f;
    extentTop = h / 2.0f;
    ApplyMarginsOrtho(w, h);

    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Ortho(extentLeft, extentRight, extentBottom, extentTop, n, f);
    gl.MatrixMode(GL_MODELVIEW);

    // Size on screen does not depend on distance here, so the scale is 0 and the offset alone
    // stands for the zoom. With w = 100, 640 pixels, aspect 1 and factor 1 it is 50 / tan 35
    // degrees, about 71.4, whatever the distance.
    uniformScale = 0.0f;
    uniformOffset = static_cast<float>((w / 2.0) / kTan35 * (640.0 / viewWidth) * (1.0 / aspect + 1.0) * 0.5 *
                                       VisibilityFactor);
    uniformScaleSq = 0.0f;
    uniformOffsetSq = uniformOffset * uniformOffset;
}

void TCamera::SetOrtho2D(float left, float bottom, float w, float h, float n, float f) {
    mode = kCameraOrtho2D;
    nearDistance = n;
    farDistance = f;
    extentLeft = left;
    extentRight = left + w;
    extentBottom = bottom;
    extentTop = bottom + h;
    ApplyMarginsOrtho(w, h);

    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Ortho(extentLeft, extentRight, extentBottom, extentTop, n, f);
    gl.MatrixMode(GL_MODELVIEW);

    uniformScale = uniformOffset = uniformScaleSq = uniformOffsetSq = 0.0f;
    // A 2-D camera sits at the origin looking down the eye's -z.
    position[0] = position[1] = position[2] = 0.0;
    positionF.SetXYZ(0, 0, 0);
    virtOrigin.SetXYZ(0, 0, 0);
    relPosition.SetXYZ(0, 0, 0);
    // From these angles BuildViewMatrices gets the identity again, up to rounding. SetCameraPos
    // relies on that, because in this mode it keeps the stored placement and still rebuilds the
    // matrices.
    azimuth = 0.0f;
    tangage = 270.0f;
    kren = 90.0f;
    worldView.SetIdentity();
    virtView.SetIdentity();
    viewDirection.SetXYZ(0, 0, -1);
    upVector.SetXYZ(0, 1, 0);
}

// ---- Placement ----

void TCamera::SetCameraPos(const double* p, float az, float tan, float kr) {
    // A world mode left open is ended here with a warning, so the new placement starts from the
    // identity modelview matrix.
    if (worldMode == 1) {
        ErrWarning("Camera: missing 'DeactivateWCM'");
        worldMode = 0;
        gl.LoadIdentity();
    }
    if (mode != kCameraOrtho2D) {
        // Far from one turn, taking 360 off a float may change nothing: such
        // an angle (or one that is no number) is reduced in one step first.
        if (!(std::fabs(az) < kStepwiseAzimuth)) az = std::fmod(az, 360.0f);
        while (az < 0.0f) az += 360.0f;
        while (az >= 360.0f) az -= 360.0f;
        // -90 has become 270 by now. A tiny negative angle rounds to 360 when 360 is added, and
        // the second loop then brings it to 0, which keeps the range half open.
        azimuth = az;
        tangage = tan;
        kren = kr;
        position[0] = p[0];
        position[1] = p[1];
        position[2] = p[2];
        positionF.SetXYZ(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        // The difference is taken in double before rounding to float: x = 1234.75 gives origin
        // 1234 and remainder 0.75, and -1234.75 gives -1234 and -0.75. The origin's z is 0, so
        // relPosition keeps the full height.
        const double ox = std::trunc(p[0]), oy = std::trunc(p[1]);
        virtOrigin.SetXYZ(static_cast<float>(ox), static_cast<float>(oy), 0.0f);
        relPosition.SetXYZ(static_cast<float>(p[0] - ox), static_cast<float>(p[1] - oy), static_cast<float>(p[2]));
    }
    // The planes are made from the matrices, so the matrices come first.
    BuildViewMatrices();
    ComputeFrustumPlanes();
    gl.LoadIdentity();
    worldMode = 0;
}

void TCamera::BuildViewMatrices() {
    Matrix4f r;
    // The negated angles turn world axes into camera axes, the inverse of the camera's own
    // rotation.
    OrientationMatrix(-azimuth, -tangage, -kren, r);
    // [R | R (-p)]
    auto place = [&r](const Vec3f& p, Matrix4f& out) {
        Matrix4f placed = r;
        Vec3f back;
        r.TransformVector(p, back);
        placed[12] = -back.x;
        placed[13] = -back.y;
        placed[14] = -back.z;
        Matrix4f::MulTo(AxisConvert, placed, out);
    };
    place(positionF, worldView);
    place(relPosition, virtView);
    if (LandRenderPass() > 0) {
        // Mirrored passes: world z mirrored (right product with diag(1, 1, -1, 1)).
        for (Matrix4f* m : {&worldView, &virtView}) {
            // Elements 8 to 11 are the third column, the factors of world z. The directions below
            // are read afterwards and so include the mirroring.
            for (int i = 8; i < 12; ++i) (*m)[i] = -(*m)[i];
        }
    }
    // Rows 2 and 1 of the rotation are the eye's z and y axes in world axes. The eye looks along
    // -z, so row 2 is negated; the identity gives (0, 0, -1).
    viewDirection.SetXYZ(-virtView[2], -virtView[6], -virtView[10]);
    upVector.SetXYZ(virtView[1], virtView[5], virtView[9]);
}

void TCamera::ComputeFrustumPlanes() {
    // Both sets hold the same six planes, once for absolute coordinates and once for those
    // relative to virtOrigin. A box must be tested against the set that matches its coordinates.
    for (int which = 0; which < 2; ++which) {
        const Matrix4f& m = which == 0 ? worldView : virtView;
        FrustumPlane* planes = which == 0 ? worldPlanes : virtPlanes;
        // Depth is -z in eye space: with near 1, a point at z = -5 gives 5 - 1 = 4, which is
        // inside.
        planes[0] = PlaneToWorld(m, 0, 0, -1, -nearDistance);
        planes[1] = PlaneToWorld(m, 0, 0, 1, farDistance);
        if (mode == kCameraPerspective) {
            // Perspective side planes pass through the eye, so their last term is 0; the
            // orthographic ones below carry their extent there.
            planes[2] = PlaneToWorld(m, leftNormal[0], 0, leftNormal[1], 0);
            planes[3] = PlaneToWorld(m, rightNormal[0], 0, rightNormal[1], 0);
            planes[4] = PlaneToWorld(m, 0, bottomNormal[0], bottomNormal[1], 0);
            planes[5] = PlaneToWorld(m, 0, topNormal[0], topNormal[1], 0);
        } else {
            planes[2] = PlaneToWorld(m, 1, 0, 0, -orthoLeft);
            planes[3] = PlaneToWorld(m, -1, 0, 0, orthoRight);
            planes[4] = PlaneToWorld(m, 0, 1, 0, -orthoBottom);
            planes[5] = PlaneToWorld(m, 0, -1, 0, orthoTop);
        }
    }
}

// ---- World coordinates mode ----

void TCamera::ActivateWCM(int relative, float* originX, float* originY) {
    if (worldMode == 1) ErrWarning("Camera: unexpected 'ActivateWCM'");
    worldMode = 1;
    gl.LoadMatrixf(relative ? virtView.m : worldView.m);
    // In absolute mode the origin is given as 0, so a caller can subtract it in both modes.
    if (originX) *originX = relative ? virtOrigin.x : 0.0f;
    if (originY) *originY = relative ? virtOrigin.y : 0.0f;
}

void TCamera::DeactivateWCM() {
    // The mode and matrix are reset in each case, and only then is an unmatched call reported.
    const int was = worldMode;
    worldMode = 0;
    gl.LoadIdentity();
    if (was != 1) ErrWarning("Camera: unexpected 'DeactivateWCM'");
}

// ---- Visibility ----

namespace {

// The side tests of a sphere of radius r at eye point e; true when outside.
bool OutsideSides(const TCamera& c, const Vec3f& e, float r) {
    // A sphere is outside when its centre lies more than r behind one plane; touching counts as
    // visible. The planes are tested one at a time, so a sphere near a corner of the frustum can
    // pass without being in view.
    if (c.mode == kCameraPerspective) {
        return e.x * c.leftNormal[0] + e.z * c.leftNormal[1] < -r ||
               e.x * c.rightNormal[0] + e.z * c.rightNormal[1] < -r ||
               e.y * c.bottomNormal[0] + e.z * c.bottomNormal[1] < -r ||
               e.y * c.topNormal[0] + e.z * c.topNormal[1] < -r;
    }
    return r + e.x < c.orthoLeft || e.x - r > c.orthoRight || r + e.y < c.orthoBottom || e.y - r > c.orthoTop;
}

// The near and far tests; true when outside.
bool OutsideDepth(const TCamera& c, const Vec3f& e, float r) {
    // The depth is -e.z: the first test is depth + r < near, the second depth - r > far.
    return r - e.z < c.nearDistance || -r - e.z > c.farDistance;
}

}  // namespace

bool TCamera::IsSphereVisible(const Vec3f& centre, float radius) const {
    const Vec3f e = ToEye(virtView, centre);
    return !OutsideDepth(*this, e, radius) && !OutsideSides(*this, e, radius);
}

bool TCamera::IsSphereVisibleAbs(const Vec3f& centre, float radius) const {
    Vec3f relative;
    centre.Sub(virtOrigin, relative);
    return IsSphereVisible(relative, radius);
}

// The inner radius may be negative, which moves the limits inward. With inner -5 and outer 5, a
// centre 3 inside a plane passes the outer test but fails the inner one, giving 1; a centre at
// least 5 inside all of them gives 2.
int TCamera::ClassifySphere(const Vec3f& centre, float inner, float outer) const {
    const Vec3f e = ToEye(virtView, centre);
    if (OutsideDepth(*this, e, outer) || OutsideSides(*this, e, outer)) return 0;
    if (OutsideDepth(*this, e, inner) || OutsideSides(*this, e, inner)) return 1;
    return 2;
}

bool TCamera::IsSegmentVisible(const Vec3f& p1, const Vec3f& p2, float r) const {
    Vec3f a = ToEye(virtView, p1);
    Vec3f b = ToEye(virtView, p2);
    // Each limit as a function that is >= 0 inside, moved outward by r.
    auto clip = [&a, &b](auto&& inside) {
        // Ends at -1 and 3 meet the limit at 1 / 4 of the way, and the outside end moves there.
        // The divisor cannot be 0, as one value is negative and the other is not. Because a and b
        // are changed, each later limit sees only the part still left, so a segment that passes a
        // corner outside is rejected.
        const float fa = inside(a), fb = inside(b);
        if (fa < 0.0f && fb < 0.0f) return false;
        if (fa < 0.0f) a.Lerp(a, b, fa / (fa - fb));
        else if (fb < 0.0f) b.Lerp(b, a, fb / (fb - fa));
        return true;
    };
    const float n = nearDistance, f = farDistance;
    if (!clip([&](const Vec3f& e) { return r - e.z - n; })) return false;
    if (!clip([&](const Vec3f& e) { return r + e.z + f; })) return false;
    if (mode == kCameraPerspective) {
        if (!clip([&](const Vec3f& e) { return r + leftNormal[0] * e.x + leftNormal[1] * e.z; })) return false;
        if (!clip([&](const Vec3f& e) { return r + rightNormal[0] * e.x + rightNormal[1] * e.z; })) return false;
        if (!clip([&](const Vec3f& e) { return r + bottomNormal[0] * e.y + bottomNormal[1] * e.z; })) return false;
        if (!clip([&](const Vec3f& e) { return r + topNormal[0] * e.y + topNormal[1] * e.z; })) return false;
    } else {
        if (!clip([&](const Vec3f& e) { return r + (e.x - orthoLeft); })) return false;
        if (!clip([&](const Vec3f& e) { return r + (orthoRight - e.x); })) return false;
        if (!clip([&](const Vec3f& e) { return r + (e.y - orthoBottom); })) return false;
        if (!clip([&](const Vec3f& e) { return r + (orthoTop - e.y); })) return false;
    }
    return true;
}

// ---- VisibilityDistance ----

namespace {

const char* const kVisibilityNames[] = {"Blind", "Near", "Medium", "Far"};
// The index is the slider's state, shared with the names above. A larger factor makes uniform
// distances longer: at 3.0, a distance of 100 counts as 300.
const float kVisibilityFactors[] = {3.0f, 2.0f, 1.5f, 1.0f};

// Code -1 reads the state back from the factor; the exact comparison holds because the factor is
// set from the table. Codes 0 and up set it, with values above 3 taken as 3. The other negative
// codes answer with a constant and change nothing.
int VisibilityDistanceState(int code) {
    if (code == -1) {
        if (VisibilityFactor == 3.0f) return 0;
        if (VisibilityFactor == 2.0f) return 1;
        if (VisibilityFactor == 1.5f) return 2;
        return 3;
    }
    if (code == -2 || code == -3) return 3;
    if (code < -3) return 1;
    const int state = code > 3 ? 3 : code;
    VisibilityFactor = kVisibilityFactors[state];
    return state;
}

const char* VisibilityDistanceName(int code) {
    if (code == -1) return "VisibilityDistance";
    return code >= 0 && code <= 3 ? kVisibilityNames[code] : "";
}

}  // namespace

void RegisterVisibilitySlider() {
    SimpleSlider* slider = new SimpleSlider(&VisibilityDistanceState, &VisibilityDistanceName);
    slider->Register();
    // Far, factor 1.0, is in force when this returns, whatever the factor was before.
    VisibilityDistanceState(3);
}
