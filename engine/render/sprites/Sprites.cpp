/*
 * Gathers sprites in batches, gives them light and fog, and either draws a batch at once or leaves
 * it in the sorted list. SpritesBegin notes where the batch starts, PushSprite appends to the
 * sprite array and the sorted list together, and SpritesEnd finishes everything from
 * SpriteBatchStart on. A batch is thus the tail of both lists, so batches must not nest and the
 * material has to stay set until SpritesEnd. Lighting, fog and drawing apply to batches of mode 4;
 * others keep their sprites as pushed.
 */
#include "render/sprites/Sprites.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/CachedAngle.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/TransformPoints.h"
#include "land/LandState.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int32_t DrawKind = -1;
int32_t DrawMode = 0;
float LineWidth = 1.0f;
int32_t LineSmooth = 0;
uint32_t SpriteLightColour = kWhite;
int32_t SpriteBatchStart = 0;
TRenderTriangleVertex DrawScratch[kDrawScratchVertices];
uint32_t TileFaces[6] = {0, 1, 3, 0, 3, 2};

namespace {

// Where sprites go that cannot be kept.
TSprite dummySprite;

// Staying below 1 keeps the chosen cell inside the grid: 4 columns times 0.999 is 3.996, which
// truncates to column 3, where a phase of 1 would give 4.
float Clamp999(float phase) { return std::min(std::max(phase, 0.0f), 0.999f); }

}  // namespace

void SetDrawMatrixByMode(int mode) {
    TRenderManager& rm = RenderManager;
    if (mode == 0 || mode == 1) {
        rm.DrawMatrix = mode == 0 ? Camera.worldView : Camera.virtView;
        rm.drawMatrixClass = MatrixClass(rm.DrawMatrix);
    } else {
        // Other modes leave DrawMatrix as it is; class 1 makes SpritesEnd skip the transform.
        rm.drawMatrixClass = 1;
    }
}

void SpriteCorners(int angle, float h, float* xy) {
    // In 64 bits: any int angle turns by 225 degrees without overflow.
    const CachedAngle& e = DegreeTable[WrapInt(static_cast<int>((int64_t{angle} + 225) % 360), 0, 359)];
    float x = h * e.cosine;
    float y = h * e.sine;
    for (int k = 0; k < 4; ++k) {
        xy[2 * k] = x;
        xy[2 * k + 1] = y;
        // Each step turns the corner by a right angle. From angle 0 the signs run (-,-), (+,-),
        // (+,+), (-,+), the same order as the texture corners in DrawSpritesNow.
        const float turned = -y;  // +90 degrees
        y = x;
        x = turned;
    }
}

void SpriteCornerUV(const MaterialLayer* layer, float phaseU, float phaseV, int cu, int cv, float* u, float* v) {
    int column = 0, row = 0;
    // At least one column and one row, so the remainders and the division below never meet a zero.
    const int columns = std::max(layer->subPicturesU, 1);
    const int rows = std::max(layer->subPicturesV, 1);
    if (layer->subPictures == 2) {
        column = static_cast<int>(static_cast<float>(columns) * Clamp999(phaseU));
        row = static_cast<int>(static_cast<float>(rows) * Clamp999(phaseV));
    } else if (layer->subPictures == 1) {
        const int t = static_cast<int>(Clamp999(phaseV) * phaseV);
        // Cells are counted row by row and wrap round: in a grid of 4 by 2, t = 6 is column 2 of
        // row 1, and t = 9 is column 1 of row 0.
        column = t % columns;
        row = (t / columns) % rows;
    }
    // Adding cu or cv before scaling reaches the far side of the cell: column 2 at a scale of 0.25
    // and no offset spans 0.5 to 0.75.
    const float* s = layer->texCoordScale;  // offset u, offset v, scale u, scale v
    *u = static_cast<float>(column + cu) * s[2] + s[0];
    *v = static_cast<float>(row + cv) * s[3] + s[1];
}

TSprite* TRenderManager::PushSprite(const float* centreAndSize2, uint32_t colour, int angle) {
    // Without a material or without room the caller gets the shared dummy, so it can fill in the
    // result without a null test; the dummy is in neither list.
    if (!material || sprites.count >= kSpriteCapacity || sortedList.count >= kSortedListCapacity) return &dummySprite;
    TSprite& s = sprites.data[sprites.count++];
    // The sorted list points into the sprite array, so that array must not move while its sprites
    // are listed.
    sortedList.data[sortedList.count++] = &s;
    s.key = 0.0f;
    s.kind = 0;
    // The material is filled in by SpritesEnd, once the batch is complete.
    s.material = nullptr;
    s.fogColour = 0;
    s.cx = centreAndSize2[0];
    s.cy = centreAndSize2[1];
    s.cz = centreAndSize2[2];
    s.halfWidth = s.halfHeight = centreAndSize2[3] * 0.5f;
    s.colour = colour;
    s.colour2 = 0;
    s.corners[0] = s.corners[1] = s.corners[2] = 0;
    s.angle = angle;
    s.phaseU = s.phaseV = 0.0f;
    ++FrameStats[3];
    return &s;
}

