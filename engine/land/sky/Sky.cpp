/*
 * Draws the sky around the eye from back to front: a textured cube, the stars, the moon, the fog
 * dome with its horizon band, the high clouds and the sun glow. RenderSky runs the sequence; the
 * dome and cloud routines build rings around the eye, cull their segments with ClipMatrix and emit
 * quad strips. LandPassCode turns the drawing into the water reflection and SkyPassCode darkens
 * it, so both must be set before the call. The steps leave blending and texturing in different
 * states, which is why RenderSky sets them again in between. Vertices have x and y relative to
 * LandVirtOrigin, while z stays absolute.
 */
#include "land/sky/Sky.h"

#include "effects/CloudLayerState.h"
#include "foundation/math/CachedAngle.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/sys/CpuFeatures.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "land/passes/CellEmitters.h"
#include "land/passes/PassState.h"
#include "render/camera/Camera.h"
#include "render/camera/FrustumClip.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

int32_t SkyPassCode = 0;
// RenderSky writes one entry for each of the TLandLight::kStars stars, so the array must be at
// least that long.
uint32_t SkyStarColors[100] = {};

using namespace landpass;

namespace {

constexpr float kSkyCube = 500.0f;
// Apex height of both the fog dome and the cloud dome. The ring heights and the fade limits 7500
// and 6500 below are written as plain numbers that fit this value, so they have to change together
// with it.
constexpr float kDomeTop = 8000.0f;

// The unit circle in 128 steps.
struct Circle {
    // The domes take every fourth entry through (4 * i) & 127, so their point 32 reads entry 0
    // again and the ring closes without a gap.
    float c[128], s[128];
    Circle() {
        for (int i = 0; i < 128; ++i) {
            CachedAngle a{};
            a.Set(static_cast<float>(i) * 2.0f * 3.14159265358979f / 128.0f);
            c[i] = a.cosine;
            s[i] = a.sine;
        }
    }
};
const Circle& UnitCircle() {
    static const Circle circle;
    return circle;
}

// The mirror of the water reflection (z to -z), multiplied in while the
// sky draws the high clouds' reflection itself.
const float kMirror[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
// Must be true exactly while kMirror is on the GL matrix; otherwise culling would test other
// positions than the ones drawn.
bool MirrorExtra = false;

// The clip matrix of the domes: projection x the camera's view (mirrored
// for the reflection).
Matrix4f ClipMatrix() {
    // The projection is read back from GL, so it must already be set for this view when a dome is
    // drawn.
    Matrix4f projection, view, clip;
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection.m);
    view = Camera.virtView;
    if (MirrorExtra) {
        // Elements 8 to 11 are the column that multiplies z, so negating them equals multiplying
        // by kMirror on the right, as RenderSky does with the GL matrix.
        for (int i = 8; i < 12; ++i) view[i] = -view[i];
    }
    Matrix4f::MulTo(projection, view, clip);
    return clip;
}

// Two corners whose outcodes share a bit lie beyond the same plane.
bool Apart(int32_t a, int32_t b) { return (a & b) == 0; }
// A segment between two rings is culled when every edge lies beyond a plane.
bool Culled(int32_t i0, int32_t i1, int32_t o1, int32_t o0) {
    // The four edges may fail against different planes. One edge whose ends share no outcode bit
    // is enough to keep the segment.
    return !Apart(i0, i1) && !Apart(i1, o1) && !Apart(o1, o0) && !Apart(o0, i0);
}

void ScaleByPass(uint8_t* rgb) {
    // Shifts of 2 and 3 are the factors 0.25 and 0.125 that the cube and the clouds use for the
    // same pass codes: 200 becomes 50 or 25.
    const int shift = SkyPassCode == 1 ? 2 : SkyPassCode == 2 ? 3 : 0;
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>(rgb[i] >> shift);
}

void Texturing(bool on) {
    if (on) gl.Enable(GL_TEXTURE_2D); else gl.Disable(GL_TEXTURE_2D);
}

}  // namespace

