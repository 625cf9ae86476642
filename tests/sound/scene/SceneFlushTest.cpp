#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DsStream.h"
#include "device/PropertySets.h"
#include "mix/Mixer.h"
#include "scene/Acoustics.h"
#include "scene/SceneFlush.h"
#include "scene/SoundObject.h"
#include "source/SoundSource.h"
#include "stream/OutputStream.h"
#include "stream/VoiceManager.h"
#include "support/DeviceTestSupport.h"
#include "variant/BuildVariant.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

using namespace snd;

namespace {

// A stream that plays a constant value with a level of the test's choosing
// and records the input codes its mixer hands down.
class Tone : public AudioStream {
public:
    explicit Tone(float levelDb = 0.0f) {
        setLevelDb(levelDb);
        format_.set(44100, 1, 16);
    }
    int32_t render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat) override {
        AudioStream::render(buffer, count, outputFormat);
        if (!isPlaying()) return -1;
        state_ |= kStateRunning;
        for (int32_t i = 0; i < count; ++i) buffer[i] += 256;
        return count;
    }
    bool setControl(int32_t code, float value) override {
        inputs[code] = value;
        return AudioStream::setControl(code, value);
    }
    std::map<int32_t, float> inputs;
};

const float G = std::pow(10.0f, 85.0f * 0.05f);

class SceneFlushTest : public soundtest::DeviceFolder {
protected:
    void TearDown() override {
        for (SoundObject* o : objects_) {
            o->cancel();
            o->deactivate();
            delete o;
        }
        objects_.clear();
        tones_.clear();
        presets_.clear();
        soundtest::DeviceFolder::TearDown();
    }

    // A preset with one SPL record of 'db' for every environment (none for 0).
    SoundSource* preset(float db = 85.0f, uint32_t properties = 0) {
        presets_.emplace_back(new SoundSource(nullptr));
        SoundSource* p = presets_.back().get();
        if (db != 0.0f) p->splList().add(db, 0.0f, ~0u);
        p->setProperties(0, properties);
        return p;
    }
    // An object of the preset, at (x, 0, 0) when positional, playing a tone.
    SoundObject* voice(SoundSource* p, uint32_t flags, double x = 1.0, float levelDb = 0.0f) {
        SoundObject* o = static_cast<SoundObject*>(p->newObject(flags));
        objects_.push_back(o);
        o->acquire();
        if (flags & kObjPositional) o->setPosition(x, 0.0, 0.0);
        tones_.emplace_back(new Tone(levelDb));
        o->addStream(tones_.back().get());
        o->play();
        return o;
    }
    Tone* toneOf(SoundObject* o) { return static_cast<Tone*>(o->mixer()->children().head); }
    static float level(float db) { return std::pow(10.0f, db * 0.05f); }

    std::vector<std::unique_ptr<SoundSource>> presets_;
    std::vector<std::unique_ptr<Tone>> tones_;
    std::vector<SoundObject*> objects_;
};

}  // namespace

// Loudness at the listener: 1/d beyond one unit, rising linearly to twice
// at the listener; non-positional objects count as at the listener.
TEST_F(SceneFlushTest, LoudnessByDistance) {
    SoundSource* p = preset();
    struct Case {
        uint32_t flags;
        double x;
        float factor;
    } cases[] = {
        {0, 0.0, 2.0f}, {kObjPositional, 0.5, 1.5f}, {kObjPositional, 1.0, 1.0f},
        {kObjPositional, 4.0, 0.25f}, {kObjPositional, 0.0, 2.0f},
    };
    for (const Case& c : cases) {
        SoundObject* o = voice(p, c.flags, c.x);
        o->update(nullptr);
        EXPECT_FLOAT_EQ(o->loudness(), c.factor * G) << c.flags << " at " << c.x;
        EXPECT_FLOAT_EQ(o->level(), G);  // the peak level: the SPL level
    }
    // Never placed: silent, not ending, reporting its flags.
    SoundObject* unplaced = static_cast<SoundObject*>(p->newObject(kObjPositional | kObjVelocity));
    objects_.push_back(unplaced);
    unplaced->acquire();
    tones_.emplace_back(new Tone);
    unplaced->addStream(tones_.back().get());
    unplaced->play();
    unplaced->update(nullptr);
    EXPECT_EQ(unplaced->loudness(), 0.0f);
    EXPECT_EQ(unplaced->getCaps(), static_cast<int32_t>(kObjPositional | kObjVelocity));
    EXPECT_TRUE(unplaced->postRender());
    EXPECT_TRUE(unplaced->isVoice());

    // A preset whose loudness is its SPL level, not the mixer's.
    SoundSource* spl = preset(85.0f, kPropertySplLoudness);
    SoundObject* own = voice(spl, 0, 0.0, 95.0f);
    own->update(nullptr);
    EXPECT_FLOAT_EQ(own->loudness(), 2.0f * G);
    // The mixer's: the tone's own level.
    SoundObject* mixed = voice(p, 0, 0.0, 95.0f);
    mixed->update(nullptr);
    EXPECT_FLOAT_EQ(mixed->loudness(), 2.0f * level(95.0f));
}

