// Visual rays against a skin level's drawn faces (two squares one above the
// other, both facing up): the side flag, the three search modes, the
// material filter, a ray along a face's plane, and the hit's details
// (weights, point, normal, texture coordinates); the mean texture
// coordinates of a hook face and its code errors; the frame of a hook face
// whose corners lie on one line.
#include "mesh/Skin.h"

#include "mesh/skin/MaterialArray.h"
#include "mesh/skin/SkinVisualRay.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// Hook faces whose corners lie on one line: each framed by the identity
// rotation at its corners' centroid, also where rounding leaves the corners
// a hair off their line (oblique lines, decimal coordinates). A thin face
// that is a triangle keeps its own frame.
TEST_F(SkinVisualRay, ACollinearHookFaceIsFramedWithoutARotation) {
    const std::vector<std::vector<Vec3f>> faces = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},                    // along x
        {{0, 3, 0}, {0, 1, 0}, {0, -4, 0}},                   // along y, turning back
        {{1, 2, 3}, {1.5f, 3.25f, 1}, {2.5f, 5.75f, -3}},     // oblique
        {{-3, 1, 2}, {5, -7, 10}, {1, -3, 6}},                // the first corner outermost
        {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}},                    // the first corner in the middle
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},  // one point
        {{0.1f, 0.2f, 0.3f}, {0.4f, 0.8f, 1.2f}, {1.3f, 2.6f, 3.9f}},  // decimal coordinates
        {{0, 0, 0}, {2, 0, 0}, {1, 0.01f, 0}},                 // thin, not on a line: last
    };
    std::vector<std::string> vertices, mapping, list;
    for (const auto& face : faces) {
        for (const Vec3f& v : face) {
            char line[96];
            std::snprintf(line, sizeof line, "%.9g %.9g %.9g  0 0 1", v.x, v.y, v.z);
            vertices.push_back(line);
            mapping.push_back("0 0");
        }
        const int k = static_cast<int>(list.size()) * 3;
        list.push_back(std::to_string(k) + " " + std::to_string(k + 1) + " " + std::to_string(k + 2));
    }
    const int n = static_cast<int>(faces.size());
    Sections sections;
    sections.Set("[Common]", {"FramesType Single"})
        .Set("[LOD]", {"100"})
        .Set("[Materials]", {"plain"})
        .Set("[FaceGroups]", {std::to_string(3 * n) + " " + std::to_string(n),
                              "0 0 " + std::to_string(3 * n) + " 0 " + std::to_string(n)})
        .Set("[Vertices_Frame0]", vertices)
        .Set("[MaterialMapping]", mapping)
        .Set("[Faces]", list);
    Put("r/line.msh", sections.Text());
    GObjRef<Skin> line = GetAs<Skin>("r/line.msh");
    ASSERT_TRUE(line);
    for (int f = 0; f < n - 1; ++f) {
        SCOPED_TRACE(f);
        Matrix4f frame;
        line->HookFaceMatrix(f, 0, 0, 0.0f, frame);
        const Vec3f* c = faces[static_cast<size_t>(f)].data();
        const float third = 0.33333334f;
        EXPECT_FLOAT_EQ(frame.m[12], (c[0].x + c[1].x + c[2].x) * third);
        EXPECT_FLOAT_EQ(frame.m[13], (c[0].y + c[1].y + c[2].y) * third);
        EXPECT_FLOAT_EQ(frame.m[14], (c[0].z + c[1].z + c[2].z) * third);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) EXPECT_EQ(frame.m[4 * i + j], i == j ? 1.0f : 0.0f) << i << ", " << j;
        }
    }
    // X toward the first corner (west), Z = X x (third corner - centroid)
    // down, Y = Z x X.
    Matrix4f thin;
    line->HookFaceMatrix(n - 1, 0, 0, 0.0f, thin);
    EXPECT_NEAR(thin.m[0], -1.0f, 1e-4f);
    EXPECT_NEAR(thin.m[10], -1.0f, 1e-6f);
    EXPECT_NEAR(thin.m[5], 1.0f, 1e-4f);
}

}  // namespace
