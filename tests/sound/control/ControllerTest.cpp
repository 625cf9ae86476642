/*
 * Tests the controls that shape a stream's gain and pitch, and the emitter that adds sample
 * streams to a mixer. A test creates a source, gives it numbers and attaches it, which puts a
 * controller on the stream. Inputs then arrive through setControl, but their effect shows only
 * after evaluate or render. Group controllers also depend on the service tick, and the emitter on
 * the run time's random generator; both are shared state, so tests advance or seed them just
 * before use.
 */
#include "base/RenderSwitches.h"
#include "control/BoundControl.h"
#include "control/EmitControl.h"
#include "control/EnvControl.h"
#include "control/GroupControl.h"
#include "mix/Mixer.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "support/StreamTestSupport.h"
#include "variant/BuildVariant.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace snd;

namespace {

class ControllerTest : public soundtest::StreamFolder {};

// Gain and pitch factors a controller applies to a fresh stream.
struct Factors {
    float gain, pitch;
};

// Evaluates without a parent, so the result holds just the stream's own values times its
// controllers' factors. Gain and effective pitch must be read after evaluate, which computes them.
Factors applyTo(AudioStream& stream) {
    stream.evaluate(nullptr, nullptr);
    return Factors{stream.gain(), stream.effectivePitch()};
}

}  // namespace

TEST_F(ControllerTest, BoundCurves) {
    struct Case {
        const char* why;
        int32_t code;
        // P0 to P3 are input bounds: the gain rises from P0 to P1, stays at P4 up to P2 and falls
        // to zero at P3. Input 5 between 0 and 10 gives 0.5; input 550 gives (1000 - 550) / (1000
        // - 100) = 0.5. The angle rows ignore these bounds and go from P4 when facing to P6 when
        // side-on.
        float p[7];
        float input;
        // P5 selects the pitch rule. At -1 the pitch is input / P6, so 100 / 200 = 0.5, while 1 /
        // 200 = 0.005 is raised to 0.01. At 0 the rows expect 0 on the rise, 1 on the flat part
        // and P6 on the fall. Otherwise a line runs through (P1,P5) and (P2,P6): input 60 gives
        // 1.5, and input 1 gives 1 - 9/100 = 0.91, above the floor of 0.5.
        float gain, pitch;
    } cases[] = {
        {"rising half way, flat pitch line", kInputDistance, {0, 10, 100, 1000, 1, 1, 1}, 5, 0.5f, 1.0f},
        {"at P3: silent", kInputDistance, {0, 10, 100, 1000, 1, 1, 1}, 1000, 0.0f, 1.0f},
        {"below P0: silent", kInputDistance, {5, 10, 100, 1000, 1, 1, 1}, 4, 0.0f, 1.0f},
        {"flat part", kInputSpeed, {0, 10, 100, 1000, 0.8f, 0, 0}, 50, 0.8f, 1.0f},
        {"falling part", kInputSpeed, {0, 10, 100, 1000, 1, 0, 0.5f}, 550, 0.5f, 0.5f},
        {"rising part with P5 = 0", kInputSpeed, {0, 10, 100, 1000, 1, 0, 2}, 5, 0.5f, 0.0f},
        {"pitch proportional", kInputDistance, {0, 10, 100, 1000, 1, -1, 200}, 100, 1.0f, 0.5f},
        {"pitch proportional, floor 0.01", kInputDistance, {0, 10, 100, 1000, 1, -1, 200}, 1, 0.1f, 0.01f},
        {"pitch line through (P1,P5), (P2,P6)", kInputSpeed, {0, 10, 110, 1000, 1, 1, 2}, 60, 1.0f, 1.5f},
        {"pitch line floored at P5/2 while rising", kInputSpeed, {0, 10, 110, 1000, 1, 1, 2}, 1, 0.1f, 0.91f},
        {"angle facing", kInputAngle, {0, 0, 0, 0, 1, 1, 0.25f}, 0, 1.0f, 1.0f},
        {"angle side-on", kInputAngle, {0, 0, 0, 0, 1, 1, 0.25f}, 1, 0.25f, 1.0f},
    };
    for (const Case& c : cases) {
        ControlList list;
        // The second argument picks the class of the source: 1 is bound, 2 is group, 3 is
        // environment. The cast is unchecked, so the two must be changed together.
        BoundControlSource* source = static_cast<BoundControlSource*>(list.createSource(c.code, 1));
        EXPECT_EQ(source->set(c.p), 1);
        AudioStream stream;
        list.attachTo(&stream);
        stream.setControl(c.code, c.input);
        stream.setControl(c.code + 100, 12345.0f);  // another code does not reach it
        Factors f = applyTo(stream);
        EXPECT_NEAR(f.gain, c.gain, 1e-5) << c.why;
        EXPECT_NEAR(f.pitch, c.pitch, 1e-5) << c.why;
    }
}

