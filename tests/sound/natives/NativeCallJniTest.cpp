// The library in a real JVM, and the natives' prologue with the host's env.
// Runs against hv_snd and hv_snd_sse alike (support/LibraryUnderTest.h).
#include "base/SoundError.h"
#include "natives/NativeCall.h"
#include "support/LibraryUnderTest.h"
#include "support/SoundTestSupport.h"
#include "variant/BuildVariant.h"

#include "JvmHost.h"

#include <gtest/gtest.h>

#include <string>

using namespace snd;

namespace {

class NativeCallJniTest : public soundtest::SoundFolder {
protected:
    void SetUp() override {
        soundtest::SoundFolder::SetUp();
        testhost::LoadLibrary(soundtest::libraryUnderTest().file);
        env = testhost::Env();
    }
    JNIEnv* env = nullptr;
};

// The host loads the very file this program links: one copy of the engine,
// of the variant the suite names.
TEST_F(NativeCallJniTest, TheHostLoadsTheLibraryUnderTest) {
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_STREQ(buildVariant().library, soundtest::libraryUnderTest().name);
}

TEST_F(NativeCallJniTest, WorkersGetTheHostsEnvAndLeaveNoHostException) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniGetName", 113);
    jstring name = runNative(env, site, static_cast<jstring>(nullptr),
                             [](NativeCall& call) { return call.env()->NewStringUTF("Birds"); });
    ASSERT_NE(name, nullptr);
    const char* chars = env->GetStringUTFChars(name, nullptr);
    EXPECT_STREQ(chars, "Birds");
    env->ReleaseStringUTFChars(name, chars);
    env->DeleteLocalRef(name);

    // A failure is logged, never handed to the host.
    jstring none = runNative(env, site, static_cast<jstring>(nullptr),
                             [](NativeCall&) -> jstring { raiseError(nullptr, "Invalid state of object.\n"); });
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(drainAll(), "Invalid state of object.\nexception at <113>\n");
}

}  // namespace
