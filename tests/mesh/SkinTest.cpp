// The level of detail a skin shows at a camera distance.
#include "mesh/Skin.h"

#include "render/camera/Camera.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Levels at these distances, each switching at its own distance.
void SetLods(Skin& skin, std::initializer_list<float> distances) {
    skin.lods.SetSize(static_cast<int>(distances.size()));
    int i = 0;
    for (float d : distances) {
        // Both distances are set alike, so a test's list is the only thing that decides where one
        // level gives way to the next.
        skin.lods[i].distance = skin.lods[i].switchDistance = d;
        ++i;
    }
}

class SkinLods : public ::testing::Test {
protected:
    void SetUp() override {
        // Camera is global, so the whole of it is saved here and put back in TearDown; otherwise
        // the scale and offset would leak into other tests.
        saved = Camera;
        Camera.uniformScale = 2.0f;
        Camera.uniformOffset = 10.0f;
        SetLods(*skin, {100.0f, 200.0f, 400.0f});
    }
    void TearDown() override {
        Camera = saved;
        skin->Release();
    }
    TCamera saved;
    Skin* skin = new Skin;
};

TEST_F(SkinLods, TheFirstLevelWhoseSwitchDistanceLiesBeyond) {
    // u = 2 d + 10 against the switch distances 100, 200 and 400.
    struct Case {
        double d;
        // At 44.9 the uniform distance is 99.8, still below 100, so level 0; at 45 it is exactly
        // 100 and level 1 takes over. At 195 it reaches 400, the last switch distance, and no
        // level is left.
        int lod;
    } cases[] = {{0, 0}, {44.9, 0}, {45, 1}, {94.9, 1}, {95, 2}, {194.999, 2}, {195, -1}, {1e9, -1}, {-100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(skin->LodIndexAt(c.d), c.lod) << c.d;
        const SkinLod* lod = skin->LodAt(c.d);
        if (c.lod < 0) {
            EXPECT_EQ(lod, nullptr) << c.d;
        } else {
            EXPECT_EQ(lod, &skin->lods[c.lod]) << c.d;
        }
    }
}

TEST_F(SkinLods, TheUniformDistanceIsRoundedToFloatFirst) {
    Camera.uniformScale = 1.0f;
    Camera.uniformOffset = 0.0f;
    // Floats just below 400 lie about 0.00003 apart, so this double rounds up to 400.
    EXPECT_EQ(skin->LodIndexAt(399.99999999), -1);  // 400 as a float
    EXPECT_EQ(skin->LodIndexAt(399.99), 2);
    SetLods(*skin, {100.0f});
    EXPECT_EQ(skin->LodIndexAt(99), 0);
    EXPECT_EQ(skin->LodIndexAt(100), -1);
    skin->lods.Clear();
    EXPECT_EQ(skin->LodIndexAt(0), -1);
}

}  // namespace
