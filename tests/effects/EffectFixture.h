// The effects suites' fixture: the texture suites' fixture (off-screen
// context, render start-up done, a data root of the test's own), plus the
// clocks and the frame counter at known values, the camera at a known place
// looking along +x (the 64 x 48 buffer, 90 degrees, near 1, far 10000),
// the pending set-up reset, the frame's statistics zeroed, the run time's
// generator seeded with 7, and a sun overhead bright enough that lit
// sprites keep their colours.
#pragma once

#include "effects/Effect3D.h"
#include "texture/materials/Material.h"

#include "TextureFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxtest {

// "<name>" as a ".mat" file over a 2 x 2 white texture "<name>.tga" in the
// folder, with lines added to its [General] and to its blending [Layer0].
void PutMaterialFiles(const testhost::TempDir& dir, const std::string& name, const std::string& general = "",
                      const std::string& layer = "");

class EffectTest : public fixtures::TextureTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The camera at (x, y, z) with the given azimuth and tangage (degrees).
    static void PlaceCamera(double x, double y, double z, float azimuth = 0.0f, float tangage = 0.0f);
    // Advances the game clock and the frame's real time by ms and starts a
    // new frame.
    static void NextFrame(int64_t ms);
    // A material made in code: one layer without a texture, seen from 0 to
    // 'far'; held until the end of the test.
    TMaterial* PlainMaterial(uint32_t flags = 0, float far = 100000.0f);
    // "<name>" as a ".mat" file over a 2 x 2 white texture "<name>.tga".
    void PutMaterial(const std::string& name, const std::string& general = "", const std::string& layer = "") const {
        PutMaterialFiles(dir, name, general, layer);
    }
    // An effect object held until the end of the test (its creator's link).
    template <class T>
    T* Hold(T* object) {
        if (object) effects.push_back(object);
        return object;
    }

    std::vector<GObj*> effects;
};

}  // namespace fxtest
