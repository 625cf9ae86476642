/*
 * Draws the trees around the eye from cached vertex buffers, one buffer for each map pixel and
 * level of detail. RenderForestTL walks the ring of pixels, drops those out of range or view, has
 * stale records rebuilt through the staging array and uploaded, and lists what is left from near
 * to far. It then goes over that list once for crowns, once for trunks and, outside the mirrored
 * passes, once for ground shadows. The staging, conversion and block arrays are shared scratch
 * reused from call to call, so two calls must not overlap.
 */
#include "landrender/forest/ForestRenderer.h"

#include "foundation/containers/KeySort.h"
#include "foundation/math/FastMath.h"
#include "land/GpuProgramDesc.h"
#include "land/LandState.h"
#include "land/light/LandPointLights.h"
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/map/TLBuffers.h"
#include "land/trees/AutoObjects.h"
#include "land/trees/TreeModel.h"
#include "landrender/TexCombiners.h"
#include "landrender/buffers/VertexBuffer.h"
#include "landrender/forest/ForestGeometry.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Nonzero cuts the drawing distance from 3000 to 750; the mirrored passes keep their own 1500
// either way.
int32_t ForestShortRange = 0;

#ifndef GL_COMBINE4_NV
// Fallback tokens for GL headers that lack the NV four-source combiner; the alpha pair has its own
// guard below.
#define GL_COMBINE4_NV 0x8503
#define GL_SOURCE3_RGB_NV 0x8583
#define GL_OPERAND3_RGB_NV 0x8593
#endif
#ifndef GL_SOURCE3_ALPHA_NV
#define GL_SOURCE3_ALPHA_NV 0x858B
#define GL_OPERAND3_ALPHA_NV 0x859B
#endif

namespace {

constexpr float kPi = 3.14159265358979f;
// The float vertices of one pixel must fit this scratch. Bounded by what
// the crowns' 16-bit indices reach rather than by the object vertex-array
// cache's larger array, so that no pixel is drawn with wrapped indices; the
// packed vertices of the fragment-program path keep the same bound.
constexpr int kConvertBytes = 65536 * 20;

// Holds one pixel's vertices at a time: it is emptied before each rebuild, so its count is that
// pixel's vertex count.
TArray<TLEAFVertex> Staging(1024);
// Room for 37 x 37 pixels; the walk in RenderForestTL visits at most 35 x 35 = 1225.
TArray<TTreeRendBlock> Blocks(1369);
std::vector<TLEAFVertexF> Converted;

// The 4 x 4-pixel blocks' classification of this frame.
struct BlockClass {
    // Frame -1 marks an entry never filled. The result is 0 for a block out of view and 2 for one
    // that needs the finer box test.
    int32_t frame = -1, bx = 0, by = 0, result = 0;
};
// Indexed by the block numbers modulo 16. The 35 pixels of a walk touch at most 10 blocks each
// way, so two blocks of one walk never share an entry.
BlockClass BlockTable[16][16];

// Never returns null: once the array is full the last entry is handed out again and overwritten,
// so the list cannot run past its capacity.
TTreeRendBlock* AddBlock() {
    if (Blocks.count < Blocks.capacity) return &Blocks[Blocks.count++];
    return &Blocks[Blocks.count - 1];
}

// The third row of a camera matrix applied to a point.
float ViewDepth(const Matrix4f& m, const Vec3f& p) { return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]; }

// Points outside the map take height code 0, so blocks over the edge can still be classified.
int HeightCodeAt(const TLandscape& land, int i, int j) {
    return land.HeightMap.Inside(i, j) ? *land.HeightMap.At(i, j) : 0;
}

