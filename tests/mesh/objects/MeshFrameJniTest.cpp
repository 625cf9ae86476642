// End to end through a real JVM: the sample crate (sample/data/3do/Sample)
// loaded, placed, given a decal and drawn into an off-screen frame with its
// projective shadow on flat ground, all through the host's natives (camera,
// sun, frame protocol, point lights, Mesh), then read back; and moved by
// its pre-render.
#include "mesh/decals/DecalScratch.h"
#include "mesh/shadow/ShadowReceiver.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/LightPoint.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"

#include "DrawFixture.h"
#include "MeshJni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using drawtest::Pixel;

// The ground: flat at height 0 (the landscape is not loaded).
int FlatRay(const Vec3f& start, const Vec3f& direction, Vec3f& hit) {
    if (direction.z >= 0.0f) return 0;
    const float t = -start.z / direction.z;
    hit.SetXYZ(start.x + direction.x * t, start.y + direction.y * t, 0.0f);
    return 1;
}
void Up(const Vec3f&, Vec3f& n) { n.SetXYZ(0.0f, 0.0f, 1.0f); }
uint32_t NoFog(const Vec3f&) { return 0; }
int Seen(const Vec3f&, float) { return 1; }
void Flat(float, float, float* plane, int) {
    plane[0] = plane[1] = plane[3] = 0.0f;
    plane[2] = 1.0f;
}

class MeshFrame : public MeshJni {
protected:
    void SetUp() override {
        MeshJni::SetUp();
        namespace fs = std::filesystem;
        fs::copy(fs::path(UX7_SOURCE_DIR) / "sample/data/3do", fs::path(dir.Path()) / "data/3do",
                 fs::copy_options::recursive);
        savedLand = RenderLand;
        savedGround = ShadowGround;
        RenderLand.fogAt = NoFog;
        RenderLand.visibleThroughFog = Seen;
        RenderLand.rayHit = FlatRay;
        RenderLand.equationAt = Flat;
        ShadowGround = ShadowGroundQueries{FlatRay, Up};

        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        // The sun from above and a little to -x: shadows fall to +x.
        CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", -0.5f, 0.0f, 0.8660254f, 0.4f, 0.6f, 0.0f,
                 1.0f, 1.0f, 1.0f);
        RenderManager.sliderShadows->current = 1;
        // 6 m above the origin, looking straight down, over the whole frame.
        CallInt("com/qorvex/ux7/engine/Camera", "SetViewportCrop", "(FIIIIIIIIII)I", 1.0f, kWidth, kHeight, 0, 0,
                kWidth, kHeight, 0, 0, kWidth, kHeight);
        CallVoid("com/qorvex/ux7/engine/Camera", "SetFOV", "(FFF)V", 90.0f, 1.0f, 1000.0f);
        CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles({0.0, 0.0, 6.0, 0.0, -90.0, 0.0}));
        testhost::TakePrintedLines();
        EXPECT_EQ(testhost::TakeException(), "");

        // The decal material: the host registers it with Mesh.addDecalMaterial.
        FObj* scorch = FObj::Get("3do/Sample/Crate/scorch.mat");
        ASSERT_NE(scorch, nullptr);
        DecalMaterials().Add(GObjRef<TMaterial>(static_cast<TMaterial*>(scorch)));
        scorch->Release();
    }
    void TearDown() override {
        DecalMaterials().Free();
        LightPoint_ClearRender();
        RenderLand = savedLand;
        ShadowGround = savedGround;
        MeshJni::TearDown();
    }
    static Pixel Under(float x, float y, float z) {
        Vec3f eye;
        Camera.virtView.TransformPoint(Vec3f{x, y, z}, eye);
        const float nx = eye.x / -eye.z, ny = eye.y / -eye.z / 0.75f;
        const int px = static_cast<int>((nx + 1.0f) * 0.5f * kWidth), py = static_cast<int>((ny + 1.0f) * 0.5f * kHeight);
        gl.Finish();
        const unsigned char* p = WvkTest_ColorBuffer() + 4 * (py * kWidth + px);
        return Pixel{p[0], p[1], p[2], p[3]};
    }

    RenderLandServices savedLand{};
    ShadowGroundQueries savedGround{};
};

