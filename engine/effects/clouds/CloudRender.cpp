// Drawing one frame's clouds: the render entries the flush lights the balls
// from, the balls of every occupied cell in range, the near balls nearest
// first over the coverage grid, the in-cloud board and the overcast flag.
#include "effects/clouds/Clouds1.h"

#include "foundation/math/FastMath.h"
#include "land/LandState.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The frame's point lights in camera space.
struct FrameLight {
    // Already taken through cameraMatrix, so BuildCell can compare it directly with a cloud's
    // camera-space centre.
    Vec3f position;
    float colour[3];
    float intensity;
    float range;
};
// Filled by Render before the cells are walked and read by BuildCell; entries from frameLightCount
// on are left over from earlier frames and must not be read.
FrameLight frameLights[kCloudFrameLights];
int frameLightCount = 0;

// Clouds closer than this have their balls set aside for DrawNearBalls. Set once a frame by
// Render.
float nearDistance = 0.0f;
bool reflection = false;

// The second remainder brings negative values into 0..359: -30 gives -30, then 330.
int Mod360(int64_t v) { return static_cast<int>(((v % 360) + 360) % 360); }

// Whether the camera sees a sphere of the layer. A reflection pass draws
// with the mirrored matrix through the camera as placed for the normal
// pass, so the cell, each cloud and each ball are tested where the water
// shows them, mirrored in z.
// Mend: with only the cell's test mirrored, a cloud whose own position was
// out of view (above or behind the eye) was missing from the water.
bool SphereInView(const Vec3f& centre, float radius) {
    return Camera.IsSphereVisibleAbs(reflection ? Vec3f{centre.x, centre.y, -centre.z} : centre, radius);
}

}  // namespace

