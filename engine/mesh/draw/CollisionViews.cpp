/*
 * Transforms the points of collision debug shapes on the CPU straight into eye space, shades them
 * by their angle to the eye and passes them to SkinTriangleList with no object matrix set. Both
 * shapes fill the shared MeshDrawScratch arrays, so one fill must be handed over before the next
 * begins. For a skinned object the outer DrawCollisionParts selects the material once and calls
 * the single-entry version for the enabled entries; that version and the sphere draw with whatever
 * material is current.
 */
#include "mesh/draw/CollisionViews.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/collision/CollisSelection.h"
#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/SkinLighting.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kRings = 13;
// The last point repeats the first at 360 degrees (16 x 22.5), which closes the ring without
// wrapping the index.
constexpr int kRingPoints = 17;
// 12 bands x 16 quads x 2 triangles = 384, counting the zero-area ones at the poles.
constexpr int kSphereTriangles = 384;
// 200 triangles take 600 vertices and 600 indices, well inside the scratch's 10000 and 9000.
constexpr int kPartBatch = 200;

constexpr float kDegrees = 3.14159265358979f / 180.0f;

uint32_t GreyOf(float k) {
    int v = static_cast<int>((k + 0.5f) * 255.0f);
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    const uint32_t b = static_cast<uint32_t>(v);
    return 0xFF000000u | b << 16 | b << 8 | b;
}

void DrawEyeTriangles(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* indices, int triangleCount) {
    TRenderManager& rm = RenderManager;
    // The vertices are already in eye space; an object matrix left by an earlier draw would place
    // them a second time.
    rm.SetObjectMatrix(nullptr, nullptr, nullptr);
    SkinTriangleList(vertices, vertexCount, indices, triangleCount, 0);
}

}  // namespace

TMaterial* CollisionViewMaterial(const char* name) {
    // Kept for the life of the library: their links are never given back.
    static std::map<std::string, TMaterial*> loaded;
    const auto found = loaded.find(name);
    if (found != loaded.end()) return found->second;
    TMaterial* material = FObj::GetRelativeAs<TMaterial>("", name);
    loaded[name] = material;
    return material;
}

