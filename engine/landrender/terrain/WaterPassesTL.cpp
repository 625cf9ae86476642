// The water of the vertex-buffer terrain, between the haze and the forest:
// the water mask over the blocks' water (the stencil marks each water pixel
// not yet covered by land), the waves along the coast, the caustics under
// the near water on the shader paths, the reflection image
// made current, the polar grid on the texture-shader path, the shaded
// surface through the fragment programs, the ATI fragment shader or the
// register combiners (the open sea at the highest water quality) or else
// the plain water, and the
// close that leaves the stencil as the later passes expect it; then the surf
// along the coast.
#include "landrender/terrain/WaterPassesTL.h"

#include "land/map/LandPrograms.h"
#include "land/map/LandTexMan.h"
#include "land/map/MapFileNames.h"
#include "land/map/TLBuffers.h"
#include "landrender/terrain/LandPassesTL.h"
#include "landrender/terrain/OpenSeaTL.h"
#include "landrender/terrain/PassToolsTL.h"
#include "landrender/water/PolarGrid.h"
#include "landrender/water/WaterSetups.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/sys/EngineTime.h"
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace passtl;

namespace {

// A temperature of exactly 0 still counts as no winter. In winter the coast waves, the reflection
// binding, the polar grid and the surf return at once, the mask swaps its fine layer for noise,
// the caustic shifts shrink, and SurfaceApplies() fails, so the plain water is drawn.
bool Winter() { return MapTemperature < 0; }

// The texture shaders with the register combiners.
bool NvShaders() { return (RenderFlags & kRfTextureShaderNV) && GLExtensions.registerCombinersNV; }

// The shaded water surface applies: animated frames, no winter, and the
// texture shaders or the ATI fragment shader.
bool SurfaceApplies() { return Land().WaterFrames >= 1 && !Winter() && (NvShaders() || WaterAtiShaders); }

// Any non-zero waterState passes, so the mask and the surfaces draw states 1 and 2 alike. The
// coast waves, the caustics and the surf ask for state 1 exactly and must not use this test in its
// place.
bool WaterBlock(const TBlockTL& block) { return block.waterState != 0; }

// Works on the active texture unit, so select that first. Only the mode and the colour scale are
// set; the sources, the operands and the alpha side stay as that unit has them.
void Combine(GLenum mode, float rgbScale) {
    gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
    gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLfloat>(mode));
    gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, rgbScale);
}

// Pass 1: every water fragment over an unstencilled pixel inverts the
// stencil to non-zero.
void WaterMask() {
    TLandscape& land = Land();
    // The push covers the texture state and the enable flags only. The depth function, the depth
    // mask, the blend function and the stencil function and operation set below outlive the
    // PopAttrib, so each later pass sets its own.
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    land.UseProgramTL(&LandPrograms[kVp4Tex2D]);
    gl.Disable(GL_STENCIL_TEST);
    gl.Disable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_ALPHA_TEST);
    BindOn(0, land.TexWater);
    ColourSum(false);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_STENCIL_TEST);
    // Only pixels whose masked stencil is still 0 pass, and GL_INVERT then turns those bits to all
    // ones, for example 0 to 255 with eight bits. A second water fragment on the same pixel now
    // fails the test, so it can't flip the mark back to 0. The later passes compare for equality
    // with StencilMask() and need the bits all set.
    gl.StencilFunc(GL_EQUAL, 0, static_cast<GLuint>(StencilMask()));
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_INVERT);

    // On the shader paths unit 0 alone is set up, with the water texture modulated by the vertex
    // colour. The other paths, and winter everywhere, add the block's light texture and finer
    // layers on units 1 to 3.
    const bool shaderPaths = !Winter() && (WaterAtiShaders || WaterFragPrograms);
    if (shaderPaths) {
        ActiveTextureUnit(0);
        Combine(GL_MODULATE, 1.0f);
    }
    // The winter scale repeats the texture once every 1875 units.
    const float k = Winter() ? 1.0f / 1875.0f : kWaterTextureScale;
    bool first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (!WaterBlock(block)) continue;
        if (!shaderPaths) {
            // The unit state shared by all blocks is set at the first water block and kept for the
            // rest, so a view without water sets up nothing here. Only the light texture and the
            // world-anchored planes change per block, below.
            if (first) {
                ActiveTextureUnit(0);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_REPLACE));
                SetAnisotropyUpTo2(land.TexWater);
                ActiveTextureUnit(1);
                gl.Enable(GL_TEXTURE_2D);
                Combine(GL_MODULATE, 2.0f);
                BlockGeneration();
                if (!Winter()) {
                    ActiveTextureUnit(2);
                    gl.Enable(GL_TEXTURE_2D);
                    Combine(GL_MODULATE, 2.0f);
                    BindOn(2, land.TexWater);
                } else {
                    // The same noise lies on both units at different scales: unit 2 repeats every
                    // 1 / 0.0025 = 400 units, unit 3 about every 67 units along S and every 100
                    // along T, which keeps the two layers from lining up.
                    for (int unit = 2; unit <= 3; ++unit) {
                        ActiveTextureUnit(unit);
                        gl.Enable(GL_TEXTURE_2D);
                        Combine(GL_MODULATE, 2.0f);
                        BindOn(unit, land.TexWaterNoise);
                    }
                    ActiveTextureUnit(2);
                    SetTexGenST(0.0f, 0.0025f, 0.0f, 0.0025f);
                    ActiveTextureUnit(3);
                    SetTexGenST(0.0f, 0.015f, 0.0f, 0.01f);
                }
                first = false;
            }
            BindOn(1, block.lightTexture);
            ActiveTextureUnit(0);
            WaterTextureGeneration(block, k);
            if (!Winter()) {
                // The finer layer repeats four times as often as the base, from the same texture.
                // Its planes are anchored in the world, so they have to be set again for each
                // block.
                ActiveTextureUnit(2);
                WaterTextureGeneration(block, 4.0f * k);
            }
            ActiveTextureUnit(0);
        } else {
            // The water texture on the same world-anchored planes.
            ActiveTextureUnit(0);
            WaterTextureGeneration(block);
        }
        Params(block);
        PushBlockMatrix(block);
        DrawWaterGeometry(block);
        gl.PopMatrix();
    }
    ProgramOffTL();
    gl.PopAttrib();
    ActiveTextureUnit(0);
    gl.Enable(GL_TEXTURE_2D);
    // PopAttrib has put the old texture bindings back without the render manager's record of them.
    // Clearing the record keeps a later bind from being skipped on a stale match. The other passes
    // that pop the texture state end the same way, apart from the plain water, which binds
    // nothing.
    RenderManager.glState.boundTexture = 0;
}