// A pitch the host stored as +Inf stays an infinity through a controller's
// factor, so that with a parent's pitch of 0 the product is the NaN the
// sampler reads as its own (0.01, or 7.5 in hv_snd_sse), not a 0.
TEST_F(ControllerTest, AnInfinitePitchStaysInfiniteThroughTheFactors) {
    ControlList list;
    BoundControlSource* source = static_cast<BoundControlSource*>(list.createSource(kInputSpeed, 1));
    const float flat[7] = {0, 10, 100, 1000, 1, 0, 0};  // pitch x 1.0 on the flat part
    ASSERT_EQ(source->set(flat), 1);
    AudioStream stream;
    list.attachTo(&stream);
    stream.setControl(kInputSpeed, 50.0f);
    stream.setPitch(std::numeric_limits<float>::infinity());
    const struct {
        float parentPitch;
        bool nan;
    } rows[] = {{2.0f, false}, {0.0f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parentPitch);
        AudioStream parent;
        parent.setPitch(row.parentPitch);
        // The parent goes first, so that its effective pitch is computed before the child
        // multiplies by it.
        parent.evaluate(nullptr, nullptr);
        stream.evaluate(&parent, nullptr);
        if (row.nan) {
            // A NaN is unequal even to itself, so an equality check could not pass here.
            EXPECT_TRUE(std::isnan(stream.effectivePitch())) << stream.effectivePitch();
        } else {
            EXPECT_EQ(stream.effectivePitch(), std::numeric_limits<float>::infinity());
        }
        const float product = row.nan ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        // The step is compared with the one for a plain constant, so the check holds in either
        // build variant without naming the pitch each of them substitutes.
        EXPECT_EQ(buildVariant().targetStep(22050, 22050, stream.effectivePitch()),
                  buildVariant().targetStep(22050, 22050, product));
    }
}

