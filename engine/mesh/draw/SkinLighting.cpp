/*
 * Culls, lights and hands on the faces of one mesh object at a time, working on the processor
 * rather than the graphics card. SetupSkinLighting must run first for an object: it leaves in
 * SkinLightState what holds for the whole object, and LightAndDrawFaceGroup reads that state for
 * one face group after another. Within a group, culling comes first because it stamps the vertices
 * the lighting loops visit; sun specular, point lights and then ambient with sun build up the two
 * colours in that order. Light records are indexed by absolute vertex number, the draw scratch by
 * the number within the group.
 */
#include "mesh/draw/SkinLighting.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "foundation/sys/CpuFeatures.h"
#include "land/LandState.h"
#include "mesh/draw/DrawScratch.h"
#include "mesh/skin/FaceGroup.h"
#include "mesh/skin/MaterialArray.h"
#include "mesh/skin/VertexArrayDesc.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <cmath>

SkinLightStateRec SkinLightState;
SkinTriangleListFn SkinTriangleListSink = nullptr;

namespace {

// Per vertex of the level being lit: diffuse, specular and the use stamp.
struct VertexLight {
    float diffuse[3];
    float specular[3];
    // Equal to SkinLightState.stamp when a kept face of the current object uses the vertex. With
    // another value the colours above are leftovers and must not be read.
    int32_t stamp;
};

VertexLight* VertexLights() {
    static VertexLight records[kSkinLightVertices] = {};
    return records;
}

// The stride counts bytes, not floats, so positions and normals may lie interleaved with other
// vertex data.
const float* At(const float* base, int i, int stride) {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) + static_cast<ptrdiff_t>(i) * stride);
}

Vec3f Load3(const float* p) { return Vec3f{p[0], p[1], p[2]}; }

// The power of the specular terms: x^(2^k).
float SpecularPower(float x) { return PowBySquaring(SkinLightState.material.exponentIndex, x); }

}  // namespace

// ---- Materials ----

int SpecularExponentIndex(int power) {
    // Rounds to the nearest of the powers 4, 8, 16, 32 and 64, a tie going up: the limits 6, 12,
    // 24 and 48 are the midpoints between them. A power of 20 gives index 4, so x^16 is used.
    if (power <= 0) return 2;
    if (power >= 48) return 6;
    if (power < 6) return 2;
    if (power < 12) return 3;
    if (power < 24) return 4;
    return 5;
}

int MaterialLightMode(TMaterial* material, SkinMaterialLight& out) {
    // For a null material out keeps what it held.
    if (!material) return 0;
    material->GetLightParams(&out.params);
    out.exponentIndex = SpecularExponentIndex(out.params.specularPow);
    int mode = 0;
    if (out.params.diffuse != 0.0f) mode |= kSkinLightSun | kSkinLightPoints;
    if (out.params.specular != 0.0f) mode |= kSkinLightSpecular;
    return mode;
}

// ---- The object ----

