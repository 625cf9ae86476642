/*
 * Casts rays along the sun's light onto the terrain and turns the hits into a plane that a shadow
 * can be flattened onto. ComputeShadowReceiver first tries the plane through three hits around the
 * centre and falls back to the terrain normal at the centre hit. The casts go through the
 * ShadowGround function table, with CastRay converting between camera-relative and world
 * positions. PointSegmentDistance stands apart and needs only the camera.
 */
#include "mesh/shadow/ShadowReceiver.h"

#include "land/query/TerrainQueries.h"
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"

#include <cmath>

namespace {

float Distance(const Vec3f& a, const Vec3f& b) { return std::sqrt(a.DistanceSq(b)); }

// The camera sees the plane from above: along its view direction when
// orthographic, else from its position.
bool SeesPlane(const Vec3f& n, float d) {
    if (Camera.mode != kCameraPerspective) return n.Dot(Camera.viewDirection) < 0.0f;
    return n.Dot(Camera.relPosition) + d > 0.0f;
}

// A ray from a camera-relative start along the light; the hit relative too.
int CastRay(const Vec3f& start, const Vec3f& light, Vec3f& hit) {
    const Vec3f& origin = Camera.virtOrigin;
    // Only x and y are shifted; heights are the same in both frames.
    const Vec3f world{start.x + origin.x, start.y + origin.y, start.z};
    Vec3f worldHit;
    if (!ShadowGround.rayHit(world, light, worldHit)) return 0;
    hit.SetXYZ(worldHit.x - origin.x, worldHit.y - origin.y, worldHit.z);
    return 1;
}

}  // namespace

ShadowGroundQueries ShadowGround = {LandRayHit, LandNormalAt};

int ComputeShadowReceiver(const Vec3f& c, float r, Matrix4f& projection, float& distance) {
    const Vec3f& light = SunState.sunLight;
    Vec3f h;
    if (!CastRay(c, light, h)) return 0;
    // A triangle around the centre: with r = 10 the offsets are (10, 0), (-5, -7) and (-5, 7).
    const Vec3f starts[3] = {{c.x + r, c.y, c.z}, {c.x - 0.5f * r, c.y - 0.7f * r, c.z}, {c.x - 0.5f * r, c.y + 0.7f * r, c.z}};
    Vec3f hits[3];
    bool all = true;
    // CastRay stands left of the &&, so the remaining rays are cast even after a miss.
    for (int i = 0; i < 3; ++i) all = CastRay(starts[i], light, hits[i]) && all;

    if (all) {
        Vec3f ca, ba, n;
        ca.SetDiff(hits[2], hits[0]);
        ba.SetDiff(hits[1], hits[0]);
        // This operand order makes the normal point up: on flat ground with r = 10, ca = (-15, 7,
        // 0) and ba = (-15, -7, 0) give z = 105 + 105 = 210.
        n.SetCross(ca, ba);
        if (n.NormalizeSafe()) {
            // The 0.1 lifts the plane along its normal, off the ground: flat hits at z = 5 give d
            // = -5.1, a plane at z = 5.1.
            const float d = -n.Dot(hits[0]) - 0.1f;
            // Passes while the centre hit is not above the lifted plane; a bump higher than that
            // would cut through it and takes the fallback below.
            if (n.Dot(h) + d <= 0.0f) {
                if (!SeesPlane(n, d)) return 0;
                const float k = n.Dot(light);
                // The light must run against the normal. This also keeps the division by k below
                // away from zero.
                if (k >= -1e-7f) return 0;
                projection.SetPlaneProjection(n, d, light);
                // Solves n.(c + t * light) + d = 0: with n straight up, c.z = 15, d = -5.1 and k =
                // -0.5, t is 19.8.
                const float t = -(n.Dot(c) + d) / k;
                Vec3f onPlane;
                onPlane.SetScaleAdd(light, t, c);
                distance = Distance(Camera.relPosition, onPlane);
                return 1;
            }
        }
    }

    // The ground under the centre hit.
    Vec3f n;
    const Vec3f& origin = Camera.virtOrigin;
    ShadowGround.normalAt(Vec3f{h.x + origin.x, h.y + origin.y, h.z}, n);
    const float d = -n.Dot(h) - 0.1f;
    if (!SeesPlane(n, d)) return 0;
    if (!projection.SetPlaneProjection(n, d, light)) return 0;
    distance = Distance(Camera.relPosition, h);
    return 1;
}

float PointSegmentDistance(const Vec3f& p1, const Vec3f& p2) {
    const Vec3f& camera = Camera.relPosition;
    Vec3f a, w;
    a.SetDiff(p2, p1);
    w.SetDiff(camera, p1);
    const float wa = w.Dot(a);
    if (wa <= 0.0f) return std::sqrt(w.LengthSq());
    const float aa = a.LengthSq();
    // The length test also guards the division below. For a segment of length 10 with the camera 3
    // along it, wa = 30 and aa = 100, so the closest point lies at 0.3.
    if (wa >= aa || aa < 1e-6f) return Distance(camera, p2);
    Vec3f closest;
    closest.SetScaleAdd(a, wa / aa, p1);
    return Distance(camera, closest);
}