TEST_F(ControllerTest, SourcesSetListFlagsAndRefuseNothingSet) {
    ControlList list;
    BoundControlSource* speed = static_cast<BoundControlSource*>(list.createSource(kInputSpeed, 1));
    list.createSource(kInputAngle, 1);
    list.createSource(kInputDistance, 1);
    list.createSource(kInputEnvironment, 3);
    list.createSource(70, 2);
    // Five sources give four flags: code 70 is counted but has no flag of its own.
    EXPECT_EQ(list.flags(), kListensSpeed | kListensAngle | kListensDistance | kListensEnvironment);
    EXPECT_EQ(list.count(), 5);
    // An unknown class gives null and a logged error, and nothing joins the list; otherwise the
    // count after the deletion below would be 5.
    EXPECT_EQ(list.createSource(64, 9), nullptr);
    EXPECT_EQ(drainAll(), "ERROR !Unknown controller class id : 9\n");
    float zeros[7] = {};
    float some[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(speed->set(some), 1);
    // Seven zeros count as nothing set: the call returns 0 and the earlier numbers stay, as P6 = 7
    // shows.
    EXPECT_EQ(speed->set(zeros), 0);
    EXPECT_EQ(speed->parameters()[6], 7.0f);
    // A source takes itself out of the list when deleted, so the count drops from 5 to 4.
    delete speed;
    EXPECT_EQ(list.count(), 4);
}

TEST_F(ControllerTest, EnvironmentGain) {
    ControlList list;
    EnvControlSource* source = static_cast<EnvControlSource*>(list.createSource(kInputEnvironment, 3));
    // Input 4 selects the first number and input 5 the second; there is no blend between them.
    EXPECT_EQ(source->set(1.0f, 0.3f), 1);
    AudioStream stream;
    list.attachTo(&stream);
    stream.setControl(kInputEnvironment, 4.0f);
    EXPECT_EQ(applyTo(stream).gain, 1.0f);
    stream.setControl(kInputEnvironment, 5.0f);
    EXPECT_FLOAT_EQ(applyTo(stream).gain, 0.3f);
}

TEST_F(ControllerTest, ModulationTables) {
    // The explicit length is needed because the content begins with a NUL; without it the string
    // would be empty. Two bytes make one entry, so five bytes give two entries and one left over.
    dir.Write("five.mod", std::string("\x00\x60\x00\x20\x7F", 5));
    dir.Write("one.mod", "x");
    ControlList list;
    GroupControlSource* source = static_cast<GroupControlSource*>(list.createSource(80, 2));
    EXPECT_EQ(source->firstNumber(), 0.3f);
    // A null name is refused before the numbers are stored, so the default 0.3 is still there.
    EXPECT_EQ(source->loadTable(nullptr, 1, 2), 0);
    EXPECT_EQ(source->firstNumber(), 0.3f);
    EXPECT_EQ(source->loadTable("five.mod", 7, 8), 1);
    EXPECT_EQ(source->tableLength(), 2);  // the odd byte is ignored
    EXPECT_EQ(source->entry(0), 24576);
    EXPECT_EQ(source->entry(1), 8192);
    EXPECT_EQ(source->loadTable("missing.mod", 1, 2), 0);
    EXPECT_EQ(source->tableLength(), 2);  // kept
    // A file that opens but is too short for one entry clears the old table, unlike a missing
    // file, which leaves it in place.
    EXPECT_EQ(source->loadTable("one.mod", 1, 2), 0);
    EXPECT_EQ(source->tableLength(), 0);

    // Without a table the gain is left alone.
    AudioStream plain;
    list.attachTo(&plain);
    EXPECT_EQ(applyTo(plain).gain, 1.0f);
}

// Two controllers of one source on one stream share the table: the first
// scales by the value, the second by 1 minus it; one step per service tick.
TEST_F(ControllerTest, GroupControllersMoveInOppositeDirections) {
    dir.Write("t.mod", std::string("\x00\x60\x00\x20", 4));
    ControlList list;
    GroupControlSource* source = static_cast<GroupControlSource*>(list.createSource(80, 2));
    ASSERT_EQ(source->loadTable("t.mod", 0, 0), 1);
    AudioStream stream;
    source->newController(&stream);
    source->newController(&stream);
    // New controllers go to the head of the stream's list, so the one created last comes first and
    // the older one is its next.
    GroupController* second = static_cast<GroupController*>(stream.controllers());
    GroupController* first = static_cast<GroupController*>(second->next());
    EXPECT_EQ(first->sequence(), 1);
    EXPECT_EQ(second->sequence(), 2);
    EXPECT_EQ(first->data(), second->data());
    EXPECT_EQ(first->data()->users, 2);

    // The table moves on only when the tick has changed, so each step needs an advance before
    // evaluate.
    advanceServiceTick();
    stream.evaluate(nullptr, nullptr);
    // Entries are scaled by 32,768: 24576 gives 0.75. The first controller applies 0.75 and the
    // second 1 - 0.75 = 0.25. The shared index then moves once, to 1, although two controllers
    // read it.
    EXPECT_FLOAT_EQ(stream.gain(), 0.75f * 0.25f);
    EXPECT_EQ(first->data()->index, 1);
    stream.evaluate(nullptr, nullptr);  // same tick: the cached value
    EXPECT_FLOAT_EQ(stream.gain(), 0.75f * 0.25f);
    advanceServiceTick();
    stream.evaluate(nullptr, nullptr);
    // Entry 8192 gives 0.25, so the two factors swap and the product stays the same. After the
    // last entry the index wraps to 0.
    EXPECT_FLOAT_EQ(stream.gain(), 0.25f * 0.75f);
    EXPECT_EQ(first->data()->index, 0);

    AudioStream alone;
    source->newController(&alone);
    advanceServiceTick();
    alone.evaluate(nullptr, nullptr);
    // On another stream the same source starts again with a first controller, which scales by the
    // value itself.
    EXPECT_FLOAT_EQ(alone.gain(), 0.75f);
    delete second;
    // The count falls to 1 although the controller on the other stream is still alive, so the
    // shared data belongs to one stream and not to the whole source.
    EXPECT_EQ(first->data()->users, 1);
}

// Rate 2 at a mixer rate of 22,050 Hz without spread: one sample every
// 11,025 frames, scheduled up to a look-ahead of 22,050 past the block.
TEST_F(ControllerTest, EmitterSchedulesAtItsRate) {
    soundtest::announceRate(22050);
    soundtest::writePcmWave("pop.wav", 22050, 1, soundtest::constantSamples(100, 1));
    SoundSource preset("Guns");
    // The constructor links the emitter into the preset's own control list, which is how
    // attachControllers finds it later.
    EmitSource* emitter = new EmitSource(&preset);
    EXPECT_EQ(emitter->kind(), kKindEmitSource);
    EXPECT_EQ(preset.controls().head(), emitter);
    // The first number is the rate per second and the last a level in decibels: -6 gives
    // 10^(-6/20) = 0.501187, which each emitted stream must report below.
    emitter->set(2.0f, 0.0f, 0.0f, 0.0f, -6.0f);
    emitter->addSample(new SourceInfo("pop.wav", 0));
    AudioStream notAMixer;
    // An emitter needs a mixer to put its streams into, so any other stream gets no controller.
    EXPECT_EQ(emitter->newController(&notAMixer), nullptr);

    Mixer mixer;
    mixer.format().set(22050, 1, 16);
    SelectionMasks masks;
    preset.attachControllers(&mixer, &masks);
    EmitControl* control = static_cast<EmitControl*>(mixer.controllers());
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->active());
    mixer.setControl(kEmitStart, 1.0f);
    EXPECT_TRUE(control->active());

    // With every spread at zero the draws cannot change the result; seeding just keeps the run
    // repeatable.
    CrtSrand(1);
    std::vector<int32_t> buffer(1000);
    mixer.render(buffer.data(), 1000, nullptr);
    // Events at 0, 11,025 and 22,050 fall below 1,000 + 22,050.
    ASSERT_EQ(mixer.children().count, 3);
    std::vector<int32_t> delays;
    for (AudioStream* s = mixer.children().head; s; s = s->nextSibling()) {
        delays.push_back(s->startDelay());
        EXPECT_NEAR(s->getLevel(), 0.501187f, 1e-6);
        EXPECT_EQ(s->getVolume(), 1.0f);
        EXPECT_EQ(s->getPitch(), 1.0f);
        EXPECT_TRUE(s->mode() & kModeReleaseWhenFinished);
    }
    EXPECT_EQ(delays, (std::vector<int32_t>{0, 11025, 22050}));
    // The next event is counted from the end of the rendered block. The one at 33,075 lies beyond
    // 23,050, so it stays pending, 32,075 frames ahead.
    EXPECT_EQ(control->nextEvent(), 33075 - 1000);

    // Too slow an emitter emits nothing.
    mixer.setControl(kEmitRate, 0.2f);
    int before = mixer.children().count;
    mixer.render(buffer.data(), 1000, nullptr);
    EXPECT_EQ(mixer.children().count, before);
    mixer.setControl(kEmitStart, 0.0f);
    EXPECT_FALSE(control->active());
}