// Presets without SPL records sort before everything that sounds, and are
// never turned down.
TEST_F(SceneFlushTest, PresetsWithoutSplRecords) {
    SoundObject* loud = voice(preset(), kObjPositional, 1.0, 120.0f);
    SoundObject* plain = voice(preset(0.0f), kObjPositional, 100.0);
    flushSoundObjects(10, -1);
    EXPECT_FLOAT_EQ(plain->loudness(), 0.01f * 1e10f * 1.05f);
    EXPECT_EQ(plain->voiceIndex(), 0);
    EXPECT_EQ(loud->voiceIndex(), 1);
    EXPECT_EQ(plain->ratio(), 1.0f);
}

TEST_F(SceneFlushTest, Hysteresis) {
    SoundSource* p = preset();
    std::vector<SoundObject*> held;
    for (int i = 0; i < 16; ++i) held.push_back(voice(p, 0, 0.0, 40.0f));
    flushSoundObjects(10, -1);
    // A newcomer louder by less than 5 % stays behind the 16.
    SoundObject* close = voice(p, 0, 0.0, 40.0f + 20.0f * std::log10(1.04f));
    flushSoundObjects(10, -1);
    EXPECT_EQ(close->voiceIndex(), 16);
    // Louder by more than 5 %: first.
    SoundObject* louder = voice(p, 0, 0.0, 40.0f + 20.0f * std::log10(1.06f));
    flushSoundObjects(10, -1);
    EXPECT_EQ(louder->voiceIndex(), 0);
    EXPECT_EQ(VoiceManager::voices().limit(), 16);
}

// Only the N loudest get output streams; what the voices beyond N still
// hold goes first to louder ones.
TEST_F(SceneFlushTest, OutputStreamsForTheLoudest) {
    startDevice();
    setControl(kCtlVoiceCount, 1);  // 8 voices
    SoundSource* p = preset();
    std::vector<SoundObject*> v;
    for (int i = 0; i < 10; ++i) v.push_back(voice(p, 0, 0.0, 40.0f + static_cast<float>(i)));
    flushSoundObjects(10, -1);
    // The 8 loudest (levels 42 .. 49) hold streams, the 2 quietest none.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(v[i]->outputStream() != nullptr, i >= 2) << i;
    EXPECT_EQ(v[9]->voiceIndex(), 0);
    EXPECT_EQ(OutputStream::liveCount(), 8);
    // The two quiet ones become the loudest: the streams of those pushed
    // beyond 8 are taken, none made.
    toneOf(v[0])->setLevelDb(60.0f);
    toneOf(v[1])->setLevelDb(61.0f);
    flushSoundObjects(10, -1);
    EXPECT_NE(v[0]->outputStream(), nullptr);
    EXPECT_NE(v[1]->outputStream(), nullptr);
    EXPECT_EQ(v[2]->outputStream(), nullptr);
    EXPECT_EQ(v[3]->outputStream(), nullptr);
    EXPECT_EQ(OutputStream::liveCount(), 8);
    for (SoundObject* o : v) {
        if (OutputStream* s = o->outputStream()) {
            EXPECT_EQ(s->voice(), o->mixer());
            EXPECT_EQ(s->voiceRank(), o->voiceIndex());
            EXPECT_TRUE(o->mixer()->state() & kStateHasOutput);
        }
    }
}

