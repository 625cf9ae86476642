/*
 * Slides the centre along the light line to two chosen heights; IsShadowInFrustum hands the
 * resulting segment to the camera's visibility test.
 */
#include "mesh/shadow/ShadowSegment.h"

#include "land/LandState.h"
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

int ShadowSegment(const Vec3f& c, Vec3f& p1, Vec3f& p2) {
    const int state = SliderState(RenderManager.sliderShadows, 1);
    if (state == 0) return 0;
    const float top = LandHeightMax() + (state == 3 ? 25.0f : 0.0f);
    const float bottom = LandHeightMin();
    // A centre below the lowest terrain gets h = bottom, so p1 and p2 coincide.
    const float h = c.z < bottom ? bottom : (c.z < top ? c.z : top);
    const Vec3f& L = SunState.sunLight;
    // Solves c.z + s * L.z = h for s: c.z = 100, h = 60 and L.z = -0.5 give s = 80. L.z must not
    // be 0.
    p1.SetScaleAdd(L, (h - c.z) / L.z, c);
    p2.SetScaleAdd(L, (bottom - c.z) / L.z, c);
    return 1;
}

int IsShadowInFrustum(const Vec3f& c, float r) {
    Vec3f p1, p2;
    if (!ShadowSegment(c, p1, p2)) return 0;
    return Camera.IsSegmentVisible(p1, p2, r) ? 1 : 0;
}
