// The smoke trail (kind 3): segments laid behind the moving emitter, each
// SegmentLen long (half that after a joint bent by more than 15 degrees),
// kept in a ring from the oldest to the newest, and drawn as one ribbon of
// quads built in camera space.
#include "effects/particles/ParticlesParams.h"
#include "effects/particles/ParticlesSystem.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"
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

constexpr float kCos15 = 0.96592583f;

// Four corners and two triangles for every segment and the emitter.
constexpr int kRibbonQuads = 513;
// One pair of buffers serves all trails: RenderTrail fills them from the start on each call, so
// two trails must not be built at the same time.
TRenderTriangleVertex ribbonVertices[4 * kRibbonQuads];
uint32_t ribbonFaces[6 * kRibbonQuads];

// NaN fails the first test and comes out as 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

// Frees up to n segments from the old end. The slots are marked while ringHead still points at the
// oldest, as Segment counts from it; moving the head first would mark the wrong ones. A ring
// without capacity skips the modulo, which would divide by zero.
void TGeneralParticlesSystem::DropOldest(int n) {
    n = std::min(n, ringCount);
    for (int i = 0; i < n; ++i) Segment(i).age = -1.0f;
    ringHead = ringCapacity > 0 ? (ringHead + n) % ringCapacity : 0;
    ringCount -= n;
}

// Ages the ring, drops what has expired, then lays new segments between the newest one and the
// emitter. The order matters: the joint and the gap are measured from the segments that survive.
void TGeneralParticlesSystem::TrailStep(float step, const Vec3f& wind, const Vec3f& heading) {
    const auto& p = static_cast<const TSmokeTrailParams&>(*params);
    const float L = p.LiveTime;
    float alpha = Clamp01(intensity);
    // A step longer than LiveTime outlives everything laid before, so the ring restarts empty with
    // a step of L.
    if (L < step) {
        step = L;
        DropOldest(ringCount);
    }
    const float transition = p.TranspTransitionTime;
    // Fade in. The comparison also keeps a transition of 0 away from the division, as the
    // finishing branch below does with its own test.
    if (time < transition) alpha *= time / transition;
    bool laying = true;
    if (state == kEffectFinishing) {
        finishingTime += step;
        if (finishingTime >= transition) {
            laying = false;
        } else {
            alpha *= 1.0f - finishingTime / transition;
        }
    }

    for (int i = 0; i < ringCount; ++i) {
        ParticleRecord& s = Segment(i);
        s.age += step;
        // Wind moves only the drawn point. The laid position stays put, so distances and bends are
        // measured on the emitter's real path.
        s.drawPosition.SetScaleAdd(wind, s.age, s.position);
        s.size = p.Size.At(s.age / L) * size;
        // A full fade takes LiveTime, so fainter segments vanish sooner: with L = 4 and a starting
        // alpha of 0.5, one is gone after 2 seconds.
        s.alpha -= step / L;
    }
    int dead = 0;
    while (dead < ringCount && (Segment(dead).age > L || Segment(dead).alpha <= 0.0f)) ++dead;
    // One expired segment stays behind, so a trail that has wholly faded still remembers where
    // laying stopped. With three expired, two are dropped.
    if (dead > 1) DropOldest(dead - 1);

    Vec3f u = velocity.LengthSq() > 0.1f ? velocity : heading;
    u.NormalizeGetLength();
    Vec3f q = position;
    // With fewer than two segments there is no earlier joint to compare with, so the direction of
    // travel stands in for it.
    Vec3f previous = u;
    if (ringCount > 0) {
        q = Segment(ringCount - 1).position;
        u.SetDiff(position, q);
        u.NormalizeGetLength();
        if (ringCount >= 2) {
            previous.SetDiff(q, Segment(ringCount - 2).position);
            previous.NormalizeGetLength();
        }
    }
    float l = p.SegmentLen;
    const bool bent = previous.Dot(u) < kCos15;
    if (bent) l *= 0.5f;
    const float d = std::sqrt(position.DistanceSq(q));
    int laid = 0;
    if (d <= l) {
        laid = ringCount == 0 ? 1 : 0;
    } else {
        const float segments = d / l;
        // The comparison is made in float, before the cast, so a huge quotient (or an infinite
        // one, from a zero length) becomes capacity instead of overflowing int. For d = 12 and
        // SegmentLen 10, a straight joint lays 1 segment; a bent one, with l = 5, lays 2.
        laid = segments < static_cast<float>(capacity) ? static_cast<int>(segments) : capacity;
    }
    if (!laying) laid = 0;
    laid = std::min(laid, capacity);
    // Room is made at the old end: with capacity 100, 98 in use and 5 to lay, the 3 oldest go.
    if (capacity - ringCount < laid) DropOldest(laid - (capacity - ringCount));

    // New segments divide the whole gap evenly, so the last one lands on the emitter: three go at
    // 1/3, 2/3 and 1.
    const float e = laid < 2 ? 1.0f : 1.0f / static_cast<float>(laid);
    Vec3f span;
    span.SetDiff(position, q);
    for (int j = 1; j <= laid; ++j) {
        ParticleRecord& s = particles[(ringHead + ringCount) % ringCapacity];
        ++ringCount;
        std::memset(&s, 0, sizeof s);
        const float at = static_cast<float>(j) * e;
        s.position.SetScaleAdd(span, at, q);
        // Ages are spread over the step: for 0.03 s and three segments they are 0.02, 0.01 and 0.
        s.age = step - at * step;
        // Rnd only dims: 0.4 gives a factor from 0.6 to 1. At 0 no random number is drawn.
        s.alpha = p.Rnd != 0.0f ? alpha * (1.0f - p.Rnd + p.Rnd * static_cast<float>(CrtRand()) / 32767.0f) : alpha;
        s.drawPosition = s.position;
        s.size = p.Size.At(s.age / L) * size;
        s.rotation = 0.0f;
        s.textureSpan = bent ? 1.0f : 2.0f;
    }
}

