// Hostile floats from the host: infinities, NaNs and doubles beyond the
// float range through every kind of float the natives take, as the Java
// game code could pass them, into a scene of four looping objects on the
// wave-file device. The scene runs on the test clock, so a run's file is
// the same sample for sample however the machine runs its threads.
//
// Each row plays the scene twice: with the hostile call, and with the call
// whose effect the engine gives it by its rules (nothing for a value it
// leaves; volume 0 for a NaN volume; the held value for one beyond a
// device range). The two files must be the same: no other object's output
// changes, and no NaN or infinity reaches a sample. A huge finite value
// ranks as the engine ranks it; its row asserts only that no sample is
// clipped, which is what a NaN or an infinity in the device's mix gives in
// this quiet scene.
#include "base/RenderSwitches.h"
#include "control/BoundControl.h"
#include "control/EmitControl.h"
#include "control/EnvControl.h"
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "device/InputDevice.h"
#include "mix/Mixer.h"
#include "natives/NativeCall.h"
#include "reverb/Reverb.h"
#include "scene/Acoustics.h"
#include "scene/SceneFlush.h"
#include "scene/SoundObject.h"
#include "scene/VGroup.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "stream/VoiceManager.h"
#include "support/DeviceTestSupport.h"
#include "variant/BuildVariant.h"

#include "platform/CrtRand.h"
#include "platform/Win32Test.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace snd;

