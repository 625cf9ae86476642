/*
 * Starts the DirectSound device against a scripted in-memory card and checks the log it writes,
 * the buffers it makes, the settings it changes and the library references it holds. A test edits
 * a script, installs it with UseMemoryDevice, stores its controls and then starts the device,
 * because the start is what reads both. After that it inspects the fake card through memory().
 * deviceDone stops the device but keeps the object for another start, while initializeDevice(0)
 * deletes it as well. Settings, hidden procedures and reference counts outlive a single start, so
 * tests that loop or change them put them back before going on.
 */
#include "base/RenderSwitches.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DeviceLife.h"
#include "device/DirectSoundLibrary.h"
#include "device/DsAudioDevice.h"
#include "device/PropertySets.h"
#include "scene/Object3d.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace snd;

namespace {

using Lines = std::vector<std::string>;

// Builds the scripts for the cards and captures a start's log. The tests compare whole lines in
// order, so a changed, added or moved message in the start shows up here.
class DsAudioDeviceTest : public soundtest::DeviceFolder {
protected:
    // A card that answers for every property of the listener sets.
    static void supportAll(dsx::Script& s, const GUID& set, uint32_t count) {
        // The ids run from 0 to count - 1, so a count of 5 supports ids 0 to 4. A larger count
        // makes the card answer for more properties than before.
        for (uint32_t id = 0; id < count; ++id) s.supported.insert({dsx::GuidText(set), id});
    }
    // Plain card plus the listener and buffer sets of the extensions. What the device then enables
    // still depends on the controls: the same card gives different reports with kCtlEax,
    // kCtlZoomFx or kCtlEax1Only changed.
    static dsx::Script extensionCard() {
        dsx::Script s = plainCard();
        supportAll(s, kEax1ReverbSet, 5);
        supportAll(s, kEax2ListenerSet, 16);
        supportAll(s, kI3dl2ListenerSet, 13);
        supportAll(s, kEax3ListenerSet, 26);
        supportAll(s, kZoomFxBufferSet, 1);
        supportAll(s, kEax2BufferSet, 12);
        supportAll(s, kEax1BufferSet, 2);
        return s;
    }
    // The report of a start, from its first line.
    Lines startLines(const dsx::Script& s) {
        // The script goes in before the start that uses it, and the first logLines() throws away
        // lines left from earlier work, so that the returned report begins with this start's first
        // message.
        dsx::UseMemoryDevice(true, s);
        logLines();
        startDevice();
        return logLines();
    }
};

// The lines after "Direct sound audio device initialized successfully :".
Lines summary(const std::string& dx, const std::string& hardware, const std::string& extensions,
              const std::vector<std::string>& ext) {
    // The fixed head of four lines; the extension rows follow, one for each entry of ext.
    Lines l{"Direct sound audio device initialized successfully :", "DX Version : " + dx, hardware,
            "Extensions " + extensions + " :"};
    // The order of these names is the order of the entries in ext and in a case's found list. ext
    // may hold at most six entries, since the loop below indexes this table by its size.
    const char* names[] = {"  EAX ver. 1 ", "  EAX ver. 2 ", "  EAX ver. 3 ", "  I3D ver. 2 ", "  ZoomFX     ",
                           "  MacroFX    "};
    for (size_t i = 0; i < ext.size(); ++i) l.push_back(names[i] + ext[i]);
    return l;
}

// Six rows without a mark, for a card on which no extension is reported. It stands in the tables
// wherever the rows are not what the case is about.
const std::vector<std::string> kNone(6, "[ ]  - disabled");

}  // namespace