void TRenderManager::SpritesBegin(int mode, int flags) {
    spriteMode = mode;
    spriteFlags = flags;
    SpriteLightColour = kWhite;
    SpriteBatchStart = sprites.count;
    if (mode != 4 || !material) return;
    MaterialLightParams light;
    material->GetLightParams(&light);
    // A material with neither ambient nor diffuse is lit by its shine alone. Otherwise a sun of
    // 0.3 ambient and 0.8 diffuse on a material of 1, 1 and shine 0 gives 0.3 + 0.4 = 0.7.
    const float level = light.ambient + light.diffuse > 0.0f
                            ? SunState.sunAmbient * light.ambient + SunState.sunDiffuse * light.diffuse * 0.5f +
                                  light.shine
                            : light.shine;
    const uint32_t b = ColorToByte(level);
    SpriteLightColour = 0xFF000000u | b | b << 8 | b << 16;
}

void TRenderManager::SpritesEnd() {
    const int n = sprites.count - SpriteBatchStart;
    if (spriteMode == 4 && material && n > 0) {
        TMaterial* m = material;
        TSprite* first = &sprites.data[SpriteBatchStart];
        // A batch more than 35 across looks up fog for each sprite; a smaller one uses the fog at
        // its first sprite throughout.
        const bool perSpriteFog = fogEnabled && 2.0f * drawRadius > 35.0f;
        const bool spriteLight = (m->flags & tfSpriteLight) != 0;

        // The nearest landscape point light of the batch.
        const LandPointLight* lamp = nullptr;
        Vec3f lampAt{0.0f, 0.0f, 0.0f};
        float range = 0.0f, inner = 0.0f, intensity = 0.0f;
        uint32_t closeLevel = 0;
        if (SliderState(sliderLandShading) >= 3 && !spriteLight) {
            float weight = 0.0f;
            lamp = RenderLand.pointLightAt(drawPos, drawRadius, &weight);
            if (lamp) {
                lampAt.SetXYZ(static_cast<float>(lamp->position[0]), static_cast<float>(lamp->position[1]),
                              static_cast<float>(lamp->position[2]));
                // Both limits are squared distances, to be compared with DistanceSq without a
                // root. A lamp of radius 10 gives a range of 200 and an inner limit of 1.
                range = 2.0f * lamp->radius * lamp->radius;
                inner = 0.005f * range;
                const float k = ClampFloat(1.0f - (SunState.sunAmbient - 0.2f) * 3.0f, 0.0f, 1.0f);
                MaterialLightParams params;
                m->GetLightParams(&params);
                intensity = (0.6f * k + 0.2f) * params.diffuse;
                closeLevel = ColorToByte(intensity);
                if (lampAt.DistanceSq(drawPos) - drawRadius * drawRadius > range) lamp = nullptr;
            }
        }

        const uint32_t light = SpriteLightColour;
        const uint32_t layers = m->visibleLayers;
        uint32_t batchFog = 0;
        for (int i = 0; i < n; ++i) {
            TSprite& s = first[i];
            const Vec3f centre{s.cx, s.cy, s.cz};
            if (fogEnabled && (perSpriteFog || i == 0)) batchFog = RenderLand.fogAt(centre);
            s.fogColour = fogEnabled ? batchFog : 0u;
            if (!spriteLight && s.SubKind() == 0) {
                if (LandRenderPass() >= 5) {
                    // Alpha is tripled and capped: 60 becomes 180, and 85 or more becomes 255.
                    const uint32_t alpha = std::min(255u, (s.colour >> 24) * 3);
                    s.colour = (s.colour & 0xFFFFFFu) | alpha << 24;
                }
                if (s.colour == kWhite) {
                    s.colour = light;
                } else if (light != kWhite) {
                    // The light is a grey, so its lowest byte stands for all three.
                    s.colour = ScaleBytes(s.colour, light & 0xFFu);
                }
                if (lamp) {
                    const float d = lampAt.DistanceSq(centre);
                    uint32_t v = 0;
                    if (d >= range) {
                        v = 0;
                    } else if (d <= inner) {
                        v = closeLevel;
                    } else if (inner > 0.01f * d) {
                        v = ColorToByte(intensity * inner / d);
                    }
                    if (v) {
                        const uint32_t fogAlpha = s.fogColour >> 24;
                        if (fogAlpha > 4) v = v * (255 - fogAlpha) / 256;
                        // The lamp's light is tinted by unequal shares: v = 160 gives 140, 120 and
                        // 80 from the lowest byte up. DrawSpritesNow adds it to the sprite's
                        // colour.
                        s.colour2 = (7 * v / 8) | (3 * v / 4) << 8 | (v / 2) << 16;
                    }
                }
            }
            s.material = m;
            s.kind = (s.kind & kSortSubKindMask) | kSortKindSprite | (layers << kSortLayerMaskShift);
        }
        if (particlePass && SliderState(sliderLandShading) >= 3 && LandRenderPass() == 0 &&
            SliderState(sliderEffects, 1) > 0) {
            // Must run before the transform below, because it sets the centres against the
            // landscape's plane and applies the view matrix itself.
            DrawSpriteShadows(first, n);
        }
        if (drawMatrixClass != 1) TransformPointsStrided(DrawMatrix, &first->cx, sizeof(TSprite), n);
        const float bias = SortBias(m);
        for (int i = 0; i < n; ++i) first[i].key = first[i].cz + bias;
        // A batch that needs no sorting is tried at once. Any result but -1, even 0 for nothing
        // visible, takes its n entries off the end of both lists; -1 leaves them for the sorted
        // pass.
        if (!(m->flags & tfShouldSort) && DrawSpritesNow(first, n) != -1) {
            sprites.count = std::max(0, sprites.count - n);
            sortedList.count = std::max(0, sortedList.count - n);
        }
    }
    spriteScratchV.Clear();
    spriteScratchT.Clear();
    spriteScratchC.Clear();
    spriteMode = 0;
}