void TGeneralParticlesSystem::RenderTrail() {
    TRenderManager& rm = RenderManager;
    const auto& p = static_cast<const TSmokeTrailParams&>(*params);
    if (rm.fogEnabled && !RenderLand.visibleThroughFog(position, radius)) return;
    rm.SetObjectPos(position, radius, -1.0f, 0);
    // The empty ring must leave here, since the code below reads the newest segment.
    if (!rm.SetMaterial(material) || ringCount == 0) return;
    rm.drawMatrixClass = 1;  // the ribbon is built in camera space

    const Matrix4f& view = Camera.worldView;
    const bool flat = p.LandComplanar == 1;
    Vec3f up;
    view.TransformVector(Vec3f{0.0f, 0.0f, 1.0f}, up);
    uint32_t grey = 255;
    if (flat) {
        MaterialLightParams light;
        material->GetLightParams(&light);
        const SunStateRec& sun = SunState;
        // A flat trail is lit like ground facing straight up, so the sun's height alone scales the
        // diffuse part, and a sun below the horizon adds none.
        grey = ColorToByte(std::max(0.0f, sun.toSun.z) * sun.sunDiffuse * light.diffuse +
                           sun.sunAmbient * light.ambient + light.specular + 0.1f);
    }
    const uint32_t greyRGB = grey | grey << 8 | grey << 16;
    auto jointColour = [&](const ParticleRecord& s, bool oldest) {
        // The oldest joint is fully transparent, so the tail fades out instead of ending in a hard
        // edge.
        const uint32_t a = oldest ? 0u : uint32_t{ColorToByte(s.alpha)};
        return Tint(s.alpha, greyRGB | a << 24);
    };
    // A point of the ribbon in camera space; a flat trail stays above 0.25.
    auto toCamera = [&](Vec3f world) {
        if (flat) world.z = std::max(world.z, 0.25f);
        Vec3f out;
        view.TransformPoint(world, out);
        return out;
    };

    int vertexCount = 0;
    int faceCount = 0;
    Vec3f previousPoint = toCamera(position);
    float previousV = 0.0f;
    uint32_t previousColour = jointColour(Segment(ringCount - 1), ringCount == 1);
    Vec3f edgeMinus{0, 0, 0}, edgePlus{0, 0, 0}, s1{0, 0, 0};
    bool haveEdge = false;   // a quad ends at the previous point
    bool fromEmitter = true; // the next quad is the first, from the emitter
    bool broken = false;     // the next drawable segment starts a new piece
    const float emitterHalf = p.Size.min * size * 0.5f;

    // Walks from the newest segment to the oldest, adding at most one quad for each.
    for (int i = ringCount - 1; i >= 0; --i) {
        const ParticleRecord& s = Segment(i);
        const Vec3f current = toCamera(s.drawPosition);
        const bool oldest = i == 0;
        Vec3f direction;
        direction.SetDiff(current, previousPoint);
        // previousPoint stays where it was, so short hops add up until they are long enough to
        // give a usable direction. The newest segment often lies on the emitter itself.
        if (!broken && direction.LengthSq() < 0.0001f) continue;
        const float half = s.size * 0.5f;
        if (!Camera.IsSphereVisibleAbs(s.drawPosition, half) || s.alpha < 0.01f) {
            broken = true;
            haveEdge = false;
            fromEmitter = false;
            continue;
        }
        const uint32_t colour = jointColour(s, oldest);
        // After a gap the first drawable segment only supplies a starting point; the quad comes
        // with the next one.
        if (broken) {
            broken = false;
            previousPoint = current;
            previousColour = colour;
            continue;
        }
        Vec3f s2;
        // Crossing with the line of sight turns the ribbon towards the camera; crossing with up
        // lays it level.
        s2.SetCross(direction, flat ? up : current);
        s2.NormalizeGetLength();
        Vec3f startOffset, endOffset;
        const float cosine = s1.Dot(s2);
        if (haveEdge && (flat || cosine > 0.86f)) {
            Vec3f miter;
            miter.SetSum(s1, s2);
            // The divisor keeps the half width across s2 exact: on a straight run the sum is 2 *
            // s2 and the scale half / 2. The start edge is the previous quad's end edge, so no gap
            // opens.
            miter.Scale(half / (1.0f + cosine), endOffset);
        } else {
            s2.Scale(fromEmitter ? emitterHalf : half, startOffset);
            edgeMinus.SetDiff(previousPoint, startOffset);
            edgePlus.SetSum(previousPoint, startOffset);
            s2.Scale(half, endOffset);
        }
        const float length = std::sqrt(direction.LengthSq());
        // The stretch at the emitter shows only as much texture as its length earns: with
        // SegmentLen 10, length 4 and span 2, V runs from 1.2 to 2 and does not stretch as the
        // emitter moves on.
        const float startV = fromEmitter ? s.textureSpan - 2.0f * length / p.SegmentLen : previousV;
        Vec3f endMinus, endPlus;
        endMinus.SetDiff(current, endOffset);
        endPlus.SetSum(current, endOffset);
        TRenderTriangleVertex* v = &ribbonVertices[vertexCount];
        v[0] = TRenderTriangleVertex{edgeMinus.x, edgeMinus.y, edgeMinus.z, 1.0f, previousColour, 0, 0.0f, startV};
        v[1] = TRenderTriangleVertex{edgePlus.x, edgePlus.y, edgePlus.z, 1.0f, previousColour, 0, 1.0f, startV};
        v[2] = TRenderTriangleVertex{endPlus.x, endPlus.y, endPlus.z, 1.0f, colour, 0, 1.0f, s.textureSpan};
        v[3] = TRenderTriangleVertex{endMinus.x, endMinus.y, endMinus.z, 1.0f, colour, 0, 0.0f, s.textureSpan};
        const uint32_t base = static_cast<uint32_t>(vertexCount);
        const uint32_t quad[6] = {base, base + 1, base + 3, base + 1, base + 2, base + 3};
        std::memcpy(&ribbonFaces[faceCount * 3], quad, sizeof quad);
        vertexCount += 4;
        faceCount += 2;

        edgeMinus = endMinus;
        edgePlus = endPlus;
        s1 = s2;
        haveEdge = true;
        fromEmitter = false;
        previousPoint = current;
        previousColour = colour;
        previousV = 0.0f;
    }
    if (faceCount > 0) rm.TriangleList(ribbonVertices, vertexCount, ribbonFaces, faceCount, 0, 0);
}
