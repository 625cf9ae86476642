// The Mesh natives through a real JVM: loading and copies of chunks, the
// texts of forged handles, short host arrays, placement,
// scale, frames and the collision frame, hooks and hook faces, materials by
// slot and name, decals, and the collision queries with their placement
// origin.
#include "mesh/collision/CollisQueries.h"
#include "mesh/objects/HierMeshObj.h"

#include "MeshJni.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Adds the two array shapes that most collision cases here pass to the natives. The natives check
// the lengths: a placement needs 6 doubles and a point 3, as the texts in ShortHostArrays show.
class MeshNatives : public MeshJni {
protected:
    // Packs a placement as position x, y, z followed by the three angles, the element order the
    // natives read. The angles default to 0, so At(-3.7) is an unturned mesh moved along x alone.
    jdoubleArray At(double x, double y = 0, double z = 0, double a = 0, double t = 0, double k = 0) {
        return Doubles({x, y, z, a, t, k});
    }
    jdoubleArray P3(double x, double y, double z) { return Doubles({x, y, z}); }
};

// Covers both outcomes of a load. A good description gives a handle whose object is bound to the
// calling peer; a failed one gives 0 and leaves no exception pending, so a caller has to test the
// handle.
TEST_F(MeshNatives, Loading) {
    jobject peer = nullptr;
    const jint body = Load("h/body.sim", &peer);
    ASSERT_NE(body, 0);
    EXPECT_EQ(testhost::TakeException(), "");
    MeshObj* mesh = Object(body);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetCppClassRec()->name, "MeshObj");
    EXPECT_STREQ(mesh->GetJavaClassRec()->classPath, "com/qorvex/ux7/engine/Mesh");
    jobject bound = mesh->FindJavaObject();
    // JNI references to one object may differ in value, so identity has to be asked through
    // IsSameObject and not with ==.
    EXPECT_TRUE(env->IsSameObject(bound, peer)) << "bound to the calling peer";
    EXPECT_EQ(Text(Object("GetFileName", "(I)Ljava/lang/String;", body)), "h/body.sim");
    EXPECT_EQ(mesh->scale.uniform, 1.0f);
    EXPECT_EQ(mesh->materials.count, 3);

    // Not a description, a description without a mesh, missing materials:
    // no mesh and no host exception.
    Put("h/nobody.sim", "[Head]\nMesh body\n");
    Put("h/bare.msh", meshtest::StaticSkin().Text());
    Put("h/bare/bare.sim", "[Body]\nMesh ../bare\n");
    // Three ways to fail: a skin passed in place of a description, a file that was not written
    // here, and a description whose Mesh line stands under [Head] where the good ones have it
    // under [Body].
    for (const char* name : {"h/body.msh", "h/none.sim", "h/nobody.sim"}) {
        EXPECT_EQ(Load(name), 0) << name;
        EXPECT_EQ(testhost::TakeException(), "") << name;
    }
    // The file has to go before the load, because that is when the materials are read. The new
    // description sits in m/ and reaches the skin by a path relative to its own directory; one
    // missing material is enough to fail the whole load.
    std::filesystem::remove(std::filesystem::path(dir.Path()) / "data/h/glass.mat");
    Put("m/lonely.sim", "[Body]\nMesh ../h/wing\n");
    EXPECT_EQ(Load("m/lonely.sim"), 0) << "glass.mat is gone";
    EXPECT_EQ(testhost::TakeException(), "");
    const auto printed = testhost::TakePrintedLines();
    bool said = false;
    // Other lines may be printed as well, so the text is looked for in any of them, at any
    // position.
    for (const std::string& line : printed) said = said || line.find("Material: Can't load 'glass.mat'") != std::string::npos;
    EXPECT_TRUE(said) << "the error is printed";
}