// Passes an enum value as the float that glTexEnvf takes, for the active unit. Numeric parameters
// such as the alpha scale go through gl.TexEnvf directly.
void TexEnvf(GLenum name, GLenum value) { gl.TexEnvf(GL_TEXTURE_ENV, name, static_cast<GLfloat>(value)); }

// Pass 2: the caustic frames over the coast and foam cells of the near or
// coastal blocks, once on the fragment-program path (the program tells the
// cells apart), else once for the coast and once for the foam.
void CoastWaves() {
    TLandscape& land = Land();
    const int n = land.WaterFrames;
    // With no frames there is nothing to animate. Without the fragment programs the waves are also
    // tied to the water slider being above zero.
    if (n < 1 || Winter() || !(WaterFragPrograms || SliderState(RenderManager.sliderWater) > 0)) return;
    const int64_t t = TimeNow(0);
    const int32_t caustic = FrameOf(land.TexWaterCaustic, t, 142, n);
    const bool arb = WaterFragPrograms != 0;
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (arb) gl.Disable(GL_BLEND);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_STENCIL_TEST);
    // Draws only where the mask pass set all stencil bits. GL_KEEP leaves the marks as they are,
    // since the polar grid and the surface passes test them again.
    gl.StencilFunc(GL_EQUAL, StencilMask(), static_cast<GLuint>(StencilMask()));
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl.Disable(GL_ALPHA_TEST);
    ColourSum(true);
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    land.UseProgramTL(&LandPrograms[WaterAtiShaders || WaterFragPrograms ? kVp6Tex2D : kVp4Tex2D]);
    if (arb) SetupCausticsARB(-1);
    ColourSum(false);
    gl.Disable(GL_CULL_FACE);

    const float S = land.FieldScale[30];
    const int passes = arb ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        bool first = true;
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
            if (block.waterState != 1 || !(block.nearFlag || (block.waterKinds & 2))) continue;
            // Bit 2 of waterKinds belongs to the first pass and bit 1 to the second. A block with
            // kinds 3 is drawn in both, a near block with kinds 1 only in the second, and a far
            // block with kinds 1 was already dropped by the line above.
            if (!arb && !(block.waterKinds & (pass == 0 ? 2 : 1))) continue;
            if (first) {
                first = false;
                // The constant alpha sets a threshold on the colour texture's alpha: signed
                // addition with a scale of 4 gives 4 * (alpha + a - 0.5), clamped to 0..1. With a
                // = 0.5 that is 4 * alpha. With a = 0.125 everything up to 0.375 vanishes, 0.5
                // gives 0.5, and 0.625 is already full.
                const float a = WaterAtiShaders ? (pass == 0 ? 0.4f : 0.075f) : (pass == 0 ? 0.5f : 0.125f);
                const GLfloat colour[4] = {0.25f, 0.25f, 0.25f, a};
                ActiveTextureUnit(0);
                gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
                BlockGeneration();
                TexEnvf(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
                TexEnvf(GL_COMBINE_RGB_ARB, GL_REPLACE);
                TexEnvf(GL_COMBINE_ALPHA_ARB, GL_ADD_SIGNED_ARB);
                TexEnvf(GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
                TexEnvf(GL_SOURCE1_ALPHA_ARB, GL_CONSTANT_ARB);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 4.0f);
                BindOn(1, land.FieldTex[30]);
                gl.Enable(GL_TEXTURE_2D);
                TexEnvf(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
                TexEnvf(GL_COMBINE_RGB_ARB, GL_REPLACE);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, pass == 0 ? 4.0f : 1.0f);
                const float k1 = pass == 0 ? 0.02f : 0.0025f;
                SetTexGenST(0.0f, k1, 0.0f, k1);
                ActiveTextureUnit(2);
                gl.Enable(GL_TEXTURE_2D);
                BlockGeneration();
                EnvCombine(2.0f);
                BindOn(3, caustic);
                gl.Enable(GL_TEXTURE_2D);
                EnvCombine(2.0f);
                TexEnvf(GL_COMBINE_RGB_ARB, GL_MODULATE);
                TexEnvf(GL_COMBINE_ALPHA_ARB, GL_MODULATE);
                TexEnvf(GL_SOURCE0_ALPHA_ARB, GL_PREVIOUS_ARB);
                TexEnvf(GL_SOURCE1_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
                // The vertex alpha divides a block between the two passes: the first is weighted
                // by alpha and the second by 1 - alpha. A vertex with alpha 1 shows only the first
                // pass, one with alpha 0 only the second, and values between them cross-fade.
                TexEnvf(GL_OPERAND1_ALPHA_ARB, pass == 0 ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA);
                const float k3 = pass == 0 ? 0.01f : 0.04f;
                SetTexGenST(0.0f, k3, 0.0f, k3);
                if (WaterAtiShaders) {
                    BindOn(4, land.TexShadeNoise);
                    gl.Enable(GL_TEXTURE_2D);
                    EnvCombine(1.0f);
                    TexEnvf(GL_COMBINE_RGB_ARB, GL_MODULATE);
                    const float k4 = pass == 0 ? 0.04f : 0.16f;
                    SetTexGenST(0.0f, k4, 0.0f, k4);
                }
            }
            if (arb) {
                SetupCausticsARB(1, block.waterKinds & 3);
                // A block holding only kind 1 gets its patterns eight times finer, for example
                // 0.0025 * 8 = 0.02 times S on unit 1. As the scale depends on the block, these
                // planes can't move into the first-block set-up.
                const float wide = (block.waterKinds & 3) == 1 ? 8.0f : 1.0f;
                ActiveTextureUnit(1);
                SetTexGenST(0.0f, 0.0025f * S * wide, 0.0f, 0.0025f * S * wide);
                ActiveTextureUnit(3);
                SetTexGenST(0.0f, 0.01f * S * wide, 0.0f, 0.01f * S * wide);
            } else {
                ActiveTextureUnit(3);
                // Only a block with both kinds needs the vertex alpha to tell its cells apart.
                // With a single kind GL_REPLACE passes on the previous unit's alpha, so the whole
                // block takes part. This overrides the alpha mode chosen in the first-block
                // set-up.
                TexEnvf(GL_COMBINE_ALPHA_ARB, (block.waterKinds & 3) == 3 ? GL_MODULATE : GL_REPLACE);
            }
            BindOn(2, block.lightTexture);
            BindOn(0, block.colourTexture);
            Params(block);
            PushBlockMatrix(block);
            block.water.DrawAll(-1);
            gl.PopMatrix();
        }
    }
    // The choice of culled face is not among the attribute groups pushed above, so this value
    // stays in force after the PopAttrib.
    gl.CullFace(Reflection() ? GL_FRONT : GL_BACK);
    if (arb) SetupCausticsARB(0);
    ProgramOffTL();
    gl.PopAttrib();
    ActiveTextureUnit(0);
    // The stencil test was already on when the attributes were pushed, so the PopAttrib turns it
    // on again and it has to be switched off by hand.
    gl.Disable(GL_STENCIL_TEST);
    RenderManager.glState.boundTexture = 0;
}