// Relies on PreRender having set visibleRange, fogDistance and the cell window for this camera.
// BuildCell pushes the far balls and collects the near ones, DrawNearBalls then sorts and pushes
// those, and both raise insideAmount, which decides whether DrawBoard runs.
void Clouds1::Render() {
    CloudStatics& st = CloudState;
    TRenderManager& rm = RenderManager;
    const float R = st.visibleRange;
    const Vec3f eye = Camera.positionF;
    const float H = CloudHeight;
    st.cameraAtRender = eye;
    // Shrinks as the eye leaves the layer's height: 200 above or below it gives (1200 - 200) * 5 =
    // 5000. From 1200 on it is zero or negative, so no cloud counts as near.
    nearDistance = (1200.0f - std::fabs(std::trunc(eye.z - H))) * 5.0f;

    const Vec3f point{eye.x, eye.y, H};
    if (rm.fogEnabled && !RenderLand.visibleThroughFog(point, R)) {
        rm.material = nullptr;
        return;
    }
    rm.SetObjectPos(point, R, FastSqrt(eye.DistanceSq(point)), 0);
    if (!rm.SetMaterial(st.cloudMaterial)) return;

    const Vec3f& light = SunState.sunLightRaw;
    // With the light exactly level the division has no result, so the ratios of the last frame
    // stay.
    if (light.z != 0.0f) {
        st.lightRatioX = light.x / light.z;
        st.lightRatioY = light.y / light.z;
    }
    // Runs from 0 at light.z = -0.2 to full strength at light.z = -1, where (-0.2 + 1) * 1.25 = 1.
    st.shadowStrength = ColorToByte((-0.2f - light.z) * 1.25f);

    // 15 means an uncovered cell, and Visibility reads the count as fifteenths. The depth starts
    // far out so that the first covering ball replaces it through the minimum.
    for (int r = 0; r < kCoverageRows; ++r) {
        for (int c = 0; c < kCoverageColumns; ++c) {
            st.coverageCount[r][c] = 15;
            st.coverageDepth[r][c] = 65000;
        }
    }
    st.insideAmount = 0.0f;

    reflection = LandRenderPass() == 1;
    std::memcpy(cameraMatrix.m, Camera.worldView.GLBuffer(), sizeof cameraMatrix.m);
    // Elements 8 to 11 are the column that multiplies world z, so negating them mirrors the scene
    // in z before any point is transformed. It has to precede the copy into DrawMatrix, or the
    // sprites would be drawn unmirrored.
    if (reflection) {
        for (int i = 8; i < 12; ++i) cameraMatrix.m[i] = -cameraMatrix.m[i];
    }
    gl.GetFloatv(GL_PROJECTION_MATRIX, st.projection.m);
    rm.DrawMatrix = cameraMatrix;
    rm.drawMatrixClass = MatrixClass(cameraMatrix);

    // The reflection pass leaves the spin state alone and so uses the offset the normal pass last
    // set.
    if (!reflection) {
        // The balls turn against the camera's roll, except when it looks
        // nearly straight up or down.
        // Only its whole degrees modulo 360 count: taken modulo 360 first,
        // any roll has an int.
        const int kren = static_cast<int>(std::fmod(Camera.kren, 360.0f));
        // The limit of 0.8 is 72 degrees of pitch either way.
        if (std::fabs(Camera.tangage) / 90.0f > 0.8f) {
            st.spinFrozen = 1;
        } else {
            // Rebasing on the current roll keeps the offset continuous when the spin resumes:
            // offset 40 at roll 100 gives base 140, and 140 - 100 is 40 again, so the balls do not
            // jump.
            if (st.spinFrozen) {
                st.spinBase = kren + st.spinOffset;
                st.spinFrozen = 0;
            }
            st.spinOffset = st.spinBase - kren;
        }
    }

    rm.SpritesBegin(4, 0);
    Vec3f sun;
    cameraMatrix.TransformVector(SunState.toSun, sun);
    sun.Get(sunInCamera);

    frameLightCount = 0;
    const int lights = std::min(LightPoint_RenderCount(), kCloudFrameLights);
    TLightPoint* const* list = LightPoint_RenderList();
    for (int i = 0; i < lights; ++i) {
        const TLightPoint* l = list[i];
        // Null list entries are skipped without advancing frameLightCount, which keeps frameLights
        // free of gaps.
        if (!l) continue;
        FrameLight& f = frameLights[frameLightCount++];
        const Vec3f world{static_cast<float>(l->pos[0]), static_cast<float>(l->pos[1]), static_cast<float>(l->pos[2])};
        cameraMatrix.TransformPoint(world, f.position);
        std::memcpy(f.colour, l->color, sizeof f.colour);
        f.intensity = l->intensity;
        f.range = l->range;
    }

    renderUsed = 0;
    st.nearCount = 0;
    // The 3000 of slack is there because this test takes the cell's centre, while clouds lie
    // around it; BuildCell then tests every cloud by its own distance.
    const float reach = std::min(R, st.fogDistance) + 3000.0f;
    for (int dy = -8; dy <= 8; ++dy) {
        for (int dx = -8; dx <= 8; ++dx) {
            if (!st.window[dy + 8][dx + 8]) continue;
            const float x0 = static_cast<float>(st.windowX + dx) * kCloudCellSize;
            const float y0 = static_cast<float>(st.windowY + dy) * kCloudCellSize;
            const Vec3f centre{x0 + 2000.0f, y0 + 2000.0f, H};
            if (centre.DistanceSq(eye) > reach * reach) continue;
            if (!SphereInView(centre, kCloudCellSize)) continue;
            // BuildCell takes its cell from cellOrigin, not from an argument, so these must be set
            // before the call.
            cellOrigin[0] = x0;
            cellOrigin[1] = y0;
            cellOrigin[2] = H;
            BuildCell();
        }
    }
    // Comes after the whole window, since near balls from different cells have to be sorted
    // together.
    DrawNearBalls();
    st.insideAmount = std::min(st.insideAmount, 1.0f);
    // The flush finds a ball's lighting through this set: the sprite carries the entry index. The
    // set lives in this object, so the destructor clears CurrentCloudBalls when it still points
    // here.
    ballSet = CloudBallSet{R, balls, ballCount, entries, renderUsed};
    CurrentCloudBalls = &ballSet;
    rm.SpritesEnd();

    bool boardDue = st.insideAmount > 0.0f;
    bool boardDrawn = false;
    if (boardDue) DrawBoard(&boardDrawn);
    // A board that was due but could not be drawn also ends the frame before the precipitation
    // request.
    if (boardDue && !boardDrawn) return;
    if (type > 4 && st.boardMaterial) {
        rm.SetObjectPos(point, R, FastSqrt(eye.DistanceSq(point)), 0);
        if (rm.SetMaterial(st.boardMaterial)) {
            // Something in the sorted list, so that the flush runs and draws
            // the precipitation.
            TRenderTriangleVertex quad[4];
            // All four corners coincide and the colour is 0, so the triangles have no area and
            // leave nothing on the screen.
            for (TRenderTriangleVertex& v : quad) v = TRenderTriangleVertex{0.0f, 0.0f, -10.0f, 1.0f, 0u, 0u, 0.0f, 0.0f};
            uint32_t faces[6] = {0, 1, 2, 0, 2, 3};
            rm.drawMatrixClass = 1;
            rm.TriangleList(quad, 4, faces, 2, 0, 0);
            PrecipitationRequest = 1;
        }
    }
}

