// The natives of RenderContext, Renders, EngineProfile, Camera, Render,
// LightPoint, Sun and ScreenMode called through a real JVM, on the host's
// off-screen context.
#include "foundation/CpuFeatures.h"
#include "platform/DisplayTest.h"
#include "render/Camera.h"
#include "render/LightPoint.h"
#include "render/RenderManager.h"
#include "render/Sun.h"

#include "HostContext.h"
#include "JvmHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the natives the way Java code would: a test names a class, a static method and its JNI
// signature, and one of the Call helpers makes the call. The outcome is then compared with the
// engine's own globals, such as RenderFlags, FrameStats and Camera, which the test reads directly
// in the same process. The helpers leave an exception pending, so a test that provokes one has to
// take it before its next call.
class RenderNatives : public HostContextTest {
protected:
    // The base class goes first, because the off-screen context has to be current before any
    // native runs.
    void SetUp() override {
        HostContextTest::SetUp();
        testhost::LoadLibrary(UX7_LIB_UX7_CORE);
        env = testhost::Env();
        // PushLocalFrame gives 0 on success. The helpers make classes, strings and arrays without
        // deleting them, so this frame, with room for at least 1024 references, owns them until
        // TearDown.
        ASSERT_EQ(env->PushLocalFrame(1024), 0);
        // Drops whatever was printed up to here, so that a test reading the printed lines sees
        // only those of its own calls.
        testhost::TakePrintedLines();
        W32_ResetDisplay();
    }
    // An exception still pending at the end fails the test here, which is how calls with no check
    // of their own are covered.
    void TearDown() override {
        EXPECT_EQ(testhost::TakeException(), "");
        // Null means that no reference is carried to the outer frame: all local references made by
        // the test end here.
        env->PopLocalFrame(nullptr);
        HostContextTest::TearDown();
    }

    jclass Cls(const char* name) { return testhost::Class(name); }
    // Finds static methods only, and the signature must match exactly: "(II)V" takes two ints and
    // returns nothing.
    jmethodID Method(jclass cls, const char* name, const char* signature) {
        jmethodID id = env->GetStaticMethodID(cls, name, signature);
        EXPECT_NE(id, nullptr) << name << signature;
        return id;
    }
    // The arguments reach JNI as C varargs, so nothing checks them against the signature. A D
    // parameter needs a double (10.0, not 10), while a float for F is widened to double by the
    // language, as JNI expects.
    template <class... A>
    void CallVoid(const char* cls, const char* name, const char* signature, A... args) {
        jclass c = Cls(cls);
        env->CallStaticVoidMethod(c, Method(c, name, signature), args...);
        env->ExceptionCheck();  // the exception stays pending for TakeException
    }
    // The result is held in a local so that the exception check can stand between the call and the
    // return.
    template <class... A>
    jint CallInt(const char* cls, const char* name, const char* signature, A... args) {
        jclass c = Cls(cls);
        const jint result = env->CallStaticIntMethod(c, Method(c, name, signature), args...);
        env->ExceptionCheck();
        return result;
    }
    // A jboolean is a byte; comparing it with JNI_TRUE gives a real bool, and any value other than
    // 1 counts as false.
    template <class... A>
    bool CallBool(const char* cls, const char* name, const char* signature, A... args) {
        jclass c = Cls(cls);
        const bool result = env->CallStaticBooleanMethod(c, Method(c, name, signature), args...) == JNI_TRUE;
        env->ExceptionCheck();
        return result;
    }
    template <class... A>
    jfloat CallFloat(const char* cls, const char* name, const char* signature, A... args) {
        jclass c = Cls(cls);
        const jfloat result = env->CallStaticFloatMethod(c, Method(c, name, signature), args...);
        env->ExceptionCheck();
        return result;
    }