// The coast bump of the water path: the fragment programs, else the ATI
// fragment shader, else the register combiners.
void CoastBump(int enable) {
    // The fragment programs win when both flags are set. SurfaceSetup() tests in the same order,
    // and so must any new switch of this kind, or the set-up and the units filled for it would
    // belong to different paths. A call with 1 must be matched by one with 0 on the same path.
    if (WaterFragPrograms) {
        SetupCoastBumpARB(enable);
    } else if (WaterAtiShaders) {
        SetupCoastBumpATI(enable);
    } else {
        SetupCoastBumpNV(enable);
    }
}

// Pass 3: the caustics under the near water, the land mask shifted toward
// and away from the sun lighting the bump noise, multiplied into the frame.
void Caustics() {
    TLandscape& land = Land();
    const bool nvShaders = NvShaders();
    if (!nvShaders && !WaterAtiShaders) return;
    const bool arb = WaterFragPrograms != 0;
    SetPolygonOffsetMode(1);
    // In winter the fragment-program path draws only where the mask pass left no mark. In the
    // other cases the stencil is ignored and the caustics cover the whole water geometry of the
    // near blocks.
    if (Winter() && arb) {
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilFunc(GL_NOTEQUAL, StencilMask(), static_cast<GLuint>(StencilMask()));
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        gl.Disable(GL_STENCIL_TEST);
    }
    gl.Enable(GL_BLEND);
    // Adds source * frame to frame * source, so the frame is multiplied by twice the source: 0.5
    // leaves it unchanged, 0.25 halves it and 1.0 doubles it. The effect can therefore both darken
    // and brighten.
    gl.BlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_ALPHA_TEST);
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_FOG_BIT);
    land.UseProgramTL(&LandPrograms[kVpFog4Tex2D]);
    ColourSum(false);
    const float s = BlockTextureScale();
    // The sun vector is the direction the light travels.
    float vx = SunState.sunLightRaw.x, vy = SunState.sunLightRaw.y;
    const float length = std::sqrt(vx * vx + vy * vy);
    // Scales the sun's ground direction to a length of s, the texture step of one world unit. With
    // the sun straight overhead the length is 0; the test avoids the division and leaves both
    // parts, and so the shifts, at zero.
    if (length > 0.0f) {
        vx *= s / length;
        vy *= s / length;
    }
    float dx = -0.35f * vx, dy = -0.35f * vy;
    if (Winter()) {
        dx *= 0.25f;
        dy *= 0.25f;
    }
    if (!arb) {
        // The shift is 0.35 world units on the fragment-program path and 5 * 0.35 = 1.75 on the
        // others. Winter takes a quarter of each, 0.0875 and 0.4375.
        dx *= 5.0f;
        dy *= 5.0f;
    }
    gl.Disable(GL_CULL_FACE);
    bool first = true;
    if (arb || SliderState(RenderManager.sliderWater) > 0) {
        for (int v = 0; v < VisibleBlockCountTL; ++v) {
            TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
            if (block.waterState != 1 || !block.nearFlag) continue;
            BindOn(0, block.colourTexture);
            BindOn(1, block.colourTexture);
            if (first) {
                first = false;
                ActiveTextureUnit(0);
                // Units 0 and 1 read the same colour texture shifted by -dx and +dx, so their
                // difference follows the slope of the land mask along the sun's direction. The
                // planes are relative to the block's centre, hence the half in the offset, and
                // serve every block unchanged; only the textures are bound per block.
                SetTexGenST(0.5005f - dx, s, 0.5005f - dy, -s);
                ActiveTextureUnit(1);
                gl.Enable(GL_TEXTURE_2D);
                SetTexGenST(dx + 0.5005f, s, dy + 0.5005f, -s);
                BindOn(2, land.TexCoastBumpNoise);
                gl.Enable(GL_TEXTURE_2D);
                // The noise runs 16 times finer than the block texture, so its shift is multiplied
                // by 16 too. The distance on the ground stays equal to that of the land mask
                // samples: 16 * dx / (16 * s) = dx / s.
                SetTexGenST(-16.0f * dx, 16.0f * s, -16.0f * dy, 16.0f * s);
                BindOn(3, land.TexCoastBumpNoise);
                gl.Enable(GL_TEXTURE_2D);
                SetTexGenST(16.0f * dx, 16.0f * s, 16.0f * dy, 16.0f * s);
                ActiveTextureUnit(0);
                CoastBump(1);
            }
            Params(block);
            PushBlockMatrix(block);
            block.water.DrawAll(-1);
            gl.PopMatrix();
        }
    }
    CoastBump(0);
    ProgramOffTL();
    gl.PopAttrib();
    ActiveTextureUnit(0);
    gl.Disable(GL_STENCIL_TEST);
    SetPolygonOffsetMode(0);
    RenderManager.glState.boundTexture = 0;
}