TEST_F(MeshFrame, ACrateWithADecalAndItsShadow) {
    const jint crate = Load("3do/Sample/Crate/crate.sim");
    ASSERT_NE(crate, 0);
    // On a stand: its bottom 1.5 m and its lid 2.5 m above the ground.
    Void("SetPosXYZATK", "(IDDDFFF)V", crate, 0.0, 0.0, 1.5, 0.0f, 0.0f, 0.0f);
    // A scorch mark on the lid, projected straight down.
    const std::vector<double> frame = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0.0, 0.0, 1.2, 1};
    EXPECT_EQ(Int("ApplyDecal", "(IIFFI[D[F)I", crate, 0, 0.25f, 0.0f, 0, Doubles(frame), Floats({0, 0, -1})), 1);

    // A point light of the host in the frame's list.
    const jint light = CallInt("com/qorvex/ux7/engine/LightPoint", "New", "()I");
    CallVoid("com/qorvex/ux7/engine/LightPoint", "setEmit", "(IFF)V", light, 1.0f, 10.0f);
    CallVoid("com/qorvex/ux7/engine/LightPoint", "addToRender", "(I)V", light);

    CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I");
    EXPECT_EQ(Int("PreRender", "(I)I", crate), 1 | 4) << "drawn, its shadow in view";
    CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
    gl.ClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    Void("Render", "(I)V", crate);
    EXPECT_EQ(FrameLightList.count, 0) << "the draw took the frame's lights";
    EXPECT_EQ(Int("RenderShadowProjective", "(I)I", crate), 0) << "drawn";
    EXPECT_EQ(testhost::TakeException(), "");

    const Pixel grey{128, 128, 128, 255};
    // The lid: the brown wood, lit from above.
    const Pixel lid = Under(0.35f, 0.35f, 2.5f);
    EXPECT_GT(lid.r, lid.b) << "wood";
    EXPECT_GT(lid.r, 100);
    // The decal in the middle of the lid: the blue scorch mark.
    const Pixel mark = Under(0.0f, 0.0f, 2.5f);
    EXPECT_EQ(mark.r, 0);
    EXPECT_GT(mark.b, 200);
    // The shadow: the crate's outline moved 1.5 tan 30 .. 2.5 tan 30 to +x.
    const Pixel shadow = Under(1.3f, 0.0f, 0.0f);
    EXPECT_LT(shadow.r, grey.r / 2) << "darker than the ground";
    // Nothing to -x and far to +y.
    EXPECT_EQ(Under(-1.5f, 0.0f, 0.0f), grey);
    EXPECT_EQ(Under(0.0f, 2.5f, 0.0f), grey);
    CallVoid("com/qorvex/ux7/engine/LightPoint", "Finalize", "(I)V", light);
}