void DrawCollisionSphere(const Matrix4f& matrix, float radius) {
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0.0f)) return;
    Matrix4f toEye;
    toEye.MulAffine(Camera.virtView, matrix);
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    TRenderTriangleVertex* v = scratch.vertices;
    for (int ring = 0; ring < kRings; ++ring) {
        // Ring 0 is the pole at 90 degrees, ring 6 the equator and ring 12 the pole at -90.
        const float lat = (90.0f - 15.0f * static_cast<float>(ring)) * kDegrees;
        for (int k = 0; k < kRingPoints; ++k) {
            const float lon = 22.5f * static_cast<float>(k) * kDegrees;
            const Vec3f unit{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
            Vec3f local, eye;
            unit.Scale(radius, local);
            toEye.TransformPoint(local, eye);
            Vec3f direction = eye;
            // A vertex exactly at the eye has no direction, so the view axis stands in for it.
            if (!direction.NormalizeSafe()) direction.SetXYZ(0.0f, 0.0f, -1.0f);
            // Brightest where the sphere faces the eye: the vertex's unit
            // direction taken into eye space too, so that both sides of the
            // dot product are of one space (and the radius does not scale it).
            Vec3f normal;
            toEye.TransformVector(unit, normal);
            // The direction runs away from the eye and the normal out of the sphere, hence the
            // minus. With an unscaled matrix a vertex squarely facing the eye gives 1, halved to
            // 0.5 (white); the far side is cut to 0 (mid grey).
            float brightness = -direction.Dot(normal);
            brightness = brightness > 0.0f ? brightness * 0.5f : 0.0f;
            v[ring * kRingPoints + k] = TRenderTriangleVertex{eye.x, eye.y, eye.z, 1.0f, GreyOf(brightness), 0, 0.0f, 0.0f};
        }
    }
    int n = 0;
    for (int band = 0; band + 1 < kRings; ++band) {
        for (int k = 0; k + 1 < kRingPoints; ++k) {
            const uint32_t a = static_cast<uint32_t>(band * kRingPoints + k);
            const uint32_t b = a + 1, c = a + kRingPoints, d = c + 1;
            // Two triangles share the diagonal a-d: band 0, k 0 gives 0, 17, 18 and 0, 18, 1.
            const uint32_t quad[6] = {a, c, d, a, d, b};
            for (uint32_t index : quad) scratch.indices[n++] = index;
        }
    }
    if (n != 3 * kSphereTriangles) ErrGeneral("RCSphere2");
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    DrawEyeTriangles(v, kRings * kRingPoints, scratch.indices, kSphereTriangles);
    // The polygon mode is global GL state; left at lines, later draws would come out as wire.
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void DrawCollisionParts(const CollisSelectionEntry& entry, const Matrix4f& matrix) {
    const CollisMesh* block = entry.block;
    if (!block) return;
    Matrix4f toEye;
    toEye.MulAffine(Camera.virtView, matrix);
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    for (int k = 0; k < block->parts.count && k < kCollisMaxParts; ++k) {
        const bool single = (entry.singleMask >> k) & 1;
        const bool multi = (entry.multiMask >> k) & 1;
        if (!single && !multi) continue;
        const CollisPart& part = block->parts[k];
        // An entry frame past the part's last one falls back to frame 0 instead of indexing beyond
        // the arrays.
        const int frame = entry.frame < part.FrameCount() ? entry.frame : 0;
        const Vec4f* vertices = part.vertices[frame].data;
        const Vec4f* planes = part.planes[frame].data;
        int triangles = 0;
        for (int f = 0; f < part.faces.count; ++f) {
            Vec3f corners[3];
            for (int c = 0; c < 3; ++c) {
                const Vec4f& p = vertices[part.faces[f].v[c]];
                toEye.TransformPoint(Vec3f{p.x, p.y, p.z}, corners[c]);
            }
            Vec3f normal, toCamera;
            toEye.TransformVector(Vec3f{planes[f].x, planes[f].y, planes[f].z}, normal);
            // The eye is the origin of eye space, so a negated corner is the vector from it to the
            // camera.
            toCamera.SetXYZ(-corners[0].x, -corners[0].y, -corners[0].z);
            if (normal.Dot(toCamera) <= 0.0f) continue;  // turned away
            if (!toCamera.NormalizeSafe()) continue;
            // The facing test needed only the sign; the shade needs the unit vector, so it is
            // taken after the normalisation.
            const float slope = normal.Dot(toCamera);
            // The single mask wins when a part is in both masks.
            const uint32_t colour = single ? GreyOf(slope > 0.0f ? slope * 0.5f : 0.0f) : 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // Corners are not shared between faces, because the colour belongs to the face.
                scratch.vertices[3 * triangles + c] =
                    TRenderTriangleVertex{corners[c].x, corners[c].y, corners[c].z, 0.0f, colour, 0, 0.03f, 0.94f};
                scratch.indices[3 * triangles + c] = static_cast<uint32_t>(3 * triangles + c);
            }
            // With 450 visible faces this draws 200 and 200, and the remaining 50 go out after the
            // loop.
            if (++triangles == kPartBatch) {
                DrawEyeTriangles(scratch.vertices, 3 * triangles, scratch.indices, triangles);
                triangles = 0;
            }
        }
        if (triangles > 0) DrawEyeTriangles(scratch.vertices, 3 * triangles, scratch.indices, triangles);
    }
}

void DrawCollisionParts(const Matrix4f& object, const Matrix4f* boneMatrices, const CollisSelection& parts) {
    TRenderManager& rm = RenderManager;
    rm.SetMaterial(CollisionViewMaterial("3do/textures/collisionH.mat"));
    rm.drawMatrixClass = 1;
    for (int i = 0; i < parts.entries.count; ++i) {
        const CollisSelectionEntry& entry = parts.entries[i];
        // Bit 7 alone (128) names no part, and a value such as 5 lacks bit 7; 129 passes and draws
        // part 0.
        if (entry.singleMask <= 128 && entry.multiMask <= 128) continue;
        Matrix4f placed;
        // Bone matrix i belongs to entry i, so the array must hold one per entry, skipped ones
        // included.
        placed.MulAffine(object, boneMatrices[i]);
        DrawCollisionParts(entry, placed);
    }
}
