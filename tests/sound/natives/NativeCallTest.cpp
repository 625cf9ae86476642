/*
 * Runs lambdas through runNative and runNativeVoid with a null JNIEnv, so no JVM is needed. The
 * wrapper stops what a lambda throws, logs the text its NativeSite asks for and returns the
 * neutral value given by the caller. The tests read that text with drainAll and share the
 * engine-off gate, which outlives a single test. Handles are checked through the NativeCall that
 * the wrapper passes in.
 */
#include "base/SoundError.h"
#include "io/RiffData.h"
#include "natives/NativeCall.h"
#include "scene/VGroup.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <new>

using namespace snd;

namespace {

class NativeCallTest : public soundtest::SoundFolder {
protected:
    // One test opens the gate and also expects to find it closed at its start, so it is closed
    // here whatever the test did.
    void TearDown() override {
        setEngineOff(true);
        soundtest::SoundFolder::TearDown();
    }
};

TEST_F(NativeCallTest, NumberedSitesLogTheirNumberAndReturnTheNeutralValue) {
    EXPECT_EQ(runNative(nullptr, NativeSite::numbered("AudioStream.jniPlay", 24), 0, [](NativeCall&) { return 7; }),
              7);
    EXPECT_EQ(runNative(nullptr, NativeSite::numbered("AudioStream.jniStop", 36), -1,
                        [](NativeCall&) -> int { raiseError(nullptr, "boom\n"); }),
              -1);
    EXPECT_EQ(runNative(nullptr, NativeSite::numbered("AudioStream.jniCancel", 48), 0.0f,
                        [](NativeCall&) -> float { throw 5; }),
              0.0f);
    EXPECT_EQ(runNative(nullptr, NativeSite::numbered("AudioStream.jniIsPlaying", 61),
                        static_cast<const char*>(nullptr), [](NativeCall&) -> const char* { throw EError("chunk"); }),
              nullptr);
    bool ran = false;
    runNativeVoid(nullptr, NativeSite::numbered("AudioStream.jniRelease", 100), [&](NativeCall&) {
        ran = true;
        throw std::bad_alloc();
    });
    EXPECT_TRUE(ran);
    // raiseError puts its text in the log ahead of the number, while the thrown int, EError and
    // bad_alloc leave just the number. Site 24 returned normally and has no line.
    EXPECT_EQ(drainAll(), "boom\nexception at <36>\nexception at <48>\nexception at <61>\nexception at <100>\n");
}

// The natives whose failure line is not a number.
TEST_F(NativeCallTest, OwnTextsSilenceAndTheUnknownLine) {
    auto fail = [](NativeCall&) -> int { throw 1; };
    EXPECT_EQ(runNative(nullptr, NativeSite::error("AudioDevice.jniFlush", "exception in audio render\n"), 0, fail), 0);
    EXPECT_EQ(runNative(nullptr, NativeSite::message("SoundPreset.jniCreate", "pizdetz!\n"), 0, fail), 0);
    EXPECT_EQ(runNative(nullptr, NativeSite::silent("Sample.jniCreate"), 0, fail), 0);
    EXPECT_EQ(runNative(nullptr, NativeSite::unhandled("Preset.jniGet"), 0, fail), 0);
    // Four failures give three texts, as the silent site adds none. The error site gets the ERROR
    // ! prefix, the message site logs its text as given, and the unhandled site logs its name.
    EXPECT_EQ(drainAll(), "ERROR !exception in audio render\npizdetz!\nunknown exception in Preset.jniGet\n");
}

TEST_F(NativeCallTest, GatedSitesDoNothingWhileTheEngineIsOff) {
    static constexpr NativeSite gated = NativeSite::numbered("SoundFX.jniSetPosition", 139).offGated();
    static constexpr NativeSite always = NativeSite::numbered("VGroup.jniCreate", 153);
    int runs = 0;
    auto work = [&](NativeCall&) { return ++runs; };
    EXPECT_TRUE(engineOff());  // as the library loads
    EXPECT_EQ(runNative(nullptr, gated, -1, work), -1);
    EXPECT_EQ(runNative(nullptr, always, -1, work), 1);
    setEngineOff(false);
    // The gated call that was refused never ran the lambda, so this is run 2 and not run 3.
    EXPECT_EQ(runNative(nullptr, gated, -1, work), 2);
    EXPECT_EQ(runs, 2);
}

// Handles are looked up, never turned into addresses: 0, forged and
// wrong-class handles all give null.
TEST_F(NativeCallTest, HandlesOfTheWrongClassGiveNull) {
    VGroup* group = new VGroup(3, 10, 1);
    const jint handle = group->hostHandle();
    runNativeVoid(nullptr, NativeSite::numbered("VGroup.jniSet", 165), [&](NativeCall& call) {
        EXPECT_EQ(call.object<VGroup>(handle), group);
        EXPECT_EQ(call.object<BaseObject>(handle), group);
        EXPECT_EQ(call.object<ListObject>(handle), nullptr);
        EXPECT_EQ(call.object<VGroup>(0), nullptr);
        // Flipping bit 30 leaves the other bits alone, so a lookup that ignored that bit would
        // still find the group.
        EXPECT_EQ(call.object<VGroup>(handle ^ (1 << 30)), nullptr);  // another generation
    });
    delete group;
    runNativeVoid(nullptr, NativeSite::numbered("VGroup.jniSet", 165),
                  [&](NativeCall& call) { EXPECT_EQ(call.object<VGroup>(handle), nullptr); });
}

}  // namespace
