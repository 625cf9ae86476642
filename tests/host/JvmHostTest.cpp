// The test host itself: the JVM starts, sees the host classes and loads the
// engine library.
#include "JvmHost.h"

#include <gtest/gtest.h>

TEST(JvmHost, PrinterLinesReachTheTests) {
    JNIEnv* env = testhost::Env();
    jclass qmx = testhost::Class("com/qorvex/qmx/QMX");
    jmethodID print = env->GetStaticMethodID(qmx, "cppErrPrint", "(Ljava/lang/String;)V");
    ASSERT_NE(print, nullptr);
    jstring line = env->NewStringUTF("hello\n");
    env->CallStaticVoidMethod(qmx, print, line);
    EXPECT_EQ(testhost::TakePrintedLines(), std::vector<std::string>{"hello\n"});
    EXPECT_TRUE(testhost::TakePrintedLines().empty());
}

TEST(JvmHost, EngineLibraryLoads) {
    testhost::LoadLibrary(UX7_LIB_UX7_CORE);
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST(JvmHost, PendingExceptionsAreReadAndCleared) {
    JNIEnv* env = testhost::Env();
    jclass runtime = env->FindClass("java/lang/RuntimeException");
    env->ThrowNew(runtime, "50% done");
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: 50% done");
    EXPECT_EQ(testhost::TakeException(), "");
}