extern "C" {
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniAddSample(JNIEnv*, jclass, jint, jint, jint, jfloat, jfloat);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniPlayPool(JNIEnv*, jclass, jint, jint, jint, jfloat, jfloat);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniAdd(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetPosition(JNIEnv*, jclass, jint, jdouble, jdouble, jdouble);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetVelocity(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetOrientation(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetTop(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniPlay(JNIEnv*, jclass, jint, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniStop(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniCancel(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniSetControl(JNIEnv*, jclass, jint, jint, jfloat);
JNIEXPORT jfloat JNICALL Java_com_qorvex_sound_AudioStream_jniGetControl(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniRelease(JNIEnv*, jclass, jint);
JNIEXPORT jboolean JNICALL Java_com_qorvex_sound_AudioStream_jniIsPlaying(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundListener_jniSetPosition(JNIEnv*, jclass, jdouble, jdouble, jdouble);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundListener_jniSetVelocity(JNIEnv*, jclass, jfloat, jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundListener_jniSetOrientation(JNIEnv*, jclass, jfloat, jfloat, jfloat,
                                                                            jfloat, jfloat, jfloat);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_BoundsControl_jniSet(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat, jfloat,
                                                                 jfloat, jfloat, jfloat);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_EnvControl_jniSet(JNIEnv*, jclass, jint, jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_qorvex_sound_Emitter_jniSet(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat, jfloat,
                                                           jfloat);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Sample_jniCreateStream(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_Sample_jniSet(JNIEnv*, jclass, jint, jint, jint, jint, jint, jfloat, jfloat,
                                                          jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_qorvex_sound_Reverb_jniSet(JNIEnv*, jclass, jint, jint, jfloat);
JNIEXPORT jfloat JNICALL Java_com_qorvex_sound_Reverb_jniGet(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetEAX(JNIEnv*, jclass, jint, jint, jint, jint, jint, jint,
                                                                jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundPreset_jniSetEAX(JNIEnv*, jclass, jint, jint, jint, jint, jint, jint,
                                                                  jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_AudioDevice_setControl(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_VGroup_jniSet(JNIEnv*, jclass, jint, jint);
}

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInfD = std::numeric_limits<double>::infinity();
constexpr double kNaND = std::numeric_limits<double>::quiet_NaN();

// A float of a bit pattern, as the host may hand one over.
float bits(uint32_t pattern) {
    float v;
    std::memcpy(&v, &pattern, sizeof v);
    return v;
}

// The pitch that the sampler's clamp makes of a NaN pitch product: the
// floor (hv_snd) or the ceiling (hv_snd_sse). Any pitch beyond either gives
// the same step.
float nanPitchAs() {
    const int32_t floorStep = buildVariant().targetStep(22050, 44100, 0.0f);
    return buildVariant().targetStep(22050, 44100, kNaN) == floorStep ? 0.0f : 1e30f;
}

// The scene: the listener at the origin in acoustics L (environment 5, with
// EAX values for the sounds outside it); object 1 (preset A: a looping hum,
// an emitter of ticks, bound curves on the angle and on host code 70, an
// environment gain, and a stream of the host's) three units ahead of the
// listener, outside L; object 2 (preset B, in volume group 5) to the left
// and object 3 (preset C) to the right, both in L; object 4 (preset D) a
// child of object 1 placed in its frame. An EAX 2.0 reverb is faded in.
struct Scene {
    std::unique_ptr<SoundSource> a, b, c, d;
    std::unique_ptr<VGroup> group;
    std::unique_ptr<Acoustics> heard, elsewhere;
    std::unique_ptr<Reverb> reverb;
    std::unique_ptr<SourceInfo> shot, hostSample;
    std::vector<std::unique_ptr<SoundObject>> objects;
    BoundControlSource* angle = nullptr;
    BoundControlSource* input70 = nullptr;
    EnvControlSource* environment = nullptr;
    EmitSource* emitter = nullptr;
    jint hostStream = 0;

    // The handle the host holds, as Preset.jniCreateObject hands it out.
    jint object(int n) const { return static_cast<StreamBase*>(objects[static_cast<size_t>(n - 1)].get())->hostHandle(); }
    jint preset(SoundSource& p) const { return p.hostHandle(); }
};

// A call on the scene; the reference of a row is one of these, or none.
using Call = std::function<void(Scene&)>;
// What the host does in each frame (its number from 0).
using Frames = std::function<void(Scene&, int)>;

enum class Expect {
    SameAsReference,  // the file is the reference's, sample for sample
    NoClipping        // a huge finite value: the engine ranks it; nothing clips
};

struct Row {
    const char* name;
    Call hostile;
    const char* referenceName;  // "" for no call at all
    Call reference;
    Expect expect = Expect::SameAsReference;
};

void addSample(Scene& s, int32_t delay, float volume, float pitch) {
    Java_com_qorvex_sound_SoundFX_jniAddSample(nullptr, nullptr, s.object(1), s.shot->hostHandle(), delay, volume,
                                               pitch);
}
void setControl(Scene& s, jint handle, int32_t code, float value) {
    Java_com_qorvex_sound_AudioStream_jniSetControl(nullptr, nullptr, handle, code, value);
}
void setSample(Scene& s, float volume, float levelDb, float segments) {
    Java_com_qorvex_sound_Sample_jniSet(nullptr, nullptr, s.shot->hostHandle(), 0, -1, 0, -1, volume, 1.0f, levelDb,
                                        segments);
}
// A stream of the sample, as the host makes, adds and plays one.
void streamOfShot(Scene& s) {
    const jint stream = Java_com_qorvex_sound_Sample_jniCreateStream(nullptr, nullptr, s.shot->hostHandle());
    Java_com_qorvex_sound_SoundFX_jniAdd(nullptr, nullptr, s.object(1), stream);
    Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, stream, 0, 0);
}
void setReverb(Scene& s, int32_t id, float value) {
    Java_com_qorvex_sound_Reverb_jniSet(nullptr, nullptr, s.reverb->hostHandle(), id, value);
}
void setListenerEax(Scene& s, int v0, int v1, int v2, int v3, int v4, int v5) {
    Java_com_qorvex_sound_Acoustics_jniSetEAX(nullptr, nullptr, s.heard->hostHandle(), v0, v1, v2, v3, v4, v5);
}
void setPresetEax(Scene& s, int v0, int v1, int v2, int v3, int v4, int v5) {
    Java_com_qorvex_sound_SoundPreset_jniSetEAX(nullptr, nullptr, s.preset(*s.b), v0, v1, v2, v3, v4, v5);
}
// A new object of preset A beside the listener, played with its emitter
// started: its emitter's values are the emitter source's at that moment.
void newObjectOfA(Scene& s) {
    s.objects.emplace_back(static_cast<SoundObject*>(s.a->newObject(kObjPositional)));
    SoundObject& o = *s.objects.back();
    o.acquire();
    o.setPosition(0.0, 2.0, 0.0);
    o.setAcoustics(s.heard.get());
    o.play();
    o.setControl(kEmitStart, 1.0f);
}
void setEmitter(Scene& s, float rate, float intervalSpread, float volumeSpread, float pitchSpread, float levelDb) {
    Java_com_qorvex_sound_Emitter_jniSet(nullptr, nullptr, s.emitter->hostHandle(), rate, intervalSpread, volumeSpread,
                                         pitchSpread, levelDb);
}
// Objects as a position beyond the float range leaves them: object 2, and
// object 1 with the child it places.
void silenceObjectTwo(Scene& s) { Java_com_qorvex_sound_AudioStream_jniCancel(nullptr, nullptr, s.object(2)); }
void silenceObjectOne(Scene& s) {
    Java_com_qorvex_sound_AudioStream_jniCancel(nullptr, nullptr, s.object(1));
    Java_com_qorvex_sound_AudioStream_jniCancel(nullptr, nullptr, s.object(4));
}

class HostFloatsTest : public soundtest::DeviceFolder {
protected:
    void SetUp() override {
        soundtest::DeviceFolder::SetUp();
        soundtest::writePcmWave("hum.wav", 22050, 1, soundtest::sineSamples(22050, 300.0, 22050, 3000.0));
        soundtest::writePcmWave("two.wav", 22050, 1, soundtest::sineSamples(22050, 440.0, 22050, 3000.0));
        soundtest::writePcmWave("three.wav", 22050, 1, soundtest::sineSamples(22050, 550.0, 22050, 3000.0));
        soundtest::writePcmWave("four.wav", 22050, 1, soundtest::sineSamples(22050, 660.0, 22050, 3000.0));
        soundtest::writePcmWave("host.wav", 22050, 1, soundtest::sineSamples(22050, 770.0, 22050, 2000.0));
        soundtest::writePcmWave("shot.wav", 22050, 1, soundtest::sineSamples(6615, 880.0, 22050, 3000.0));
        soundtest::writePcmWave("tick.wav", 22050, 1, soundtest::sineSamples(882, 1200.0, 22050, 2000.0));
    }

    // The scene's file with the call made 0.5 s in (once the reverb has
    // faded in), 0.5 s after it: its 16-bit stereo samples.
    std::vector<int16_t> play(const Call& call, const std::string& name) {
        return play(
            [&call](Scene& s, int frame) {
                if (frame == 25 && call) call(s);
            },
            50, name);
    }

    // The same over 'frames' frames of 20 ms, the host's calls of each
    // frame made before its flush.
    std::vector<int16_t> play(const Frames& host, int frames, const std::string& name) {
        const std::string file = dir.Path() + "/" + name + ".wav";
        resetSceneFlush();
        resetReverbState();
        setListenerAcoustics(nullptr);
        listenerWorldPosition()[0] = listenerWorldPosition()[1] = listenerWorldPosition()[2] = 0.0;
        listener().setVelocity(0.0f, 0.0f, 0.0f);
        listener().setFront(1.0f, 0.0f, 0.0f);
        listener().setTop(0.0f, 0.0f, 1.0f);
        CrtSrand(7);
        W32_SetTestClock(1, 1000);
        testhost::SetEnv("UX7_SOUND_WAVE", file.c_str());
        dsx::UseMemoryDevice(false);
        snd::setControl(kCtlSoundOn, 1);
        EXPECT_TRUE(initializeDevice(3));
        testhost::UnsetEnv("UX7_SOUND_WAVE");
        {
            Scene s;
            build(s);
            char text[kFlushTextSize];
            for (int frame = 0; frame < frames; ++frame) {
                host(s, frame);
                flushFrame(text, sizeof text);
                W32_AdvanceTestClock(20);
            }
            takeDown(s);
        }
        EXPECT_TRUE(initializeDevice(0));  // the last release closes the file
        W32_SetTestClock(0, 0);
        AudioSource::deleteAll();
        const std::string bytes = dir.Read(name + ".wav");
        std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
        if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
        return samples;
    }

    static void build(Scene& s) {
        s.a.reset(new SoundSource("Alpha"));
        s.b.reset(new SoundSource("Beta"));
        s.c.reset(new SoundSource("Gamma"));
        s.d.reset(new SoundSource("Delta"));
        const char* files[] = {"hum.wav", "two.wav", "three.wav", "four.wav"};
        SoundSource* presets[] = {s.a.get(), s.b.get(), s.c.get(), s.d.get()};
        for (int i = 0; i < 4; ++i) {
            presets[i]->splList().add(85.0f, 0.0f, ~0u);
            auto* loop = new SourceInfo(files[i], 0);
            loop->set(kModeLoop, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
            presets[i]->addSample(loop);
        }
        s.angle = new BoundControlSource(&s.a->controls(), kInputCodeAngle);
        const float angle[7] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f};
        s.angle->set(angle);
        s.input70 = new BoundControlSource(&s.a->controls(), 70);
        const float flat[7] = {-1.0f, -0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f};
        s.input70->set(flat);
        s.environment = new EnvControlSource(&s.a->controls(), kInputCodeEnvironment);
        s.environment->set(1.0f, 0.5f);
        s.emitter = new EmitSource(s.a.get());
        s.emitter->set(4.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        s.emitter->addSample(new SourceInfo("tick.wav", 0));
        s.group.reset(new VGroup(10, 11, 5));
        s.b->setVGroup(s.group.get());

        s.heard.reset(new Acoustics);
        s.heard->setEnvironment(5);
        const float eax[6] = {-1.0f, -3.0f, 0.5f, 1.0f, -2.0f, 0.5f};
        s.heard->setEAX(eax);
        s.elsewhere.reset(new Acoustics);
        s.elsewhere->setEnvironment(1);
        setListenerAcoustics(s.heard.get());

        s.reverb.reset(Reverb::create(Reverb::kEax2));
        const float values[][2] = {{1, -10.0f}, {3, 1.5f}, {4, 0.8f}, {5, -10.0f}, {6, 0.02f}, {7, -3.0f}, {8, 0.03f}};
        for (const auto& v : values) s.reverb->set(static_cast<int32_t>(v[0]), v[1]);
        setRequestedReverb(s.reverb.get());

        s.shot.reset(new SourceInfo("shot.wav", 0));
        s.shot->set(0, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
        s.hostSample.reset(new SourceInfo("host.wav", 0));
        s.hostSample->set(kModeLoop, ~0u, ~0u, 0.5f, 1.0f, 0.0f, 0.0f);

        const uint32_t flags[] = {kObjPositional | kObjVelocity | kObjFront | kObjTop,
                                  kObjPositional | kObjVelocity | kObjFront, kObjPositional | kObjVelocity | kObjFront,
                                  kObjPositional | kObjRelative};
        for (int i = 0; i < 4; ++i) {
            s.objects.emplace_back(static_cast<SoundObject*>(presets[i]->newObject(flags[i])));
            s.objects.back()->acquire();
        }
        SoundObject& one = *s.objects[0];
        one.setPosition(3.0, 0.0, 0.0);
        one.setFront(-1.0f, 0.0f, 0.0f);  // facing the listener
        one.setTop(0.0f, 0.0f, 1.0f);
        one.setVelocity(0.0f, 0.0f, 0.0f);
        one.setAcoustics(s.elsewhere.get());
        s.objects[1]->setPosition(0.0, 4.0, 0.0);
        s.objects[2]->setPosition(0.0, -5.0, 0.0);
        s.objects[3]->setParent(&one);
        s.objects[3]->setPosition(0.0, 1.5, 0.0);
        for (int i = 1; i < 4; ++i) s.objects[static_cast<size_t>(i)]->setAcoustics(s.heard.get());
        for (auto& o : s.objects) o->play();
        one.setControl(kEmitStart, 1.0f);

        AudioStream* stream = s.hostSample->createStream();
        s.hostStream = stream->hostHandle();
        Java_com_qorvex_sound_SoundFX_jniAdd(nullptr, nullptr, s.object(1), s.hostStream);
        Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, s.hostStream, 0, 0);
    }

    static void takeDown(Scene& s) {
        for (auto& o : s.objects) {
            o->cancel();
            o->setParent(nullptr);
            o->deactivate();
        }
        Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, s.hostStream);
        s.objects.clear();
        setListenerAcoustics(nullptr);
        setRequestedReverb(nullptr);
    }
};

// Samples at full scale: what a NaN or an infinity turned into an integer
// gives in the mix, and what this scene never reaches.
size_t clipped(const std::vector<int16_t>& samples) {
    size_t n = 0;
    for (int16_t v : samples) n += v >= 32767 || v <= -32767;
    return n;
}

// The RMS of the samples from 'from' seconds to 'to' seconds (stereo at
// 44.1 kHz).
double rms(const std::vector<int16_t>& samples, double from, double to) {
    const size_t a = std::min(samples.size(), static_cast<size_t>(from * 88200));
    const size_t b = std::min(samples.size(), static_cast<size_t>(to * 88200));
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

std::string describe(const std::vector<int16_t>& samples) {
    std::ostringstream text;
    text << samples.size() / 2 << " frames, RMS " << static_cast<int>(rms(samples, 0.0, 0.5)) << " before the call, "
         << static_cast<int>(rms(samples, 0.55, 1.0)) << " after, " << clipped(samples) << " samples clipped";
    return text.str();
}

TEST_F(HostFloatsTest, NoHostileValueChangesAnotherObjectOrMakesANaNSample) {
    const float nanPitch = nanPitchAs();
    const Row rows[] = {
        // Volumes, pitches and delays of a stream the object starts.
        {"addSample volume +Inf", [](Scene& s) { addSample(s, 0, kInf, 1.0f); }, "", nullptr},
        {"addSample volume NaN", [](Scene& s) { addSample(s, 0, kNaN, 1.0f); }, "addSample volume 0",
         [](Scene& s) { addSample(s, 0, 0.0f, 1.0f); }},
        {"addSample volume -Inf", [](Scene& s) { addSample(s, 0, -kInf, 1.0f); }, "addSample volume 0",
         [](Scene& s) { addSample(s, 0, 0.0f, 1.0f); }},
        {"addSample volume 3e38", [](Scene& s) { addSample(s, 0, 3e38f, 1.0f); }, "", nullptr, Expect::NoClipping},
        {"addSample pitch NaN", [](Scene& s) { addSample(s, 0, 1.0f, kNaN); }, "addSample pitch as NaN",
         [nanPitch](Scene& s) { addSample(s, 0, 1.0f, nanPitch); }},
        {"addSample pitch +Inf", [](Scene& s) { addSample(s, 0, 1.0f, kInf); }, "addSample pitch 1e30",
         [](Scene& s) { addSample(s, 0, 1.0f, 1e30f); }},
        {"addSample pitch 3e38", [](Scene& s) { addSample(s, 0, 1.0f, 3e38f); }, "addSample pitch 1e30",
         [](Scene& s) { addSample(s, 0, 1.0f, 1e30f); }},
        {"addSample pitch -Inf", [](Scene& s) { addSample(s, 0, 1.0f, -kInf); }, "addSample pitch 0",
         [](Scene& s) { addSample(s, 0, 1.0f, 0.0f); }},
        {"addSample delay INT_MIN", [](Scene& s) { addSample(s, INT_MIN, 1.0f, 1.0f); }, "addSample delay 0",
         [](Scene& s) { addSample(s, 0, 1.0f, 1.0f); }},
        {"playPool volume +Inf",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniPlayPool(nullptr, nullptr, s.object(1), s.a->pool().hostHandle(), 0, kInf, 1.0f); },
         "", nullptr},
        {"playPool volume NaN",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniPlayPool(nullptr, nullptr, s.object(1), s.a->pool().hostHandle(), 0, kNaN, 1.0f); },
         "playPool volume 0",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniPlayPool(nullptr, nullptr, s.object(1), s.a->pool().hostHandle(), 0, 0.0f, 1.0f); }},
        // The object's controls: volume, pitch, loop, and the codes its
        // controllers take (a bound curve's host code, the environment, the
        // emitter's rate, interval spread, volume scale and start).
        {"object volume +Inf", [](Scene& s) { setControl(s, s.object(1), 1, kInf); }, "", nullptr},
        {"object volume NaN", [](Scene& s) { setControl(s, s.object(1), 1, kNaN); }, "object volume 0",
         [](Scene& s) { setControl(s, s.object(1), 1, 0.0f); }},
        {"object volume -Inf", [](Scene& s) { setControl(s, s.object(1), 1, -kInf); }, "object volume 0",
         [](Scene& s) { setControl(s, s.object(1), 1, 0.0f); }},
        {"object volume 3e38", [](Scene& s) { setControl(s, s.object(1), 1, 3e38f); }, "", nullptr, Expect::NoClipping},
        {"object pitch NaN", [](Scene& s) { setControl(s, s.object(1), 2, kNaN); }, "object pitch as NaN",
         [nanPitch](Scene& s) { setControl(s, s.object(1), 2, nanPitch); }},
        {"object pitch +Inf", [](Scene& s) { setControl(s, s.object(1), 2, kInf); }, "object pitch 1e30",
         [](Scene& s) { setControl(s, s.object(1), 2, 1e30f); }},
        {"object loop NaN", [](Scene& s) { setControl(s, s.object(1), 3000, kNaN); }, "object loop 1",
         [](Scene& s) { setControl(s, s.object(1), 3000, 1.0f); }},
        {"bound input NaN", [](Scene& s) { setControl(s, s.object(1), 70, kNaN); }, "", nullptr},
        {"bound input +Inf", [](Scene& s) { setControl(s, s.object(1), 70, kInf); }, "", nullptr},
        {"environment +Inf", [](Scene& s) { setControl(s, s.object(1), kInputCodeEnvironment, kInf); }, "", nullptr},
        {"environment NaN", [](Scene& s) { setControl(s, s.object(1), kInputCodeEnvironment, kNaN); }, "", nullptr},
        {"emitter rate +Inf", [](Scene& s) { setControl(s, s.object(1), kEmitRate, kInf); }, "", nullptr},
        {"emitter rate NaN", [](Scene& s) { setControl(s, s.object(1), kEmitRate, kNaN); }, "", nullptr},
        {"emitter spread NaN", [](Scene& s) { setControl(s, s.object(1), kEmitIntervalSpread, kNaN); }, "", nullptr},
        {"emitter spread +Inf", [](Scene& s) { setControl(s, s.object(1), kEmitIntervalSpread, kInf); },
         "emitter spread 1", [](Scene& s) { setControl(s, s.object(1), kEmitIntervalSpread, 1.0f); }},
        {"emitter volume +Inf", [](Scene& s) { setControl(s, s.object(1), kEmitVolumeScale, kInf); }, "", nullptr},
        {"emitter volume NaN", [](Scene& s) { setControl(s, s.object(1), kEmitVolumeScale, kNaN); }, "", nullptr},
        {"emitter start NaN", [](Scene& s) { setControl(s, s.object(1), kEmitStart, kNaN); }, "emitter start 1",
         [](Scene& s) { setControl(s, s.object(1), kEmitStart, 1.0f); }},
        // Bit patterns of the value of a control.
        {"object volume 0x7FC00001", [](Scene& s) { setControl(s, s.object(1), 1, bits(0x7FC00001u)); },
         "object volume 0", [](Scene& s) { setControl(s, s.object(1), 1, 0.0f); }},
        {"object volume 0xFFC00000", [](Scene& s) { setControl(s, s.object(1), 1, bits(0xFFC00000u)); },
         "object volume 0", [](Scene& s) { setControl(s, s.object(1), 1, 0.0f); }},
        {"object volume 0x7F800001", [](Scene& s) { setControl(s, s.object(1), 1, bits(0x7F800001u)); },
         "object volume 0", [](Scene& s) { setControl(s, s.object(1), 1, 0.0f); }},
        {"object volume 0x7F800000", [](Scene& s) { setControl(s, s.object(1), 1, bits(0x7F800000u)); }, "", nullptr},
        {"object volume 0xFF800000", [](Scene& s) { setControl(s, s.object(1), 1, bits(0xFF800000u)); },
         "object volume 0", [](Scene& s) { setControl(s, s.object(1), 1, 0.0f); }},
        {"object volume 0x7F7FFFFF", [](Scene& s) { setControl(s, s.object(1), 1, bits(0x7F7FFFFFu)); }, "", nullptr,
         Expect::NoClipping},
        {"bound input 0xFFFFFFFF", [](Scene& s) { setControl(s, s.object(1), 70, bits(0xFFFFFFFFu)); }, "", nullptr},
        // A stream of the host's in the object.
        {"stream volume +Inf", [](Scene& s) { setControl(s, s.hostStream, 1, kInf); }, "", nullptr},
        {"stream volume NaN", [](Scene& s) { setControl(s, s.hostStream, 1, kNaN); }, "stream volume 0",
         [](Scene& s) { setControl(s, s.hostStream, 1, 0.0f); }},
        {"stream pitch 0xFF800000", [](Scene& s) { setControl(s, s.hostStream, 2, bits(0xFF800000u)); },
         "stream pitch 0", [](Scene& s) { setControl(s, s.hostStream, 2, 0.0f); }},
        // Positions: a NaN leaves it; beyond the float range the object is
        // silent, and so is the child it places.
        {"position 1e39",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(2), 1e39, 0.0, 0.0); },
         "object 2 silent", silenceObjectTwo},
        {"position +Inf",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(2), kInfD, 0.0, 0.0); },
         "object 2 silent", silenceObjectTwo},
        {"position -1e300",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(2), 0.0, -1e300, 0.0); },
         "object 2 silent", silenceObjectTwo},
        {"position -Inf, a parent's",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(1), 0.0, 0.0, -kInfD); },
         "object 1 silent", silenceObjectOne},
        {"position NaN",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(1), kNaND, 0.0, 0.0); },
         "", nullptr},
        {"position 1e30",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(1), 1e30, 0.0, 0.0); },
         "", nullptr, Expect::NoClipping},
        {"child position 1e39",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(4), 0.0, 1e39, 0.0); },
         "object 4 silent", [](Scene& s) { Java_com_qorvex_sound_AudioStream_jniCancel(nullptr, nullptr, s.object(4)); }},
        // Velocities and directions.
        {"velocity NaN",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetVelocity(nullptr, nullptr, s.object(1), kNaN, 0.0f, 0.0f); },
         "", nullptr},
        {"velocity +Inf",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetVelocity(nullptr, nullptr, s.object(1), kInf, 0.0f, 0.0f); },
         "", nullptr},
        {"velocity 3e38",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetVelocity(nullptr, nullptr, s.object(1), 3e38f, 3e38f, 0.0f); },
         "", nullptr, Expect::NoClipping},
        {"front NaN",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetOrientation(nullptr, nullptr, s.object(1), kNaN, 0.0f, 0.0f); },
         "", nullptr},
        {"front -Inf",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetOrientation(nullptr, nullptr, s.object(1), -kInf, 0.0f, 0.0f); },
         "", nullptr},
        {"front 3e38",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetOrientation(nullptr, nullptr, s.object(1), -3e38f, 3e38f, 0.0f); },
         "", nullptr, Expect::NoClipping},
        {"top NaN",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetTop(nullptr, nullptr, s.object(1), kNaN, 0.0f, 0.0f); },
         "", nullptr},
        {"top +Inf",
         [](Scene& s) { Java_com_qorvex_sound_SoundFX_jniSetTop(nullptr, nullptr, s.object(1), 0.0f, 0.0f, kInf); },
         "", nullptr},
        {"listener position NaN",
         [](Scene&) { Java_com_qorvex_sound_SoundListener_jniSetPosition(nullptr, nullptr, kNaND, 0.0, 0.0); }, "",
         nullptr},
        {"listener position +Inf",
         [](Scene&) { Java_com_qorvex_sound_SoundListener_jniSetPosition(nullptr, nullptr, 0.0, kInfD, 0.0); }, "",
         nullptr},
        {"listener position 1e39",
         [](Scene&) { Java_com_qorvex_sound_SoundListener_jniSetPosition(nullptr, nullptr, 1e39, 0.0, 0.0); }, "",
         nullptr, Expect::NoClipping},
        {"listener velocity NaN",
         [](Scene&) { Java_com_qorvex_sound_SoundListener_jniSetVelocity(nullptr, nullptr, kNaN, 0.0f, 0.0f); }, "",
         nullptr},
        {"listener velocity +Inf",
         [](Scene&) { Java_com_qorvex_sound_SoundListener_jniSetVelocity(nullptr, nullptr, 0.0f, kInf, 0.0f); }, "",
         nullptr},
        {"listener front NaN",
         [](Scene&) {
             Java_com_qorvex_sound_SoundListener_jniSetOrientation(nullptr, nullptr, kNaN, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
         },
         "", nullptr},
        {"listener top -Inf",
         [](Scene&) {
             Java_com_qorvex_sound_SoundListener_jniSetOrientation(nullptr, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -kInf);
         },
         "", nullptr},
        // The emitter's values, which the next object of its preset takes.
        {"emitter level +Inf, then an object",
         [](Scene& s) {
             setEmitter(s, 4.0f, 0.0f, 0.0f, 0.0f, kInf);
             newObjectOfA(s);
         },
         "an object", newObjectOfA},
        {"emitter rate NaN, then an object",
         [](Scene& s) {
             setEmitter(s, kNaN, 0.0f, 0.0f, 0.0f, 0.0f);
             newObjectOfA(s);
         },
         "an object", newObjectOfA},
        {"emitter pitch spread -Inf, then an object",
         [](Scene& s) {
             setEmitter(s, 4.0f, 0.0f, 0.0f, -kInf, 0.0f);
             newObjectOfA(s);
         },
         "an object", newObjectOfA},
        {"emitter volume spread 3e38, then an object",
         [](Scene& s) {
             setEmitter(s, 4.0f, 0.0f, 3e38f, 0.0f, 0.0f);
             newObjectOfA(s);
         },
         "", nullptr, Expect::NoClipping},
        // Cone and distance curves, and the environment's gains.
        {"angle curve +Inf",
         [](Scene& s) {
             Java_com_qorvex_sound_BoundsControl_jniSet(nullptr, nullptr, s.angle->hostHandle(), 0.0f, 0.0f, 0.0f, 0.0f,
                                                        kInf, 1.0f, 0.5f);
         },
         "", nullptr},
        {"input curve NaN",
         [](Scene& s) {
             Java_com_qorvex_sound_BoundsControl_jniSet(nullptr, nullptr, s.input70->hostHandle(), kNaN, -0.5f, 0.5f,
                                                        1.0f, 1.0f, 0.0f, 0.0f);
         },
         "", nullptr},
        {"input curve 3e38",
         [](Scene& s) {
             Java_com_qorvex_sound_BoundsControl_jniSet(nullptr, nullptr, s.input70->hostHandle(), -3e38f, -2e38f, 2e38f,
                                                        3e38f, 3e38f, 3e38f, 3e38f);
         },
         "", nullptr, Expect::NoClipping},
        {"environment gains +Inf",
         [](Scene& s) { Java_com_qorvex_sound_EnvControl_jniSet(nullptr, nullptr, s.environment->hostHandle(), kInf, kInf); },
         "", nullptr},
        {"environment gains NaN",
         [](Scene& s) { Java_com_qorvex_sound_EnvControl_jniSet(nullptr, nullptr, s.environment->hostHandle(), kNaN, 1.0f); },
         "", nullptr},
        // A sample's play parameters, then a stream of it.
        {"sample volume +Inf, then a stream",
         [](Scene& s) {
             setSample(s, kInf, 0.0f, 0.0f);
             streamOfShot(s);
         },
         "a stream", streamOfShot},
        {"sample volume NaN, then a stream",
         [](Scene& s) {
             setSample(s, kNaN, 0.0f, 0.0f);
             streamOfShot(s);
         },
         "sample volume 0, then a stream",
         [](Scene& s) {
             setSample(s, 0.0f, 0.0f, 0.0f);
             streamOfShot(s);
         }},
        {"sample volume 3e38, then a stream",
         [](Scene& s) {
             setSample(s, 3e38f, 0.0f, 0.0f);
             streamOfShot(s);
         },
         "", nullptr, Expect::NoClipping},
        {"sample level +Inf, then a stream",
         [](Scene& s) {
             setSample(s, 1.0f, kInf, 0.0f);
             streamOfShot(s);
         },
         "a stream", streamOfShot},
        {"sample level NaN, then a stream",
         [](Scene& s) {
             setSample(s, 1.0f, kNaN, 0.0f);
             streamOfShot(s);
         },
         "a stream", streamOfShot},
        {"sample level 3e38, then a stream",
         [](Scene& s) {
             setSample(s, 1.0f, 3e38f, 0.0f);
             streamOfShot(s);
         },
         "", nullptr, Expect::NoClipping},
        {"sample segments NaN, then a stream",
         [](Scene& s) {
             setSample(s, 1.0f, 0.0f, kNaN);
             streamOfShot(s);
         },
         "a stream", streamOfShot},
        // The reverb: a non-finite value leaves the parameter; a finite one
        // reaches the card held to the EAX 2.0 range.
        {"reverb level (dB) +Inf", [](Scene& s) { setReverb(s, 7, kInf); }, "", nullptr},
        {"reverb level (dB) NaN", [](Scene& s) { setReverb(s, 7, kNaN); }, "", nullptr},
        {"reverb level (dB) 3e38", [](Scene& s) { setReverb(s, 7, 3e38f); }, "reverb level 20 dB",
         [](Scene& s) { setReverb(s, 7, 20.0f); }},
        {"room 3e38", [](Scene& s) { setReverb(s, 1, 3e38f); }, "room 0 dB", [](Scene& s) { setReverb(s, 1, 0.0f); }},
        {"room -Inf", [](Scene& s) { setReverb(s, 1, -kInf); }, "", nullptr},
        {"decay time 3e38", [](Scene& s) { setReverb(s, 3, 3e38f); }, "decay time 20 s",
         [](Scene& s) { setReverb(s, 3, 20.0f); }},
        {"decay time NaN", [](Scene& s) { setReverb(s, 3, kNaN); }, "", nullptr},
        {"reflections 3e38", [](Scene& s) { setReverb(s, 5, 3e38f); }, "reflections 10 dB",
         [](Scene& s) { setReverb(s, 5, 10.0f); }},
        {"reflections delay 3e38", [](Scene& s) { setReverb(s, 6, 3e38f); }, "reflections delay 0.3 s",
         [](Scene& s) { setReverb(s, 6, 0.3f); }},
        {"reverb delay -3e38", [](Scene& s) { setReverb(s, 8, -3e38f); }, "reverb delay 0 s",
         [](Scene& s) { setReverb(s, 8, 0.0f); }},
        {"reverb fade level +Inf", [](Scene& s) { setReverb(s, 100, kInf); }, "", nullptr},
        {"reverb fade level 3e38", [](Scene& s) { setReverb(s, 100, 3e38f); }, "reverb fade level 1e6",
         [](Scene& s) { setReverb(s, 100, 1e6f); }},
        // EAX values (integers) of the listener's environment, which object
        // 1 hears from outside, and of preset B, whose object 2 is inside:
        // held to the EAX 2.0 buffer ranges.
        {"listener EAX 26", [](Scene& s) { setListenerEax(s, 26, 26, 26, 26, 26, 26); }, "listener EAX highest",
         [](Scene& s) { setListenerEax(s, 1, 0, 1, 10, 0, 1); }},
        {"listener EAX 1000", [](Scene& s) { setListenerEax(s, 1000, 1000, 1000, 1000, 1000, 1000); },
         "listener EAX highest", [](Scene& s) { setListenerEax(s, 1, 0, 1, 10, 0, 1); }},
        {"listener EAX INT_MAX",
         [](Scene& s) { setListenerEax(s, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX); },
         "listener EAX highest", [](Scene& s) { setListenerEax(s, 1, 0, 1, 10, 0, 1); }},
        {"listener EAX INT_MIN",
         [](Scene& s) { setListenerEax(s, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN); },
         "listener EAX lowest", [](Scene& s) { setListenerEax(s, 0, -100, 0, 0, -100, 0); }},
        {"preset EAX INT_MAX", [](Scene& s) { setPresetEax(s, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX); },
         "preset EAX highest", [](Scene& s) { setPresetEax(s, 1, 0, 1, 10, 0, 1); }},
        {"preset EAX INT_MIN", [](Scene& s) { setPresetEax(s, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN); },
         "preset EAX lowest", [](Scene& s) { setPresetEax(s, 0, -100, 0, 0, -100, 0); }},
        {"object's own EAX INT_MAX",
         [](Scene& s) {
             Java_com_qorvex_sound_Acoustics_jniSetEAX(nullptr, nullptr, s.elsewhere->hostHandle(), INT_MAX, INT_MAX,
                                                       INT_MAX, INT_MAX, INT_MAX, INT_MAX);
         },
         "", nullptr},
        // A volume group's level (an integer).
        {"group level INT_MAX",
         [](Scene& s) { Java_com_qorvex_sound_VGroup_jniSet(nullptr, nullptr, s.group->hostHandle(), INT_MAX); }, "",
         nullptr, Expect::NoClipping},
    };

    std::map<std::string, std::vector<int16_t>> references;
    const std::vector<int16_t> none = play(nullptr, "none");
    ASSERT_EQ(none.size(), 2u * 44100u);  // a second
    ASSERT_GT(rms(none, 0.55, 1.0), 300.0) << "the scene is not heard";
    ASSERT_EQ(clipped(none), 0u) << "the scene is too loud to show a NaN";
    references[""] = none;
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int16_t> hostile = play(row.hostile, "row" + std::to_string(index++));
        EXPECT_EQ(clipped(hostile), 0u) << describe(hostile);
        if (row.expect != Expect::SameAsReference) continue;
        auto found = references.find(row.referenceName);
        if (found == references.end())
            found = references.emplace(row.referenceName, play(row.reference, "ref" + std::to_string(index))).first;
        const std::vector<int16_t>& reference = found->second;
        EXPECT_TRUE(hostile == reference) << "the hostile call: " << describe(hostile) << "\nthe reference ("
                                          << (*row.referenceName ? row.referenceName : "no call")
                                          << "): " << describe(reference);
    }
}