// Pass 4: the reflection image prepared this frame made the texture.
void BindReflection() {
    // These early returns leave ReflectionOpen as it was. Once past them the flag is cleared, so
    // the image is attached only once until something sets the flag again. If the pbuffer is not
    // valid, the flag is still cleared and TexReflection keeps what it held.
    if (Winter() || (Reflection() && LandSkipLand) || !ReflectionOpen) return;
    BindOn(0, Land().TexReflection);
    TPBuffer& pbuffer = LandTexMan.reflection;
    if (pbuffer.IsValid()) {
        pbuffer.BindTexture(1);
        CheckGLError("CopyZ 2");
    }
    ReflectionOpen = 0;
}

// Gives the active unit s = sx * x + sy * y + s0, and t likewise. Object-linear planes are applied
// to the vertex before the modelview matrix, so with block-relative vertices any world anchoring
// has to come in through s0 and t0.
void Planes(float sx, float sy, float s0, float tx, float ty, float t0) {
    const GLfloat S[4] = {sx, sy, 0.0f, s0}, T[4] = {tx, ty, 0.0f, t0};
    gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    gl.TexGenfv(GL_S, GL_OBJECT_PLANE, S);
    gl.TexGenfv(GL_T, GL_OBJECT_PLANE, T);
    gl.Enable(GL_TEXTURE_GEN_S);
    gl.Enable(GL_TEXTURE_GEN_T);
}

// The bias belongs to the active texture unit, so the reset to 0 must be made with the same unit
// active. Without the extension the call does nothing.
void LodBias(float bias) {
    if (GLExtensions.textureLodBias) gl.TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
}

