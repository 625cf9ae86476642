// The error routines and the native pattern as the host sees them.
#include "foundation/host/ErrorReport.h"
#include "foundation/host/NativeCall.h"
#include "foundation/objects/GObj.h"

#include "JvmHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Fixture for the host-side tests. Taking the exception or the printed lines also empties them, so
// each expectation sees only what happened since the previous take, and the order of the takes
// matters.
class HostBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::LoadLibrary(UX7_LIB_UX7_CORE);
        env = testhost::Env();
        // Drops whatever was printed before the test body, since the tests compare the whole list
        // of lines.
        testhost::TakePrintedLines();
    }
    // A native that stores its env (GObj.LinkCount with no object).
    void CallAnyNative() {
        jclass gobj = testhost::Class("com/qorvex/ux7/engine/GObj");
        env->CallStaticIntMethod(gobj, env->GetStaticMethodID(gobj, "LinkCount", "(I)I"), 0);
        // ExceptionCheck only asks and does not clear, so an exception raised by the call would
        // stay pending for the test to find.
        env->ExceptionCheck();
        env->DeleteLocalRef(gobj);
    }
    JNIEnv* env = nullptr;
};

}  // namespace

TEST_F(HostBoundary, PrintingBeforeAnyNativeGoesToStandardError) {
    // As at load: no env stored, no printer looked up.
    ResetErrPrinterBinding();
    // With no env there is no way to reach the host printer, so the text must fall back to
    // standard error, with a newline added.
    CurEnv = nullptr;
    testing::internal::CaptureStderr();
    ErrMessage("early %d%%", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "early 5%\n");

    // The host printer is still looked up once a native has stored its env.
    CallAnyNative();
    EXPECT_EQ(CurEnv, env);
    testing::internal::CaptureStderr();
    ErrWarning("later");
    // Empty standard error shows that the earlier fallback was not remembered as the permanent
    // choice.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testhost::TakePrintedLines(), Lines{"WARNING: later\n"});
}

TEST_F(HostBoundary, RaisedErrorReachesTheHostTwiceWithItsPercentSigns) {
    // The percent signs sit in an argument, not in the format. If the finished text were used as a
    // format again on its way to the exception or the printer, "%s" and "%n" would be read as
    // conversions.
    NativeCall(env, "mesh", [] { ErrInternal("Can't open file '%s'", "100%s_%d%n.tga"); });
    const std::string line = "INTERNAL ERROR: Can't open file '100%s_%d%n.tga'\n";
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: " + line);
    EXPECT_EQ(testhost::TakePrintedLines(), Lines{line});
}

TEST_F(HostBoundary, ContinuedErrorIsPrintedOnly) {
    // The -1 is the result for work that throws. Getting 4 back shows that ErrRaise returned with
    // kActionContinue and the lambda ran to its end.
    int result = NativeCall(env, "CfgIntEngine", -1, [] {
        ErrRaise(kActionContinue, "Str2IntClamp() - Clamped %i to Range %i..%i", 9, 0, 4);
        return 4;
    });
    EXPECT_EQ(result, 4);
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(testhost::TakePrintedLines(), Lines{"INTERNAL ERROR: Str2IntClamp() - Clamped 9 to Range 0..4\n"});
}

TEST_F(HostBoundary, OtherExceptionsNameTheNative) {
    // An int carries no message, so the native's name is all the text can offer. Unlike the error
    // routines, this path prints nothing.
    jobject result = NativeCall(env, "create mesh", jobject(nullptr), []() -> jobject { throw 5; });
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: unknown exception in create mesh");
    EXPECT_TRUE(testhost::TakePrintedLines().empty());
}

// The prologue stores the env before the work; its KeepEnv form raises
// through the env that an earlier native stored, and without one it cannot
// raise at all; the finalizer's form swallows what its work throws.
TEST_F(HostBoundary, ThePrologueStoresTheEnvOnlyWhereItShould) {
    CurEnv = nullptr;
    // The fallback value is returned even though nothing can be raised.
    EXPECT_EQ(NativeCallKeepEnv("Effect3D", -1, []() -> int { throw 5; }), -1);
    EXPECT_EQ(CurEnv, nullptr);
    EXPECT_EQ(testhost::TakeException(), "") << "no env to raise through";

    // The lambda compares inside the work: 1 means the env was already stored, 0 would mean it
    // came too late, and -1 that the work threw.
    EXPECT_EQ(NativeCall(env, "Effect3D", -1, [this] { return CurEnv == env ? 1 : 0; }), 1);
    NativeCallKeepEnv("Eff3D_New", [] { ErrGeneral("Effect3D: bad %s", "size"); });
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: ERROR: Effect3D: bad size\n");
    EXPECT_EQ(testhost::TakePrintedLines(), Lines{"ERROR: Effect3D: bad size\n"});

    // CurEnv is still set here, so the silence comes from the finalizer form and not from a lack
    // of env.
    NativeCallOnFinalizer([] { throw 5; });
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_TRUE(testhost::TakePrintedLines().empty());
}

TEST_F(HostBoundary, PendingHostExceptionIsDescribedAndReplaced) {
    CurEnv = env;
    jclass state = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(state, "first");
    testing::internal::CaptureStderr();
    // JNI forbids most calls while an exception is pending, so the first one has to be described
    // and cleared before the second can be thrown.
    ThrowJavaRuntimeException("second %s", "text");
    std::string described = testing::internal::GetCapturedStderr();
    EXPECT_NE(described.find("IllegalStateException: first"), std::string::npos) << described;
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: second text");
}

// Printing calls into the host, which JNI does not allow with an exception pending, so the
// exception must be set aside and put back around each line.
TEST_F(HostBoundary, PrintingKeepsAPendingHostException) {
    CurEnv = env;
    ThrowJavaRuntimeException("kept");
    ErrWarning("meanwhile");
    ErrMessage("and again");
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: kept");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(testhost::TakePrintedLines(), (Lines{"WARNING: meanwhile\n", "and again\n"}));
}

TEST_F(HostBoundary, BadHandleComplaints) {
    CurEnv = env;
    EXPECT_EQ(HandleOrComplain<GObj>(12345, "TMaterial"), nullptr);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object TMaterial is corrupted");
    // The optional third argument is put in front of the message as it stands, so the caller
    // supplies the colon and space.
    EXPECT_EQ(HandleOrComplain<GObj>(0, "HierMeshObj", "loadSTL: "), nullptr);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: loadSTL: internal pointer to object HierMeshObj is corrupted");
}

TEST_F(HostBoundary, ShortHostArrayIsRefused) {
    jfloatArray three = env->NewFloatArray(3);
    // The needed count is a minimum that may be met exactly: 3 of 3 passes, 3 of 6 is refused.
    EXPECT_TRUE(CheckHostArray(env, three, 3, "transform3f"));
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_FALSE(CheckHostArray(env, three, 6, "transform3f"));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: transform3f: array of 3 elements, 6 needed");
    EXPECT_FALSE(CheckHostArray(env, nullptr, 1, "getPos"));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: getPos: null array");
    env->DeleteLocalRef(three);
}