int SkyStarScale(int width, int height, int skyPass) {
    // One unit for each 1200 pixels, cut to a whole number: 512 x 512 gives 218, then 54 for pass
    // 1 or 27 for pass 2. RenderSky multiplies the star's alpha byte by it and divides by 256, so
    // larger viewports get stronger points.
    int k = static_cast<int>(static_cast<float>(width) * static_cast<float>(height) * 0.00083333335f);
    if (skyPass == 1) k /= 4;
    if (skyPass == 2) k /= 8;
    return k;
}

float SkyStarAlpha(float f) {
    // Full alpha holds up to a brightness of about 25 and zero starts at about 128, with a
    // straight ramp between. A sky of 80 gives v = 0.843 and alpha 0.466, which RenderSky squares
    // to about 0.22.
    const float v = 1.0f - 0.00196f * f;
    if (v < 0.75f) return 0.0f;
    if (v > 0.95f) return 1.0f;
    return (v - 0.75f) * 5.0f;
}

float HighCloudAlpha(float z) {
    if (z > kDomeTop) return 0.0f;
    // Fades within 2500 units under the dome top: 1 at height 5500, 0.5 at 6500 and 0 from 7500
    // up. It meets the constant 1 below without a jump.
    if (kDomeTop - z < 2500.0f) return std::clamp((7500.0f - z) * 0.0005f, 0.0f, 1.0f);
    return 1.0f;
}

bool HighCloudInCloudFog(float z, float* alpha) {
    // Outside the layer *alpha is left untouched, so the caller must give it a value first.
    // Inside, the two lines cross at height 7500, where the opacity peaks at 0.25; at 7000 the
    // lower line gives 0.125.
    if (z > kDomeTop || kDomeTop - z >= 2500.0f) return false;
    *alpha = std::min((kDomeTop - z) * 0.0005f, (z - 6500.0f) * 0.00025f);
    return true;
}

int SunGlowLevel(float sz, float horizontal2, int skyPass, float q, float haze) {
    // Twice the tangent of the sun's elevation, held to 0..1. Close to the zenith the horizontal
    // part nears zero, so the height is used alone instead of dividing by it.
    const float t = std::clamp(horizontal2 <= 0.0001f ? 2.0f * sz : 2.0f * sz / std::sqrt(horizontal2), 0.0f, 1.0f);
    const float b = 2.0f * t + 0.85f * (1.0f - t);
    float k = q * (1.0f - 0.5f * haze) * b;
    if (skyPass == 2) k *= 0.4f * (1.0f - t) + t;
    // 256 leaves a colour as it is. With q = 1 and no haze, a sun overhead has b = 2 and gives
    // 510, nearly double; on the horizon b = 0.85 gives 216, or 86 in pass 2 with its factor 0.4.
    return std::clamp(static_cast<int>(k * 255.0f), 0, 512);
}

namespace {

// A quad facing the viewer around the point 500 units from the eye along d.
void EyeQuad(const Vec3f& e, const Vec3f& o, const Vec3f& d, float h, bool inner) {
    // In the reflection the direction is flipped in z, so the quad appears below the horizon.
    const float dz = LandPassCode ? -500.0f * d.z : 500.0f * d.z;
    const Vec3f p{e.x - o.x + 500.0f * d.x, e.y - o.y + 500.0f * d.y, e.z + dz};
    Vec3f q;
    // The centre goes to camera space first, and the corners are added there in x and y. The
    // camera matrix has to be off while they are drawn, or the view would be applied twice.
    Camera.virtView.TransformPoint(p, q);
    Camera.DeactivateWCM();
    // The quad turns with its direction and the camera's kren. The result is wrapped to 0..359
    // because it indexes DegreeTable.
    const int theta = WrapInt(-135 - static_cast<int>(-16.0f * d.x) - static_cast<int>(Camera.kren), 0, 359);
    const float cs = DegreeTable[theta].cosine, sn = DegreeTable[theta].sine;
    static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    gl.Begin(GL_QUADS);
    for (float size : {h, 0.15f * h}) {
        const float a = size * cs, b = size * sn;
        // Each corner is the one before turned by 90 degrees, so size is half the diagonal and not
        // half the side.
        const float corners[4][2] = {{a, b}, {-b, a}, {-a, -b}, {b, -a}};
        for (int i = 0; i < 4; ++i) {
            gl.TexCoord2f(kUV[i][0], kUV[i][1]);
            gl.Vertex3f(q.x + corners[i][0], q.y + corners[i][1], q.z);
        }
        // With inner set, a second quad of 15% of the size is drawn over the first; under the
        // additive blending of the callers it brightens the centre.
        if (!inner) break;
    }
    gl.End();
    Camera.ActivateWCM(1, nullptr, nullptr);
}

}  // namespace