// Events are counted in frames whatever the mixer's channels: rate 2 at
// 22,050 Hz gives one sample every 11,025 frames, mono or stereo; the start
// delays go back to the streams in values (frames times channels).
TEST_F(ControllerTest, EmitterCountsFramesOnAnyMixer) {
    soundtest::announceRate(22050);
    soundtest::writePcmWave("pop.wav", 22050, 1, soundtest::constantSamples(100, 1));
    for (uint32_t channels : {1u, 2u}) {
        SCOPED_TRACE(channels);
        SoundSource preset("Guns");
        EmitSource* emitter = new EmitSource(&preset);
        emitter->set(2.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        emitter->addSample(new SourceInfo("pop.wav", 0));
        Mixer mixer;
        mixer.format().set(22050, channels, 16);
        preset.attachControllers(&mixer, nullptr);
        EmitControl* control = static_cast<EmitControl*>(mixer.controllers());
        mixer.setControl(kEmitStart, 1.0f);
        // One second of the mixer's values: 22,050 frames.
        const int32_t values = static_cast<int32_t>(22050 * channels);
        std::vector<int32_t> buffer(static_cast<size_t>(values));
        mixer.render(buffer.data(), values, nullptr);
        std::vector<int32_t> delays;
        for (AudioStream* s = mixer.children().head; s; s = s->nextSibling()) delays.push_back(s->startDelay());
        // Events at 0, 11,025, 22,050 and 33,075 frames lie below 22,050 +
        // the look-ahead of 22,050.
        const int32_t c = static_cast<int32_t>(channels);
        EXPECT_EQ(delays, (std::vector<int32_t>{0, 11025 * c, 22050 * c, 33075 * c}));
        // Unlike the start delays, the pending event stays in frames, so the number is the same
        // for mono and stereo.
        EXPECT_EQ(control->nextEvent(), 44100 - 22050);
        // Over ten seconds, twenty emissions: two per second.
        for (int second = 1; second < 10; ++second) mixer.render(buffer.data(), values, nullptr);
        int emitted = mixer.children().count;
        // The tenth block ends at frame 220,500, and the look-ahead extends the limit to 242,550.
        // Events at multiples of 11,025 below it are numbers 0 to 21, which makes 22. Streams
        // emitted earlier are still on the list, so the count is the total.
        EXPECT_EQ(emitted, 20 + 2) << "2 per second plus the look-ahead's";
        mixer.cancelAll();
    }
}

// The mixer renders values of its voice's output stream, whose rate and
// channels stay as they were when the stream was given even after a faster
// or wider sample widened the mixer: frames are counted in the output's
// channels and spaced at its rate.
TEST_F(ControllerTest, EmitterCountsFramesOfTheOutputStream) {
    soundtest::announceRate(22050);
    soundtest::writePcmWave("pop.wav", 22050, 1, soundtest::constantSamples(100, 1));
    // The rows set the mixer's format apart from the output's. Using the mixer's 44,100 Hz would
    // space events 22,050 frames apart, and dividing by its two channels would halve the frames of
    // a mono block; the expected numbers allow neither.
    struct Case {
        uint32_t mixerRate;
        uint32_t mixerChannels;
        uint32_t outputChannels;
    } cases[] = {{22050, 2, 1}, {22050, 1, 1}, {22050, 2, 2}, {44100, 1, 1}, {44100, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mixer " << c.mixerRate << " Hz " << c.mixerChannels << ", output 22050 Hz "
                                        << c.outputChannels);
        SoundSource preset("Guns");
        EmitSource* emitter = new EmitSource(&preset);
        emitter->set(2.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        emitter->addSample(new SourceInfo("pop.wav", 0));
        Mixer mixer;
        mixer.format().set(c.mixerRate, c.mixerChannels, 16);
        preset.attachControllers(&mixer, nullptr);
        EmitControl* control = static_cast<EmitControl*>(mixer.controllers());
        mixer.setControl(kEmitStart, 1.0f);
        SmallFmt output;
        output.set(22050, c.outputChannels, 16);
        // One second of the output's values: 22,050 frames.
        const int32_t values = static_cast<int32_t>(22050 * c.outputChannels);
        std::vector<int32_t> buffer(static_cast<size_t>(values));
        // The third argument carries the output format that frames and spacing follow. The other
        // emitter tests pass null, and there the mixer's own format is used.
        mixer.render(buffer.data(), values, &output);
        std::vector<int32_t> delays;
        for (AudioStream* s = mixer.children().head; s; s = s->nextSibling()) delays.push_back(s->startDelay());
        const int32_t k = static_cast<int32_t>(c.outputChannels);
        EXPECT_EQ(delays, (std::vector<int32_t>{0, 11025 * k, 22050 * k, 33075 * k}));
        EXPECT_EQ(control->nextEvent(), 44100 - 22050);
        for (int second = 1; second < 10; ++second) mixer.render(buffer.data(), values, &output);
        EXPECT_EQ(mixer.children().count, 20 + 2) << "2 per second plus the look-ahead's";
        mixer.cancelAll();
    }
}

// With spreads the draws come in the order volume, pitch, interval per
// event, from the run time's generator.
TEST_F(ControllerTest, EmitterDrawsInOrderUnderAFixedSeed) {
    soundtest::announceRate(22050);
    soundtest::writePcmWave("pop.wav", 22050, 1, soundtest::constantSamples(100, 1));
    SoundSource preset("Birds");
    EmitSource* emitter = new EmitSource(&preset);
    emitter->set(4.0f, 0.5f, 0.5f, 0.2f, 0.0f);
    // Samples added to the emitter itself would be used first; with none there, the controller
    // takes the preset's pool, as the pointer check below confirms.
    preset.pool().add(new SourceInfo("pop.wav", 0));  // the preset's pool serves an empty emitter
    Mixer mixer;
    mixer.format().set(22050, 1, 16);
    preset.attachControllers(&mixer, nullptr);
    EmitControl* control = static_cast<EmitControl*>(mixer.controllers());
    EXPECT_EQ(control->pool(), &preset.pool());
    mixer.setControl(kEmitIntervalSpread, 3.0f);  // clamped to 1
    EXPECT_EQ(control->intervalSpread(), 1.0f);
    // This scale multiplies the drawn volume: with a spread of 0.5 the results lie between 0.25
    // and 0.5.
    mixer.setControl(kEmitVolumeScale, 0.5f);
    mixer.setControl(kEmitStart, 1.0f);

    // The sequence is recorded first, then the same seed is set again so that render draws the
    // very same numbers. The record must hold three draws per event plus one for the final check,
    // so a new seed, rate or spread may need a longer one.
    CrtSrand(42);
    std::vector<int> draws;
    for (int i = 0; i < 30; ++i) draws.push_back(CrtRand());
    CrtSrand(42);
    std::vector<int32_t> buffer(100);
    mixer.render(buffer.data(), 100, nullptr);

    // Expected from the same draws: hv_snd in double precision with the
    // interval truncated, hv_snd_sse in single precision with it rounded.
    const bool sse = &buildVariant() == &sseVariant();
    size_t k = 0;
    int32_t t = 0;
    std::vector<int32_t> delays;
    std::vector<float> volumes, pitches;
    // The limit is the block of 100 frames plus the look-ahead, the same bound render applies.
    // With the spread at 1, intervals range from about 551 to 10,474 frames around a mean of
    // 5,512.5.
    while (t < 100 + 22050) {
        // Dividing by 32767, the generator's largest value, maps a draw to 0 through 1. Each
        // initializer finishes before the next begins, so k hands out volume, pitch and interval
        // in that order.
        double r1 = draws[k++] / 32767.0, r2 = draws[k++] / 32767.0, r3 = draws[k++] / 32767.0;
        delays.push_back(t);
        if (sse) {
            const float f1 = static_cast<float>(r1), f2 = static_cast<float>(r2), f3 = static_cast<float>(r3);
            volumes.push_back((1.0f - 0.5f * f1) * 0.5f);
            pitches.push_back(1.0f + 0.2f * (f2 - 0.5f));
            // The rounding matters: a draw of 1 gives 22050 x 1.9 / 4 = 10473.75 frames, which
            // becomes 10,474 here and 10,473 in the other branch.
            t += static_cast<int32_t>(std::nearbyint(22050.0f * (1.0f + 1.8f * 1.0f * (f3 - 0.5f)) / 4.0f));
        } else {
            volumes.push_back(static_cast<float>((1.0 - 0.5 * r1) * 0.5));
            pitches.push_back(static_cast<float>(1.0 + 0.2 * (r2 - 0.5)));
            t += static_cast<int32_t>(22050.0 * (1.0 + 1.8 * 1.0 * (r3 - 0.5)) / 4.0);
        }
    }
    // The sizes must agree before the loop below, which indexes the expected lists by the position
    // of each child.
    ASSERT_EQ(mixer.children().count, static_cast<int32_t>(delays.size()));
    size_t i = 0;
    for (AudioStream* s = mixer.children().head; s; s = s->nextSibling(), ++i) {
        EXPECT_EQ(s->startDelay(), delays[i]) << i;
        EXPECT_FLOAT_EQ(s->getVolume(), volumes[i]) << i;
        EXPECT_FLOAT_EQ(s->getPitch(), pitches[i]) << i;
    }
    EXPECT_EQ(control->nextEvent(), t - 100);
    // The generator must continue exactly where the model stopped; an extra draw for choosing a
    // sample, for instance, would shift it.
    EXPECT_EQ(CrtRand(), draws[k]);  // nothing else was drawn
}

TEST_F(ControllerTest, EmitterWithoutSamplesStillDraws) {
    SoundSource preset("Empty");
    EmitSource* emitter = new EmitSource(&preset);
    emitter->set(10.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    Mixer mixer;
    mixer.format().set(44100, 1, 16);
    preset.attachControllers(&mixer, nullptr);
    mixer.setControl(kEmitStart, 1.0f);
    CrtSrand(7);
    std::vector<int> draws;
    // Six events are expected, so the seventh number shows whether exactly six were drawn. Without
    // a sample there is no volume or pitch to draw, just the interval.
    for (int i = 0; i < 7; ++i) draws.push_back(CrtRand());
    CrtSrand(7);
    int32_t buffer[10] = {};
    mixer.render(buffer, 10, nullptr);
    EXPECT_EQ(mixer.children().count, 0);
    // 4,410 frames apart: the six events at 0 .. 22,050 draw one value each.
    EXPECT_EQ(static_cast<EmitControl*>(mixer.controllers())->nextEvent(), 6 * 4410 - 10);
    EXPECT_EQ(CrtRand(), draws[6]);
}
