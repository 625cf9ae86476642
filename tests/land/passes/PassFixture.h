// The fixture of the classic passes' suites: the host's off-screen context
// with the render start-up done, the landscape as constructed with layers a
// case fills (LandLayers.h), the draw state and light map as at load, the
// render-quality settings at known states, a camera over the map, and the
// [LIGHT] materials made in code.
#pragma once

#include "foundation/config/GenericSlider.h"
#include "land/map/Landscape.h"

#include "TextureFixtures.h"

#include <gtest/gtest.h>

namespace landtest {

class PassTest : public fixtures::TextureTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The camera at (x, y, z) looking along azimuth with tangage (degrees;
    // negative looks down), a 90 degree field of view over the context.
    static void PlaceCamera(float x, float y, float z, float azimuth, float tangage);
    // LandLightMat with its ambient and diffuse, CloudShadowsMat with its
    // diffuse.
    void SetLightMaterials(float ambient, float diffuse, float shadowDiffuse);
    static void SetSlider(TSliderStates* slider, int state) { slider->current = state; }
    // The grids rebuilt around the eye as they stand, then every cell of every
    // level drawn with its points listed in order (the clipper's work done
    // by hand, frame parity 0).
    void GridsWithEveryCellDrawn();

    TLandscape& land = Landscape;
};

}  // namespace landtest
