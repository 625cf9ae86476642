// The overlays the second classic pass lays over the terrain: the fog
// colour map with the fog opacity as its alpha, the light map, and the
// ground splats of point lights.
#include "land/LandState.h"
#include "land/fog/FogLayers.h"
#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "land/passes/PassState.h"
#include "land/query/TerrainCell.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace landpass;

namespace {

// Lays fog colour, the light map and light splats over the terrain cells of one level. The fog
// pass, the light map pass and the grid path of RenderLightSplat each hold an OverlayPass, which
// selects the level and begins the pass, then ends it and restores draw state when it goes out of
// scope, so cells must be emitted while it lives. They read vertices and cell words through Sel,
// so the level's grid and words must be ready beforehand. With LandTLMode set, RenderLightSplat
// draws from map pixels instead and needs no level.
bool IsWood(uint8_t type) { return ((type >> 2) & 7) == 6; }

// The 34 x 34 cells nearest (17, 17) first, equal distances in row order
// (column in the low 16 bits, row in the high).
const std::vector<uint32_t>& FogOverlayOrder() {
    // Sorted once, on the first call; later calls return the same 1156 cells.
    static std::vector<uint32_t> order;
    if (order.empty()) {
        for (int r = 0; r < 34; ++r) {
            for (int c = 0; c < 34; ++c) order.push_back(static_cast<uint32_t>(c) | static_cast<uint32_t>(r) << 16);
        }
        // Squared distance is enough for ordering: cell (20, 13) gives 3 * 3 + 4 * 4 = 25.
        auto d2 = [](uint32_t cell) {
            const int c = static_cast<int>(cell & 0xFFFF) - 17, r = static_cast<int>(cell >> 16) - 17;
            return c * c + r * r;
        };
        // The stable sort is what keeps equal distances in the row order they were pushed in.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return d2(a) < d2(b); });
    }
    return order;
}

// The common set-up of the overlays: the level, the land's light colour,
// no shading and no light byte for the pass, no tint, no offset.
struct OverlayPass {
    int savedShading;
    int savedLight;
    // The initialisers save both values before the body overwrites the light byte and begins the
    // pass.
    OverlayPass(TLandscape& land, int L) : savedShading(LandDraw.ShadingLevel), savedLight(LandDraw.LandLightByte) {
        land.SelectLevel(L);
        gl.Color3f(land.LandLightLevel, land.LandLightLevel, land.LandLightLevel);
        LandDraw.LandLightByte = 255;
        BeginPass(LandDraw.FogMode, 0);
    }
    ~OverlayPass() {
        // Read before EndPass and written back after it, so the fog mode outlasts whatever EndPass
        // sets.
        const int fogMode = LandDraw.FogMode;
        EndPass();
        LandDraw.FogMode = fogMode;
        LandDraw.ShadingLevel = savedShading;
        LandDraw.LandLightByte = savedLight;
        LandDraw.CornerCacheOn = 0;
    }
};

}  // namespace

