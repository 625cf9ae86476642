// The cloud suites' fixture: the effects fixture with the cloud layer's
// static state and the landscape put back before and after every test, a
// small "effects/clouds/cloudata.txt" and the two materials beside it.
//
// The data file: [Field5.clo] places cloud 0 (shape 0, [Clou09.clo]) at
// (2000, 2000, 0) of the cell and cloud 1 (shape 1, [Clou10.clo], turned by
// ca 0, sa 1) at (3000, 1500, 20). Shape 0: four balls of radius 20 at its
// centre and one of radius 10 at (10, 0, 0); shape 1: one ball of radius 8
// at (0, 5, 0); the other sections one ball each.
#pragma once

#include "effects/clouds/Clouds1.h"

#include "EffectFixture.h"

#include <string>

namespace fxtest {

extern const char* const kCloudData;

class CloudTest : public EffectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data file (kCloudData unless given) and "Cloud.mat" (a sprite-light
    // sorting material) and, unless told not to, "CloBoard.mat" (sorting, its
    // texture modulated by the vertex colours).
    void PutCloudFiles(const std::string& data = kCloudData, bool board = true) const;
    // A loaded layer of the type at height 1000, held until the end.
    Clouds1* LoadLayer(int type);
    // The Sky and LandShading render options.
    static void SetOptions(int sky, int landShading);
};

}  // namespace fxtest
