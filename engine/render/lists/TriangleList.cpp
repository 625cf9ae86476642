// TRenderManager::TriangleList: one indexed list drawn with the current
// material. Fog of the object, the specular lighting mode and the layers
// decide the passes; a sorting material sends the faces to the sorted list.
//
// Lighting modes: 0 secondary colours ignored; 1 folded into the vertex
// colour per layer; 2 an additive specular pass after the draw; 16 the
// secondary colour drawn in the same pass through the colour sum.
#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/TransformPoints.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lists/PackedColour.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlendBits = tfBlend | tfBlendAdd;

// The two blend bits are read together: tfBlendAdd alone multiplies, both bits add, and tfBlend
// alone is neither of these.
bool IsMultiplyLayer(uint32_t word) { return (word & kBlendBits) == tfBlendAdd; }
bool IsAdditiveLayer(uint32_t word) { return (word & kBlendBits) == kBlendBits; }

// The draws of one list: the double-brightness texture environment around
// them when asked.
struct ListDraw {
    uint32_t flags;   // RenderFlags at entry
    int doubleBright;
    int lighting;

    void Draw(const TRenderTriangleVertex* v, int nv, const uint32_t* faces, int nf, int arrays, bool doubled) const {
        // Both the caller's request for the list and the leave of the single draw are needed;
        // specular-map and multiply layers refuse it.
        const bool brighter = doubleBright && doubled;
        if (brighter) {
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_EXT));
            gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 2.0f);
        }
        DrawFaceArrays(v, nv, faces, nf, arrays, arrays, lighting, flags);
        if (brighter) {
            // The scale and the mode are put back after the draw, so that later draws do not
            // inherit the doubling.
            gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 1.0f);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
        }
    }
};

// Fog through the secondary colour: colour RGB scaled by (255 - a) / 256 and
// the premultiplied fog colour added to (or in place of) the secondary one.
void FogThroughSecondary(TRenderTriangleVertex* v, int n, uint32_t fog, bool add) {
    // With a = 64, a colour byte of 200 becomes 200 x 191 >> 8 = 149 and a fog byte of 128 gives
    // 128 x 64 >> 8 = 32; the colour sum then shows 181.
    const uint32_t a = fog >> 24;
    const uint32_t premultiplied = PremultipliedFog(fog, a);
    ScaleVertexColours(v, n, 255 - a, true);
    for (int i = 0; i < n; ++i) v[i].secondary = add ? AddColorsSat(v[i].secondary, premultiplied) : premultiplied;
}

}  // namespace