void SetupSkinLighting(const MaterialArray& materials, const Array<int32_t>& materialMap, const Matrix4f& matrix,
                       const Vec3f& eye, float radius, float distance, TLightPoint** lights, int lightCount,
                       int vertexCount) {
    if (vertexCount > kSkinLightVertices) ErrGeneral("CSLPO: Too many verts (%i)", vertexCount);
    SkinLightStateRec& s = SkinLightState;
    VertexLight* records = VertexLights();
    if (s.stamp == -1) {
        // 0 marks a record as unused by any object: the counter goes from -1 straight to 1 and so
        // never takes that value. highestVertexCount starts at the full table, so the first object
        // clears all of it.
        for (int i = 0; i < s.highestVertexCount && i < kSkinLightVertices; ++i) records[i].stamp = 0;
        s.stamp = 1;
    } else {
        // Wrapping through -1 clears the stamps on the next object.
        s.stamp = static_cast<int32_t>(static_cast<uint32_t>(s.stamp) + 1u);
    }
    if (vertexCount > s.highestVertexCount) s.highestVertexCount = vertexCount;

    // Written again for each object, so a change made to these two from outside lasts only until
    // the next setup.
    s.sky.SetXYZ(0.8647845f, 1.0029718f, 1.1322436f);
    s.ground.SetXYZ(0.8797386f, 0.8797386f, 0.8797386f);
    // The sun in the object's space: the rotation transposed.
    const Vec3f& t = SunState.toSun;
    // Each component is the sun direction dotted with one axis of the object. This equals the
    // inverse rotation only while the matrix carries no scale.
    const float* m = matrix.m;
    s.sunDir.SetXYZ(t.x * m[0] + t.y * m[1] + t.z * m[2], t.x * m[4] + t.y * m[5] + t.z * m[6],
                    t.x * m[8] + t.y * m[9] + t.z * m[10]);

    // The union over the level's materials, found before drawing so that work no material needs
    // can be skipped. The local record keeps SkinLightState.material untouched here.
    int mask = 0;
    for (int k = 0; k < materialMap.count; ++k) {
        const int slot = materialMap[k];
        if (slot < 0 || slot >= materials.count || !materials[slot]) continue;
        SkinMaterialLight record;
        mask |= MaterialLightMode(materials[slot].Get(), record);
    }

    s.eye = eye;
    // Has to come before the two tests below, which read what it leaves for this object; the face
    // groups read ObjectLightState again later.
    SetupObjectLighting(distance, radius, matrix, eye, mask & kSkinLightSun, mask & kSkinLightSpecular);
    if (ObjectLightState.diffuse == 0.0f) mask &= ~kSkinLightSun;
    if (ObjectLightState.specular == 0.0f) mask &= ~kSkinLightSpecular;

    s.lights = lights;
    s.lightCount = 0;
    // An early return leaves s.inverse as it was, so the inverse belongs to this object only while
    // the points bit is set in s.mask.
    if (lightCount <= 0 || !lights || LightingSettings.dynamicLightsOff || !(mask & kSkinLightPoints)) {
        s.mask = mask & ~kSkinLightPoints;
        return;
    }
    // Only the lights whose sphere reaches the object's.
    int count = lightCount;
    // A rejected light trades places with the last one still in play, and i stays put so that the
    // newcomer is tested too. With A, B, C and A out of reach the array becomes C, B, A with count
    // 2.
    for (int i = 0; i < count;) {
        const TLightPoint* light = lights[i];
        const float dx = static_cast<float>(light->pos[0] - Camera.virtOrigin.x) - m[12];
        const float dy = static_cast<float>(light->pos[1] - Camera.virtOrigin.y) - m[13];
        const float dz = static_cast<float>(light->pos[2]) - m[14];
        const float reach = radius + light->range;
        // Compares squares to save the root. Spheres that just touch are rejected: radius 2 and
        // range 3 at distance 5 give 25 <= 25.
        if (reach * reach <= dx * dx + dy * dy + dz * dz) {
            TLightPoint* kept = lights[count - 1];
            lights[count - 1] = lights[i];
            lights[i] = kept;
            --count;
        } else {
            ++i;
        }
    }
    if (count == 0) {
        s.mask = mask & ~kSkinLightPoints;
        return;
    }
    s.mask = mask;
    // s.lights is the caller's own array, so it must stay alive and in this order until the
    // object's last group is drawn.
    s.lightCount = count;
    // The rigid inverse of the object's transform.
    s.inverse.InvertAffine(matrix);
}

// ---- One face group ----