// Gives every cloud that passes the tests one render entry, holding its facing frame, sun and
// nearest lights, then sends its balls either to the near list or straight to the sprites.
void Clouds1::BuildCell() {
    CloudStatics& st = CloudState;
    TRenderManager& rm = RenderManager;
    const Vec3f eye = Camera.positionF;
    const Vec3f origin{cellOrigin[0], cellOrigin[1], cellOrigin[2]};
    const float farthest = std::min(st.visibleRange, st.fogDistance) + 500.0f;
    const Vec3f sun{sunInCamera[0], sunInCamera[1], sunInCamera[2]};
    for (int ci = 0; ci < cloudCount; ++ci) {
        const CloudRecord& c = clouds[ci];
        const Vec3f centre{origin.x + c.x, origin.y + c.y, origin.z + c.z};
        // BuildField made the radius reach round the cloud's outermost ball, so one test can drop
        // all its balls.
        if (!SphereInView(centre, c.radius)) continue;
        Vec3f cc;
        cameraMatrix.TransformPoint(centre, cc);
        const float distance = std::sqrt(cc.LengthSq());
        if (distance > farthest) continue;
        // The entries hold every cloud of the window: never reached.
        if (renderUsed >= renderCapacity) continue;
        const bool inside = distance < c.radius;
        const bool nearCloud = distance < nearDistance;

        const int entryIndex = renderUsed++;
        CloudRenderEntry& e = entries[entryIndex];
        std::memset(&e, 0, sizeof e);
        // The eye is the origin of camera space, so the negated centre points at it. 'across' is
        // level and at right angles to that, and 'up' completes the frame: a cloud at (0, 0, -100)
        // gets towards (0, 0, 1) and across (1, 0, 0).
        Vec3f towards{-cc.x, -cc.y, -cc.z};
        towards.NormalizeGetLength();
        Vec3f across{-cc.z, 0.0f, cc.x};
        across.NormalizeGetLength();
        Vec3f up;
        up.SetCross(towards, across);
        up.NormalizeGetLength();
        across.Get(&e.frame[0]);
        up.Get(&e.frame[3]);
        towards.Get(&e.frame[6]);
        e.sun[0] = sun.Dot(across);
        e.sun[1] = sun.Dot(up);
        e.sun[2] = sun.Dot(towards);
        // Squared distances of the lights held in the entry, slot for slot, so that the farthest
        // can be found and replaced.
        float kept[CloudRenderEntry::kLights] = {};
        for (int li = 0; li < frameLightCount; ++li) {
            const FrameLight& l = frameLights[li];
            const float d2 = l.position.DistanceSq(cc);
            const float limit = l.range * 5.0f + c.radius;
            // Written as a negated 'less than' so that a distance that is not a number is dropped
            // too.
            if (!(d2 < limit * limit)) continue;
            int slot = e.lightCount;
            // With all slots taken, the new light replaces the farthest one held, and only if it
            // is strictly nearer; on a tie the earlier light stays.
            if (slot == CloudRenderEntry::kLights) {
                slot = 0;
                for (int k = 1; k < CloudRenderEntry::kLights; ++k) {
                    if (kept[k] > kept[slot]) slot = k;
                }
                if (d2 >= kept[slot]) continue;
            } else {
                ++e.lightCount;
            }
            kept[slot] = d2;
            l.position.Get(e.lightPositions[slot]);
            Vec3f toLight;
            toLight.SetDiff(l.position, cc);
            toLight.NormalizeGetLength();
            e.lightDirections[slot][0] = toLight.Dot(across);
            e.lightDirections[slot][1] = toLight.Dot(up);
            e.lightDirections[slot][2] = toLight.Dot(towards);
            e.lightRanges[slot] = l.range;
            std::memcpy(e.lightColours[slot], l.colour, sizeof l.colour);
            e.lightIntensities[slot] = l.intensity;
        }

        for (int j = 0; j < c.ballCount; ++j) {
            // The reflection makes do with the even-numbered balls of a cloud.
            if (reflection && (j & 1)) continue;
            const int ballIndex = c.firstBall + j;
            const CloudBall& b = balls[ballIndex];
            const Vec3f world{origin.x + b.position.x, origin.y + b.position.y, origin.z + b.position.z};
            float s = b.size;
            const float distanceSq = world.DistanceSq(eye);
            if (inside) {
                const float half = s * 0.5f;
                // Rises from 0 at the ball's surface to 1 a third of the way in: with half = 300
                // and the eye 200 from the centre, 3 * 100 / 300 = 1. Reaching 1 ends this cell,
                // as the board will then be opaque.
                st.insideAmount = std::max(st.insideAmount, 3.0f * (half - std::sqrt(distanceSq)) / half);
                if (st.insideAmount >= 1.0f) return;
            }
            if (!SphereInView(world, s * 0.5f)) continue;
            // The low ten bits hold an angle of 0 to 359, the bits above them the entry index. The
            // factor 113 turns neighbouring balls differently: ball 4 with offset -30 gives 422,
            // hence 62, and with entry 3 the value is 62 + 3072 = 3134.
            const int sprite = Mod360(static_cast<int64_t>(ballIndex) * 113 + st.spinOffset) | entryIndex << 10;
            // Once the near list is full, further near balls fall through and are pushed unsorted
            // like far ones.
            if (nearCloud && st.nearCount < kNearBalls) {
                NearBall& n = st.nearBalls[st.nearCount++];
                world.Get(n.position);
                n.size = s;
                n.ball = ballIndex;
                n.sprite = sprite;
                n.distance = 0.0f;
                n.inside = inside ? 1 : 0;
                n.next = -1;
                continue;
            }
            if (st.level == 3) {
                // Far balls thin out to one in four, grown to fill in.
                const float fog = st.fogDistance + s;
                if (distanceSq > fog * fog) continue;
                // The squares of 4000 and 12000 bound the blend, and f runs from 0 to 1 between
                // them. At 8000 f is 0.375: one ball in four grows to 1.28 times its size, the
                // others shrink to 0.625. At 12000 the others reach 0 and the kept ones 1.75, so
                // nothing pops at the border.
                if (distanceSq > 1.6e7f) {
                    const bool kept4 = j % 4 == 0;
                    if (distanceSq <= 1.44e8f) {
                        const float f = (distanceSq - 1.6e7f) * 7.8125e-9f;
                        s *= kept4 ? 1.0f + 0.75f * f : 1.0f - f;
                    } else {
                        if (!kept4) continue;
                        s *= 1.75f;
                    }
                }
            }
            const float at[4] = {world.x, world.y, world.z, s};
            rm.PushSprite(at, static_cast<uint32_t>(ballIndex), sprite);
        }
    }
}

