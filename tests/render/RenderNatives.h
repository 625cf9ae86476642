// The fixture of the render JVM suites: the host's off-screen context, the
// engine library loaded into the JVM (UX7_ENGINE_LIB, the build the suite
// tests) and small helpers to call static natives and make host arrays.
#pragma once

#include "platform/DisplayTest.h"

#include "HostContext.h"
#include "JvmHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RenderNatives : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        testhost::LoadLibrary(UX7_ENGINE_LIB);
        env = testhost::Env();
        ASSERT_EQ(env->PushLocalFrame(1024), 0);
        testhost::TakePrintedLines();
        W32_ResetDisplay();
    }
    void TearDown() override {
        EXPECT_EQ(testhost::TakeException(), "");
        env->PopLocalFrame(nullptr);
        HostContextTest::TearDown();
    }

    jclass Cls(const char* name) { return testhost::Class(name); }
    jmethodID Method(jclass cls, const char* name, const char* signature) {
        jmethodID id = env->GetStaticMethodID(cls, name, signature);
        EXPECT_NE(id, nullptr) << name << signature;
        return id;
    }
    template <class... A>
    void CallVoid(const char* cls, const char* name, const char* signature, A... args) {
        jclass c = Cls(cls);
        env->CallStaticVoidMethod(c, Method(c, name, signature), args...);
        env->ExceptionCheck();  // the exception stays pending for TakeException
    }
    template <class... A>
    jint CallInt(const char* cls, const char* name, const char* signature, A... args) {
        jclass c = Cls(cls);
        const jint result = env->CallStaticIntMethod(c, Method(c, name, signature), args...);
        env->ExceptionCheck();
        return result;
    }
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

    jfloatArray Floats(std::vector<float> values) {
        jfloatArray a = env->NewFloatArray(static_cast<jsize>(values.size()));
        env->SetFloatArrayRegion(a, 0, static_cast<jsize>(values.size()), values.data());
        return a;
    }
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

    // The lines printed since the last take: at most one, the warning that
    // 'native' ignored a value that is not a finite number (each native
    // gives it once in a process, so an earlier case may have had it).
    void ExpectNonFiniteWarningAtMostOnce(const char* native) {
        const std::vector<std::string> lines = testhost::TakePrintedLines();
        EXPECT_LE(lines.size(), 1u) << native;
        for (const std::string& line : lines) {
            EXPECT_EQ(line, std::string("WARNING: ") + native + ": a value that is not a finite number is ignored\n");
        }
    }

    // The standard 640 x 480 camera, 90 degrees, placed at 'loc'.
    void PlaceCamera(std::vector<double> loc) {
        EXPECT_EQ(CallInt("com/qorvex/ux7/engine/Camera", "SetViewportCrop", "(FIIIIIIIIII)I", 1.0f, 640, 480, 0, 0,
                          640, 480, 0, 0, 640, 480),
                  1);
        CallVoid("com/qorvex/ux7/engine/Camera", "SetFOV", "(FFF)V", 90.0f, 1.0f, 1000.0f);
        CallVoid("com/qorvex/ux7/engine/Camera", "SetCameraPos", "([D)V", Doubles(loc));
    }

    JNIEnv* env = nullptr;
};