// Makes a plain mesh from the current chunk of a hierarchical mesh. The failing calls come first,
// so the same peer is still unbound when the good call binds it.
TEST_F(MeshNatives, ACopyOfAChunk) {
    Put("h/plane.him", meshtest::PlaneHim());
    Put("h/gear.msh", meshtest::StaticSkin().Text());
    auto* hier = new HierMeshObj;
    // The object comes from a plain new, so it goes into the fixture's list before the ASSERT
    // below, which can leave the test early.
    held.push_back(hier);
    ASSERT_EQ(RaisedText([&] { hier->LoadHIM("h/plane.him"); }), "(nothing raised)");
    jclass c = Cls(kMesh);
    jmethodID create = env->GetMethodID(c, "CreateMeshFromHiermeshChunk", "(I)I");
    jobject peer = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
    // Calls the native as an instance method of the given peer, since that peer becomes the new
    // mesh's host object. ExceptionCheck only asks and does not clear, so a raised exception is
    // still there for TakeException afterwards.
    auto Create = [&](jobject mesh, jint hierMesh) {
        const jint handle = env->CallIntMethod(mesh, create, hierMesh);
        env->ExceptionCheck();
        return handle;
    };

    // Chunk 0 cannot be copied. The collision entries count from the chunk after it, which is why
    // the entry of chunk body is body - 1 further down.
    hier->currentChunk = 0;
    EXPECT_EQ(Create(peer, hier->Handle()), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: HierMesh: Wrong chunk idx (0, N:8)\n");
    EXPECT_EQ(Create(peer, 4321), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object HierMeshObj is corrupted");

    const int body = hier->hierarchy->Find("Body");
    hier->currentChunk = body;
    // Frames 2 and 3 with blend 0.75 differ from one another and from zero, so the checks below
    // show that the copy takes over the chunk's frame state.
    hier->Chunk(body).SetFrame(2, 3, 0.75f);
    const jint handle = Create(peer, hier->Handle());
    ASSERT_NE(handle, 0);
    Hold(handle);
    MeshObj* mesh = Object(handle);
    // The copy comes from no description, so it has no sim and its file name is null. The skin,
    // the material and the collision block are the very objects the chunk uses, which the pointer
    // comparisons prove.
    EXPECT_FALSE(mesh->sim);
    EXPECT_EQ(mesh->skin.Get(), hier->Chunk(body).mesh.Get());
    EXPECT_EQ(mesh->frame0, 2);
    EXPECT_EQ(mesh->frame1, 3);
    EXPECT_EQ(mesh->blend, 0.75f);
    EXPECT_EQ(mesh->materials[0].Get(), hier->Chunk(body).materials[0].Get());
    EXPECT_EQ(mesh->collision.entries[0].block, hier->collision.entries[body - 1].block);
    EXPECT_EQ(Object("GetFileName", "(I)Ljava/lang/String;", handle), nullptr);
    EXPECT_TRUE(env->IsSameObject(mesh->FindJavaObject(), peer));
    // A chunk whose material slot was emptied.
    hier->Chunk(body).materials[1].Reset();
    // A fresh peer is needed here because the first one is already bound to the mesh made above.
    jobject other = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
    EXPECT_EQ(Create(other, hier->Handle()), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: Material set: NULL pointer\n");
}

TEST_F(MeshNatives, ForgedHandles) {
    const jint forged = 98765;
    jdoubleArray place = At(0);
    jdoubleArray point = P3(0, 0, 0);
    // Each call raises the handle error, taken before the next call (the
    // value a native returns with a pending exception does not reach the
    // host).
    struct Case {
        // One signature has to fit natives of every result type. Numbers convert to double, object
        // and boolean results become 1.0 or 0.0, and void calls use the comma operator to yield
        // 0.0. The loop drops the value, as only the exception counts.
        const char* name;
        std::function<double()> call;
    } cases[] = {
        {"FindCollisionPart", [&] { return Int("FindCollisionPart", "(ILjava/lang/String;)I", forged, env->NewStringUTF("a")); }},
        {"HookFaceFind",
         [&] { return Int("HookFaceFind", "(I[D[D)I", forged, Doubles(std::vector<double>(16)), Doubles(std::vector<double>(16))); }},
        {"DetectCollisionPoint", [&] { return Int("DetectCollisionPoint", "(I[D[D)I", forged, place, point); }},
        {"DetectCollision", [&] { return Int("DetectCollision", "(I[DI[D)I", forged, place, forged, place); }},
        {"DetectCollisionSphere", [&] { return Int("DetectCollisionSphere", "(I[D[DF)I", forged, place, point, 1.0f); }},
        {"DetectCollisionLineMulti",
         [&] { return Int("DetectCollisionLineMulti", "(I[D[D[D)I", forged, place, point, point); }},
        {"Frames", [&] { return Int("Frames", "(I)I", forged); }},
        {"Hooks", [&] { return Int("Hooks", "(I)I", forged); }},
        {"Materials", [&] { return Int("Materials", "(I)I", forged); }},
        {"ApplyDecal",
         [&] {
             return Int("ApplyDecal", "(IIFFI[D[F)I", forged, 0, 1.0f, 0.0f, 0, Doubles(std::vector<double>(16)),
                        Floats({0, 0, 1}));
         }},
        {"DetectCollisionLine", [&] { return Float("DetectCollisionLine", "(I[D[D[D)F", forged, place, point, point); }},
        {"DetectCollisionQuad",
         [&] { return Float("DetectCollisionQuad", "(I[D[D)F", forged, place, Doubles(std::vector<double>(12))); }},
        {"DetectCollisionPlane",
         [&] { return Float("DetectCollisionPlane", "(I[D[D)F", forged, place, Doubles({0, 0, 1, 0})); }},
        {"Scale", [&] { return Float("Scale", "(I)F", forged); }},
        {"VisibilityR", [&] { return Float("VisibilityR", "(I)F", forged); }},
        {"HookName", [&] { return Object("HookName", "(II)Ljava/lang/String;", forged, 0) ? 1.0 : 0.0; }},
        {"Material", [&] { return Object("Material", "(II)Ljava/lang/Object;", forged, 0) ? 1.0 : 0.0; }},
        {"IsAllowsSimpleRendering", [&] { return CallBool(kMesh, "IsAllowsSimpleRendering", "(I)Z", forged) ? 1.0 : 0.0; }},
        {"SetScale", [&] { return Void("SetScale", "(IF)V", forged, 2.0f), 0.0; }},
        {"SetFrame", [&] { return Void("SetFrame", "(II)V", forged, 1), 0.0; }},
        {"SetPosXYZATK", [&] { return Void("SetPosXYZATK", "(IDDDFFF)V", forged, 1.0, 2.0, 3.0, 0.0f, 0.0f, 0.0f), 0.0; }},
        {"GetBoundBox", [&] { return Void("GetBoundBox", "(I[F)V", forged, Floats(std::vector<float>(6))), 0.0; }},
        {"RenderShadowVolumeHQ", [&] { return Void("RenderShadowVolumeHQ", "(I)V", forged), 0.0; }},
        {"MaterialReplace", [&] { return Void("MaterialReplace", "(III)V", forged, 0, 0), 0.0; }},
        {"HookMatrix", [&] { return Void("HookMatrix", "(II[D)V", forged, 0, Doubles(std::vector<double>(16))), 0.0; }},
        {"PreRender", [&] { return Int("PreRender", "(I)I", forged); }},
        {"PreRenderXYZ", [&] { return Int("PreRenderXYZ", "(IDDD)I", forged, 1.0, 2.0, 3.0); }},
        {"Render", [&] { return Void("Render", "(I)V", forged), 0.0; }},
        {"RenderShadowProjective", [&] { return Int("RenderShadowProjective", "(I)I", forged); }},
        {"RenderShadowVolume", [&] { return Void("RenderShadowVolume", "(I)V", forged), 0.0; }},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(testhost::TakeException(), kMeshCorrupted) << c.name;
    }
    // The second mesh of DetectCollision is tested too: a handle that is no mesh.
    const jint body = Load("h/body.sim");
    // The first handle is a real mesh, so the error can only come from the test of the second one.
    EXPECT_EQ(Int("DetectCollision", "(I[DI[D)I", body, place, 4242, place), 0);
    EXPECT_EQ(testhost::TakeException(), kMeshCorrupted);
}

// Passes arrays that are too short and expects an error that gives the actual and the needed
// length. Placement, point, quad and plane errors carry a common text, while the other natives put
// their own name in it.
TEST_F(MeshNatives, ShortHostArrays) {
    const jint body = Load("h/body.sim");
    ASSERT_NE(body, 0);
    struct Case {
        // The text leaves out the exception class, which the loop puts in front. In the
        // HookFaceFind case the first array is full and the second short, so the result array is
        // checked too. A null array has a text of its own, without lengths.
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {[&] { Void("GetBoundBox", "(I[F)V", body, Floats(std::vector<float>(5))); },
         "Mesh.GetBoundBox: array of 5 elements, 6 needed"},
        {[&] { Int("DetectCollisionPoint", "(I[D[D)I", body, Doubles({0, 0, 0, 0, 0}), P3(0, 0, 0)); },
         "Mesh placement: array of 5 elements, 6 needed"},
        {[&] { Int("DetectCollisionPoint", "(I[D[D)I", body, At(0), Doubles({0, 0})); },
         "Mesh point: array of 2 elements, 3 needed"},
        {[&] { Float("DetectCollisionQuad", "(I[D[D)F", body, At(0), Doubles(std::vector<double>(11))); },
         "Mesh quad: array of 11 elements, 12 needed"},
        {[&] { Float("DetectCollisionPlane", "(I[D[D)F", body, At(0), Doubles({0, 0, 1})); },
         "Mesh plane: array of 3 elements, 4 needed"},
        {[&] { Void("HookMatrix", "(II[D)V", body, 0, Doubles(std::vector<double>(15))); },
         "Mesh.HookMatrix: array of 15 elements, 16 needed"},
        {[&] { Int("HookFaceFind", "(I[D[D)I", body, Doubles(std::vector<double>(16)), Doubles(std::vector<double>(3))); },
         "Mesh.HookFaceFind: array of 3 elements, 16 needed"},
        {[&] { Void("ScaleXYZ", "(I[F)V", body, Floats({0, 0})); }, "Mesh.ScaleXYZ: array of 2 elements, 3 needed"},
        {[&] {
             Int("ApplyDecal", "(IIFFI[D[F)I", body, 0, 1.0f, 0.0f, 0, Doubles(std::vector<double>(16)), Floats({0, 0}));
         },
         "Mesh.ApplyDecal: array of 2 elements, 3 needed"},
        {[&] { Int("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", body, nullptr, Floats({0})); },
         "Mesh.GetCollisionPartBoundBox: array of 1 elements, 6 needed"},
        {[&] { Int("DetectCollisionPoint", "(I[D[D)I", body, nullptr, P3(0, 0, 0)); }, "Mesh placement: null array"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: " + c.text);
    }
}

// Follows values from the host into the mesh's placement and scale and back out through the
// natives that report radii and boxes. The steps build on each other, as each scale stays set
// until the next call replaces it.
TEST_F(MeshNatives, PlacementScaleAndBounds) {
    const jint wing = Load("h/wing.sim");
    MeshObj* mesh = Object(wing);
    Void("SetPosXYZATK", "(IDDDFFF)V", wing, 1.0, 2.0, 3.0, 90.0f, 10.0f, 5.0f);
    EXPECT_EQ(mesh->placement.position[1], 2.0);
    // The first and third angles are stored with their sign turned and the second as given: 90,
    // 10, 5 become -90, 10, -5.
    EXPECT_EQ(mesh->placement.angles[0], -90.0f);
    EXPECT_EQ(mesh->placement.angles[1], 10.0f);
    EXPECT_EQ(mesh->placement.angles[2], -5.0f);
    // New angles leave the rotation matrix marked stale; it is built when GetMatrix asks for it.
    // The next placement moves only x from 1 to 4, so the matrix built in between stays valid.
    EXPECT_EQ(mesh->placement.matrixValid, 0);
    mesh->placement.GetMatrix();
    Void("SetPosXYZATK", "(IDDDFFF)V", wing, 4.0, 2.0, 3.0, 90.0f, 10.0f, 5.0f);
    EXPECT_EQ(mesh->placement.matrixValid, 1) << "the same angles keep the rotation";

    const float radius = mesh->skin->radius;
    Void("SetScaleXYZ", "(IFFF)V", wing, 2.0f, 2.0f, 2.0f);
    // Scale reports one number only when the three factors agree: 2, 2, 2 gives 2. With 1, 2, 1
    // there is no single factor and the answer is 0, which a caller must not take for a real
    // scale.
    EXPECT_EQ(Float("Scale", "(I)F", wing), 2.0f);
    Void("SetScaleXYZ", "(IFFF)V", wing, 1.0f, 2.0f, 1.0f);
    EXPECT_EQ(Float("Scale", "(I)F", wing), 0.0f);
    // Radii grow with the largest of the three factors, so that the sphere still encloses the
    // stretched mesh: 2 for 1, 2, 1 here, and 3 for 3, 1, 2 below.
    EXPECT_FLOAT_EQ(Float("VisibilityR", "(I)F", wing), 2.0f * radius);
    jfloatArray xyz = Floats({0, 0, 0});
    Void("ScaleXYZ", "(I[F)V", wing, xyz);
    EXPECT_EQ(Read(xyz), (std::vector<float>{1, 2, 1}));
    Void("SetScaleXYZ", "(IFFF)V", wing, 3.0f, 1.0f, 2.0f);
    EXPECT_EQ(mesh->scale.radiusScale, 3.0f);
    jfloatArray box = Floats(std::vector<float>(6));
    Void("GetBoundBox", "(I[F)V", wing, box);
    // Level 0 spans (0, 0, 0) .. (2, 2, 1), scaled by 3, 1, 2.
    EXPECT_EQ(Read(box), (std::vector<float>{0, 0, 0, 6, 2, 2}));
    Void("SetScale", "(IF)V", wing, 0.5f);
    EXPECT_EQ(mesh->scale.radiusScale, 0.5f);
    EXPECT_EQ(Float("GetUniformMaxDist", "(I)F", wing), 90000.0f) << "an open last level";
    EXPECT_EQ(Float("CollisionR", "(I)F", wing), -1.0f) << "no collision block";
    // The collision block reaches 1.5 along x and 0.5 along y and z, so its farthest corner lies
    // at the root of 2.25 + 0.25 + 0.25 = 2.75.
    EXPECT_FLOAT_EQ(Float("CollisionR", "(I)F", Load("h/body.sim")), std::sqrt(2.75f));
    EXPECT_EQ(Int("Frames", "(I)I", wing), 1);
    CallVoid("com/qorvex/ux7/engine/RenderContext", "SetDrawMesh", "(I)V", 3);
}

// The box of level 0 for the mesh's frames (the cases of BlendedBoxCases),
// scaled by the mesh's x, y and z factors.
TEST_F(MeshNatives, TheBoundBoxOfBlendedFrames) {
    Put("h/apart.msh", meshtest::TweenSkinApart().Text());
    Put("h/apart.sim", "[Body]\nMesh apart\n");
    const jint apart = Load("h/apart.sim");
    ASSERT_NE(apart, 0);
    // Three different factors make a mix-up of axes show in the result.
    Void("SetScaleXYZ", "(IFFF)V", apart, 1.0f, 2.0f, 3.0f);
    for (const meshtest::BlendedBoxCase& c : meshtest::BlendedBoxCases()) {
        Void("SetFrame", "(IIIF)V", apart, c.frame0, c.frame1, c.blend);
        // The array starts at -1 and not at 0, so an element the native failed to write does not
        // pass for a zero bound.
        jfloatArray box = Floats(std::vector<float>(6, -1.0f));
        Void("GetBoundBox", "(I[F)V", apart, box);
        // The box holds three minima and then three maxima, so the factors for x, y and z repeat.
        const float scale[6] = {1, 2, 3, 1, 2, 3};
        std::vector<float> scaled = c.box;
        for (int k = 0; k < 6; ++k) scaled[k] *= scale[k];
        EXPECT_EQ(Read(box), scaled) << c.why;
    }
}

// Sets frames in several ways and checks both the drawn pair with its blend and the single frame
// given to the collision block. The cases run in order on one mesh, and some expect what an
// earlier case left behind, so they cannot be reordered freely.
TEST_F(MeshNatives, FramesAndTheCollisionFrame) {
    // A block of one part in three frames.
    const auto box = meshtest::Box(0.5f, 0.5f, 0.5f);
    // The block has frames 0 to 2. The mesh's own frame numbers are not limited by that, which
    // lets the cases ask for frames the block lacks.
    Put("h/anim.msh", meshtest::StaticSkin().Text() + "[CoCommon]\nNBlocks 1\n" +
                          meshtest::BlockSections(0, 1, meshtest::PartSections(0, 0, {box, box, box})));
    Put("h/anim.sim", "[Body]\nMesh anim\n");
    const jint anim = Load("h/anim.sim");
    ASSERT_NE(anim, 0);
    MeshObj* mesh = Object(anim);
    struct Case {
        std::function<void()> set;
        int frame0, frame1;
        // For a range, the position is first + (last - first) * fraction. Range 0 to 2 at 0.75 is
        // 1.5, thus frames 1 and 2 with blend 0.5; range 4 to 0 at 0.25 is 3, thus 3 and 4 with
        // blend 0. At the upper end of the range both frames are the same. SetFrame clamps its
        // blend, so 7 becomes 1.
        float blend;
        // The collision side cannot blend, so it takes the nearer frame: blend 0.5 stays with
        // frame0, 0.51 goes to frame1. A frame outside the block's 0 to 2, such as 5 or INT_MAX,
        // becomes 0.
        int collisionFrame;
    } cases[] = {
        {[&] { Void("SetFrame", "(II)V", anim, 5); }, 5, 5, 0.0f, 0},
        {[&] { Void("SetFrame", "(IIIF)V", anim, 1, 2, 0.5f); }, 1, 2, 0.5f, 1},
        {[&] { Void("SetFrame", "(IIIF)V", anim, 1, 2, 0.51f); }, 1, 2, 0.51f, 2},
        {[&] { Void("SetFrame", "(IIIF)V", anim, 1, 2, 7.0f); }, 1, 2, 1.0f, 2},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 4, 0, 0.25f); }, 3, 4, 0.0f, 0},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 0, 2, 0.75f); }, 1, 2, 0.5f, 1},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 2, 2, 0.75f); }, 2, 2, 0.0f, 2},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 0, 1, 1.0f); }, 1, 1, 0.0f, 1},
        // A fraction that is no number keeps the frames; the infinities are
        // clamped; ranges at the ends of the ints give frames in them.
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 0, 2, std::nanf("")); }, 1, 1, 0.0f, 1},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 2, 2, std::nanf("")); }, 2, 2, 0.0f, 2},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 0, 2, HUGE_VALF); }, 2, 2, 0.0f, 2},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 2, 0, -HUGE_VALF); }, 2, 2, 0.0f, 2},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, INT_MAX - 1, INT_MAX, 1.0f); }, INT_MAX, INT_MAX, 0.0f, 0},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, INT_MIN, INT_MAX, 0.5f); }, 0, 1, 0.0f, 0},
        {[&] { Void("SetFrameFromRange", "(IIIF)V", anim, 0, 2, std::nanf("")); }, 0, 1, 0.0f, 0},
    };
    // Lines printed so far are thrown away, so that the warning check at the end sees only what
    // these cases print.
    testhost::TakePrintedLines();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        cases[i].set();
        EXPECT_EQ(mesh->frame0, cases[i].frame0) << i;
        EXPECT_EQ(mesh->frame1, cases[i].frame1) << i;
        EXPECT_FLOAT_EQ(mesh->blend, cases[i].blend) << i;
        EXPECT_EQ(mesh->collision.entries[0].frame, cases[i].collisionFrame) << i;
    }
    // Five of the cases pass a fraction that is not finite, yet the warning may appear once at
    // most, so a host that repeats the mistake does not flood the log.
    ExpectNonFiniteWarningAtMostOnce("Mesh.SetFrameFromRange");
}

