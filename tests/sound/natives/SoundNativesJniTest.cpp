// The sound natives as the host calls them, through a real JVM: the
// library's version and start-up, engine-off gating, failure lines,
// forged and wrong-class handles, short host arrays, and each host class's
// natives on the memory device.
#include "base/RenderSwitches.h"
#include "base/SoundHandles.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "netphone/NetPhoneVoice.h"
#include "reverb/Reverb.h"
#include "scene/Acoustics.h"
#include "scene/Object3d.h"
#include "scene/SoundObject.h"
#include "scene/VGroup.h"
#include "source/SoundSource.h"
#include "support/DeviceTestSupport.h"
#include "support/JniSoundHost.h"

#include "platform/Win32Test.h"

#include "JvmHost.h"

#include <gtest/gtest.h>

#include <string>

using namespace snd;

namespace {

// A made-up handle that no native returned. Lookups must miss on it, not use it as an address.
constexpr jint kForged = 0x7F3A1234;

class SoundNativesJniTest : public soundtest::DeviceFolder {
protected:
    // The base fixture goes first. The check after it makes sure that an exception seen later
    // comes from the test's own calls.
    void SetUp() override {
        soundtest::DeviceFolder::SetUp();
        EXPECT_EQ(testhost::TakeException(), "");
    }
    // A test that expects a host exception must take it with TakeException itself, or this check
    // fails. It runs before the base fixture is torn down.
    void TearDown() override {
        EXPECT_EQ(testhost::TakeException(), "");
        soundtest::DeviceFolder::TearDown();
    }
    // The host's start with sound on: a device on the memory card.
    void start() {
        // Control 1 has to be set before initialize, because it decides whether a device is made:
        // without it a window opens the gate but AudioDevice::current() stays null. The 0 returned
        // here is the answer without a device; with one running, setControl answers 1 in
        // ControlCodesAndTheNetPhoneSwitch.
        EXPECT_EQ(host.callInt("AudioDevice", "setControl", "(II)I", 1, 1), 0);  // no device yet: not running
        ASSERT_TRUE(host.callBool("AudioDevice", "initialize", "(II)Z", 0x1234, 0));
        ASSERT_NE(AudioDevice::current(), nullptr);
    }
    // Makes a preset through the host's native and returns its handle. The Java string is needed
    // just for the call and is released at once.
    jint makePreset(const char* name) {
        jstring n = host.string(name);
        const jint h = host.callInt("SoundPreset", "jniCreate", "(Ljava/lang/String;)I", n);
        host.release(n);
        return h;
    }
    // isNull tells a null string from a text, which the returned std::string alone cannot do. Null
    // is what the flush gives when the log is empty or the gate is closed.
    std::string flushText(bool& isNull) { return host.callString(isNull, "AudioDevice", "jniFlush", "()Ljava/lang/String;"); }

    soundtest::SoundHost host;
};

TEST_F(SoundNativesJniTest, LibraryVersionAndInit) {
    // The answer is the library's own number, 101, whatever the host passes, as long as the host
    // is not too new: 102 is still accepted, 103 is not.
    EXPECT_EQ(host.callInt("BaseObject", "libVersion", "(I)I", 102), 101);
    EXPECT_EQ(host.callInt("BaseObject", "libVersion", "(I)I", 1), 101);
    // The cases pin down the rule: bit 0x1 must be set together with 0x20 or 0x200. So 0x21 and
    // 0x201 turn SIMD on, 0x220 fails for want of 0x1, and 0x1 alone is not enough.
    const struct {
        jint features;
        bool simd;
    } cases[] = {{0x21, true}, {0x201, true}, {0x220, false}, {0x1, false}, {0x221, true}, {0, false}};
    for (const auto& c : cases) {
        host.callVoid("BaseObject", "libInit", "(I)V", c.features);
        EXPECT_EQ(simdRenderEnabled(), c.simd) << std::hex << c.features;
    }
    // The last case, 0, leaves the switch off. It is global, so it is put back for the tests that
    // follow.
    setSimdRender(true);
}

// A host newer than the library is told so, and the process ends.
TEST_F(SoundNativesJniTest, ANewerHostEndsTheProcess) {
    // The threadsafe style starts the test program afresh for the death test instead of only
    // forking, which matters in a process where a JVM runs its own threads. The message carries
    // 102, not the 103 that was passed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(host.callInt("BaseObject", "libVersion", "(I)I", 103), testing::ExitedWithCode(255),
                "\\[Error\\] Wrong engine version \\(102\\)\\.");
}

