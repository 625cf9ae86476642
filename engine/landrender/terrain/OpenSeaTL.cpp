// The open-sea ring pass. The mesh is built once per map load (the loader
// recreates its buffers empty); a band differs from the others only in its
// program parameters, so nothing is uploaded per frame.
#include "landrender/terrain/OpenSeaTL.h"

#include "foundation/math/Box3f.h"
#include "foundation/math/MathConstants.h"
#include "foundation/math/Matrix4f.h"
#include "land/light/LightLevels.h"
#include "land/map/LandPrograms.h"
#include "land/map/MapFileNames.h"
#include "landrender/terrain/LandPassesTL.h"
#include "landrender/terrain/PassToolsTL.h"
#include "landrender/water/WaterSetups.h"
#include "foundation/sys/EngineTime.h"
#include "render/camera/Camera.h"
#include "render/camera/FrustumClip.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace passtl;

namespace {

// Segments of the solid spanned by eight corners (bit 0 angle, bit 1
// radius, bit 2 height): its 12 edges and 4 body diagonals.
constexpr int kSegments[16][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7},
                                  {0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};

// How many of the solid's segments have ends whose outcodes share no bit.
int Score(const Vec3f& o, float a0, float a1, float inner, float outer, const Matrix4f& clip) {
    // The corners include the sea centre o, because the clip matrix they are tested with is built
    // without the shift to the camera. The 2.5 m above and below the water plane give the flat
    // band some thickness.
    Vec3f corners[8];
    for (int c = 0; c < 8; ++c) {
        const float angle = (c & 1) ? a1 : a0;
        const float radius = (c & 2) ? outer : inner;
        corners[c] = Vec3f{o.x + radius * std::cos(angle), o.y + radius * std::sin(angle), (c & 4) ? -2.5f : 2.5f};
    }
    int32_t codes[8];
    ComputeClipCodes(corners, codes, 8, &clip);
    // A shared outcode bit puts both ends outside the same clip plane, so that segment cannot be
    // in view. The score runs from 0, every segment ruled out, to 16, none ruled out; ends outside
    // different planes still count, so the test errs towards drawing.
    int score = 0;
    for (const auto& s : kSegments) score += (codes[s[0]] & codes[s[1]]) == 0 ? 1 : 0;
    return score;
}

// Binds without enabling the target and leaves the unit active, so the caller has to select the
// unit it needs next.
void Unit(int unit, GLenum target, int32_t texture) {
    ActiveTextureUnit(unit);
    gl.BindTexture(target, static_cast<GLuint>(texture));
}

// "[fpWaterDM]" parameter 9 by the FogHaze state.
void HazeTerms(int state, float& a, float& b) {
    // A negative state takes the first row; a state above 3 gets zero for both terms.
    static const float table[4][2] = {{0.6125f, 1.2903226f}, {0.725f, 2.9090912f}, {0.8f, 4.0000005f}, {0.875f, 6.4f}};
    if (state > 3) {
        a = b = 0.0f;
        return;
    }
    const int i = state < 0 ? 0 : state;
    a = table[i][0];
    b = table[i][1];
}

}  // namespace

// Grows almost linearly at first, then with the fourth power, and past index 440 with a second,
// far steeper one. Index 32 gives 0.07 + 2.24 = 2.31 m, index 434 about 2354 m, and index 465
// already 25^4 = 390625 m plus about 3094.
float OpenSeaRadius(float k) {
    const float beyond = std::max(k - 440.0f, 0.0f);
    const float k2 = k * k;
    return beyond * beyond * beyond * beyond + 6.548362e-8f * k2 * k2 + 0.07f * k;
}

