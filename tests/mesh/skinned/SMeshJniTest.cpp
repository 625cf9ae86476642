// The SMesh natives through a real JVM: creation and its failures, the
// peer, animations and slots with the host's AnimationSlot fields, hooks,
// placement, the frame's work, the collision queries with their location
// origin, forged handles and short arrays.
#include "mesh/skinned/SkinedObj.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"

#include "MeshJni.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// JNI looks classes up by their names with slashes, not dots.
const char kSMesh[] = "com/qorvex/ux7/engine/SMesh";
const char kSlotClass[] = "com/qorvex/core/AnimationSlot";

// Builds a small data folder with skeleton, skin, materials and animations, and calls the natives
// through the JVM as a host would. Most helpers leave a Java exception pending; the test takes it
// with TakeException and compares its text.
class SMeshNatives : public MeshJni {
protected:
    static constexpr const char* kCorrupted =
        "java.lang.RuntimeException: internal pointer to object SkinedObj is corrupted";

    void SetUp() override {
        MeshJni::SetUp();
        // The game time is global and drives the animations, so it is saved here, set to 0 and
        // restored in TearDown.
        savedTime = QMX_GetCurrentGameTime();
        QMX_SetGameTime(0);
        Put("a/s.ske", meshtest::Skeleton4().Text());
        meshtest::Sections skin = meshtest::BonedSkin();
        // NBlocks 1 announces the collision block appended to the file text below. The last LOD
        // distance, 100, is the one the frame test goes beyond.
        skin.Set("[CoCommon]", {"NBlocks 1"}).Set("[LOD]", {"50", "100"});
        // The arm's box: half 0.5 about the arm bone.
        Put("a/m.msh", skin.Text() + meshtest::BlockOnBone(0, 2));
        Put("a/t.tga", meshtest::Tga(2, 2, 255, 255, 255));
        // The three materials differ by name alone and share one texture, which is enough for the
        // skin's material list to load.
        for (const char* m : {"skin1", "metal", "glass"})
            Put(std::string("a/") + m + ".mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\n");
        Put("a/three.ani", meshtest::Animation3().Text());
        meshtest::Sections anchored = meshtest::Animation3();
        // A line holds a quaternion of four values and then a position. GetAnchorPosQuatFPS gives
        // them the other way round, position first.
        anchored.Set("[AnchorFrames]", {"0 0 0 1  1 2 3", "0 0 1 0  4 5 6", "0 1 0 0  7 8 9"});
        Put("a/anchored.ani", anchored.Text());
        meshtest::Sections noLeg = meshtest::Animation3();
        // The bone is taken out of the list and its section is removed too, so the file itself
        // stays consistent and loads. The gap is noticed only when the skeleton is posed.
        noLeg.Set("[AnimatedBones]", {"Root", "Spine", "Arm"}).Remove("[AnimBone3]");
        Put("a/noleg.ani", noLeg.Text());
    }
    void TearDown() override {
        QMX_SetGameTime(savedTime);
        MeshJni::TearDown();
    }

    // A new SMesh peer and its Load; the exception stays pending.
    jint Create(const char* skeleton, const char* skin, jobject* peer = nullptr) {
        jclass c = Cls(kSMesh);
        // Load is an instance method, so a Java object must exist first; the native object is then
        // bound to it.
        jobject mesh = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
        const jint handle =
            env->CallIntMethod(mesh, env->GetMethodID(c, "Load", "(Ljava/lang/String;Ljava/lang/String;)I"),
                               skeleton ? env->NewStringUTF(skeleton) : nullptr, skin ? env->NewStringUTF(skin) : nullptr);
        // On failure the answer is 0 and the peer is not handed out. The caller has to take the
        // exception before it makes further JNI calls.
        if (env->ExceptionCheck()) return 0;
        if (SkinedObj* object = HandleAs<SkinedObj>(handle)) held.push_back(object);
        if (peer) *peer = mesh;
        return handle;
    }
    // A created object with the animations three (0) and anchored (1).
    jint Made() {
        // EXPECT is used below because an ASSERT returns without a value and does not compile in a
        // function that returns one. The animation indices follow the order of loading, and the
        // tests rely on 0 and 1.
        const jint h = Create("a/s.ske", "a/m.msh");
        EXPECT_NE(h, 0);
        EXPECT_EQ(SInt("LoadAnimation", "(ILjava/lang/String;)I", h, env->NewStringUTF("a/three.ani")), 0);
        EXPECT_EQ(SInt("LoadAnimation", "(ILjava/lang/String;)I", h, env->NewStringUTF("a/anchored.ani")), 1);
        return h;
    }
    static SkinedObj* Obj(jint h) { return HandleAs<SkinedObj>(h); }