// Makes the same calls with the gate closed and then open, so that a changed result can come only
// from the gate. The start is deliberately without start(), which would open it.
TEST_F(SoundNativesJniTest, UntilAWindowTheGatedNativesDoNothing) {
    ASSERT_TRUE(engineOff());
    SoundSource* preset = new SoundSource("Gated");
    jstring name = host.string("Gated");
    EXPECT_EQ(host.callInt("Preset", "jniGet", "(Ljava/lang/String;)I", name), 0);
    // Creating the preset takes no reference, and the refused lookup must not take one either.
    EXPECT_EQ(preset->useCount(), 0);
    // A sound object's position does not change while the engine is off.
    SoundObject* object = dynamic_cast<SoundObject*>(preset->newObject(kObjPositional));
    ASSERT_NE(object, nullptr);
    const jint o = static_cast<StreamBase*>(object)->hostHandle();
    host.callVoid("SoundFX", "jniSetPosition", "(IDDD)V", o, 1.0, 2.0, 3.0);
    // No position at all, or a second coordinate still 0.0, both show that the 2.0 was not stored.
    EXPECT_TRUE(object->worldPosition() == nullptr || object->worldPosition()[1] == 0.0);
    // Ungated ones work: play and volume groups.
    host.callVoid("AudioStream", "jniPlay", "(III)V", o, 0, 0);
    const jint g = host.callInt("VGroup", "jniCreate", "(III)I", 3, 5, 7);
    EXPECT_NE(g, 0);
    EXPECT_EQ(host.callInt("Reverb", "jniCreate", "(I)I", 1), 0);  // gated
    bool isNull = false;
    flushText(isNull);
    EXPECT_TRUE(isNull);  // the flush is gated too

    // A window (sound off: no device) opens the gate.
    ASSERT_TRUE(host.callBool("AudioDevice", "initialize", "(II)Z", 77, 0));
    EXPECT_FALSE(engineOff());
    EXPECT_EQ(AudioDevice::current(), nullptr);
    EXPECT_EQ(host.callInt("Preset", "jniGet", "(Ljava/lang/String;)I", name), preset->hostHandle());
    EXPECT_EQ(preset->useCount(), 2);  // the object's and the lookup's
    // Gives back the lookup's reference: 2 becomes 1, and the sound object still holds the preset.
    host.callVoid("Preset", "jniDestroy", "(I)V", preset->hostHandle());
    EXPECT_EQ(preset->useCount(), 1);
    host.callVoid("SoundFX", "jniSetPosition", "(IDDD)V", o, 1.0, 2.0, 3.0);
    ASSERT_NE(object->worldPosition(), nullptr);
    EXPECT_EQ(object->worldPosition()[1], 2.0);
    // Window 0: off again.
    ASSERT_TRUE(host.callBool("AudioDevice", "initialize", "(II)Z", 0, 0));
    EXPECT_TRUE(engineOff());
    host.release(name);
    host.callVoid("VGroup", "jniDestroy", "(I)V", g);
}

// The flush both returns the log and empties it, so a second flush with nothing logged in between
// gives null and not an empty string.
TEST_F(SoundNativesJniTest, TheFlushHandsBackTheLog) {
    start();
    bool isNull = false;
    flushText(isNull);  // the start's report
    logMessage("engine line\n");
    EXPECT_EQ(flushText(isNull), "engine line\n");
    EXPECT_FALSE(isNull);
    flushText(isNull);
    EXPECT_TRUE(isNull);
    // Text that is not modified UTF-8 is repaired, never handed to the JVM
    // as it is.
    logMessage("caf\xe9 \xff\n");
    // The stray bytes are read as Latin-1 and written as two bytes each: E9 becomes C3 A9 and FF
    // becomes C3 BF. The ASCII around them is unchanged.
    EXPECT_EQ(flushText(isNull), "caf\xc3\xa9 \xc3\xbf\n");
}

