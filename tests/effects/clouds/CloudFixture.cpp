/*
 * Puts the globals the cloud code works on into a known state around each test and writes the
 * small data set its layers load. SetUp resets after the base fixture is ready; TearDown empties
 * the render lists, lets the base fixture finish, then resets again.
 */
#include "CloudFixture.h"

#include "effects/CloudBalls.h"
#include "effects/CurrentClouds.h"
#include "land/LandState.h"
#include "render/manager/RenderManager.h"

#include "LandLayers.h"

namespace fxtest {

// Placements count in tens of units from the cell's centre: "100 -50 2" gives x 2000 + 1000, y
// 2000 - 500 and z 20.
const char* const kCloudData =
    "; test clouds\n"
    "[Field5.clo]\n"
    "0 0 0 1 0 0 0\n"
    "100 -50 2 0 1 0 0\n"
    "[Clou09.clo]\n"
    "0 0 0 20\n"
    "0 0 0 20\n"
    "0 0 0 20\n"
    "0 0 0 20\n"
    "10 0 0 10\n"
    "[Clou10.clo]\n"
    "0 5 0 8\n"
    "[Clou03.clo]\n0 0 0 5\n"
    "[Clou06.clo]\n0 0 0 5\n"
    "[Clou07.clo]\n0 0 0 5\n"
    "[Clou01.clo]\n0 0 0 5\n"
    "[Clou08.clo]\n0 0 0 5\n"
    "[Clou04.clo]\n0 0 0 5\n"
    "[Clou02.clo]\n0 0 0 5\n"
    "[Clou11.clo]\n0 0 0 5\n";

namespace {

void Reset() {
    CloudState = CloudStatics();
    CloudHeight = 1000.0f;
    CloudTypeAtLoad = 0;
    InCloudFogAlpha = 0.0f;
    InCloudFogRGB = 0;
    ClearCurrentClouds();
    PrecipitationRequest = 0;
    landtest::ResetLandscape();
}

}  // namespace

void CloudTest::SetUp() {
    EffectTest::SetUp();
    Reset();
    SetOptions(1, 0);
}

void CloudTest::TearDown() {
    TRenderManager& rm = RenderManager;
    rm.sprites.count = rm.sortedList.count = rm.sortedFaces.count = 0;
    EffectTest::TearDown();
    // Comes last because destroying a layer still changes CloudState.
    Reset();
}

void CloudTest::PutCloudFiles(const std::string& data, bool board) const {
    Put("effects/clouds/cloudata.txt", data);
    PutMaterial("effects/clouds/Cloud.mat", "tfShouldSort 1\ntfSpriteLight 1");
    if (board) PutMaterial("effects/clouds/CloBoard.mat", "tfShouldSort 1", "tfModulate 1");
}

Clouds1* CloudTest::LoadLayer(int type) {
    // Held before Load, so a load that raises does not leak the layer.
    auto* layer = Hold(new Clouds1(type, 1000.0f));
    layer->Load(Clouds1::kDataFile);
    return layer;
}

void CloudTest::SetOptions(int sky, int landShading) {
    RenderManager.sliderSky->current = sky;
    RenderManager.sliderLandShading->current = landShading;
}

}  // namespace fxtest