// The first sample of a frame's flush: a frame is 20 ms of 44.1 kHz stereo.
size_t sampleOfFrame(int frame) { return static_cast<size_t>(frame) * 882u * 2u; }

// Where a run first differs from another, and how much from the frame
// 'back' on: the RMS of each and of their difference.
std::string compareRuns(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int back) {
    const size_t n = std::min(a.size(), b.size());
    size_t same = 0;
    while (same < n && a[same] == b[same]) ++same;
    const size_t from = std::min(sampleOfFrame(back), n);
    double difference = 0.0;
    for (size_t i = from; i < n; ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        difference += d * d;
    }
    const double seconds = static_cast<double>(from) / 88200.0;
    std::ostringstream text;
    text << "first differs in frame " << same / sampleOfFrame(1) << "; from frame " << back << " on: RMS "
         << static_cast<int>(rms(a, seconds, 1e9)) << " against " << static_cast<int>(rms(b, seconds, 1e9))
         << ", of their difference "
         << static_cast<int>(n > from ? std::sqrt(difference / static_cast<double>(n - from)) : 0.0);
    return text.str();
}

// A source placed beyond the float range (over frames 50-149, or in frame
// 50 alone) and then at a finite place every frame sounds as the run with
// the source at 1e30 instead, sample for sample: silent while there, it
// goes on playing in step as the far source does, and is heard again from
// the frame its finite position is set, where that one is. Object 1 carries
// object 4 in its frame; four looping voices play throughout, and the
// others play alike in both runs, so that the files differ where object
// 1's own output does.
TEST_F(HostFloatsTest, ASourceBeyondTheFloatRangeComesBackAsAFarOne) {
    const struct {
        const char* name;
        double x;
        int first, last;  // the frames it is placed there in
    } rows[] = {{"1e39 over frames 50-149", 1e39, 50, 149},
                {"+Inf over frames 50-149", kInfD, 50, 149},
                {"1e39 in frame 50 alone", 1e39, 50, 50},
                {"+Inf in frame 50 alone", kInfD, 50, 50}};
    constexpr int kFrames = 200;
    auto placed = [](double x, int first, int last) -> Frames {
        return [=](Scene& s, int frame) {
            if (frame < first) return;
            const bool away = frame <= last;
            Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(1), away ? x : 20.0,
                                                         away ? 0.0 : 5.0, 0.0);
        };
    };
    std::map<int, std::vector<int16_t>> farRuns;  // by the last frame at 1e30
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto found = farRuns.find(row.last);
        if (found == farRuns.end())
            found = farRuns.emplace(row.last, play(placed(1e30, row.first, row.last), kFrames,
                                                   "far" + std::to_string(row.last)))
                        .first;
        const std::vector<int16_t>& reference = found->second;
        const std::vector<int16_t> hostile = play(placed(row.x, row.first, row.last), kFrames, "beyond");
        ASSERT_EQ(hostile.size(), sampleOfFrame(kFrames));
        EXPECT_GT(rms(reference, static_cast<double>(sampleOfFrame(row.last + 1)) / 88200.0, 1e9), 300.0)
            << "the scene is not heard";
        EXPECT_TRUE(hostile == reference) << compareRuns(hostile, reference, row.last + 1);
    }
}