TEST_F(SoundNativesJniTest, FailuresAreLoggedWithTheNativesNumber) {
    // DirectSound cannot be loaded: making the device fails inside
    // AudioDevice.initialize, which logs its number and answers false.
    W32_SetModuleAvailable("dsound.dll", 0);
    // With control 1 set, initialize tries to make a device and so reaches the missing library.
    // The drain then drops whatever was logged up to here.
    host.callInt("AudioDevice", "setControl", "(II)I", 1, 1);
    drainAll();
    EXPECT_FALSE(host.callBool("AudioDevice", "initialize", "(II)Z", 5, 0));
    const std::string log = drainAll();
    // The cause comes first and the native's number right after it. The log is searched, not
    // compared whole, so other lines may surround the pair.
    EXPECT_NE(log.find("Cannot load interface.\nexception at <89>\n"), std::string::npos) << log;
    // A sample whose file does not open is null, silently.
    jstring missing = host.string("nothing.wav");
    EXPECT_EQ(host.callInt("Sample", "jniCreate", "(Ljava/lang/String;I)I", missing, 0), 0);
    host.release(missing);
    const std::string after = drainAll();
    EXPECT_NE(after.find("Cannot open audio file nothing.wav"), std::string::npos) << after;
    // The cause is logged but no number follows, which separates a silent site from a numbered
    // one.
    EXPECT_EQ(after.find("exception at"), std::string::npos) << after;
    // An unknown controller class is an error line and no object.
    const jint preset = makePreset("Controlled");
    const jint list = host.callInt("SoundPreset", "jniGetControlList", "(I)I", preset);
    ASSERT_NE(list, 0);
    // Class id 9 is refused and id 1, with the same list, is accepted below, so the refusal is due
    // to the id and not to the list. The log was drained just before, which allows an exact
    // comparison.
    EXPECT_EQ(host.callInt("SoundControl", "jniCreate", "(III)I", 64, list, 9), 0);
    EXPECT_EQ(drainAll(), "ERROR !Unknown controller class id : 9\n");
    EXPECT_NE(host.callInt("SoundControl", "jniCreate", "(III)I", 64, list, 1), 0);
}

// Passes three kinds of bad handle to natives of many classes: a number never given out, a live
// volume group where another class is wanted, and -1. Each call must return its neutral value and
// leave the group usable.
TEST_F(SoundNativesJniTest, ForgedAndWrongClassHandlesGiveNeutralValues) {
    start();
    const jint group = host.callInt("VGroup", "jniCreate", "(III)I", 5, 10, 3);
    for (jint bad : {kForged, group, jint{-1}}) {
        EXPECT_EQ(host.callInt("SoundFX", "jniGetCaps", "(I)I", bad), 0);
        host.callVoid("SoundFX", "jniSetPosition", "(IDDD)V", bad, 1.0, 1.0, 1.0);
        EXPECT_FALSE(host.callBool("AudioStream", "jniIsPlaying", "(I)Z", bad));
        EXPECT_EQ(host.callFloat("AudioStream", "jniGetControl", "(II)F", bad, 1), 0.0f);
        bool isNull = false;
        host.callString(isNull, "AudioStream", "jniGetName", "(I)Ljava/lang/String;", bad);
        EXPECT_TRUE(isNull);
        // The neutral value is -1 here because 0 is a type that a real reverb can report.
        EXPECT_EQ(host.callInt("Reverb", "jniGetType", "(I)I", bad), -1);
        EXPECT_EQ(host.callFloat("Reverb", "jniGet", "(II)F", bad, 1), 0.0f);
        EXPECT_EQ(host.callInt("Sample", "jniCreateStream", "(I)I", bad), 0);
        EXPECT_EQ(host.callInt("SamplePool", "jniAddSample", "(II)I", bad, bad), 0);
        EXPECT_EQ(host.callInt("Emitter", "jniCreate", "(I)I", bad), 0);
        EXPECT_EQ(host.callInt("SoundControl", "jniCreate", "(III)I", 64, bad, 1), 0);
        EXPECT_EQ(host.callInt("BoundsControl", "jniSet", "(IFFFFFFF)I", bad, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f), 0);
        // The array is null as well. With a bad handle that must not raise a host exception, since
        // TearDown accepts none.
        host.callVoid("SoundReceiver", "jniPut", "(I[BI)V", bad, static_cast<jbyteArray>(nullptr), 4);
        host.callVoid("SoundReceiver", "jniDone", "(I)V", bad);
        host.callVoid("AudioStream", "jniRelease", "(I)V", bad);
    }
    EXPECT_EQ(host.callInt("Reverb", "jniGetType", "(I)I", 0), -1);
    // A handle outlives its object only as a stale handle.
    host.callVoid("VGroup", "jniDestroy", "(I)V", group);
    // The group is gone, so setting and destroying it again must find nothing. A second delete
    // through the old number would be the danger here.
    host.callVoid("VGroup", "jniSet", "(II)V", group, 4);
    host.callVoid("VGroup", "jniDestroy", "(I)V", group);
    // A missed lookup is an ordinary outcome and not an exception, so no failure number may appear
    // in the log.
    EXPECT_EQ(drainAll().find("exception at"), std::string::npos);
}