    template <class... A>
    jint SInt(const char* name, const char* signature, A... args) {
        return CallInt(kSMesh, name, signature, args...);
    }
    template <class... A>
    jfloat SFloat(const char* name, const char* signature, A... args) {
        return CallFloat(kSMesh, name, signature, args...);
    }
    template <class... A>
    void SVoid(const char* name, const char* signature, A... args) {
        CallVoid(kSMesh, name, signature, args...);
    }
    // The arguments go on as C varargs, where nothing is converted to the Java signature. Each
    // must already have the type the signature names: a literal for D needs its decimal point, as
    // in 0.0.
    template <class... A>
    jobject SObject(const char* name, const char* signature, A... args) {
        jclass c = Cls(kSMesh);
        jobject result = env->CallStaticObjectMethod(c, Method(c, name, signature), args...);
        // The result is dropped on purpose of the call alone: the exception, if there is one,
        // stays pending for the test to take.
        env->ExceptionCheck();
        return result;
    }

    // The values come in the order of the names below, and exactly eight are needed, because they
    // are indexed without a check.
    jobject NewSlot(std::vector<jint> values) {
        jclass c = Cls(kSlotClass);
        jobject slot = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
        const char* names[] = {"id", "tmSt", "tmIn", "tmOu", "tmEn", "block", "subblock", "perc"};
        for (int k = 0; k < 8; ++k) env->SetIntField(slot, env->GetFieldID(c, names[k], "I"), values[k]);
        return slot;
    }
    std::vector<jint> SlotValues(jobject slot) {
        jclass c = Cls(kSlotClass);
        std::vector<jint> out;
        for (const char* name : {"id", "tmSt", "tmIn", "tmOu", "tmEn", "block", "subblock", "perc"})
            out.push_back(env->GetIntField(slot, env->GetFieldID(c, name, "I")));
        return out;
    }
    std::vector<jint> GetSlot(jint h, jint index) {
        // The fields start at -7, a value no test stores, so a field the native fails to write
        // shows up in the comparison.
        jobject slot = NewSlot({-7, -7, -7, -7, -7, -7, -7, -7});
        SVoid("GetAnimationSlot", "(IILcom/qorvex/core/AnimationSlot;)V", h, index, slot);
        if (env->ExceptionCheck()) return {};
        return SlotValues(slot);
    }
    std::vector<double> HookMatrix(jint h, jint index) {
        // The array starts with 9 in all places, so an element that is not written differs from
        // any expected matrix.
        jdoubleArray m = Doubles(std::vector<double>(16, 9.0));
        SVoid("HookMatrix", "(II[D)V", h, index, m);
        return Read(m);
    }
    static std::vector<double> Rows(const Matrix4f& m) {
        std::vector<double> rows(16);
        // The object's matrix keeps its translation in elements 12 to 14, the Java array in 3, 7
        // and 11. Swapping row and column does it: i = 7 reads (7 % 4) * 4 + 7 / 4 = 13.
        for (int i = 0; i < 16; ++i) rows[i] = m.m[(i % 4) * 4 + i / 4];
        return rows;
    }

    int64_t savedTime = 0;
};