// A new object that the host starts with a one-shot and places beyond the
// float range before it has an output stream (in frame 50 alone, or over
// frames 50-54) waits as an object not yet placed does: its one-shot is
// kept, and it is heard from the frame a finite position is set, as the run
// that places it there first. So does one that the host stops and starts
// again with a second one-shot before the frame's flush. The one-shot lasts
// 15 frames.
TEST_F(HostFloatsTest, AOneShotStartedBeyondTheFloatRangeIsHeardOncePlaced) {
    const struct {
        const char* name;
        double x;
        int last;               // placed there from frame 50 to this one
        bool restarted = false;  // stopped and started again in frame 50
    } rows[] = {{"1e39 in frame 50 alone", 1e39, 50}, {"+Inf in frame 50 alone", kInfD, 50},
                {"1e39 over frames 50-54", 1e39, 54},
                {"1e39 in frame 50 alone, stopped and started again", 1e39, 50, true}};
    constexpr int kFrames = 100;
    // 'away' is where it is placed up to frame 'last', or nowhere (NaN).
    auto started = [](double away, int last, bool restarted) -> Frames {
        return [=](Scene& s, int frame) {
            if (frame < 50) return;
            if (frame == 50) {
                s.objects.emplace_back(static_cast<SoundObject*>(s.b->newObject(kObjPositional)));
                s.objects.back()->acquire();
                Java_com_qorvex_sound_SoundFX_jniAddSample(nullptr, nullptr, s.object(5), s.shot->hostHandle(), 0,
                                                           1.0f, 1.0f);
                if (restarted) {
                    Java_com_qorvex_sound_AudioStream_jniStop(nullptr, nullptr, s.object(5), 0);
                    Java_com_qorvex_sound_SoundFX_jniAddSample(nullptr, nullptr, s.object(5), s.shot->hostHandle(), 0,
                                                               1.0f, 1.0f);
                }
            }
            if (frame > last) Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(5), 20.0, 5.0, 0.0);
            else if (!std::isnan(away))
                Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(5), away, 0.0, 0.0);
        };
    };
    const std::vector<int16_t> none = play([](Scene&, int) {}, kFrames, "none");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int16_t> placedLater = play(started(kNaND, row.last, row.restarted), kFrames, "later");
        const std::vector<int16_t> hostile = play(started(row.x, row.last, row.restarted), kFrames, "beyond");
        ASSERT_EQ(hostile.size(), sampleOfFrame(kFrames));
        EXPECT_FALSE(placedLater == none) << "the one-shot is not heard";
        EXPECT_TRUE(hostile == placedLater) << compareRuns(hostile, placedLater, row.last + 1);
    }
}

