// The landscape's per-frame set-up (the engine side of Landscape.cPreRender)
// and the per-point values of the classic grids: level selection, the grid
// vertex list, vertex light bytes and vertex fog bytes.
#include "foundation/host/ErrorReport.h"
#include "foundation/math/TransformPoints.h"
#include "land/LandState.h"
#include "land/layers/LandMath.h"
#include "land/light/LandClouds.h"
#include "land/light/LightLevels.h"
#include "land/light/LightMap.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "land/passes/CellEmitters.h"
#include "land/query/TerrainCell.h"
#include "render/camera/Camera.h"
#include "render/camera/FrustumClip.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

// Prepares the landscape for a frame and computes the light and fog stored per grid point.
// PreRender updates sky and sun first, then PreRenderLand turns eye height and slider states into
// the first drawn level, pass counts, shading mode and light levels. HGridTCL_Add then clips
// levels first to 3 into one vertex list, filling the level words and the lists of extra points.
// LevelVertexLights and LevelVertexFog read those words and lists, so they must come after it.
// Words and fog live in two sets chosen by FrameParity, so last frame's values stay readable, and
// Sel holds the arrays of the level in hand.
int32_t WaterLevel = 2;

namespace {

// The maps drawn with water reflections: those loaded for the water
// programs or the ATI shaders.
bool LandSupportsReflections() { return WaterAtiShaders || WaterFragPrograms; }

// The light parameters of a [LIGHT] material; without one the sun's levels
// pass unchanged and nothing shades.
void MaterialLight(const GObjRef<GObj>& holder, float fallback, float* ambient, float* diffuse) {
    // A null holder and an object of another class both give a null material here, so both outputs
    // take the fallback: 1 leaves the sun's levels as they are, 0 switches cloud shading off.
    const auto* material = dynamic_cast<const TMaterial*>(holder.Get());
    *ambient = material ? material->ambient : fallback;
    *diffuse = material ? material->diffuse : fallback;
}

}  // namespace

void TLandscape::PreRender(float altitude, int full, const float* view) {
    FogColorMap& sky = Light.FogMap;
    // Only the value 1 restarts the sky map from its first face and row; any other nonzero value
    // still refreshes the bump textures and the light map further on.
    if (full == 1) {
        sky.Force = 1;
        sky.Face = 0;
        sky.Row = 0;
    }
    // view holds six floats, the sun's direction followed by the moon's. Both must be set before
    // the update below.
    Light.SunDir.SetXYZ(view[0], view[1], view[2]);
    Light.MoonDir.SetXYZ(view[3], view[4], view[5]);
    // One update is the normal share of a frame. While Force stays set the updates repeat, so a
    // forced map is finished within this frame; the loop ends only when an update clears Force.
    Light.UpdateSkyAndLight(altitude);
    while (sky.Force) Light.UpdateSkyAndLight(altitude);
    if (full) {
        RelightBumpTextures();
        // Must be set before PreRenderLand, which turns it into LandGridForce.
        Light.SkyTexturesChanged = 1;
    }
    PreRenderLand(full);
}