void BuildOpenSeaMesh(float* positions, uint16_t* indices) {
    for (int r = 0; r < kSeaRings; ++r) {
        for (int a = 0; a < kSeaSteps; ++a) {
            // Vertices lie ring after ring, so the highest index is 383 + 384 * 31 = 12287, which
            // fits 16 bits. The third coordinate carries the ring number, not a height.
            float* p = positions + 3 * (a + kSeaSteps * r);
            const float angle = 2.0f * kPi * static_cast<float>(a) / kSeaSteps;
            p[0] = std::cos(angle);
            p[1] = std::sin(angle);
            p[2] = static_cast<float>(r);
        }
    }
    int n = 0;
    // The modulo closes the circle, step 384 being step 0 again. Both triangles wind the same way,
    // which matters because the sea is drawn with face culling on.
    auto quad = [&](int a, int a2, int r, int r2) {
        a %= kSeaSteps;
        a2 %= kSeaSteps;
        const uint16_t p = static_cast<uint16_t>(a + kSeaSteps * r), q = static_cast<uint16_t>(a + kSeaSteps * r2);
        const uint16_t c = static_cast<uint16_t>(a2 + kSeaSteps * r2), d = static_cast<uint16_t>(a2 + kSeaSteps * r);
        const uint16_t six[6] = {p, q, c, p, c, d};
        std::copy(six, six + 6, indices + n);
        n += 6;
    };
    // Angle is the outer loop so that a sector is one unbroken run: 24 steps x 31 x 6 = 4464
    // indices. The loop goes one step past the circle and repeats the first strip, hence 385 x 31
    // x 6 = 71610.
    for (int a = 0; a <= kSeaSteps; ++a) {
        for (int r = 0; r < kSeaRings - 1; ++r) quad(a, a + 1, r, r + 1);
    }
    // The half part reuses the same vertices at every second step and ring: 192 x 16 x 6 = 18432
    // indices. There is no ring 32, so the quads from ring 30 end on ring 31.
    for (int a = 0; a < kSeaSteps; a += 2) {
        for (int r = 0; r < kSeaRings; r += 2) quad(a, a + 2, r, std::min(r + 2, kSeaRings - 1));
    }
}

int CollectOpenSeaRanges(const int* sectorScores, const int (*quarterScores)[4], bool half, SeaRange* out) {
    const int partFirst = half ? kSeaFullIndices : 0;
    const int partCount = half ? kSeaHalfIndices : kSeaFullIndices;
    const int partLast = partFirst + partCount - 1;
    const int per = half ? kSeaHalfSixteenth : kSeaFullSixteenth;
    int seen = 0;
    for (int s = 0; s < 16; ++s) seen += sectorScores[s] > 0 ? 1 : 0;
    if (seen == 0) return 0;
    // From 14 sectors on, one draw of the whole part is used and the quarter scores are not read.
    // In the full part this includes the repeated closing strip, which the sixteen sectors (16 x
    // 4464 = 71424) do not reach.
    if (seen >= 14) {
        out[0] = SeaRange{partFirst, partCount};
        return 1;
    }
    int n = 0;
    auto add = [&](int first, int count) {
        // Only the last range can grow. Full sectors 2 and 3 give 8928 + 4464 = 13392, where
        // sector 3 starts, so they become one range of 8928 indices; sectors 15 and 0 stay apart
        // although they touch on the circle.
        if (n > 0 && out[n - 1].first + out[n - 1].count == first) {
            out[n - 1].count += count;
        } else {
            out[n++] = SeaRange{first, count};
        }
        if (out[n - 1].first + out[n - 1].count - 1 > partLast) out[n - 1].count = partLast - out[n - 1].first + 1;
    };
    for (int s = 0; s < 16; ++s) {
        const int first = partFirst + s * per;
        if (sectorScores[s] >= 16) {
            add(first, per);
        } else if (sectorScores[s] > 0) {
            for (int q = 0; q < 4; ++q) {
                // A quarter is 6 steps of the full part (1116 indices) or 3 double steps of the
                // half part (288), so the cut falls between quads.
                if (quarterScores[s][q] > 0) add(first + q * (per / 4), per / 4);
            }
        }
    }
    return n;
}

bool OpenSeaProgramsLoaded() {
    return LandPrograms[kVpWaterDM].loaded && LandPrograms[kFpWaterDM].loaded && LandPrograms[kFpWaterLFogDM].loaded;
}