// PreRenderXYZ places the mesh before its test: the answer is for the new
// place and the draw that follows shows the crate there, not where it stood.
TEST_F(MeshFrame, PreRenderXYZMovesTheCrate) {
    const jint crate = Load("3do/Sample/Crate/crate.sim");
    ASSERT_NE(crate, 0);
    Void("SetPosXYZATK", "(IDDDFFF)V", crate, 0.0, 0.0, 1.5, 0.0f, 0.0f, 0.0f);
    const Pixel grey{128, 128, 128, 255};
    struct Case {
        const char* why;
        double x, y, z;
        int flags;
    } cases[] = {
        {"to the west", -1.5, 0.5, 1.5, 1 | 4},
        {"back under the eye", 0.0, 0.0, 1.5, 1 | 4},
        {"above the eye, out of view", 0.0, 0.0, 50.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I");
        EXPECT_EQ(Int("PreRenderXYZ", "(IDDD)I", crate, c.x, c.y, c.z), c.flags);
        CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
        EXPECT_EQ(testhost::TakeException(), "");
        const double* p = Object(crate)->placement.position;
        EXPECT_EQ(p[0], c.x);
        EXPECT_EQ(p[1], c.y);
        EXPECT_EQ(p[2], c.z);
        if (c.flags == 0) continue;
        gl.ClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Void("Render", "(I)V", crate);
        // The lid, 1 m above the crate's place, at the new place only.
        const float lid = static_cast<float>(c.z) + 1.0f;
        const Pixel here = Under(static_cast<float>(c.x) + 0.35f, static_cast<float>(c.y) + 0.35f, lid);
        EXPECT_GT(here.r, here.b + 20) << "wood";
        const float ox = c.x == 0.0 ? -1.5f : 0.0f, oy = c.x == 0.0 ? 0.5f : 0.0f;
        EXPECT_EQ(Under(ox + 0.35f, oy + 0.35f, lid), grey) << "nothing where it stood";
    }
}

TEST_F(MeshFrame, TheSampleCrate) {
    const jint crate = Load("3do/Sample/Crate/crate.sim");
    ASSERT_NE(crate, 0);
    EXPECT_EQ(Int("Hooks", "(I)I", crate), 1);
    EXPECT_EQ(Int("FindCollisionPart", "(ILjava/lang/String;)I", crate, env->NewStringUTF("crate")), 0);
    EXPECT_TRUE(CallBool(kMesh, "IsAllowsSimpleRendering", "(I)Z", crate));
    // Its box answers a point inside and a ray through it.
    EXPECT_EQ(Int("DetectCollisionPoint", "(I[D[D)I", crate, Doubles({10.25, 20.5, 3, 0, 0, 0}),
                  Doubles({10.25, 20.5, 3.5})),
              1);
    EXPECT_NEAR(Float("DetectCollisionLine", "(I[D[D[D)F", crate, Doubles({10.25, 20.5, 3, 0, 0, 0}),
                      Doubles({10.25, 20.5, 6.0}), Doubles({10.25, 20.5, 2.0})),
                0.5f, 1e-5f);
}

TEST_F(MeshFrame, TheCrateHierarchyThroughHierMesh) {
    const char* hier = "com/qorvex/ux7/engine/HierMesh";
    jclass c = Cls(hier);
    jobject peer = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
    const jint stack = env->CallIntMethod(peer, env->GetMethodID(c, "Load", "(Ljava/lang/String;)I"),
                                          env->NewStringUTF("3do/Sample/Crate/crate.him"));
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_NE(stack, 0);
    if (GObj* object = HandleAs<GObj>(stack)) held.push_back(object);
    // Box and lid standing 1.5 m above the ground.
    CallVoid(hier, "SetPosXYZATK", "(IDDDFFF)V", stack, 0.0, 0.0, 1.5, 0.0f, 0.0f, 0.0f);
    CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I");
    EXPECT_EQ(CallInt(hier, "PreRender", "(I)I", stack), 1 | 4) << "drawn, its shadow in view";
    CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
    gl.ClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    CallVoid(hier, "Render", "(I)V", stack);
    CallVoid(hier, "RenderShadowProjective", "(I)V", stack);
    EXPECT_EQ(testhost::TakeException(), "");
    const Pixel grey{128, 128, 128, 255};
    const Pixel top = Under(0.35f, 0.35f, 3.5f);
    EXPECT_GT(top.r, top.b) << "the lid's wood";
    EXPECT_LT(Under(1.3f, 0.0f, 0.0f).r, grey.r / 2) << "the stack's shadow";
    EXPECT_EQ(Under(-1.5f, 0.0f, 0.0f), grey);

    // Hidden, the lid is no longer drawn: the box's top shows 1 m lower.
    CallInt(hier, "SetCurChunkByName", "(ILjava/lang/String;)I", stack, env->NewStringUTF("Lid"));
    CallVoid(hier, "SetChunkVisibility", "(IZ)V", stack, JNI_FALSE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    CallVoid(hier, "Render", "(I)V", stack);
    EXPECT_EQ(Under(0.0f, 0.45f, 3.5f), grey) << "nothing where the lid's edge was";
    EXPECT_GT(Under(0.0f, 0.3f, 2.5f).r, 100) << "the box's top";

    // Volumes of the high-quality kind are not drawn: with shadows off
    // nothing is said, with them on the host hears it.
    RenderManager.sliderShadows->current = 0;
    CallVoid(hier, "RenderShadowVolumeHQ", "(I)V", stack);
    EXPECT_EQ(testhost::TakeException(), "");
    RenderManager.sliderShadows->current = 3;
    CallVoid(hier, "RenderShadowVolumeHQ", "(I)V", stack);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: RS_HQ not realised\n");
    RenderManager.sliderShadows->current = 1;
}

}  // namespace