const std::vector<double> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(SMeshNatives, Creation) {
    jobject peer = nullptr;
    const jint h = Create("a/s.ske", "a/m.msh", &peer);
    ASSERT_NE(h, 0);
    EXPECT_EQ(testhost::TakeException(), "");
    SkinedObj* object = Obj(h);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetCppClassRec()->name, "SkinedObj");
    // Two JNI references to one object may differ as pointers, so the comparison has to go through
    // IsSameObject.
    EXPECT_TRUE(env->IsSameObject(object->FindJavaObject(), peer)) << "bound to the calling peer";
    // The object holds one material for each of the skin's, and one bone matrix for each of the
    // skeleton's four bones.
    EXPECT_EQ(object->materials.count, object->skin->materials.Count());
    EXPECT_EQ(object->pose.boneMatrices.count, 4);
    EXPECT_EQ(SInt("GetNAnimationSlots", "(I)I", h), 0);

    // A skin loaded before without its skeleton (by a static mesh).
    Put("a/plain.msh", meshtest::StaticSkin().Text());
    // The reference keeps this skin loaded through the loop, so the last case meets the skin
    // without a skeleton instead of loading the file afresh with one.
    GObjRef<Skin> plain = meshtest::GetAs<Skin>("a/plain.msh");
    ASSERT_TRUE(plain);
    const struct {
        const char* skeleton;
        const char* skin;
        std::string text;
    } cases[] = {
        {"", "a/m.msh", "ERROR: Missing filename of skeleton ''\n"},
        {nullptr, "a/m.msh", "ERROR: Missing filename of skeleton ''\n"},
        {"a/none.ske", "a/m.msh", "INTERNAL ERROR: Can't load skeleton 'a/none.ske'\n"},
        {"a/m.msh", "a/m.msh", "INTERNAL ERROR: Can't load skeleton 'a/m.msh'\n"},
        {"a/s.ske", "a/none.msh", "INTERNAL ERROR: Can't create skin 'a/s.ske:a/none.msh'\n"},
        {"a/s.ske", "a/plain.msh", "INTERNAL ERROR: Skin 'a/plain.msh' has no skeleton\n"},
    };
    // The exception is taken after every case, since most JNI calls are not allowed while one is
    // pending.
    for (const auto& k : cases) {
        EXPECT_EQ(Create(k.skeleton, k.skin), 0) << k.text;
        EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: " + k.text);
    }
    // A material that does not load fails the creation.
    meshtest::Sections gone = meshtest::BonedSkin();
    gone.Set("[Materials]", {"gone", "metal"});
    // The changed skin goes under a name of its own, so the file behind the object made above
    // stays as it was.
    Put("a/m2.msh", gone.Text());
    EXPECT_EQ(Create("a/s.ske", "a/m2.msh"), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: Material: Can't load 'gone.mat'\n");
}