void TLandscape::RenderSky(const Vec3f& e) {
    const Vec3f& o = LandVirtOrigin;
    // Moves what is centred on the eye's height e.z down to -e.z, the eye's mirror height below z
    // = 0. It holds for the cube and the stars and is taken back before the moon, since EyeQuad
    // mirrors by itself.
    if (LandPassCode) gl.Translatef(0.0f, 0.0f, -2.0f * e.z);
    if (SkyPassCode == 1) gl.Color3f(0.25f, 0.25f, 0.25f);
    if (SkyPassCode == 2) gl.Color3f(0.125f, 0.125f, 0.125f);
    RenderSkyCube(e, kSkyCube);

    for (int i = 0; i < TLandLight::kStars; ++i) {
        // Compute works on Light.Direction and leaves its result in Light.Color, so each star
        // overwrites both. Code after this loop must not count on the earlier values; the sun glow
        // sets its own direction again.
        Light.StarDirs[i].Scale(0.01f, Light.Direction);
        Light.Compute(0);
        const float f = std::max(Light.Color.x, std::max(Light.Color.y, Light.Color.z));
        const float a = SkyStarAlpha(f);
        SkyStarColors[i] = PackColor4f(1.0f, 1.0f, 1.0f, a * a);
    }

    // Remembered here and restored on the last line, as nearly every step in between switches
    // texturing.
    const bool texturing = gl.IsEnabled(GL_TEXTURE_2D) != 0;
    gl.Disable(GL_TEXTURE_2D);
    Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int w = LandPassCode ? 512 : Camera.viewWidth, h = LandPassCode ? 512 : Camera.viewHeight;
    const int k = SkyStarScale(w, h, SkyPassCode);
    gl.Begin(GL_POINTS);
    for (int i = 0; i < TLandLight::kStars; ++i) {
        const uint32_t colour = SkyStarColors[i];
        const int A = static_cast<int>(colour >> 24);
        if (A == 0) continue;
        // SkyStarColors keeps the alpha before the viewport scale, which is applied to the drawn
        // bytes alone. The product can pass 255 and is capped: alpha 255 with k = 218 gives 217,
        // but k = 1728 would give 1721.
        const GLubyte bytes[4] = {static_cast<GLubyte>(colour), static_cast<GLubyte>(colour >> 8),
                                  static_cast<GLubyte>(colour >> 16), static_cast<GLubyte>(std::min(255, (A * k) >> 8))};
        gl.Color4ubv(bytes);
        const Vec3f& d = Light.StarDirs[i];
        gl.Vertex3f(e.x + kSkyCube * d.x - o.x, e.y + kSkyCube * d.y - o.y, e.z + kSkyCube * d.z);
    }
    gl.End();
    gl.Color3f(1.0f, 1.0f, 1.0f);
    if (LandPassCode) gl.Translatef(0.0f, 0.0f, 2.0f * e.z);

    const Vec3f& n = Light.MoonDir;
    // The moon is skipped at or below the horizon. Its alpha is 1 - Light.Brightness, so it fades
    // as the light grows.
    if (n.z > 0.0f) {
        gl.Enable(GL_TEXTURE_2D);
        BindUnit(0, TexMoon);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        gl.Color4f(1.0f, 1.0f, 0.5f, 1.0f - Light.Brightness);
        EyeQuad(e, o, n, 10.0f, false);
    }
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, 0.0f);

    if (RenderManager.fogEnabled) {
        gl.Enable(GL_TEXTURE_2D);
        BindUnit(0, Light.FogTexture());
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (LandPassCode == 0) RenderSkyFogDome();
        gl.Disable(GL_BLEND);
    }
    // The fog step ends with blending off, so the whole state the clouds need is set again,
    // whether or not fog was drawn.
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, 0.0f);
    gl.Enable(GL_BLEND);

    if (LandPassCode == 0) {
        RenderHighClouds(e, 1);
        if (!LandTLMode && PerPixelShadingCopy) {
            // Its reflection in the water, under the mirrored view.
            Camera.DeactivateWCM();
            // LandPassCode changes while the camera matrix is off, and the matrix is then
            // activated again before kMirror is multiplied in. This branch is entered with
            // LandPassCode 0, so writing 0 afterwards restores it.
            LandPassCode = 1;
            Camera.ActivateWCM(1, nullptr, nullptr);
            gl.MultMatrixf(kMirror);
            MirrorExtra = true;
            RenderHighClouds(e, 1);
            MirrorExtra = false;
            LandPassCode = 0;
            // Setting the camera matrix afresh drops kMirror, which would otherwise mirror the sun
            // glow too.
            Camera.DeactivateWCM();
            Camera.ActivateWCM(1, nullptr, nullptr);
        }
    }

    // RenderHighClouds turns blending off before it returns from drawing.
    gl.Enable(GL_BLEND);
    const Vec3f& s = Light.SunDir;
    // The glow is kept until the sun is a little below the horizon, and belongs to the environment
    // cube's faces; the normal view skips it.
    if (s.z > -0.2f && SkyPassCode != 0) {
        gl.Enable(GL_TEXTURE_2D);
        BindUnit(0, TexSun);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        uint8_t base[4] = {255, 255, 255, 255};
        if (LandLoaded) {
            Light.Direction = SunState.toSun;
            Light.Direction.NormalizeGetLength();
            Light.Compute(0);
            Vec3f c;
            Light.ColorToUnit(c);
            base[0] = ColorToByte(0.5f * c.x);
            base[1] = ColorToByte(0.5f * c.y);
            base[2] = ColorToByte(0.5f * c.z);
        }
        TSliderStates* fogHaze = RenderManager.sliderFogHaze;
        const int states = fogHaze ? fogHaze->CountStates() : 1;
        // The slider state as a fraction: state 1 of 4 gives 1/3 and state 3 gives 1. A missing
        // slider or one with a single state gives 0, so the level is 0 and the additive quad adds
        // nothing.
        const float q = states > 1 ? static_cast<float>(SliderState(fogHaze)) / static_cast<float>(states - 1) : 0.0f;
        const float haze = MapTemperature < 0 ? 0.0f : Light.Haze;
        const int level = SunGlowLevel(s.z, s.x * s.x + s.y * s.y, SkyPassCode, q, haze);
        // Alpha is not scaled, as the additive blend takes the strength from the colour. The cap
        // is needed because levels go above 256: 255 at level 510 would be 507.
        for (int i = 0; i < 3; ++i) base[i] = static_cast<uint8_t>(std::min(255, (base[i] * level) >> 8));
        gl.Color4ubv(base);
        EyeQuad(e, o, s, SkyPassCode == 2 ? 150.0f : 300.0f, SkyPassCode == 2);
    }
    gl.Disable(GL_ALPHA_TEST);
    gl.Disable(GL_BLEND);
    Texturing(texturing);
}

