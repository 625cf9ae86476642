// TCamera: the engine's one camera.
//
// Engine space: the camera looks along +x with z up and y to the left.
// GL eye space (AxisConvert): eye x = -engine y, eye y = engine z,
// eye z = -engine x; the eye looks along -z.
//
// Virtual origin: world coordinates are large, so beside worldView (for
// absolute coordinates) the camera keeps virtView for coordinates taken
// relative to virtOrigin, the whole-number x and y of the camera position
// (truncated toward zero; z 0). Drawing code subtracts virtOrigin before it
// hands geometry to GL.
//
// Uniform distance: scale x distance + offset, corrected for the field of
// view, the viewport width and the VisibilityDistance setting, so that levels
// of detail switch at the same apparent size at any zoom.
#pragma once

#include "foundation/math/Box3f.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

// A plane a x + b y + c z + d >= 0 (inside), with the corners of an
// axis-aligned box (min x, y, z, max x, y, z) that lie farthest along the
// normal (first three) and against it (last three).
struct FrustumPlane {
    float a, b, c, d;
    uint8_t corners[6];
};

enum : int32_t {
    kCameraPerspective = 0,
    kCameraOrtho = 1,
    kCameraOrtho2D = 2,
};

class TCamera {
public:
    // 1 when a non-empty GL viewport remains (and was set), else 0.
    int SetViewportCrop(float aspect, int screenWidth, int screenHeight, int viewX, int viewY, int viewWidth,
                        int viewHeight, int cropX, int cropY, int cropWidth, int cropHeight);
    void SetFOV(float fovDegrees, float nearDistance, float farDistance);
    void SetOrtho(float width, float nearDistance, float farDistance);
    void SetOrtho2D(float left, float bottom, float width, float height, float nearDistance, float farDistance);
    // position: x, y, z; angles in degrees.
    void SetCameraPos(const double* position, float azimuth, float tangage, float kren);
    // World coordinates mode: loads virtView (relative) or worldView into the
    // modelview matrix; the outs (may be null) get the origin used.
    void ActivateWCM(int relative, float* originX, float* originY);
    void DeactivateWCM();
    void ComputeFrustumPlanes();
    // The world-coordinates mode of the vertex-buffer terrain: ActivateWCM,
    // then, in a mirrored landscape pass, the world mirrored in z = 0.
    void BeginTL(int relative);
    void EndTL();
    float OriginX() const { return virtOrigin.x; }
    float OriginY() const { return virtOrigin.y; }
    const Matrix4f* ViewMatrixTL() const { return &virtView; }

    // Centre relative to virtOrigin.
    bool IsSphereVisible(const Vec3f& centre, float radius) const;
    // Centre in world coordinates.
    bool IsSphereVisibleAbs(const Vec3f& centre, float radius) const;
    // 0 outside, 1 partly, 2 wholly inside.
    int ClassifySphere(const Vec3f& centre, float innerRadius, float outerRadius) const;
    bool IsSegmentVisible(const Vec3f& p1, const Vec3f& p2, float radius) const;
    // World box against the six world planes (sides, then near and far):
    // 0 when it lies wholly outside one of them, else 1 (it may be seen).
    int IsBoxVisible(const Box3f& box) const;
    // The same for a box given relative to the virtual origin.
    int IsBoxVisibleRelative(const Box3f& box) const;
    // World centre and squared radius: 0 outside; 1 wholly inside (with
    // classify 0: not outside); 2 crossing a plane.
    int ClassifySphereSq(const Vec3f& centre, float radiusSq, int classify) const;

    // scale x distance + offset.
    float UniformDistance(float distance) const { return uniformScale * distance + uniformOffset; }
    // The eye-space depth of a world point: minus row 2 of worldView . (p, 1).
    float ViewDepth(const Vec3f& p) const {
        return -(worldView.m[2] * p.x + worldView.m[6] * p.y + worldView.m[10] * p.z + worldView.m[14]);
    }

    // 1. Viewport.
    float aspect = 0.0f;
    int32_t screenWidth = 0, screenHeight = 0;
    int32_t viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    int32_t cropX = 0, cropY = 0, cropWidth = 0, cropHeight = 0;
    int32_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    int32_t glViewX = 0, glViewY = 0, glViewWidth = 0, glViewHeight = 0;
    // 2. Projection.
    int32_t mode = kCameraPerspective;
    float fov = 0.0f;
    float nearDistance = 0.0f, farDistance = 0.0f;
    // 3. Side-plane normals (x or y, then z) and orthographic test extents.
    float leftNormal[2] = {0, 0}, rightNormal[2] = {0, 0}, bottomNormal[2] = {0, 0}, topNormal[2] = {0, 0};
    float orthoLeft = 0.0f, orthoRight = 0.0f, orthoBottom = 0.0f, orthoTop = 0.0f;
    // 4. Frustum planes: near, far, left, right, bottom, top.
    FrustumPlane worldPlanes[6] = {};
    FrustumPlane virtPlanes[6] = {};
    // 5. Extents at the near plane (perspective) or of the view box.
    float extentLeft = 0.0f, extentRight = 0.0f, extentBottom = 0.0f, extentTop = 0.0f;
    // 6. Position and orientation (degrees; azimuth in [0, 360)).
    double position[3] = {0, 0, 0};
    Vec3f positionF{0, 0, 0};
    Vec3f virtOrigin{0, 0, 0};
    Vec3f relPosition{0, 0, 0};
    float azimuth = 0.0f, tangage = 0.0f, kren = 0.0f;
    // 7. 1 between ActivateWCM and DeactivateWCM.
    int32_t worldMode = 0;
    // 8. World to GL eye space.
    Matrix4f worldView{};
    Matrix4f virtView{};
    // 9. In world axes.
    Vec3f viewDirection{0, 0, 0};
    Vec3f upVector{0, 0, 0};
    // 10. Uniform distance.
    float uniformScale = 0.0f, uniformOffset = 0.0f;
    float uniformScaleSq = 0.0f, uniformOffsetSq = 0.0f;
    // 11.
    Vec3f targetSpeed{0, 0, 0};

private:
    void ApplyMarginsOrtho(float width, float height);
    void BuildViewMatrices();
};

extern TCamera Camera;

// GL eye space from the engine's camera space (rows (0, -1, 0, 0),
// (0, 0, 1, 0), (-1, 0, 0, 0), (0, 0, 0, 1)).
extern const Matrix4f AxisConvert;

// Set by the VisibilityDistance setting: 3.0, 2.0, 1.5 or 1.0 (Blind .. Far).
extern float VisibilityFactor;
// Creates and registers VisibilityDistance (first RenderContext.Begin).
void RegisterVisibilitySlider();

// The rotation of the camera for azimuth a, tangage b, kren c (the negated
// angles, degrees), column-major in the 3x3 part; last row and column of
// the identity.
void OrientationMatrix(float a, float b, float c, Matrix4f& out);