// The order matters: the matrices are read back once the shift to the camera is applied, and both
// programs get their frame parameters before the band loop adds its own. The block blend comes
// last because it mixes with the sea colour already drawn.
void RenderOpenSeaTL() {
    TLandscape& land = Land();
    const GpuProgramDesc& vp = LandPrograms[kVpWaterDM];
    const GpuProgramDesc& fp = LandPrograms[kFpWaterDM];
    const int64_t t = TimeNow(0);
    const int n = land.WaterFrames;
    // The sets held 58 and 90 ms per frame use four times as many frames, capped at 64, which 16
    // water frames already reach.
    const int n4 = std::min(4 * n, 64);
    const float W = FogHazeFraction();
    const float P = land.PixelSize;
    const float mapW = static_cast<float>(land.SizeXpix()) * P, mapH = static_cast<float>(land.SizeYpix()) * P;

    // 1. Textures and the clip matrix of the camera-centred space.
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    gl.Color3f(1.0f, 1.0f, 1.0f);
    Unit(1, GL_TEXTURE_2D, land.Light.FogTexture());
    Unit(4, GL_TEXTURE_CUBE_MAP_ARB, land.TexEnvCube[0]);
    Unit(6, GL_TEXTURE_2D, land.TexFoamNV40);
    Unit(7, GL_TEXTURE_2D, land.TexReflection);
    Unit(5, GL_TEXTURE_2D, FrameOf(land.TexWaterNormal, t, 52, n));
    Unit(3, GL_TEXTURE_2D, FrameOf(land.TexWaterDisp, t, 58, n4));
    Unit(9, GL_TEXTURE_2D, FrameOf(land.TexWaterNormal, t, 58, n4));
    Unit(10, GL_TEXTURE_2D, land.TexWater);
    Unit(11, GL_TEXTURE_CUBE_MAP_ARB, land.TexNormCube);
    BindOn(0, FrameOf(land.TexWaterDisp, t, 90, n4));
    Unit(8, GL_TEXTURE_2D, FrameOf(land.TexWaterNormal, t, 90, n4));
    Unit(2, GL_TEXTURE_2D, land.TexShoreMap);
    ActiveTextureUnit(0);
    gl.Disable(GL_TEXTURE_2D);
    gl.Enable(GL_CULL_FACE);
    const Vec3f camera = Camera.positionF;
    const Vec3f o{camera.x - Camera.OriginX(), camera.y - Camera.OriginY(), 0.0f};
    gl.PushMatrix();
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, o.x, o.y, 0, 1};
    gl.MultMatrixf(shift);
    Matrix4f projection, modelview, C, clip;
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection.m);
    gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    C.Mul(projection, modelview);
    clip.Mul(projection, *Camera.ViewMatrixTL());

    // 2. The vertex program's frame parameters.
    land.UseProgramTL(&LandPrograms[kVpWaterDM]);
    if (vp.loaded) {
        // A zero origin keeps the fog-layer heights absolute and makes parameter 4 the camera's
        // own position.
        SetBlockProgramParamsTL(&vp, Vec3f{0.0f, 0.0f, 0.0f}, camera);
        // The matrix is stored by columns, so steps of 4 walk along a row, and each parameter
        // receives one row.
        for (int row = 0; row < 4; ++row) vp.SetParam4f(row, C.m[row], C.m[4 + row], C.m[8 + row], C.m[12 + row]);
        vp.SetParam4f(8, 0.0075f, 256.0f, 1.875f * (1.0f - W) + 0.9375f, 133.33333f);
        // The remainder is taken on the integer time, before the conversion to float could lose
        // milliseconds; the angle makes one turn in 237133 ms. The first two values scale metres
        // on the map to 0..1.
        vp.SetParam4f(11, 1.0f / mapW, 1.0f / mapH, 2.0f * kPi * static_cast<float>(t % 237133) / 237133.0f, 0.0f);
    }
    // 3. The fragment program's.
    if (fp.loaded) {
        fp.Bind();
        fp.Enable(1);
        // The floor of 0.1 keeps the terms below from vanishing without haze: c is 0.25 at w = 1
        // and still 0.08125 at w = 0.1.
        const float w = std::max(W, 0.1f);
        const float c = 0.25f * (0.75f * w + 0.25f);
        fp.SetParam4f(0, c * WaterColorATI[0], c * WaterColorATI[1], c * WaterColorATI[2], 0.0f);
        const Vec3f& s = SunState.sunLightRaw;
        fp.SetParam4f(2, -s.x, -s.y, -s.z, 0.0f);
        fp.SetParam4f(3, 0.1f * w, 0.65f * w + 0.375f * (1.0f - w) - 0.1f * w, -0.05f * w,
                      2.0f * (4.0f * w + 0.25f * (1.0f - w)));
        const float* M = C.m;
        // Dotted with a direction and divided by the same product of parameter 8, this gives (x/w
        // + 1) / 2, turning -1..1 into 0..1. The negated third terms mirror the direction in the
        // water plane; parameter 7 does the same for y with 0.985 in place of 1.
        fp.SetParam4f(6, (M[0] + M[3]) / 2.0f, (M[4] + M[7]) / 2.0f, (-M[8] - M[11]) / 2.0f, 0.0f);
        fp.SetParam4f(7, (M[1] + 0.985f * M[3]) / 2.0f, (M[5] + 0.985f * M[7]) / 2.0f, (-M[9] - 0.985f * M[11]) / 2.0f,
                      0.0f);
        fp.SetParam4f(8, M[3], M[7], -M[11], 0.0f);
    }

    // 4. The ring mesh, once per load.
    if (OpenSeaVerticesTL.count == 0) {
        std::vector<float> positions(3 * kSeaSteps * kSeaRings);
        std::vector<uint16_t> indices(kSeaFullIndices + kSeaHalfIndices);
        BuildOpenSeaMesh(positions.data(), indices.data());
        std::vector<VertexTL16> vertices(kSeaSteps * kSeaRings);
        for (size_t i = 0; i < vertices.size(); ++i) {
            vertices[i] = VertexTL16{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2], kWhite};
        }
        OpenSeaVerticesTL.SetData(vertices.data(), static_cast<int>(vertices.size()), 0);
        OpenSeaIndicesTL.SetData(indices.data(), static_cast<int>(indices.size()), 0);
    }
    // The binding spans both parts, 90042 indices, so a band can draw from either without binding
    // again.
    TVBOBinding ring(&OpenSeaVerticesTL, &OpenSeaIndicesTL, 0, kSeaFullIndices + kSeaHalfIndices);

    // 5. The bands.
    ring.StartData();
    // Above 75 m the coarser half part is enough for every band of the frame.
    const bool half = camera.z > 75.0f;
    int hazeState = RenderManager.sliderFogHaze ? RenderManager.sliderFogHaze->current : 0;
    float ha = 0.0f, hb = 0.0f;
    HazeTerms(hazeState, ha, hb);
    // Bands start 31 indices apart, the number of gaps between 32 rings. The first spans indices 0
    // to 32, the next 31 to 63.
    for (int k = 32; k - 32 < 512; k += 31) {
        float R = OpenSeaRadius(static_cast<float>(k));
        const float low[3] = {o.x - R, o.y - R, -2.5f}, high[3] = {o.x + R, o.y + R, 2.5f};
        Box3f box;
        box.Set(low, high);
        // An unseen band is skipped without ending the loop, since a farther one can still be in
        // view when the sea close to the camera is not.
        if (!Camera.IsBoxVisibleRelative(box) || !Camera.IsSphereVisible(Vec3f{o.x, o.y, 0.0f}, R + 3.525f)) continue;
        const float Ri = OpenSeaRadius(static_cast<float>(k - 32));
        // The band from index 434 starts at about 2354 m and is cut to 40 km for culling; the next
        // starts at index 465, far beyond, and ends the loop.
        if (Ri > 40000.0f) break;
        R = std::min(R, 40000.0f);
        int scores[16];
        int quarters[16][4] = {};
        bool any = false;
        for (int s = 0; s < 16; ++s) {
            // The solid has a flat outer side, so its corners are pushed out by about 1.9 percent
            // to bring the middle of that side back to almost R.
            scores[s] = Score(o, s * kPi / 8.0f, (s + 1) * kPi / 8.0f, Ri, R * (2.0f - std::cos(kPi / 16.0f)), clip);
            any = any || scores[s] > 0;
        }
        if (!any) continue;
        for (int s = 0; s < 16; ++s) {
            // Quarters are scored only for partly seen sectors, the only ones for which
            // CollectOpenSeaRanges reads them.
            if (scores[s] <= 0 || scores[s] >= 16) continue;
            for (int q = 0; q < 4; ++q) {
                const float a0 = s * kPi / 8.0f + q * kPi / 32.0f;
                quarters[s][q] = Score(o, a0, a0 + kPi / 32.0f, Ri, R * (2.0f - std::cos(kPi / 128.0f)), clip);
            }
        }
        // The first two values form a ramp, hb x - ha hb = hb (x - ha), which is zero at ha. The
        // last switches on with the band from index 186, whose outer radius is about 163 m.
        if (fp.loaded) fp.SetParam4f(9, hb, -ha * hb, 0.0f, R > 150.0f ? 1.0f : 0.0f);
        if (vp.loaded) {
            // The third value is the fourth-power factor of OpenSeaRadius, from which the culling
            // radii come, so the two have to change together.
            vp.SetParam4f(9, camera.x, camera.y, 6.548362e-8f, static_cast<float>(k - 32));
            vp.SetParam4f(10, 0.0f, 0.0f, camera.z, 0.0f);
        }
        // Room for the worst count, four quarters in each of 16 sectors.
        SeaRange ranges[64];
        const int count = CollectOpenSeaRanges(scores, quarters, half, ranges);
        for (int i = count - 1; i >= 0; --i) ring.DrawRange(ranges[i].first, ranges[i].count, -1, GL_TRIANGLES);
    }

    // 6. Back to the state of the water passes.
    ring.StopData();
    ProgramOffTL();
    // UseProgramTL recorded only the vertex program as current, so ProgramOffTL does not reach
    // this one.
    if (fp.loaded) fp.Enable(0);
    ActiveTextureUnit(0);
    gl.Enable(GL_TEXTURE_2D);
    BindOn(0, land.TexShadeNoise);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.PopMatrix();
    gl.PopAttrib();

    // 7. The water blocks blended over the sea with the land's light.
    const GpuProgramDesc& blend = LandPrograms[kFpWaterLFogDM];
    gl.PushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.Enable(GL_STENCIL_TEST);
    // Only pixels with every stencil bit set pass: for 8 bits the reference is 8 * 256 - 1 = 2047,
    // which GL clamps to 255.
    gl.StencilFunc(GL_EQUAL, StencilMask(), static_cast<GLuint>(StencilMask()));
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ColourSum(false);
    gl.Enable(GL_BLEND);
    // The result is source + alpha * sea, so alpha is the share of the sea that stays visible.
    gl.BlendFunc(GL_ONE, GL_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_DEPTH_TEST);
    BindOn(0, land.TexWater);
    land.UseProgramTL(&LandPrograms[kVpFogFar2Tex2D]);
    if (blend.loaded) {
        blend.Bind();
        blend.Enable(1);
        const float L = WaterLandLight();
        // Divides the land light out, a light of 0.5 giving 2; without light the factor is 0
        // instead of a division by zero.
        blend.SetParam4f(1, L > 0.0f ? 1.0f / L : 0.0f, 0.5f, 0.0f, 0.0f);
    }
    ActiveTextureUnit(1);
    gl.Enable(GL_TEXTURE_2D);
    // Applies to unit 1, just made active, and serves all blocks because their vertices are
    // relative to their centres.
    BlockGeneration();
    for (int v = 0; v < VisibleBlockCountTL; ++v) {
        TBlockTL& block = BlockRingTL[VisibleBlocksTL[v]];
        if (block.waterState == 0) continue;
        // This leaves unit 1 active, hence the switch back to unit 0 before the water planes are
        // set.
        BindOn(1, block.lightTexture);
        // The water texture on its world-anchored planes, as the water mask
        // lays it.
        ActiveTextureUnit(0);
        WaterTextureGeneration(block);
        Params(block);
        PushBlockMatrix(block);
        DrawWaterGeometry(block);
        gl.PopMatrix();
    }
    if (blend.loaded) blend.Enable(0);
    ProgramOffTL();
    gl.Enable(GL_DEPTH_TEST);
    gl.PopAttrib();
    ActiveTextureUnit(0);
    // PopAttrib restores GL's bindings without touching this record, so it is cleared rather than
    // left naming a texture that may no longer be bound.
    RenderManager.glState.boundTexture = 0;
}