    // The Java array gets exactly the length of the list, which lets a test make one that is too
    // short on purpose. It is a local reference and must not be kept past the test.
    jfloatArray Floats(std::vector<float> values) {
        jfloatArray a = env->NewFloatArray(static_cast<jsize>(values.size()));
        env->SetFloatArrayRegion(a, 0, static_cast<jsize>(values.size()), values.data());
        return a;
    }
    // Returns a copy of the present contents. It does not follow later changes, so tests read
    // again after each call that writes to the array.
    std::vector<float> Read(jfloatArray a) {
        std::vector<float> values(static_cast<size_t>(env->GetArrayLength(a)));
        env->GetFloatArrayRegion(a, 0, static_cast<jsize>(values.size()), values.data());
        return values;
    }
    jintArray Ints(std::vector<jint> values) {
        jintArray a = env->NewIntArray(static_cast<jsize>(values.size()));
        env->SetIntArrayRegion(a, 0, static_cast<jsize>(values.size()), values.data());
        return a;
    }
    // Overloaded on the array type: JNI's C++ array types are distinct pointers, so Read picks the
    // float or the int version at compile time.
    std::vector<jint> Read(jintArray a) {
        std::vector<jint> values(static_cast<size_t>(env->GetArrayLength(a)));
        env->GetIntArrayRegion(a, 0, static_cast<jsize>(values.size()), values.data());
        return values;
    }
    jdoubleArray Doubles(std::vector<double> values) {
        jdoubleArray a = env->NewDoubleArray(static_cast<jsize>(values.size()));
        env->SetDoubleArrayRegion(a, 0, static_cast<jsize>(values.size()), values.data());
        return a;
    }

    // The standard 640 x 480 camera, 90 degrees, placed at 'loc'.
    void PlaceCamera(std::vector<double> loc) {
        EXPECT_EQ(CallInt("com/qorvex/ux7/engine/Camera", "SetViewportCrop", "(FIIIIIIIIII)I", 1.0f, 640, 480, 0, 0,
                          640, 480, 0, 0, 640, 480),
                  1);
        CallVoid("com/qorvex/ux7/engine/Camera", "SetFOV", "(FFF)V", 90.0f, 1.0f, 1000.0f);
        // Six numbers are needed: the position x, y, z, then three angles, the first of which ends
        // up in Camera.azimuth.
        CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles(loc));
    }

    // Null until SetUp has run, so the helpers work only inside a test. A JNIEnv belongs to one
    // thread, and the calls must stay on it.
    JNIEnv* env = nullptr;
};

// ---- RenderContext, Renders, EngineProfile ----

TEST_F(RenderNatives, BeginPrintsItsReportsToTheHost) {
    // The two arguments come back in the report as "ColourBits 32" and "ZBits 24".
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    const std::vector<std::string> lines = testhost::TakePrintedLines();
    // ASSERT rather than EXPECT, because the fixed indexes below, up to 13, would run past the end
    // of a shorter list.
    ASSERT_GT(lines.size(), 20u);
    // Lines taken from the host keep their newlines, unlike those from PrintedLines, so the
    // leading "\n" is part of this line's text.
    EXPECT_EQ(lines[0], "\n*** Looking for Advanced CPU Instructions... \n");
    EXPECT_EQ(lines[6], "ColourBits 32, ABits 8, ZBits 24\n");
    EXPECT_EQ(lines[7], "\n*** Looking for Render API Extensions ... \n");
    EXPECT_EQ(lines[13], "[x] 'GL_ARB_multitexture' extension - Multitexturing.\n");
    const jint flags = CallInt("com/qorvex/ux7/engine/RenderContext", "TexGetFlags", "()I");
    // The native returns the word as a signed jint; the cast compares the same 32 bits with the
    // unsigned global.
    EXPECT_EQ(static_cast<uint32_t>(flags), RenderFlags);
    EXPECT_NE(RenderManager.sliderTexFlags, nullptr);
    CallVoid("com/qorvex/ux7/engine/RenderContext", "End", "()V");
}

TEST_F(RenderNatives, PolygonOffsetGoesThroughTheStateCache) {
    CallVoid("com/qorvex/ux7/engine/RenderContext", "SetPolygonOffset", "(FF)V", 1.5f, 4.0f);
    jfloatArray out = Floats({0, 0});
    CallVoid("com/qorvex/ux7/engine/RenderContext", "GetPolygonOffset", "([F)V", out);
    EXPECT_EQ(Read(out), (std::vector<float>{1.5f, 4.0f}));
    // One element where two are needed: the native must throw and leave the 9 alone, not write the
    // half that would fit.
    jfloatArray shortArray = Floats({9});
    CallVoid("com/qorvex/ux7/engine/RenderContext", "GetPolygonOffset", "([F)V", shortArray);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: RenderContext.GetPolygonOffset: array of 1 elements, 2 needed");
    EXPECT_EQ(Read(shortArray), std::vector<float>{9});
}