// A voice placed beyond the float range is silent until a position within
// the range is set: ranked with loudness 0, it stays a voice with its
// streams and keeps its output stream, muted and placed as far as a float
// goes, so that it goes on in step as a far voice does; the next finite
// position is heard at once, on the same stream. The others are ranked and
// turned down as without it.
TEST_F(SceneFlushTest, AVoicePlacedBeyondTheFloatRangeIsSilentUntilPlacedAgain) {
    startDevice();
    SoundSource* p = preset();
    SoundObject* close = voice(p, kObjPositional, 2.0);
    SoundObject* away = voice(p, kObjPositional, 3.0);
    flushSoundObjects(10, -1);
    OutputStream* stream = away->outputStream();
    ASSERT_NE(stream, nullptr);
    auto* buffer = static_cast<dsx::Buffer*>(static_cast<DsStream*>(stream)->buffer());
    const float closeLoudness = close->loudness();
    for (double x : {1e39, std::numeric_limits<double>::infinity(), -1e300}) {
        SCOPED_TRACE(x);
        away->setPosition(x, 0.0, 0.0);
        flushSoundObjects(10, -1);
        memory()->listener.CommitDeferredSettings();
        EXPECT_EQ(away->outputStream(), stream);
        EXPECT_EQ(buffer->volume, DSBVOLUME_MIN);
        EXPECT_EQ(buffer->now.position, (std::array<float, 3>{x > 0.0 ? FLT_MAX : -FLT_MAX, 0.0f, 0.0f}));
        EXPECT_EQ(away->loudness(), 0.0f);
        EXPECT_TRUE(away->isVoice());
        EXPECT_EQ(away->mixer()->children().count, 1);
        EXPECT_FLOAT_EQ(close->loudness(), closeLoudness);
        EXPECT_EQ(close->voiceIndex(), 0);
        EXPECT_EQ(compressionFactor(), 1.0f);
        away->setPosition(3.0, 0.0, 0.0);
        flushSoundObjects(10, -1);
        memory()->listener.CommitDeferredSettings();
        EXPECT_EQ(away->outputStream(), stream);
        EXPECT_EQ(buffer->volume, DSBVOLUME_MAX);
        EXPECT_EQ(buffer->now.position, (std::array<float, 3>{3.0f, 0.0f, 0.0f}));
        EXPECT_GT(away->loudness(), 0.0f);
    }

    // Ranked N or beyond, its muted stream is the first a louder voice
    // takes, and that voice is heard on it.
    setControl(kCtlVoiceCount, 1);  // N = 8
    for (int i = 0; i < 6; ++i) voice(p, kObjPositional, 2.0);
    flushSoundObjects(10, -1);
    away->setPosition(1e39, 0.0, 0.0);
    flushSoundObjects(10, -1);
    ASSERT_EQ(away->outputStream(), stream);
    SoundObject* newcomer = voice(p, kObjPositional, 2.0);
    flushSoundObjects(10, -1);
    EXPECT_EQ(away->outputStream(), nullptr);
    EXPECT_EQ(newcomer->outputStream(), stream);
    EXPECT_EQ(buffer->volume, DSBVOLUME_MAX);
}

// The bonus of a voice among the N loudest is held at the largest float
// when its loudness is already that large: no infinity is ranked.
TEST_F(SceneFlushTest, TheBonusOfALoudnessAsLargeAsAFloatIsHeld) {
    startDevice();
    SoundObject* huge = voice(preset(), 0, 0.0, 3e38f);  // its level held at FLT_MAX
    SoundObject* close = voice(preset(), kObjPositional, 2.0);
    flushSoundObjects(10, -1);
    EXPECT_EQ(huge->loudness(), FLT_MAX);
    EXPECT_EQ(huge->voiceIndex(), 0);
    EXPECT_FLOAT_EQ(close->loudness(), 0.5f * G * 1.05f);
    EXPECT_EQ(close->voiceIndex(), 1);
}