// The reference run: an unedited card and default settings, with the complete log compared, then
// the card's state while running, after the stop and after the deletion. The scripted starts below
// vary from this one.
TEST_F(DsAudioDeviceTest, PlainStart) {
    Lines lines = startLines(plainCard());
    Lines expected{"Initializing DirectSound playback device...",
                   "Primary buffer created.",
                   "Playback format is set : sampling rate = 44100, num channels = 2.",
                   "Buffer caps : Transfer rate = 0, CPU overhead = 0.",
                   "Default speaker config is : 4."};
    Lines tail = summary("7", "Hardware    - enabled [buffers : 32]", " - enabled", kNone);
    expected.insert(expected.end(), tail.begin(), tail.end());
    // These lines come after the summary and are compared in this test only. The stream service
    // line is expected because the device starts here without a timer, which does not make the
    // start fail.
    expected.insert(expected.end(), {"SIMD render [ ]", "Cannot initialize stream service !", "num channels 16"});
    EXPECT_EQ(lines, expected);

    DsAudioDevice* device = dynamic_cast<DsAudioDevice*>(AudioDevice::current());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isRunning());
    EXPECT_EQ(device->mixFormat().sampleRate(), 44100u);
    EXPECT_EQ(device->mixFormat().channels(), 2u);
    dsx::Device* card = memory();
    // One entry means the priority level was granted at the first request; a second would mean
    // that the device had gone on to ask for another level.
    ASSERT_EQ(card->levels.size(), 1u);
    EXPECT_EQ(card->levels[0].first, HostWindow(0x1234));
    EXPECT_EQ(card->levels[0].second, static_cast<DWORD>(DSSCL_PRIORITY));
    // The primary buffer: the whole description (36 bytes on the 32-bit
    // target, the size of the layout elsewhere), volume and 3-D control,
    // 44.1 kHz stereo 16-bit, playing; its listener's factors set at once.
    dsx::Buffer* primary = card->primaryBuffer;
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->desc.dwSize, sizeof(DSBUFFERDESC));
    EXPECT_EQ(primary->desc.dwFlags, 0x91u);
    EXPECT_EQ(primary->format.nSamplesPerSec, 44100u);
    EXPECT_EQ(primary->format.nChannels, 2);
    EXPECT_EQ(primary->format.nBlockAlign, 4);
    // 44,100 frames of 4 bytes each make 176,400 bytes a second.
    EXPECT_EQ(primary->format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(primary->format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_TRUE(primary->playing && primary->looping);
    EXPECT_EQ(card->listener.immediate, (std::vector<std::string>{"distance", "doppler", "rolloff"}));
    // No extension found: the test buffer went again.
    Lines none;
    // The released test buffer is still listed, so its description can be checked after the device
    // has let it go.
    ASSERT_EQ(card->secondaries().size(), 1u);
    dsx::Buffer* test = card->secondaries()[0];
    EXPECT_EQ(test->desc.dwFlags, 0x10016u);
    EXPECT_EQ(test->desc.dwBufferBytes, 256u);
    EXPECT_EQ(test->format.nSamplesPerSec, 11025u);
    EXPECT_TRUE(test->isReleased());
    EXPECT_EQ(device->testBuffer(), nullptr);
    // The count taken at the start is the card's full 32, as the test buffer is gone. The query
    // beside it answers two fewer while running, and -1 once the device is stopped.
    EXPECT_EQ(device->freeHardwareCount(), 32);
    EXPECT_EQ(device->freeHardwareBuffers(), 30);
    EXPECT_EQ(device->getAcousticsCaps(), 0);
    EXPECT_EQ(deviceAcousticsCaps(), 0);

    // Stopping gives everything back and restores the speaker configuration.
    deviceDone();
    EXPECT_FALSE(device->isRunning());
    Lines stopped = logLines();
    EXPECT_EQ(stopped, (Lines{"Speaker config restored.", "Audio finished."}));
    EXPECT_EQ(card->speakerConfigsSet, (std::vector<DWORD>{4}));
    // The card object, the primary buffer and the listener are counted apart, so a reference
    // forgotten in the stop shows which of them leaked.
    EXPECT_EQ(card->references, 0);
    EXPECT_TRUE(primary->isReleased());
    EXPECT_EQ(card->listener.references, 0);
    EXPECT_EQ(device->freeHardwareBuffers(), -1);
    EXPECT_EQ(directSoundReferences(), 1);  // the device's own
    // Deleting the device gives up the last library reference, after which the module itself is
    // unloaded.
    ASSERT_TRUE(initializeDevice(0));
    EXPECT_EQ(directSoundReferences(), 0);
    EXPECT_EQ(W32_ModuleReferences("dsound.dll"), 0);
    EXPECT_EQ(AudioDevice::current(), nullptr);
}

// Scripted answers and the report each start gives.
TEST_F(DsAudioDeviceTest, ScriptedStarts) {
    // One row is one start: how the card and the controls are altered, the log expected up to the
    // end of the summary, and the settings afterwards. The start writes to the settings, so the
    // After fields can differ from what was asked for.
    struct Case {
        const char* why;
        // Applied to a fresh plain card; it may change single answers or replace the whole script.
        void (*edit)(dsx::Script&);
        // Runs before the start, for controls that the start reads or that are refused while the
        // device runs.
        void (*before)();
        Lines head;     // the lines before the summary
        std::string hardware;
        std::string extensions;
        // The mark and the word are separate results. With EAX 1 only, versions 2 and 3 read "[X]
        // - disabled": found on the card but not used. The ZoomFX and MacroFX rows stay unmarked
        // until kCtlZoomFx is on, although the card is the same.
        std::vector<std::string> found;
        // The rate setting after the start. When the format cannot be set, the card's own rate
        // replaces it: 44,100 was asked for and 22,050 is left in the first row.
        int32_t rateAfter;
        int32_t hardwareAfter;
        int32_t eaxAfter;
        // 0 without usable acoustics, 2 with EAX 1 alone and 14 with the full card. Turning ZoomFX
        // on leaves it at 14.
        int32_t acousticsCaps;
    } cases[] = {
        {"the priority level is refused: the card's own format is adopted",
         [](dsx::Script& s) { s.priorityLevel = DSERR_GENERIC; },
         [] {},
         {"Initializing DirectSound playback device...", "Cannot set high priority level !", "Primary buffer created.",
          "Playback format is : sampling rate = 22050, num channels = 2.",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0.", "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - enabled", kNone, 22050, 1, 1, 0},
        {"control 200 at 0: no priority level asked, the card's format kept",
         [](dsx::Script& s) { s.cardFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, 4, 32000, 256000, 8, 16, 0}; },
         [] { setControl(kCtlOutputRate, 0); },
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is : sampling rate = 32000, num channels = 4.",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0.", "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - enabled", kNone, 32000, 1, 1, 0},
        {"seven hardware buffers: hardware off",
         [](dsx::Script& s) {
             // 7 free buffers are too few, so the start clears the hardware setting yet goes on
             // and still reports the count. The two odd figures below only have to reappear in the
             // buffer caps line.
             s.capsRecord.dwFreeHw3DAllBuffers = 7;
             s.unlockTransferRate = 9;
             s.playCpuOverhead = 3;
         },
         [] {},
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is set : sampling rate = 44100, num channels = 2.",
          "Not enought hardware buffers (7), hardware disabled", "Buffer caps : Transfer rate = 9, CPU overhead = 3.",
          "Default speaker config is : 4."},
         "Hardware    - disabled [buffers : 7]", " - enabled", kNone, 44100, 0, 1, 0},
        {"a card with every extension",
         [](dsx::Script& s) { s = extensionCard(); }, [] {},
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is set : sampling rate = 44100, num channels = 2.",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0.", "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - enabled",
         {"[X]  - enabled", "[X]  - enabled", "[X]  - enabled", "[X]  - enabled", "[ ]  - disabled",
          "[ ]  - disabled"},
         44100, 1, 1, 14},
        {"the EAX flag off: found but not enabled, no acoustics",
         [](dsx::Script& s) { s = extensionCard(); }, [] { setControl(kCtlEax, 0); },
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is set : sampling rate = 44100, num channels = 2.",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0.", "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - disabled", kNone, 44100, 1, 0, 0},
        {"ZoomFX on: ZoomFX and MacroFX both",
         [](dsx::Script& s) { s = extensionCard(); }, [] { setControl(kCtlZoomFx, 1); },
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is set : sampling rate = 44100, num channels = 2.",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0.", "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - enabled",
         std::vector<std::string>(6, "[X]  - enabled"), 44100, 1, 1, 14},
        {"EAX 1 only",
         [](dsx::Script& s) { s = extensionCard(); }, [] { setControl(kCtlEax1Only, 1); },
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is set : sampling rate = 44100, num channels = 2.",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0.", "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - enabled",
         {"[X]  - enabled", "[X]  - disabled", "[X]  - disabled", "[X]  - disabled", "[ ]  - disabled",
          "[ ]  - disabled"},
         44100, 1, 1, 2},
        {"no primary buffer: no listener, no EAX, still a start",
         [](dsx::Script& s) {
             // A full card shows that the extensions are lost because of the missing primary
             // buffer and not for want of support. The refused speaker query simply leaves its
             // line out of the report.
             s = extensionCard();
             s.primary = DSERR_GENERIC;
             s.speakerConfig = DSERR_GENERIC;
         },
         [] {},
         {"Initializing DirectSound playback device...", "Cannot create primary buffer !",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0."},
         "Hardware    - enabled [buffers : 32]", " - disabled",
         {"[ ]  - disabled", "[ ]  - disabled", "[ ]  - disabled", "[ ]  - disabled", "[ ]  - disabled",
          "[ ]  - disabled"},
         44100, 1, 0, 0},
        {"the format is refused and cannot be read back",
         [](dsx::Script& s) {
             // Both ways of learning the format fail, so nothing replaces the rate setting and it
             // stays at 44,100. Neither failure ends the start.
             s.setFormat = DSERR_BADFORMAT;
             s.formatSizeAnswer = 44;
         },
         [] {},
         {"Initializing DirectSound playback device...", "Primary buffer created.", "Cannot set playback format !",
          "Cannot get existing playback format !", "Buffer caps : Transfer rate = 0, CPU overhead = 0.",
          "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - enabled", kNone, 44100, 1, 1, 0},
        {"no listener: no 3-D from then on",
         [](dsx::Script& s) { s.listener = E_NOINTERFACE; }, [] {},
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is set : sampling rate = 44100, num channels = 2.", "Cannot create dsound listener !",
          "Buffer caps : Transfer rate = 0, CPU overhead = 0.", "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - disabled", kNone, 44100, 1, 0, 0},
        {"the test buffer is refused",
         [](dsx::Script& s) { s.failSecondary = 1; }, [] {},
         {"Initializing DirectSound playback device...", "Primary buffer created.",
          "Playback format is set : sampling rate = 44100, num channels = 2.", "ERROR !Cannot create test buffer !",
          "Default speaker config is : 4."},
         "Hardware    - enabled [buffers : 32]", " - enabled", kNone, 44100, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // An earlier row may have left hardware or EAX cleared or the rate replaced, and the next
        // start would take those as its wishes. The reset has to come before c.before(), or it
        // would undo the row's own controls.
        resetAudioSettings();
        dsx::Script s = plainCard();
        c.edit(s);
        c.before();
        Lines lines = startLines(s);
        Lines expected = c.head;
        Lines tail = summary("7", c.hardware, c.extensions, c.found);
        expected.insert(expected.end(), tail.begin(), tail.end());
        const std::string simd = "SIMD render [ ]";
        // Guards the iterator arithmetic below, which would run past the end if the report were
        // too short. Lines after the summary are left out of the comparison.
        ASSERT_GE(lines.size(), expected.size());
        Lines got(lines.begin(), lines.begin() + static_cast<long>(expected.size()));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(audioSettings().rate, c.rateAfter);
        EXPECT_EQ(audioSettings().hardware, c.hardwareAfter);
        EXPECT_EQ(audioSettings().eax, c.eaxAfter);
        EXPECT_EQ(deviceAcousticsCaps(), c.acousticsCaps);
        AudioDevice* device = AudioDevice::current();
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->isRunning());
        // The mixer follows the rate setting up to 44,100 Hz: 22,050 stays 22,050, whereas 48,000
        // would be mixed at 44,100.
        EXPECT_EQ(device->mixFormat().sampleRate(), static_cast<uint32_t>(c.rateAfter > 44100 ? 44100 : c.rateAfter));
        // Deletes the device, so that the next row makes a new one from its own script.
        ASSERT_TRUE(initializeDevice(0));
    }
}

// Failures that make initializeDevice answer false, unlike a missing primary buffer or listener,
// which only cost features. The complete log is compared, so nothing may be reported after the
// fatal line.
TEST_F(DsAudioDeviceTest, RefusalsThatEndTheStart) {
    struct Case {
        const char* why;
        void (*edit)(dsx::Script&);
        Lines lines;
    } cases[] = {
        {"neither level", [](dsx::Script& s) { s.priorityLevel = s.normalLevel = DSERR_GENERIC; },
         {"Initializing DirectSound playback device...", "Cannot set high priority level !",
          "Cannot set normal priority level !"}},
        {"no capabilities", [](dsx::Script& s) { s.caps = DSERR_GENERIC; },
         {"Initializing DirectSound playback device...", "Cannot get device capabilities !"}},
        {"no DirectSound object", [](dsx::Script& s) { s.create = DSERR_NODRIVER; },
         {"Initializing DirectSound playback device...", "ERROR !Cannot get DirectSound interface !"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        resetAudioSettings();
        dsx::Script s = plainCard();
        c.edit(s);
        dsx::UseMemoryDevice(true, s);
        logLines();
        // Stored even though no device exists yet, and it is what makes initializeDevice create
        // one. With sound off the call would succeed without a device and the refusal would never
        // be reached.
        setControl(kCtlSoundOn, 1);
        W32_SetTimersAvailable(0);
        EXPECT_FALSE(initializeDevice(7));
        EXPECT_EQ(logLines(), c.lines);
        AudioDevice* device = AudioDevice::current();
        ASSERT_NE(device, nullptr);  // made, not started
        EXPECT_FALSE(device->isRunning());
        EXPECT_FALSE(device->streamServiceRunning());
        // A failed start does not switch the engine off; only the device is left stopped, and a
        // later call may start it again.
        EXPECT_FALSE(engineOff());
        // The object and the library reference of the start were given back.
        EXPECT_EQ(directSoundReferences(), 1);
        ASSERT_TRUE(initializeDevice(0));
        EXPECT_EQ(directSoundReferences(), 0);
    }
}

// A card whose own format has more than two channels: the first start
// (control 200 at 0) adopts its rate and channels; the next start sets
// them as the extensible format, with the speaker mask by channel count.
TEST_F(DsAudioDeviceTest, PrimaryFormatAboveTwoChannelsIsExtensible) {
    struct Case {
        uint16_t channels;
        // The mask does not have one bit for each channel: 3 channels share the four-bit mask of
        // 4, and 8 share the six-bit mask of 6.
        uint32_t mask;
    } cases[] = {{3, 0x33}, {4, 0x33}, {5, 0x37}, {6, 0x3F}, {8, 0x3F}};
    // Compared below with the last 16 bytes of the format, from offset 24 to its end at 40.
    const uint8_t pcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // Reads the recorded format as raw little-endian bytes, so the check does not depend on how a
    // structure is laid out. The bytes FE FF give 0xFFFE.
    auto word = [](const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
    // Low word first: 80 BB 00 00 gives 0xBB80, which is 48,000.
    auto dword = [&](const std::vector<uint8_t>& b, size_t at) { return word(b, at) | word(b, at + 2) << 16; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        resetAudioSettings();
        dsx::Script s = plainCard();
        // Two bytes for each 16-bit sample: 6 channels give a block of 12 bytes and 576,000 bytes
        // a second.
        const uint16_t align = static_cast<uint16_t>(2 * c.channels);
        s.cardFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, c.channels, 48000, 48000u * align, align, 16, 0};
        setControl(kCtlOutputRate, 0);
        startLines(s);
        // The first start has put the card's rate in place of the 0. That is why the second start
        // sets a format instead of asking the card again.
        EXPECT_EQ(audioSettings().rate, 48000);
        // Stops without deleting. The settings must not be reset between the two starts either,
        // since the second depends on what the first adopted.
        deviceDone();
        logLines();
        W32_SetTimersAvailable(0);
        ASSERT_TRUE(initializeDevice(7));
        const Lines lines = logLines();
        const std::string set = "Playback format is set : sampling rate = 48000, num channels = " +
                                std::to_string(c.channels) + ".";
        EXPECT_NE(std::find(lines.begin(), lines.end(), set), lines.end());
        const std::vector<uint8_t> f = memory()->primaryBuffer->formatBytes;
        // Must hold before the reads below, which reach byte 39. The 40 bytes are the 18 of the
        // basic format and the 22 that its extra size announces.
        ASSERT_EQ(f.size(), 40u);
        EXPECT_EQ(word(f, 0), 0xFFFEu);  // the extensible format
        EXPECT_EQ(word(f, 2), c.channels);
        EXPECT_EQ(dword(f, 4), 48000u);
        EXPECT_EQ(dword(f, 8), 48000u * align);
        EXPECT_EQ(word(f, 12), align);
        EXPECT_EQ(word(f, 14), 16u);
        EXPECT_EQ(word(f, 16), 22u);  // extra size
        EXPECT_EQ(word(f, 18), 16u);  // valid bits
        EXPECT_EQ(dword(f, 20), c.mask);
        EXPECT_TRUE(std::equal(pcm, pcm + 16, f.begin() + 24));
        // The mixer still makes 16-bit stereo, at most 44,100 Hz.
        EXPECT_EQ(AudioDevice::current()->mixFormat().sampleRate(), 44100u);
        // The channels of the card's format reach the primary buffer only; the mix stays stereo
        // even at 8.
        EXPECT_EQ(AudioDevice::current()->mixFormat().channels(), 2u);
        ASSERT_TRUE(initializeDevice(0));
    }
}

// An access fault inside the driver during the start is caught: the start
// ends without sound, and the next one (with a sound driver) succeeds.
TEST_F(DsAudioDeviceTest, AFaultInTheDriverEndsTheStartWithoutSound) {
    // The fault is raised when the capabilities are asked for, after the library has been loaded
    // and the object made, so there is something to be left behind.
    dsx::Script s = plainCard();
    s.capsFault = true;
    dsx::UseMemoryDevice(true, s);
    logLines();
    setControl(kCtlSoundOn, 1);
    W32_SetTimersAvailable(0);
    EXPECT_FALSE(initializeDevice(7));
    EXPECT_EQ(logLines(), (Lines{"Initializing DirectSound playback device...",
                                 "Serious hardware error during initialization."}));
    auto* device = dynamic_cast<DsAudioDevice*>(AudioDevice::current());
    ASSERT_NE(device, nullptr);  // made, not started
    EXPECT_FALSE(device->isRunning());
    EXPECT_EQ(device->directSound(), nullptr);
    EXPECT_EQ(deviceAcousticsCaps(), 0);
    // The faulted object is left alone, and with it its library reference.
    EXPECT_EQ(directSoundReferences(), 2);

    // Changes only this answer of the script that the next start will use. The device object is
    // the same one, so this also shows that a fault does not spoil it for later starts.
    dsx::NextScript().capsFault = false;
    EXPECT_TRUE(initializeDevice(7));
    EXPECT_TRUE(device->isRunning());
    EXPECT_NE(device->directSound(), nullptr);
    ASSERT_TRUE(initializeDevice(0));
    // The second start and the deletion give back what they took; the reference of the faulted
    // start is what remains.
    EXPECT_EQ(directSoundReferences(), 1);
    // Without this the library would stay loaded, and the exact reference counts in later tests
    // would be one too high.
    freeDirectSound();  // for the tests that follow
}

// "dsound.dll" and "eax.dll" as they are loaded by name.
TEST_F(DsAudioDeviceTest, LibraryLoading) {
    // The steps below share this setting and run in order, each hiding or showing one library or
    // procedure. A hidden procedure must be shown again before the next step, or that step would
    // test two conditions at once.
    setControl(kCtlSoundOn, 1);
    // No DirectSound at all: the device cannot be made.
    W32_SetModuleAvailable("dsound.dll", 0);
    EXPECT_EQ(soundtest::raisedText([] { initializeDevice(5); }), "Cannot load interface.\n");
    // The exception leaves no half-made device registered, so the next initializeDevice can try
    // again from the beginning.
    EXPECT_EQ(AudioDevice::current(), nullptr);
    EXPECT_NE(drainAll().find("ERROR !Cannot load DirectSound library ( dsound.dll )\n"), std::string::npos);

    // A library without DirectSoundCreate is given back at once.
    W32_SetModuleAvailable("dsound.dll", 1);
    W32_HideProcedure("dsound.dll", "DirectSoundCreate", 1);
    EXPECT_EQ(soundtest::raisedText([] { initializeDevice(5); }), "Cannot load interface.\n");
    EXPECT_NE(drainAll().find("ERROR !Error loading DirectSound interface\n"), std::string::npos);
    EXPECT_EQ(W32_ModuleReferences("dsound.dll"), 0);
    W32_HideProcedure("dsound.dll", "DirectSoundCreate", 0);

    // Without capture the library is DirectX 3: descriptions without the
    // algorithm (20 bytes on the 32-bit target).
    W32_HideProcedure("dsound.dll", "DirectSoundCaptureCreate", 1);
    logLines();
    startDevice();
    EXPECT_EQ(directXLevel(), kDirectX3);
    // The older description stops just before the algorithm field, so its size is that field's
    // offset and not the size of the whole structure.
    EXPECT_EQ(memory()->primaryBuffer->desc.dwSize, offsetof(DSBUFFERDESC, guid3DAlgorithm));
    Lines lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DX Version : 3"), lines.end());
    ASSERT_TRUE(initializeDevice(0));
    W32_HideProcedure("dsound.dll", "DirectSoundCaptureCreate", 0);

    // A missing "eax.dll" is silent; a present one makes the object.
    W32_SetModuleAvailable("eax.dll", 1);
    startDevice();
    EXPECT_TRUE(memory()->madeThroughEax);
    // The start's reference is now held on this library instead of dsound.dll, which is why the
    // DirectSound count below is 1 and not 2.
    EXPECT_EQ(eaxLibraryReferences(), 1);
    EXPECT_EQ(directSoundReferences(), 1);  // only the device's own
    EXPECT_EQ(directXLevel(), kDirectX7);
    deviceDone();
    EXPECT_EQ(eaxLibraryReferences(), 0);
    EXPECT_EQ(W32_ModuleReferences("eax.dll"), 0);

    // An "eax.dll" without its entry point is reported and left.
    W32_HideProcedure("eax.dll", "EAXDirectSoundCreate", 1);
    logLines();
    // The device was only stopped above, so it can be started directly. The object then comes from
    // dsound.dll after all, and the count of 2 below is the device's own reference plus the one
    // for this start.
    ASSERT_TRUE(AudioDevice::current()->start());
    EXPECT_FALSE(memory()->madeThroughEax);
    lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR !Cannot link to EAX library (eax.dll)."), lines.end());
    EXPECT_EQ(directSoundReferences(), 2);
    ASSERT_TRUE(initializeDevice(0));
    EXPECT_EQ(W32_ModuleReferences("dsound.dll"), 0);
    EXPECT_EQ(W32_ModuleReferences("eax.dll"), 0);
}

// With extensions present the test buffer is not released after the probe, because the listener's
// properties are reached through it until the stop.
TEST_F(DsAudioDeviceTest, ExtensionsKeepTheTestBufferAndTheListenersReverb) {
    dsx::Script s = extensionCard();
    DsAudioDevice* device = nullptr;
    dsx::UseMemoryDevice(true, s);
    device = startDevice();
    ASSERT_NE(device, nullptr);
    // The test buffer holds one hardware buffer and the listener's set.
    EXPECT_EQ(device->freeHardwareCount(), 31);
    ASSERT_NE(device->testBuffer(), nullptr);
    EXPECT_TRUE(device->getPropertySet().isOpen());
    // ZoomFX is absent although the card supports it, as its control is off by default.
    EXPECT_EQ(device->capabilities(), kCapEax1 | kCapEax2 | kCapEax3 | kCapI3dl2);
    // The EAX 2 listener record was saved: a change is undone at the stop.
    dsx::Buffer* test = memory()->secondaries()[0];
    const dsx::PropertyKey all{dsx::GuidText(kEax2ListenerSet), 1};
    // The start has only read the record and written nothing to it, so the value found after the
    // stop must come from the restoring.
    EXPECT_EQ(test->properties.count(all), 0u);
    uint8_t changed[56];
    std::fill(std::begin(changed), std::end(changed), 7);
    // Stands for a reverb change made while running; any bytes different from the saved ones will
    // do.
    EXPECT_TRUE(device->getPropertySet().set(kEax2ListenerSet, 1, changed, sizeof changed));
    deviceDone();
    ASSERT_EQ(test->properties.count(all), 1u);
    // The zeros are the record as it was read at the start, put back over the sevens. This has to
    // happen before the buffer is released, since the property set goes with it.
    EXPECT_EQ(test->properties[all], std::vector<uint8_t>(56, 0));
    EXPECT_TRUE(test->isReleased());
    EXPECT_EQ(test->propertyReferences, 0);
    EXPECT_FALSE(device->getPropertySet().isOpen());
}

TEST_F(DsAudioDeviceTest, ListenerFollowsTheSceneListener) {
    DsAudioDevice* device = startDevice();
    ASSERT_NE(device, nullptr);
    listener().setFront(0.0f, 1.0f, 0.0f);
    listener().setTop(0.0f, 0.0f, 1.0f);
    device->flushAll(20);
    dsx::Listener& l = memory()->listener;
    // Host (x, y, z) reaches DirectSound as (x, z, y), all deferred, then
    // committed.
    EXPECT_EQ(l.now.orientation, (std::array<float, 6>{0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(l.now.position, (std::array<float, 3>{}));
    EXPECT_EQ(l.commits, 1);
    // Mirrored: the front is negated.
    setControl(kCtlMirrorListener, 1);
    device->flushAll(20);
    // Only the front changes sign; the top is as before. Negative zero compares equal to zero, so
    // the signs of the zeros are not tested.
    EXPECT_EQ(l.now.orientation, (std::array<float, 6>{-0.0f, -0.0f, -1.0f, 0.0f, 1.0f, 0.0f}));
    // A lost test buffer is restored by the frame's update.
    dsx::UseMemoryDevice(true, extensionCard());
    deviceDone();
    ASSERT_TRUE(device->start());
    dsx::Buffer* test = memory()->secondaries()[0];
    test->lost = true;
    device->flushAll(20);
    EXPECT_FALSE(test->lost);
    device->setGlobalScale(2.5f);
    // The scale reaches the listener as its rolloff factor at once, without another flush.
    EXPECT_EQ(memory()->listener.now.rolloffFactor, 2.5f);
    EXPECT_NE(drainAll().find("GlobalScale is set to 2.500000\n"), std::string::npos);
}