int LightAndDrawFaceGroup(TMaterial* material, const VertexArrayDesc& desc, const FaceGroup& group,
                          const uint16_t* faces, const Vec4f* planes, const uint8_t* alpha, int alphaStride) {
    if (group.faceCount > kSkinLightGroupFaces) ErrGeneral("CARSLPFG: Too many facess (%i)", group.faceCount);
    SkinLightStateRec& s = SkinLightState;
    VertexLight* records = VertexLights();
    MeshDrawScratchRec& scratch = MeshDrawScratch();
    // Blended output wins over the source arrays, chosen separately for positions and normals;
    // each stride has to follow the same choice as its pointer.
    const float* positions = desc.outPositions ? desc.outPositions : desc.positions;
    const float* normals = desc.outNormals ? desc.outNormals : desc.normals;
    const int positionStride = desc.outPositions ? desc.outPositionStride : desc.positionStride;
    const int normalStride = desc.outNormals ? desc.outNormalStride : desc.normalStride;
    const int first = group.firstVertex, count = group.vertexCount;
    if (count <= 0 || count > kDrawScratchVertices) return 0;

    // Culling: faces turned away from the viewer are dropped; the mirrored
    // landscape passes see the other side, with the winding reversed.
    const bool ortho = Camera.mode == kCameraOrtho2D;
    const bool mirrored = LandRenderPass() > 0;
    const int stamp = s.stamp;
    int kept = 0;
    for (int f = 0; f < group.faceCount; ++f) {
        const int face = group.firstFace + f;
        const uint16_t* index = faces + 3 * face;
        // Going unsigned lets one comparison catch both ends: index 3 with first 10 gives -7,
        // which becomes 4294967289 and fails the test against count.
        const uint32_t ia = static_cast<uint32_t>(index[0] - first), ib = static_cast<uint32_t>(index[1] - first),
                       ic = static_cast<uint32_t>(index[2] - first);
        // A face reaching outside its group cannot be drawn from the group.
        if (ia >= static_cast<uint32_t>(count) || ib >= static_cast<uint32_t>(count) ||
            ic >= static_cast<uint32_t>(count))
            continue;
        const Vec3f a = Load3(At(positions, index[0], positionStride));
        Vec3f normal;
        if (planes) {
            normal.SetXYZ(planes[face].x, planes[face].y, planes[face].z);
        } else {
            // The cross product is left unnormalised, since only the sign of its dot product is
            // used.
            const Vec3f b = Load3(At(positions, index[1], positionStride));
            const Vec3f c = Load3(At(positions, index[2], positionStride));
            Vec3f ab, ac;
            ab.SetDiff(b, a);
            ac.SetDiff(c, a);
            normal.SetCross(ab, ac);
        }
        bool hidden;
        if (ortho) {
            hidden = s.eye.Dot(normal) < 0.0f;
        } else {
            // Positive when the normal points away from the eye. With the eye at (0,0,5), a face
            // at the origin and normal (0,0,1), side is -5 and the face is kept. A face seen
            // edge-on gives 0 and is kept in both passes.
            Vec3f toFace;
            toFace.SetDiff(a, s.eye);
            const float side = toFace.Dot(normal);
            hidden = mirrored ? side < 0.0f : side > 0.0f;
        }
        if (hidden) continue;
        // Marks go by absolute index and last for the whole object, so a vertex marked by an
        // earlier group counts as used here too if the ranges overlap.
        records[index[0]].stamp = records[index[1]].stamp = records[index[2]].stamp = stamp;
        uint32_t* out = scratch.indices + 3 * kept;
        out[0] = mirrored ? ic : ia;
        out[1] = ib;
        out[2] = mirrored ? ia : ic;
        ++kept;
    }
    if (kept == 0) return 0;

    if (material) {
        RenderManager.SetMaterial(material);
        // Masking removes the terms the object setup ruled out. With a null material this is
        // skipped, and both groupMode and s.material stay as the last group with a material left
        // them.
        s.groupMode = MaterialLightMode(material, s.material) & s.mask;
    }
    const MaterialLightParams& mat = s.material.params;
    const int mode = s.groupMode;
    const ObjectLightStateRec& o = ObjectLightState;
    const float* sunColour = SunState.sunColour;
    int specular = 0;

    // Sun specular.
    if (mode & kSkinLightSpecular) {
        specular = 1;
        const float k = o.specularFade * mat.specular * o.specular;
        const float S[3] = {k * sunColour[0], k * sunColour[1], k * sunColour[2]};
        const Vec3f& L = s.sunDir;
        // E: the eye direction the object lighting leaves, its half vector
        // with the sun (models B and C).
        const Vec3f& E = o.halfVector;
        for (int j = 0; j < count; ++j) {
            VertexLight& r = records[first + j];
            if (r.stamp != stamp) continue;
            const Vec3f p = Load3(At(positions, first + j, positionStride));
            const Vec3f n = Load3(At(normals, first + j, normalStride));
            float value = 0.0f;
            if (o.mode == kLightModeA || o.mode == kLightModeB) {
                const float nl = 2.0f * n.Dot(L);
                // Mirrors the sun direction about the normal: 2(n.L)n - L. For n = L = (0,0,1) the
                // factor is 2 and the result is (0,0,1) again.
                const Vec3f reflected{nl * n.x - L.x, nl * n.y - L.y, nl * n.z - L.z};
                Vec3f v;
                v.SetDiff(s.eye, p);
                const float rv = reflected.Dot(v);
                const float lengthSq = v.LengthSq();
                // Keeps the division below from blowing up when the eye practically sits on the
                // vertex.
                const float length = lengthSq < 0.0001f ? 1.0f : std::sqrt(lengthSq);
                const float along = rv / length;
                if (o.mode == kLightModeA) {
                    value = rv > 0.0f ? SpecularPower(along) : 0.0f;
                } else {
                    float base = E.Dot(n);
                    // Clamped before the blend is added, so a normal turned away from E cannot
                    // cancel the reflected part.
                    if (base < 0.0f) base = 0.0f;
                    if (rv > 0.0f) base += along * o.specularBlend;
                    value = SpecularPower(base);
                }
            } else {
                const float en = E.Dot(n);
                value = en > 0.0f ? SpecularPower(en) : 0.0f;
            }
            for (int c = 0; c < 3; ++c) r.specular[c] = S[c] * value;
        }
    }

    // Point lights.
    const bool points = (mode & kSkinLightPoints) != 0;
    // This setting acts twice: point light also feeds the specular colour, and the last lighting
    // loop swaps the hemisphere for a flat ambient, even in groups without point lights.
    const bool pointSpecular = LightingSettings.pointLightsActive != 0;
    if (points) {
        for (int j = 0; j < count; ++j) {
            // The loops below only add, so the sums must start at 0; the records still hold the
            // colours of earlier draws.
            float* d = records[first + j].diffuse;
            d[0] = d[1] = d[2] = 0.0f;
        }
        for (int l = 0; l < s.lightCount; ++l) {
            const TLightPoint& light = *s.lights[l];
            const Vec3f world{static_cast<float>(light.pos[0] - Camera.virtOrigin.x),
                              static_cast<float>(light.pos[1] - Camera.virtOrigin.y),
                              static_cast<float>(light.pos[2])};
            Vec3f P;
            // Moving the light into object space once spares transforming every position and
            // normal.
            s.inverse.TransformPoint(world, P);
            const float r = light.range, intensity = light.effIntensity;
            const float r2 = r * r;
            const float falloff = intensity / r2;
            for (int j = 0; j < count; ++j) {
                VertexLight& rec = records[first + j];
                if (rec.stamp != stamp) continue;
                const Vec3f p = Load3(At(positions, first + j, positionStride));
                const Vec3f n = Load3(At(normals, first + j, normalStride));
                Vec3f d;
                d.SetDiff(P, p);
                const float q = d.LengthSq();
                // At the light itself the direction has no meaning and root would near 0, so the
                // vertex gets the full intensity whatever its normal.
                if (q < 0.005f) {
                    for (int c = 0; c < 3; ++c) rec.diffuse[c] += light.color[c] * mat.diffuse * intensity;
                    continue;
                }
                const float dn = d.Dot(n);
                if (!(q < r2) || !(dn > 0.0f)) continue;
                const float root = std::sqrt(q);
                // Works out to intensity x (1 - root/r)^2 x the cosine at the vertex. With r = 10,
                // root = 5 and the light straight above, dn is 5 and k is 0.25 x intensity x
                // diffuse, fading to 0 at the range.
                const float k = (root - r) / root * (root - r) * falloff * dn * mat.diffuse;
                for (int c = 0; c < 3; ++c) rec.diffuse[c] += light.color[c] * k;
            }
        }
        if (pointSpecular) {
            // Must run before ambient and sun are added below, while rec.diffuse holds the point
            // lights alone.
            const float boost = LightingSettings.pointLightBoost;
            for (int j = 0; j < count; ++j) {
                VertexLight& rec = records[first + j];
                if (rec.stamp != stamp) continue;
                for (int c = 0; c < 3; ++c) {
                    const float extra = boost * rec.diffuse[c];
                    // Without a sun specular pass the record's specular is a leftover, so it is
                    // replaced instead of added to.
                    rec.specular[c] = specular ? rec.specular[c] + extra : extra;
                }
            }
            specular = 1;
        }
    }

    // Ambient over the hemisphere, and the sun.
    const float Am = (mat.diffuse != 0.0f ? o.ambient : o.ambientBase) * mat.ambient;
    const float D = mat.diffuse * o.diffuse;
    const Vec3f& U = o.upDir;
    const Vec3f& L = s.sunDir;
    for (int j = 0; j < count; ++j) {
        VertexLight& rec = records[first + j];
        if (rec.stamp != stamp) continue;
        const Vec3f n = Load3(At(normals, first + j, normalStride));
        float value[3];
        if (pointSpecular) {
            float flat = Am + mat.shine;
            if (mode & kSkinLightSun) {
                const float ln = L.Dot(n);
                if (ln > 0.0f) flat += ln * D;
            }
            value[0] = value[1] = value[2] = flat;
        } else {
            // Maps the cosine from -1..1 to 0..1: a normal along U takes the sky colour, one
            // against it the ground colour, a level one the halfway mix.
            const float h = (U.Dot(n) + 1.0f) * 0.5f;
            float sun = 0.0f;
            if (mode & kSkinLightSun) {
                const float ln = L.Dot(n);
                sun = (ln > 0.0f ? ln : 0.0f) * D;
            }
            const float H[3] = {s.ground.x + (s.sky.x - s.ground.x) * h, s.ground.y + (s.sky.y - s.ground.y) * h,
                                s.ground.z + (s.sky.z - s.ground.z) * h};
            for (int c = 0; c < 3; ++c) value[c] = (mode & kSkinLightSun) ? H[c] * Am + sun + mat.shine : H[c] * Am + mat.shine;
        }
        // Adds only when the point light pass has cleared and summed diffuse; otherwise the old
        // value is a leftover and is overwritten.
        for (int c = 0; c < 3; ++c) rec.diffuse[c] = points ? rec.diffuse[c] + value[c] : value[c];
    }

    // The group's vertices into the draw scratch.
    for (int j = 0; j < count; ++j) {
        // Unused vertices are copied as well, because the face indices count from the group's
        // first vertex and need every slot in place.
        const VertexLight& rec = records[first + j];
        const float* p = At(positions, first + j, positionStride);
        const float* uv = desc.texCoords + 2 * (first + j);
        const bool used = rec.stamp == stamp;
        uint32_t colour = used ? PackLitColour(rec.diffuse) : 0u;
        // Alpha is indexed from the group's first vertex, unlite the texture coordinates, which
        // use the absolute number. 0xFF204060 with alpha 0x80 becomes 0x80204060.
        if (alpha) colour = (colour & 0x00FFFFFFu) | uint32_t{alpha[static_cast<ptrdiff_t>(j) * alphaStride]} << 24;
        const uint32_t second = !specular ? 0u : used ? PackLitColour(rec.specular) : 0xFF000000u;
        scratch.vertices[j] = TRenderTriangleVertex{p[0], p[1], p[2], 1.0f, colour, second, uv[0], uv[1]};
    }
    SkinTriangleList(scratch.vertices, count, scratch.indices, kept, specular);
    return 1 + specular;
}

void SkinTriangleList(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* faces, int faceCount,
                      int secondary) {
    // The arrays passed by the group drawing are shared scratch that the next group overwrites, so
    // a sink must copy whatever it wants to keep.
    if (SkinTriangleListSink) {
        SkinTriangleListSink(vertices, vertexCount, faces, faceCount, secondary);
    } else {
        RenderManager.TriangleList(vertices, vertexCount, faces, faceCount, secondary, 0);
    }
}

// ---- Packing ----

uint32_t PackLitColourPlain(const float* rgb) {
    // Red takes the lowest byte and alpha the highest: bytes FF, 80, 00 give 0xFF0080FF.
    return 0xFF000000u | uint32_t{ColorToByte(rgb[0])} | uint32_t{ColorToByte(rgb[1])} << 8 |
           uint32_t{ColorToByte(rgb[2])} << 16;
}

uint32_t PackLitColour(const float* rgb) {
    // The processor test has to stay beside the frame switch, as the SSE2 instructions cannot run
    // on a processor without them.
    if (FrameSseEnabled && (CpuFeatures & kCpuSse2)) return PackLitColourSse2(rgb);
    return PackLitColourPlain(rgb);
}
