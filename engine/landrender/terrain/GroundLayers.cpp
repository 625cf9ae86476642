// The ground-layer pass of the vertex-buffer terrain and the order of the
// visible blocks. Near blocks draw their land-type textures, tiled in world
// space, as base layers (opaque, one per slot) and blend layers (vertex
// alpha 0 or 255 times the layer texture's alpha), each modulated by the
// block's light texture and, very near, the shade noise.
#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "landrender/terrain/BlockRing.h"
#include "landrender/terrain/LandPassesTL.h"
#include "render/gl/GLExtensions.h"

#include <cmath>
#include <cstdlib>

namespace {

// qsort hands its comparator no context, so the reference point and the direction travel through
// these two. SortVisibleBlocksTL has to set both before it sorts.
Vec3f sortPoint{0.0f, 0.0f, 0.0f};
int sortOrder = 1;

// Left squared: the order of distances is the same without the root.
float DistanceSq(const Vec3f& p, const Vec3f& c) {
    const float dx = c.x - p.x, dy = c.y - p.y, dz = c.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

// 0.000625 is 1/1600, so a layer of scale 1 repeats every 1600 world units and one of scale 4
// every 400.
constexpr float kLayerFactor = 0.000625f;
constexpr float kLayerOffsetY = 200.0f;
constexpr float kShadeNoiseFactor = 0.02f;

// Planes of a layer of scale c on the block centred at (cx, cy): world
// anchored, the phase folded into the constant terms.
void LayerPlanes(float c, float cx, float cy) {
    // Only the fractional part of the phase matters for a repeating texture, and dropping the rest
    // keeps the constant terms small. With scale 1, cx = 4000 gives 2.5 and so 0.5; cx = -400
    // gives -0.25 from fmod, which the correction raises to 0.75. Neighbouring blocks therefore
    // continue one pattern without a seam. The t axis runs against world y, hence 1 - pt and -k.
    const float k = c * kLayerFactor;
    float ps = std::fmod(cx * k, 1.0f);
    if (ps < 0.0f) ps += 1.0f;
    float pt = std::fmod((cy + kLayerOffsetY) * k, 1.0f);
    if (pt < 0.0f) pt += 1.0f;
    SetTexGenST(ps, k, 1.0f - pt, -k);
}

// Maps block-relative positions onto a texture that covers the whole block: the centre falls on
// 0.5. With b = 1 / (32 * PixelSize), a point 16 map pixels east of the centre reaches s = 1,
// which matches 64 light texels at two per pixel.
void BlockPlanes(float b) {
    SetTexGenST(0.5f, b, 0.5f, -b);
}

// Acts on the active texture unit. The scale counts only in combine mode, so the mode is set along
// with it.
void CombineScale(GLenum name, float scale) {
    gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
    gl.TexEnvf(GL_TEXTURE_ENV, name, scale);
}

// Leaves a pushed matrix that the caller must pop. Elements 12 and 13 are the x and y translation
// of a column-major matrix; z gets no shift.
void PushBlockMatrix(const TLandscape& land, const TBlockTL& block) {
    gl.PushMatrix();
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[12] = block.centre.x - land.LandVirtOrigin.x;
    m[13] = block.centre.y - land.LandVirtOrigin.y;
    gl.MultMatrixf(m);
}

// The layers of one block from record 'first' on, 'count' of them, from
// index 'firstIndex'.
void DrawLayers(TVBOBinding& binding, const TBlockTL& block, int first, int count, int firstIndex) {
    // Both caches start afresh for each block: the planes depend on the block's centre, and the
    // callers switch texture generation off after each block, so planes cannot carry over.
    int32_t textureCache = 0;
    float scaleCache = -1000.0f;
    for (int k = first; k < first + count; ++k) {
        const TBlockLayerTL& layer = block.layers[k];
        if (layer.texture != textureCache) {
            BindLandTexture(static_cast<uint32_t>(layer.texture));
            textureCache = layer.texture;
        }
        if (layer.scale != scaleCache) {
            LayerPlanes(layer.scale, block.centre.x, block.centre.y);
            scaleCache = layer.scale;
        }
        binding.DrawRange(firstIndex, 3 * layer.triangles, -1, GL_TRIANGLES);
        // The layers' triangles lie one after another in the index buffer, in record order: layers
        // of 10 and 4 triangles from index 0 start at 0 and 30, and the next one at 42.
        firstIndex += 3 * layer.triangles;
    }
}

}  // namespace

// Compares ring indices by the distance of their blocks. With a positive order and squared
// distances of 100 for a and 400 for b, d is 300 and the result 1, so the farther b comes first.
// Equal distances give 0, and qsort promises no order among those.
int CompareBlockDistanceTL(const void* a, const void* b) {
    const float L = DistanceSq(sortPoint, BlockRingTL[*static_cast<const int32_t*>(a)].centre);
    const float R = DistanceSq(sortPoint, BlockRingTL[*static_cast<const int32_t*>(b)].centre);
    const float d = sortOrder > 0 ? R - L : L - R;
    return d < 0.0f ? -1 : d > 0.0f ? 1 : 0;
}

// Reorders the index list in place, not the blocks, and so sets the drawing order of the passes
// that walk it. A positive order puts the farthest first, any other the nearest.
void SortVisibleBlocksTL(const Vec3f& point, int order) {
    sortPoint = point;
    sortOrder = order;
    std::qsort(VisibleBlocksTL, static_cast<size_t>(VisibleBlockCountTL), sizeof(int32_t), CompareBlockDistanceTL);
}

// Relies on nearFlag and veryNear, which RenderFarPassTL sets earlier in the frame. The pushed
// groups do not cover the depth function, depth mask or alpha function, so GL_EQUAL and disabled
// depth writes outlive the call, and a later pass has to set its own.
void TLandscape::RenderGroundLayersTL() {
    const float b = 2.0f / (64.0f * PixelSize);
    const bool detail = DetailPasses > 0;

    // 1. Base layers.
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    UseProgramTL(&LandPrograms[kVp4Tex2D]);
    gl.Color3f(1.0f, 1.0f, 1.0f);
    bool first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (block.waterState == 2 || !block.nearFlag || block.baseLayerBinding.IsEmpty()) continue;
        // The unit state shared by the blocks is set up once, at the first block that draws; with
        // no such block it is never touched.
        if (first) {
            first = false;
            ActiveTextureUnit(0);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_REPLACE));
            ActiveTextureUnit(1);
            gl.Enable(GL_TEXTURE_2D);
            BlockPlanes(b);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
            // Unit 1 passes the layer colour through and takes only its alpha from the colour
            // texture, as the alpha source is left at the unit's own texture. That alpha is the
            // land level, which the caller's alpha test compares with 0.5.
            gl.TexEnvf(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, static_cast<GLfloat>(GL_PREVIOUS_ARB));
            gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(GL_REPLACE));
            gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLfloat>(GL_REPLACE));
            ActiveTextureUnit(2);
            gl.Enable(GL_TEXTURE_2D);
            BlockPlanes(b);
            // Doubling makes a light value of 0.5 neutral: darker texels dim the layer, brighter
            // ones lift it up to twice its colour.
            CombineScale(GL_RGB_SCALE_ARB, 2.0f);
            gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(GL_MODULATE));
            if (detail) {
                ActiveTextureUnit(3);
                gl.Disable(GL_TEXTURE_2D);
                gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(TexShadeNoise));
                CombineScale(GL_RGB_SCALE_ARB, 2.0f);
                SetTexGenST(0.0f, kShadeNoiseFactor, 0.0f, kShadeNoiseFactor);
            }
        }
        ActiveTextureUnit(1);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(block.colourTexture));
        ActiveTextureUnit(2);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(block.lightTexture));
        if (detail) {
            ActiveTextureUnit(3);
            if (block.veryNear) {
                gl.Enable(GL_TEXTURE_2D);
            } else {
                gl.Disable(GL_TEXTURE_2D);
            }
        }
        // DrawLayers binds its textures and sets its planes on the active unit, so unit 0 must be
        // selected first.
        ActiveTextureUnit(0);
        PushBlockMatrix(*this, block);
        block.baseLayerBinding.StartData();
        DrawLayers(block.baseLayerBinding, block, 0, block.baseLayers, 0);
        block.baseLayerBinding.StopData();
        DisableTexGenST();
        gl.PopMatrix();
    }

    // 3. Between the passes: the blend layers touch only what the base
    // layers laid down, and leave the stencil count alone.
    ActiveTextureUnit(0);
    if (CurrentProgramTL && CurrentProgramTL->loaded) CurrentProgramTL->Enable(0);
    gl.PopAttrib();
    // Placed after the pop and before the next push, so the stencil test is still off when the
    // method returns.
    gl.Disable(GL_STENCIL_TEST);
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    UseProgramTL(&LandPrograms[kVp4Tex2D]);
    gl.Enable(GL_BLEND);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, 0.0f);
    // Equality holds only if both passes compute identical depths, so the program and the block
    // matrix here must stay the same as for the base layers.
    gl.DepthFunc(GL_EQUAL);
    gl.DepthMask(GL_FALSE);

    // 5. Blend layers.
    first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (block.waterState == 2 || !block.nearFlag || block.blendLayers <= 0) continue;
        if (first) {
            first = false;
            ActiveTextureUnit(0);
            // Doubled and clamped, a layer texture alpha of 0.5 already covers fully where the
            // vertex alpha is 255.
            CombineScale(GL_ALPHA_SCALE, 2.0f);
            ActiveTextureUnit(1);
            gl.Enable(GL_TEXTURE_2D);
            BlockPlanes(b);
            CombineScale(GL_RGB_SCALE_ARB, 2.0f);
            if (detail) {
                ActiveTextureUnit(2);
                gl.Disable(GL_TEXTURE_2D);
                gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(TexShadeNoise));
                CombineScale(GL_RGB_SCALE_ARB, 2.0f);
                SetTexGenST(0.0f, kShadeNoiseFactor, 0.0f, kShadeNoiseFactor);
            }
            ActiveTextureUnit(0);
        }
        ActiveTextureUnit(1);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(block.lightTexture));
        if (detail) {
            ActiveTextureUnit(2);
            if (block.veryNear) {
                gl.Enable(GL_TEXTURE_2D);
            } else {
                gl.Disable(GL_TEXTURE_2D);
            }
        }
        ActiveTextureUnit(0);
        PushBlockMatrix(*this, block);
        block.blendLayerBinding.StartData();
        int firstIndex = 0;
        // The records hold the base layers first, and the blend indices are numbered on from
        // theirs: base layers of 100 and 20 triangles put the first blend index at 360.
        for (int k = 0; k < block.baseLayers; ++k) firstIndex += 3 * block.layers[k].triangles;
        DrawLayers(block.blendLayerBinding, block, block.baseLayers, block.blendLayers, firstIndex);
        block.blendLayerBinding.StopData();
        DisableTexGenST();
        gl.PopMatrix();
    }

    // 6. Close.
    ProgramOffTL();
    gl.PopAttrib();
}