// Draws the near balls front to back and skips those whose part of the coverage grid is already
// closed. The grid it leaves behind is what Visibility answers from.
void Clouds1::DrawNearBalls() {
    CloudStatics& st = CloudState;
    TRenderManager& rm = RenderManager;
    const Vec3f eye = Camera.positionF;
    const int n = st.nearCount;
    for (int i = 0; i < n; ++i) {
        NearBall& b = st.nearBalls[i];
        b.distance = std::sqrt(eye.DistanceSq(Vec3f{b.position[0], b.position[1], b.position[2]}));
        if (b.inside) {
            // A second measure of depth, in absolute units: 25 inside the surface gives 0.5, and
            // 50 gives 1. At 1 the near balls are not drawn at all, the opaque board taking their
            // place.
            st.insideAmount = std::max(st.insideAmount, (b.size * 0.5f - b.distance) * 0.02f);
            if (st.insideAmount >= 1.0f) return;
        }
    }
    // Nearest first; equals keep their order.
    int order[kNearBalls];
    for (int i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order, order + n,
                     [&](int a, int b) { return st.nearBalls[a].distance < st.nearBalls[b].distance; });
    for (int i = 0; i < n; ++i) st.nearBalls[order[i]].next = i + 1 < n ? order[i + 1] : -1;

    const float* P = st.projection.m;
    for (int i = 0; i < n; ++i) {
        const NearBall& b = st.nearBalls[order[i]];
        const Vec3f world{b.position[0], b.position[1], b.position[2]};
        Vec3f e;
        cameraMatrix.TransformPoint(world, e);
        // Clip coordinates from the column-major projection; z is not needed. Visibility maps its
        // point the same way, and the two must stay in step for the grid to match.
        const float x = P[0] * e.x + P[4] * e.y + P[8] * e.z + P[12];
        const float y = P[1] * e.x + P[5] * e.y + P[9] * e.z + P[13];
        const float w = P[3] * e.x + P[7] * e.y + P[11] * e.z + P[15];
        const float half = b.size * 0.5f;
        bool hidden = false;
        // These start as an empty rectangle: a ball whose centre is not in front of the eye is
        // still drawn, but tests and covers no cell.
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        if (w > 0.0f && std::isfinite(x / w) && std::isfinite(y / w)) {
            // Maps -1..1 to columns 0 to 32 from the left and rows 0 to 24 from the top; the
            // ball's radius is scaled the same way.
            const float column = (x / w + 1.0f) * 16.0f;
            const float row = 12.0f - (y / w) * 12.0f;
            const float rc = std::fabs(half * P[0] / w) * 16.0f;
            const float rr = std::fabs(half * P[5] / w) * 12.0f;
            // Clamped before the cast so that a huge projected ball still fits an int. One cell
            // beyond either edge is kept on purpose: the covering loop below drops the outermost
            // cells, and with c0 = -1 it still starts at column 0.
            c0 = static_cast<int>(std::floor(std::max(column - rc, -1.0f)));
            c1 = static_cast<int>(std::floor(std::min(column + rc, static_cast<float>(kCoverageColumns))));
            r0 = static_cast<int>(std::floor(std::max(row - rr, -1.0f)));
            r1 = static_cast<int>(std::floor(std::min(row + rr, static_cast<float>(kCoverageRows))));
            bool covers = false;
            hidden = true;
            for (int r = std::max(r0, 0); r <= std::min(r1, kCoverageRows - 1); ++r) {
                for (int c = std::max(c0, 0); c <= std::min(c1, kCoverageColumns - 1); ++c) {
                    covers = true;
                    if (st.coverageCount[r][c] != 0) hidden = false;
                }
            }
            // A ball wholly off the grid has no cell to judge by and counts as visible.
            if (!covers) hidden = false;
        }
        if (hidden) continue;
        const float at[4] = {b.position[0], b.position[1], b.position[2], b.size};
        rm.PushSprite(at, static_cast<uint32_t>(b.ball), b.sprite);
        const int depth = static_cast<int>(b.distance);
        // Leaves out the border cells, which the ball may cover only in part: touching columns 5
        // to 9, it covers 6 to 8.
        for (int r = std::max(r0 + 1, 0); r <= std::min(r1 - 1, kCoverageRows - 1); ++r) {
            for (int c = std::max(c0 + 1, 0); c <= std::min(c1 - 1, kCoverageColumns - 1); ++c) {
                // Integer halving runs 15, 7, 3, 1, 0, so the fourth ball over a cell closes it.
                // Because the balls come nearest first, the depth keeps the nearest cover, and
                // Visibility treats points in front of it as clear.
                st.coverageCount[r][c] /= 2;
                if (st.coverageCount[r][c] > 0) st.coverageDepth[r][c] = std::min(st.coverageDepth[r][c], depth);
            }
        }
    }
}