TEST_F(SMeshNatives, Animations) {
    const jint h = Made();
    // The failed load adds nothing to the list: the index messages further down still report a
    // size of 2.
    SInt("LoadAnimation", "(ILjava/lang/String;)I", h, env->NewStringUTF("a/none.ani"));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: Can't load animation 'a/none.ani'\n");
    EXPECT_EQ(SInt("GetAnimationLength", "(II)I", h, 0), 100);

    jclass c = Cls(kSMesh);
    // Gives an empty vector for a null array as well as for an exception, which stays pending for
    // the caller to take.
    auto Anchors = [&](jint animation) {
        auto a = static_cast<jfloatArray>(env->CallStaticObjectMethod(c, Method(c, "GetAnchorPosQuatFPS", "(II)[F"), h, animation));
        return env->ExceptionCheck() || !a ? std::vector<float>{} : Read(a);
    };
    EXPECT_EQ(Anchors(0), (std::vector<float>{25})) << "no anchor frames: the FPS alone";
    const std::vector<float> anchored = Anchors(1);
    // Three frames of seven floats and the FPS at the end make 3 * 7 + 1 = 22, so the FPS is
    // element 21.
    ASSERT_EQ(anchored.size(), 22u);
    EXPECT_EQ(std::vector<float>(anchored.begin(), anchored.begin() + 7), (std::vector<float>{1, 2, 3, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(anchored.begin() + 7, anchored.begin() + 14), (std::vector<float>{4, 5, 6, 0, 0, 1, 0}));
    EXPECT_EQ(anchored[21], 25.0f);
    EXPECT_EQ(testhost::TakeException(), "");

    // Animation indices are checked.
    for (jint bad : {2, -1}) {
        // With two animations loaded, 2 is the first index past the end and -1 the first below it.
        SInt("GetAnimationLength", "(II)I", h, bad);
        EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: ArrayGrow: At: index:" +
                                                 std::to_string(bad) + ", sz:2\n");
        Anchors(bad);
        EXPECT_NE(testhost::TakeException(), "");
        SInt("AddAnimation", "(IIII)I", h, bad, 0, 100);
        EXPECT_NE(testhost::TakeException(), "");
        SVoid("AddAnimationSlot", "(ILcom/qorvex/core/AnimationSlot;)V", h, NewSlot({bad, 0, 0, 0, -1, 0, 0, 100}));
        EXPECT_NE(testhost::TakeException(), "");
    }
    // The refused calls left no slot behind, so the index is checked before a slot is added.
    EXPECT_EQ(SInt("GetNAnimationSlots", "(I)I", h), 0);
}

TEST_F(SMeshNatives, SlotsAndTheirFields) {
    const jint h = Made();
    const char* add = "(ILcom/qorvex/core/AnimationSlot;)V";
    // A time other than 0 shows that the slot's start is taken from the clock. The start is 500
    // and tmIn is 510, while tmOu and tmEn are -1, so no end is set.
    QMX_SetGameTime(500);
    EXPECT_EQ(SInt("AddAnimation", "(IIII)I", h, 0, 1, 100), 0);
    EXPECT_EQ(GetSlot(h, 0), (std::vector<jint>{0, 500, 510, -1, -1, 0, 0, 100})) << "looping from now";

    // Weight and block round trips: perc 29 comes back 28 (0.29 in single
    // precision), block 300 is stored as 44.
    const struct {
        jint block, subblock, perc;
        std::vector<jint> back;  // block, subblock, perc
    } cases[] = {
        {1, 0, 50, {1, 0, 50}},
        {300, 2, 29, {44, 2, 28}},
        {0, 257, 100, {0, 1, 100}},
        {2, 5, 0, {2, 5, 0}},
    };
    for (const auto& k : cases) {
        // The count before the call serves twice: it proves that one slot was added, and it is the
        // last index searched below.
        const jint before = SInt("GetNAnimationSlots", "(I)I", h);
        SVoid("AddAnimationSlot", add, h, NewSlot({1, 10, 20, 30, 40, k.block, k.subblock, k.perc}));
        ASSERT_EQ(SInt("GetNAnimationSlots", "(I)I", h), before + 1);
        bool found = false;
        // Slots are kept in order and the new one can land anywhere, so it is looked for by its
        // values. A start of 10 passes over the looping slot, which started at 500. Block and
        // sub-block keep their low eight bits, so sub-block 257 is looked for as 257 - 256 = 1.
        for (jint i = 0; i <= before; ++i) {
            const std::vector<jint> got = GetSlot(h, i);
            if (got[1] != 10) continue;
            if (std::vector<jint>(got.begin() + 5, got.end()) != k.back) continue;
            found = true;
            EXPECT_EQ(std::vector<jint>(got.begin(), got.begin() + 5), (std::vector<jint>{1, 10, 20, 30, 40}));
        }
        EXPECT_TRUE(found) << k.block << " " << k.subblock << " " << k.perc;
    }
    EXPECT_EQ(testhost::TakeException(), "");
    // Ordered by block x 256 + sub-block: (0, 0) (0, 1) (1, 0) (2, 5) (44, 2).
    std::vector<jint> order;
    for (jint i = 0; i < 5; ++i) order.push_back(GetSlot(h, i)[5] * 256 + GetSlot(h, i)[6]);
    EXPECT_EQ(order, (std::vector<jint>{0, 1, 256, 2 * 256 + 5, 44 * 256 + 2}));
    // AddAnimation places a plain slot after the plain ones.
    EXPECT_EQ(SInt("AddAnimation", "(IIII)I", h, 1, 0, 40), 1);

    // One looping slot, four from the table and the plain one just added make six, so the last
    // valid index is 5.
    SVoid("DelAnimationSlot", "(II)V", h, 6);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: ArrayGrow: Del: index:6, sz:6\n");
    SVoid("DelAnimationSlot", "(II)V", h, 0);
    EXPECT_EQ(SInt("GetNAnimationSlots", "(I)I", h), 5);
    // After the deletion five slots are left, and the index that was valid a moment ago is now
    // refused.
    GetSlot(h, 5);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: INTERNAL ERROR: ArrayGrow: At: index:5, sz:5\n");
    // Not an AnimationSlot.
    SVoid("AddAnimationSlot", add, h, nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: SMesh.AddAnimationSlot: no AnimationSlot");
    SVoid("GetAnimationSlot", "(IILcom/qorvex/core/AnimationSlot;)V", h, 0, nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: SMesh.GetAnimationSlot: no AnimationSlot");
}

TEST_F(SMeshNatives, Hooks) {
    const jint h = Made();
    EXPECT_EQ(SInt("HookNum", "(I)I", h), 2);
    // Hook names are found whatever their case: "gUN" finds the hook named "Gun". An unknown name
    // answers -1.
    const jint gun = SInt("HookFind", "(ILjava/lang/String;)I", h, env->NewStringUTF("gUN"));
    const jint eye = SInt("HookFind", "(ILjava/lang/String;)I", h, env->NewStringUTF("Eye"));
    ASSERT_GE(gun, 0);
    ASSERT_GE(eye, 0);
    EXPECT_EQ(SInt("HookFind", "(ILjava/lang/String;)I", h, env->NewStringUTF("Tail")), -1);
    EXPECT_EQ(Text(SObject("HookName", "(II)Ljava/lang/String;", h, gun)), "Gun");
    // A bad index gives a null string and no exception, as the empty TakeException below confirms.
    // The slot and animation calls differ here: they raise.
    for (jint bad : {-1, 2}) EXPECT_EQ(SObject("HookName", "(II)Ljava/lang/String;", h, bad), nullptr);

    // Without slots: the identity.
    EXPECT_EQ(HookMatrix(h, gun), kIdentity);
    EXPECT_EQ(testhost::TakeException(), "");
    // Posed: the gun follows its bone, the eye stays on the base.
    SInt("AddAnimation", "(IIII)I", h, 0, 1, 100);
    QMX_SetGameTime(40);
    SkinedObj* object = Obj(h);
    // This call has to come before the expected matrix is built: it poses the skeleton for time
    // 40, and the bone matrices read below are the ones it leaves.
    const std::vector<double> posed = HookMatrix(h, gun);
    const int bone = object->skin->hooks[gun].bone;
    Matrix4f expected;
    // A hook on a bone is the bone's current matrix times the hook's own base matrix.
    expected.MulAffine(object->pose.boneMatrices[bone], object->skin->HookMatrix(gun, 0));
    EXPECT_EQ(posed, Rows(expected));
    EXPECT_NE(posed, kIdentity);
    // The eye's expected matrix has no bone factor, so it comes out the same in any pose.
    EXPECT_EQ(HookMatrix(h, eye), Rows(object->skin->HookMatrix(eye, 0)));
    EXPECT_EQ(posed[3], expected.m[12]) << "the translation in 3, 7 and 11";
    EXPECT_EQ(HookMatrix(h, 7), kIdentity) << "an index outside the hooks";

    // No hook faces.
    jdoubleArray a = Doubles(std::vector<double>(16, 3.0));
    // The two arrays hold different numbers, so the checks show that a search without a result
    // writes to neither of them. HookFaceMatrix, in contrast, does write: it gives the identity.
    jdoubleArray b = Doubles(std::vector<double>(16, 4.0));
    EXPECT_EQ(SInt("HookFaceFind", "(I[D[D)I", h, a, b), -1);
    EXPECT_EQ(Read(a), std::vector<double>(16, 3.0));
    EXPECT_EQ(Read(b), std::vector<double>(16, 4.0));
    jdoubleArray m = Doubles(std::vector<double>(16, 9.0));
    SVoid("HookFaceMatrix", "(II[D)V", h, 3, m);
    EXPECT_EQ(Read(m), kIdentity);
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(SMeshNatives, PlacementAndTheFrame) {
    const jint h = Made();
    SkinedObj* object = Obj(h);
    SVoid("SetPosXYZYPR", "(IDDDFFF)V", h, 1.0, 2.0, 3.0, 30.0f, 10.0f, 5.0f);
    EXPECT_EQ(object->placement.position[2], 3.0);
    EXPECT_EQ(object->placement.angles[0], 30.0f) << "stored as given";
    EXPECT_EQ(object->placement.angles[2], 5.0f);
    EXPECT_EQ(object->placement.matrixValid, 0);
    // Setting the angles marks the rotation as out of date, and GetMatrix builds it. Without this
    // call the flag would still be 0, and the next check could not show that a valid matrix is
    // kept.
    object->placement.GetMatrix();
    // Only x changes, from 1 to 4, so the rotation is still good. The last angle going from 5 to 6
    // afterwards makes it invalid again.
    SVoid("SetPosXYZYPR", "(IDDDFFF)V", h, 4.0, 2.0, 3.0, 30.0f, 10.0f, 5.0f);
    EXPECT_EQ(object->placement.matrixValid, 1) << "the same angles keep the rotation";
    SVoid("SetPosXYZYPR", "(IDDDFFF)V", h, 4.0, 2.0, 3.0, 30.0f, 10.0f, 6.0f);
    EXPECT_EQ(object->placement.matrixValid, 0);

    // The camera 6 m above the origin looking down.
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    CallInt("com/qorvex/ux7/engine/Camera", "SetViewportCrop", "(FIIIIIIIIII)I", 1.0f, kWidth, kHeight, 0, 0, kWidth,
            kHeight, 0, 0, kWidth, kHeight);
    CallVoid("com/qorvex/ux7/engine/Camera", "SetFOV", "(FFF)V", 90.0f, 1.0f, 1000.0f);
    // The array holds the position and then three angles; the second one, -90, turns the view
    // straight down.
    CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles({0.0, 0.0, 6.0, 0.0, -90.0, 0.0}));
    testhost::TakePrintedLines();
    // PreRender is called between PrePreRenders and PostPreRenders, which open and close this part
    // of the frame.
    CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I");
    // At the origin the object is 6 m in front of the camera, well inside the first level's
    // distance of 50.
    SVoid("SetPosXYZYPR", "(IDDDFFF)V", h, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f);
    TRenderManager& rm = RenderManager;
    // PreRender answers in bits: 1 for the materials and 4 for a shadow. The shadow bit is
    // expected only if the skin has a shadow and the slider is above 0.
    const int shadow = object->skin->shadowFlag > 0 ? 4 : 0;
    rm.sliderShadows->current = 0;
    EXPECT_EQ(SInt("PreRender", "(I)I", h), 1) << "the materials' bit, no shadow";
    rm.sliderShadows->current = 1;
    EXPECT_EQ(SInt("PreRender", "(I)I", h), 1 | shadow);
    EXPECT_EQ(rm.drawRadius, object->skin->radius);
    // Beyond the last level (100 m), or behind the camera: nothing.
    rm.drawRadius = -5.0f;
    // From the camera at z 6 the object is 906 m away, far beyond 100. The position is stored even
    // so. At z 20 it is near enough but above a camera that looks down, and so behind it.
    EXPECT_EQ(SInt("PreRenderXYZ", "(IDDD)I", h, 0.0, 0.0, -900.0), 0);
    EXPECT_EQ(object->placement.position[2], -900.0);
    EXPECT_EQ(SInt("PreRenderXYZ", "(IDDD)I", h, 0.0, 0.0, 20.0), 0);
    EXPECT_EQ(rm.drawRadius, -5.0f) << "no current object set";
    CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
    EXPECT_EQ(testhost::TakeException(), "");

    // The draws: nothing without slots, no exception with one; the
    // projective and high-quality shadows are not cast.
    SVoid("SetPosXYZYPR", "(IDDDFFF)V", h, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f);
    for (const char* draw : {"Render", "RenderShadowVolume", "RenderShadowProjective", "RenderShadowVolumeHQ"}) {
        SVoid(draw, "(I)V", h);
        EXPECT_EQ(testhost::TakeException(), "") << draw;
    }
    SInt("AddAnimation", "(IIII)I", h, 0, 1, 100);
    QMX_SetGameTime(50);
    for (const char* draw : {"Render", "RenderShadowVolume", "RenderShadowProjective", "RenderShadowVolumeHQ"}) {
        SVoid(draw, "(I)V", h);
        EXPECT_EQ(testhost::TakeException(), "") << draw;
    }
    // The draw itself brought the pose up to the current time; no test code asked for a mix.
    EXPECT_EQ(object->pose.lastSampleTime, 50) << "posed at now";
    // An animation that leaves a bone out: the mixer's message.
    SVoid("DelAnimationSlot", "(II)V", h, 0);
    const jint noLeg = SInt("LoadAnimation", "(ILjava/lang/String;)I", h, env->NewStringUTF("a/noleg.ani"));
    SInt("AddAnimation", "(IIII)I", h, noLeg, 1, 100);
    // The clock moves past 50, the time last sampled, so the draw has to pose the object anew and
    // meets the missing bone.
    QMX_SetGameTime(60);
    SVoid("Render", "(I)V", h);
    EXPECT_NE(testhost::TakeException().find("w/o animation"), std::string::npos);
}

TEST_F(SMeshNatives, CollisionAboutATruncatedOrigin) {
    const jint h = Made();
    SObject("HookName", "(II)Ljava/lang/String;", h, 0);
    // Without slots no pose: no hit, the point query answers 0.
    EXPECT_EQ(SInt("DetectCollisionPoint", "(I[D[D)I", h, Doubles({0, 0, 0, 0, 0, 0}), Doubles({0, 1, 1})), 0);
    // A line that hits nothing answers -1, while a hit answers the fraction of the way along the
    // line.
    EXPECT_EQ(SFloat("DetectCollisionLine", "(I[D[D[D)F", h, Doubles({0, 0, 0, 0, 0, 0}), Doubles({0, 1, 5}),
                     Doubles({0, 1, -5})),
              -1.0f);
    SInt("AddAnimation", "(IIII)I", h, 0, 1, 100);
    QMX_SetGameTime(40);  // Root at x 2, the spine 1 above it
    SkinedObj* object = Obj(h);
    // The pose is brought up to time 40 here because the test reads a bone matrix directly, before
    // any query could do it.
    object->MixNow();
    // The box's bone ("ParentBone" counts the skin's bones: Spine).
    int boxBone = -1;
    for (int i = 0; i < object->skin->collision.count; ++i)
        if (object->skin->collision[i].parts.count > 0) boxBone = i;
    ASSERT_EQ(object->skin->skeleton->BoneName(boxBone), std::string("Spine"));
    Vec3f arm;
    // Despite the variable's name this is the place of the bone that carries the box, and so the
    // centre of the box.
    object->pose.boneMatrices[boxBone].GetTranslation(arm);

    // The same hits far from the origin and about -0.5 (truncated toward 0).
    for (double x : {0.0, -0.5, 0.5, 123456.75, -98765.25}) {
        for (double y : {0.0, -0.5, 54321.5}) {
            jdoubleArray at = Doubles({x, y, 10.0, 0, 0, 0});
            EXPECT_EQ(SInt("DetectCollisionPoint", "(I[D[D)I", h, at, Doubles({x + arm.x, y + arm.y, 10.0 + arm.z})), 1)
                << x << ", " << y;
            // Two metres to the side is outside the box, which reaches 0.5 from its centre.
            EXPECT_EQ(SInt("DetectCollisionPoint", "(I[D[D)I", h, at, Doubles({x + arm.x + 2, y + arm.y, 10.0 + arm.z})), 0);
            // The line runs from 5 above the centre to 5 below, 10 in all. It meets the top of the
            // box at 0.5 above the centre, which is (5 - 0.5) / 10 = 0.45 of the way.
            const float t = SFloat("DetectCollisionLine", "(I[D[D[D)F", h, at,
                                   Doubles({x + arm.x, y + arm.y, 10.0 + arm.z + 5.0}),
                                   Doubles({x + arm.x, y + arm.y, 10.0 + arm.z - 5.0}));
            EXPECT_NEAR(t, 0.45f, 1e-3) << x << ", " << y;
        }
    }
    // Turned half round by the location's azimuth, the box is on the other side.
    jdoubleArray turned = Doubles({0.0, 0.0, 0.0, 180.0, 0, 0});
    EXPECT_EQ(SInt("DetectCollisionPoint", "(I[D[D)I", h, turned, Doubles({-arm.x, -arm.y, arm.z})), 1);
    EXPECT_EQ(SInt("DetectCollisionPoint", "(I[D[D)I", h, turned, Doubles({arm.x, arm.y, arm.z})), 0);
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(SMeshNatives, ForgedHandlesAndShortArrays) {
    // A number that no creation returned. Every native has to refuse it with the same message
    // before it uses the object.
    const jint forged = 24680;
    // These arrays have their full lengths, so the handle is the one thing wrong in the calls
    // below.
    jdoubleArray at = Doubles({0, 0, 0, 0, 0, 0});
    jdoubleArray p = Doubles({0, 0, 0});
    jdoubleArray m16 = Doubles(std::vector<double>(16));
    const char* slotSig = "(ILcom/qorvex/core/AnimationSlot;)V";
    // The calls are stored and run one by one, so that each exception is taken before the next
    // call and a failure can name its index.
    const std::vector<std::function<void()>> calls = {
        [&] { SInt("LoadAnimation", "(ILjava/lang/String;)I", forged, env->NewStringUTF("a/three.ani")); },
        [&] { SInt("PreRender", "(I)I", forged); },
        [&] { SInt("PreRenderXYZ", "(IDDD)I", forged, 0.0, 0.0, 0.0); },
        [&] { SVoid("Render", "(I)V", forged); },
        [&] { SVoid("RenderShadowVolume", "(I)V", forged); },
        [&] { SVoid("RenderShadowProjective", "(I)V", forged); },
        [&] { SVoid("RenderShadowVolumeHQ", "(I)V", forged); },
        [&] { SVoid("SetPosXYZYPR", "(IDDDFFF)V", forged, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f); },
        [&] { SFloat("DetectCollisionLine", "(I[D[D[D)F", forged, at, p, p); },
        [&] { SInt("DetectCollisionPoint", "(I[D[D)I", forged, at, p); },
        [&] { SInt("HookNum", "(I)I", forged); },
        [&] { SInt("HookFind", "(ILjava/lang/String;)I", forged, env->NewStringUTF("Gun")); },
        [&] { SObject("HookName", "(II)Ljava/lang/String;", forged, 0); },
        [&] { SVoid("HookMatrix", "(II[D)V", forged, 0, m16); },
        [&] { SInt("HookFaceFind", "(I[D[D)I", forged, m16, m16); },
        [&] { SVoid("HookFaceMatrix", "(II[D)V", forged, 0, m16); },
        [&] { SInt("AddAnimation", "(IIII)I", forged, 0, 0, 100); },
        [&] { SVoid("AddAnimationSlot", slotSig, forged, NewSlot({0, 0, 0, 0, 0, 0, 0, 0})); },
        [&] { SVoid("DelAnimationSlot", "(II)V", forged, 0); },
        [&] { SInt("GetNAnimationSlots", "(I)I", forged); },
        [&] { SVoid("GetAnimationSlot", "(IILcom/qorvex/core/AnimationSlot;)V", forged, 0, NewSlot({0, 0, 0, 0, 0, 0, 0, 0})); },
        [&] { SInt("GetAnimationLength", "(II)I", forged, 0); },
        [&] { SObject("GetAnchorPosQuatFPS", "(II)[F", forged, 0); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        calls[i]();
        EXPECT_EQ(testhost::TakeException(), kCorrupted) << "call " << i;
    }
    // A mesh's handle is no skinned object.
    const jint body = Load("h/body.sim");
    SInt("HookNum", "(I)I", body);
    EXPECT_EQ(testhost::TakeException(), kCorrupted);

    // From here on the handle is good, and the messages come from the array checks: 5 elements
    // where 6 are needed, 2 where 3 are, or no array at all.
    const jint h = Made();
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { SInt("DetectCollisionPoint", "(I[D[D)I", h, Doubles({0, 0, 0, 0, 0}), p); },
         "SMesh location: array of 5 elements, 6 needed"},
        {[&] { SInt("DetectCollisionPoint", "(I[D[D)I", h, at, Doubles({0, 0})); },
         "SMesh point: array of 2 elements, 3 needed"},
        {[&] { SFloat("DetectCollisionLine", "(I[D[D[D)F", h, at, p, nullptr); }, "SMesh point: null array"},
        {[&] { SVoid("HookMatrix", "(II[D)V", h, 0, Doubles(std::vector<double>(15))); },
         "SMesh.HookMatrix: array of 15 elements, 16 needed"},
        {[&] { SVoid("HookFaceMatrix", "(II[D)V", h, 0, Doubles(std::vector<double>(4))); },
         "SMesh.HookFaceMatrix: array of 4 elements, 16 needed"},
    };
    for (const auto& k : cases) {
        k.call();
        EXPECT_EQ(testhost::TakeException(), std::string("java.lang.RuntimeException: ") + k.text);
    }
}

}  // namespace