TEST_F(RenderNatives, FrameProtocolFromTheHost) {
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    for (int frame = 0; frame < 2; ++frame) {
        // The three calls make up one frame, in this order. FrameSseEnabled is 1 once the frame is
        // open and 0 again after PostRenders; the second round shows that a closed frame can be
        // followed by another.
        EXPECT_EQ(CallInt("com/qorvex/ux7/engine/Renders", "PrePreRenders", "()I"), 0);
        EXPECT_EQ(FrameSseEnabled, 1);
        CallVoid("com/qorvex/ux7/engine/Renders", "PostPreRenders", "()V");
        CallVoid("com/qorvex/ux7/engine/Renders", "PostRenders", "()V");
        EXPECT_EQ(FrameSseEnabled, 0);
    }
    // The count starts from zero because the fixture makes the render manager afresh before each
    // test.
    EXPECT_EQ(RenderManager.frameCounter, 2);
}

TEST_F(RenderNatives, EngineProfileHandsOverAndZeroesTheCounters) {
    // Eight different values, 10 to 17, so that a swapped or skipped counter would show.
    for (int i = 0; i < 8; ++i) FrameStats[i] = 10 + i;
    jintArray out = Ints(std::vector<jint>(8, -1));
    CallVoid("com/qorvex/ux7/engine/EngineProfile", "getLow", "([I)V", out);
    EXPECT_EQ(Read(out), (std::vector<jint>{10, 11, 12, 13, 14, 15, 16, 17}));
    // The same array still holds 10 to 17, so the zeros read next must have been written by this
    // second call, from counters the first call cleared.
    CallVoid("com/qorvex/ux7/engine/EngineProfile", "getLow", "([I)V", out);
    EXPECT_EQ(Read(out), std::vector<jint>(8, 0));
    // The length is checked before anything is handed over: a refused call must not lose the
    // counts gathered so far.
    FrameStats[3] = 5;
    jintArray shortArray = Ints(std::vector<jint>(7, -1));
    CallVoid("com/qorvex/ux7/engine/EngineProfile", "getLow", "([I)V", shortArray);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: EngineProfile.getLow: array of 7 elements, 8 needed");
    EXPECT_EQ(FrameStats[3], 5) << "not read, not zeroed";
}

TEST_F(RenderNatives, RenderSettingsFromTheHost) {
    // The card has to be forced before Begin, since Begin is what looks for the extensions.
    ForceCard(kNvCard);
    CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
    jclass cfg = Cls("com/qorvex/ux7/engine/CfgGObj");
    // Finds a setting by name and reads the int field "handle" of its Java object, the number that
    // the CfgIntEngine and CfgFlagsEngine natives take. GetObjectClass needs a real object, so a
    // setting that is not found records a failure and gives 0.
    auto handle = [&](const char* name) {
        jobject peer = env->CallStaticObjectMethod(
            cfg, Method(cfg, "FindByName", "(Ljava/lang/String;)Ljava/lang/Object;"), env->NewStringUTF(name));
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        EXPECT_NE(peer, nullptr) << name;
        if (!peer) return jint(0);
        return env->GetIntField(peer, env->GetFieldID(env->GetObjectClass(peer), "handle", "I"));
    };
    const char* ints = "com/qorvex/ux7/engine/CfgIntEngine";
    const char* flags = "com/qorvex/ux7/engine/CfgFlagsEngine";
    // The mip filter lands in bits 21 and 22 of the render-flag word.
    const jint mip = handle("texmipfilter");
    EXPECT_EQ(CallInt(ints, "SetState", "(II)I", mip, 3), 3);
    // Asks the native anew at each use, so every check sees the word as the change just before it
    // left it.
    auto texFlags = [&] {
        return static_cast<uint32_t>(CallInt("com/qorvex/ux7/engine/RenderContext", "TexGetFlags", "()I"));
    };
    // Mip filter 3 sets both bits, 3 << 21; shifting right by 21 and masking with 3 gives 3 again.
    EXPECT_EQ((texFlags() >> 21) & 3u, 3u);
    // Allowing the extensions brings the card's into the word.
    const jint tex = handle("TexFlags");
    EXPECT_EQ(texFlags() & kRfExtensionBits, 0u);
    // Flag 10 is turned off, and the card's combine bit appears in the word at once, without
    // another Begin.
    EXPECT_FALSE(CallBool(flags, "Set", "(IIZ)Z", tex, 10, JNI_FALSE));
    EXPECT_NE(texFlags() & kRfTexEnvCombine4NV, 0u);
    EXPECT_FALSE(CallBool(flags, "IsEnabledFlag", "(II)Z", tex, 0)) << "no paletted textures on this card";
    // 'Perfect' passed: the shaders' "1.x" is offered, "2.x" never.
    const jint shaders = handle("HardwareShaders");
    EXPECT_EQ(CallInt(ints, "GetStateStatus", "(II)I", shaders, 1), 7);
    // SetState returns the state actually taken: asked for 2, it answers 1. Callers have to use
    // the answer, not the value they passed.
    EXPECT_EQ(CallInt(ints, "SetState", "(II)I", shaders, 2), 1);
    EXPECT_EQ(CallInt(ints, "GetStateStatus", "(II)I", handle("ShadowsFlags"), 0), 1);
}