// Classifies a 4 x 4-pixel block once a frame and answers its other pixels from the table. The
// double modulo keeps negative blocks in range: bx = -3 gives -3, then 13, and so entry 13.
int ClassifyBlock(const TLandscape& land, int bx, int by) {
    BlockClass& b = BlockTable[((by % 16) + 16) % 16][((bx % 16) + 16) % 16];
    if (b.frame == RenderManager.frameCounter && b.bx == bx && b.by == by) return b.result;
    float lo = 1e9f, hi = -1e9f;
    // The upper bound is inclusive: four pixels have five rows of corners, and the last row also
    // bounds the block's ground.
    for (int j = 4 * by; j <= 4 * by + 4; ++j) {
        for (int i = 4 * bx; i <= 4 * bx + 4; ++i) {
            const float h = land.HeightTable[HeightCodeAt(land, i, j)];
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    }
    // Map rows count against world y, hence the subtraction from the last row.
    const Vec3f centre{static_cast<float>(4 * bx + 2) * land.PixelSize,
                       static_cast<float>(land.SizeYpix() - 1 - (4 * by + 2)) * land.PixelSize, 0.5f * (lo + hi)};
    const float half = 0.5f * (hi - lo);
    // The squared radius of the sphere adds 400 squared for x, 400 squared for y and half the
    // height range squared. A range of 60 gives 320,000 + 900 = 320,900.
    b = BlockClass{RenderManager.frameCounter, bx, by, Camera.ClassifySphereSq(centre, 2.0f * 400.0f * 400.0f + half * half, 1)};
    return b.result;
}

// Takes the height from the drawing origin, so the view tests and the fog agree with the point the
// vertices are placed from.
float HeightChecked(const TLandscape& land, int i, int j) { return ForestDrawingOrigin(land, i, j).z; }

// Without the four-source combiner a third texture unit is needed, because SetupCrownUnitsTL then
// spreads its second stage over units 1 and 2.
bool Supported() {
    const uint32_t need = kRfARBMultitextureExt | kRfSecondaryColorExt | kRfTexEnvCombineExt | kRfTexEnvCombineDot3;
    if ((RenderFlags & need) != need || GLExtensions.textureUnits < 2) return false;
    return (RenderFlags & kRfTexEnvCombine4NV) || GLExtensions.textureUnits >= 3;
}

// Leaf size polynomials by level code: (a4, a3, a2, a1), (a0, 0, 0, 0).
const float kLeafPolynomials[4][5] = {
    {-2.02224e-24f, 6.70929e-17f, -7.18415e-11f, 2.49677e-5f, 1.14572f},
    {-7.12678e-17f, 2.21695e-12f, -2.5385e-8f, 7.63096e-5f, 0.954564f},
    {-1.16993e-18f, 1.43571e-13f, -6.3055e-9f, 1.05373e-4f, 0.996845f},
    {-1.07886e-20f, 5.53158e-15f, -9.90674e-10f, 6.82126e-5f, 0.802899f},
};

// Works on whichever unit is selected, so the caller selects one first. Filters, wrapping and
// anisotropy are set at each call and do not depend on what an earlier user left on the texture.
void Texture2D(int32_t texture) {
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    gl.Enable(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (RenderFlags & kRfTexAnisotropicExt) gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
}

void SelectUnit(int unit) { SelectTextureUnit(unit); }

}  // namespace

// Sets the fixed combiners of the crown pass: unit 0 makes the light term, the next unit or two
// apply it to the crown texture. Call it only when Supported() holds; it leaves unit 0 selected.
void SetupCrownUnitsTL(const TLandscape& land) {
    SelectUnit(0);
    Texture2D(land.TexTreeLight);
    // The descriptor is a copy, so the shared defaults of the unit stay as they are.
    TexCombinerDesc dot = TexUnit0.rgb;
    dot.op = kCombDot3Rgb;
    dot.source0 = kSrcTexture;
    dot.source1 = kSrcPrimary;
    dot.Apply();
    SelectUnit(1);
    Texture2D(land.TexTree0);
    if (RenderFlags & kRfTexEnvCombine4NV) {
        // previous x texture + texture x (1 - primary), alpha from the texture.
        gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE4_NV));
        // In this mode GL_ADD means source 0 x source 1 + source 2 x source 3, so the texture has
        // to be named twice, once for each product.
        gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(GL_ADD));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, static_cast<GLfloat>(GL_PREVIOUS_ARB));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, static_cast<GLfloat>(GL_SRC_COLOR));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, static_cast<GLfloat>(GL_TEXTURE));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, static_cast<GLfloat>(GL_SRC_COLOR));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, static_cast<GLfloat>(GL_TEXTURE));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, static_cast<GLfloat>(GL_SRC_COLOR));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE3_RGB_NV, static_cast<GLfloat>(GL_PRIMARY_COLOR_ARB));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND3_RGB_NV, static_cast<GLfloat>(GL_ONE_MINUS_SRC_COLOR));
        // Alpha: texture x 1 + 0 x 0, whatever the unit's other sources held.
        gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLfloat>(GL_ADD));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, static_cast<GLfloat>(GL_TEXTURE));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, static_cast<GLfloat>(GL_SRC_ALPHA));
        // A zero source read through the one-minus operand yields the factor 1 for the texture's
        // alpha.
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, static_cast<GLfloat>(GL_ZERO));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, static_cast<GLfloat>(GL_ONE_MINUS_SRC_ALPHA));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA_ARB, static_cast<GLfloat>(GL_ZERO));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA_ARB, static_cast<GLfloat>(GL_SRC_ALPHA));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE3_ALPHA_NV, static_cast<GLfloat>(GL_ZERO));
        gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND3_ALPHA_NV, static_cast<GLfloat>(GL_SRC_ALPHA));
        // With previous 0.5, texture 0.6 and primary 0.8 the sum is 0.3 + 0.12 = 0.42, doubled to
        // 0.84.
        gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 2.0f);
    } else {
        // The same over two units: unit 1 halves previous + (1 - primary)
        // (an interpolation by the constant's alpha 0.5, which nothing
        // clamps), unit 2 takes it times the crown texture, scaled by 4.
        TexCombinerDesc rgb = TexUnit1.rgb, alpha = TexUnit1.alpha;
        // The same numbers as in the other branch: 0.5 x 0.5 + 0.2 x 0.5 = 0.35, which stays below
        // 1 for any input.
        rgb.op = kCombInterpolate;
        rgb.source0 = kSrcPrevious;
        rgb.source1 = kSrcPrimary | kSrcOneMinus;
        rgb.source2 = kSrcConstant | kSrcAlpha;
        rgb.scale = 1;
        const float half[4] = {0.0f, 0.0f, 0.0f, 0.5f};
        std::copy(half, half + 4, rgb.constant);
        rgb.Apply();
        // The colour of unit 1 uses no texture; the crown texture is bound here for its alpha,
        // which unit 2 hands on unchanged to the alpha test.
        alpha.op = kCombReplace;
        alpha.source0 = kSrcTexture | kSrcAlpha;
        alpha.Apply();
        SelectUnit(2);
        Texture2D(land.TexTree0);
        TexCombinerDesc crown = TexUnit2.rgb, keep = TexUnit2.alpha;
        crown.op = kCombModulate;
        crown.source0 = kSrcTexture;
        crown.source1 = kSrcPrevious;
        // Makes up for the halving in unit 1 and adds the doubling of the four-source branch: 0.35
        // x 0.6 x 4 = 0.84, the same result.
        crown.scale = 4;
        crown.Apply();
        keep.op = kCombReplace;
        keep.source0 = kSrcPrevious | kSrcAlpha;
        keep.Apply();
    }
    SelectUnit(0);
}