void TLandscape::PreRenderLand(int full) {
    LandEyePos = Camera.positionF;
    // The z of the virtual origin is left at zero because only x and y are made relative to it;
    // heights stay absolute, as in the records of HGridTCL_Add.
    LandVirtOrigin.SetXYZ(Camera.virtOrigin.x, Camera.virtOrigin.y, 0.0f);
    if (Light.SkyTexturesChanged) LandGridForce = 1;

    // Fog: visibility 1 km times 3^(3 s / (n - 1)) of the FogHaze state.
    float visibility = 27000.0f;
    // With 4 states, state 0 gives 1000, state 1 gives 3000 and state 3 gives 27000, the same as
    // the default without a slider. A slider with a single state keeps the default, which avoids
    // dividing by zero.
    if (TSliderStates* haze = RenderManager.sliderFogHaze) {
        const int n = haze->CountStates();
        if (n > 1) visibility = 1000.0f * std::pow(3.0f, 3.0f * static_cast<float>(haze->current) / static_cast<float>(n - 1));
    }
    DynamicFogAlpha = 0.0f;
    float density = 0.0f;
    // Maps with a negative temperature get neither haze density nor the extra fog alpha. Elsewhere
    // the alpha is 0.5 at or below h[0] and falls linearly to 0 at h[1]; halfway between them it
    // is 0.25.
    if (MapTemperature >= 0) {
        density = Light.Haze;
        const FogLayers& f = FogLayerTable;
        if (density != 0.0f && LandEyePos.z < f.h[1]) {
            const float t = std::clamp((LandEyePos.z - f.h[0]) / (f.h[1] - f.h[0]), 0.0f, 1.0f);
            DynamicFogAlpha = (1.0f - t) * 0.5f;
        }
    }
    SetViewParams(visibility, density);

    DetailPasses = 0;
    WaterNoisePasses = 0;
    // Reaches of the noise passes: entries 0 and 1 are the coarse and fine land layers, 2 and 3
    // the coarse and fine water layers. RenderNoiseLayer converts them to world distance with the
    // camera's scale and offset.
    DetailRadius[0] = 375.0f;
    DetailRadius[1] = 93.75f;
    DetailRadius[2] = 750.0f;
    DetailRadius[3] = 187.5f;
    ForestLevel = SliderState(RenderManager.sliderForest);
    LowAltitude = 0;

    EyeGroundHeight = TriangleHeightAt(LandEyePos.x, LandEyePos.y);

    // The level-of-detail height of the eye above the ground.
    const float A = (LandEyePos.z - EyeGroundHeight) * 2.0f * Camera.uniformScale + Camera.uniformOffset;
    // A lower geometry state multiplies the height, so coarser levels start sooner: state 2 keeps
    // A, state 1 gives 4A and state 0 gives 8A. With A = 1000 and state 1, H is 4000 and the first
    // drawn level is 1, where state 2 would still draw level 0.
    const int m = SliderState(RenderManager.sliderLandGeom, 2);
    GeomLevel = 2 - m;
    const float H = m == 2 ? A : static_cast<float>(1 << std::clamp(3 - m, 0, 3)) * A;
    FirstDrawnLevel = H > 250000.0f ? 3 : H > 7500.0f ? 2 : H > 2500.0f ? 1 : 0;

    const int P = SliderState(RenderManager.sliderLandDetails);
    // Both counts start at the slider's value and are then only cut by height. Land detail drops
    // to one pass and then to none at different heights with and without LandTLMode, while the
    // water noise has limits of its own.
    DetailPasses = WaterNoisePasses = P;
    LowAltitude = H <= 750.0f ? 1 : 0;
    if (LandTLMode) {
        if (P > 0 && H > 3000.0f) DetailPasses = 0;
        if (DetailPasses > 1 && H > 750.0f) DetailPasses = 1;
    } else {
        if (P > 0 && H > 1000.0f) DetailPasses = 0;
        if (DetailPasses > 1 && H > 75.0f) DetailPasses = 1;
    }
    if (P > 0 && H > 2500.0f) WaterNoisePasses = 0;
    if (WaterNoisePasses > 1 && H > 250.0f) WaterNoisePasses = 1;
    if (ForestLevel > 1 && H > (LandTLMode ? 1500.0f : 100.0f)) ForestLevel = 1;

    // State 3 asks for per-pixel shading. It needs at least 17 depth bits and otherwise falls back
    // to state 2. When granted, ShadingLevel becomes 0, since the light then comes from the light
    // map and the passes must not shade a second time.
    ShadingLevel = std::clamp(SliderState(RenderManager.sliderLandShading), 0, 3);
    PerPixelShading = 0;
    if (ShadingLevel == 3) {
        if (RenderManager.depthBits < 17) {
            ShadingLevel = 2;
        } else {
            PerPixelShading = 1;
            ShadingLevel = 0;
        }
    }
    PerPixelShadingCopy = PerPixelShading;

    WaterLevel = LandSupportsReflections() ? SliderState(RenderManager.sliderWater) : 2;

    const int h = SizeYpix();
    // The origin snaps to multiples of 4 pixels when level 0 is drawn and of 8 otherwise, so the
    // grid moves in whole steps rather than with every pixel. Column 1237 becomes 1236 with the
    // first mask and 1232 with the second.
    const int mask = FirstDrawnLevel == 0 ? ~3 : ~7;
    const int column = CellIndex(LandEyePos.x * InvPixelSize) & mask;
    // Rows count southward from the map's north edge while world y grows northward, hence the h -
    // 1 flip here and its inverse in GridOrigin[1].
    const int row = CellIndex(static_cast<float>(h - 1) - LandEyePos.y * InvPixelSize) & mask;
    GridOrigin[0] = static_cast<float>(column) * PixelSize;
    GridOrigin[1] = static_cast<float>(h - 1 - row) * PixelSize;
    EyeHeight = LandEyePos.z;

    if (full) LightMapForce = 1;
    // Must follow the choice of PerPixelShading above, which decides whether the plain light byte
    // is forced to full.
    ComputeLightLevels();
    if (!full) LightMapStep();
}