// Works in place on the caller's vertices: colours, secondary colours and positions may all be
// changed on return, so the same array can't be passed again as if untouched. The order is fog,
// transform, then either the sorted list or an immediate draw by one of three routes: a merged
// batch, a single plain layer, or the layer loop.
void TRenderManager::TriangleList(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* faces, int faceCount,
                                  int secondaryHint, int doubleBright) {
    ListDraw draw{RenderFlags, SliderState(sliderHardwareShaders) >= 1 ? doubleBright : 0, 0};
    const uint32_t flags = draw.flags;

    if (!vertices || !faces || vertexCount < 1 || faceCount < 1 || !material || material->visibleLayers == 0) return;
    if (faceCount > kTriangleListMaxFaces) {
        ErrWarning("To many faces %i", faceCount);
        return;
    }
    TMaterial* m = material;
    const bool sorts = MaterialSorts(m->flags);

    if (flags & kRfShowMaterials) {
        for (int i = 0; i < vertexCount; ++i) vertices[i].colour = m->idColor;
    }
    // Counted before the fog test, so a wholly fogged list is included.
    FrameStats[(m->flags & tfShouldSort) ? 4 : 5] += faceCount;

    // Fog of the object.
    uint32_t fog = 0;
    // Stays 0 when fog is off or in vertex-array mesh mode, which makes fogged false below; the
    // merged batch looks up fog for each object itself.
    uint32_t a = 0;
    if (vaMeshMode == 0 && fogEnabled == 1) {
        fog = RenderLand.fogAt(drawPos);
        // Element 0 must exist and be current before AddSortedFaces copies it into the sorted
        // records.
        if (vaObjects.fogColours.capacity < 1) vaObjects.fogColours.Resize(1);
        vaObjects.fogColours[0] = fog;
        if (vaObjects.fogColours.count < 1) vaObjects.fogColours.count = 1;
        a = fog >> 24;
        if (a >= 254) return;  // wholly fogged
    }
    // Amounts below 8 are treated as no fog at all.
    const bool fogged = a >= 8;
    if (fogged && secondaryHint) {
        for (int i = 0; i < vertexCount; ++i) {
            uint32_t& s = vertices[i].secondary;
            // Specular light fades with the fog here, once, so later steps can add fog to the
            // secondary colour without scaling it again.
            s = IsSignificant(s) ? ScaleBytes(s, 255 - a) : 0;
        }
    }
    if (fogged && sorts && !(flags & kRfSecondaryColorExt)) {
        // Without the secondary colour extension a sorted face fades out through alpha, one and a
        // half times as fast as the fog grows: a = 100 gives 255 - 150 = 105, and a = 170 gives 0.
        // The test stops the subtraction from wrapping below zero for larger a.
        const uint32_t k = 3 * a < 512 ? 255 - (3 * a / 2) : 0;
        for (int i = 0; i < vertexCount; ++i) vertices[i].colour = ScaleAlpha(vertices[i].colour, k);
    }
    // Must come before AddSortedFaces, which takes its depth keys from the transformed z.
    if (drawMatrixClass != 1) {
        TransformPointsStrided(DrawMatrix, &vertices[0].x, sizeof(TRenderTriangleVertex), vertexCount);
    }
    if (sorts) {
        AddSortedFaces(vertices, vertexCount, faces, faceCount);
        return;
    }

    // ---- Drawn at once ----
    const MaterialLayer* layers[TMaterial::kLayers];
    int layerCount = 0;
    if (m->visibleLayers == 1) {
        if (m->layers[0]) layers[layerCount++] = m->layers[0];
    } else {
        for (int i = 0; i < TMaterial::kLayers; ++i) {
            // Visible layers without data are left out, so layerCount and the last-layer test
            // below count only layers that exist.
            if ((m->visibleLayers & (1u << i)) && m->layers[i]) layers[layerCount++] = m->layers[i];
        }
    }
    if (layerCount == 0) return;
    bool allPlain = true;
    for (int i = 0; i < layerCount; ++i) allPlain = allPlain && layers[i]->colorScale == kWhite;

    int lighting = 0;
    if (secondaryHint) {
        const int specular = SliderState(sliderSpecular, 1);
        if (specular == 2 || specular == 3) {
            lighting = 2;
        } else if (specular == 1) {
            // With no layer tint the specular colour can be added to the vertices once for all
            // layers. A tinted layer would tint the specular too, so mode 1 delays the addition
            // until after each layer's modulation.
            if (allPlain) {
                for (int i = 0; i < vertexCount; ++i) {
                    TRenderTriangleVertex& v = vertices[i];
                    if (IsSignificant(v.secondary)) v.colour = AddColorsSat(v.colour, v.secondary & 0xFFFFFFu);
                    v.secondary = 0;
                }
            } else {
                lighting = 1;
            }
        }
        // The colour sum needs the extension and a single layer that is either unblended or
        // alpha-tested with a level of at least 2 and no less-or-equal compare. Other cases stay
        // in mode 2.
        if (lighting == 2 && (flags & kRfSecondaryColorExt) && layerCount == 1) {
            const uint32_t w = layers[0]->texFlags;
            const bool greaterHalf = (w & tfTestA) && !(w & tfTestA_CmpLE) &&
                                     ((w & kTfAlphaTestLevelMask) >> kTfAlphaTestLevelShift) >= 2;
            if (!(w & tfBlend) || greaterHalf) lighting = 16;
        }
    }

    glState.EnableOffset((m->flags & tfDepthOffset) ? 1 : 0);
    if (clipNeeded && (flags & kRfClipHintExt)) gl.Hint(GL_CLIP_VOLUME_CLIPPING_HINT_EXT, GL_DONT_CARE);

    // Vertex-array eligibility.
    const MaterialLayer* only = layers[0];
    // A plain single layer needs no tint and no texture coordinate change, so the vertices can be
    // drawn without a copy.
    const bool plainOne = layerCount == 1 && !(m->flags & (tfShouldSort | tfMotionBlur)) &&
                          only->colorScale == kWhite && (only->texFlags & tfIdentityCoords);
    const uint32_t blend = only->texFlags & kBlendBits;
    // Under fog, additive and multiplying layers go to the layer loop, which treats their fog
    // separately.
    const bool eligible = plainOne && (!fogged || blend == 0 || blend == tfBlend);
    if (vaMeshMode && !plainOne) ErrWarning("VA: Not allow MatName %s", m->Name() ? m->Name() : "");

    if (eligible && vaMeshMode && fogEnabled && vaObjects.count > 0) {
        // The batched static-mesh drawer's merged sub-objects, split evenly.
        const int n = vaObjects.count;
        // The division assumes that each object has the same number of vertices and faces: 400
        // vertices for 4 objects give 100 each, and object 2 starts at vertex 200.
        const int vn = vertexCount / n;
        const int fn = faceCount / n;
        if (vaObjects.fogColours.capacity < n) vaObjects.fogColours.Resize(n);
        vaObjects.fogColours.count = n;
        auto position = [&](int k) {
            // An index list, when present, picks which position belongs to the k-th object;
            // without one the positions are taken in order.
            const int at = vaObjects.index ? vaObjects.index[k] : k;
            const double* p = vaObjects.positions + 3 * at;
            return Vec3f{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        };
        ApplyLayer(only);
        // With fog baked into the vertex colours of each object, no GL fog state differs between
        // objects and the whole batch goes out in one draw.
        if ((flags & kRfSecondaryColorExt) && lighting == 0) {
            glState.EnableFog(0);
            for (int k = 0; k < n; ++k) {
                const uint32_t p = RenderLand.fogAt(position(k));
                vaObjects.fogColours[k] = p;
                const uint32_t pa = p >> 24;
                TRenderTriangleVertex* v = vertices + k * vn;
                if (pa >= 2) {
                    FogThroughSecondary(v, vn, p, false);
                } else {
                    // Mode 16 adds the secondary colour for every vertex, so objects with almost
                    // no fog need it cleared.
                    for (int i = 0; i < vn; ++i) v[i].secondary = 0;
                }
            }
            draw.lighting = 16;
            draw.Draw(vertices, vertexCount, faces, faceCount, 15, true);
        } else {
            draw.lighting = lighting;
            for (int k = 0; k < n; ++k) {
                // These members describe the object being drawn and keep the values of the last
                // one after the loop.
                drawPos = position(k);
                drawRadius = vaObjects.radius;
                drawDistance = FastSqrt(drawPos.DistanceSq(Camera.positionF));
                clipNeeded = 0;
                const uint32_t p = RenderLand.fogAt(drawPos);
                vaObjects.fogColours[k] = p;
                const uint32_t pa = p >> 24;
                if (pa >= 254) continue;
                SetObjectFog(pa >= 8, p, drawPos);
                uint32_t* own = faces + 3 * k * fn;
                const uint32_t first = static_cast<uint32_t>(k * vn);
                // The indices count from the start of the merged array, but the draw gets a
                // pointer to the object's first vertex: with 100 vertices each, index 205 of
                // object 2 becomes 5. They are added back after the draw, because the array
                // belongs to the caller.
                for (int i = 0; i < 3 * fn; ++i) own[i] -= first;
                draw.Draw(vertices + first, vn, own, fn, lighting ? 15 : 13, true);
                for (int i = 0; i < 3 * fn; ++i) own[i] += first;
            }
        }
        return;
    }

    if (eligible) {
        if (fogged && (flags & kRfSecondaryColorExt)) {
            glState.EnableFog(0);
            // In mode 16 the secondary already holds specular light, so fog is added to it; in the
            // other modes fog replaces it. GL fog is switched off first, or the fog would be
            // applied twice.
            FogThroughSecondary(vertices, vertexCount, fog, lighting == 16);
            lighting = 16;
        } else {
            SetObjectFog(fogged, fog, drawPos);
        }
        ApplyLayer(only);
        draw.lighting = lighting;
        draw.Draw(vertices, vertexCount, faces, faceCount, lighting ? 15 : 13, true);
        return;
    }

    // ---- The layer loop ----
    if (vaMeshMode) {
        ErrWarning("RenderMan::TriangleList()- Unsupported type of material for vertex array mesh");
        ErrWarning("MatName %s", m->Name() ? m->Name() : "");
    }
    SetObjectFog(fogged, fog, drawPos);
    // Each layer alters colours and coordinates, so it works on a fresh copy and the next layer
    // starts again from the unaltered vertices.
    if (layerVertices.capacity < vertexCount) layerVertices.Resize(vertexCount);
    TRenderTriangleVertex* copy = layerVertices.data;
    for (int li = 0; li < layerCount; ++li) {
        const MaterialLayer* layer = layers[li];
        const uint32_t word = layer->texFlags;
        const bool last = li == layerCount - 1;
        bool specularMap = false;
        if (word & tfSpecularMap) {
            if (!last) {
                ErrWarning("tfSpecularMap must be in the last layer");
            } else if (lighting == 2 || lighting == 16) {
                specularMap = true;
            } else {
                lighting = 0;
                continue;  // no specular to show
            }
        }
        const bool multiply = IsMultiplyLayer(word);
        // Skipped before ApplyLayer, so no state is set for a layer that isn't drawn.
        if (multiply && SliderState(sliderLandDetails) < 2) continue;
        ApplyLayer(layer);

        std::copy(vertices, vertices + vertexCount, copy);
        layerVertices.count = vertexCount;
        const uint32_t layerColour = layer->colorScale;
        const bool coords = !(word & tfIdentityCoords);
        const float* s = layer->texCoordScale;  // offset u, offset v, scale u, scale v
        for (int i = 0; i < vertexCount; ++i) {
            TRenderTriangleVertex& v = copy[i];
            if (specularMap) {
                v.colour = v.secondary;
                v.secondary = 0;
            } else if (multiply) {
                // White leaves the texture alone to multiply what is already drawn, without
                // applying the vertex colour again.
                v.colour = kWhite;
            } else {
                // Tint first, specular second: a byte of 128 under a tint of 128 gives 64, and a
                // specular 100 then makes 164, itself untinted.
                if (layerColour != kWhite) v.colour = ModulateColour(v.colour, layerColour);
                if (lighting == 1 && IsSignificant(v.secondary)) {
                    v.colour = AddColorsSat(v.colour, v.secondary & 0xFFFFFFu);
                }
            }
            if (coords) {
                // Scale before offset: u = 0.5 with scale 4 and offset 0.25 gives 2.25.
                v.u = v.u * s[2] + s[0];
                v.v = v.v * s[3] + s[1];
            }
        }
        if (fogged) {
            if (IsAdditiveLayer(word)) {
                // GL fog would blend the fog colour into the layer and the additive blend would
                // then add it to the picture, so the layer fades through its alpha instead.
                for (int i = 0; i < vertexCount; ++i) copy[i].colour = ScaleAlpha(copy[i].colour, 255 - a);
                glState.EnableFog(0);
            } else {
                // Set again for each layer, since an additive one before it may have switched fog
                // off.
                SetObjectFog(1, fog, drawPos);
            }
        }
        // A specular map shows the secondary colours themselves.
        if (specularMap) lighting = 0;
        draw.lighting = lighting;
        // Only the last layer drawn as the map skips doubling: one out of place is an ordinary layer.
        draw.Draw(copy, vertexCount, faces, faceCount, (last && lighting != 0) ? 15 : 13, !specularMap && !multiply);
        // After a specular-map layer, last or not, the layers that follow
        // get no specular of their own.
        if (word & tfSpecularMap) lighting = 0;
    }
}