// What a run leaves of each object at its end: whether the host hears it
// playing, whether it is in the voice list, whether it went back to its
// preset's free list.
struct Left {
    std::vector<bool> playing, listed, freed;
    bool operator==(const Left& other) const {
        return playing == other.playing && listed == other.listed && freed == other.freed;
    }
};

Left leftOf(const Scene& s) {
    Left left;
    const VoiceManager& voices = VoiceManager::voices();
    for (size_t n = 1; n <= s.objects.size(); ++n) {
        const StreamBase* o = s.objects[n - 1].get();
        bool listed = false;
        for (int32_t i = 0; i < voices.count(); ++i) listed = listed || voices.at(i) == o;
        left.playing.push_back(Java_com_qorvex_sound_AudioStream_jniIsPlaying(nullptr, nullptr, s.object(static_cast<int>(n))) != 0);
        left.listed.push_back(listed);
        left.freed.push_back(s.objects[n - 1]->isFree());
    }
    return left;
}

int countOf(const std::vector<bool>& v) { return static_cast<int>(std::count(v.begin(), v.end(), true)); }

// An object released, or stopped, while it stands beyond the float range
// without an output stream ends as it would at 1e30, where it gets none:
// the run is the 1e30 one sample for sample, and every object ends it as
// there (one released goes back to its preset's free list). New objects of
// preset B come in frame 50, the first of them playing its looping sample
// or the one-shot of 15 frames, the others their looping sample; those of
// the row stand there from frame 50, or from frame 55, when a voice that
// ranks above them at the voice limit (8 voices, or 16 for the 17 voices of
// the last row) takes the muted stream of the last one. They are released
// or stopped in frame 60; some rows place them near the listener in frame
// 120, when the pass of their loop would have ended. One row makes preset B
// of mode 1 and plays a pool that starts nothing on its object right after
// the stop: it stays stopped. The runs end in frame 150.
TEST_F(HostFloatsTest, AnObjectStoppedOrReleasedBeyondTheFloatRangeEndsAsAFarOne) {
    const struct {
        const char* name;
        bool oneShot;             // the first new object plays the one-shot
        int voiceCount;           // control 201: 1 for 8 voices, 0 for 16
        bool fromTheStart;        // placed there in frame 50, else in 55
        std::vector<double> at;   // the new objects' distances before
        std::vector<int> placed;  // the objects placed there
        int playingAtEnd;         // of all the objects
        bool stopped = false;     // stopped, not released
        bool nearLater = false;   // placed near in frame 120
        bool modeOne = false;     // preset B of mode 1, a pool that starts nothing played after the stop
    } rows[] = {
        {"looping, started there", false, 0, true, {2.5}, {5}, 4},
        {"one-shot, started there", true, 0, true, {2.5}, {5}, 4},
        {"looping, its muted stream taken at the voice limit", false, 1, false, {2.5, 6.0, 7.0, 8.0, 9.0}, {5}, 8},
        {"one-shot, its muted stream taken at the voice limit", true, 1, false, {2.5, 6.0, 7.0, 8.0, 9.0}, {5}, 8},
        {"three of 17 looping voices at a 16-voice limit",
         false,
         0,
         false,
         {6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 18.0},
         {14, 15, 16},
         14},
        {"stopped without a stream, placed near later", false, 1, false, {2.5, 6.0, 7.0, 8.0, 9.0}, {5}, 8, true, true},
        {"one-shot stopped without a stream", true, 1, false, {2.5, 6.0, 7.0, 8.0, 9.0}, {5}, 8, true},
        {"a mode 1 preset's, stopped without a stream, then a pool that starts nothing",
         false,
         1,
         false,
         {2.5, 6.0, 7.0, 8.0, 9.0},
         {5},
         8,
         true,
         false,
         true},
    };
    constexpr int kFrames = 150;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The run with them placed at x; 'streams' counts those that hold an
        // output stream in frame 60, 'left' is what the run leaves.
        int streams = 0;
        Left left;
        SamplePool none;
        auto placedAt = [&row, &streams, &left, &none](double x) -> Frames {
            return [&row, &streams, &left, &none, x](Scene& s, int frame) {
                if (frame == 0) {
                    Java_com_qorvex_sound_AudioDevice_setControl(nullptr, nullptr, kCtlVoiceCount, row.voiceCount);
                    if (row.modeOne) s.b->setProperties(1, s.b->properties());
                }
                if (frame == 50) {
                    for (double y : row.at) {
                        const bool first = s.objects.size() == 4;
                        s.objects.emplace_back(static_cast<SoundObject*>(s.b->newObject(kObjPositional)));
                        s.objects.back()->acquire();
                        const jint n = s.object(static_cast<int>(s.objects.size()));
                        if (first && row.fromTheStart) Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, n, x, 0.0, 0.0);
                        else Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, n, 0.0, y, 0.0);
                        if (first && row.oneShot)
                            Java_com_qorvex_sound_SoundFX_jniAddSample(nullptr, nullptr, n, s.shot->hostHandle(), 0, 1.0f,
                                                                       1.0f);
                        else
                            Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, n, 0, 0);
                    }
                }
                if (frame == 55 && !row.fromTheStart)
                    for (int n : row.placed) Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(n), x, 0.0, 0.0);
                if (frame == 60) {
                    streams = 0;
                    for (int n : row.placed) {
                        streams += s.objects[static_cast<size_t>(n - 1)]->outputStream() != nullptr;
                        if (row.stopped) Java_com_qorvex_sound_AudioStream_jniStop(nullptr, nullptr, s.object(n), 0);
                        else Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, s.object(n));
                        if (row.modeOne)
                            Java_com_qorvex_sound_SoundFX_jniPlayPool(nullptr, nullptr, s.object(n), none.hostHandle(),
                                                                      0, 1.0f, 1.0f);
                    }
                }
                if (frame == 120 && row.nearLater)
                    for (int n : row.placed)
                        Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(n), 0.0, 2.5, 0.0);
                if (frame == kFrames - 1) left = leftOf(s);
            };
        };
        const std::vector<int16_t> reference = play(placedAt(1e30), kFrames, "far");
        const Left atFar = left;
        EXPECT_EQ(countOf(atFar.playing), row.playingAtEnd);
        for (double x : {1e39, kInfD}) {
            SCOPED_TRACE(x);
            const std::vector<int16_t> hostile = play(placedAt(x), kFrames, "beyond");
            ASSERT_EQ(hostile.size(), sampleOfFrame(kFrames));
            EXPECT_LT(streams, static_cast<int>(row.placed.size())) << "each one holds an output stream";
            EXPECT_TRUE(hostile == reference) << compareRuns(hostile, reference, 50);
            EXPECT_TRUE(left == atFar);
            for (int n : row.placed) {
                SCOPED_TRACE(n);
                const size_t i = static_cast<size_t>(n - 1);
                EXPECT_FALSE(left.playing[i]);
                EXPECT_FALSE(left.listed[i]);
                EXPECT_EQ(left.freed[i], !row.stopped);
            }
            EXPECT_EQ(countOf(left.playing), row.playingAtEnd);
        }
        if (row.nearLater) {
            // Placed near, the ones ended at 1e30 add nothing to the scene.
            const double before = rms(reference, static_cast<double>(sampleOfFrame(100)) / 88200.0,
                                      static_cast<double>(sampleOfFrame(120)) / 88200.0);
            const double after = rms(reference, static_cast<double>(sampleOfFrame(121)) / 88200.0, 1e9);
            EXPECT_LT(std::sqrt(std::max(0.0, after * after - before * before)), 300.0)
                << "RMS " << before << " before, " << after << " after";
        }
    }
}