const TTreeRendBlock* ForestBlocks(int* count) {
    *count = Blocks.count;
    // Points into the shared list, which the next drawing call refills. A call that returns early
    // for lack of support leaves the earlier list in place.
    return Blocks.data;
}

// Multiplies a fast wave of 4096 ms by a slow one of 16,384 ms and weakens the result as haze
// setting f rises from 0 to n - 1. For t = 4096 and f = 0 it is 0.4 x 3 x 0.75 x 1 = 0.9.
float ForestWindStrength(int64_t t, int f, int n) {
    // The remainder is taken on the integer, before the conversion, since a float would lose the
    // milliseconds of a long game time.
    const float w1 = static_cast<float>(t % 4096) / 4096.0f;
    const float s = std::sin(2.0f * kPi * static_cast<float>(t % 16384) / 16384.0f);
    // Only the positive half of the slow wave feeds the strong squared part. In the other half
    // just 0.15 s is left, so the strength turns slightly negative.
    const float c = std::clamp(s, 0.0f, 1.0f);
    // Runs from 0 to 2, which takes the factor below from 3 to 1; a single setting gives 0 and
    // avoids dividing by zero.
    const float haze = n > 1 ? 2.0f * static_cast<float>(f) / static_cast<float>(n - 1) : 0.0f;
    return 0.4f * (3.0f - haze) * (0.75f + 0.5f * std::sin(2.0f * kPi * w1)) * (0.85f * c * c + 0.15f * s);
}

