// The classic path's tree drawing through the call recorder: the cells'
// 4 km reach, the static-actor pixels left bare, the trunks near the eye
// only and the winter's grey crowns.
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "land/trees/AutoObjects.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "passes/PassFixture.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>

namespace {

// Draws a one-tree forest through the classic path and judges it by the recorded GL calls. SetUp
// leaves a single tree in the ring, EyeAt sets the viewing distance, and Fans renders once,
// returning the number of triangle fans and keeping the call texts for closer checks. EyeAt has to
// come before Fans, which draws from the eye position then in force.
class ClassicTrees : public landtest::PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        landtest::SetFlatMap(64, 64, 0);
        landtest::SetTypes(64, 64, std::vector<uint8_t>(64 * 64, 4));
        AutoPatterns.builtFor = -1;
        CrtSrand(1);
        InitAutoObjectPatterns(land);
        PlaceCamera(3200.0f, 3200.0f, 50.0f, 0.0f, 0.0f);
        land.LandEyePos.SetXYZ(3200.0f, 3200.0f, 50.0f);
        GridsWithEveryCellDrawn();
        land.SelectLevel(0);
        // One normal tree of kind 5 in cell (10, 10), the cells else empty.
        for (AutoObjectCell& cell : AutoObjectCells) cell = AutoObjectCell{0, 0, 0, 0};
        // Emptying the list first puts the tree at index 0, where the cell's entry looks for it.
        AutoObjects.ResetCount();
        *AutoObjects.AddOne() = TAutoObject{32 * 64 + 32, 5, 4};
        AutoObjectCells[10 * kAutoRingSide + 10] = AutoObjectCell{0, 1, 0, 0};
        const Vec3f& a = land.Sel.Vert(10, 11);
        const Vec3f& b = land.Sel.Vert(11, 11);
        south = Vec3f{0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z)};
    }
    void TearDown() override {
        AutoObjects.ResetCount();
        AutoPatterns.builtFor = -1;
        land.ActorCellBits.Reset(0);
        land.ActorCellBitsW = land.ActorCellBitsH = 0;
        // WinterCrownsAreGrey lowers this global, so it goes back to a mild value for later cases.
        MapTemperature = 15;
        PassTest::TearDown();
    }
    // The eye 'distance' metres east of the cell's southern midpoint.
    void EyeAt(float distance) { land.LandEyePos.SetXYZ(south.x + distance, south.y, south.z); }
    int Fans() {
        GLRecorder recorder;
        Camera.ActivateWCM(1, nullptr, nullptr);
        land.RenderAutoObjects(0);
        Camera.DeactivateWCM();
        texts = recorder.Texts();
        return recorder.Count("Begin(0x6)");
    }
    Vec3f south{0.0f, 0.0f, 0.0f};
    std::vector<std::string> texts;
};

TEST_F(ClassicTrees, CellsWithinFourKilometres) {
    EyeAt(3999.0f);
    EXPECT_EQ(Fans(), 1) << "one crown leaf far away, no trunk";
    EyeAt(4001.0f);
    EXPECT_EQ(Fans(), 0);
    EyeAt(800.0f);
    // Leaves 0, 4, ... 40 of the 42 make 11 fans, and the trunk adds one.
    EXPECT_EQ(Fans(), 1 + 11) << "the trunk and every 4th of the crown's 42 leaves";
    land.RenderAutoObjects(1);
}

TEST_F(ClassicTrees, StaticActorPixelsStayBare) {
    EyeAt(300.0f);
    // Shows that the tree is drawn from here, so the later 0 comes from the actor bit.
    ASSERT_GT(Fans(), 0);
    land.ActorCellBitsW = 64;
    land.ActorCellBitsH = 64;
    land.ActorCellBits.Reset(8 * 64);
    land.ActorCellBits.count = 8 * 64;
    for (int i = 0; i < land.ActorCellBits.count; ++i) land.ActorCellBits[i] = 0;
    const int px = land.Sel.originColumn + 10, py = land.Sel.originRow + 10;
    // One bit per map pixel, 8 bytes per row, lowest bit first: px 26 is byte 3 of its row, mask
    // 0x04.
    land.ActorCellBits[py * 8 + px / 8] = static_cast<uint8_t>(1u << (px & 7));
    EXPECT_EQ(Fans(), 0);
}

TEST_F(ClassicTrees, WinterCrownsAreGrey) {
    EyeAt(300.0f);
    auto tinted = [this] {
        int n = 0;
        for (const std::string& t : texts) {
            if (t.rfind("Color4f(", 0) != 0) continue;
            std::istringstream in(t.substr(8));
            // The classic locale reads a point as the decimal sign and leaves the commas as
            // separators.
            in.imbue(std::locale::classic());
            float r = 0, g = 0, b = 0;
            char comma = 0;
            in >> r >> comma >> g >> comma >> b;
            // Exact comparison works because equal channels are recorded as equal text; alpha is
            // not read.
            if (r != g || g != b) ++n;
        }
        return n;
    };
    Fans();
    EXPECT_GT(tinted(), 0);
    MapTemperature = -5;
    Fans();
    EXPECT_EQ(tinted(), 0);
}

}  // namespace
