// The decal clipper on one face at z 0 under a projector looking along x
// (half size 1): corners get their fade from the depth along x (1 - u^2),
// an edge that crosses the middle far enough gets a corner at depth 0,
// drawn fully, and the polygon starts at the corner nearest the middle.
#include "mesh/Skin.h"

#include "mesh/decals/DecalScratch.h"

#include "MeshTestData.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

using namespace meshtest;

namespace {

std::string OneFace(const std::vector<std::string>& corners) {
    Sections s;
    s.Set("[Common]", {"FramesType Single"})
        .Set("[LOD]", {"100"})
        .Set("[Materials]", {"plain"})
        .Set("[FaceGroups]", {"3 1", "0 0 3 0 1"})
        .Set("[Vertices_Frame0]", {corners[0] + "  0 0 1", corners[1] + "  0 0 1", corners[2] + "  0 0 1"})
        .Set("[MaterialMapping]", {"0 0", "1 0", "0 1"})
        .Set("[Faces]", {"0 1 2"});
    return s.Text();
}

class SkinDecalClip : public DataFolder {
protected:
    // The clipped polygon's depth-fade bytes, in the order written.
    std::vector<int> Clip(const std::vector<std::string>& corners) {
        static int serial = 0;
        const std::string name = "d/f" + std::to_string(++serial) + ".msh";
        Put(name, OneFace(corners));
        GObjRef<Skin> skin = GetAs<Skin>(name);
        EXPECT_TRUE(skin);
        if (!skin) return {};
        Matrix4f frame;
        frame.SetIdentity();
        DecalScratch.Clear();
        EXPECT_EQ(skin->ClipDecal(0, 3, INT_MAX, frame, frame, 1.0f, 0), 1);
        std::vector<int> bytes;
        for (int i = 0; i < DecalScratch.vertexBytes.count; ++i) bytes.push_back(DecalScratch.vertexBytes[i]);
        firstX = DecalScratch.vertices.count > 0 ? DecalScratch.vertices[0].position[0] : 99.0f;
        DecalScratch.Clear();
        return bytes;
    }
    float firstX = 0.0f;
};

TEST_F(SkinDecalClip, DepthFadeAndTheMiddleCorner) {
    // From -0.6 to 0.6 along both crossing edges: a corner at depth 0 on
    // each, drawn fully; the others faded to 255 x 0.64.
    std::vector<int> across = Clip({"-0.6 -0.5 0", "0.6 -0.5 0", "0.6 0.5 0"});
    ASSERT_EQ(across.size(), 5u);
    EXPECT_EQ(across[0], 255) << "starts at the middle";
    EXPECT_EQ(firstX, 0.0f);
    EXPECT_EQ(std::count(across.begin(), across.end(), 255), 2);
    EXPECT_EQ(std::count(across.begin(), across.end(), 163), 3);
    // From 0.1 to 0.3: no corner added.
    std::vector<int> near = Clip({"0.1 -0.5 0", "0.3 -0.5 0", "0.2 0.5 0"});
    ASSERT_EQ(near.size(), 3u);
    EXPECT_EQ(near[0], 252) << "the corner nearest the middle first";
    // A face larger than the box: its corners at depth +-1 fade to 0.
    std::vector<int> wide = Clip({"-3 -3 0", "3 -3 0", "0 3 0"});
    EXPECT_EQ(std::count(wide.begin(), wide.end(), 0), static_cast<long>(wide.size()) - 2);
    EXPECT_EQ(std::count(wide.begin(), wide.end(), 255), 2);
}

// The limits count the clipped polygon as it comes out of the box, before
// the corners at depth 0 are added: a triangle that becomes five corners
// still fits when three more vertices (one more triangle) do.
TEST_F(SkinDecalClip, TheLimitsCountThePolygonBeforeItsMiddleCorners) {
    Put("d/limits.msh", OneFace({"-0.6 -0.5 0", "0.6 -0.5 0", "0.6 0.5 0"}));
    GObjRef<Skin> skin = GetAs<Skin>("d/limits.msh");
    ASSERT_TRUE(skin);
    Matrix4f frame;
    frame.SetIdentity();
    const struct {
        int vertices, triangles, result, verticesAfter, trianglesAfter;
    } cases[] = {
        {9997, 0, 1, 10002, 3},       // 9997 + 3 fits; the middle corners come on top
        {9998, 0, -101, 9998, 0},     // 9998 + 3 does not
        {0, 2999, 1, 5, 3002},        // 2999 + 3 - 2 fits
        {0, 3000, -102, 0, 3000},     // 3000 + 1 does not
    };
    for (const auto& c : cases) {
        DecalScratch.Clear();
        DecalScratch.vertices.Exp(c.vertices);
        DecalScratch.vertexBytes.Exp(c.vertices);
        DecalScratch.triangles.Exp(c.triangles);
        EXPECT_EQ(skin->ClipDecal(0, 3, INT_MAX, frame, frame, 1.0f, 0), c.result) << c.vertices << " " << c.triangles;
        EXPECT_EQ(DecalScratch.vertices.count, c.verticesAfter) << c.vertices << " " << c.triangles;
        EXPECT_EQ(DecalScratch.triangles.count, c.trianglesAfter) << c.vertices << " " << c.triangles;
    }
    DecalScratch.Clear();
}

}  // namespace