// A voice beyond the float range that holds no output stream and nothing
// in its mixer has nothing to keep for a placing: it ends at that flush as
// the same voice at 1e30 does. A new object of preset B comes in frame 50,
// placed at x, and is made a voice by a call that starts nothing: a sample
// that matches none of its masks, or a play while its preset's pool
// matches none.
TEST_F(HostFloatsTest, AFarVoiceWithNothingToKeepEndsAsAFarOne) {
    constexpr int kFrames = 100;
    for (const bool played : {false, true}) {
        SCOPED_TRACE(played ? "played, its pool matching none of its masks" : "a sample matching none of its masks");
        Left left;
        auto placedAt = [played, &left](double x) -> Frames {
            return [played, &left, x](Scene& s, int frame) {
                if (frame == 50) {
                    s.objects.emplace_back(static_cast<SoundObject*>(s.b->newObject(kObjPositional)));
                    s.objects.back()->acquire();
                    Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(5), x, 0.0, 0.0);
                    if (played) {
                        s.b->pool().at(0)->set(kModeLoop, 0u, 0u, 1.0f, 1.0f, 0.0f, 0.0f);
                        Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, s.object(5), 0, 0);
                    } else {
                        s.shot->set(0, 0u, 0u, 1.0f, 1.0f, 0.0f, 0.0f);
                        Java_com_qorvex_sound_SoundFX_jniAddSample(nullptr, nullptr, s.object(5),
                                                                   s.shot->hostHandle(), 0, 1.0f, 1.0f);
                    }
                }
                if (frame == kFrames - 1) left = leftOf(s);
            };
        };
        const std::vector<int16_t> reference = play(placedAt(1e30), kFrames, "far");
        const Left atFar = left;
        EXPECT_FALSE(atFar.playing[4]);
        EXPECT_FALSE(atFar.listed[4]);
        for (double x : {1e39, kInfD}) {
            SCOPED_TRACE(x);
            const std::vector<int16_t> hostile = play(placedAt(x), kFrames, "beyond");
            EXPECT_TRUE(hostile == reference) << compareRuns(hostile, reference, 50);
            EXPECT_TRUE(left == atFar);
        }
    }
}