// Pass 5: the polar grid under the camera over the water blocks, its
// reflection bent by the moving offset map through the texture shaders.
void PolarGridPass() {
    TLandscape& land = Land();
    const bool nvShaders = NvShaders();
    // Without offset frames there is nothing to bend the reflection with.
    if (Winter() || !nvShaders || WaterFragPrograms || land.WaterFrames < 1) return;
    const int n = land.WaterFrames;
    const GLuint mask = static_cast<GLuint>(StencilMask());
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_EQUAL, StencilMask(), mask);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ColourSum(true);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_ALPHA_TEST);
    TWaterGrid& grid = WaterGridTL;
    if (!grid.initialised) grid.InitDataForGrid2();
    // The grid's vertices and indices lie in client memory. With a buffer object still bound, GL
    // would read the pointers given below as offsets into that buffer.
    if (GLExtensions.vertexBufferObject && GLProcs.glBindBufferARB) {
        GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        GLProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    gl.VertexPointer(3, GL_FLOAT, sizeof(VertexTL16), &grid.vertices[0].x);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(VertexTL16), &grid.vertices[0].colour);
    ColourSum(false);
    gl.DepthFunc(GL_LEQUAL);
    SetPolygonOffsetMode(-1);
    gl.StencilFunc(GL_EQUAL, StencilMask(), mask);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    SetupWaterBumpNV(land.TexRefl != 0);

    const int64_t t = TimeNow(0);
    const float f1 = static_cast<float>(t % 300000) / 300000.0f;
    const bool water = SliderState(RenderManager.sliderWater) > 0;
    const float ox = land.LandVirtOrigin.x, oy = land.LandVirtOrigin.y;
    // With the water slider at zero texture 0 is bound in place of the reflection image, here and
    // on unit 3.
    BindOn(1, water ? land.TexReflection : 0);
    if (land.TexRefl) {
        const float P = land.PixelSize;
        const float mapW = static_cast<float>(land.SizeXpix()) * P, mapH = static_cast<float>(land.SizeYpix()) * P;
        BindOn(2, land.TexRefl);
        // The grid is drawn relative to LandVirtOrigin, so this yields s = (ox + x) / mapW and t =
        // 1 - (oy + y) / mapH: the texture spans the map once, with T running against the world's
        // y.
        SetTexGenST(ox / mapW, 1.0f / mapW, 1.0f - oy / mapH, -1.0f / mapH);
        TexEnvf(GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GLExtensions.clampMode));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GLExtensions.clampMode));
        BindOn(3, water ? land.TexReflection : 0);
        Texturing(water);
        // Unit 3 reads the same reflection image as unit 1, but seven mip levels coarser, where
        // one texel covers 128 texels of the base image along each side. That gives a broad
        // average colour in place of a sharp picture. The bias is taken back after the draw.
        LodBias(7.0f);
        TexEnvf(GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    BindOn(0, FrameOf(land.TexWaterOffset, t, 153, n));
    // The offset map repeats every 1 / 0.005 = 200 units. f1 grows from 0 to 1 and starts again,
    // which moves the map by one full repeat, so the restart doesn't show. The origin terms hold
    // the pattern still in the world while the grid follows the camera.
    SetTexGenST(0.005f * ox + f1, 0.005f, 0.005f * oy + f1, 0.005f);

    static std::vector<float> blockInfo;
    if (blockInfo.capacity() < 64 * 4) blockInfo.reserve(64 * 4);
    blockInfo.clear();
    // Each block goes in as four floats, min x, min y, max x and max y, a square reaching 15 pixel
    // sizes to each side of its centre. The count passed to the grid is therefore the vector's
    // size divided by 4.
    const float half = 15.0f * land.PixelSize;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        const TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (!WaterBlock(block)) continue;
        const float cx = block.centre.x, cy = block.centre.y;
        blockInfo.insert(blockInfo.end(), {cx - half, cy - half, cx + half, cy + half});
    }
    // The grid is prepared between BeginTL(0) and EndTL, then the camera is opened again with 1
    // for the reflection matrix and the draw. Each BeginTL needs the previous one closed first.
    Camera.EndTL();
    Camera.BeginTL(0);
    const int drawn = grid.DinamicPrepareGrid2_Optimal(blockInfo.data(), static_cast<int>(blockInfo.size() / 4), ox, oy);
    Camera.EndTL();
    Camera.BeginTL(1);
    float reflection[16];
    SetupReflectionTexMatrix(reflection);
    ActiveTextureUnit(1);
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadMatrixf(reflection);
    gl.MatrixMode(GL_MODELVIEW);
    ActiveTextureUnit(0);
    land.UseProgramTL(&LandPrograms[kVpWaterGrid_NV]);
    // lastIndex is the position of the last index, not a count: 5 means six indices, or two
    // triangles, and a negative value means an empty grid.
    if (drawn && grid.lastIndex >= 0) {
        gl.DrawElements(GL_TRIANGLES, grid.lastIndex + 1, GL_UNSIGNED_SHORT, grid.indices);
    }
    // The texture matrix is not part of the pushed attributes, so it is set back to identity by
    // hand. Left loaded, it would bend the coordinates of whatever uses unit 1 next.
    ActiveTextureUnit(1);
    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    ActiveTextureUnit(3);
    LodBias(0.0f);
    ActiveTextureUnit(0);
    ProgramOffTL();
    ResetWaterBumpNV();
    gl.PopAttrib();
    SetPolygonOffsetMode(0);
    gl.Disable(GL_STENCIL_TEST);
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    RenderManager.glState.boundTexture = 0;
}

// The state of pass 6 before its branch to the open sea.
void SurfaceState() {
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // The source colour is added at full strength and its alpha only dims the frame, so highlights
    // stay bright even where the water is nearly transparent. The colour must therefore arrive
    // already weighted by its alpha.
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthFunc(GL_LESS);
    // The passes up to here leave the depth buffer alone, so they could all test against the land.
    // The surface is the first to write depth, and what is drawn later is hidden behind it.
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_ALPHA_TEST);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_EQUAL, StencilMask(), static_cast<GLuint>(StencilMask()));
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// The set-up of pass 6 for the path: the fragment programs, the ATI
// fragment shader or the register combiners.
void SurfaceSetup(int enable) {
    if (WaterFragPrograms) {
        SetupWaterSunLightARB(enable, 0.5f, 0.2f);
    } else if (WaterAtiShaders) {
        SetupWaterShading(enable, 0.5f, 0.2f);
    } else {
        SetupWaterSunLightNV(enable, WaterColorNV, 0.35f, 0.35f);
    }
}