TEST_F(MeshNatives, HooksAndHookFaces) {
    const jint body = Load("h/body.sim");
    EXPECT_EQ(Int("Hooks", "(I)I", body), 2);
    // The name is compared as a whole: "Gunner" must not be taken for the hook it begins like. A
    // hook that is not found gives -1.
    EXPECT_EQ(Int("HookFind", "(ILjava/lang/String;)I", body, env->NewStringUTF("GUN")), 1);
    EXPECT_EQ(Int("HookFind", "(ILjava/lang/String;)I", body, env->NewStringUTF("Gunner")), -1);
    EXPECT_EQ(Text(Object("HookName", "(II)Ljava/lang/String;", body, 0)), "Eye");
    // The indices -1 and 2 lie just outside the two hooks, 0 and 1, and give a null name.
    EXPECT_EQ(Object("HookName", "(II)Ljava/lang/String;", body, -1), nullptr);
    EXPECT_EQ(Object("HookName", "(II)Ljava/lang/String;", body, 2), nullptr);
    // Filling the array with 7 shows two things: a valid hook overwrites all 16 elements, and an
    // unknown one leaves them as they were.
    jdoubleArray m = Doubles(std::vector<double>(16, 7.0));
    Void("HookMatrix", "(II[D)V", body, 1, m);
    // Row by row: the translation (2, 0, 0) in elements 3, 7 and 11.
    EXPECT_EQ(Read(m), (std::vector<double>{1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    jdoubleArray untouched = Doubles(std::vector<double>(16, 7.0));
    Void("HookMatrix", "(II[D)V", body, 5, untouched);
    EXPECT_EQ(Read(untouched), std::vector<double>(16, 7.0)) << "no such hook";

    // Near (0, 0, 1.2): the triangle of face group 1 (centroid (2/3, 2/3, 1)).
    std::vector<double> input(16, 0.0);
    // The input matrix carries its translation in elements 12 to 14, while the result carries it
    // in 3, 7 and 11. The two layouts are transposes of each other and must not be interchanged.
    input[0] = input[5] = input[10] = input[15] = 1.0;
    input[12] = 0.0, input[13] = 0.0, input[14] = 1.2;
    jdoubleArray result = Doubles(std::vector<double>(16, 0.0));
    const jint code = Int("HookFaceFind", "(I[D[D)I", body, Doubles(input), result);
    // A face code packs the group above the low 16 bits and the face within the group below them:
    // 1 * 65536 + 0 is face 0 of group 1.
    EXPECT_EQ(code, 65536);
    const std::vector<double> local = Read(result);
    // The point is (-2/3, -2/3, 0.2) away from the centroid. Its part in the plane of the face has
    // length 2 * sqrt(2) / 3, all of it along the local x, so y is 0.
    EXPECT_NEAR(local[3], 2.0 * std::sqrt(2.0) / 3.0, 1e-5) << "x towards the face's first corner";
    EXPECT_NEAR(local[7], 0.0, 1e-5);
    EXPECT_NEAR(local[11], -0.2, 1e-5) << "z is the face's back side here";
    jdoubleArray face = Doubles(std::vector<double>(16, 0.0));
    Void("HookFaceMatrix", "(III[D)V", body, code, 0, face);
    EXPECT_NEAR(Read(face)[3], 2.0 / 3.0, 1e-5);
    EXPECT_NEAR(Read(face)[11], 1.0, 1e-5);
    // Code 327680 unpacks to group 5, which the skin lacks, and code 2 below to face 2 of group 0,
    // whose faces are 0 and 1. The message gives the group and the whole code.
    Void("HookFaceMatrix", "(III[D)V", body, 5 * 65536, 0, face);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: INTERNAL ERROR: CFM: Face group/code (5/327680)\n");
    Void("HookFaceMatrix", "(III[D)V", body, 2, 0, face);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: CFM: Face group/code (0/2)\n")
        << "group 0 has two faces";
}

TEST_F(MeshNatives, MaterialsBySlotAndName) {
    const jint wing = Load("h/wing.sim");
    MeshObj* mesh = Object(wing);
    EXPECT_EQ(Int("Materials", "(I)I", wing), 3);
    // Searches the slots from first to last, both included, without regard to case. Thus "glass"
    // in slot 2 is missed by 0 to 1. A last of 99 is cut to the end, but a first of -1 finds
    // nothing.
    auto find = [&](const char* name, int first, int last) {
        return Int("MaterialFind", "(ILjava/lang/String;II)I", wing, env->NewStringUTF(name), first, last);
    };
    EXPECT_EQ(find("GLASS", 0, -1), 2) << "last -1 searches to the end";
    EXPECT_EQ(find("glass", 0, 1), -1);
    EXPECT_EQ(find("metal", 2, 1), -1) << "first after last";
    EXPECT_EQ(find("metal", -1, 5), -1);
    EXPECT_EQ(find("skin1", 0, 99), 0);

    // The material's peer: made once, with one link.
    TMaterial* metal = mesh->materials[1].Get();
    const int links = metal->linkCount;
    // The handle is kept as a number because the material is deleted at the end of the test, when
    // the pointer can no longer be used to ask about it.
    const jint metalHandle = metal->Handle();
    jobject peer = Object("Material", "(II)Ljava/lang/Object;", wing, 1);
    ASSERT_NE(peer, nullptr);
    // The peer holds one link to the material, which keeps it alive even when no slot refers to
    // it. Asking again returns the same peer and adds no link.
    EXPECT_EQ(metal->linkCount, links + 1);
    jobject again = Object("Material", "(II)Ljava/lang/Object;", wing, 1);
    EXPECT_TRUE(env->IsSameObject(peer, again));
    EXPECT_EQ(metal->linkCount, links + 1);
    EXPECT_EQ(Object("Material", "(II)Ljava/lang/Object;", wing, 3), nullptr);

    // By handle: another material, then none.
    TMaterial* glass = mesh->materials[2].Get();
    Void("MaterialReplace", "(III)V", wing, 0, glass->Handle());
    EXPECT_EQ(mesh->materials[0].Get(), glass);
    Void("MaterialReplace", "(III)V", wing, 0, wing);
    EXPECT_FALSE(mesh->materials[0]) << "a mesh is no material: the slot is emptied";
    Void("MaterialReplace", "(III)V", wing, 9, glass->Handle());
    // By file name beside the skin.
    Put("h/red.mat", "[ClassInfo]\nClassName TMaterial\n");
    Void("MaterialReplace", "(IILjava/lang/String;)V", wing, 0, env->NewStringUTF("red"));
    ASSERT_TRUE(mesh->materials[0]);
    // The short name "red" gets the directory of the skin in front and .mat behind.
    EXPECT_STREQ(mesh->materials[0]->Name(), "h/red.mat");
    Void("MaterialReplace", "(IILjava/lang/String;)V", wing, 0, env->NewStringUTF("blue"));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: Material: Can't load 'blue.mat'\n");
    // A failed load by name empties the slot as well as raising the error. The name of 260
    // characters below is refused earlier, before the slot is touched, so that slot keeps its
    // material.
    EXPECT_FALSE(mesh->materials[0]);
    const std::string longName(260, 'x');
    Void("MaterialReplace", "(IILjava/lang/String;)V", wing, 1, env->NewStringUTF(longName.c_str()));
    EXPECT_NE(testhost::TakeException().find("Material: Name is too long"), std::string::npos);
    EXPECT_TRUE(mesh->materials[1]) << "a name that does not fit changes nothing";
    // By the skin's material name.
    Void("MaterialReplace", "(ILjava/lang/String;I)V", wing, env->NewStringUTF("Metal"), glass->Handle());
    // The name is looked up among the skin's own material names, not among the materials now in
    // the slots. That is why "metal" still finds slot 1 below, after glass has been put there.
    EXPECT_EQ(mesh->materials[1].Get(), glass);
    Void("MaterialReplace", "(ILjava/lang/String;I)V", wing, env->NewStringUTF("chrome"), 0);
    EXPECT_EQ(mesh->materials[1].Get(), glass) << "no such name";
    Void("MaterialReplace", "(ILjava/lang/String;I)V", wing, env->NewStringUTF("metal"), 0);
    EXPECT_FALSE(mesh->materials[1]);
    // Both local references to the peer are given up before it is finalized. Slot 1 was emptied
    // just above, so the peer's link is the last one left on the material.
    env->DeleteLocalRef(peer);
    env->DeleteLocalRef(again);
    // As the host's collector would: the peer goes, and the material with it
    // (no slot holds it now), so no later case finds it by name.
    CallVoid("com/qorvex/ux7/engine/GObj", "Finalize", "(I)V", metalHandle);
    CallVoid("com/qorvex/ux7/engine/GObj", "DeleteCppObjects", "()V");
    EXPECT_EQ(HandleAs<GObj>(metalHandle), nullptr);
}

TEST_F(MeshNatives, SimpleRendering) {
    EXPECT_FALSE(CallBool(kMesh, "IsAllowsSimpleRendering", "(I)Z", Load("h/wing.sim"))) << "two face groups";
    // One group a level and plain textured materials.
    meshtest::Sections plain;
    // A square of two triangles in a single face group with a single material: four vertices, four
    // mapping pairs and two faces, which agree with the counts under [FaceGroups].
    plain.Set("[Common]", {"FramesType Single"})
        .Set("[Materials]", {"plain"})
        .Set("[FaceGroups]", {"4 2", "0 0 4 0 2"})
        .Set("[Vertices_Frame0]", {"0 0 0  0 0 1", "1 0 0  0 0 1", "1 1 0  0 0 1", "0 1 0  0 0 1"})
        .Set("[MaterialMapping]", {"0 0", "1 0", "1 1", "0 1"})
        .Set("[Faces]", {"0 1 2", "0 2 3"});
    Put("p/plain.msh", plain.Text());
    Put("p/plain.sim", "[Body]\nMesh plain\n");
    Put("p/t.tga", meshtest::Tga(2, 2, 200, 0, 0));
    Put("p/plain.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\n");
    const jint simple = Load("p/plain.sim");
    ASSERT_NE(simple, 0);
    EXPECT_TRUE(CallBool(kMesh, "IsAllowsSimpleRendering", "(I)Z", simple));
    TMaterial* m = Object(simple)->materials[0].Get();
    // Each property that rules out simple rendering is set alone and put back before the next, so
    // a refusal has one cause. The slot is emptied last, since m may not outlive it.
    m->flags |= tfShouldSort;
    EXPECT_FALSE(CallBool(kMesh, "IsAllowsSimpleRendering", "(I)Z", simple));
    m->flags &= ~tfShouldSort;
    // One bit away from all ones is already enough: the layer's colour must be left entirely
    // unscaled.
    m->layers[0]->colorScale = 0xFFFFFFFEu;
    EXPECT_FALSE(CallBool(kMesh, "IsAllowsSimpleRendering", "(I)Z", simple));
    m->layers[0]->colorScale = 0xFFFFFFFFu;
    Object(simple)->materials[0].Reset();
    EXPECT_FALSE(CallBool(kMesh, "IsAllowsSimpleRendering", "(I)Z", simple)) << "an emptied slot";
}

TEST_F(MeshNatives, CollisionPartsAndBoxes) {
    const jint body = Load("h/body.sim");
    struct Case {
        const char* name;
        // Both parts of the block give 0, so the result does not tell the parts apart; what it
        // does tell is found from not found, which is -1.
        int expected;
    } parts[] = {{"nose", 0}, {"TAIL", 0}, {"Fin", -1}};
    for (const Case& c : parts)
        EXPECT_EQ(Int("FindCollisionPart", "(ILjava/lang/String;)I", body, env->NewStringUTF(c.name)), c.expected)
            << c.name;
    EXPECT_EQ(Int("FindCollisionPart", "(ILjava/lang/String;)I", body, nullptr), -1);
    EXPECT_EQ(Int("FindCollisionPart", "(ILjava/lang/String;)I", Load("h/wing.sim"), env->NewStringUTF("nose")), -1);
    jfloatArray box = Floats(std::vector<float>(6));
    EXPECT_EQ(Int("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", body, env->NewStringUTF("Tail"), box), 1);
    EXPECT_EQ(Read(box), (std::vector<float>{-1.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Int("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", body, env->NewStringUTF(""), box), 1);
    EXPECT_EQ(Read(box), (std::vector<float>{-1.5f, -0.5f, -0.5f, 1.5f, 0.5f, 0.5f})) << "the whole block";
    // Here an unknown part gives 0 and a found one 1, unlike FindCollisionPart, where 0 means
    // found.
    EXPECT_EQ(Int("GetCollisionPartBoundBox", "(ILjava/lang/String;[F)I", body, env->NewStringUTF("Fin"), box), 0);
}

TEST_F(MeshNatives, CollisionQueriesAboutAnIntegerOrigin) {
    const jint body = Load("h/body.sim");
    // x -3.7: origin -3, translation -0.7; the nose lies at x -2.7.
    jdoubleArray place = At(-3.7);
    EXPECT_EQ(Int("DetectCollisionPoint", "(I[D[D)I", body, place, P3(-2.7, 0, 0)), 1);
    EXPECT_STREQ(CollisLastHit.Text(2), "Nose");
    // The point is the body's own centre, which lies in the gap between tail and nose.
    EXPECT_EQ(Int("DetectCollisionPoint", "(I[D[D)I", body, place, P3(-3.7, 0, 0)), 0) << "a miss becomes 0";
    EXPECT_EQ(Object(body)->collision.entries.count, 1);
    // Turned by azimuth 90: stored as -90, the nose at y -1.
    EXPECT_EQ(Int("DetectCollisionPoint", "(I[D[D)I", body, At(100.5, 200.25, 0, 90), P3(100.5, 199.25, 0)), 1);
    // The centre of the sphere is in the gap, 0.5 from either part, so a radius of 0.6 reaches
    // them.
    EXPECT_EQ(Int("DetectCollisionSphere", "(I[D[DF)I", body, At(10), P3(10, 0, 0), 0.6f), 1);
    // The box reaches x 10.6, past the nose's near face at 10.5, and its top at z -0.4 is above
    // the body's underside at -0.5. With 0.4 along x it ends at 10.4 and stays in the gap.
    EXPECT_EQ(Int("DetectCollisionWithAABox", "(I[D[DFFF)I", body, At(10), P3(10, 0, -1), 0.6f, 0.0f, 0.6f), 1);
    EXPECT_EQ(Int("DetectCollisionWithAABox", "(I[D[DFFF)I", body, At(10), P3(10, 0, -1), 0.4f, 0.0f, 0.6f), 0);
    // The result is the fraction of the segment up to the hit: it starts at -7.7 and is 8 long, so
    // the face at -5.2 gives 2.5 / 8 = 0.3125.
    EXPECT_NEAR(Float("DetectCollisionLine", "(I[D[D[D)F", body, At(-3.7), P3(-7.7, 0, 0), P3(0.3, 0, 0)), 0.3125f,
                1e-5f) << "the tail's face at x -5.2";
    // Queries that return a float report a miss as -1, because 0 is a valid hit, as the
    // quadrilateral below shows. Those that return an int use 0 for a miss.
    EXPECT_EQ(Float("DetectCollisionLine", "(I[D[D[D)F", body, At(-3.7), P3(-7.7, 5, 0), P3(0.3, 5, 0)), -1.0f);
    EXPECT_EQ(Int("DetectCollisionLineMulti", "(I[D[D[D)I", body, At(-3.7), P3(-7.7, 0, 0), P3(0.3, 0, 0)), 2);
    // The segment runs towards greater x, so it meets the tail before the nose.
    EXPECT_STREQ(CollisHitList.hits[0].partName, "Tail");
    // The plane z = 0.7 under the body at z 1; a tilted plane moves with the origin.
    EXPECT_FLOAT_EQ(Float("DetectCollisionPlane", "(I[D[D)F", body, At(5000.5, 7000.5, 1), Doubles({0, 0, 1, -0.7})), 0.2f);
    // The plane goes through the body's centre. The deepest corner is 1.5 back along x and 0.5
    // down along z, so its depth is (1.5 + 0.5) * sqrt(0.5).
    EXPECT_FLOAT_EQ(Float("DetectCollisionPlane", "(I[D[D)F", body, At(5000.5, 0, 0),
                          Doubles({std::sqrt(0.5), 0, std::sqrt(0.5), -5000.5 * std::sqrt(0.5)})),
                    static_cast<float>(std::sqrt(0.5) * 2.0));
    // Quadrilaterals take the integer part of z too.
    const std::vector<double> acrossNose = {11, -1, 99, 11, 1, 99, 11, 1, 101, 11, -1, 101};
    EXPECT_EQ(Float("DetectCollisionQuad", "(I[D[D)F", body, At(10, 0, 100.25), Doubles(acrossNose)), 0.0f);
    EXPECT_EQ(Int("DetectCollisionQuadMultiM", "(I[D[D)I", body, At(10, 0, 100.25), Doubles(acrossNose)), 1);
    EXPECT_EQ(Float("DetectCollisionQuad", "(I[D[D)F", body, At(20, 0, 100.25), Doubles(acrossNose)), -1.0f);
    // Two meshes, the second placed about the first's origin.
    const jint other = Load("h/body.sim");
    // The first nose covers x -3.2 to -2.2 and the second tail -2.3 to -1.3, an overlap of 0.1.
    // With the second body at 0.5 its tail starts at -1.0 and nothing touches.
    EXPECT_EQ(Int("DetectCollision", "(I[DI[D)I", body, At(-3.7), other, At(-0.8)), 1);
    // Texts 2 and 3 name the part hit in the first and in the second mesh, in the order of the
    // arguments.
    EXPECT_EQ(std::string(CollisLastHit.Text(0)) + "|" + CollisLastHit.Text(1) + "|" + CollisLastHit.Text(2) + "|" +
                  CollisLastHit.Text(3),
              "Body|Body|Nose|Tail");
    EXPECT_EQ(Int("DetectCollision", "(I[DI[D)I", body, At(-3.7), other, At(0.5)), 0);
}

TEST_F(MeshNatives, DecalsOnAMesh) {
    const jint wing = Load("h/wing.sim");
    // Looking down -z at (0.5, 0.5, 0.2): x (0, 0, -1), y (0, 1, 0), z (1, 0, 0), element for element.
    const std::vector<double> frame = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0.2, 1};
    // A decal of size 0 is refused with -1. The record count of 1 after the second call shows that
    // the refused one left nothing behind.
    EXPECT_EQ(Int("ApplyDecal", "(IIFFI[D[F)I", wing, 0, 0.0f, 0.0f, 0, Doubles(frame), Floats({0, 0, -1})), -1);
    EXPECT_EQ(Int("ApplyDecal", "(IIFFI[D[F)I", wing, 0, 0.25f, 0.0f, 0, Doubles(frame), Floats({0, 0, -1})), 1);
    EXPECT_EQ(Object(wing)->decals.RecordCount(), 1);
    EXPECT_EQ(Object(wing)->decals.LodGroup(0).vertexCount, 6);
}

}  // namespace
