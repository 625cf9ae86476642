/*
 * Sets up the one landscape object: the table from height codes to metres, the view distances and
 * the fog layers. The constructor fills the height table before it calls SetViewParams, because
 * the fog's middle height is worked out from HeightMin and HeightMax. Unloading changes only the
 * map name and the two load flags, so the queries still find the old layers in memory.
 */
#include "land/map/Landscape.h"

#include "land/LandState.h"

#include <algorithm>

int32_t LandTLMode = 0;
int32_t WaterAtiShaders = 0;
int32_t WaterFragPrograms = 0;
int32_t WaterFragProgramsCopy = 0;
int32_t GpuLevel = 0;
int32_t LastHeightLevel = -1;
FogLayers FogLayerTable = {};

TLandscape Landscape;

// Each segment starts where the one before it ends and is twice as steep, so low ground has the
// finest steps: 95 gives 126 m, 96 gives 128 m and 97 gives 132 m.
int TLandscape::HeightCode(int v) {
    if (v < 64) return v;
    if (v < 96) return 2 * v - 64;
    if (v < 128) return 4 * v - 256;
    if (v < 160) return 8 * v - 768;
    if (v < 192) return 16 * (v - 128);
    if (v < 224) return 32 * (v - 160);
    return 64 * (v - 192);
}

TLandscape::TLandscape() {
    for (int v = 0; v < 256; ++v) {
        HeightTableInt[v] = HeightCode(v);
        HeightTable[v] = static_cast<float>(HeightTableInt[v]);
        TexRamp[v] = static_cast<float>(v) / 256.0f;
    }
    HeightMin = HeightTable[0];
    HeightMax = HeightTable[255];
    for (int i = 0; i < 8; ++i) WoodPhase[i] = 0.015625f + 0.12109375f * static_cast<float>(i);
    for (int L = 0; L < 4; ++L) LevelInvCellSize[L] = 1.0f / (static_cast<float>(1 << L) * PixelSize);
    SetViewParams(100000.0f, 0.0f);
    for (auto& record : GridRecords) {
        // Angle 0: sine 0, cosine 1, not cached.
        record[0] = record[1] = record[3] = 0.0f;
        record[2] = 1.0f;
    }
}

uint8_t TLandscape::TypeAtPixel(int i, int j, int noClamp) const {
    if (!noClamp) {
        // Without a map the size is 0; the max keeps the upper bound at 0, since std::clamp needs
        // bounds in order.
        i = std::clamp(i, 0, std::max(SizeXpix() - 1, 0));
        j = std::clamp(j, 0, std::max(SizeYpix() - 1, 0));
    }
    return TypeMap.Inside(i, j) ? *TypeMap.At(i, j) : 0;
}

void TLandscape::SetViewParams(float visibility, float density) {
    const float P = PixelSize;
    ViewNear = 2.0f * P;
    ViewFar = std::clamp(visibility, 2.0f * P, 105.0f * P);
    if (ViewNear > ViewFar) std::swap(ViewNear, ViewFar);
    ViewFarFog = LandTLMode ? 30000.0f : 8.0f * P + 21000.0f;

    FogLayers& f = FogLayerTable;
    f.h[0] = 0.0f;
    f.h[1] = std::clamp(HeightMin + 0.3f * (HeightMax - HeightMin) + 50.0f, 50.0f, 300.0f);
    f.h[2] = 4000.0f;
    f.d[2] = 0.0f;
    f.d[1] = 1.0f / std::clamp(visibility, 2.0f * P, 30000.0f);
    // Visibility 2000 m makes d[1] 0.0005; density 0.5 then puts d[0] halfway to 0.0025, at
    // 0.0015.
    f.d[0] = std::max(f.d[1] + std::clamp(density, 0.0f, 1.0f) * (0.0025f - f.d[1]), f.d[1]);
    for (int k = 0; k < 2; ++k) {
        f.slope[k] = (f.d[k] - f.d[k + 1]) / (f.h[k] - f.h[k + 1]);
        f.offset[k] = f.d[k] - f.slope[k] * f.h[k];
    }
}

void TLandscape::UnloadMap() {
    MapName[0] = '\x01';
    MapName[1] = '\0';
    LandLoaded = 0;
    LandRebuildPending = 1;
}

float LandHeightMax() { return Landscape.HeightMax; }
float LandHeightMin() { return Landscape.HeightMin; }