// Pass 6: the sunlit surface from three moving bump layers and the
// normalisation cube; on the shader paths with the environment cube and the
// reflection image, on the fragment-program path per block with its light,
// its land level and the map-wide noise, the layers anchored at each block
// so that they run on across blocks (the other paths' scales repeat whole
// in a block).
void ShadedSurface() {
    TLandscape& land = Land();
    const bool arb = WaterFragPrograms != 0;
    const bool shaders = arb || WaterAtiShaders;
    SurfaceState();
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    land.UseProgramTL(&LandPrograms[arb ? kVpWaterSunLight_FP
                                        : WaterAtiShaders ? kVpWaterSunLight_ATI : kVpWaterSunLight_NV]);
    ColourSum(NvShaders() && !arb);
    SurfaceSetup(1);
    // At most one warning in 256 frames, so a missing TexRefl doesn't flood the log.
    if (arb && !land.TexRefl && (RenderManager.frameCounter & 255) == 0) ErrWarning("Bad water if MapRID == 0");

    const float W = FogHazeFraction();
    // On the fragment-program path the haze fraction W changes both speed and size. At W = 1 both
    // factors are 1. At W = 0.5 r is 1.5 and X is 1 / (0.5 + 1.5) = 0.5. At W = 0 the drift is
    // doubled and the scales fall to a third, so the waves are three times as long.
    const float r = arb ? 2.0f - W : 1.0f, X = arb ? 1.0f / (W + 3.0f * (1.0f - W)) : 1.0f;
    const float k0 = (arb ? 0.00111f : 0.001f) * X, k1 = (arb ? 0.002825f : 0.0025f) * X,
                k2 = (arb ? 0.06435f : 0.055f) * X;
    const int64_t t = TimeNow(0);
    const int n = land.WaterFrames;
    // The three layers drift with periods of 900000, 400000 and 300000 ticks, so their combination
    // takes far longer to repeat than any one of them. Each passes through r repeats before it
    // starts again.
    const float f0 = static_cast<float>(t % 900000) / 900000.0f * r;
    const float f2 = static_cast<float>(t % 400000) / 400000.0f * r;
    const float f3 = static_cast<float>(t % 300000) / 300000.0f * r;
    const float P = land.PixelSize;
    const float mapW = static_cast<float>(land.SizeXpix()) * P, mapH = static_cast<float>(land.SizeYpix()) * P;

    BindOn(0, n > 0 ? FrameOf(land.TexWaterDot3, t, 103, n) : land.TexWaterNoise);
    BindOn(1, FrameOf(land.TexWaterDot3, t, 120, n));
    gl.Enable(GL_TEXTURE_2D);
    ActiveTextureUnit(2);
    gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, static_cast<GLuint>(land.TexNormCube));
    gl.Enable(GL_TEXTURE_CUBE_MAP_ARB);
    if (shaders) {
        ActiveTextureUnit(4);
        gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, static_cast<GLuint>(land.TexEnvCube[0]));
        // Texture enables count only for fixed-function texturing and the ATI shader. A fragment
        // program names its texture targets itself and ignores them, so that path just binds.
        if (WaterAtiShaders) gl.Enable(GL_TEXTURE_CUBE_MAP_ARB);
        BindOn(5, land.TexReflection);
        if (WaterAtiShaders) gl.Enable(GL_TEXTURE_2D);
        if (arb) {
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GLExtensions.clampMode));
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GLExtensions.clampMode));
            if (!WaterAtiShaders) LodBias(WaterLevel < 2 ? 2.0f : 1.0f);
        }
        SetTexGenIdentity();
    }
    BindOn(3, FrameOf(land.TexWaterDot3, t, 58, n));
    gl.Enable(GL_TEXTURE_2D);
    if (arb) {
        BindOn(7, land.TexShadeNoise);
        ActiveTextureUnit(6);
        BlockGeneration();
    } else {
        // One set of planes for every block.
        ActiveTextureUnit(0);
        Planes(k0, 0.0f, f0, 0.0f, k0, f0);
        ActiveTextureUnit(1);
        Planes(k1, 0.0f, f2, 0.0f, k1, f2);
        ActiveTextureUnit(3);
        // The third layer is turned by about 14 degrees against the other two; its S and T
        // directions stay at right angles, as 0.8 * -0.2 + 0.2 * 0.8 = 0. The turn keeps its
        // crests from lining up with theirs.
        Planes(0.8f * k2, 0.2f * k2, f3, -0.2f * k2, 0.8f * k2, f3);
    }

    // Matches neither 0 nor 1, so the first block always sets the blend and stencil state.
    int lastSolid = -1;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (!WaterBlock(block)) continue;
        const float cx = block.centre.x, cy = block.centre.y;
        // Added to a block-relative vertex at unit scale, this gives the vector from the eye to
        // that vertex, which looks up the cube maps. With the centre at x = 100 and the eye at 40,
        // a vertex at 5 gets 60 + 5 = 65.
        const float offset[3] = {cx - land.LandEyePos.x, cy - land.LandEyePos.y, -land.LandEyePos.z};
        const float unit[3] = {1.0f, 1.0f, 1.0f};
        for (int u : {2, 4}) {
            if (u == 4 && !shaders) break;
            ActiveTextureUnit(u);
            SetTexGenSTR(offset, unit);
        }
        if (arb) {
            BindOn(6, block.lightTexture);
            // The land level of the block's colour texture, read at unit 6's
            // coordinates, tells the program the coast's shallows, where the
            // floor of the coast waves shows through (not on a card of eight
            // image units, whose programs do without it).
            if (WaterSurfaceUnit8) BindOn(8, block.colourTexture);
            ActiveTextureUnit(0);
            // The world anchor is cut to its fraction. A repeating texture doesn't notice the
            // dropped whole part, and the small offset keeps float precision far from the origin.
            // With k0 = 0.00111, cx = 50000 and f0 = 0.25 the sum 55.75 becomes 0.75.
            Planes(k0, 0.0f, FModPositive(k0 * cx + f0, 1.0f), 0.0f, k0, FModPositive(k0 * cy + f0, 1.0f));
            ActiveTextureUnit(1);
            Planes(k1, 0.0f, FModPositive(k1 * cx + f2, 1.0f), 0.0f, k1, FModPositive(k1 * cy + f2, 1.0f));
            const float q = (WaterLevel == 0 ? 0.317f : 0.17f) * k1;
            // R and Q carry another, much wider reading for unit 1, turned against S and T, at
            // about a sixth of k1, or about a third at water level 0. The offset is the plane's
            // own value at the block's centre, so neighbouring blocks meet without a seam. Change
            // a factor and its copy in the offset together.
            const GLfloat R[4] = {0.83f * q, 0.23f * q, 0.0f, FModPositive(0.83f * q * cx + 0.23f * q * cy + f2, 1.0f)};
            const GLfloat Q[4] = {-0.21f * q, 0.89f * q, 0.0f, FModPositive(-0.21f * q * cx + 0.89f * q * cy + f2, 1.0f)};
            gl.TexGenfv(GL_R, GL_OBJECT_PLANE, R);
            gl.TexGenfv(GL_Q, GL_OBJECT_PLANE, Q);
            ActiveTextureUnit(3);
            Planes(0.83f * k2, 0.23f * k2, FModPositive(0.83f * k2 * cx + 0.23f * k2 * cy + f3, 1.0f), -0.21f * k2,
                   0.89f * k2, FModPositive(-0.21f * k2 * cx + 0.89f * k2 * cy + f3, 1.0f));
            ActiveTextureUnit(7);
            // One repeat spans the whole map: s = (cx + x) / mapW, while t = 1 - (cy + y) / mapH
            // runs against the world's y. The offsets stay within 0..1 for centres on the map and
            // need no wrapping.
            Planes(1.0f / mapW, 0.0f, cx / mapW, 0.0f, -1.0f / mapH, 1.0f - cy / mapH);
            // Blocks in state 2 are drawn opaque and without the stencil test; the rest are
            // blended over the marked pixels only. The switch is made only when the state changes
            // from one block to the next.
            const int solid = block.waterState == 2 ? 1 : 0;
            if (solid != lastSolid) {
                lastSolid = solid;
                if (solid) {
                    gl.Disable(GL_BLEND);
                    gl.Disable(GL_STENCIL_TEST);
                } else {
                    gl.Enable(GL_BLEND);
                    gl.Enable(GL_STENCIL_TEST);
                }
            }
        }
        Params(block);
        PushBlockMatrix(block);
        if (shaders) {
            // The combiner path's cards have four units: no reflection image.
            float reflection[16];
            // The vertices are relative to their block, so the projection into the reflection
            // image is built again for each one, after its matrix is pushed. The matrix mode must
            // be back on the modelview before the draw's PopMatrix, which would otherwise pop the
            // texture stack.
            SetupReflectionTexMatrix(reflection);
            ActiveTextureUnit(5);
            gl.MatrixMode(GL_TEXTURE);
            gl.LoadMatrixf(reflection);
            gl.MatrixMode(GL_MODELVIEW);
            ActiveTextureUnit(0);
        }
        DrawWaterGeometry(block);
        gl.PopMatrix();
    }
    SurfaceSetup(0);
    if (shaders) {
        // Neither the texture matrix nor its mode is restored by the PopAttrib below, so unit 5
        // gets its identity back here.
        ActiveTextureUnit(5);
        gl.MatrixMode(GL_TEXTURE);
        gl.LoadIdentity();
        gl.MatrixMode(GL_MODELVIEW);
        LodBias(0.0f);
    }
    ActiveTextureUnit(0);
    ProgramOffTL();
    gl.PopAttrib();
    RenderManager.glState.boundTexture = 0;
}
// Colour = the primary colour times (1 - the texture's alpha) on the active
// unit.
void PrimaryByTextureAlpha() {
    TexEnvf(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    TexEnvf(GL_COMBINE_RGB_ARB, GL_MODULATE);
    TexEnvf(GL_SOURCE0_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    TexEnvf(GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    TexEnvf(GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    TexEnvf(GL_OPERAND1_RGB_ARB, GL_ONE_MINUS_SRC_ALPHA);
}

// Pass 10: the surf, foam rolling in along the coast cells (the front
// faces culled leave only them), the wave moving across the foam curve.
void Surf() {
    TLandscape& land = Land();
    if (Winter()) return;
    const bool arb = WaterFragPrograms != 0;
    gl.Enable(GL_BLEND);
    if (arb) {
        // The result is source + frame * alpha, so on this path alpha is the share of the frame
        // that is kept: black with alpha 1 changes nothing. The other paths blend the usual way,
        // with alpha as the foam's own coverage.
        gl.BlendFunc(GL_ONE, GL_SRC_ALPHA);
    } else {
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    SetPolygonOffsetMode(1);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_LESS, 0.9f);
    BindOn(0, land.TexWater);
    ColourSum(!arb);
    // GL_POLYGON_BIT is included because the culled face is changed just below. The PopAttrib
    // brings the caller's choice back.
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
    land.UseProgramTL(&LandPrograms[arb ? kVpFogFar8Tex2D : kVpFogFar4Tex2D]);
    gl.CullFace(GL_FRONT);
    gl.Enable(GL_CULL_FACE);
    if (arb) SetupCoastFoamARB(1);

    // Must come before the frequency and the phase are read, as it brings them up to date for this
    // frame.
    land.UpdateSurfWave();
    float frequency = land.SurfWaveFreq, phase = land.SurfWavePhase;
    if (arb) {
        const float W = FogHazeFraction();
        frequency *= LerpF(1.0f, 6.0f, W);
        const float period = LerpF(static_cast<float>(land.SurfWavePeriod), 0.4f * land.SurfWavePeriod, W);
        // The lower limit of 1 keeps the modulo from dividing by zero. A wave period of 5000 at W
        // = 1 shortens to 0.4 * 5000 = 2000, so 500 ticks in the phase is a quarter turn, about
        // 1.57.
        const float t = static_cast<float>(TimeNow(0) % static_cast<int64_t>(period > 1.0f ? period : 1.0f));
        phase = t / period * 6.2831853f;
    }
    const float s = BlockTextureScale();
    bool first = true;
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (block.waterState != 1 || !(block.waterKinds & 2)) continue;
        if (first) {
            first = false;
            ActiveTextureUnit(0);
            BlockGeneration();
            if (!arb) {
                const float g = land.LandLightLevel;
                const GLfloat colour[4] = {g, g, g, 0.125f};
                gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
                PrimaryByTextureAlpha();
                TexEnvf(GL_COMBINE_ALPHA_ARB, GL_ADD_SIGNED_ARB);
                TexEnvf(GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
                TexEnvf(GL_SOURCE1_ALPHA_ARB, GL_CONSTANT_ARB);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 4.0f);
            }
            BindOn(1, land.TexBeachFoam);
            gl.Enable(GL_TEXTURE_2D);
            SetTexGenST(0.0f, 0.00125f, 0.0f, 0.00125f);
            if (!arb) {
                PrimaryByTextureAlpha();
                gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
            }
            BindOn(2, land.TexBeachFoam);
            gl.Enable(GL_TEXTURE_2D);
            SetTexGenST(0.0f, 0.02f, 0.0f, 0.02f);
            BindOn(3, land.TexFoamCurve);
            gl.Enable(GL_TEXTURE_2D);
            if (!arb) {
                EnvCombine(1.0f);
                gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 2.0f);
            }
            if (arb) {
                BindOn(4, land.TexWaterDot3[0]);
                gl.Enable(GL_TEXTURE_2D);
                ActiveTextureUnit(5);
                gl.Enable(GL_TEXTURE_2D);
                SetTexGenST(0.0f, 126.0f * s, 0.0f, -126.0f * s);
            }
        }
        BindOn(0, block.colourTexture);
        if (arb) BindOn(5, block.lightTexture);
        // The block's position goes into the phase so that the wave runs on from one block to the
        // next. With a frequency of 0.01 and a centre at (200, 100) the block adds 300 * 0.01 / 2
        // = 1.5. T stays at zero, so only S moves along the foam curve.
        const float shifted = phase + (block.centre.x + block.centre.y) * frequency / 2.0f;
        ActiveTextureUnit(3);
        SetTexGenST(shifted, frequency, 0.0f, 0.0f);
        ActiveTextureUnit(0);
        // Replaces the 0.9 limit set before the loop. It has to be set for each block, since the
        // second surf of a near block leaves 0.55 behind.
        if (arb) {
            gl.AlphaFunc(GL_GREATER, 0.01f);
        } else {
            gl.AlphaFunc(GL_LESS, 0.65f);
        }
        Params(block);
        PushBlockMatrix(block, WaterLevel > 2 ? 0.5f : 0.0f);
        block.water.DrawAll(-1);
        if (!arb && SliderState(RenderManager.sliderWater) > 0 && block.nearFlag) {
            // A second, thinner surf half a wave behind.
            ActiveTextureUnit(3);
            SetTexGenST(shifted + 3.1415927f, frequency, 0.0f, 0.0f);
            ActiveTextureUnit(1);
            SetTexGenST(0.0f, 0.001f, 0.0f, 0.001f);
            ActiveTextureUnit(0);
            gl.AlphaFunc(GL_LESS, 0.55f);
            block.water.DrawAll(-1);
            // Unit 1's planes are set only at the first block, so the scale of 0.001 used for the
            // second surf has to go back to 0.00125 before the next block is drawn.
            ActiveTextureUnit(1);
            SetTexGenST(0.0f, 0.00125f, 0.0f, 0.00125f);
            ActiveTextureUnit(0);
        }
        gl.PopMatrix();
    }
    gl.CullFace(Reflection() ? GL_FRONT : GL_BACK);
    if (arb) SetupCoastFoamARB(0);
    ProgramOffTL();
    gl.PopAttrib();
    ActiveTextureUnit(0);
    SetPolygonOffsetMode(0);
    ColourSum(true);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    RenderManager.glState.boundTexture = 0;
}

// Pass 8: the water untextured through the far program.
void PlainWater() {
    TLandscape& land = Land();
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    land.UseProgramTL(&LandPrograms[kVpFogFar2Tex2D]);
    ColourSum(false);
    gl.Disable(GL_TEXTURE_2D);
    // This pass stands in for the shaded surface, so it writes depth as that one does, and it too
    // draws only over the pixels marked by the mask pass.
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LESS);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_EQUAL, StencilMask(), static_cast<GLuint>(StencilMask()));
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (!WaterBlock(block)) continue;
        Params(block);
        PushBlockMatrix(block);
        DrawWaterGeometry(block);
        gl.PopMatrix();
    }
    ProgramOffTL();
    gl.PopAttrib();
    gl.Enable(GL_TEXTURE_2D);
}