// The count that the host passes is checked against the array's real length before the bytes are
// used. A refusal raises a RuntimeException in the host naming the native and both numbers.
TEST_F(SoundNativesJniTest, ShortHostArraysAreRefused) {
    start();
    jbyteArray small = host.bytes(10);
    EXPECT_EQ(host.callInt("AudioDevice", "getInputData", "([BI)I", small, 64), 0);
    // TakeException also clears the exception, so the next call does not enter the JVM with one
    // pending.
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: AudioDevice.getInputData: array of 10 elements, 64 needed");
    EXPECT_EQ(host.callInt("AudioDevice", "getInputData", "([BI)I", static_cast<jbyteArray>(nullptr), 64), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: AudioDevice.getInputData: null array");
    // A count equal to the length is allowed. This 0 means no data, unlike the 0 of the refusals
    // above, which comes with an exception.
    EXPECT_EQ(host.callInt("AudioDevice", "getInputData", "([BI)I", small, 10), 0);  // nothing to send
    const jint receiver = host.callInt("SoundReceiver", "jniInit", "(I)I", 0);
    ASSERT_NE(receiver, 0);
    // One byte too many is refused and exactly 10 passes, which fixes the limit on both sides.
    host.callVoid("SoundReceiver", "jniPut", "(I[BI)V", receiver, small, 11);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: SoundReceiver.jniPut: array of 10 elements, 11 needed");
    host.callVoid("SoundReceiver", "jniPut", "(I[BI)V", receiver, small, 10);
    EXPECT_EQ(testhost::TakeException(), "");
    host.callVoid("SoundReceiver", "jniDone", "(I)V", receiver);
    host.release(small);
}

TEST_F(SoundNativesJniTest, ReverbsByTypeAndParameter) {
    start();
    // The valid types are 0 to 3, so 4 and -1 are the nearest values outside the range.
    EXPECT_EQ(host.callInt("Reverb", "jniCreate", "(I)I", 4), 0);
    EXPECT_EQ(host.callInt("Reverb", "jniCreate", "(I)I", -1), 0);
    jint kinds[4];
    for (jint type = 0; type < 4; ++type) {
        kinds[type] = host.callInt("Reverb", "jniCreate", "(I)I", type);
        ASSERT_NE(kinds[type], 0) << type;
    }
    // Four reverbs exist by now and the request still names type 0: creating one fills an empty
    // request but does not replace it.
    EXPECT_EQ(requestedReverb(), handleAs<Reverb>(kinds[0]));  // the first one
    const jint eax2 = kinds[1];
    host.callVoid("Reverb", "jniSet", "(IIF)V", eax2, 1, -10.5f);
    EXPECT_FLOAT_EQ(host.callFloat("Reverb", "jniGet", "(II)F", eax2, 1), -10.5f);
    // The type set here is a setting of the reverb and not the kind it was created as: this one
    // was created as 1 and reads back 12. The last reverb, never set, reads 0.
    host.callVoid("Reverb", "jniSetType", "(II)V", eax2, 12);
    EXPECT_EQ(host.callInt("Reverb", "jniGetType", "(I)I", eax2), 12);
    host.callVoid("Reverb", "jniSetType", "(II)V", kinds[2], 10);
    EXPECT_EQ(host.callInt("Reverb", "jniGetType", "(I)I", kinds[2]), 10);
    EXPECT_EQ(host.callInt("Reverb", "jniGetType", "(I)I", kinds[3]), 0);
    // Applying a reverb is what moves the request away from the first one.
    host.callVoid("Reverb", "jniApply", "(II)V", eax2, 0);
    EXPECT_EQ(requestedReverb(), handleAs<Reverb>(eax2));
    host.callVoid("Reverb", "jniDestroy", "(I)V", eax2);
    // Destroying the requested reverb clears the request. It does not fall back to one of the
    // three that are left, and no pointer to the dead one remains.
    EXPECT_EQ(requestedReverb(), nullptr);
    EXPECT_EQ(host.callInt("Reverb", "jniGetType", "(I)I", eax2), -1);
    // Index 1 is left out because that reverb is already destroyed.
    for (jint type : {0, 2, 3}) host.callVoid("Reverb", "jniDestroy", "(I)V", kinds[type]);
}

// Walks one sound from file to sample, preset and playing object, then back to release. Natives
// are called by handle, and the results are read from the C++ objects behind those handles.
TEST_F(SoundNativesJniTest, PresetsSamplesAndSoundObjects) {
    start();
    // A mono 16-bit file at 22050 Hz. Its 4410 data bytes are 2205 samples, a tenth of a second.
    dir.Write("hum.wav", soundtest::RiffBuilder()
                             .chunk("fmt ", soundtest::formatPayload(1, 1, 22050, 16))
                             .chunk("data", std::string(4410, '\x10'))
                             .wave());
    const jint preset = makePreset("Engine");
    ASSERT_NE(preset, 0);
    jstring file = host.string("hum.wav");
    const jint sample = host.callInt("Sample", "jniCreate", "(Ljava/lang/String;I)I", file, 0);
    host.release(file);
    ASSERT_NE(sample, 0);
    host.callVoid("Sample", "jniSet", "(IIIIIFFFF)V", sample, 1, -1, 99, -1, 0.8f, 1.2f, 0.0f, 0.0f);
    // Success is answered with the preset's own handle, not with a count or a flag.
    EXPECT_EQ(host.callInt("SoundPreset", "jniAddSample", "(II)I", preset, sample), preset);
    host.callVoid("SoundPreset", "jniSetSPL", "(IIII)V", preset, 90, 80, -1);
    host.callVoid("SoundPreset", "jniSetProperties", "(IIII)V", preset, 0, 0x2000, 0);
    const jint group = host.callInt("VGroup", "jniCreate", "(III)I", 8, 11, 2);
    host.callVoid("SoundPreset", "jniSetVGroup", "(II)V", preset, group);
    auto* p = handleAs<SoundSource>(preset);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vgroup(), handleAs<VGroup>(group));
    EXPECT_EQ(p->properties(), 0x2000u);
    EXPECT_EQ(p->splList().count(), 1);
    // Handle 0 takes the group off the preset. The listener's acoustics are cleared the same way
    // further down.
    host.callVoid("SoundPreset", "jniSetVGroup", "(II)V", preset, 0);
    EXPECT_EQ(p->vgroup(), nullptr);

    const jint object = host.callInt("Preset", "jniCreateObject", "(II)I", preset, kObjPositional | kObjVelocity);
    ASSERT_NE(object, 0);
    auto* o = handleAs<SoundObject>(object);
    ASSERT_NE(o, nullptr);
    const jint acoustics = host.callInt("Acoustics", "jniCreate", "()I");
    host.callVoid("Acoustics", "jniSetup", "(II)V", acoustics, 5);
    host.callVoid("Acoustics", "jniSetEAX", "(IIIIIII)V", acoustics, 1, -20, 0, 0, -5, 0);
    EXPECT_EQ(handleAs<Acoustics>(acoustics)->environment(), 5);
    EXPECT_TRUE(handleAs<Acoustics>(acoustics)->eaxSet());
    host.callVoid("SoundFX", "jniSetAcoustics", "(II)V", object, acoustics);
    EXPECT_EQ(o->acoustics(), handleAs<Acoustics>(acoustics));
    host.callVoid("SoundListener", "jniSetAcoustics", "(I)V", acoustics);
    EXPECT_EQ(listenerAcoustics(), handleAs<Acoustics>(acoustics));
    host.callVoid("SoundListener", "jniSetAcoustics", "(I)V", 0);
    EXPECT_EQ(listenerAcoustics(), nullptr);
    host.callVoid("SoundFX", "jniSetPosition", "(IDDD)V", object, 10.0, 0.0, 0.0);
    host.callVoid("SoundFX", "jniSetVelocity", "(IFFF)V", object, 1.0f, 0.0f, 0.0f);
    host.callVoid("SoundListener", "jniSetPosition", "(DDD)V", 1.0e6, 2.0, 3.0);
    EXPECT_EQ(listenerWorldPosition()[0], 1.0e6);
    // 0 is the answer on success here, so the playing check below is what shows that the sample
    // was really added.
    EXPECT_EQ(host.callInt("SoundFX", "jniAddSample", "(IIIFF)I", object, sample, 0, 1.0f, 1.0f), 0);
    EXPECT_TRUE(host.callBool("AudioStream", "jniIsPlaying", "(I)Z", object));
    bool isNull = false;
    EXPECT_EQ(host.callString(isNull, "AudioStream", "jniGetName", "(I)Ljava/lang/String;", object), "Engine");
    host.callVoid("AudioStream", "jniSetControl", "(IIF)V", object, 1, 0.5f);
    const jint stream = host.callInt("Sample", "jniCreateStream", "(I)I", sample);
    ASSERT_NE(stream, 0);
    EXPECT_EQ(host.callInt("SoundFX", "jniAdd", "(II)I", object, stream), 0);
    EXPECT_EQ(host.callInt("SoundFX", "jniRemove", "(II)I", object, stream), 0);
    const jint pool = host.callInt("SamplePool", "jniCreate", "()I");
    // The pool answers 1 for a sample it took and 0 for handle 0, the reverse of the SoundFX calls
    // around it.
    EXPECT_EQ(host.callInt("SamplePool", "jniAddSample", "(II)I", pool, sample), 1);
    EXPECT_EQ(host.callInt("SamplePool", "jniAddSample", "(II)I", pool, 0), 0);
    EXPECT_EQ(host.callInt("SoundFX", "jniPlayPool", "(IIIFF)I", object, pool, 0, 1.0f, 1.0f), 0);
    const jint emitter = host.callInt("Emitter", "jniCreate", "(I)I", preset);
    ASSERT_NE(emitter, 0);
    host.callVoid("Emitter", "jniSet", "(IFFFFF)V", emitter, 2.0f, 0.5f, 0.2f, 0.1f, 3.0f);
    EXPECT_EQ(host.callInt("Emitter", "jniAddSample", "(II)I", emitter, sample), emitter);
    // Stop, cancel and release reach the object.
    host.callVoid("AudioStream", "jniStop", "(II)V", object, 0);
    host.callVoid("AudioStream", "jniCancel", "(I)V", object);
    host.callVoid("AudioStream", "jniRelease", "(I)V", object);
    // The released object goes back to its preset, which hands out the same handle again instead
    // of making a new object.
    EXPECT_EQ(host.callInt("Preset", "jniGetFreeObject", "(II)I", preset, 0), object);
    EXPECT_EQ(host.callInt("SoundFX", "jniClear", "(I)I", object), 0);
    // The geometry and material natives give no object even with the engine on.
    EXPECT_EQ(host.callInt("AcousticsGeometry", "jniCreate", "()I"), 0);
    EXPECT_EQ(host.callInt("AcousticsMaterial", "jniCreate", "()I"), 0);
    EXPECT_EQ(host.callFloat("Acoustics", "jniGetControl", "(II)F", acoustics, 1), 0.0f);
    // Many calls above return nothing, or a 0 that a caught failure could return too. The log is
    // where such a failure would show.
    EXPECT_EQ(drainAll().find("exception at"), std::string::npos);
}