// Class 0 takes every drawn cell plus the undrawn ones marked for fog; class 1 takes drawn cells
// without the mark; class 2 takes only undrawn cells with it. Classes 1 and 2 also leave out cells
// flagged as having no fog colouring.
void TLandscape::RenderFogOverlay(int L, int fogClass) {
    OverlayPass pass(*this, L);
    BindUnit(0, Light.FogTexture());
    // Must follow the constructor, which sets the land's light colour; white leaves the fog
    // colours unscaled.
    gl.Color3f(1.0f, 1.0f, 1.0f);
    LandDraw.CornerCacheOn = 1;
    // The texture spans 64000 world units with the eye at its middle: a point 16000 to the east
    // gets u = 0.75.
    constexpr float k = 1.0f / 64000.0f;
    for (uint32_t cell : FogOverlayOrder()) {
        const int c = static_cast<int>(cell & 0xFFFF), r = static_cast<int>(cell >> 16);
        const uint32_t word = static_cast<uint32_t>(Sel.Word(c, r));
        const bool notDrawn = (word & kVertexNotDrawn) != 0, fogOnly = (word & kVertexFogClass) != 0;
        if (notDrawn && !fogOnly) continue;
        if (fogClass == 1 && (notDrawn || fogOnly)) continue;
        if (fogClass == 2 && !(notDrawn && fogOnly)) continue;
        if (fogClass != 0 && (word & kVertexNoFog)) continue;
        const Vec3f& p = Sel.Vert(c, r);
        const float u = (p.x - LandEyePos.x) * k + 0.5f, v = (p.y - LandEyePos.y) * k + 0.5f;
        // Rows run southwards, so dv is negative.
        const float du = (Sel.Vert(c + 1, r).x - p.x) * k, dv = (Sel.Vert(c, r + 1).y - p.y) * k;
        const float uv[8] = {u, v, u + du, v, u, v + dv, u + du, v + dv};
        auto opacity = [this](int cc, int rr) { return Sel.fog[rr * kLevelSide + cc] >> 24; };
        // One byte per corner, lowest first: (c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1).
        const uint32_t alphas = opacity(c, r) | opacity(c + 1, r) << 8 | opacity(c, r + 1) << 16 | opacity(c + 1, r + 1) << 24;
        EmitCellUV(c, r, uv, alphas);
    }
}

// The origin is the map pixel that falls on the texture's centre, and one map pixel covers 1/256
// of the texture. With originColumn 500, column 428 gets u = -72 / 256 + 0.5 = 0.21875.
void TLandscape::RenderLightMapPass(int L, int originColumn, int originRow) {
    OverlayPass pass(*this, L);
    LandDraw.CornerCacheOn = 1;
    const float cell = static_cast<float>(1 << L) / 256.0f;
    for (int r = 0; r <= kLevelLastCell; ++r) {
        const Vec3f& first = Sel.Vert(0, r);
        float u = static_cast<float>(CellIndex(first.x * InvPixelSize) - originColumn) / 256.0f + 0.5f;
        const float v = static_cast<float>(WorldToPixelY(first.y) - originRow) / 256.0f + 0.5f;
        // u advances in the loop header, so skipped cells still move it on and the following ones
        // stay aligned.
        for (int c = 0; c <= kLevelLastCell; ++c, u += cell) {
            // Bit 31, the not-drawn flag, is the sign bit of the word.
            if (Sel.Word(c, r) < 0) continue;
            EmitCell(c, r, u, v, u + cell, v + cell, 0xFFFFFFFFu);
        }
    }
}