// A voice never placed waits for its position, its sounds kept, released
// or not: the host may place it after it released it, and it is heard then
// sample for sample as the one it keeps, and goes back to its preset's free
// list when it ends. Never placed, it stays a voice until the host cancels
// it; cancelled, it stays the host's until released again. New objects of
// preset B come in frame 50, never
// placed: object 5 plays its looping sample or the one-shot of 15 frames,
// is released in frame 60 and placed near the listener a frame, or five
// frames, later; the one kept is stopped instead, as a release stops it
// (the loop plays out its pass). Object 6 plays its looping sample, is
// released in frame 60, cancelled in frame 140 and released in 141.
TEST_F(HostFloatsTest, AVoiceReleasedBeforeItIsPlacedIsHeardOncePlaced) {
    const struct {
        const char* name;
        bool oneShot;
        int placedIn;
    } rows[] = {{"one-shot, placed a frame later", true, 61}, {"looping, placed five frames later", false, 65}};
    constexpr int kFrames = 150;
    const std::vector<int16_t> none = play([](Scene&, int) {}, kFrames, "none");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Left waiting, cancelled, left;
        auto released = [&row, &waiting, &cancelled, &left](bool release) -> Frames {
            return [&row, &waiting, &cancelled, &left, release](Scene& s, int frame) {
                if (frame == 50) {
                    for (int n = 5; n <= 6; ++n) {
                        s.objects.emplace_back(static_cast<SoundObject*>(s.b->newObject(kObjPositional)));
                        s.objects.back()->acquire();
                        if (n == 5 && row.oneShot)
                            Java_com_qorvex_sound_SoundFX_jniAddSample(nullptr, nullptr, s.object(n),
                                                                       s.shot->hostHandle(), 0, 1.0f, 1.0f);
                        else
                            Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, s.object(n), 0, 0);
                    }
                }
                if (frame == 60) {
                    if (release) Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, s.object(5));
                    else Java_com_qorvex_sound_AudioStream_jniStop(nullptr, nullptr, s.object(5), 0);
                    Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, s.object(6));
                }
                if (frame == row.placedIn)
                    Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, s.object(5), 0.0, 2.5, 0.0);
                if (frame == 140) {
                    waiting = leftOf(s);
                    Java_com_qorvex_sound_AudioStream_jniCancel(nullptr, nullptr, s.object(6));
                    cancelled = leftOf(s);
                }
                if (frame == 141) Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, s.object(6));
                if (frame == kFrames - 1) left = leftOf(s);
            };
        };
        const std::vector<int16_t> kept = play(released(false), kFrames, "kept");
        const Left keptLeft = left;
        const std::vector<int16_t> run = play(released(true), kFrames, "released");
        ASSERT_EQ(run.size(), sampleOfFrame(kFrames));
        EXPECT_FALSE(kept == none) << "the one placed and kept is not heard";
        EXPECT_TRUE(run == kept) << compareRuns(run, kept, row.placedIn);
        // Object 5 played out and ended: released, it went back.
        EXPECT_FALSE(keptLeft.playing[4]);
        EXPECT_FALSE(keptLeft.freed[4]);
        EXPECT_FALSE(left.playing[4]);
        EXPECT_FALSE(left.listed[4]);
        EXPECT_TRUE(left.freed[4]);
        // Object 6 waited until cancelled; the cancel ended it, but it stays
        // the host's until the host releases it again.
        EXPECT_TRUE(waiting.playing[5]);
        EXPECT_TRUE(waiting.listed[5]);
        EXPECT_FALSE(waiting.freed[5]);
        EXPECT_FALSE(cancelled.playing[5]);
        EXPECT_FALSE(cancelled.listed[5]);
        EXPECT_FALSE(cancelled.freed[5]);
        EXPECT_TRUE(left.freed[5]);
    }
}