void TLandscape::ComputeLightLevels() {
    float landAmbient, landDiffuse, shadowAmbient, shadowDiffuse;
    MaterialLight(LandLightMat, 1.0f, &landAmbient, &landDiffuse);
    MaterialLight(CloudShadowsMat, 0.0f, &shadowAmbient, &shadowDiffuse);
    LandAmbient = SunState.sunAmbient * landAmbient;
    LandDirect = SunState.sunDiffuse * landDiffuse;
    if (MapTemperature < 0 && !LandTLMode) {
        // Snow scatters: 40 % of the direct light becomes ambient.
        const float e = 0.4f * LandDirect;
        // What ambient gains, direct loses, so a slope facing the sun squarely keeps its
        // brightness and only the shaded ones get lighter.
        LandAmbient += e;
        LandDirect -= e;
    }
    // Divided by 255 once here so that the per-point code can multiply raw bytes directly.
    LandDirect255 = LandDirect / 255.0f;
    LandLightDiffuse255 = landDiffuse / 255.0f;
    CloudShadowDiffuse255 = shadowDiffuse / 255.0f;
    CloudShadowDiffuseRaw = shadowDiffuse;
    LandLightDir = SunState.sunLightRaw;

    const float z = SunState.toSun.z;
    // Light on level ground: its normal is straight up, so the sun's share is just toSun.z. A sun
    // below the horizon leaves ambient alone instead of subtracting.
    LandLightLevel = std::clamp(z > 0.0f ? LandAmbient + z * LandDirect : LandAmbient, 0.0f, 1.0f);
    LandLightLevelHalf = std::clamp(0.5f * LandDirect + LandAmbient, 0.0f, 1.0f);
    LandDraw.LandLightByte = ColorToByte(LandLightLevel);
    LandDraw.LandLightFloat = LandLightLevel;
    if (PerPixelShading && !LandTLMode) {
        // The light map carries the light.
        LandDraw.LandLightByte = 255;
        LandDraw.LandLightFloat = 1.0f;
    }
}

void TLandscape::SelectLevel(int L) {
    TLevelSelection& s = Sel;
    // The parity bit picks this frame's words and fog; the other set still holds last frame's,
    // which LevelVertexFog reads for reuse. Level 0 has no finer level, so its finerWords is null
    // and must be checked before use.
    const int parity = static_cast<int>(FrameParity & 1u);
    s.level = L;
    s.next = L + 1;
    s.finerDrawn = FirstDrawnLevel < L ? 1 : 0;
    s.verts = LevelVerts[L];
    s.words = LevelWords[parity][L];
    s.fog = LevelFog[parity][L];
    s.lastWords = LevelWords[parity ^ 1][L];
    s.lastFog = LevelFog[parity ^ 1][L];
    s.finerWords = L > 0 ? LevelWords[parity][L - 1] : nullptr;
    s.originColumn = LevelOriginColumn[L];
    s.originRow = LevelOriginRow[L];
}