int TRenderManager::DrawSpritesNow(TSprite* first, int count) {
    TMaterial* m = first && count > 0 ? first->material : nullptr;
    if (!m || m->visibleLayers == 0 || !m->layers[0]) return 0;
    const MaterialLayer* layer = m->layers[0];
    // This path handles a single unblended layer. The refusals here and in the size check below
    // come before any GL state is touched, so -1 leaves nothing to undo.
    if (m->visibleLayers != 1 || (m->flags & tfSpriteLight) || (layer->texFlags & (tfBlend | tfBlendAdd))) return -1;
    for (int i = 0; i < count; ++i) {
        if (first[i].halfWidth != first[i].halfHeight) return -1;
    }
    const uint32_t flags = RenderFlags;
    const bool secondary = (flags & kRfSecondaryColorExt) != 0;
    glState.EnableOffset((m->flags & tfDepthOffset) ? 1 : 0);
    if (fogEnabled) glState.EnableFog(0);
    if (secondary) {
        gl.Enable(GL_COLOR_SUM_EXT);
        SecondaryColour(0u);
    }
    ApplyLayer(layer);
    gl.Begin(GL_QUADS);
    const float reach = layer->visibleDistanceFar * 0.75f;
    for (int i = 0; i < count; ++i) {
        TSprite& s = first[i];
        const float h = s.halfWidth;
        const float d = FastSqrt(s.cx * s.cx + s.cy * s.cy + s.cz * s.cz);
        // Measured to the sprite's near side: with a reach of 75, a sprite at 80 is skipped with a
        // half-width of 4 but drawn with 6. One that comes within 0.75 of the eye is drawn
        // whatever the reach.
        if (d - h > reach && d - h > 0.75f) continue;
        const uint32_t sub = s.SubKind();
        const int words = sub == 0 ? 1 : (sub == 1 ? 4 : 5);
        // For sub-kind 0 colour2 is the lamp's light; for the others it is the colour of the
        // second corner, which is why it is scaled along with the rest.
        uint32_t* colour[5] = {&s.colour, &s.colour2, &s.corners[0], &s.corners[1], &s.corners[2]};
        const uint32_t a = s.fogColour >> 24;
        if (a > 4) {
            if (secondary) {
                // Darkens the sprite's own colours in place and lets the secondary colour add the
                // fog back, so the sprite must not pass through here twice.
                for (int k = 0; k < words; ++k) *colour[k] = ScaleRGB(*colour[k], 255 - a);
                SecondaryColour(PremultipliedFog(s.fogColour, a));
            } else {
                // Without a secondary colour the sprite fades out instead: fog 100 leaves 105 and
                // fog 170 leaves 0. The test at 171 keeps the unsigned subtraction from wrapping.
                const uint32_t k = a < 171 ? 255 - 3 * a / 2 : 0;
                for (int w = 0; w < words; ++w) *colour[w] = ScaleAlpha(*colour[w], k);
            }
        } else if (secondary) {
            // Clears the fog left by the sprite before, which would otherwise be added to this
            // one.
            SecondaryColour(0u);
        }
        float corners[8];
        SpriteCorners(s.angle, h, corners);
        static const int kCornerUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        uint32_t single = 0;
        if (sub == 0) {
            single = ModulateColour(s.colour, layer->colorScale);
            if (s.colour2 >= 5) single = AddColorsSat(single, s.colour2);
        }
        for (int k = 0; k < 4; ++k) {
            const uint32_t c = sub == 0 ? single : ModulateColour(*colour[k], layer->colorScale);
            gl.Color4ubv(reinterpret_cast<const GLubyte*>(&c));
            float u, v;
            SpriteCornerUV(layer, s.phaseU, s.phaseV, kCornerUV[k][0], kCornerUV[k][1], &u, &v);
            gl.TexCoord2f(u, v);
            // The centre is already in eye space, so offsets in x and y alone keep the sprite
            // parallel to the screen.
            gl.Vertex3f(s.cx + corners[2 * k], s.cy + corners[2 * k + 1], s.cz);
        }
    }
    gl.End();
    glState.EnableOffset(0);
    if (secondary) {
        gl.Disable(GL_COLOR_SUM_EXT);
        SecondaryColour(0u);
    }
    return count;
}