int TLandscape::RenderLightSplat(int L, const Vec3f& q, float b, const float* colour, float intensity) {
    // Also keeps the divisions by b below well defined.
    if (b < 1.0f) return 0;
    // With the ground within these bounds, a light 8 b beyond them has F of at least 32, so at
    // intensity 1 its strength is at most 0.5 / 32, about the cut-off of 4 / 255.
    if (q.z < HeightMin - 8.0f * b || q.z > HeightMax + 8.0f * b) return 0;
    const float g = TriangleHeightQuiet(*this, q.x, q.y);
    // A light more than b / 4 from ground level spreads wider and dims by the same factor: b = 10
    // at a height of 20 gives F = 8, so radius 80 and an eighth of the strength.
    const float F = std::max(1.0f, 4.0f * std::fabs(g - q.z) / b);
    // Full night up to an ambient of 0.2, none from about 0.53; a fifth of the strength remains by
    // day.
    const float night = std::clamp(1.0f - 3.0f * (SunState.sunAmbient - 0.2f), 0.0f, 1.0f);
    const float s = (0.8f * night + 0.2f) * 0.5f / F * intensity;
    const int G = ColorToByte(s);
    if (G < 4) return 0;
    const float R = b * F;
    auto u = [&](float x) { return 0.5f + (x - q.x) * 0.5f / R; };
    auto v = [&](float y) { return 0.5f + (y - q.y) * 0.5f / R; };

    if (LandTLMode) {
        // The map pixels under the spot, two pixel rows a strip, coloured
        // by the light (half on wood) and faded by the fog.
        const float K = static_cast<float>(G) / 255.0f * 2.0f * (1.0f - FogAlpha(q));
        if (K < 0.0f) return 0;
        const float ox = Camera.virtOrigin.x, oy = Camera.virtOrigin.y;
        // Vertices are sent relative to the camera's virtual origin, so the planes subtract it
        // from q as well; the result equals the u and v lambdas above.
        const float sPlane[4] = {0.5f / R, 0.0f, 0.0f, 0.5f - (q.x - ox) * 0.5f / R};
        const float tPlane[4] = {0.0f, 0.5f / R, 0.0f, 0.5f - (q.y - oy) * 0.5f / R};
        gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        gl.TexGenfv(GL_S, GL_OBJECT_PLANE, sPlane);
        gl.TexGenfv(GL_T, GL_OBJECT_PLANE, tPlane);
        gl.Enable(GL_TEXTURE_GEN_S);
        gl.Enable(GL_TEXTURE_GEN_T);
        const int w = SizeXpix(), h = SizeYpix();
        const int x0 = std::max(0, CellIndex((q.x - R) * InvPixelSize)), x1 = std::min(w - 1, CellIndex((q.x + R) * InvPixelSize) + 1);
        // The northern edge, q.y + R, gives the smaller row. Each strip also reads row py + 1, so
        // the loop stops before y1, which is at most h - 1.
        const int y0 = std::max(0, WorldToPixelY(q.y + R)), y1 = std::min(h - 1, WorldToPixelY(q.y - R) + 1);
        auto emit = [&](int px, int py) {
            const float k = IsWood(TypeAtPixel(px, py, 0)) ? 0.5f * K : K;
            gl.Color4f(colour[0] * k, colour[1] * k, colour[2] * k, 1.0f);
            // The lift keeps the splat from lying at the same depth as the terrain it follows.
            gl.Vertex3f(PixelToWorldX(static_cast<float>(px)) - ox, PixelToWorldY(static_cast<float>(py)) - oy,
                        HeightAtPixel(px, py) + 0.25f);
        };
        for (int py = y0; py < y1; ++py) {
            gl.Begin(GL_TRIANGLE_STRIP);
            for (int px = x0; px <= x1; ++px) {
                emit(px, py);
                emit(px, py + 1);
            }
            gl.End();
        }
        gl.Disable(GL_TEXTURE_GEN_S);
        gl.Disable(GL_TEXTURE_GEN_T);
        return 1;
    }

    OverlayPass pass(*this, L);
    int drawn = 0;
    const int half = G / 2;
    for (int r = 0; r <= kLevelLastCell; ++r) {
        // All points of a grid row share one y, so its first point decides for the whole row.
        const float vA = v(Sel.Vert(0, r).y), vB = v(Sel.Vert(0, r + 1).y);
        if (std::max(vA, vB) <= 0.0f || std::min(vA, vB) >= 1.0f) continue;
        for (int c = 0; c <= kLevelLastCell; ++c) {
            if (Sel.Word(c, r) < 0) continue;
            const float uA = u(Sel.Vert(c, r).x), uB = u(Sel.Vert(c + 1, r).x);
            if (std::max(uA, uB) <= 0.0f || std::min(uA, uB) >= 1.0f) continue;
            // Wood is tested at each corner, so the strength blends across a cell that is only
            // partly wood.
            auto alpha = [&](int cc, int rr) {
                const Vec3f& p = Sel.Vert(cc, rr);
                const uint8_t type = TypeAtPixel(CellIndex(p.x * InvPixelSize), WorldToPixelY(p.y), 0);
                return static_cast<uint32_t>(IsWood(type) ? half : G);
            };
            EmitCell(c, r, uA, vA, uB, vB,
                     alpha(c, r) | alpha(c + 1, r) << 8 | alpha(c, r + 1) << 16 | alpha(c + 1, r + 1) << 24);
            ++drawn;
        }
    }
    return drawn > 0 ? 1 : 0;
}