TEST_F(SoundNativesJniTest, ControlCodesAndTheNetPhoneSwitch) {
    start();
    // An arbitrary code is reported as enabled, so the answer does not prove that the code has a
    // meaning.
    EXPECT_TRUE(host.callBool("AudioDevice", "isControlEnabled", "(I)Z", 12345));
    EXPECT_EQ(host.callInt("AudioDevice", "setControl", "(II)I", kCtlVoiceGate, 12), 1);
    EXPECT_EQ(host.callInt("AudioDevice", "getControl", "(I)I", kCtlVoiceGate), 12);
    EXPECT_EQ(host.callInt("AudioDevice", "getAcousticsCaps", "()I"), 0);  // a plain card
    host.callVoid("AudioDevice", "onMenuEnter", "()V");
    bool isNull = false;
    host.callString(isNull, "AudioDevice", "jniVMStat", "(II)Ljava/lang/String;", 1, 2);
    EXPECT_TRUE(isNull);
    // The codec is chosen before the net phone begins, and beginning it is expected to create the
    // capture device.
    host.callInt("AudioDevice", "setControl", "(II)I", kCtlVoiceCodec, 1);
    host.callVoid("AudioDevice", "jniBeginNetPhone", "()V");
    ASSERT_NE(AudioDevice::current()->captureDevice(), nullptr);
    // Just the low four bits of the capture state are compared: 3 while the net phone is on, 0
    // after it has ended. Higher bits may hold anything.
    EXPECT_EQ(host.callInt("AudioDevice", "getControl", "(I)I", kCtlCaptureState) & 15, 3);
    host.callVoid("AudioDevice", "resetInput", "(I)V", 0);
    host.callVoid("AudioDevice", "jniEndNetPhone", "()V");
    EXPECT_EQ(host.callInt("AudioDevice", "getControl", "(I)I", kCtlCaptureState) & 15, 0);
    host.callVoid("AudioDevice", "done", "()V");
    // done stops the device but leaves it as the current one, so it can still be asked whether it
    // runs.
    EXPECT_FALSE(AudioDevice::current()->isRunning());
}

// Follows a receiver from jniInit through a packet and a reset to jniDone. It is an AudioStream
// too, so that class's natives accept its handle.
TEST_F(SoundNativesJniTest, ReceiversThroughTheHost) {
    start();
    const jint receiver = host.callInt("SoundReceiver", "jniInit", "(I)I", 0);
    ASSERT_NE(receiver, 0);
    bool isNull = false;
    EXPECT_EQ(host.callString(isNull, "AudioStream", "jniGetName", "(I)Ljava/lang/String;", receiver), "$npstr");
    jbyteArray packet = host.bytes(2);  // 13 silent frames
    host.callVoid("SoundReceiver", "jniPut", "(I[BI)V", receiver, packet, 2);
    // No play call is made: the arrival of the packet starts the shared net phone object.
    EXPECT_TRUE(netPhoneObject()->isPlaying());
    host.callVoid("SoundReceiver", "jniReset", "(I)V", receiver);
    host.callVoid("SoundReceiver", "jniDone", "(I)V", receiver);
    // jniDone ends the receiver, so its handle must miss even when asked for as the base class.
    EXPECT_EQ(handleAs<BaseObject>(receiver), nullptr);
    host.release(packet);
}

}  // namespace