// Pass 9, then the state the forest starts from.
void CloseWater() {
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LEQUAL);
    ColourSum(false);
    // The test itself is switched off on the next line, but the function stays set: a later pass
    // that enables the stencil test without choosing its own function draws only over marked
    // pixels.
    gl.StencilFunc(GL_NOTEQUAL, 0, static_cast<GLuint>(StencilMask()));
    gl.Disable(GL_STENCIL_TEST);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace

// Nothing is drawn while the reflection image itself is being rendered. The order matters: the
// mask must mark the stencil before the passes that test it, and the reflection must be bound
// before the polar grid and the surface sample it. One surface is drawn per frame: the open sea,
// the shaded blocks or the plain water.
void RenderWaterPassesTL() {
    if (Reflection()) return;
    WaterMask();
    CoastWaves();
    Caustics();
    BindReflection();
    PolarGridPass();
    // NOTE: without the open sea's programs the blocks' surface of pass 6 stands in for the sea, as below level 3.
    if (SurfaceApplies() && WaterLevel >= 3 && OpenSeaProgramsLoaded()) {
        // Pass 7: the open sea in place of the per-block surface.
        SurfaceState();
        // SurfaceState() is called just before this because the open sea takes its blend, depth
        // and stencil state from the caller, whereas ShadedSurface() sets that state itself.
        RenderOpenSeaTL();
    } else if (SurfaceApplies()) {
        ShadedSurface();
    } else {
        PlainWater();
    }
    CloseWater();
    Surf();
    // The state the forest starts from.
    gl.DepthFunc(GL_LEQUAL);
    // CloseWater() had already set this state, but the surf turned depth writing off again, so it
    // is restored once more for the forest.
    SetPolygonOffsetMode(0);
    gl.DepthMask(GL_TRUE);
}