void TLandscape::RenderSkyCube(const Vec3f& e, float s) {
    const Vec3f& o = LandVirtOrigin;
    // Half a texel of inset, so filtering at the face edges samples texel centres and not the
    // border: a size of 64 gives 0.0078. The lower bound of 1 prevents a division by zero.
    const float g = 0.5f / static_cast<float>(std::max(FogColorMapSize, 1)), r = 1.0f - g;
    const float x0 = e.x - s - o.x, x1 = e.x + s - o.x, y0 = e.y - s - o.y, y1 = e.y + s - o.y;
    const float z0 = e.z - s, z1 = e.z + s;
    // The order is +z, -z, +y, -y, -x, +x and must match FogMap.FrontTex, whose index is the same
    // f.
    const float faces[6][4][3] = {
        {{x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}},
        {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},
        {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}},
        {{x1, y0, z1}, {x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}},
        {{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}},
        {{x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}},
    };
    const float uv[4][2] = {{g, g}, {r, g}, {r, r}, {g, r}};
    for (int f = 0; f < 6; ++f) {
        BindUnit(0, Light.FogMap.FrontTex[f]);
        gl.Begin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            gl.TexCoord2f(uv[i][0], uv[i][1]);
            gl.Vertex3fv(faces[f][i]);
        }
        gl.End();
    }
}

