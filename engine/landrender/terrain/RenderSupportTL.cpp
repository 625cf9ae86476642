/*
 * Sets the OpenGL state and program parameters that the land passes draw with, and converts
 * between world positions, map pixels and wave phases. The texture-generation functions share one
 * helper that acts on the active unit, so callers select the unit first. A pass makes a program
 * current with UseProgramTL, then moves the eye and fog terms to each block's origin with
 * SetBlockProgramParamsTL. The program cache is reset before a view's first pass, and BeginTL and
 * EndTL bracket the drawing.
 */
#include "landrender/terrain/RenderSupportTL.h"

#include "foundation/sys/EngineTime.h"
#include "land/GpuProgramDesc.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include <cmath>
#include <cstring>

namespace {

// The coordinate is the dot product of the plane with (x, y, z, 1), so the first three values are
// scales and the fourth is the offset. Generation stays enabled until it is switched off.
void Generate(GLenum coord, GLenum name, const float* plane) {
    gl.TexGeni(coord, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    gl.TexGenfv(coord, GL_OBJECT_PLANE, plane);
    gl.Enable(name);
}

// The world mirrored in the water plane z = 0.
const float kMirror[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

}  // namespace

void SetTexGenST(float s0, float sx, float t0, float ty) {
    const float s[4] = {sx, 0.0f, 0.0f, s0};
    const float t[4] = {0.0f, ty, 0.0f, t0};
    Generate(GL_S, GL_TEXTURE_GEN_S, s);
    Generate(GL_T, GL_TEXTURE_GEN_T, t);
}

// R and Q stay on if SetTexGenSTR or SetTexGenIdentity enabled them.
void DisableTexGenST() {
    gl.Disable(GL_TEXTURE_GEN_S);
    gl.Disable(GL_TEXTURE_GEN_T);
}

void SetTexGenSTR(const float* offset, const float* scale) {
    const float s[4] = {scale[0], 0.0f, 0.0f, offset[0]};
    const float t[4] = {0.0f, scale[1], 0.0f, offset[1]};
    const float r[4] = {0.0f, 0.0f, scale[2], offset[2]};
    Generate(GL_S, GL_TEXTURE_GEN_S, s);
    Generate(GL_T, GL_TEXTURE_GEN_T, t);
    Generate(GL_R, GL_TEXTURE_GEN_R, r);
}

void SetTexGenIdentity() {
    const float s[4] = {1, 0, 0, 0}, t[4] = {0, 1, 0, 0}, r[4] = {0, 0, 1, 0}, q[4] = {0, 0, 0, 1};
    Generate(GL_S, GL_TEXTURE_GEN_S, s);
    Generate(GL_T, GL_TEXTURE_GEN_T, t);
    Generate(GL_R, GL_TEXTURE_GEN_R, r);
    Generate(GL_Q, GL_TEXTURE_GEN_Q, q);
}

void ActiveTextureUnit(int n) {
    // Without the entry point the call does nothing and the current unit remains.
    if (GLProcs.glActiveTextureARB) GLProcs.glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + n));
}

void SetAlphaCombineTL(int flag) {
    gl.TexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, static_cast<GLfloat>(flag ? GL_REPLACE : GL_MODULATE));
    gl.TexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB,
               static_cast<GLfloat>(flag ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_COLOR));
}

