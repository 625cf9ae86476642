// Meshes of two levels of detail drawn into the off-screen frame. A static
// one whose near level covers one square and whose far one covers its
// neighbour, so the pixels show which level the camera's uniform distance
// chose, with the lit colour of the face (the sky half of the hemisphere
// ambient, the sun's diffuse off) read back and nothing beyond the last
// level; and a boned one, each level posed by the skinning matrices.
#include "mesh/objects/MeshObj.h"

#include "mesh/anim/Skeleton.h"
#include "mesh/skin/BlendData.h"
#include "mesh/skin/MaterialArray.h"

#include "render/camera/Camera.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "foundation/sys/CpuFeatures.h"

#include "MeshDraw.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace meshtest;

namespace {

using drawtest::Pixel;

// Two levels: up to 10 a unit square at x 0..1, up to 100 one at x -1..0,
// both at z 0 facing up, material "plain" (white texture).
std::string TwoLevelQuad() {
    Sections s = PlainQuad({"10", "100"});
    s.Set("[LOD1_Vertices_Frame0]", {"-1 0 0  0 0 1", "0 0 0  0 0 1", "0 1 0  0 0 1", "-1 1 0  0 0 1"});
    return s.Text();
}

class SkinLodFrame : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        Put("lod/quad.msh", TwoLevelQuad());
        Put("lod/quad.sim", "[Body]\nMesh quad\n");
        Put("lod/plain.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\ntfModulate 1\n");
        Put("lod/t.tga", Tga(2, 2, 255, 255, 255));
        savedMask = DrawCollisionsMask;
        DrawCollisionsMask = 1;
        // Only the ambient over the hemisphere: (sky x Am) per component,
        // Am = 0.5 (no point lights, whose specular would make it flat).
        SunState.sunDiffuse = 0.0f;
        DynamicalLightsValue(0);
        PlaceCamera(0.0, 0.5, 6.0, 0.0f, -90.0f);
        Camera.uniformOffset = 0.0f;
        mesh = LoadMesh("lod/quad.sim");
    }
    void TearDown() override {
        DrawCollisionsMask = savedMask;
        DynamicalLightsValue(1);
        MeshDrawTest::TearDown();
    }
    Pixel Under(float x, float y) {
        Vec3f eye;
        Camera.virtView.TransformPoint(Vec3f{x, y, 0.0f}, eye);
        return AtEye(eye.x, eye.y, eye.z);
    }
    void DrawAt(float uniformScale) {
        Camera.uniformScale = uniformScale;
        ClearScreen(0.0f, 0.0f, 0.0f);
        RenderManager.PrePreRenders();
        RenderManager.PostPreRenders();
        mesh->Render(nullptr, 0);
    }
    static bool Near(const Pixel& p, int r, int g, int b) {
        return std::abs(p.r - r) <= 1 && std::abs(p.g - g) <= 1 && std::abs(p.b - b) <= 1;
    }

    MeshObj* mesh = nullptr;
    int32_t savedMask = 0;
    const Pixel black{0, 0, 0, 255};
};

TEST_F(SkinLodFrame, EachLevelAtItsDistance) {
    // The sky colour (0.8647845, 1.0029718, 1.1322436) x 0.5: 110 128 144
    // with the frame's SSE packing, 111 128 145 by ColorToByte.
    const bool sse = (CpuFeatures & kCpuSse2) != 0;
    const int r = sse ? 110 : 111, g = 128, b = sse ? 144 : 145;

    DrawAt(1.0f);  // uniform distance about 6: the near level
    const Pixel nearLevel = Under(0.5f, 0.5f);
    EXPECT_TRUE(Near(nearLevel, r, g, b)) << int(nearLevel.r) << " " << int(nearLevel.g) << " " << int(nearLevel.b);
    EXPECT_EQ(Under(-0.5f, 0.5f), black);

    DrawAt(2.0f);  // about 12: the far level, beside it
    EXPECT_EQ(Under(0.5f, 0.5f), black);
    const Pixel farLevel = Under(-0.5f, 0.5f);
    EXPECT_TRUE(Near(farLevel, r, g, b)) << int(farLevel.r) << " " << int(farLevel.g) << " " << int(farLevel.b);

    DrawAt(20.0f);  // about 120: beyond the last level
    EXPECT_EQ(Covered(black), 0);
}

TEST_F(SkinLodFrame, ABonedMeshAtBothLevels) {
    // Level 0 (up to 50): a unit square at z 0 and a triangle at z 1 with
    // legs of 2; level 1: a triangle at z 0 with legs of 3 (and one edge-on).
    Put("h/s.ske", Skeleton4().Text());
    Put("h/boned.msh", BonedSkin().Text());
    GObjRef<Skeleton> skeleton = GetAs<Skeleton>("h/s.ske");
    ASSERT_TRUE(skeleton);
    Skin::SetSkeletonForLoad(skeleton.Get());
    GObjRef<Skin> boned = GetAs<Skin>("h/boned.msh");
    Skin::SetSkeletonForLoad(nullptr);
    ASSERT_TRUE(boned);
    MaterialArray materials;
    boned->materials.LoadInto(materials, nullptr);
    Matrix4f placed;
    placed.SetIdentity();
    auto draw = [&](float uniformScale, float shift) {
        for (Matrix4f& m : SkinningMatrices) {
            m.SetIdentity();
            m.m[12] = shift;
        }
        Camera.uniformScale = uniformScale;
        ClearScreen(0.0f, 0.0f, 0.0f);
        RenderManager.PrePreRenders();
        RenderManager.PostPreRenders();
        boned->Render(nullptr, 0, 6.0, 2.0f, materials, placed, nullptr, 0, 0, 0.0f);
    };
    draw(1.0f, 0.0f);
    EXPECT_FALSE(Under(0.5f, 0.5f) == black) << "the near level's square";
    EXPECT_EQ(Under(2.0f, 0.5f), black);
    draw(20.0f, 0.0f);
    EXPECT_FALSE(Under(2.0f, 0.5f) == black) << "the far level's larger triangle";
    draw(20.0f, -2.5f);
    EXPECT_EQ(Under(2.0f, 0.5f), black) << "posed 2.5 along -x";
    EXPECT_FALSE(Under(-1.5f, 0.5f) == black);
    for (Matrix4f& m : SkinningMatrices) m.SetIdentity();
    materials.Clear();
}

}  // namespace