void TLandscape::RenderSkyFogDome() {
    const Vec3f& E = LandEyePos;
    const Vec3f& o = LandVirtOrigin;
    const Circle& circle = UnitCircle();
    const Matrix4f clip = ClipMatrix();
    const TPixelBuffer& fogPixels = Light.FogMap.FogPixels;

    // The dome is left out for an eye more than 100 units above its apex; the horizon band below
    // is still drawn.
    if (E.z < 8100.0f) {
        gl.Enable(GL_BLEND);
        gl.Disable(GL_TEXTURE_2D);
        uint8_t C[3];
        for (int i = 0; i < 3; ++i) {
            const float v = Light.AverageFogColor[i];
            C[i] = (CpuFeatures & kCpuSse2) ? static_cast<uint8_t>(std::clamp(std::nearbyint(v * 255.0f), 0.0f, 255.0f))
                                            : ColorToByte(v);
        }
        const float step = LandTLMode ? 3750.0f : 2750.0f;
        Vec3f ring[2][33];
        uint8_t colour[2][33][4];
        int32_t codes[2][33];
        auto fill = [&](int slot, int k) {
            // Ring 0 is a single point at the apex and ring 8 lies at z = 0 with radius 22000, or
            // 30000 in LandTLMode. Over 64000 that is at most 0.47, so the sample stays inside the
            // fog picture.
            const float R = step * static_cast<float>(k), Z = kDomeTop - 1000.0f * static_cast<float>(k);
            for (int i = 0; i <= 32; ++i) {
                const int a = (4 * i) & 127;
                const float cx = R * circle.c[a], cy = R * circle.s[a];
                ring[slot][i].SetXYZ(E.x - o.x + cx, E.y - o.y + cy, Z);
                const Rgb8 x = fogPixels.SampleRGB(0.5f + cx / 64000.0f, 0.5f + cy / 64000.0f);
                uint8_t* c = colour[slot][i];
                c[0] = x.r;
                c[1] = x.g;
                c[2] = x.b;
                // Runs from 0 at radius 3000 to 1 at 13000, so the weight passed with the average
                // colour C is 1 near the apex and 0 far out.
                const float t = std::clamp((R - 3000.0f) * 0.0001f, 0.0f, 1.0f);
                LerpColor3ub(c, C, 1.0f - t);
                // Darkening comes after the mix because C itself is not darkened.
                ScaleByPass(c);
                // Fog is measured five times as far out on the line from the eye through this
                // vertex, not at the vertex itself.
                c[3] = ColorToByte(LayerFogAlpha(Vec3f{E.x + 5.0f * cx, E.y + 5.0f * cy, E.z + 5.0f * (Z - E.z)}));
            }
            ComputeClipCodes(ring[slot], codes[slot], 33, &clip);
        };
        fill(0, 0);
        for (int k = 0; k < 8; ++k) {
            // Two slots take turns: ring k sits in slot k & 1, and filling ring k + 1 overwrites
            // ring k - 1, which is no longer needed.
            const int in = k & 1, out = in ^ 1;
            fill(out, k + 1);
            bool culled[32], shown[32];
            bool any = false, opaque = true;
            for (int i = 0; i < 32; ++i) {
                culled[i] = Culled(codes[in][i], codes[in][i + 1], codes[out][i + 1], codes[out][i]);
                const uint8_t alphas[4] = {colour[in][i][3], colour[in][i + 1][3], colour[out][i + 1][3], colour[out][i][3]};
                shown[i] = !culled[i] && *std::max_element(alphas, alphas + 4) > 1;
                if (!culled[i]) {
                    if (*std::max_element(alphas, alphas + 4) > 1) any = true;
                    if (*std::min_element(alphas, alphas + 4) < 254) opaque = false;
                }
            }
            if (!any) continue;
            // Blending can't change between Begin and End, so it is chosen for the whole ring. A
            // single unculled corner with alpha under 254 makes all of it blend.
            if (opaque) gl.Disable(GL_BLEND); else gl.Enable(GL_BLEND);
            bool open = false;
            for (int i = 0; i < 32; ++i) {
                if (!shown[i]) {
                    if (open) gl.End();
                    open = false;
                    continue;
                }
                // After a gap the strip needs its leading pair again; without it the new strip
                // would lack its first quad.
                if (!open) {
                    gl.Begin(GL_QUAD_STRIP);
                    gl.Color4ubv(colour[in][i]);
                    gl.Vertex3fv(&ring[in][i].x);
                    gl.Color4ubv(colour[out][i]);
                    gl.Vertex3fv(&ring[out][i].x);
                    open = true;
                }
                gl.Color4ubv(colour[in][i + 1]);
                gl.Vertex3fv(&ring[in][i + 1].x);
                gl.Color4ubv(colour[out][i + 1]);
                gl.Vertex3fv(&ring[out][i + 1].x);
            }
            if (open) gl.End();
        }
        gl.Disable(GL_BLEND);
        gl.Enable(GL_TEXTURE_2D);
    }

    // The horizon band at the far fog distance.
    const float V = ViewFarFog;
    // The lower part reaches from under the lowest ground to eye height and is opaque; the upper
    // part fades from there to nothing over 2000 units.
    const float heights[3] = {HeightMin - (LandTLMode ? 500.0f : 10.0f), E.z, E.z + 2000.0f};
    Vec3f band[3][128];
    uint8_t colour[128][4];
    for (int m = 0; m < 3; ++m) {
        for (int i = 0; i < 128; ++i) band[m][i].SetXYZ(E.x - o.x + V * circle.c[i], E.y - o.y + V * circle.s[i], heights[m]);
    }
    int32_t low[128], high[128];
    // A column is culled over the full height of both parts, so the middle ring needs no codes.
    ComputeClipCodes(band[0], low, 128, &clip);
    ComputeClipCodes(band[2], high, 128, &clip);
    for (int i = 0; i < 128; ++i) {
        const Rgb8 x = fogPixels.SampleRGB(0.5f + 0.45f * circle.c[i], 0.5f + 0.45f * circle.s[i]);
        colour[i][0] = x.r;
        colour[i][1] = x.g;
        colour[i][2] = x.b;
        ScaleByPass(colour[i]);
    }
    bool culled[128];
    for (int i = 0; i < 128; ++i) {
        const int j = (i + 1) & 127;
        culled[i] = Culled(low[i], low[j], high[j], high[i]);
    }
    gl.Disable(GL_TEXTURE_2D);
    for (int part = 0; part < 2; ++part) {
        if (part == 0) gl.Disable(GL_BLEND); else gl.Enable(GL_BLEND);
        bool open = false;
        auto column = [&](int i) {
            const uint8_t* c = colour[i];
            const GLubyte below[4] = {c[0], c[1], c[2], 255};
            const GLubyte above[4] = {c[0], c[1], c[2], static_cast<GLubyte>(part == 0 ? 255 : 0)};
            gl.Color4ubv(below);
            gl.Vertex3fv(&band[part][i].x);
            gl.Color4ubv(above);
            gl.Vertex3fv(&band[part + 1][i].x);
        };
        for (int i = 0; i < 128; ++i) {
            if (culled[i]) {
                if (open) gl.End();
                open = false;
                continue;
            }
            if (!open) {
                gl.Begin(GL_QUAD_STRIP);
                column(i);
                open = true;
            }
            column((i + 1) & 127);
        }
        if (open) gl.End();
    }
}