// ---- Camera and Render ----

TEST_F(RenderNatives, CameraPlacementOriginAndUniformDistance) {
    PlaceCamera({-1234.75, 100.5, 50.0, -30.0, 0.0, 0.0});
    jfloatArray origin = Floats({0, 0});
    CallVoid("com/qorvex/ux7/engine/Camera", "GetVirtOrigin", "([F)V", origin);
    // The origin is the whole part of x and y, cut towards zero: -1234.75 gives -1234, not -1235,
    // and 100.5 gives 100.
    EXPECT_EQ(Read(origin), (std::vector<float>{-1234.0f, 100.0f}));
    // A negative angle is brought into the full circle: -30 + 360 = 330.
    EXPECT_EQ(Camera.azimuth, 330.0f);
    jfloatArray params = Floats({0, 0});
    CallVoid("com/qorvex/ux7/engine/Camera", "GetUniformDistParams", "([F)V", params);
    EXPECT_NEAR(Read(params)[0], 1.42815f, 2e-5f);
    EXPECT_EQ(Read(params)[1], 0.0f);
    // The conversion divides by the first parameter: 142.815 / 1.42815 = 100.
    const jfloat d = CallFloat("com/qorvex/ux7/engine/Camera", "ComputeDistByUniformDist", "(F)F", 142.815f);
    EXPECT_NEAR(d, 100.0f, 1e-3f);
    CallVoid("com/qorvex/ux7/engine/Camera", "SetOrtho", "(FFF)V", 100.0f, 1.0f, 1000.0f);
    EXPECT_EQ(CallFloat("com/qorvex/ux7/engine/Camera", "ComputeDistByUniformDist", "(F)F", 7.0f), 7.0f)
        << "scale 0: the argument";
    CallVoid("com/qorvex/ux7/engine/Camera", "SetTargetSpeed", "(FFF)V", 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Camera.targetSpeed.z, 3.0f);
}

TEST_F(RenderNatives, SphereTestsInWorldCoordinates) {
    // Far from zero on purpose. Angles of 0 make the camera look along +x, so the first sphere is
    // 20 ahead and the second 20 behind.
    PlaceCamera({100000.5, 200000.25, 10.0, 0.0, 0.0, 0.0});
    const char* camera = "com/qorvex/ux7/engine/Camera";
    EXPECT_TRUE(CallBool(camera, "isSphereVisibleD", "(DDDF)Z", 100020.5, 200000.25, 10.0, 1.0f));
    EXPECT_FALSE(CallBool(camera, "isSphereVisibleD", "(DDDF)Z", 99980.5, 200000.25, 10.0, 1.0f));
    // The float version agrees because these coordinates are exact in a float too: around 200000
    // neighbouring floats are 1/64 apart, so .25 survives.
    EXPECT_TRUE(CallBool(camera, "isSphereVisibleF", "(FFFF)Z", 100020.5f, 200000.25f, 10.0f, 1.0f));
    // 20 ahead but 49.75 to the side, about 68 degrees off the axis; a radius of 1 does not bring
    // it into a 90-degree view.
    EXPECT_FALSE(CallBool(camera, "isSphereVisibleF", "(FFFF)Z", 100020.5f, 200050.0f, 10.0f, 1.0f));
}

