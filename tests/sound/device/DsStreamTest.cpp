/*
 * Drives DirectSound streams against an in-memory device whose answers come from a script, then
 * inspects the buffer behind each stream: its descriptor, volume, 3-D state and property bytes,
 * plus the text that was logged. Streams come from the current device through a stream cache, so a
 * test sets up its script and controls, starts the device and only then makes a stream. Some
 * script entries are changed later, to make a running device refuse something. The log is shared
 * by everything that runs, which is why it is drained before a step whose messages are compared
 * exactly.
 */
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "device/DsStream.h"
#include "device/PropertySets.h"
#include "mix/Mixer.h"
#include "scene/Object3d.h"
#include "stream/StreamCache.h"
#include "support/DeviceTestSupport.h"
#include "variant/BuildVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace snd;

namespace {

class DsStreamTest : public soundtest::DeviceFolder {
protected:
    // Adds to what the script already supports, so calls for several sets add up. The key is the
    // GUID in text form with the property id, the same form the tests use to look up written
    // properties.
    static void support(dsx::Script& s, const GUID& set, std::initializer_list<ULONG> ids) {
        for (ULONG id : ids) s.supported.insert({dsx::GuidText(set), id});
    }
    // A card with EAX 1 and 2 (listener and buffer sets) and ZoomFX.
    static dsx::Script eaxCard() {
        dsx::Script s = plainCard();
        support(s, kEax1ReverbSet, {0, 1, 2, 3, 4});
        support(s, kEax2ListenerSet, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        // The tests read ids 7 and 8 for obstruction and 9 to 11 for occlusion.
        support(s, kEax2BufferSet, {1, 7, 8, 9, 10, 11});
        support(s, kEax1BufferSet, {1});
        // Extensions expects MacroFX as well as ZoomFX from this card; no separate set is added
        // for it here.
        support(s, kZoomFxBufferSet, {0, 2});
        return s;
    }
    // Needs a started device. The cast is unchecked and relies on the current device being the
    // DirectSound one; the caller owns the stream, and destroying it ends its buffer's life too.
    std::unique_ptr<DsStream> make(uint32_t rate, uint32_t channels, int32_t mode3d, uint32_t flags = kStreamAlways) {
        SmallFmt format;
        format.set(rate, channels, 16);
        StreamCache* cache = getStreamCache(format, 6620, mode3d);
        return std::unique_ptr<DsStream>(
            static_cast<DsStream*>(AudioDevice::current()->createStream(cache, flags, mode3d)));
    }
    // The memory buffer behind the last stream made.
    dsx::Buffer* lastBuffer() { return memory()->liveSecondaries().back(); }
    // Copied rather than cast, because the bytes carry no promise of float alignment. At least
    // four bytes must be there; the size is not checked.
    static float floatAt(const std::vector<uint8_t>& bytes) {
        float f;
        std::memcpy(&f, bytes.data(), sizeof f);
        return f;
    }
    static int32_t intAt(const std::vector<uint8_t>& bytes) {
        int32_t i;
        std::memcpy(&i, bytes.data(), sizeof i);
        return i;
    }
};

}  // namespace

TEST_F(DsStreamTest, BufferFormatsAndFlags) {
    startDevice();
    struct Case {
        const char* why;
        uint32_t rate, channels;
        int32_t mode3d;
        // Against the first row, 0x30094 adds 0x10 for 3-D control and 0x20000 for muting at the
        // maximum distance. 0x140B4 adds 0x10, 0x20 for frequency control and 0x4000 for sticky
        // focus.
        uint32_t streamFlags;
        int32_t deviceChannels;
        DWORD descFlags;
        WORD tag;
        // Speaker positions, 0 for a plain PCM format. 0x33 is the front pair 0x3 plus the back
        // pair 0x30, and five channels add the centre, 0x4, to give 0x37.
        DWORD mask;
        DWORD mode;
    } cases[] = {
        {"2-D mono", 22050, 1, 0, kStreamAlways, 2, 0x10084, WAVE_FORMAT_PCM, 0, 0},
        {"3-D stereo, muted at its maximum distance", 44100, 2, 1, kStreamAlways | kStreamMuteAtMax, 2, 0x30094,
         WAVE_FORMAT_PCM, 0, DS3DMODE_NORMAL},
        {"head-relative, sticky, frequency", 44100, 1, 2, kStreamStickyFocus | kStreamFrequency, 2, 0x140B4,
         WAVE_FORMAT_PCM, 0, DS3DMODE_HEADRELATIVE},
        {"four channels", 44100, 4, 0, 0, 2, 0x10084, WAVE_FORMAT_EXTENSIBLE, 0x33, 0},
        {"five channels", 44100, 5, 0, 0, 2, 0x10084, WAVE_FORMAT_EXTENSIBLE, 0x37, 0},
        {"eight channels", 44100, 8, 0, 0, 2, 0x10084, WAVE_FORMAT_EXTENSIBLE, 0x3F, 0},
        {"a front pair on four speakers", 44100, 2, 0, kStreamFrontPair, 4, 0x10084, WAVE_FORMAT_EXTENSIBLE, 0x3, 0},
        {"a back pair on four speakers", 44100, 2, 0, kStreamBackPair, 4, 0x10084, WAVE_FORMAT_EXTENSIBLE, 0x30, 0},
        {"a pair on two speakers", 44100, 2, 0, kStreamBackPair, 2, 0x10084, WAVE_FORMAT_PCM, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set after the device has started, yet it decides the format: the same back pair gets
        // mask 0x30 on four speakers and a plain PCM format on two. It therefore has to be in
        // place before the stream is made.
        audioSettings().channels = c.deviceChannels;
        auto stream = make(c.rate, c.channels, c.mode3d, c.streamFlags);
        ASSERT_TRUE(stream->hasBuffer());
        dsx::Buffer* b = lastBuffer();
        EXPECT_EQ(b->desc.dwSize, sizeof(DSBUFFERDESC));
        EXPECT_EQ(b->desc.dwFlags, c.descFlags);
        EXPECT_EQ(b->desc.dwBufferBytes, stream->bufferSize());
        EXPECT_EQ(dsx::GuidText(b->desc.guid3DAlgorithm), "");  // hardware: the default
        EXPECT_EQ(b->format.wFormatTag, c.tag);
        EXPECT_EQ(b->format.nChannels, c.channels);
        EXPECT_EQ(b->format.nSamplesPerSec, c.rate);
        // Two bytes for each 16-bit sample: four channels at 44100 Hz give a block of 8 bytes and
        // 352800 bytes a second.
        EXPECT_EQ(b->format.nBlockAlign, c.channels * 2);
        EXPECT_EQ(b->format.nAvgBytesPerSec, c.rate * c.channels * 2);
        if (c.tag == WAVE_FORMAT_EXTENSIBLE) {
            // 18 bytes of WAVEFORMATEX and the 22 that cbSize announces. The assertion also guards
            // the copy below from reading past the end.
            ASSERT_EQ(b->formatBytes.size(), 40u);
            WAVEFORMATEXTENSIBLE wide;
            std::memcpy(&wide, b->formatBytes.data(), sizeof wide);
            EXPECT_EQ(wide.Format.cbSize, 22);
            EXPECT_EQ(wide.Samples.wValidBitsPerSample, 16);
            EXPECT_EQ(wide.dwChannelMask, c.mask);
            // The leading 00000001 is the PCM tag, so the samples are still plain PCM although the
            // outer tag says extensible.
            EXPECT_EQ(dsx::GuidText(wide.SubFormat), "{00000001-0000-0010-8000-00AA00389B71}");
        } else {
            EXPECT_EQ(b->formatBytes.size(), 18u);
        }
        // The 3-D interface exists exactly when the stream was made with a 3-D mode.
        EXPECT_EQ(stream->buffer3d() != nullptr, c.mode3d != 0);
        if (c.mode3d) {
            EXPECT_EQ(b->now.mode, c.mode);
        }
        // Volume is an attenuation in hundredths of a decibel, so 0 is full volume.
        EXPECT_EQ(b->volume, 0);
        EXPECT_EQ(stream->streamFlags() & kStreamExtensions, 0u);  // a card without extensions
    }
}

// Software 3-D buffers take the algorithm of control 202; one the device
// replaces resets the setting, and the retry always ends.
TEST_F(DsStreamTest, AlgorithmReplaced) {
    struct Case {
        const char* why;
        // A hardware buffer ignores the setting and is made with the default algorithm. In the
        // last row the setting still drops to none, but the buffer is not made again.
        bool hardware;
        int32_t setting;
        std::string replaced;  // the algorithm the card answers with DS_NO_VIRTUALIZATION
        std::string log;
        // Each replacement moves the setting one step down: full HRTF to the default, the default
        // to none. None is the last step, kept even when the card replaces it, and that is what
        // ends the retry.
        int32_t settingAfter;
        // Counts the buffer that was given up as well. With full HRTF replaced, the first buffer
        // is released and a second is made with the default, so 2 are made and 1 is live.
        int buffers;                 // made for the stream
        std::string algorithmKept;   // of the buffer that stays
    } cases[] = {
        {"light HRTF asked", false, kAlgorithmHrtfLight, "", "", kAlgorithmHrtfLight, 1,
         "{C2413342-1C1B-11D2-94F5-00C04FC28ACA}"},
        {"no virtualisation replaced: kept", false, kAlgorithmNone, "{C241333F-1C1B-11D2-94F5-00C04FC28ACA}",
         "Cannot setup 3d algorithm.Reason is unknown.\n", kAlgorithmNone, 1,
         "{C241333F-1C1B-11D2-94F5-00C04FC28ACA}"},
        {"full HRTF replaced: back to the default", false, kAlgorithmHrtfFull,
         "{C2413340-1C1B-11D2-94F5-00C04FC28ACA}", "Cannot setup 3d algorithm.Settings will be reset to DEFAULT.\n",
         kAlgorithmDefault, 2, ""},
        {"the default replaced: to none", false, kAlgorithmDefault, "",
         "Cannot setup 3d algorithm.Settings will be reset to NONE.\n", kAlgorithmNone, 2,
         "{C241333F-1C1B-11D2-94F5-00C04FC28ACA}"},
        {"a hardware buffer's default replaced: the buffer stays", true, kAlgorithmHrtfFull, "",
         "Cannot setup 3d algorithm.Settings will be reset to NONE.\n", kAlgorithmNone, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dsx::Script s = plainCard();
        s.replacedAlgorithms.insert(c.replaced);
        dsx::UseMemoryDevice(true, s);
        // Clears the setting the previous case may have changed. It comes before the two controls
        // so that it cannot undo them, and both are set before the device starts.
        resetAudioSettings();
        setControl(kCtlHardware, c.hardware ? 1 : 0);
        setControl(kCtl3dAlgorithm, c.setting);
        startDevice();
        // Taken after the start, so that only buffers made for the stream are counted.
        const size_t before = memory()->secondaries().size();
        drainAll();
        auto stream = make(44100, 1, 1);
        ASSERT_TRUE(stream->hasBuffer());
        EXPECT_EQ(drainAll(), c.log);
        EXPECT_EQ(getControl(kCtl3dAlgorithm), c.settingAfter);
        EXPECT_EQ(memory()->secondaries().size() - before, static_cast<size_t>(c.buffers));
        EXPECT_EQ(memory()->liveSecondaries().size(), 1u);
        EXPECT_EQ(dsx::GuidText(lastBuffer()->desc.guid3DAlgorithm), c.algorithmKept);
        // The stream goes before the device is changed, since its buffer came from that device.
        stream.reset();
        ASSERT_TRUE(initializeDevice(0));
    }
}

TEST_F(DsStreamTest, RefusedBufferThrows) {
    startDevice();
    memory()->script.failSecondary = 1;
    // A constructor that fails halfway must leave the count of live streams as it was.
    const int32_t live = OutputStream::liveCount();
    SmallFmt format;
    format.set(44100, 1, 16);
    StreamCache* cache = getStreamCache(format, 6620, 0);
    EXPECT_EQ(soundtest::raisedText([&] { AudioDevice::current()->createStream(cache, kStreamAlways, 0); }),
              "init error");
    EXPECT_EQ(OutputStream::liveCount(), live);
    // The failed stream must not stay in the cache, where a later request could find it.
    EXPECT_EQ(cache->firstFree(), nullptr);
    // A 3-D buffer without its 3-D interface is refused too.
    memory()->script.buffer3d = E_NOINTERFACE;
    StreamCache* cache3d = getStreamCache(format, 6620, 1);
    drainAll();
    EXPECT_EQ(soundtest::raisedText([&] { AudioDevice::current()->createStream(cache3d, kStreamAlways, 1); }),
              "init error");
    EXPECT_NE(drainAll().find("ERROR !Cannot get 3D sound interface"), std::string::npos);
    // Here the buffer itself was made and only its 3-D interface was refused, so it has to be
    // released on the way out. It is looked up among all secondaries because the live list no
    // longer holds it.
    EXPECT_TRUE(memory()->secondaries().back()->isReleased());
}

TEST_F(DsStreamTest, PositionAndDistances) {
    startDevice();
    auto stream = make(44100, 1, 1, kStreamAlways | kStreamFront);
    dsx::Buffer* b = lastBuffer();
    Object3d object(kObjPositional | kObjFront);
    object.setPosition(1.0, 2.0, 3.0);
    object.setFront(0.0f, 1.0f, 0.0f);
    object.update(nullptr);
    // Immediate: in effect at once, (x, z, y).
    stream->set3D(&object, true);
    // The scene's second and third coordinates change places for the device: (1, 2, 3) arrives as
    // (1, 3, 2), and the front (0, 1, 0) as (0, 0, 1).
    EXPECT_EQ(b->now.position, (std::array<float, 3>{1.0f, 3.0f, 2.0f}));
    EXPECT_EQ(b->now.cone, (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
    // Deferred: after the listener's commit.
    object.setPosition(4.0, 5.0, 6.0);
    object.update(nullptr);
    stream->set3D(&object, false);
    stream->setDistances(0.0f, 0.0f);
    EXPECT_EQ(b->now.position, (std::array<float, 3>{1.0f, 3.0f, 2.0f}));
    // In DirectSound one commit on the listener applies the deferred settings of the 3-D buffers,
    // so position and distances take effect together.
    memory()->listener.CommitDeferredSettings();
    EXPECT_EQ(b->now.position, (std::array<float, 3>{4.0f, 6.0f, 5.0f}));
    EXPECT_EQ(b->now.minDistance, 1.0f);  // not above 0: 1.0
    EXPECT_EQ(b->now.maxDistance, 1e9f);  // left alone
    stream->setDistances(56.2f, 300.0f);
    memory()->listener.CommitDeferredSettings();
    EXPECT_EQ(b->now.minDistance, 56.2f);
    EXPECT_EQ(b->now.maxDistance, 300.0f);
    // Play, mute and the play cursor.
    stream->play();
    // The buffer is a ring that is refilled while it plays, so it has to loop.
    EXPECT_TRUE(b->playing && b->looping);
    EXPECT_TRUE(stream->isPlaying());
    stream->mute(true);
    // Muting drops the volume to -100 dB, the DirectSound minimum, instead of stopping the buffer.
    EXPECT_EQ(b->volume, -10000);
    stream->mute(false);
    EXPECT_EQ(b->volume, 0);
    memory()->Advance(b, 400);
    EXPECT_EQ(stream->getPlayPosition(), 400u);
    stream->stop();
    EXPECT_FALSE(stream->isPlaying());
}

// A lost buffer is restored where the stream meets it; the fill that finds
// it writes nothing.
TEST_F(DsStreamTest, LostBuffers) {
    startDevice();
    auto stream = make(44100, 1, 0);
    dsx::Buffer* b = lastBuffer();
    Mixer voice;
    stream->attachVoice(&voice);
    b->lost = true;
    stream->fill(40);
    EXPECT_FALSE(b->lost);  // restored by isPlayingRestoring
    const uint32_t written = stream->writePos();
    b->lost = true;
    LockRegion region;
    // Locking a lost buffer restores it and reports success, but with an empty region. Callers
    // must check the region before writing, not just the result; the write position does not move.
    EXPECT_TRUE(stream->lock(region, 100));
    EXPECT_TRUE(region.isEmpty());
    EXPECT_FALSE(b->lost);
    EXPECT_EQ(stream->writePos(), written);
    b->lost = true;
    stream->play();  // restored and started from the beginning
    EXPECT_FALSE(b->lost);
    EXPECT_TRUE(b->playing);
    // Restoring does not bring the old samples back, so writing starts over at 0.
    EXPECT_EQ(stream->writePos(), 0u);
    // The whole buffer with 0 bytes.
    EXPECT_TRUE(stream->lock(region, 0));
    // With the write position at 0 the whole buffer is one piece, with no wrap into a second part.
    EXPECT_EQ(region.firstBytes, stream->bufferSize());
    stream->unlock(region);
    // The empty region above was never unlocked, so a count of 0 also shows that it held no lock.
    EXPECT_EQ(b->locks, 0);
    // The voice is declared after the stream and so is destroyed first; detaching it keeps the
    // stream from holding a pointer to a dead object.
    stream->attachVoice(nullptr);
}

TEST_F(DsStreamTest, Extensions) {
    dsx::UseMemoryDevice(true, eaxCard());
    // Has to be on before the start, because the capabilities are checked straight after it.
    setControl(kCtlZoomFx, 1);
    startDevice();
    ASSERT_EQ(AudioDevice::current()->capabilities(), kCapEax1 | kCapEax2 | kCapZoomFx | kCapMacroFx);
    auto stream = make(44100, 1, 1);
    dsx::Buffer* b = lastBuffer();
    EXPECT_EQ(stream->streamFlags() & kStreamExtensions, kStreamEax1 | kStreamEax2 | kStreamZoomFx | kStreamMacroFx);
    // The card scales the reverb by distance from the start.
    const dsx::PropertyKey mix{dsx::GuidText(kEax1BufferSet), 1};
    EXPECT_EQ(floatAt(b->properties[mix]), -1.0f);

    // Occlusion and obstruction through EAX 2, in hundredths of a decibel.
    const bool sse = &buildVariant() == &sseVariant();
    // The first value is the EAX 1 reverb mix, unused while EAX 2 works. The rest are the level in
    // decibels, the low-frequency ratio and the room ratio, so -10.5 arrives as -1050.
    const float occlusion[4] = {0.5f, -10.5f, 0.25f, 0.75f};
    const float obstruction[2] = {-0.996f, 0.5f};
    EXPECT_TRUE(stream->setOcclusion(occlusion));
    EXPECT_TRUE(stream->setObstruction(obstruction));
    const std::string eax2 = dsx::GuidText(kEax2BufferSet);
    EXPECT_EQ(intAt(b->properties[{eax2, 9}]), -1050);
    EXPECT_EQ(floatAt(b->properties[{eax2, 10}]), 0.25f);
    EXPECT_EQ(floatAt(b->properties[{eax2, 11}]), 0.75f);
    EXPECT_EQ(intAt(b->properties[{eax2, 7}]), sse ? -100 : -99);
    EXPECT_EQ(floatAt(b->properties[{eax2, 8}]), 0.5f);

    // ZoomFX gets the orientation, (x, z, y) for front and top.
    Object3d object(kObjPositional | kObjTop);
    object.setPosition(0.0, 10.0, 0.0);
    object.setFront(0.0f, 1.0f, 0.0f);
    object.setTop(0.0f, 0.0f, 1.0f);
    object.update(nullptr);
    stream->set3D(&object, true);
    const dsx::PropertyKey zoom{dsx::GuidText(kZoomFxBufferSet), 2};
    ASSERT_EQ(b->properties[zoom].size(), 24u);
    // Front fills elements 0 to 2 and top 3 to 5. With y and z exchanged, front (0, 1, 0) puts its
    // 1 in element 2 and top (0, 0, 1) puts its 1 in element 4.
    float orientation[6];
    std::memcpy(orientation, b->properties[zoom].data(), 24);
    EXPECT_EQ(orientation[2], 1.0f);
    EXPECT_EQ(orientation[4], 1.0f);

    // A refused property turns its extension off for this stream, once.
    memory()->script.refused.insert({eax2, 9});
    memory()->script.refused.insert(zoom);
    drainAll();
    // The call that meets the refusal returns false and clears the EAX 2 flag; it does not fall
    // back by itself. Only the next call takes the EAX 1 path and writes 0.5, the first value, as
    // the mix.
    EXPECT_FALSE(stream->setOcclusion(occlusion));
    EXPECT_EQ(stream->streamFlags() & kStreamEax2, 0u);
    EXPECT_TRUE(stream->setOcclusion(occlusion));  // EAX 1: the reverb mix
    EXPECT_EQ(floatAt(b->properties[mix]), 0.5f);
    // Obstruction has no EAX 1 counterpart, so without EAX 2 it returns false and logs nothing.
    EXPECT_FALSE(stream->setObstruction(obstruction));
    stream->set3D(&object, true);
    // The first call was refused and cleared the ZoomFX flag, so this one does not try again and
    // the message appears once.
    stream->set3D(&object, true);
    EXPECT_EQ(drainAll(), "Cannot set EAX occlusion properties !\nCannot set ZoomFX orientation !\n");
    EXPECT_EQ(stream->streamFlags() & kStreamZoomFx, 0u);

    // A buffer without a property set runs without extensions.
    memory()->script.propertySet = E_NOINTERFACE;
    auto bare = make(22050, 1, 1);
    EXPECT_EQ(bare->streamFlags() & kStreamExtensions, 0u);
    EXPECT_NE(drainAll().find("Cannot create ext src !\n"), std::string::npos);
    EXPECT_FALSE(bare->setOcclusion(occlusion));
}

// The host's EAX values (integers, from Acoustics.jniSetEAX and
// SoundPreset.jniSetEAX) reach the buffer held to the ranges of the EAX
// buffer properties: occlusion and obstruction -100..0 dB, their
// low-frequency ratios 0..1, the occlusion's room ratio 0..10, the EAX 1
// reverb mix 0..1 or -1 (by distance).
TEST_F(DsStreamTest, EaxValuesReachTheBufferHeldToTheirRanges) {
    dsx::UseMemoryDevice(true, eaxCard());
    startDevice();
    auto stream = make(44100, 1, 1);
    dsx::Buffer* b = lastBuffer();
    const std::string eax2 = dsx::GuidText(kEax2BufferSet);
    const struct {
        // The first four go to setOcclusion and the last two to setObstruction. In the last row
        // -12 dB becomes -1200 and -3 dB becomes -300, while the ratios are in range and pass
        // unchanged. In the first row 26 is cut to 0 dB, and to 1 and 10 for the ratios.
        float values[6];
        int32_t occlusion;
        // The rows with the largest and smallest integers need the limit applied before the
        // conversion to hundredths, as the product would not fit in 32 bits.
        float occlusionLf, occlusionRoom;
        int32_t obstruction;
        float obstructionLf;
    } rows[] = {
        {{26, 26, 26, 26, 26, 26}, 0, 1.0f, 10.0f, 0, 1.0f},
        {{1000, 1000, 1000, 1000, 1000, 1000}, 0, 1.0f, 10.0f, 0, 1.0f},
        {{2147483647.0f, 2147483647.0f, 2147483647.0f, 2147483647.0f, 2147483647.0f, 2147483647.0f}, 0, 1.0f, 10.0f,
         0, 1.0f},
        {{-2147483648.0f, -2147483648.0f, -2147483648.0f, -2147483648.0f, -2147483648.0f, -2147483648.0f}, -10000,
         0.0f, 0.0f, -10000, 0.0f},
        {{-1, -12, 0.5f, 2, -3, 0.25f}, -1200, 0.5f, 2.0f, -300, 0.25f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.values[1]);
        const float occlusion[4] = {row.values[0], row.values[1], row.values[2], row.values[3]};
        const float obstruction[2] = {row.values[4], row.values[5]};
        EXPECT_TRUE(stream->setOcclusion(occlusion));
        EXPECT_TRUE(stream->setObstruction(obstruction));
        EXPECT_EQ(intAt(b->properties[{eax2, 9}]), row.occlusion);
        EXPECT_EQ(floatAt(b->properties[{eax2, 10}]), row.occlusionLf);
        EXPECT_EQ(floatAt(b->properties[{eax2, 11}]), row.occlusionRoom);
        EXPECT_EQ(intAt(b->properties[{eax2, 7}]), row.obstruction);
        EXPECT_EQ(floatAt(b->properties[{eax2, 8}]), row.obstructionLf);
    }
    // Without EAX 2 the first value is the EAX 1 reverb mix.
    memory()->script.refused.insert({eax2, 9});
    const float refused[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // This call only serves to switch EAX 2 off, so its values do not matter.
    EXPECT_FALSE(stream->setOcclusion(refused));
    const dsx::PropertyKey mix{dsx::GuidText(kEax1BufferSet), 1};
    // Input and expected mix. Exactly -1 is kept as a special value; other negatives are held to
    // 0, so -2 gives 0 and not -1, and 26 gives 1.
    for (const auto& row : {std::pair<float, float>{-1.0f, -1.0f}, {-2.0f, 0.0f}, {-2147483648.0f, 0.0f},
                            {0.25f, 0.25f}, {26.0f, 1.0f}}) {
        const float occlusion[4] = {row.first, 0.0f, 0.0f, 0.0f};
        EXPECT_TRUE(stream->setOcclusion(occlusion));
        EXPECT_EQ(floatAt(b->properties[mix]), row.second) << row.first;
    }
}

TEST_F(DsStreamTest, Duplicates) {
    startDevice();
    auto original = make(44100, 2, 1);
    auto copy = make(44100, 2, 1);
    drainAll();
    // A stream that has its buffer already cannot take another's.
    EXPECT_FALSE(copy->duplicateFrom(original.get()));
    EXPECT_EQ(drainAll(), "ERROR !Internal error.\n");
    // Duplicating needs a stream without a buffer, so the copy gives up its own first.
    copy->releaseBuffer();
    ASSERT_TRUE(copy->duplicateFrom(original.get()));
    // A DirectSound duplicate shares the sample memory of its original but has its own playback
    // state.
    EXPECT_TRUE(memory()->liveSecondaries().back()->duplicateOf);
    EXPECT_EQ(copy->mode3d(), 1);
    // The 3-D interface belongs to a single buffer, so the duplicate needs one of its own.
    EXPECT_NE(copy->buffer3d(), nullptr);
    EXPECT_FALSE(copy->duplicateFrom(nullptr));
}