void TLandscape::HGridTCL_Add(int first) {
    THGridTCL& list = HGridTCL;
    // Cleared before the size check, so a refused build leaves an empty list and not last frame's
    // points.
    list.count = 0;
    list.clipCode = 0;
    list.offset.SetXYZ(0.0f, 0.0f, 0.0f);
    const int n = kLevelSide, m = kLevelSide;
    if (n * m * 3 >= 16385) {
        ErrWarning("HGridTCL_Add() Internal buffer overflow");
        return;
    }
    first = std::clamp(first, 0, 3);

    // The grid records relative to the camera's virtual origin: origin,
    // cell sizes (rows run south), heights.
    static float records[4][kLevelCells + 6];
    // Only levels from first on are refreshed; the static records of finer levels keep old values,
    // and the clipper is told to start at first.
    for (int L = first; L <= 3; ++L) {
        const Vec3f& origin = LevelVerts[L][0];
        float* record = records[L];
        record[0] = origin.x - Camera.virtOrigin.x;
        record[1] = origin.y - Camera.virtOrigin.y;
        record[2] = origin.z;
        record[3] = static_cast<float>(1 << L) * PixelSize;
        record[4] = -static_cast<float>(1 << L) * PixelSize;
        record[5] = 0.0f;
        for (int k = 0; k < kLevelCells; ++k) record[6 + k] = LevelVerts[L][k].z;
    }

    Matrix4f projection;
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection.m);
    Matrix4f combined;
    Matrix4f::MulTo(projection, Camera.virtView, combined);

    // The words of all levels are addressed as one run from level 0, with level L starting at L *
    // kLevelCells. The levels must therefore stay contiguous in memory within one parity.
    int32_t* words = LevelWords[FrameParity & 1u][0];
    int count = 0;
    FrustumClip::ClipGridMarkLODSN(&records[0][0], words, n, m, list.verts, &count, &LevelExtra[0][0],
                                   kLevelExtraCapacity, LevelExtraCount, first, 3);
    list.count = count;
    // The clipper marks points it did not emit with 0xFFFF: keep the words'
    // index field to its 13 bits with such points out of range.
    for (int L = first; L <= 3; ++L) {
        for (int k = 0; k < kLevelCells; ++k) {
            uint32_t w = static_cast<uint32_t>(words[L * kLevelCells + k]);
            const uint32_t index = w & 0xFFFFu;
            // Only the low 16 bits change; the upper ones, with the sign bit that marks a cell as
            // not drawn, are kept.
            w = (w & ~0xFFFFu) | (index == 0xFFFFu ? kVertexIndexMask : index);
            words[L * kLevelCells + k] = static_cast<int32_t>(w);
        }
    }

    static int32_t codes[THGridTCL::kCapacity];
    // Clip codes come first because the combined matrix already contains the view transform. The
    // next step overwrites the points in place with view-space ones, for which this matrix would
    // be wrong.
    ComputeClipCodes(list.verts, codes, count, &combined);
    // A bit left clear in the combined code means that no point of the list has it set.
    for (int i = 0; i < count; ++i) list.clipCode |= codes[i];
    TransformPoints(Camera.virtView, list.verts, list.verts, count);
    Camera.virtView.TransformVector(Vec3f{0.0f, 0.0f, 1.0f}, list.up);
}

int TLandscape::VertexLight(int c, int r) {
    TLevelSelection& s = Sel;
    int32_t& word = s.Word(c, r);
    // Zero in the light field means not computed yet, so each point is worked out once however
    // many cells share it. Sel must already name the point's level.
    const int cached = (static_cast<uint32_t>(word) & kVertexLightMask) >> kVertexLightShift;
    if (cached != 0) return cached;

    const int L = s.level;
    int byte;
    if (PerPixelShading) {
        // The light map's byte at the point, doubled.
        const TLandLightMap& lm = LightMap;
        // The point's offset in pixels from the light map's centre. The map has two texels per
        // pixel, with the centre at texel 256: X = 0 reads 256 and X = -128 reads 0. Points
        // outside are clamped to the border texels.
        const int X = (c << L) + s.originColumn - lm.LightMapX;
        const int Y = (r << L) + s.originRow - lm.LightMapY;
        const int tx = std::clamp(2 * X + 256, 0, TLandLightMap::kSide - 1);
        const int ty = std::clamp(2 * Y + 256, 0, TLandLightMap::kSide - 1);
        byte = std::min(2 * lm.map[ty * TLandLightMap::kSide + tx], 255);
    } else {
        // The slope from the neighbours; at the grid's edge the missing
        // neighbour is the terrain at the point mirrored through this one.
        const int B = 1 << L;
        // The point's place in map pixels, needed only where a neighbour lies off the grid. Places
        // outside the map count as height 0.
        const int p = s.originColumn + (c << L), q = s.originRow + (r << L);
        auto terrain = [this](int x, int y) {
            return x >= 0 && y >= 0 && x < SizeXpix() && y < SizeYpix() ? HeightAtPixel(x, y) : 0.0f;
        };
        auto height = [&](int cc, int rr, int x, int y) {
            return cc >= 0 && cc < kLevelSide && rr >= 0 && rr < kLevelSide ? s.Vert(cc, rr).z : terrain(x, y);
        };
        // Height differences east minus west and south minus north, each across two cell widths. A
        // rise to the east makes ge positive and tilts the normal west; a rise to the south tilts
        // it north, which is +y, so gs keeps its sign in N.
        const float ge = height(c + 1, r, p + B, q) - height(c - 1, r, p - B, q);
        const float gs = height(c, r + 1, p, q + B) - height(c, r - 1, p, q - B);
        float value;
        // Nearly level points take the precomputed level-ground light and skip the normalising.
        if (std::fabs(ge) + std::fabs(gs) < 4.0f) {
            value = LandLightLevel;
        } else {
            const float D = 2.0f * static_cast<float>(B) * PixelSize;
            Vec3f N{-ge, gs, D};
            if (N.LengthSq() > 0.001f * 0.001f) N.Normalize();
            const float sun = N.Dot(SunState.toSun);
            value = sun > 0.0f ? LandAmbient + sun * LandDirect : LandAmbient;
        }
        if (ShadingLevel > 1) {
            // The low byte is the shadow, the next byte the added cloud light. With a shadow
            // diffuse of 0.5, a shadow byte of 255 halves the value. The shadow is applied first,
            // so it does not darken the added light.
            const int w = LandClouds.lightAndCloudShadowAt(s.Vert(c, r));
            value *= 1.0f - static_cast<float>(w & 0xFF) * CloudShadowDiffuse255;
            value += static_cast<float>((w >> 8) & 0xFF) * LandLightDiffuse255;
        }
        byte = ColorToByte(value);
    }
    // Black is stored as 1, because 0 would read as not computed and the point would be worked out
    // again for each cell.
    if (byte < 1) byte = 1;
    word = static_cast<int32_t>((static_cast<uint32_t>(word) & ~kVertexLightMask) |
                                (static_cast<uint32_t>(byte) << kVertexLightShift));
    return byte;
}

