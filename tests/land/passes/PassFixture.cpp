/*
 * Brings the global landscape, light map, draw state and camera to fixed values before each pass
 * test and clears them afterwards. SetUp first lets the base fixture start, then loads the
 * extensions, resets the landscape and sets the flags, sliders, sun and camera. A test fills its
 * map layers and places the eye before it asks for grids, since these are built from both.
 */
#include "PassFixture.h"

#include "land/LandState.h"
#include "land/light/LandClouds.h"
#include "land/light/LightMap.h"
#include "land/map/LandTexMan.h"
#include "land/map/MapFileNames.h"
#include "land/passes/CellEmitters.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

#include "GLRecorder.h"
#include "LandLayers.h"

namespace landtest {

void PassTest::SetUp() {
    TextureTest::SetUp();
    // Texture units, their coordinates and secondary colours recorded too.
    GLRecorder::InstallExtensionRecorders();
    // Loading follows the installation of the recorders, so that the entry points it picks up are
    // the recording ones.
    GLExtensions.Load();
    ResetLandscape();
    LightMap.Reset();
    LandDraw = LandDrawState{};
    LandClouds = CloudLayerServices;
    LandGridForce = 1;
    LightMapForce = 0;
    land.GridFirstLevel = -1;
    land.FrameParity = 0;
    land.RingFadePending = 1;
    MapTemperature = 15;
    for (int L = 0; L < 4; ++L) {
        for (int v = 0; v < 256; ++v) {
            // Types 24 to 27 become the level's own wood type, so 25 turns into 26 on level 2; 17
            // stays 17.
            land.TypeRemap[L][v] = static_cast<uint8_t>(((v >> 2) & 7) == 6 ? 24 + L : v & 31);
        }
    }
    SetSlider(RenderManager.sliderFogHaze, 4);
    SetSlider(RenderManager.sliderForest, 2);
    SetSlider(RenderManager.sliderLandShading, 1);
    SetSlider(RenderManager.sliderLandDetails, 0);
    SetSlider(RenderManager.sliderLandGeom, 2);
    SetSlider(RenderManager.sliderWater, 1);
    RenderManager.depthBits = 24;
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    PlaceCamera(3200.0f, 3200.0f, 500.0f, 0.0f, -45.0f);
}

void PassTest::TearDown() {
    // Materials and textures go while the base fixture is still up.
    land.LandLightMat.Reset();
    land.CloudShadowsMat.Reset();
    LandTexMan.Release();
    land.TexLightMap = 0;
    LandClouds = CloudLayerServices;
    LandDraw = LandDrawState{};
    LightMap.Reset();
    LightMapForce = 0;
    LandGridForce = 1;
    ResetLandscape();
    TextureTest::TearDown();
}

void PassTest::PlaceCamera(float x, float y, float z, float azimuth, float tangage) {
    Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    Camera.SetFOV(90.0f, 1.0f, 30000.0f);
    const double position[3] = {x, y, z};
    Camera.SetCameraPos(position, azimuth, tangage, 0.0f);
}

void PassTest::GridsWithEveryCellDrawn() {
    // Without the force, an eye still in the same square would keep the old grids.
    LandGridForce = 1;
    land.BuildLevelGrids();
    for (int L = 0; L < 4; ++L) {
        // A bare index carries no flag bits, so the cell counts as drawn.
        for (int k = 0; k < kLevelCells; ++k) land.LevelWords[0][L][k] = k;
    }
    HGridTCL.count = kLevelCells;
}

void PassTest::SetLightMaterials(float ambient, float diffuse, float shadowDiffuse) {
    auto* light = new TMaterial;
    light->ambient = ambient;
    light->diffuse = diffuse;
    land.LandLightMat.Assign(light);
    light->Release();
    auto* shadows = new TMaterial;
    shadows->diffuse = shadowDiffuse;
    land.CloudShadowsMat.Assign(shadows);
    shadows->Release();
}

}  // namespace landtest