void RenderForestTL() {
    TLandscape& land = Landscape;
    if (LandGridForce) ErrWarning("CfgChanges");
    // Done before the support test, so the ring follows the eye even where this path draws
    // nothing. The ring's eye pixel is read further down, after this update.
    UpdateAutoObjectRing(land);
    if (!Supported()) return;

    // These go into the vertices of rebuilt records, so a cached pixel keeps the terms of its last
    // build until it turns stale; the crown program also gets L afresh on each call.
    const TreeLightTerms terms = ComputeTreeLightTerms();
    gl.Color3f(land.LandLightLevel, land.LandLightLevel, land.LandLightLevel);
    const bool reflection = LandPassCode != 0;
    const float R = reflection ? 1500.0f : ForestShortRange ? 750.0f : 3000.0f;
    Staging.ResetCount();
    Blocks.count = 0;
    const int64_t gameMs = RenderManager.FrameGameTime;
    const int32_t now = static_cast<int32_t>(gameMs / 1000);
    const Vec3f eye = land.LandEyePos;
    const int ex = AutoRingEyeX, ey = AutoRingEyeY;
    const int H = land.SizeYpix();
    const float P = land.PixelSize;

    for (int py = ey - 18; py <= ey + 16; ++py) {
        for (int px = ex - 18; px <= ex + 16; ++px) {
            const int slot = AutoRingSlot(px, py);
            const AutoObjectCell& cell = AutoObjectCells[slot];
            // Pixels share ring slots by wrapping, so a slot may hold the trees of another pixel;
            // only a cell that names this one is used.
            if (cell.count <= 0 || cell.px != px || cell.py != py) continue;
            // Blocks counted by floor division: a pixel west or north of the
            // map falls in the block whose sphere holds it.
            const int blockClass = ClassifyBlock(land, px >> 2, py >> 2);
            if (blockClass == 0) continue;
            // The pixel's corner is its highest y, so the centre lies half a pixel below. With H =
            // 100 and py = 10 the pixel spans 88 P to 89 P and its centre is at 88.5 P.
            const float cx = (static_cast<float>(px) + 0.5f) * P, cy = (static_cast<float>(H - 1 - py) - 0.5f) * P;
            const float dx = cx - eye.x, dy = cy - eye.y;
            // Horizontal distance only: the eye's height changes neither the range test nor the
            // leaf step.
            const float d2 = dx * dx + dy * dy;
            if (std::fabs(dx) > R || d2 > R * R) continue;
            // Only a block that straddles the view's edge is worth a test pixel by pixel; one
            // fully inside is taken as it is.
            if (blockClass == 2) {
                float lo = 1e9f, hi = -1e9f;
                for (int k = 0; k < 4; ++k) {
                    const float h = HeightChecked(land, px + (k & 1), py + (k >> 1));
                    lo = std::min(lo, h);
                    hi = std::max(hi, h);
                }
                const Box3f box{{static_cast<float>(px) * P, static_cast<float>(H - 2 - py) * P, lo,
                                 static_cast<float>(px + 1) * P, static_cast<float>(H - 1 - py) * P,
                                 reflection ? -lo : hi + 20.0f}};
                if (!Camera.IsBoxVisible(box)) continue;
            }
            const int step = ForestLeafStep(d2);
            const int i = slot % kAutoRingSide, j = slot / kAutoRingSide;
            // Each step has its own record, so a pixel that changes its level of detail does not
            // overwrite the buffer of the other level.
            ForestGeometryCache& record = ForestCacheRecord(step, i, j);
            if (ForestCacheStale(record, px, py, cell.count, now)) {
                Staging.ResetCount();
                BuildPixelTrees(land, px, py, cell, step, terms, Staging, record);
                const int keep = SliderState(RenderManager.sliderForest) <= 2 ? 1 : 0;
                // Counted at 20 bytes on both paths: 65,535 vertices pass and 65,536 are refused,
                // so a 16-bit index reaches each vertex.
                if (static_cast<int64_t>(Staging.count) * 20 >= kConvertBytes) {
                    ErrWarning("To Many vertexes in tree block %i", Staging.count);
                    // The build has already replaced the record's trunk and shadow ranges, which
                    // no longer fit its buffer, so the old key must not stay valid.
                    record.key = 0;
                    continue;
                }
                if (WaterFragProgramsCopy) {
                    CheckGLError("SetData0");
                    record.buffer.SetData(Staging.data, Staging.count, keep);
                    CheckGLError("SetData");
                } else {
                    Converted.resize(static_cast<size_t>(Staging.count));
                    ConvertLeafVertices(Staging.data, Staging.count, Converted.data());
                    CheckGLError("SetData0");
                    record.buffer.SetData(Converted.data(), Staging.count, keep);
                    CheckGLError("SetData");
                }
                // A buffer that could not take the vertices (no memory for
                // its copy) holds none: the pixel is left out, not drawn past it.
                if (record.buffer.count != Staging.count) {
                    record.key = 0;
                    continue;
                }
                // Key, time and tree count are written only after a complete upload, so a failed
                // one is never taken for a current record.
                record.key = ForestCacheKey(px, py);
                record.stamp = now;
                record.trees = cell.count;
            }
            // Reached only with a usable record. The rounded squared distance is at most
            // 9,000,000, well within an int.
            TTreeRendBlock* block = AddBlock();
            *block = TTreeRendBlock{RoundToInt(d2), i, j, px, py, step, &record};
        }
    }
    // Near pixels come first, so their depth can hide what lies behind them. Equal distances keep
    // the order of the walk, which holds the drawing order steady.
    std::stable_sort(Blocks.data, Blocks.data + Blocks.count,
                     [](const TTreeRendBlock& a, const TTreeRendBlock& b) { return a.key < b.key; });

    // ---- The passes ----
    // The camera's view; in the mirrored passes the world is mirrored in z
    // before it, as the terrain is drawn there (TCamera::BeginTL).
    Matrix4f view = Camera.virtView;
    if (reflection) {
        // Elements 8 to 11 are the column that multiplies z, so negating them mirrors the world
        // before the camera sees it. The sun direction below is turned by this same matrix.
        for (int i = 8; i < 12; ++i) view[i] = -view[i];
    }
    const Vec3f& o = land.LandVirtOrigin;
    Vec3f sunView;
    view.TransformVector(SunState.toSun, sunView);
    const TSliderStates* haze = RenderManager.sliderFogHaze;
    const float W = ForestWindStrength(gameMs, SliderState(haze), haze ? haze->last - haze->first + 1 : 1);
    // Zero means not yet computed. Neighbouring pixels share corners, so each fog colour is worked
    // out once a call and reused by all passes.
    uint32_t fogCache[37][37] = {};
    auto fogAt = [&](int px, int py) {
        const int c = px - (ex - 18), r = py - (ey - 18);
        uint32_t* slot = c >= 0 && c < 37 && r >= 0 && r < 37 ? &fogCache[r][c] : nullptr;
        if (slot && *slot) return *slot;
        uint32_t fog = land.FogRGBAAt(Vec3f{static_cast<float>(px) * P, static_cast<float>(H - 1 - py) * P,
                                            HeightChecked(land, px, py)});
        // A true zero colour is moved to 1, otherwise it would look like an empty entry and be
        // computed again each time.
        if (fog == 0) fog = 1;
        if (slot) *slot = fog;
        return fog;
    };
    const GpuProgramDesc& sprite = LandPrograms[kVpTreeSprite];
    const GpuProgramDesc& trunk = LandPrograms[kVpTreeTrunk];
    std::vector<uint16_t> indices;
    std::vector<IntKeyPair> keys;

    for (int pass = 1; pass <= 3; ++pass) {
        if (pass == 3 && reflection) break;
        gl.Enable(GL_ALPHA_TEST);
        gl.Disable(GL_BLEND);
        // Trunks and shadows share one program; only the crowns have their own.
        const GpuProgramDesc& program = pass == 1 ? sprite : trunk;
        if (pass == 1) {
            gl.PushMatrix();
            if (program.loaded) {
                program.Bind();
                program.Enable(1);
                // Constants of the crown program: 0 to 3 the quad's corners, 4 a fixed pair, 5 to
                // 12 the leaf sizes, 13 the sun, 14 the light, 15 to 18 the fog, 19 the origin and
                // wind, 20 the point light.
                static const float kCorners[4][4] = {{1, -1, 1, 1}, {1, 1, 1, -1}, {-1, 1, -1, -1}, {-1, -1, -1, 1}};
                for (int k = 0; k < 4; ++k) program.SetParam4fv(k, kCorners[k]);
                program.SetParam4f(4, 4.0f, 25.6f, 0.0f, 0.0f);
                for (int k = 0; k < 4; ++k) {
                    const float* a = kLeafPolynomials[k];
                    // Each level takes two constants: level 0 uses 5 and 6, level 3 uses 11 and
                    // 12.
                    program.SetParam4f(5 + 2 * k, a[0], a[1], a[2], a[3]);
                    program.SetParam4f(6 + 2 * k, a[4], 0.0f, 0.0f, 0.0f);
                }
                program.SetParam4f(13, sunView.x, sunView.y, sunView.z, 0.0f);
                if (reflection && !WaterFragPrograms) {
                    // Against the normal case below, the first term is halved and the second is
                    // three quarters.
                    program.SetParam4f(14, 0.15f * terms.L, 0.10125f * terms.L, 0.0f, 0.0f);
                } else {
                    program.SetParam4f(14, 0.3f * terms.L, 0.135f * terms.L, 0.0f, 0.0f);
                }
            }
            // Saves the texture state that SetupCrownUnitsTL is about to change; the matching pop
            // is at the end of the pass.
            gl.PushAttrib(GL_TEXTURE_BIT);
            if (GLProcs.glSecondaryColor3ubvEXT) {
                const GLubyte black[3] = {0, 0, 0};
                GLProcs.glSecondaryColor3ubvEXT(black);
            }
            SetupCrownUnitsTL(land);
        } else if (pass == 2) {
            BindLandTexture(static_cast<uint32_t>(land.TexTreeTrunk));
            gl.Disable(GL_ALPHA_TEST);
            SetUnit1Texture(1, land.TexForestNoise);
            SetTexEnvCombine2(0x1);
            if (program.loaded) {
                program.Bind();
                program.Enable(1);
                // The least water byte of a trunk drawn: the reflection
                // shows the trees by the water alone.
                program.SetParam4f(0, reflection ? 0.5f : 0.0f, 0.0f, 0.0f, 0.0f);
            }
        } else {
            const GLStateCache& state = RenderManager.glState;
            // The shadows lie on the ground itself, so their depth is shifted to keep the two
            // surfaces from flickering through each other.
            gl.PolygonOffset(state.offsetFactor, state.offsetUnits);
            gl.Enable(GL_POLYGON_OFFSET_FILL);
            gl.Enable(GL_POLYGON_OFFSET_LINE);
            // Shadows blend over the ground and must not leave depth of their own; writing is
            // turned on again after the pass.
            gl.DepthMask(GL_FALSE);
            gl.Enable(GL_BLEND);
            gl.Disable(GL_ALPHA_TEST);
            BindLandTexture(static_cast<uint32_t>(land.TexTree0));
            if (program.loaded) {
                program.Bind();
                program.Enable(1);
                program.SetParam4f(0, 0.0f, 0.0f, 0.0f, 0.0f);
            }
        }

        for (int b = 0; b < Blocks.count; ++b) {
            const TTreeRendBlock& block = Blocks[b];
            // The far step is built without trunks and shadows, so those passes skip it;
            // reflections show trunks at the nearest step only.
            if (pass == 2 && (block.step > 4 || (reflection && block.step != 1))) continue;
            if (pass == 3 && block.step > 4) continue;
            ForestGeometryCache& record = *block.cache;
            const int px = block.px, py = block.py;
            // The fog constants start at 15 in the crown program and at 1 in the trunk program;
            // the origin follows the four of them, at 19 or 5.
            const int firstFog = pass == 1 ? 15 : 1;
            const uint32_t fogs[4] = {fogAt(px, py), fogAt(px + 1, py), fogAt(px, py + 1), fogAt(px + 1, py + 1)};
            const Vec3f origin = ForestDrawingOrigin(land, px, py);
            if (program.loaded) {
                for (int k = 0; k < 4; ++k) program.SetParamColor(firstFog + k, fogs[k]);
                // x and y are taken relative to the virtual origin, as the view matrix expects,
                // while z stays absolute. Only crowns get the wind.
                program.SetParam4f(firstFog + 4, origin.x - o.x, origin.y - o.y, origin.z, pass == 1 ? W : 0.0f);
            }
            TVBOBinding binding(&record.buffer, nullptr, 0, 0);
            if (pass == 2 || pass == 3) {
                const int start = pass == 2 ? record.trunkStart : record.shadowStart;
                const int quads = pass == 2 ? record.trunkQuads : record.shadowQuads;
                if (quads <= 0) continue;
                binding.StartData();
                binding.RenderArray(GL_QUADS, start, 4 * quads);
                binding.StopData();
                continue;
            }
            // Crowns: the point light near the pixel centre.
            const AutoObjectCell& cell = AutoObjectCells[block.row * kAutoRingSide + block.column];
            const Vec3f centre{(static_cast<float>(px) + 0.5f) * P, (static_cast<float>(H - 1 - py) - 0.5f) * P,
                               0.5f * (HeightChecked(land, px, py) + HeightChecked(land, px + 1, py + 1))};
            if (program.loaded) {
                float weight = 0.0f;
                const int light = land.PointLightAt(centre, 2.0f * P, &weight);
                if (light >= 0 && weight >= 0.01f) {
                    const TLightPoint& l = LandLights.lights[light];
                    program.SetParam4f(20, static_cast<float>(l.pos[0]) - o.x, static_cast<float>(l.pos[1]) - o.y,
                                       static_cast<float>(l.pos[2]), l.range * l.range * l.intensity * 0.01f);
                } else {
                    // Constants persist between draws, so without this a pixel would keep the
                    // light of the one drawn before it.
                    program.SetParam4f(20, 0.0f, 0.0f, 0.0f, 0.0f);
                }
            }
            if (cell.count > 511) ErrWarning("Count %i", cell.count);
            const int crossing = block.step == 1 ? Camera.ClassifySphereSq(centre, P * P, 1) == 2 : 0;
            // Sorting leaves is costly, so it is kept for pixels within 400 of the eye; giving the
            // centre the eye's height makes this a horizontal distance.
            const bool sortNear = block.step == 1 && Vec3f{centre.x, centre.y, eye.z}.DistanceSq(eye) <= 160000.0f;
            // The buffer holds 64, 16 or 4 leaves a tree for steps 1, 4 and 16.
            const int leavesPerTree = 64 / block.step;
            indices.clear();
            keys.clear();
            const Vec3f ne = ForestDrawingOrigin(land, px + 1, py), nw = origin,
                        se = ForestDrawingOrigin(land, px + 1, py + 1), sw = ForestDrawingOrigin(land, px, py + 1);
            for (int t = 0; t < cell.count; ++t) {
                const TAutoObject& tree = AutoObjects[cell.first + t];
                if (reflection && !(tree.position & kAutoNearWater)) continue;
                const TreeFormTL form = TreeFormOf(tree);
                Vec3f ground, normal;
                // The low 12 bits of the position hold two coordinates of 0 to 63 within the
                // pixel, placed here on the ground between its four corners.
                CellGroundPoint(ne, nw, se, sw, tree.position & 63, (tree.position >> 6) & 63, &ground, &normal);
                // A tree cannot be drawn finer than its buffer was built, so the coarser of the
                // two steps wins.
                const int own = std::max(ForestCrownStep(ForestTreeScale(ground.DistanceSq(eye), form)), block.step);
                if (crossing && own == 1) {
                    const Vec3f middle{ground.x, ground.y, ground.z + 0.5f * form.height};
                    // Trees of a pixel at the view's edge are tested one by one, with a sphere
                    // about the middle of their height.
                    const float r = 0.75f * form.height;
                    if (Camera.ClassifySphereSq(middle, r * r, 0) == 0) continue;
                }
                // Both steps are powers of 4, so this divides evenly. A tree at step 4 in a step 1
                // buffer takes every 4th of 64 leaves, 16 in all; at step 64 it still keeps one.
                const int every = own / block.step;
                // Crowns fill the start of the buffer tree by tree, so the place follows from t.
                // At step 1 the vertex limit allows at most 255 trees, and the last one ends at
                // 254 x 256 + 255 = 65,279.
                const int base = t * leavesPerTree * 4;
                const size_t firstIndex = indices.size();
                for (int q = 0; q < leavesPerTree; q += every) {
                    for (int k = 0; k < 4; ++k) indices.push_back(static_cast<uint16_t>(base + 4 * q + k));
                    ++FrameStats[3];
                }
                // Without keys the leaves are drawn in buffer order.
                if (!sortNear) continue;
                auto depthKey = [&](float x, float y, float z) {
                    // Negated view depth in steps of 1/256, rounded so that the sort can work on
                    // integers.
                    return -RoundToInt(256.0f * ViewDepth(view, Vec3f{x - o.x, y - o.y, z}));
                };
                // A tree in full detail is sorted leaf by leaf; a coarser one gives all its leaves
                // the key of its ground point.
                if (own == 1) {
                    for (size_t q = firstIndex; q < indices.size(); q += 4) {
                        // Gets the leaf number back from its first vertex: base 512 and index 520
                        // give leaf 2.
                        const int leaf = (indices[q] - base) / 4;
                        const int j = leaf * block.step;
                        const Vec3f& d = AutoPatterns.leafDir[(tree.variant & 15) * 64 + j];
                        // Tall trees narrow towards the top: 0.75 of the radius at d.z = 0, but
                        // 0.0375 at d.z = 1. This shapes the sort key only, not the drawn
                        // vertices.
                        const float rr = form.tall ? (1.0f - 0.95f * d.z) * 0.75f * form.radius : form.radius;
                        keys.push_back(IntKeyPair{depthKey(ground.x + rr * d.x, ground.y + rr * d.y,
                                                           ground.z + 0.4f * form.height + 0.5f * form.height * d.z),
                                                  static_cast<int32_t>(q)});
                    }
                } else {
                    for (size_t q = firstIndex; q < indices.size(); q += 4) {
                        keys.push_back(IntKeyPair{depthKey(ground.x, ground.y, ground.z), static_cast<int32_t>(q)});
                    }
                }
            }
            // The water and view tests can drop each tree of the pixel.
            if (indices.empty()) continue;
            if (keys.size() > 2) {
                SortIntKeyPairs(keys.data(), static_cast<int>(keys.size()));
                std::vector<uint16_t> sorted;
                sorted.reserve(indices.size());
                for (const IntKeyPair& k : keys) {
                    // A key's value is the position of its quad's first index, so whole quads
                    // move. This relies on one key for each quad, as a quad without one would be
                    // lost here.
                    for (int v = 0; v < 4; ++v) sorted.push_back(indices[static_cast<size_t>(k.value) + v]);
                }
                indices.swap(sorted);
            }
            binding.StartData();
            gl.DrawElements(GL_QUADS, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
            binding.StopData();
        }

        if (pass == 1) {
            SelectUnit(2);
            gl.Disable(GL_TEXTURE_2D);
            SelectUnit(1);
            gl.Disable(GL_TEXTURE_2D);
            SelectUnit(0);
            gl.PopAttrib();
            gl.PopMatrix();
            if (program.loaded && program.target) program.Enable(0);
        } else if (pass == 3) {
            if (program.loaded) program.Enable(0);
            gl.DepthMask(GL_TRUE);
            gl.Disable(GL_BLEND);
            gl.Enable(GL_ALPHA_TEST);
            SetPolygonOffsetMode(0);
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        } else {
            if (program.loaded) program.Enable(0);
            ResetTexEnvCombine2();
            SetUnit1Texture(0, 0);
            // Leaves the alpha test on and blending off, as the shadow pass does, so a mirrored
            // call that stops here ends with the same settings.
            gl.Enable(GL_ALPHA_TEST);
        }
    }
}
