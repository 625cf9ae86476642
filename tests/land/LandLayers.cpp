#include "LandLayers.h"

#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"

#include <algorithm>
#include <cstring>

namespace landtest {

namespace {

template <class Map, class T>
void Fill(Map& map, int w, int h, const std::vector<T>& values) {
    ASSERT_EQ(values.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
    map.Create(w, h);
    std::copy(values.begin(), values.end(), map.data);
}

}  // namespace

void ResetLandscape() {
    CurEnv = nullptr;
    TLandscape& land = Landscape;
    land.HeightMap.Free();
    land.TypeMap.Free();
    land.WaterMask.Free();
    land.TileId.Free();
    land.TileTex.Free();
    // The maps a load makes besides: a case's block must not see the last map's noise.
    land.RoadMask.Free();
    land.RoadTreeMask.Free();
    land.HeightNoise.Free();
    land.ForestNoiseMap.Free();
    std::memset(land.WoodMiniMaskRows, 0, sizeof land.WoodMiniMaskRows);
    land.QueryCellX = land.QueryCellY = land.QueryInside = 0;
    land.QueryPlaneHeight = 0.0f;
    land.HeightMin = land.HeightTable[0];
    land.HeightMax = land.HeightTable[255];
    std::memset(land.LevelVerts, 0, sizeof land.LevelVerts);
    land.FirstDrawnLevel = 0;
    land.LandEyePos.SetXYZ(0.0f, 0.0f, 0.0f);
    land.Light.FogMap.FogPixels.Free();
    land.Light.Direction.SetXYZ(0.0f, 0.0f, 1.0f);
    land.Light.SunDir.SetXYZ(0.0f, 0.0f, 1.0f);
    land.Light.MoonDir.SetXYZ(0.0f, 0.0f, 1.0f);
    land.Light.HorizonColor.SetXYZ(0.0f, 0.0f, 0.0f);
    land.Light.ZenithColor.SetXYZ(0.0f, 0.0f, 0.0f);
    land.Light.LowColor.SetXYZ(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i) land.Light.ColorTriples[i] = TLandLight::kBaseColorTriples[i];
    land.Light.LastAltitude = 0.0f;
    land.Light.Brightness = 0.0f;
    land.Light.HorizonBias = 0.0f;
    land.Light.PacificWater = 0;
    land.Light.Astronomic[3] = 12.0f;
    land.Light.Astronomic[4] = 0.5f;
    land.Light.Haze = 0.0f;
    land.Light.SkyTexturesChanged = 0;
    land.Light.SkyTimeSet = 0;
    land.Light.LastSkyTime = 0.0f;
    for (float& c : land.Light.AverageFogColor) c = 0.5f;
    FogColorMap& sky = land.Light.FogMap;
    sky.FacePixels.Free();
    sky.Size = 256;
    sky.Face = sky.Row = 0;
    sky.Force = sky.Recompute = 0;
    for (int i = 0; i < 7; ++i) sky.FrontTex[i] = sky.BackTex[i] = 0;
    sky.FrontCurrent = sky.BackCurrent = 0;
    CubeState = 1;
    land.ShadingLevel = 0;
    land.PerPixelShading = land.PerPixelShadingCopy = 0;
    land.DetailPasses = land.WaterNoisePasses = 0;
    land.ForestLevel = 0;
    land.GeomLevel = 0;
    land.LandLightLevel = land.LandLightLevelHalf = 1.0f;
    LandLoaded = 0;
    LandRebuildPending = 0;
    LandTLMode = 0;
    WaterAtiShaders = 0;
    WaterFragPrograms = 0;
    LastHeightLevel = -1;
    RenderManager.fogEnabled = 0;
    land.SetViewParams(100000.0f, 0.0f);
    NextFrame();
}

void SetHeightCodes(int w, int h, const std::vector<uint8_t>& codes) { Fill(Landscape.HeightMap, w, h, codes); }

void SetFlatMap(int w, int h, uint8_t code) {
    SetHeightCodes(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h), code));
}

void SetTypes(int w, int h, const std::vector<uint8_t>& types) { Fill(Landscape.TypeMap, w, h, types); }

void SetTiles(int w, int h, const std::vector<int32_t>& ids) { Fill(Landscape.TileId, w, h, ids); }

void SetWaterMask(int w, int h, const std::vector<uint8_t>& texels) { Fill(Landscape.WaterMask, w, h, texels); }

void NextFrame() { RenderManager.frameCounter++; }

bool ScreenAt(const Vec3f& world, int width, int height, float* x, float* y) {
    Vec3f relative{world.x - Camera.virtOrigin.x, world.y - Camera.virtOrigin.y, world.z};
    Vec3f eye;
    Camera.virtView.TransformPoint(relative, eye);
    Matrix4f projection;
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection.m);
    const float cx = projection[0] * eye.x + projection[4] * eye.y + projection[8] * eye.z + projection[12];
    const float cy = projection[1] * eye.x + projection[5] * eye.y + projection[9] * eye.z + projection[13];
    const float cw = projection[3] * eye.x + projection[7] * eye.y + projection[11] * eye.z + projection[15];
    if (cw <= 0.0f) return false;
    *x = (cx / cw + 1.0f) * 0.5f * static_cast<float>(width);
    *y = (cy / cw + 1.0f) * 0.5f * static_cast<float>(height);
    return true;
}

bool ScreenOf(const Vec3f& world, int width, int height, int* x, int* y) {
    float fx = 0.0f, fy = 0.0f;
    if (!ScreenAt(world, width, height, &fx, &fy)) return false;
    *x = static_cast<int>(fx);
    *y = static_cast<int>(fy);
    return *x >= 0 && *x < width && *y >= 0 && *y < height;
}

}  // namespace landtest
