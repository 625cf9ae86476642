// The current object: position and distance, material by visible layers,
// the object matrix and its class.
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"

#include "DrawFixture.h"

namespace {

using drawtest::DrawTest;
using ObjectState = DrawTest;

// These tests set the current object through SetObjectPos, SetMaterial and SetObjectMatrix and
// read the results from RenderManager. SetObjectPos has to come before SetMaterial, because the
// stored distance decides which layers are visible and whether the material becomes current.
TEST_F(ObjectState, ANegativeDistanceIsMeasuredFromTheCamera) {
    Camera.positionF = Vec3f{1.0f, 2.0f, 3.0f};
    // The offset from the camera is (3, 4, 0), so the distance is 5.
    RenderManager.SetObjectPos(Vec3f{4.0f, 6.0f, 3.0f}, 2.5f, -1.0f, 1);
    EXPECT_NEAR(RenderManager.drawDistance, 5.0f, 0.05f) << "FastSqrt keeps 2 to 3 digits";
    EXPECT_EQ(RenderManager.drawRadius, 2.5f);
    EXPECT_EQ(RenderManager.clipNeeded, 1);
    RenderManager.SetObjectPos(Vec3f{4.0f, 6.0f, 3.0f}, 2.5f, 0.0f, 0);
    EXPECT_EQ(RenderManager.drawDistance, 0.0f) << "0 is kept";
    EXPECT_EQ(RenderManager.clipNeeded, 0);
}

TEST_F(ObjectState, AMaterialIsCurrentOnlyWithAVisibleLayer) {
    TMaterial* m = Material({0, 0});
    // Layer 0 ends at 100 and layer 1 starts at 500. At 50 just the first is visible, which gives
    // the mask 1, and 300 falls into the gap between them.
    m->layers[0]->visibleDistanceFar = 100.0f;
    m->layers[1]->visibleDistanceNear = 500.0f;
    RenderManager.SetObjectPos(Vec3f{0, 0, 0}, 10.0f, 50.0f, 0);
    EXPECT_EQ(RenderManager.SetMaterial(m), 1);
    EXPECT_EQ(RenderManager.material, m);
    EXPECT_EQ(m->visibleLayers, 1u);
    RenderManager.SetObjectPos(Vec3f{0, 0, 0}, 10.0f, 300.0f, 0);
    EXPECT_EQ(RenderManager.SetMaterial(m), 0) << "every layer out of its range";
    EXPECT_EQ(RenderManager.material, nullptr);
    EXPECT_EQ(RenderManager.SetMaterial(nullptr), 0);
}

TEST_F(ObjectState, MatrixClasses) {
    Matrix4f identity;
    identity.SetIdentity();
    Matrix4f rotation;
    rotation.SetIdentity();
    rotation.SetAnglesATK(30.0f, 0.0f, 0.0f);
    Matrix4f moved = identity;
    moved.m[13] = 2.0f;
    Matrix4f projective = identity;
    projective.m[11] = -1.0f;
    // A scale ends up in class 2 just as a rotation does, so class 2 does not promise axes of unit
    // length.
    const float scale[3] = {2.0f, 1.0f, 1.0f};
    const Vec3f offset{0.0f, 0.0f, 1.0f};
    struct Case {
        const Matrix4f* matrix;
        const float* scale;
        const Vec3f* offset;
        int klass;
        const char* why;
    } cases[] = {
        {&identity, nullptr, nullptr, 1, "identity"},
        {&rotation, nullptr, nullptr, 2, "a pure rotation"},
        {&moved, nullptr, nullptr, 3, "a translated identity"},
        {&projective, nullptr, nullptr, 4, "last row not 0, 0, 0, 1"},
        {nullptr, scale, nullptr, 2, "a scale of the identity"},
        {nullptr, nullptr, &offset, 3, "an offset of the identity"},
    };
    for (const Case& c : cases) {
        RenderManager.SetObjectMatrix(c.matrix, c.scale, c.offset);
        EXPECT_EQ(RenderManager.drawMatrixClass, c.klass) << c.why;
    }
    // Three nulls: class 1, the matrix kept.
    RenderManager.SetObjectMatrix(&moved, nullptr, nullptr);
    RenderManager.SetObjectMatrix(nullptr, nullptr, nullptr);
    EXPECT_EQ(RenderManager.drawMatrixClass, 1);
    // The translation of the earlier matrix is still there, so class 1 does not prove that
    // DrawMatrix holds the identity.
    EXPECT_EQ(RenderManager.DrawMatrix.m[13], 2.0f);
}

}  // namespace