// Beyond 2N live streams, a new one is made only after the lowest-ranked
// holder's stream is deleted.
TEST_F(SceneFlushTest, ScarceStreams) {
    startDevice();
    setControl(kCtlVoiceCount, 1);  // N = 8: at most 16 made freely
    SoundSource* p = preset();
    // 17 streams of another format are beyond the budget.
    std::vector<SoundObject*> others;
    for (int i = 0; i < 17; ++i) {
        SoundObject* o = voice(p, 0, 0.0, 40.0f);
        o->setMixerFormat(22050, 2);
        others.push_back(o);
    }
    setControl(kCtlVoiceCount, 3);  // N = 32 for this flush
    flushSoundObjects(10, -1);
    EXPECT_EQ(OutputStream::liveCount(), 17);
    setControl(kCtlVoiceCount, 1);
    SoundObject* newcomer = voice(p, 0, 0.0, 80.0f);
    flushSoundObjects(10, -1);
    ASSERT_NE(newcomer->outputStream(), nullptr);
    EXPECT_EQ(newcomer->voiceIndex(), 0);
    // The last holder in rank order gave its stream up for it.
    EXPECT_EQ(OutputStream::liveCount(), 17);
    int without = 0;
    for (SoundObject* o : others) without += o->outputStream() == nullptr;
    EXPECT_EQ(without, 1);
    EXPECT_EQ(voiceAt(17)->outputStream(), nullptr);
}

// One voice at 95 dB at the listener: ratio 10 dB down, S follows at once
// and recovers with weight 1 - dt/700.
TEST_F(SceneFlushTest, Compression) {
    startDevice();
    SoundSource* p = preset();
    SoundObject* quiet = voice(p, kObjPositional, 1.0, 80.0f);
    SoundObject* loud = voice(p, kObjPositional, 1.0, 95.0f);
    flushSoundObjects(10, -1);
    EXPECT_NEAR(loud->ratio(), 0.316228f, 1e-5f);
    EXPECT_EQ(quiet->ratio(), 1.0f);
    EXPECT_NEAR(compressionFactor(), 0.316228f, 1e-5f);
    ASSERT_NE(quiet->outputStream(), nullptr);
    ASSERT_NE(loud->outputStream(), nullptr);
    // The loud voice: extra = S / ratio = 1. The quiet one: sqrt(S).
    EXPECT_NEAR(toneOf(loud)->gain(), 1.0f, 1e-5f);
    EXPECT_NEAR(toneOf(quiet)->gain(), std::sqrt(0.316228f), 1e-5f);

    loud->cancel();
    struct Step {
        uint32_t dt;
        float s;
    } steps[] = {
        {350, 0.658114f},  // half of the way back
        {350, 0.829057f},
        {800, 0.829057f},  // more than 700 ms: unchanged
        {0, 0.829057f},
        {700, 1.0f},
    };
    for (const Step& s : steps) {
        flushSoundObjects(s.dt, -1);
        EXPECT_NEAR(compressionFactor(), s.s, 1e-5f) << s.dt;
    }
    // A preset that is not compressed keeps its gain.
    SoundObject* free = voice(preset(85.0f, kPropertyNoCompression), kObjPositional, 1.0, 100.0f);
    flushSoundObjects(10, -1);
    EXPECT_LT(compressionFactor(), 0.2f);
    EXPECT_NEAR(toneOf(free)->gain(), 1.0f, 1e-5f);
    // Floor: the square root never goes below 0.1.
    EXPECT_NEAR(toneOf(quiet)->gain(), std::max(0.1f, std::sqrt(compressionFactor())), 1e-5f);
}