// Veils the view while the eye is inside a cloud. 'drawn' turns true only at the end, so a missing
// or refused material reads as not drawn.
void Clouds1::DrawBoard(bool* drawn) {
    CloudStatics& st = CloudState;
    TRenderManager& rm = RenderManager;
    *drawn = false;
    if (!st.boardMaterial) return;
    const Vec3f eye = Camera.positionF;
    const Vec3f point{eye.x, eye.y, CloudHeight};
    rm.SetObjectPos(point, st.visibleRange, FastSqrt(eye.DistanceSq(point)), 0);
    if (!rm.SetMaterial(st.boardMaterial)) return;
    float c[3];
    SunAmbientColor(c, 0.2f);
    const float a = st.insideAmount;
    const uint32_t colour = PackColor4f(c[0], c[1], c[2], a);
    // Placed in camera space, 10 ahead of the eye and 40 to each side, which fills a view of up to
    // about 75 degrees off the axis.
    TRenderTriangleVertex quad[4] = {
        {-40.0f, -40.0f, -10.0f, 1.0f, colour, 0u, 0.0f, 0.0f},
        {40.0f, -40.0f, -10.0f, 1.0f, colour, 0u, 1.0f, 0.0f},
        {40.0f, 40.0f, -10.0f, 1.0f, colour, 0u, 1.0f, 1.0f},
        {-40.0f, 40.0f, -10.0f, 1.0f, colour, 0u, 0.0f, 1.0f},
    };
    uint32_t faces[6] = {0, 1, 2, 0, 2, 3};
    rm.drawMatrixClass = 1;
    rm.TriangleList(quad, 4, faces, 2, 0, 0);
    // Set only once the board is drawn, with the fog colour and its packed alpha 15 percent above
    // the board's.
    InCloudFogAlpha = a;
    InCloudFogRGB = PackColor4f(c[0] * 1.15f, c[1] * 1.15f, c[2] * 1.15f, a * 1.15f);
    *drawn = true;
}