TEST_F(RenderNatives, PointTransformsInPlace) {
    PlaceCamera({10.5, 0.0, 0.0, 0.0, 0.0, 0.0});
    // A point 5 ahead of the camera: eye (0, 0, -5).
    jfloatArray world = Floats({15.5f, 0.0f, 0.0f, 10.5f, 2.0f, 1.0f});
    // The count is in points of three floats each, and the results overwrite the input.
    CallVoid("com/qorvex/ux7/engine/Render", "transform3f", "([FI)V", world, 2);
    const std::vector<float> eye = Read(world);
    // Looking along +x, eye x is minus world y, eye y is world z, and eye z is minus the distance
    // ahead. The second point, level with the camera at y 2 and z 1, therefore becomes (-2, 1) in
    // eye x and y.
    EXPECT_NEAR(eye[0], 0.0f, 1e-5);
    EXPECT_NEAR(eye[2], -5.0f, 1e-5);
    EXPECT_NEAR(eye[3], -2.0f, 1e-5);
    EXPECT_NEAR(eye[4], 1.0f, 1e-5);
    // Relative to the virtual origin (10, 0): 5.5 ahead.
    jfloatArray relative = Floats({5.5f, 0.0f, 0.0f});
    // The camera stands at 10.5 and the origin is its whole part, 10, so 5.5 means world x 15.5,
    // which is 5 ahead.
    CallVoid("com/qorvex/ux7/engine/Camera", "transformVirt3f", "([FI)V", relative, 1);
    EXPECT_NEAR(Read(relative)[2], -5.0f, 1e-5);
    // Camera and Render both offer this native and must agree. A new array is needed because the
    // call before overwrote the first one.
    jfloatArray relative2 = Floats({5.5f, 0.0f, 0.0f});
    CallVoid("com/qorvex/ux7/engine/Render", "transformVirt3f", "([FI)V", relative2, 1);
    EXPECT_NEAR(Read(relative2)[2], -5.0f, 1e-5);
    jfloatArray alias = Floats({15.5f, 0.0f, 0.0f});
    CallVoid("com/qorvex/ux7/engine/Camera", "transform3f", "([FI)V", alias, 1);
    EXPECT_NEAR(Read(alias)[2], -5.0f, 1e-5);
    // Back to world coordinates with the stored inverse.
    CallVoid("com/qorvex/ux7/engine/Render", "transform3fInv", "([FI)V", static_cast<jfloatArray>(nullptr), 0);
    // The array now holds eye coordinates, and the inverse must give back the six world values.
    // The tolerance is wider, 1e-4, as two transforms have rounded them. The null array with count
    // 0 just above must pass without an exception.
    CallVoid("com/qorvex/ux7/engine/Render", "transform3fInv", "([FI)V", world, 2);
    const std::vector<float> back = Read(world);
    EXPECT_NEAR(back[0], 15.5f, 1e-4);
    EXPECT_NEAR(back[3], 10.5f, 1e-4);
    EXPECT_NEAR(back[4], 2.0f, 1e-4);
    EXPECT_NEAR(back[5], 1.0f, 1e-4);
}

TEST_F(RenderNatives, ShortHostArraysAreRefused) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    // Two points need 2 x 3 = 6 floats. With 5 the whole call is refused, and even the first
    // point, which is complete, stays untransformed.
    jfloatArray points = Floats({1, 2, 3, 4, 5});
    CallVoid("com/qorvex/ux7/engine/Render", "transform3f", "([FI)V", points, 2);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Render.transform3f: array of 5 elements, 6 needed");
    EXPECT_EQ(Read(points), (std::vector<float>{1, 2, 3, 4, 5}));
    CallVoid("com/qorvex/ux7/engine/Camera", "transformVirt3f", "([FI)V", static_cast<jfloatArray>(nullptr), 1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Camera.transformVirt3f: null array");
    CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles({1, 2, 3, 4, 5}));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Camera.SetCameraPos: array of 5 elements, 6 needed");
    // The refused array began with 1; the camera still has the 0 that PlaceCamera gave it.
    EXPECT_EQ(Camera.positionF.x, 0.0f);
    CallVoid("com/qorvex/ux7/engine/Camera", "GetVirtOrigin", "([F)V", Floats({0}));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Camera.GetVirtOrigin: array of 1 elements, 2 needed");
}