TEST_F(SceneFlushTest, Doppler) {
    SoundSource* p = preset();
    struct Case {
        float objectVelocity;
        float listenerVelocity;
        float factor;
    } cases[] = {
        {33.0f, 0.0f, 330.0f / 363.0f},   // receding: lower
        {-340.0f, 0.0f, 1.0f},           // c + a below 1: no change
        {0.0f, 400.0f, 2.0f},            // a listener faster than sound counts as 330
        {0.0f, -100.0f, 230.0f / 330.0f},
        {1000.0f, 0.0f, 0.25f},          // clamped
        {-300.0f, 330.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SoundObject* o = static_cast<SoundObject*>(p->newObject(kObjPositional | kObjVelocity));
        objects_.push_back(o);
        o->setPosition(10.0, 0.0, 0.0);
        o->setVelocity(c.objectVelocity, 0.0f, 0.0f);
        listener().setVelocity(c.listenerVelocity, 0.0f, 0.0f);
        o->update(nullptr);
        EXPECT_FLOAT_EQ(dopplerFactor(*o), c.factor) << c.objectVelocity << " " << c.listenerVelocity;
    }
    listener().setVelocity(0.0f, 0.0f, 0.0f);
    // The pitch reaches the mixer in the post-render.
    startDevice();
    SoundObject* o = static_cast<SoundObject*>(p->newObject(kObjPositional | kObjVelocity));
    objects_.push_back(o);
    o->acquire();
    o->setPosition(10.0, 0.0, 0.0);
    o->setVelocity(33.0f, 0.0f, 0.0f);
    o->setControl(kControlPitch, 2.0f);
    tones_.emplace_back(new Tone);
    o->addStream(tones_.back().get());
    o->play();
    flushSoundObjects(10, -1);
    EXPECT_FLOAT_EQ(o->mixer()->getPitch(), 2.0f * 330.0f / 363.0f);
}

TEST_F(SceneFlushTest, AggregatedPresets) {
    startDevice();
    SoundSource* p = preset(85.0f, kPropertyAggregate | kPropertyNoCompression);
    SoundObject* a = voice(p, kObjPositional, 2.0);
    SoundObject* b = voice(p, kObjPositional, 4.0);
    flushSoundObjects(10, -1);
    // sum of 1/d = 0.75, nearest 2: factor sqrt(1.5).
    EXPECT_FLOAT_EQ(aggregateFactor(*p), std::sqrt(1.5f));
    EXPECT_NEAR(toneOf(a)->gain(), 1.0f / std::sqrt(1.5f), 1e-5f);
    EXPECT_NEAR(toneOf(b)->gain(), 1.0f / std::sqrt(1.5f), 1e-5f);
    // Tracking starts again at the next evaluation.
    b->cancel();
    flushSoundObjects(10, -1);
    EXPECT_FLOAT_EQ(aggregateFactor(*p), 1.0f);  // sqrt(1/2 x 2)
}

// Post-render: the minimum distance carries the loudness; position and the
// EAX values reach the output stream.
TEST_F(SceneFlushTest, DistancesAndPosition) {
    startDevice();
    SoundSource* p = preset(95.0f);
    SoundObject* o = voice(p, kObjPositional, 3.0);
    flushSoundObjects(10, -1);
    ASSERT_NE(o->outputStream(), nullptr);
    dsx::Buffer* b = memory()->liveSecondaries().back();
    // The position at once for a new stream; the minimum distance, level /
    // G, with the listener's commit.
    EXPECT_EQ(b->now.position, (std::array<float, 3>{3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b->now.minDistance, 1.0f);
    memory()->listener.CommitDeferredSettings();
    EXPECT_NEAR(b->now.minDistance, level(95.0f) / G, 1e-4f);
    EXPECT_FALSE(o->state() & kSoundNewStream);
    EXPECT_FLOAT_EQ(o->sentMinDistance(), o->level() / G);
    // Later moves are deferred until the listener's commit.
    o->setPosition(3.0, 4.0, 0.0);
    flushSoundObjects(10, -1);
    EXPECT_EQ(b->now.position, (std::array<float, 3>{3.0f, 0.0f, 0.0f}));
    memory()->listener.CommitDeferredSettings();
    EXPECT_EQ(b->now.position, (std::array<float, 3>{3.0f, 0.0f, 4.0f}));
    // Volume group and master gain scale the mixer's gain; the object's
    // volume reaches its mixer.
    o->setControl(kControlVolume, 0.5f);
    flushSoundObjects(10, -1);
    EXPECT_EQ(o->mixer()->getVolume(), 0.5f);
}

TEST_F(SceneFlushTest, Acoustics) {
    dsx::Script card = plainCard();
    for (ULONG id : {1u, 7u, 8u, 9u, 10u, 11u}) card.supported.insert({dsx::GuidText(kEax2BufferSet), id});
    for (ULONG id = 0; id < 16; ++id) card.supported.insert({dsx::GuidText(kEax2ListenerSet), id});
    card.supported.insert({dsx::GuidText(kEax1BufferSet), 1});
    dsx::UseMemoryDevice(true, card);
    startDevice();
    ASSERT_TRUE(AudioDevice::current()->capabilities() & kCapEax2);

    // Two SPL records: 85 dB in environment 0, 95 dB in environment 1.
    SoundSource* p = preset(0.0f);
    p->splList().add(85.0f, 0.0f, 1);
    p->splList().add(95.0f, 0.0f, 2);
    const float presetEax[6] = {0.1f, -2.0f, 0.2f, 0.3f, -4.0f, 0.4f};
    p->setEAX(presetEax);
    p->controls().addFlags(kListensSpeed | kListensAngle | kListensDistance);
    p->forceControl(1);
    Acoustics cockpit, outside;
    cockpit.setEnvironment(1);
    setListenerAcoustics(&cockpit);
    SoundObject* o = voice(p, kObjPositional, 2.0);
    o->setAcoustics(&cockpit);
    flushSoundObjects(10, -1);
    EXPECT_EQ(o->masks().mask1, 2u);
    EXPECT_TRUE(o->state() & kSoundInListenerEnv);
    EXPECT_FLOAT_EQ(o->spl().level(), level(95.0f));
    // The inputs of the preset's controllers, the environment once.
    Tone* tone = toneOf(o);
    EXPECT_EQ(tone->inputs[kInputCodeDistance], 2.0f);
    EXPECT_EQ(tone->inputs[kInputCodeSpeed], 0.0f);
    EXPECT_EQ(tone->inputs[kInputCodeAngle], 1.0f);  // no front vector
    EXPECT_EQ(tone->inputs[kInputCodeEnvironment], 1.0f);  // the environment changed
    // In the listener's environment: the preset's EAX values.
    ASSERT_NE(o->outputStream(), nullptr);
    dsx::Buffer* b = memory()->liveSecondaries().back();
    const std::string eax2 = dsx::GuidText(kEax2BufferSet);
    auto intAt = [&](ULONG id) {
        int32_t v;
        std::memcpy(&v, b->properties[{eax2, id}].data(), 4);
        return v;
    };
    EXPECT_EQ(intAt(9), -200);
    EXPECT_EQ(intAt(7), -400);

    // Setting the same acoustics again changes nothing; the environment
    // number of a shared acoustics changes the mask at the next flush.
    o->setAcoustics(&cockpit);
    EXPECT_FALSE(o->state() & kSoundEnvChanged);
    cockpit.setEnvironment(0);
    flushSoundObjects(10, -1);
    EXPECT_EQ(o->masks().mask1, 1u);
    EXPECT_FALSE(o->state() & kSoundInListenerEnv);
    EXPECT_FLOAT_EQ(o->spl().level(), G);
    EXPECT_EQ(tone->inputs[kInputCodeEnvironment], 0.0f);

    // Outside the listener's environment: the listener's values when set,
    // else occlusion -1, 0, 0, 0 and obstruction 0, 0.
    cockpit.setEnvironment(5);
    o->setAcoustics(&outside);
    EXPECT_TRUE(o->state() & kSoundEnvChanged);
    flushSoundObjects(10, -1);
    EXPECT_EQ(o->masks().mask1, 1u);
    EXPECT_EQ(intAt(9), 0);
    EXPECT_EQ(intAt(7), 0);
    const float cockpitEax[6] = {0.5f, -30.0f, 0.5f, 0.5f, -12.0f, 0.25f};
    cockpit.setEAX(cockpitEax);
    flushSoundObjects(10, -1);
    EXPECT_EQ(intAt(9), -3000);
    EXPECT_EQ(intAt(7), -1200);

    // Per-object acoustics: occluded while the listener's environment is
    // above 2, with the SPL level forced to 100.
    setControl(kCtlObjectAcoustics, 1);
    p->setMutable(true);
    flushSoundObjects(10, -1);
    EXPECT_TRUE(o->occluded());
    EXPECT_EQ(o->spl().level(), 100.0f);
    cockpit.setEnvironment(2);
    flushSoundObjects(10, -1);
    EXPECT_FALSE(o->occluded());
    EXPECT_FLOAT_EQ(o->spl().level(), G);
    setListenerAcoustics(nullptr);
}

// Control 305: voices of presets without property 0x4000 lose their
// streams; their one-shots go and a voice with nothing left ends.
TEST_F(SceneFlushTest, NetPhoneOnlyVoices) {
    startDevice();
    SoundObject* phone = voice(preset(85.0f, kPropertyNetPhone), 0);
    SoundObject* looping = voice(preset(), 0);
    SoundObject* oneShot = static_cast<SoundObject*>(preset()->newObject(0));
    objects_.push_back(oneShot);
    oneShot->acquire();
    oneShot->play();
    tones_.emplace_back(new Tone);
    oneShot->mixer()->addStream(tones_.back().get(), true);
    tones_.back()->play();
    flushSoundObjects(10, -1);
    ASSERT_NE(looping->outputStream(), nullptr);
    ASSERT_NE(oneShot->outputStream(), nullptr);
    toneOf(looping)->setMode(kModeLoop);
    toneOf(looping)->play();

    setControl(kCtlNetPhoneOnly, 1);
    flushSoundObjects(10, -1);
    EXPECT_NE(phone->outputStream(), nullptr);
    EXPECT_EQ(looping->outputStream(), nullptr);
    EXPECT_TRUE(looping->isVoice());  // its looping sample stays
    EXPECT_FALSE(oneShot->isVoice());  // nothing left: ended
    EXPECT_TRUE(oneShot->state() & kSoundEnded);
}

TEST_F(SceneFlushTest, EndingAndPersistentVoices) {
    startDevice();
    SoundSource* p = preset();
    SoundObject* keeper = voice(p, kObjPersistent);
    SoundObject* plain = voice(p, 0);
    flushSoundObjects(10, -1);
    ASSERT_NE(keeper->outputStream(), nullptr);
    ASSERT_NE(plain->outputStream(), nullptr);
    // The persistent one uses the long buffer.
    EXPECT_EQ(keeper->outputStream()->bufferSize(), 81920u * 2);
    EXPECT_EQ(plain->outputStream()->bufferSize(), 6616u * 2);
    // (Which of the two equal voices gets its buffer first is the C run
    // time's sort's to say.)
    dsx::Buffer* b = nullptr;
    for (dsx::Buffer* live : memory()->liveSecondaries())
        if (static_cast<DsStream*>(plain->outputStream())->buffer() == live) b = live;
    ASSERT_NE(b, nullptr);
    // The plain voice plays until its mixer is empty and its buffer drained.
    for (int i = 0; i < 3; ++i) {
        memory()->Advance(b, 7056);
        serviceOutputStreams(40);
    }
    ASSERT_TRUE(b->playing);
    keeper->mixer()->cancelAll();
    plain->mixer()->cancelAll();
    flushSoundObjects(10, -1);
    EXPECT_TRUE(plain->isVoice());  // its buffer still plays
    OutputStream* draining = plain->outputStream();
    for (int i = 0; i < 50 && (draining->flags() & kOutputPlaying); ++i) {
        memory()->Advance(b, 7056);
        serviceOutputStreams(40);
    }
    EXPECT_FALSE(b->playing);
    EXPECT_EQ(b->playCursor, 0u);
    flushSoundObjects(10, -1);
    EXPECT_FALSE(plain->isVoice());
    EXPECT_TRUE(plain->state() & kSoundEnded);
    EXPECT_EQ(plain->outputStream(), nullptr);
    // The persistent voice never ends while it holds its stream, empty or not.
    EXPECT_TRUE(keeper->isVoice());
    flushSoundObjects(10, -1);
    EXPECT_TRUE(keeper->isVoice());
    // Without its stream it ends like any other.
    keeper->outputStream()->attachVoice(nullptr);
    flushSoundObjects(10, -1);
    EXPECT_FALSE(keeper->isVoice());
    EXPECT_TRUE(keeper->state() & kSoundEnded);
}

TEST_F(SceneFlushTest, ReleaseAndCancel) {
    SoundSource* p = preset();
    SoundObject* o = voice(p, 0);
    EXPECT_EQ(p->objects().active, o);
    // A voice is released when it ends.
    o->release();
    EXPECT_TRUE(o->state() & kSoundReleaseWhenEnded);
    EXPECT_TRUE(o->isVoice());
    o->mixer()->cancelAll();
    flushSoundObjects(10, -1);
    EXPECT_FALSE(o->isVoice());
    EXPECT_EQ(p->objects().free, o);
    EXPECT_EQ(p->objects().active, nullptr);
    // An auto object goes back at cancel and reports -1 once ended.
    o->acquire();
    o->setAuto(true);
    tones_.emplace_back(new Tone);
    o->addStream(tones_.back().get());
    o->play();
    o->cancel();
    EXPECT_FALSE(o->isVoice());
    EXPECT_EQ(p->objects().free, o);
    EXPECT_EQ(o->getCaps(), -1);
    o->setUserFlag(33);
    EXPECT_EQ(o->masks().mask2, 2u);
    EXPECT_STREQ(o->getName(), "noname");
}