void TLandscape::RenderHighClouds(const Vec3f& e, int cull) {
    (void)e;
    const Vec3f& E = LandEyePos;
    const Vec3f& o = LandVirtOrigin;
    const Matrix4f clip = ClipMatrix();
    // Returns before any GL state is changed.
    if (E.z >= kDomeTop + 10000.0f) return;
    gl.Enable(GL_BLEND);
    const bool texturing = gl.IsEnabled(GL_TEXTURE_2D) != 0;

    float ambient[3];
    SunAmbientColor(ambient, 0.1f);
    float A = HighCloudAlpha(E.z);
    float inCloud = 0.0f;
    // Must come before the reflection halves ambient, so the shared in-cloud colour is the same
    // for both calls. Red is in the low byte.
    if (HighCloudInCloudFog(E.z, &inCloud)) {
        InCloudFogAlpha = inCloud;
        InCloudFogRGB = static_cast<uint32_t>(ColorToByte(ambient[0])) | static_cast<uint32_t>(ColorToByte(ambient[1])) << 8 |
                        static_cast<uint32_t>(ColorToByte(ambient[2])) << 16;
    }
    // The clouds lose what the fog layer covers, measured at the dome's top straight above the
    // eye.
    if (E.z <= kDomeTop) A = std::clamp(A * (1.0f - LayerFogAlpha(Vec3f{E.x, E.y, kDomeTop})), 0.0f, 1.0f);
    if (!LandTLMode && LandPassCode) {
        for (float& c : ambient) c *= 0.5f;
        A *= 0.07f;
    }
    const float passScale = SkyPassCode == 1 ? 0.25f : SkyPassCode == 2 ? 0.125f : 1.0f;

    gl.Enable(GL_TEXTURE_2D);
    BindUnit(0, TexHighClouds);
    const Vec3f scroll{E.x - o.x, E.y - o.y, E.z};
    const bool multi = (RenderFlags & kRfARBMultitextureExt) != 0;
    if (multi) {
        LandDraw.TexCoordMode = (LandDraw.TexCoordMode & ~0x11) | 2;
        const float xform[8] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 7.0f, 0.0f, 7.0f};
        std::copy(xform, xform + 8, LandDraw.TexCoordXform);
        BindUnit(1, TexHighCloudsNoise);
        EnableUnit1(true);
        EnvMode(1, GL_MODULATE);
    }
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl.Disable(GL_ALPHA_TEST);

    const Circle& circle = UnitCircle();
    Vec3f ring[2][33];
    int32_t codes[2][33] = {};
    auto fill = [&](int slot, int k) {
        const float R = 4125.0f * static_cast<float>(k), Z = static_cast<float>(8 - k) * 1000.0f;
        for (int i = 0; i <= 32; ++i) {
            const int a = (4 * i) & 127;
            ring[slot][i].SetXYZ(E.x - o.x + R * circle.c[a], E.y - o.y + R * circle.s[a], Z);
        }
        if (cull) ComputeClipCodes(ring[slot], codes[slot], 33, &clip);
    };
    auto vertex = [&](const Vec3f& p) {
        // Below height 4000 the dome fades towards z = 0: the ring at 1000 has a quarter of A and
        // the last ring is invisible, so the rim shows no edge.
        const float alpha = p.z < 4000.0f ? A * std::clamp(p.z * 0.00025f, 0.0f, 1.0f) : A;
        gl.Color4f(ambient[0] * passScale, ambient[1] * passScale, ambient[2] * passScale, alpha);
        // The scale is 1.875e-5 at height 8000 and three times that at 0, which packs the pattern
        // tighter towards the horizon. The eye's position over 64000 shifts it as the eye travels.
        const float f = 1.875e-5f * 12000.0f / (4000.0f + p.z);
        EmitLandTexCoord((p.x - scroll.x) * f + E.x / 64000.0f, (p.y - scroll.y) * f + E.y / 64000.0f);
        gl.Vertex3fv(&p.x);
    };
    fill(0, 0);
    for (int k = 0; k < 8; ++k) {
        const int in = k & 1, out = in ^ 1;
        fill(out, k + 1);
        bool open = false;
        for (int i = 0; i < 32; ++i) {
            if (cull && Culled(codes[in][i], codes[in][i + 1], codes[out][i + 1], codes[out][i])) {
                if (open) gl.End();
                open = false;
                continue;
            }
            if (!open) {
                gl.Begin(GL_QUAD_STRIP);
                vertex(ring[in][i]);
                vertex(ring[out][i]);
                open = true;
            }
            vertex(ring[in][i + 1]);
            vertex(ring[out][i + 1]);
        }
        if (open) gl.End();
    }
    if (multi) {
        // The second texture unit and the coordinate mode go back, or later drawing would still
        // use the noise texture.
        LandDraw.TexCoordMode = 16;
        EnableUnit1(false);
    }
    gl.Disable(GL_BLEND);
    Texturing(texturing);
}