TEST_F(RenderNatives, WorldModeFromTheHost) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    // World mode does not nest. The second activation finds it already on and warns, the first
    // deactivation ends it in spite of the two activations, and the second finds it off and warns.
    CallVoid("com/qorvex/ux7/engine/Camera", "ActivateWorldMode", "(I)V", 1);
    CallVoid("com/qorvex/ux7/engine/Camera", "ActivateWorldMode", "(I)V", 0);
    CallVoid("com/qorvex/ux7/engine/Camera", "DeactivateWorldMode", "()V");
    CallVoid("com/qorvex/ux7/engine/Camera", "DeactivateWorldMode", "()V");
    // Compares the whole list, so the calls made in their proper place must print nothing.
    EXPECT_EQ(testhost::TakePrintedLines(),
              (std::vector<std::string>{"WARNING: Camera: unexpected 'ActivateWCM'\n",
                                        "WARNING: Camera: unexpected 'DeactivateWCM'\n"}));
}

TEST_F(RenderNatives, Ortho2DTakesCornersAsGiven) {
    PlaceCamera({0, 0, 0, 0, 0, 0});
    // The corners are left, right, bottom and top, kept as they are: not moved to start at 0, nor
    // turned into the size 640 x 480.
    CallVoid("com/qorvex/ux7/engine/Camera", "SetOrtho2D", "(FFFFFF)V", 10.0f, 650.0f, 20.0f, 500.0f, -1.0f, 1.0f);
    EXPECT_EQ(Camera.extentLeft, 10.0f);
    EXPECT_EQ(Camera.extentRight, 650.0f);
    EXPECT_EQ(Camera.extentBottom, 20.0f);
    EXPECT_EQ(Camera.extentTop, 500.0f);
}

// ---- LightPoint ----