void TLandscape::LevelVertexLights(int L) {
    // The finer level's points that this level's crack cells use.
    if (L > 0) {
        // Light is cached in the words of the level the point belongs to, so the finer level is
        // selected for these points and this level again afterwards.
        SelectLevel(L - 1);
        for (int i = 0; i < LevelExtraCount[L]; ++i) {
            const int packed = LevelExtra[L][i];
            // The column is in the low 16 bits and the row in the high 16; pairs outside the grid
            // are dropped.
            const int c = packed & 0xFFFF, r = (packed >> 16) & 0xFFFF;
            if (c < kLevelSide && r < kLevelSide) VertexLight(c, r);
        }
    }
    SelectLevel(L);
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            // A negative word marks a cell that is not drawn. Its corners are lit only if a drawn
            // neighbour shares them.
            if (Sel.Word(c, r) < 0) continue;
            VertexLight(c, r);
            VertexLight(c + 1, r);
            VertexLight(c, r + 1);
            VertexLight(c + 1, r + 1);
        }
    }
}

void TLandscape::LevelVertexFog(int L) {
    constexpr uint32_t kNotComputed = 0xFFFFFFFFu;
    // Alpha goes in the top byte with zeros below, so a computed word can never equal the
    // kNotComputed marker.
    auto fogWord = [this](const Vec3f& p) { return static_cast<uint32_t>(ColorToByte(FogAlpha(p))) << 24; };
    SelectLevel(L);
    TLevelSelection& s = Sel;
    auto at = [](int c, int r) { return r * kLevelSide + c; };
    // All corners of drawn cells are marked before any is filled; marking and filling in one loop
    // would wipe corners already done for the previous cell.
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            if (s.Word(c, r) < 0) continue;
            s.fog[at(c, r)] = s.fog[at(c + 1, r)] = s.fog[at(c, r + 1)] = s.fog[at(c + 1, r + 1)] = kNotComputed;
        }
    }
    if (L > 0) {
        const int parity = static_cast<int>(FrameParity & 1u);
        uint32_t* finerFog = LevelFog[parity][L - 1];
        for (int i = 0; i < LevelExtraCount[L]; ++i) {
            const int packed = LevelExtra[L][i];
            const int c = packed & 0xFFFF, r = (packed >> 16) & 0xFFFF;
            // Filled only where the marker stands, so values the finer level already has are kept.
            if (c >= kLevelSide || r >= kLevelSide || finerFog[at(c, r)] != kNotComputed) continue;
            finerFog[at(c, r)] = fogWord(LevelVerts[L - 1][at(c, r)]);
        }
    }
    for (int r = 0; r <= kLevelLastCell; ++r) {
        for (int c = 0; c <= kLevelLastCell; ++c) {
            if (s.Word(c, r) < 0) continue;
            const int corners[4] = {at(c, r), at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)};
            // A cell that was drawn last frame as well takes over its old alphas by grid index,
            // without any fog computation. Newly drawn cells compute just those corners still
            // marked, so a corner shared with an earlier cell is not done twice.
            if (FogReuseNear && s.lastWords[at(c, r)] >= 0) {
                for (int k : corners) s.fog[k] = s.lastFog[k] & 0xFF000000u;
            } else {
                for (int k : corners) {
                    if (s.fog[k] == kNotComputed) s.fog[k] = fogWord(s.verts[k]);
                }
            }
        }
    }
}