// What each setter keeps of a hostile value, as its getter or the engine's
// object shows it; and the one log line a native writes for the first
// non-finite value it leaves, however many follow.
TEST_F(HostFloatsTest, ASetterLeavesWhatItHasNoReadingForAndLogsItOnce) {
    resetNonFiniteReports();
    setEngineOff(false);
    SoundSource preset("Alpha");
    preset.splList().add(85.0f, 0.0f, ~0u);
    std::unique_ptr<SoundObject> object(
        static_cast<SoundObject*>(preset.newObject(kObjPositional | kObjVelocity | kObjFront | kObjTop)));
    object->acquire();
    object->setPosition(1.0, 2.0, 3.0);
    object->setVelocity(4.0f, 5.0f, 6.0f);
    const jint handle = static_cast<StreamBase*>(object.get())->hostHandle();
    auto* bound = new BoundControlSource(&preset.controls(), 70);
    const float curve[7] = {0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 0.0f, 0.0f};
    bound->set(curve);
    auto* environment = new EnvControlSource(&preset.controls(), kInputCodeEnvironment);
    environment->set(1.0f, 0.5f);
    auto* emitter = new EmitSource(&preset);
    emitter->set(2.0f, 0.5f, 0.25f, 0.125f, -6.0f);
    soundtest::writePcmWave("shot.wav", 22050, 1, soundtest::sineSamples(100, 880.0, 22050, 3000.0));
    std::unique_ptr<SourceInfo> sample(new SourceInfo("shot.wav", 0));
    sample->set(0, ~0u, ~0u, 0.5f, 2.0f, -3.0f, 0.0f);
    std::unique_ptr<Reverb> reverb(Reverb::create(Reverb::kEax2));
    const jint r = reverb->hostHandle();
    listenerWorldPosition()[0] = 7.0;

    struct Case {
        const char* native;
        std::function<void()> call;  // made twice
        std::function<void()> check;
    };
    const Case cases[] = {
        {"SoundFX.jniSetPosition",
         [&] { Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, handle, 1.0, kNaND, 1.0); },
         [&] { EXPECT_EQ(object->worldPosition()[1], 2.0); }},
        {"SoundFX.jniSetVelocity",
         [&] { Java_com_qorvex_sound_SoundFX_jniSetVelocity(nullptr, nullptr, handle, 0.0f, kInf, 0.0f); },
         [&] { EXPECT_EQ(object->velocity()[1], 5.0f); }},
        {"SoundFX.jniSetOrientation",
         [&] { Java_com_qorvex_sound_SoundFX_jniSetOrientation(nullptr, nullptr, handle, kNaN, 0.0f, 0.0f); },
         [&] { EXPECT_EQ(object->orientation()[0], 1.0f); }},
        {"SoundFX.jniSetTop", [&] { Java_com_qorvex_sound_SoundFX_jniSetTop(nullptr, nullptr, handle, 0.0f, 0.0f, -kInf); },
         [&] { EXPECT_EQ(object->orientation()[5], 1.0f); }},
        {"SoundListener.jniSetPosition",
         [&] { Java_com_qorvex_sound_SoundListener_jniSetPosition(nullptr, nullptr, -kInfD, 0.0, 0.0); },
         [&] { EXPECT_EQ(listenerWorldPosition()[0], 7.0); }},
        {"SoundListener.jniSetVelocity",
         [&] { Java_com_qorvex_sound_SoundListener_jniSetVelocity(nullptr, nullptr, kNaN, 1.0f, 1.0f); },
         [&] { EXPECT_EQ(listener().velocity()[1], 0.0f); }},
        {"SoundListener.jniSetOrientation",
         [&] {
             Java_com_qorvex_sound_SoundListener_jniSetOrientation(nullptr, nullptr, 0.0f, 1.0f, 0.0f, 0.0f, kInf, 1.0f);
         },
         [&] { EXPECT_EQ(listener().orientation()[1], 0.0f); }},
        {"AudioStream.jniSetControl", [&] { Java_com_qorvex_sound_AudioStream_jniSetControl(nullptr, nullptr, handle, 1, kInf); },
         [&] { EXPECT_EQ(Java_com_qorvex_sound_AudioStream_jniGetControl(nullptr, nullptr, handle, 1), 1.0f); }},
        {"BoundsControl.jniSet",
         [&] {
             EXPECT_EQ(Java_com_qorvex_sound_BoundsControl_jniSet(nullptr, nullptr, bound->hostHandle(), 0.0f, 1.0f,
                                                                  kNaN, 3.0f, 1.0f, 0.0f, 0.0f),
                       0);
         },
         [&] { EXPECT_EQ(bound->parameters()[2], 2.0f); }},
        {"EnvControl.jniSet",
         [&] { EXPECT_EQ(Java_com_qorvex_sound_EnvControl_jniSet(nullptr, nullptr, environment->hostHandle(), 1.0f, kInf), 0); },
         [&] { EXPECT_EQ(environment->highGain(), 0.5f); }},
        {"Emitter.jniSet",
         [&] { Java_com_qorvex_sound_Emitter_jniSet(nullptr, nullptr, emitter->hostHandle(), 4.0f, kNaN, 0.0f, 0.0f, 0.0f); },
         [&] {
             EXPECT_EQ(emitter->rate(), 2.0f);
             EXPECT_EQ(emitter->intervalSpread(), 0.5f);
             EXPECT_EQ(emitter->levelDb(), -6.0f);
         }},
        {"Sample.jniSet",
         [&] {
             Java_com_qorvex_sound_Sample_jniSet(nullptr, nullptr, sample->hostHandle(), 0, -1, 0, -1, 1.0f, 1.0f, kInf,
                                                 0.0f);
         },
         [&] {
             EXPECT_EQ(sample->volume(), 0.5f);
             EXPECT_EQ(sample->levelDb(), -3.0f);
         }},
        {"Reverb.jniSet", [&] { Java_com_qorvex_sound_Reverb_jniSet(nullptr, nullptr, r, 3, kNaN); },
         [&] {
             EXPECT_EQ(Java_com_qorvex_sound_Reverb_jniGet(nullptr, nullptr, r, 3), 0.0f);
             EXPECT_EQ(reverb->pending(), Reverb::kNothing);
         }},
    };
    drainAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        c.call();
        c.call();
        c.check();
        EXPECT_EQ(drainAll(), std::string("ERROR !") + c.native + ": non-finite value ignored\n");
    }

    // What has a reading is taken as given, and the getters return it; a
    // finite level in decibels is stored in millibels held to 32 bits.
    Java_com_qorvex_sound_AudioStream_jniSetControl(nullptr, nullptr, handle, 1, kNaN);
    EXPECT_TRUE(std::isnan(Java_com_qorvex_sound_AudioStream_jniGetControl(nullptr, nullptr, handle, 1)));
    Java_com_qorvex_sound_AudioStream_jniSetControl(nullptr, nullptr, handle, 2, -kInf);
    EXPECT_EQ(Java_com_qorvex_sound_AudioStream_jniGetControl(nullptr, nullptr, handle, 2), -kInf);
    Java_com_qorvex_sound_Reverb_jniSet(nullptr, nullptr, r, 7, 3e38f);
    EXPECT_EQ(Java_com_qorvex_sound_Reverb_jniGet(nullptr, nullptr, r, 7), static_cast<float>(INT32_MAX) * 0.01f);
    Java_com_qorvex_sound_Reverb_jniSet(nullptr, nullptr, r, 3, 3e38f);
    EXPECT_EQ(Java_com_qorvex_sound_Reverb_jniGet(nullptr, nullptr, r, 3), 3e38f);
    Java_com_qorvex_sound_SoundListener_jniSetPosition(nullptr, nullptr, 1e300, 0.0, 0.0);
    EXPECT_EQ(listenerWorldPosition()[0], 1e300);
    // A position beyond the float range is taken, and its object is out of
    // range at the next update.
    Java_com_qorvex_sound_SoundFX_jniSetPosition(nullptr, nullptr, handle, 1e39, 0.0, 0.0);
    EXPECT_EQ(object->worldPosition()[0], 1e39);
    EXPECT_EQ(drainAll(), "");

    object->deactivate();
    setEngineOff(true);
}

// A preset of mode 1 starts every sample of the pool with the sample's own
// volume and pitch: the call's, +Inf too, are not used, and the pool plays
// as it does for any other volume, with no line logged.
TEST_F(HostFloatsTest, APoolOfAModeOnePresetStartsWhateverTheVolume) {
    resetNonFiniteReports();
    setEngineOff(false);
    soundtest::writePcmWave("shot.wav", 22050, 1, soundtest::sineSamples(100, 880.0, 22050, 3000.0));
    SoundSource preset("Alpha");
    preset.setProperties(1, 0);
    preset.addSample(new SourceInfo("shot.wav", 0));
    std::unique_ptr<SoundObject> object(static_cast<SoundObject*>(preset.newObject(0)));
    object->acquire();
    drainAll();
    Java_com_qorvex_sound_SoundFX_jniPlayPool(nullptr, nullptr, static_cast<StreamBase*>(object.get())->hostHandle(),
                                              preset.pool().hostHandle(), 0, kInf, 1.0f);
    EXPECT_EQ(object->mixer()->children().count, 1);
    EXPECT_TRUE(object->isVoice());
    EXPECT_EQ(drainAll(), "");
    object->cancel();
    object->deactivate();
    setEngineOff(true);
}

// The microphone's level is (control 504 + 1) / 15 of the mixer's range
// for any setting, a float's bit pattern too.
TEST_F(HostFloatsTest, EveryMicrophoneSettingGivesALevel) {
    class Input : public InputDevice {
    public:
        void setInputLevel(float level) override { last = level; }
        bool isDeviceOpen() const override { return false; }
        bool open() override { return false; }
        void close() override {}
        float last = 0.0f;
    };
    const struct {
        int32_t setting;
        float level;
    } rows[] = {{50, 51.0f / 15.0f},
                {INT_MAX, (static_cast<float>(INT_MAX) + 1.0f) / 15.0f},
                {INT_MIN, (static_cast<float>(INT_MIN) + 1.0f) / 15.0f},
                {0x7F800000, (static_cast<float>(0x7F800000) + 1.0f) / 15.0f}};
    Input input;
    const int16_t quiet[4] = {};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        EXPECT_EQ(Java_com_qorvex_sound_AudioDevice_setControl(nullptr, nullptr, kCtlMicrophoneLevel, row.setting), 1);
        input.process(quiet, 4);
        EXPECT_EQ(input.last, row.level);
    }
}

}  // namespace