TEST_F(RenderNatives, LightPointFieldsAndTheRenderList) {
    const char* lp = "com/qorvex/ux7/engine/LightPoint";
    const jint a = CallInt(lp, "New", "()I");
    const jint b = CallInt(lp, "New", "()I");
    // 0 is never a good handle. The rest makes sense only with two separate lights, hence ASSERT.
    ASSERT_NE(a, 0);
    ASSERT_NE(b, a);
    CallVoid(lp, "setPos", "(IFFF)V", a, 1.5f, 2.5f, 3.5f);
    CallVoid(lp, "setColor", "(IFFF)V", a, 0.1f, 0.2f, 0.3f);
    CallVoid(lp, "setEmit", "(IFF)V", a, 4.0f, 50.0f);
    jfloatArray three = Floats({0, 0, 0});
    CallVoid(lp, "getPos", "(I[F)V", a, three);
    // Compared exactly: the fields are stored and returned as floats with no arithmetic between.
    EXPECT_EQ(Read(three), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    CallVoid(lp, "getColor", "(I[F)V", a, three);
    EXPECT_EQ(Read(three), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    jfloatArray two = Floats({0, 0});
    CallVoid(lp, "getEmit", "(I[F)V", a, two);
    EXPECT_EQ(Read(two), (std::vector<float>{4.0f, 50.0f}));

    CallVoid(lp, "addToRender", "(I)V", a);
    // Set after the first light was listed and before the second. The first must keep its x of
    // 1.5, not move to 11.5.
    CallVoid(lp, "setOffset", "(FFF)V", 10.0f, 0.0f, 0.0f);
    CallVoid(lp, "addToRender", "(I)V", b);
    EXPECT_EQ(LightPoint_RenderCount(), 2);
    // Empties the list without freeing the lights; getPos still answers for the first one below.
    CallVoid(lp, "clearRender", "()V");
    EXPECT_EQ(LightPoint_RenderCount(), 0);
    CallVoid(lp, "getPos", "(I[F)V", a, three);
    EXPECT_EQ(Read(three)[0], 1.5f) << "before the mark";
    // The handles are plain ints, so no Java object's end frees the lights: each New needs its own
    // Finalize.
    CallVoid(lp, "Finalize", "(I)V", a);
    CallVoid(lp, "Finalize", "(I)V", b);
}

TEST_F(RenderNatives, AFreedLightIsNeverUsedAgain) {
    const char* lp = "com/qorvex/ux7/engine/LightPoint";
    const jint a = CallInt(lp, "New", "()I");
    const jint b = CallInt(lp, "New", "()I");
    CallVoid(lp, "addToRender", "(I)V", a);
    CallVoid(lp, "addToRender", "(I)V", b);
    CallVoid(lp, "Finalize", "(I)V", a);
    // Freed while listed: out of the list at once.
    EXPECT_EQ(LightPoint_RenderCount(), 1);
    // The remaining light moves to the front, so the list has no gap where the freed one was.
    EXPECT_EQ(LightPoint_RenderList()[0], LightPoint_Find(b));
    const std::string corrupted = "java.lang.RuntimeException: internal pointer to object LightPoint is corrupted";
    // A second Finalize on the same handle is refused with the same exception, so a light is freed
    // once.
    for (const char* call : {"addToRender", "Finalize"}) {
        CallVoid(lp, call, "(I)V", a);
        EXPECT_EQ(testhost::TakeException(), corrupted) << call;
    }
    CallVoid(lp, "setPos", "(IFFF)V", a, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(testhost::TakeException(), corrupted);
    // Filled with 7 to show that a refused read writes nothing.
    jfloatArray three = Floats({7, 7, 7});
    CallVoid(lp, "getPos", "(I[F)V", a, three);
    EXPECT_EQ(testhost::TakeException(), corrupted);
    EXPECT_EQ(Read(three), (std::vector<float>{7, 7, 7}));
    // A zero handle is refused just like a freed one.
    CallVoid(lp, "getColor", "(I[F)V", 0, three);
    EXPECT_EQ(testhost::TakeException(), corrupted);
    // None of the refused calls changed the list: the second light is still its only entry.
    EXPECT_EQ(LightPoint_RenderCount(), 1);
    // A short array for a good light.
    CallVoid(lp, "getEmit", "(I[F)V", b, Floats({0}));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: LightPoint.getEmit: array of 1 elements, 2 needed");
    CallVoid(lp, "clearRender", "()V");
    CallVoid(lp, "Finalize", "(I)V", b);
}

// ---- Sun ----

TEST_F(RenderNatives, SunFromTheHost) {
    CallVoid("com/qorvex/ux7/engine/Sun", "setNative", "(FFFFFFFFF)V", 1.0f, 0.0f, 0.0f, 0.4f, 0.7f, 0.9f, 1.0f,
             0.9f, 0.8f);
    // The sun is given on the horizon (z 0), yet the light comes down at a slant. The vector
    // points away from the sun and has length one: 0.8909 and 0.4543 squared add up to about 1.
    EXPECT_NEAR(SunState.sunLight.x, -0.8909f, 1e-4);
    EXPECT_NEAR(SunState.sunLight.z, -0.4543f, 1e-4);
    // The direction to the sun itself is kept as given, without that slant.
    EXPECT_EQ(SunState.toSun.x, 1.0f);
    EXPECT_EQ(SunState.sunAmbient, 0.4f);
    EXPECT_EQ(SunState.sunColour[1], 0.9f);
}

// ---- ScreenMode ----

TEST_F(RenderNatives, ScreenModesAreListedAndTested) {
    const char* sm = "com/qorvex/qmx/ScreenMode";
    jintArray mode = Ints({0, 0, 0});
    // The modes come from the list that W32_ResetDisplay sets up. The three ints are width, height
    // and colour bits.
    EXPECT_TRUE(CallBool(sm, "EGet", "(I[I)Z", 1, mode));
    EXPECT_EQ(Read(mode), (std::vector<jint>{800, 600, 32}));
    jintArray untouched = Ints({-1, -1, -1});
    // An index past the end gives false and leaves the array alone, which lets a caller count up
    // until the first false. -1 is refused as well.
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", 4, untouched));
    EXPECT_EQ(Read(untouched), (std::vector<jint>{-1, -1, -1}));
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", -1, untouched));
    CallVoid(sm, "EGetCurrent", "([I)V", mode);
    EXPECT_EQ(Read(mode), (std::vector<jint>{1024, 768, 32}));
    // A mode that fails its test is not offered.
    const W32_DisplayMode modes[] = {{640, 480, 16, 60, 0, DISP_CHANGE_BADMODE, DISP_CHANGE_BADMODE}};
    W32_SetDisplayModes(modes, 1, -1);
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", 0, mode));
    // The array's length is checked even though this mode would not be offered: the result is an
    // exception, not a plain false.
    EXPECT_FALSE(CallBool(sm, "EGet", "(I[I)Z", 0, Ints({0, 0})));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: ScreenMode.EGet: array of 2 elements, 3 needed");
}

TEST_F(RenderNatives, SwitchingPicksTheLastListedModeAtTheDefaultRate) {
    const W32_DisplayMode modes[] = {
        {800, 600, 32, 60, 1, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
        {1024, 768, 32, 60, 2, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
        {1024, 768, 32, 85, 3, DISP_CHANGE_RESTART, DISP_CHANGE_SUCCESSFUL},
        {1024, 768, 16, 100, 4, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
    };
    // The fifth number of each record reappears in dmDisplayFlags and so tells which record was
    // chosen. The request for 1024 x 768 x 32 fits records 2 and 3; record 4 has 16 bits, so 3 is
    // the last that fits. Its test result of RESTART does not rule it out.
    W32_SetDisplayModes(modes, 4, 0);
    const char* sm = "com/qorvex/qmx/ScreenMode";
    EXPECT_TRUE(CallBool(sm, "ESet", "([I)Z", Ints({1024, 768, 32})));
    EXPECT_EQ(W32_DisplayChangeCount(), 1);
    const DEVMODEA switched = W32_LastDisplayChange();
    EXPECT_EQ(switched.dmDisplayFlags, 3u) << "the 85 Hz record, enumerated last";
    EXPECT_EQ(switched.dmDisplayFrequency, 0u) << "at the driver's default rate";
    // The orientation is not among the fields to change, so the switch leaves it as it is.
    EXPECT_EQ(switched.dmFields & DM_DISPLAYORIENTATION, 0u);
    jintArray mode = Ints({0, 0, 0});
    CallVoid(sm, "EGetCurrent", "([I)V", mode);
    EXPECT_EQ(Read(mode), (std::vector<jint>{1024, 768, 32}));

    // No such mode: nothing switched.
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({1280, 1024, 32})));
    EXPECT_EQ(W32_DisplayChangeCount(), 1);
    // Null returns to the registry's mode.
    EXPECT_TRUE(CallBool(sm, "ESet", "([I)Z", static_cast<jintArray>(nullptr)));
    CallVoid(sm, "EGetCurrent", "([I)V", mode);
    // 800 x 600 is the list's entry 0, which the last argument of W32_SetDisplayModes named as the
    // registry's mode.
    EXPECT_EQ(Read(mode), (std::vector<jint>{800, 600, 32}));
}

TEST_F(RenderNatives, ASwitchThatFailsIsReportedAsAFailure) {
    const char* sm = "com/qorvex/qmx/ScreenMode";
    W32_SetDisplayChangeResult(DISP_CHANGE_FAILED);
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({800, 600, 32})));
    // The switch was tried once and failed, unlike a mode that is refused before any attempt.
    EXPECT_EQ(W32_DisplayChangeCount(), 1);
    // The return to the registry's mode is true whatever happens.
    EXPECT_TRUE(CallBool(sm, "ESet", "([I)Z", static_cast<jintArray>(nullptr)));
    // Switching works again from here, so the refusal below can only come from the mode's own
    // test.
    W32_SetDisplayChangeResult(DISP_CHANGE_SUCCESSFUL);
    // A mode whose default rate fails its test is not switched to.
    const W32_DisplayMode modes[] = {{800, 600, 32, 75, 0, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_BADMODE}};
    W32_SetDisplayModes(modes, 1, 0);
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({800, 600, 32})));
    // Setting a new list starts the count again at 0, and the refused mode never got as far as a
    // switch.
    EXPECT_EQ(W32_DisplayChangeCount(), 0);
    EXPECT_FALSE(CallBool(sm, "ESet", "([I)Z", Ints({800, 600})));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: ScreenMode.ESet: array of 2 elements, 3 needed");
}

}  // namespace
