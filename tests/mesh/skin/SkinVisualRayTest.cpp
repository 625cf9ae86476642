// Visual rays against a skin level's drawn faces (two squares one above the
// other, both facing up): the side flag, the three search modes, the
// material filter, a ray along a face's plane, and the hit's details
// (weights, point, normal, texture coordinates); the mean texture
// coordinates of a hook face and its code errors.
#include "mesh/Skin.h"

#include "mesh/skin/MaterialArray.h"
#include "mesh/skin/SkinVisualRay.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace {

// Group 0: the square at z 0 (faces 0 and 1); group 1: the one at z 1.
std::string TwoSquares() {
    Sections s;
    s.Set("[Common]", {"FramesType Single"})
        .Set("[LOD]", {"100"})
        .Set("[Materials]", {"plain"})
        .Set("[FaceGroups]", {"8 4", "0 0 4 0 2", "0 4 4 2 2"})
        .Set("[Vertices_Frame0]", {"0 0 0  0 0 1", "1 0 0  0 0 1", "1 1 0  0 0 1", "0 1 0  0 0 1", "0 0 1  0 0 1",
                                   "1 0 1  0 0 1", "1 1 1  0 0 1", "0 1 1  0 0 1"})
        .Set("[MaterialMapping]", {"0 0", "1 0", "1 1", "0 1", "0 0", "1 0", "1 1", "0 1"})
        .Set("[Faces]", {"0 1 2", "0 2 3", "0 1 2", "0 2 3"});  // within their group
    return s.Text();
}

int asked = 0;
int CountingFilter(TMaterial*) {
    ++asked;
    return 1;
}
int Refuse(TMaterial*) { return 0; }

class SkinVisualRay : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        Put("r/two.msh", TwoSquares());
        skin = GetAs<Skin>("r/two.msh");
        ASSERT_TRUE(skin);
    }
    void TearDown() override {
        skin.Reset();
        DataFolder::TearDown();
    }
    int Ray(int side, int mode, Vec3f o, Vec3f d, int (*filter)(TMaterial*) = &CountingFilter) {
        return skin->VisualRayHit(0, side, mode, o, d, 0.0f, 100.0f, none, filter, 0, 0, 0.0f);
    }

    GObjRef<Skin> skin;
    MaterialArray none;
};

TEST_F(SkinVisualRay, SidesAndModes) {
    const Vec3f o{0.25f, 0.75f, 5.0f}, down{0.0f, 0.0f, -1.0f};
    EXPECT_EQ(Ray(0, -1, o, down), 0) << "side 0 takes faces turned away from the ray's origin";
    EXPECT_EQ(Ray(1, -1, o, down), 1);
    EXPECT_FLOAT_EQ(VisualHit.t, 4.0f) << "the nearest: the upper square";
    EXPECT_EQ(VisualHit.group, 1);
    EXPECT_EQ(VisualHit.face, 1);
    EXPECT_FLOAT_EQ(VisualHit.point.z, 1.0f);
    EXPECT_EQ(Ray(1, 1, o, down), 1);
    EXPECT_FLOAT_EQ(VisualHit.t, 5.0f) << "the farthest";
    asked = 0;
    EXPECT_EQ(Ray(1, 0, o, down), 1);
    EXPECT_FLOAT_EQ(VisualHit.t, 5.0f) << "the first found ends the search, a nearer one after it or not";
    EXPECT_EQ(asked, 1) << "the same material in both groups: asked once";
    EXPECT_EQ(Ray(0, -1, Vec3f{0.25f, 0.75f, -5.0f}, Vec3f{0.0f, 0.0f, 1.0f}), 1) << "from below";
    EXPECT_FLOAT_EQ(VisualHit.t, 5.0f);
    // Along the squares' plane: neither side.
    for (int side : {0, 1}) EXPECT_EQ(Ray(side, -1, Vec3f{-1.0f, 0.5f, 0.0f}, Vec3f{1.0f, 0.0f, 0.0f}), 0) << side;
    EXPECT_EQ(Ray(1, -1, o, down, &Refuse), 0) << "filtered out";
    EXPECT_EQ(Ray(1, -1, Vec3f{2.0f, 2.0f, 5.0f}, down), 0) << "beside the squares";
}

TEST_F(SkinVisualRay, TheHitsDetails) {
    ASSERT_EQ(Ray(1, -1, Vec3f{0.75f, 0.25f, 5.0f}, Vec3f{0.0f, 0.0f, -1.0f}), 1);
    const VisualHitRec& info = GetRayHitVisualInfo();
    EXPECT_EQ(info.infoReady, 1);
    // Face 0 of group 1: corners (0, 0, 1), (1, 0, 1), (1, 1, 1).
    EXPECT_EQ(info.face, 0);
    EXPECT_NEAR(info.weights[0], 0.25f, 1e-6f);
    EXPECT_NEAR(info.weights[1], 0.5f, 1e-6f);
    EXPECT_NEAR(info.weights[2], 0.25f, 1e-6f);
    EXPECT_NEAR(info.infoPoint.x, 0.75f, 1e-6f);
    EXPECT_NEAR(info.infoPoint.y, 0.25f, 1e-6f);
    EXPECT_NEAR(info.u, 0.75f, 1e-6f);
    EXPECT_NEAR(info.v, 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(info.normal.z, 1.0f);
}

TEST_F(SkinVisualRay, HookFaceTextureCoordinates) {
    float uv[2];
    skin->HookFaceUV((1 << 16) | 1, uv);  // corners (0, 0), (1, 1), (0, 1)
    EXPECT_FLOAT_EQ(uv[0], 0.33333334f);
    EXPECT_FLOAT_EQ(uv[1], 0.6666667f);
    EXPECT_EQ(RaisedText([&] { skin->HookFaceUV(2 << 16, uv); }), "INTERNAL ERROR: CFUV: Face group/code (2/131072)\n");
    EXPECT_EQ(RaisedText([&] { skin->HookFaceUV(2, uv); }), "INTERNAL ERROR: CFUV: Face group/code (0/2)\n");
    EXPECT_EQ(RaisedText([&] { skin->HookFaceUV(-1, uv); }), "INTERNAL ERROR: CFUV: Face group/code (-1/-1)\n");
}

}  // namespace