void SetTextureAnisotropy(int32_t texture, float anisotropy) {
    // Returns before the bind, so a caller cannot count on the texture being bound afterwards.
    if (!(RenderFlags & kRfTexAnisotropicExt)) return;
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

int32_t SetAnisotropyUpTo2(int32_t texture) {
    SetTextureAnisotropy(texture, std::fmin(GLExtensions.maxAnisotropy, 2.0f));
    return texture;
}

int TLRenderFlagsOK() {
    const uint32_t both = kRfARBMultitextureExt | kRfTexEnvCombineExt;
    // Both bits are required; a plain non-zero test would accept either one alone.
    return (RenderFlags & both) == both ? 1 : 0;
}

int TLSecondaryColorOK() { return (RenderFlags & kRfSecondaryColorExt) ? 1 : 0; }

void ResetProgramCacheTL() { GpuProgramDesc::ResetCaches(); }

int TLandscape::UseProgramTL(GpuProgramDesc* desc) {
    // Recorded even when null or not loaded: later parameter calls through CurrentProgramTL then
    // return early, and GL is left as it was.
    CurrentProgramTL = desc;
    if (!desc || !desc->loaded) return 0;
    desc->Bind();
    desc->Enable(1);
    return static_cast<int>(desc->target);
}

void SetBlockProgramParamsTL(const GpuProgramDesc* desc, const Vec3f& o, const Vec3f& e) {
    if (!desc || !desc->loaded) return;
    const bool fog = RenderManager.fogEnabled != 0;
    const FogLayers& f = FogLayerTable;
    // Named "c4".."c7" for an NV3X variant, local parameters otherwise: the
    // descriptor's setter chooses, binding first unless current.
    desc->SetParam4f(4, e.x - o.x, e.y - o.y, e.z - o.z, 1.0f);
    // NOTE: with the fog switch off the far fade starts beyond any view, so the
    // terrain has none, while the point queries (FogAlpha) still give objects
    // the far fade alone; these parameters are the terrain's own rule.
    desc->SetParam4f(5, fog ? 4.0e8f : 1.0e10f, 1.602564e-9f, 0.0f, 0.0f);
    // Two layers share the boundary h[1], hence its repetition.
    desc->SetParam4f(6, f.h[0] - o.z, f.h[1] - o.z, f.h[1] - o.z, f.h[2] - o.z);
    if (fog) {
        // A density slope * z + offset, with z counted from the origin, becomes slope * z + (slope
        // * o.z + offset). Its integral over height has half the slope on the square term: slope
        // 0.002, offset 0.1 and o.z 50 give 0.001 and 0.2.
        desc->SetParam4f(7, 0.5f * f.slope[0], f.slope[0] * o.z + f.offset[0], 0.5f * f.slope[1],
                         f.slope[1] * o.z + f.offset[1]);
    } else {
        desc->SetParam4f(7, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

float FModPositive(float a, float b) {
    const long double r = std::fmod(static_cast<long double>(a), static_cast<long double>(b));
    // fmod keeps the sign of a: -1 with b = 8 leaves -1, which becomes 7.
    return static_cast<float>(r < 0 ? r + b : r);
}

// ---- The camera's world-coordinates mode of the renderer ----

void TCamera::BeginTL(int relative) {
    ActivateWCM(relative, nullptr, nullptr);
    // Multiplied after the view is set, so the world is mirrored before the camera transforms it;
    // any non-zero pass code does this.
    if (LandPassCode != 0) gl.MultMatrixf(kMirror);
}

void TCamera::EndTL() { DeactivateWCM(); }


// ---- Landscape accessors of the renderer ----

int TLandscape::WorldToPixelX(float x) const {
    const float v = x * InvPixelSize;
    // Rounds down with a tolerance of 0.0001, because the cast alone would round towards zero:
    // 2.99995 gives 3, -0.5 gives -1 and -1.0 stays -1.
    return static_cast<int>(v >= 0.0f ? v + 0.0001f : v - 0.9999f);
}

int TLandscape::TypeCodeAtPixel(int i, int j, int noClamp) const { return TypeAtPixel(i, j, noClamp) & 31; }

float TLandscape::HeightAtPixelChecked(int i, int j, int check) const {
    // The limit of size - 2 leaves a neighbour at i + 1 and j + 1 inside the map. The height map's
    // own bounds are tested even without the check, and outside them the height is 0.
    if (check && (i < 0 || j < 0 || i > SizeXpix() - 2 || j > SizeYpix() - 2)) return 0.0f;
    if (!HeightMap.Inside(i, j)) return 0.0f;
    return HeightAtPixel(i, j);
}

void TLandscape::UpdateSurfWave() {
    const float P = PixelSize;
    const float twoPi = 6.2831853f;
    SurfWavePeriod = 8192;
    SurfWaveLength = 16.0f * P;
    SurfWaveFreq = twoPi / (8.0f * P);
    if (WaterFragPrograms) {
        SurfWavePeriod = 32768;
        SurfWaveFreq *= 0.66f;
    }
    const int64_t t = TimeNow(0);
    // The mask works as a remainder only because the period is a power of two. With 8192, a time
    // of 10240 ms leaves 2048, a quarter turn; reducing the integer first also keeps the float
    // phase precise.
    const int64_t phase = t & static_cast<int64_t>(SurfWavePeriod - 1);
    SurfWavePhase = twoPi * static_cast<float>(phase) / static_cast<float>(SurfWavePeriod);
}
